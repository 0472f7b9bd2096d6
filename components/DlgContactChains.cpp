#include "components/DlgContactChains.h"

#include "components/DlgContactChainsEdit.h"
#include "connections/contactrow.h"
#include "connections/contacts.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/NoScrollComboBox.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "journal/Journal.h"
#include "journal/storages.h"
#include "frame/warnings.h"
#include "src/LongTexts.h"

#include "ui_DlgContactChains.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QIntValidator>
#include <QSet>
#include <QTableWidgetItem>

#include <algorithm>
#include <utility>
#include <vector>

using namespace qxapi;

namespace {

enum Column : int { colContact = 0, colName = 1, colChain = 2, colMark = 3 };
enum MarkMode : int { markByContacts = 1, markByChains = 2, markByHand = 3 };

// A stored check field as a check state: not a number is unchecked, a negative number checked.
Qt::CheckState checkStateOf(const QString& field)
{
    bool ok = false;
    const int value = field.trimmed().toInt(&ok, 10);
    if (!ok || value == 0)
        return Qt::Unchecked;
    if (value == 1)
        return Qt::PartiallyChecked;
    return Qt::Checked;
}

QTableWidgetItem* contactItem(const QString& text, Qt::CheckState state)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(state);
    return item;
}

// The document of a component, written and finished: closed with its changes kept when the user does
// not have it open, and the assembly made active again. Nothing is written when it does not open;
// false, after the message naming it, when its storage or its file could not be written. *written
// (when given) names the document once its storage holds the rows.
Written saveInOwnDocument(const IPartPtr& part, const std::wstring& storage, const std::vector<QString>& rows,
                          const IQuorixDocument3DPtr& assembly, QString* written = nullptr)
{
    IQuorixDocument3DPtr doc = OpenDocumentWithEmbodiment(part, false);
    if (!doc)
        return true;
    const QString name = WrittenDocumentName(IQuorixDocumentPtr(doc));
    if (!SaveStoragesData(doc, storage, rows)) {
        ShowStoragesNotSaved(doc, StoredList::ContactChains);
        if (!doc->IsVisible())
            IQuorixDocumentPtr(doc)->Close(qxCloseDiscard);
        if (assembly)
            assembly->Activate();
        return false;
    }
    if (written)
        *written = name;
    const bool saved = doc->IsVisible() || CloseSavingDocument(IQuorixDocumentPtr(doc));
    if (assembly)
        assembly->Activate();
    return saved;
}

// The storage taken out of a component's document, saved when there was one; the document is
// finished as saveInOwnDocument finishes it.
Written removeInOwnDocument(const IPartPtr& part, const std::wstring& storage, const IQuorixDocument3DPtr& assembly)
{
    IQuorixDocument3DPtr doc = OpenDocumentWithEmbodiment(part, false);
    if (!doc)
        return true;
    const bool removed = RemoveStoragesData(doc, storage);
    Written saved = true;
    if (!doc->IsVisible()) {
        if (removed)
            saved = CloseSavingDocument(IQuorixDocumentPtr(doc));
        else
            IQuorixDocumentPtr(doc)->Close(qxCloseDiscard);
    }
    if (assembly)
        assembly->Activate();
    return saved;
}

// The parts that carry block designation refdes1 (and connector refdes2); an empty block
// designation names none.
PartList partsOf(const QString& refdes1, const QString& refdes2)
{
    if (refdes1.isEmpty())
        return {};
    return FindParts({}, refdes1, refdes2, false);
}

// The first block of that designation, else the harness of that name; empty when neither exists.
IPartPtr blockOrHarness(const QString& refdes)
{
    const PartList blocks = partsOf(refdes, QString());
    if (!blocks.empty() && blocks.front().first)
        return blocks.front().first;
    if (refdes.isEmpty())
        return {};
    int index = 0;
    const PartList cords = GetCords(refdes, &index);
    if (!cords.empty() && !cords.front().second.isEmpty())
        return cords.front().first;
    return {};
}

} // namespace

