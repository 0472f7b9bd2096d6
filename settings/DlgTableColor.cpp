#include "settings/DlgTableColor.h"

#include "ui_DlgTableColor.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "settings/TableDialogs.h"
#include "settings/TextTableFile.h"

#include <QColorDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidgetItem>

#include <algorithm>

namespace {

constexpr char swatchRow[] = "swatchRow";
// Swatch buttons made at once when the table is filled; the rest as they come into sight.
constexpr int eagerSwatches = 100;

QString swatchStyle(const QColor& colour)
{
    return QStringLiteral("background-color:") + (colour.isValid() ? colour.name() : QStringLiteral("#000000"));
}

QString cellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

QColor ColourFromValue(const QString& value)
{
    const QStringList parts = value.split(u',');
    int rgb[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int component = parts.value(i).toInt(&ok, 10);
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

DlgTableColor::DlgTableColor(QWidget* parent) : QDialog(parent), color(Qt::black), ui(new Ui::DlgTableColor)
{
    ui->setupUi(this);
    setWindowTitle(translateTextToQString(L"Таблица цветов"));
    setFixedSize(size());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    SetupSettingsTable(ui->tableWidget,
                        {translateTextToQString(L"Имя цвета"), translateTextToQString(L"Код цвета"),
                         translateTextToQString(L"Цвет")},
                        QAbstractItemView::SingleSelection);
    setWidgetTextsUI(this);
}

DlgTableColor::~DlgTableColor() { delete ui; }

void DlgTableColor::fillingTable()
{
    const TextFileLines file = ReadTextFileLines(PathConfigFile);
    QList<QStringList> rows;
    rows.reserve(file.lines.size());
    for (const QString& line : file.lines) {
        // An empty line is no colour; the next "ОК" drops it.
        if (!line.isEmpty())
            rows.append(SplitTableLine(line, 3));
    }
    // Rows are made at once; the swatch buttons only for the rows in sight (see showSwatches).
    QTableWidget* table = ui->tableWidget;
    const int first = static_cast<int>(countRow);
    table->setRowCount(first + static_cast<int>(rows.size()));
    for (const QStringList& fields : std::as_const(rows))
        setRow(static_cast<int>(countRow++), fields[0], fields[1], ColourFromValue(fields[2]));
    showSwatches();
    fileExisted = file.exists;
    fileReadWhole = file.opened && file.exact;
    edited = false;
    connect(table, &QTableWidget::itemChanged, this, [this] { edited = true; });
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &DlgTableColor::showSwatches);
}

void DlgTableColor::setRow(int row, const QString& name, const QString& code, const QColor& colour)
{
    ui->tableWidget->setItem(row, 0, new QTableWidgetItem(name));
    ui->tableWidget->setItem(row, 1, new QTableWidgetItem(code));
    auto* swatchItem = new QTableWidgetItem;
    swatchItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const QColor shown = colour.isValid() ? colour : QColor(Qt::black);
    swatchItem->setData(Qt::UserRole, shown);
    swatchItem->setBackground(shown);
    ui->tableWidget->setItem(row, 2, swatchItem);
}

void DlgTableColor::appendRow(const QString& name, const QString& code, const QColor& colour)
{
    const int row = static_cast<int>(countRow);
    ui->tableWidget->insertRow(row);
    setRow(row, name, code, colour);
    ++countRow;
    showSwatches();
}

QColor DlgTableColor::rowColour(int row) const
{
    const QTableWidgetItem* item = ui->tableWidget->item(row, 2);
    return item ? item->data(Qt::UserRole).value<QColor>() : QColor();
}

void DlgTableColor::makeSwatch(int row)
{
    if (row < 0 || row >= static_cast<int>(countRow) || ui->tableWidget->cellWidget(row, 2))
        return;
    auto* button = new QPushButton;
    button->setProperty(swatchRow, row);
    button->setStyleSheet(swatchStyle(rowColour(row)));
    connect(button, &QPushButton::clicked, this, &DlgTableColor::pushButton_TableColor_clicked);
    ui->tableWidget->setCellWidget(row, 2, button);
}

void DlgTableColor::showSwatches()
{
    // Beyond the first screenful, a swatch button is made when its row scrolls into sight: a
    // button per row of a table of thousands would take seconds to open.
    QTableWidget* table = ui->tableWidget;
    const int rows = static_cast<int>(countRow);
    int from = 0;
    int to = std::min(rows, eagerSwatches);
    if (table->isVisible()) {
        const int top = table->rowAt(0);
        const int bottom = table->rowAt(table->viewport()->height() - 1);
        from = std::max(0, top);
        to = std::min(rows, (bottom < 0 ? rows - 1 : bottom) + 2);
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
    return qobject_cast<QPushButton*>(ui->tableWidget->cellWidget(row, 2));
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
        if (QTableWidgetItem* item = ui->tableWidget->item(row, 2)) {
            item->setData(Qt::UserRole, chosen);
            item->setBackground(chosen);
        }
        button->setStyleSheet(swatchStyle(chosen));
        edited = true;
    }
    delete colorDialog;
    colorDialog = nullptr;
}

bool DlgTableColor::tableHasSeparators()
{
    for (int row = 0; row < static_cast<int>(countRow); ++row) {
        if (HasTableSeparator(cellText(ui->tableWidget, row, 0)) || HasTableSeparator(cellText(ui->tableWidget, row, 1))) {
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
        const int row = ui->tableWidget->currentRow();
        const QColor colour = rowColour(row);
        currentRowTableColor << cellText(ui->tableWidget, row, 0) << cellText(ui->tableWidget, row, 1)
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
        lines.append(cellText(ui->tableWidget, row, 0) + u'\t' + cellText(ui->tableWidget, row, 1) + u'\t'
                     + ColourValue(colour));
    }
    // A file that could not be read whole is never rewritten: its unread colours would be lost.
    if (fileExisted && !fileReadWhole) {
        ShowSettingsWarning(this, QFileInfo(PathConfigFile).isFile() ? NoOpenFileMessage() : NoSaveFileMessage());
        return;
    }
    // Edits stay in the table when the file cannot take them, so that nothing is lost.
    if (!SaveWholeFile(PathConfigFile, lines.join(u'\n').toUtf8())) {
        ShowSettingsWarning(this, NoSaveFileMessage());
        return;
    }
    accept();
}

void DlgTableColor::on_pushButton_Cancel_clicked() { reject(); }
