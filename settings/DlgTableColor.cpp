#include "settings/DlgTableColor.h"

#include "ui_DlgTableColor.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/TextTableFile.h"
#include "settings/SettingsTableModel.h"
#include "settings/TableDialogs.h"
#include "src/LongTexts.h"

#include <QColorDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <utility>

namespace {

constexpr char swatchRow[] = "swatchRow";
constexpr int swatchColumn = 2;
// Names and codes are typed; the colour is picked with the swatch.
constexpr quint64 typedColumns = 0b011;

QString swatchStyle(const QColor& colour)
{
    return QStringLiteral("background-color:") + (colour.isValid() ? colour.name() : QStringLiteral("#000000"));
}

// The colour a row shows and keeps: black for none.
QColor shownColour(const QColor& colour) { return colour.isValid() ? colour : QColor(Qt::black); }

} // namespace

QColor ColourFromValue(QStringView value)
{
    // Read in place: a table of thousands of colours would otherwise copy every part.
    QStringView rest = value;
    int rgb[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const qsizetype comma = rest.indexOf(u',');
        bool ok = false;
        const int component = (comma < 0 ? rest : rest.left(comma)).toInt(&ok, 10);
        rest = comma < 0 ? QStringView() : rest.mid(comma + 1);
        rgb[i] = ok ? component : 0;
        if (rgb[i] < 0 || rgb[i] > 255)
            return {};
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

QString ColourValue(const QColor& colour)
{
    const QColor c = colour.isValid() ? colour : QColor(Qt::black);
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

DlgTableColor::DlgTableColor(QString coloursFile, QWidget* parent)
    : QDialog(parent), PathConfigFile(std::move(coloursFile)), color(Qt::black), ui(new Ui::DlgTableColor)
{
    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setWindowTitle(translateTextToQString(L"Таблица цветов"));
    setFixedSize(size());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    rows = new SettingsTableModel({translateTextToQString(L"Имя цвета"), translateTextToQString(L"Код цвета"),
                                   translateTextToQString(L"Цвет")},
                                  this);
    rows->setColourColumn(swatchColumn);
    ui->tableWidget->setModel(rows);
    SetupSettingsTable(ui->tableWidget, QAbstractItemView::SingleSelection);
    setWidgetTextsUI(this);
    fillingTable();
}

DlgTableColor::~DlgTableColor() { delete ui; }

int DlgTableColor::exec()
{
    if (!fileExisted || fileReadWhole)
        return QDialog::exec();
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
}

void DlgTableColor::fillingTable()
{
    const TextFileLines file = ReadTextFileLines(PathConfigFile);
    fileExisted = file.exists;
    fileReadWhole = file.opened && file.exact;
    // Garbled names would be offered for picking and could be written back.
    if (fileExisted && !fileReadWhole) {
        ShowSettingsWarning(this, UnreadableFileMessage(PathConfigFile));
        return;
    }
    QList<TableRowText> texts;
    QList<QColor> colours;
    texts.reserve(file.lines.size());
    colours.reserve(file.lines.size());
    for (const QString& line : file.lines) {
        // An empty line is no colour; the next "ОК" drops it.
        if (line.isEmpty())
            continue;
        TableRowText row{line, {}};
        row.addValues(0, 3);
        colours.append(shownColour(ColourFromValue(row.cell(swatchColumn))));
        // The colour cell shows the colour, not its value.
        row.cells[swatchColumn] = {0, 0};
        texts.append(std::move(row));
    }
    // Rows are made at once; the swatch buttons only for the rows in sight (see showSwatches).
    QTableView* table = ui->tableWidget;
    countRow += static_cast<unsigned int>(texts.size());
    rows->appendRows(std::move(texts), typedColumns, colours);
    showSwatches();
    edited = false;
    connect(rows, &SettingsTableModel::dataChanged, this, [this] { edited = true; });
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &DlgTableColor::showSwatches);
}

void DlgTableColor::appendRow(const QString& name, const QString& code, const QColor& colour)
{
    rows->insertTextRow(rows->rowCount(), {name, code, QString()}, typedColumns);
    rows->setRowColour(rows->rowCount() - 1, shownColour(colour));
    ++countRow;
    showSwatches();
}

QColor DlgTableColor::rowColour(int row) const { return rows->rowColour(row); }

QString DlgTableColor::cellText(int row, int column) const { return rows->text(row, column); }

void DlgTableColor::makeSwatch(int row)
{
    if (row < 0 || row >= static_cast<int>(countRow) || swatch(row))
        return;
    auto* button = new QPushButton;
    button->setProperty(swatchRow, row);
    button->setStyleSheet(swatchStyle(rowColour(row)));
    connect(button, &QPushButton::clicked, this, &DlgTableColor::pushButton_TableColor_clicked);
    ui->tableWidget->setIndexWidget(rows->index(row, swatchColumn), button);
}

void DlgTableColor::showSwatches()
{
    // Beyond the first screenful, a swatch button is made when its row scrolls into sight: a
    // button per row of a table of thousands would take seconds to open.
    QTableView* table = ui->tableWidget;
    const int count = static_cast<int>(countRow);
    // Before the table is shown, the rows that can be in sight when it opens: no more than fit in
    // the dialog's height.
    const int firstScreenful = height() / std::max(1, table->verticalHeader()->defaultSectionSize()) + 2;
    int from = 0;
    int to = std::min(count, firstScreenful);
    if (table->isVisible()) {
        const int top = table->rowAt(0);
        const int bottom = table->rowAt(table->viewport()->height() - 1);
        from = std::max(0, top);
        to = std::min(count, (bottom < 0 ? count - 1 : bottom) + 2);
    }
    for (int row = from; row < to; ++row)
        makeSwatch(row);
}

void DlgTableColor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    showSwatches();
}

QPushButton* DlgTableColor::swatch(int row) const
{
    return qobject_cast<QPushButton*>(ui->tableWidget->indexWidget(rows->index(row, swatchColumn)));
}

void DlgTableColor::on_pushButton_Add_clicked()
{
    edited = true;
    appendRow(translateTextToQString(L"Имя цвета"), translateTextToQString(L"Код цвета"), QColor(Qt::black));
}

void DlgTableColor::pushButton_TableColor_clicked()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    const int row = button->property(swatchRow).toInt();
    colorDialog = new QColorDialog(this);
    colorDialog->setWindowTitle(translateTextToQString(L"Палитра"));
    colorDialog->setCurrentColor(color);
    if (colorDialog->exec() == QDialog::Accepted) {
        const QColor chosen = colorDialog->selectedColor();
        rows->setRowColour(row, chosen);
        button->setStyleSheet(swatchStyle(chosen));
        edited = true;
    }
    delete colorDialog;
    colorDialog = nullptr;
}

