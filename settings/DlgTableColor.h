// The colour table: the colours file shown as a table of names, code texts and swatches; the user
// renames, adds and recolours entries, and "ОК" rewrites the file and hands back the chosen row.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>

inline constexpr char coloursFileName[] = "vuror3U_colours.loa";

class QColorDialog;
class QPushButton;
class SettingsTableModel;

namespace Ui {
class DlgTableColor;
}

class DlgTableColor : public QDialog {
    Q_OBJECT

public:
    // Loads the colours file at coloursFile; a missing file leaves the table empty, and "ОК" creates
    // it. A file that cannot be read whole or is not UTF-8 is not loaded: the user is told so,
    // naming it, and the dialog will not open.
    explicit DlgTableColor(QString coloursFile, QWidget* parent = nullptr);
    ~DlgTableColor() override;

    // Runs the dialog; Rejected at once when the file could not be read.
    int exec() override;

    // The row chosen at "ОК": name, code text, R,G,B; empty when none was chosen.
    const QStringList& outcome() const { return currentRowTableColor; }
    const QString& coloursFile() const { return PathConfigFile; }
    // Rows of the table; those below it are the ones written back.
    unsigned int colourCount() const { return countRow; }

private slots:
    void on_pushButton_Add_clicked();
    void on_pushButton_Ok_clicked();
    void on_pushButton_Cancel_clicked();
    void pushButton_TableColor_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillingTable();
    void appendRow(const QString& name, const QString& code, const QColor& colour);
    // The colour of a row, kept in its row whether or not its swatch button exists yet.
    QColor rowColour(int row) const;
    QString cellText(int row, int column) const;
    void makeSwatch(int row);
    void showSwatches();
    QPushButton* swatch(int row) const;
    bool tableHasSeparators();

    const QString PathConfigFile;
    unsigned int countRow = 0;
    // The colour the palette starts from.
    QColor color;
    QStringList currentRowTableColor;
    Ui::DlgTableColor* ui;
    SettingsTableModel* rows = nullptr;
    QColorDialog* colorDialog = nullptr;
    bool fileExisted = false;
    // False when the file's content could not be read whole: it is then never rewritten, nor shown.
    bool fileReadWhole = true;
    // Something in the table changed since it was filled; "ОК" writes the file only then.
    bool edited = false;
};

// The colour of a colours-file value "R,G,B"; a part that is not a number counts as 0, and a
// component outside 0 to 255 makes the colour invalid.
QColor ColourFromValue(QStringView value);
// The value "R,G,B" of a colour in plain decimals; an invalid colour as black.
QString ColourValue(const QColor& colour);
