// What the three reference-table dialogs (cables and wires, tips and clamps, materials) share: a
// table of one reference file, its full list or its favourites, searched, edited, saved back, and
// a row handed to the caller.
//
// A dialog is made with its input and opens filled; when exec returns 1, outcome() holds the chosen
// row, name first.
#pragma once

#include "frame/ReferenceTableFiles.h"
#include "frame/Vivev.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QTableView;
class SettingsTableModel;

// What a reference table opens on: the settings folder holding its files, the favourites instead
// of the full list, whether its rows may be edited, copied, deleted and saved, and, for the
// materials' table only, the inner size to filter by (empty for no filter).
struct ReferenceTableInput {
    QString folder{};
    bool favourites = false;
    bool editing = false;
    QString filter{};
};

class DlgReferenceTable : public QDialog {
    Q_OBJECT

public:
    ~DlgReferenceTable() override;

    const ReferenceTableInput& input() const { return given; }
    // The row "Применить" handed back, name first, and the file name of the table's favourites in
    // the settings folder; accepted once "Применить" ended the dialog. A picker's table that could
    // not be saved is named in it, untold.
    ReferencePick outcome() const;
    // The file shown and saved.
    const QString& shownFile() const { return pathToFile; }
    // The row at which the next search starts.
    int nextFindRow() const { return rowFind; }

    // Runs the dialog; a table whose file could not be read is not shown at all (Rejected).
    int exec() override;

public slots:
    // Keeps the name column equal to brand and document.
    void changeCellName(int row, int column);

protected slots:
    void on_pushButton_Find_clicked();
    void on_pushButton_Copy_clicked();
    void on_pushButton_Del_clicked();
    void on_pushButton_Save_clicked();
    void on_pushButton_Accept_clicked();
    void on_pushButton_Reject_clicked();

protected:
    // What sets one table apart: its files in the settings folder, its column titles (translated
    // here, their count the column count), the columns that hold numbers (a row with a number out
    // of its range is not shown), whether "Применить" saves the table before it hands the row back,
    // its column of marks, which a connection joins with ';' so that typed marks may not hold one
    // (-1 for none), and whether Copy stays available in the favourites view.
    struct Shape {
        const char* file = nullptr;
        const char* favourites = nullptr;
        QList<const wchar_t*> titles{};
        QList<ReferenceNumberColumn> numberColumns{};
        bool saveOnAccept = false;
        int markColumn = -1;
        bool copyInFavourites = false;
    };

    DlgReferenceTable(ReferenceTableInput input, QWidget* parent);

    // Called once the form is set up: the table's shape and the widgets the shared behaviour works on.
    void setUp(const Shape& shape, QTableView* table, QLineEdit* find, QPushButton* copy,
               const QList<QPushButton*>& editing, QAbstractItemView::SelectionMode selection);
    // Shows the chosen file; false when it is missing. A file there that cannot be read whole or is
    // not UTF-8 is shown not at all: the user is told so, naming it, and the dialog will not open.
    bool fillRows();
    // The same, titled after the view.
    void fillRowsTitled(const wchar_t* fullTitle, const wchar_t* favouritesTitle);
    // Whether a cell of a loaded row may be edited while editing is allowed.
    virtual bool loadedCellEditable(int column) const;
    // True when a row is selected; otherwise tells the user to choose one.
    bool rowSelected();

    // The selected row the user is on; -1 when none.
    int currentRow() const;
    int rowCount() const;
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    void setRowShown(int row, bool shown);
    // Columns as wide as their contents, the last one stretched.
    void fitColumns();
    // The next search starts at the top.
    void restartFind() { rowFind = 0; }

private:
    // True when no cell would split a record; otherwise tells the user and selects the row.
    bool cellsFitFormat();
    // The same for one row only when only is a row index.
    bool rowsFitFormat(int only);
    // True when no written cell of the row holds a tab or a line break, nor, while editing, a mark
    // cell a ';'.
    bool rowFitsFormat(int row) const;
    // Writes the table into pathToFile whole; false, the file as it was, when it cannot.
    bool writeTable();
    // Tells the user that pathToFile could not be saved, naming it.
    void warnNotSaved();
    void connectCellChanged(bool on);

    const ReferenceTableInput given;
    Shape shape;
    // Translated column titles; their count is the column count.
    QStringList titleTable;
    // The row handed back by "Применить".
    QStringList sListData;
    // The file shown and saved.
    QString pathToFile;
    QString MsgWarningFindEnd;
    QString MsgWarningNoSelectRow;
    // The tables "Применить" of a picker could not save, handed back to be told by its caller.
    QStringList notSaved;
    // The row at which the next search starts.
    int rowFind = 0;
    QTableView* table = nullptr;
    // The rows shown by table.
    SettingsTableModel* rows = nullptr;

    QLineEdit* findEdit = nullptr;
    QPushButton* copyButton = nullptr;
    QList<QPushButton*> editingButtons;
    // Edits of a brand or document renew the row's name; off while rows are copied or removed.
    bool followCellChanges = true;
    // False when the file exists but could not be read whole, or some of its rows are not shown:
    // it is then never rewritten.
    bool fileMayBeRewritten = true;
    // The file could not be read: the dialog does not open.
    bool unreadable = false;
};