bool DlgTableColor::tableHasSeparators()
{
    for (int row = 0; row < static_cast<int>(countRow); ++row) {
        if (HasTableSeparator(cellText(row, 0)) || HasTableSeparator(cellText(row, 1))) {
            ui->tableWidget->selectRow(row);
            return true;
        }
    }
    return false;
}

void DlgTableColor::on_pushButton_Ok_clicked()
{
    if (edited && tableHasSeparators()) {
        ShowSettingsWarning(this, TableSeparatorsMessage());
        return;
    }
    currentRowTableColor.clear();
    if (ui->tableWidget->selectionModel()->hasSelection()) {
        const int row = ui->tableWidget->currentIndex().row();
        const QColor colour = rowColour(row);
        currentRowTableColor << cellText(row, 0) << cellText(row, 1)
                             << (colour.isValid() ? ColourValue(colour) : QString());
    }

    if (!edited && fileExisted) {
        accept();
        return;
    }
    QStringList lines;
    for (int row = 0; row < static_cast<int>(countRow); ++row) {
        const QColor colour = rowColour(row);
        if (!colour.isValid())
            continue;
        lines.append(cellText(row, 0) + u'\t' + cellText(row, 1) + u'\t'
                     + ColourValue(colour));
    }
    // A file that could not be read whole is never rewritten: its unread colours would be lost.
    if (fileExisted && !fileReadWhole) {
        ShowSettingsWarning(this, QFileInfo(PathConfigFile).isFile() ? UnreadableFileMessage(PathConfigFile)
                                                                     : UnsavedFileMessage(PathConfigFile));
        return;
    }
    // Edits stay in the table when the file cannot take them, so that nothing is lost.
    if (!SaveWholeFile(PathConfigFile, lines.join(u'\n').toUtf8())) {
        ShowSettingsWarning(this, UnsavedFileMessage(PathConfigFile));
        return;
    }
    accept();
}

void DlgTableColor::on_pushButton_Cancel_clicked() { reject(); }