PinRefresh RefreshWithPins(const QStringList& rowNames, const QStringList& pinNames)
{
    const QSet<QString> names(pinNames.begin(), pinNames.end());
    PinRefresh refresh;
    QSet<QString> taken;
    for (int row = static_cast<int>(rowNames.size()) - 1; row >= 0; --row) {
        const QString& name = rowNames[row];
        if (names.contains(name) && !taken.contains(name))
            taken.insert(name);
        else
            refresh.removedRows.append(row);
    }
    for (int pin = 0; pin < pinNames.size(); ++pin)
        if (!taken.contains(pinNames[pin]))
            refresh.appendedPins.append(pin);
    return refresh;
}

DlgContactChains::DlgContactChains(ContactChainsInput input, QWidget* parent)
    : QDialog(parent), given(std::move(input)),
      titleTable{translateTextToQString(L"Контакт"), translateTextToQString(L"Имя контакта"),
                 translateTextToQString(L"Цепь"), translateTextToQString(L"Маркировка")},
      MsgWarningNoSelectRows(translateTextToQString(L"Выберите строки!")),
      MsgWarningNoSelectRangeFromEnd(translateTextToQString(L"Выберите диапазон строк с конца!")),
      ui(new Ui::DlgContactChains)
{
    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setFixedSize(size());
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowStaysOnTopHint);
    ui->lineEdit_numContacts->setValidator(new QIntValidator(1, 10000, this));
    ui->tableWidget->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(ui->radioButton_MarkByContacts, markByContacts);
    group->addButton(ui->radioButton_MarkByChains, markByChains);
    group->addButton(ui->radioButton_MarkByHand, markByHand);
    ui->radioButton_MarkByHand->setChecked(true);
    connect(group, &QButtonGroup::idToggled, this, &DlgContactChains::onRadioButtonTypeConnectToggled);
    connect(ui->tableWidget, &QTableWidget::cellChanged, this, &DlgContactChains::onCellChanged);
    ui->checkBox_SaveListChains->setChecked(false);
    setWidgetTextsUI(this);

    QString title = translateTextToQString(L"Контакты:") + given.block;
    if (!given.connector.isEmpty())
        title += u'*' + given.connector;
    setWindowTitle(ShownText(title));
    if (!dataConfig.isEmpty())
        listChains = dataConfig.value(cfgChains).split(u'$', Qt::KeepEmptyParts);
    partSelect = given.part;
    fillTableContact();
}

DlgContactChains::~DlgContactChains() { delete ui; }

void DlgContactChains::fillTableContact()
{
    QTableWidget* table = ui->tableWidget;
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(titleTable.size());
    table->setShowGrid(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->setHorizontalHeaderLabels(titleTable);
    table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color:lightgrey }"));

    if (partSelect)
        ui->checkBox_SaveListChains->setChecked(true);
    // Every stored row, unchecked ones included: OK writes the table back whole. The rows are made
    // at once: one at a time, each would have the view lay out its rows again.
    const auto stored = GetPins(given.block, given.connector, true, partSelect, true);
    table->setRowCount(static_cast<int>(stored.size()));
    for (std::size_t row = 0; row < stored.size(); ++row)
        buildRow(static_cast<int>(row), RowKind::stored, SplitContactRow(stored[row].first));
    table->viewport()->update();
    fitColumns();
}

