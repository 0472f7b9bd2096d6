// What the three reference-table dialogs (cables and wires, tips and clamps, materials) share: a
// table of one reference file, its full list or its favourites, searched, edited, saved back, and
// a row handed to the caller.
//
// Callers: set pathVuror3U (and flagSel for the favourites), call the dialog's fill operation,
// run exec; when it returns 1, sListData holds the chosen row, name first.
#pragma once

#include "frame/ReferenceTableFiles.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QLineEdit;
class QPushButton;
class QTableView;
class SettingsTableModel;

class DlgReferenceTable : public QDialog {
    Q_OBJECT

public:
    ~DlgReferenceTable() override;

    // Editing allowed; set by the fill operation.
    bool globflagEnableChange = false;
    // The favourites are shown instead of the full list.
    bool flagSel = false;
    // Translated column titles; their count is the column count.
    QStringList titleTable;
    // The row handed back by "Применить".
    QStringList sListData;
    // The settings folder holding the files.
    QString pathVuror3U;
    QString fileName;
    QString fileNameSel;
    // The file shown and saved.
    QString pathToFile;
    QString MsgWarningNoFile;
    QString MsgWarningFindEnd;
    QString MsgWarningNoSelectRow;
    QString MsgWarningNoSaveFile;
    // The row at which the next search starts.
    int rowFind = 0;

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
    explicit DlgReferenceTable(QWidget* parent);

    // The files of the table, in the settings folder, and its column titles (translated here).
    void setTable(const char* file, const char* favourites, std::initializer_list<const wchar_t*> titles);
    // Called once the form is set up: the widgets the shared behaviour works on.
    void bindWidgets(QTableView* table, QLineEdit* find, QPushButton* copy, const QList<QPushButton*>& editing,
                     QAbstractItemView::SelectionMode selection);
    // Shows the chosen file; false when it is missing. A file there that cannot be read whole or is
    // not UTF-8 is shown not at all: the user is told so, naming it, and the dialog will not open.
    bool fillRows(bool flagEnableChange);
    // The same, titled after the view.
    void fillRowsTitled(bool flagEnableChange, const wchar_t* fullTitle, const wchar_t* favouritesTitle);
    // Whether a cell of a loaded row may be edited while editing is allowed.
    virtual bool loadedCellEditable(int column) const;
    // True when a row is selected; otherwise tells the user to choose one.
    bool rowSelected();
    // True when no cell would split a record; otherwise tells the user and selects the row.
    bool cellsFitFormat();
    // The same for one row only when only is a row index.
    bool rowsFitFormat(int only);
    // True when no written cell of the row holds a tab or a line break, nor, while editing, a mark
    // cell a ';'.
    bool rowFitsFormat(int row) const;
    // Writes the table into pathToFile; false, with the warning shown, when it cannot.
    bool writeTable();

    QTableView* table = nullptr;
    // The rows shown by table.
    SettingsTableModel* rows = nullptr;
    // "Применить" saves the table before it hands the row back.
    bool saveOnAccept = false;
    // A column of marks, which a connection joins with ';': typed marks may not hold one; -1 for none.
    int markColumn = -1;
    // Copy stays available in the favourites view.
    bool copyInFavourites = false;
    // The columns that hold numbers: a row with a number out of its range is not shown.
    QList<ReferenceNumberColumn> numberColumns;

    // The selected row the user is on; -1 when none.
    int currentRow() const;
    QString cellText(int row, int column) const;

private:
    void connectCellChanged(bool on);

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