void DlgContactChains::buildRow(int row, RowKind kind, const QStringList& fields)
{
    QTableWidget* table = ui->tableWidget;
    const QString number = QString::number(row + 1);
    switch (kind) {
    case RowKind::stored:
        table->setItem(row, colContact, contactItem(fields.value(cfNumber), checkStateOf(fields.value(cfCheck))));
        table->setItem(row, colName, new QTableWidgetItem(fields.value(cfName)));
        break;
    case RowKind::added:
        table->setItem(row, colContact, contactItem(number, Qt::Checked));
        table->setItem(row, colName, new QTableWidgetItem(number));
        break;
    case RowKind::pin:
        table->setItem(row, colContact, contactItem(fields.value(cfNumber), Qt::Checked));
        table->setItem(row, colName, new QTableWidgetItem(fields.value(cfName)));
        break;
    }

    auto* combo = new NoScrollComboBox();
    combo->addItems(listChains);
    if (kind == RowKind::stored) {
        const QString chain = fields.value(cfChain);
        if (combo->findText(chain, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            combo->addItem(chain);
        combo->setCurrentIndex(combo->findText(chain, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else if (kind == RowKind::pin) {
        if (combo->findText(QString(), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            combo->addItem(QString());
        combo->setCurrentIndex(combo->findText(QString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else if (combo->count() > 0) {
        combo->setCurrentIndex(0);
    }
    if (kind != RowKind::added)
        table->setItem(row, colChain, new QTableWidgetItem());
    table->setCellWidget(row, colChain, combo);
    connect(combo, &QComboBox::currentIndexChanged, this, &DlgContactChains::onComboBoxChanged);

    table->setItem(row, colMark, new QTableWidgetItem(kind == RowKind::stored ? fields.value(cfMarking) : QString()));
}

NoScrollComboBox* DlgContactChains::chainCombo(int row) const
{
    return qobject_cast<NoScrollComboBox*>(ui->tableWidget->cellWidget(row, colChain));
}

QString DlgContactChains::cellText(int row, int column) const
{
    const QTableWidgetItem* item = ui->tableWidget->item(row, column);
    return item ? item->text() : QString();
}

void DlgContactChains::fitColumns()
{
    QHeaderView* header = ui->tableWidget->horizontalHeader();
    header->setStretchLastSection(false);
    ui->tableWidget->resizeColumnsToContents();
    header->setStretchLastSection(true);
}

void DlgContactChains::onRadioButtonTypeConnectToggled(int id, bool on)
{
    QTableWidget* table = ui->tableWidget;
    if (!on || table->rowCount() == 0)
        return;
    for (int row = 0; row < table->rowCount(); ++row) {
        QString marking;
        if (id == markByContacts) {
            marking = given.block + u'*' + cellText(row, colName);
        } else if (id == markByChains) {
            const NoScrollComboBox* combo = chainCombo(row);
            marking = combo ? combo->currentText() : QString();
        }
        if (QTableWidgetItem* item = table->item(row, colMark))
            item->setText(marking);
        else
            table->setItem(row, colMark, new QTableWidgetItem(marking));
    }
}

void DlgContactChains::onCellChanged(int row, int column)
{
    if (column != colName || !ui->radioButton_MarkByContacts->isChecked())
        return;
    QTableWidget* table = ui->tableWidget;
    const QTableWidgetItem* name = table->item(row, colName);
    QTableWidgetItem* marking = table->item(row, colMark);
    // While a row is being built its marking cell does not exist yet: the build gives the marking.
    if (!name || !marking)
        return;
    marking->setText(given.block + u'*' + name->text());
}

void DlgContactChains::onComboBoxChanged(int index)
{
    (void)index;
    if (!ui->radioButton_MarkByChains->isChecked())
        return;
    auto* combo = qobject_cast<NoScrollComboBox*>(sender());
    if (!combo)
        return;
    QTableWidget* table = ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (table->cellWidget(row, column) != combo)
                continue;
            if (QTableWidgetItem* item = table->item(row, colMark))
                item->setText(combo->currentText());
            else
                table->setItem(row, colMark, new QTableWidgetItem(combo->currentText()));
            return;
        }
    }
}

void DlgContactChains::on_pushButton_Add_clicked()
{
    const QString text = ui->lineEdit_numContacts->text();
    const int added = text.isEmpty() ? 0 : text.toInt();
    if (added >= 1) {
        QTableWidget* table = ui->tableWidget;
        const int first = table->rowCount();
        table->setRowCount(first + added);
        for (int row = first; row < first + added; ++row)
            buildRow(row, RowKind::added, {});
    }
    fitColumns();
}

void DlgContactChains::on_pushButton_Del_clicked()
{
    QTableWidget* table = ui->tableWidget;
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    if (ranges.isEmpty()) {
        ShowSettingsWarning(this, MsgWarningNoSelectRows);
        return;
    }
    QSet<int> rows;
    for (const QTableWidgetSelectionRange& range : ranges)
        for (int row = std::min(range.topRow(), range.bottomRow()); row <= std::max(range.topRow(), range.bottomRow()); ++row)
            rows.insert(row);
    const QTableWidgetSelectionRange& last = ranges.back();
    if (std::max(last.topRow(), last.bottomRow()) != table->rowCount() - 1) {
        ShowSettingsWarning(this, MsgWarningNoSelectRangeFromEnd);
        return;
    }
    QList<int> ordered = rows.values();
    std::sort(ordered.begin(), ordered.end(), std::greater<int>());
    for (int row : ordered)
        table->removeRow(row);
    fitColumns();
}

void DlgContactChains::on_pushButton_EditContacts_clicked()
{
    QTableWidget* table = ui->tableWidget;
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    if (ranges.isEmpty()) {
        ShowSettingsWarning(this, MsgWarningNoSelectRows);
        return;
    }
    const int from = std::min(ranges.front().topRow(), ranges.front().bottomRow());
    const int to = std::max(ranges.front().topRow(), ranges.front().bottomRow());
    DlgContactChainsEdit rename(static_cast<std::uint32_t>(from + 1), static_cast<std::uint32_t>(to + 1), this);
    if (rename.exec() == QDialog::Accepted) {
        const QStringList& names = rename.outcome();
        for (int k = 0; k < names.size() && from + k <= to && from + k < table->rowCount(); ++k) {
            if (QTableWidgetItem* item = table->item(from + k, colName))
                item->setText(names[k]);
            else
                table->setItem(from + k, colName, new QTableWidgetItem(names[k]));
        }
        fitColumns();
    }
    rename.close();
}

IPartPtr DlgContactChains::componentOfTable(QString* designation) const
{
    IPartPtr part = blockOrHarness(given.block);
    if (!part)
        return {};
    *designation = given.block;
    if (!given.connector.isEmpty()) {
        const PartList connectors = FindParts(part, given.block, given.connector, false);
        if (connectors.empty() || !connectors.front().first)
            return {};
        part = connectors.front().first;
        *designation = given.connector;
    }
    return part;
}

void DlgContactChains::on_pushButton_Update_clicked()
{
    if (!ActInHeldDocument(this, held_))
        return;
    QString designation;
    const IPartPtr part = componentOfTable(&designation);
    // Without a component there are no pins to compare with: the table stays as it is.
    if (!part)
        return;
    std::vector<QStringList> pinFields;
    QStringList pinNames;
    for (const QString& pin : GetOnlyPins(part, designation)) {
        pinFields.push_back(SplitContactRow(pin));
        pinNames.append(pinFields.back().at(cfName));
    }
    QTableWidget* table = ui->tableWidget;
    QStringList rowNames;
    for (int row = 0; row < table->rowCount(); ++row)
        rowNames.append(cellText(row, colName));

    const PinRefresh refresh = RefreshWithPins(rowNames, pinNames);
    for (int row : refresh.removedRows)
        table->removeRow(row);
    const int first = table->rowCount();
    table->setRowCount(first + static_cast<int>(refresh.appendedPins.size()));
    for (int k = 0; k < refresh.appendedPins.size(); ++k)
        buildRow(first + k, RowKind::pin, pinFields[static_cast<std::size_t>(refresh.appendedPins[k])]);
    table->viewport()->update();
}

bool DlgContactChains::checkTable()
{
    QTableWidget* table = ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (const int column : {static_cast<int>(colContact), static_cast<int>(colName), static_cast<int>(colMark)}) {
            const QString text = cellText(row, column);
            if (!CheckContactCell(text, column == colName)) {
                ShowSettingsWarning(this, translateTextToQString(L"Недопустимые символы контакта ") + text);
                return false;
            }
        }
        const NoScrollComboBox* combo = chainCombo(row);
        if (combo && !CheckChainName(combo->currentText())) {
            ShowSettingsWarning(this, translateTextToQString(L"Имя цепи не должно содержать символы '#', '$' и '&'!"));
            return false;
        }
    }
    return true;
}

void DlgContactChains::on_pushButton_Ok_clicked()
{
    if (!ActInHeldDocument(this, held_))
        return;
    if (!checkTable())
        return;
    QTableWidget* table = ui->tableWidget;
    const QString designation = given.connector.isEmpty() ? given.block : given.connector;
    std::vector<QString> rows;
    rows.reserve(static_cast<std::size_t>(table->rowCount()));
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* contact = table->item(row, colContact);
        const NoScrollComboBox* combo = chainCombo(row);
        rows.push_back(JoinContactRow({designation, cellText(row, colContact), cellText(row, colName),
                                       combo ? combo->currentText() : QString(),
                                       QString::number(contact ? static_cast<int>(contact->checkState()) : 0),
                                       cellText(row, colMark)}));
    }
    const bool deviceCopy = ui->checkBox_SaveListChains->checkState() != Qt::Unchecked;

    // A write that fails keeps the dialog open with its table, as if OK had not been pressed.
    if (!rows.empty()) {
        const IQuorixDocument3DPtr assembly = ActiveDocument3D();
        // The document the component's contacts went into: it keeps them when the device's copy is
        // refused, and the refusal says so.
        QString written;
        if (given.connector.isEmpty()) {
            if (!SaveStoragesData(assembly, ContactStorageName(given.block), rows)) {
                ShowStoragesNotSaved(assembly, StoredList::ContactChains);
                return;
            }
            written = WrittenDocumentName(IQuorixDocumentPtr(assembly));
        } else if (const IPartPtr block = blockOrHarness(given.block)) {
            if (!saveInOwnDocument(block, ContactStorageName(given.connector), rows, assembly, &written))
                return;
        }
        if (deviceCopy) {
            IPartPtr device = partSelect;
            if (!device) {
                const PartList found = partsOf(given.block, given.connector);
                if (!found.empty())
                    device = found.front().first;
            }
            Written copied = true;
            QStringList told;
            {
                const NotSavedFiles gathered;
                copied = !device || saveInOwnDocument(device, ContactStorageName(QString()), rows, assembly);
                told = QStringList{NotSavedMessage(gathered.files())} + gathered.notStored();
            }
            if (!copied) {
                told.removeAll(QString());
                if (!written.isEmpty())
                    told.append(KeptMessage(written, translateTextToQString(L"контакты %1")
                                                         .arg(given.connector.isEmpty() ? given.block : given.block + u'*' + given.connector)));
                ShowNotStored(told.join(u'\n'), written.isEmpty() ? QStringList() : QStringList{written});
                return;
            }
        }
    } else if (!given.block.isEmpty()) {
        // Every contact deleted and accepted: the component's stored contacts go with them. A
        // component that had none gets none, and the device copy is left as it is.
        const IQuorixDocument3DPtr assembly = ActiveDocument3D();
        if (given.connector.isEmpty())
            RemoveStoragesData(assembly, ContactStorageName(given.block));
        else if (const IPartPtr block = blockOrHarness(given.block);
                 block && !removeInOwnDocument(block, ContactStorageName(given.connector), assembly))
            return;
    }
    storedRows = std::move(rows);
    partSelect = nullptr;
    accept();
}

void DlgContactChains::on_pushButton_Cancel_clicked()
{
    partSelect = nullptr;
    reject();
}
