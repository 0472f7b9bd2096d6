#include "connection_table/DlgAddConnect.h"

#include "ui_DlgAddConnect.h"

#include "connection_table/CGetPartsForConnect.h"
#include "connection_table/ConnectionForming.h"
#include "connection_table/NumberDelegates.h"
#include "connections/contacts.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/attributes.h"
#include "frame/blockmarks.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/sortStringList.h"
#include "src/ColumnFit.h"
#include "src/LongTexts.h"

#include <QButtonGroup>
#include <QDataStream>
#include <QEvent>
#include <QHeaderView>
#include <QObject>
#include <QTableWidgetItem>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace {

const QString headerStyle = QStringLiteral("QHeaderView::section { background-color:lightgrey }");
const QString formConnectStyle = QStringLiteral(
    "QToolButton {    padding: 6px;    padding-left: 10px;    padding-right: 10px;    border-radius: 4px;"
    "    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,                                      "
    "stop:0 #f6f7fa, stop:1 #dadbde);}QToolButton:pressed {    background-color: qlineargradient(x1:0, "
    "y1:0, x2:0, y2:1,                                      stop:0 #dadbde, stop:1 #f6f7fa);}");

QStringList translated(std::initializer_list<const wchar_t*> texts)
{
    QStringList out;
    for (const wchar_t* t : texts)
        out << translateTextToQString(t);
    return out;
}

// What a stored row shows, column by column, as views into its record: the cable marks of one cable
// are a view as well; the marks of several, and harness-side fields that cannot be views, are built
// into the scratch strings, which outlive the views.
struct StoredRowTexts {
    QString scratch[3];
    QStringView texts[7];

    explicit StoredRowTexts(const ConnectionRecord& record)
    {
        const ConnectionListViews fields = GetConnectionListViews(record, &scratch[0], &scratch[1]);
        // The mark of every cable entry (its text up to the first '$'), joined with ';'.
        QStringView marks;
        if (!fields.cables.contains(u'&')) {
            marks = fields.cables.left(fields.cables.indexOf(u'$'));
        } else {
            bool first = true;
            for (QStringView cable : fields.cables.split(u'&', Qt::KeepEmptyParts)) {
                if (!first)
                    scratch[2] += u';';
                first = false;
                scratch[2] += cable.left(cable.indexOf(u'$'));
            }
            marks = scratch[2];
        }
        const QStringView all[7] = {fields.cord,         fields.beginField, fields.endField, fields.cordBeginField,
                                    fields.cordEndField, marks,             fields.chain};
        std::copy(std::begin(all), std::end(all), texts);
    }
};

// Stored cells come and go by the ten thousand with the dialog: they are carved from large blocks
// rather than asked of the heap one by one, and the blocks go back once the last cell has gone.
class StoredCellPool {
public:
    explicit StoredCellPool(std::size_t slot) : slot_(slot) {}
    void* take(std::size_t size)
    {
        if (size != slot_)
            return ::operator new(size);
        ++live_;
        if (free_) {
            void* p = free_;
            free_ = *static_cast<void**>(p);
            return p;
        }
        if (usedInLast_ == slotsPerBlock) {
            blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(slot_ * slotsPerBlock));
            usedInLast_ = 0;
        }
        return blocks_.back().get() + slot_ * usedInLast_++;
    }
    void give(void* p, std::size_t size)
    {
        if (size != slot_) {
            ::operator delete(p);
            return;
        }
        *static_cast<void**>(p) = free_;
        free_ = p;
        if (--live_ == 0) {
            blocks_.clear();
            free_ = nullptr;
            usedInLast_ = slotsPerBlock;
        }
    }

private:
    static constexpr std::size_t slotsPerBlock = 4096;
    const std::size_t slot_;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t usedInLast_ = slotsPerBlock;
    void* free_ = nullptr;
    std::size_t live_ = 0;
};

// The records behind the stored rows, kept by the table's model: a model deletes its cells before
// its children, so the records outlive every cell that reads them.
class StoredRecords : public QObject {
public:
    StoredRecords(std::vector<ConnectionRecord> stored, QObject* model) : QObject(model), records(std::move(stored)) {}
    const std::vector<ConnectionRecord> records;
};

// A cell of a stored row: greyed, not selectable, its user data false. Tens of thousands are made
// at once, so a cell keeps only where its record is and its column, and reads its text from the
// record when asked; what is set on it later is kept and answered as usual. Its copies are plain
// cells with the same text, flags and user data.
class StoredConnectionCell : public QTableWidgetItem {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    StoredConnectionCell(const StoredRecords* records, int row, int column) : records_(records), row_(row), column_(column)
    {
        setFlags(flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    }
    QVariant data(int role) const override
    {
        QVariant value = QTableWidgetItem::data(role);
        if (value.isValid())
            return value;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return StoredRowTexts(records_->records[std::size_t(row_)]).texts[column_].toString();
        if (role == Qt::UserRole)
            return false;
        return value;
    }
    QTableWidgetItem* clone() const override
    {
        auto* copy = new QTableWidgetItem(*this);
        for (int role : {int(Qt::DisplayRole), int(Qt::UserRole)})
            if (!QTableWidgetItem::data(role).isValid())
                copy->setData(role, data(role));
        return copy;
    }
    // Dragged or copied cells carry their text as any other cell does.
    void write(QDataStream& out) const override { std::unique_ptr<QTableWidgetItem>(clone())->write(out); }

private:
    const StoredRecords* records_;
    int row_;
    int column_;
};

// Only the dialog's thread makes and deletes cells. The pool outlives every cell, also one deleted
// while the program ends; it holds no block once the last cell has gone.
StoredCellPool& storedCellPool()
{
    static StoredCellPool* pool = new StoredCellPool(sizeof(StoredConnectionCell));
    return *pool;
}

void* StoredConnectionCell::operator new(std::size_t size) { return storedCellPool().take(size); }
void StoredConnectionCell::operator delete(void* p, std::size_t size) { storedCellPool().give(p, size); }

bool hasCordRow(const qxapi::IPartPtr& part, QString* value)
{
    return part && ReadRowAttribute(qxapi::IQuorixAPIObjectPtr(part), 0, QStringLiteral("cord_name"), value);
}

} // namespace

QString createStr(QString startAdr, QString endAdr)
{
    if (startAdr.isEmpty())
        return {};
    return endAdr.isEmpty() ? startAdr : startAdr + "*" + endAdr;
}

DlgAddConnect::DlgAddConnect(AddConnectInput input, QWidget* parent)
    : QDialog(parent), given(std::move(input)), numCable(given.largestWireId), numConnect(given.largestConnectionId)
{
    beginJournal();
    titleBlock = translated({L"Марка", L"Кол-во", L"Документ", L"Кол-во жил", L"Диаметр, мм"});
    titleContact = translated({L"Жгут", L"В жгуте, откуда", L"В жгуте, куда", L"Соединение", L"Цепь",
                               L"Провод, кабель", L"Номер жилы"});
    titleAddContactTable = translated({L"Жгут", L"В блоке, откуда", L"В блоке, куда", L"В жгуте, откуда",
                                       L"В жгуте, куда", L"Провода, кабели", L"Цепь"});
    MsgWarningSelectWire = translateTextToQString(L"Был выбран провод!");
    MsgWarningSelectCable = translateTextToQString(L"Был выбран кабель!");
    MsgWarningNoSelectRows = translateTextToQString(L"Выберите строки!");
    MsgWarningAdrParam = translateTextToQString(L"Некорректные параметры адресации!");
    MsgWarningAddListIsEmpty = translateTextToQString(L"Нет сформированных связей!");
    MsgWarningNoCable = translateTextToQString(L"Выберите провод!");
    MsgWarningNoCableOrWire = translateTextToQString(L"Выберите для соединений провод или кабель!");
    MsgWarningNumVein = translateTextToQString(L"Количество жил выбранного кабеля меньше количества контактов!");

    ui = new Ui::DlgAddConnect;
    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setWindowTitle(translateTextToQString(L"Таблица соединений"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowStaysOnTopHint);
    ui->radioButton_FromTxtFile->setChecked(true);
    ui->pushButton_FormConnect->setArrowType(Qt::DownArrow);
    ui->pushButton_FormConnect->setText(translateTextToQString(L"Добавить в список соединений"));
    ui->pushButton_FormConnect->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui->pushButton_FormConnect->setStyleSheet(formConnectStyle);
    activeDocumentForDialog = ActiveDocument3D();
    setWidgetTextsUI(this);
}

void DlgAddConnect::beginJournal()
{
    if (given.window)
        journal_.emplace(*given.window);
    else
        journal_.emplace();
}

void DlgAddConnect::refuseBeforeOpening(const QString& own)
{
    if (journal_ && journal_->open())
        journal_->fail(own);
}

void DlgAddConnect::done(int result)
{
    if (journal_ && journal_->open())
        journal_->commit();
    QDialog::done(result);
}

DlgAddConnect::~DlgAddConnect()
{
    if (journal_ && journal_->open())
        journal_->commit();
    // The caller locked the host's interface before building the dialog.
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(true);
    delete ui;
}

bool DlgAddConnect::event(QEvent* e)
{
    if (m_activateEvent && e->type() == QEvent::WindowDeactivate)
        raise();
    return QDialog::event(e);
}

void DlgAddConnect::fitColumns(QTableWidget* table)
{
    table->horizontalHeader()->setStretchLastSection(false);
    FitColumnsToWidestTexts(table);
    table->horizontalHeader()->setStretchLastSection(true);
}

void DlgAddConnect::setupTable(QTableWidget* table, const QStringList& titles)
{
    table->clear();
    table->setColumnCount(int(titles.size()));
    table->setShowGrid(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->setHorizontalHeaderLabels(titles);
    table->horizontalHeader()->setStyleSheet(headerStyle);
}

void DlgAddConnect::initDlgAddConnect()
{
    buttonGroupTypeConnect = new QButtonGroup(this);
    buttonGroupTypeConnect->addButton(ui->radioButton_Block, 0);
    buttonGroupTypeConnect->addButton(ui->radioButton_Contact, 1);
    connect(buttonGroupTypeConnect, &QButtonGroup::idToggled, this, &DlgAddConnect::onRadioButtonTypeConnectToggled);
    ui->radioButton_Contact->setChecked(true);
    ui->radioButton_FromTxtFile->setChecked(true);
    connect(ui->checkBox_Auto, &QCheckBox::toggled, this, &DlgAddConnect::onCheckBox_AutoToggled);
    ui->radioButton_byContactName->setEnabled(true);
    ui->radioButton_byTargetName->setEnabled(true);
    buttonGroupAddContacts = new QButtonGroup(this);
    buttonGroupAddContacts->addButton(ui->radioButton_byContactName, 0);
    buttonGroupAddContacts->addButton(ui->radioButton_byTargetName, 1);
    buttonGroupAddContacts->button(0)->setChecked(true);

    QTableWidget* added = ui->tableWidget_addConnect;
    setupTable(added, titleAddContactTable);
    fitColumns(added);

    const QList<QComboBox*> combos = {ui->comboBox_StartAdrRight, ui->comboBox_StartAdrLeft, ui->comboBox_EndAdrLeft,
                                      ui->comboBox_EndAdrRight,   ui->comboBox_NameWispMid,  ui->comboBox_NameWispLeft,
                                      ui->comboBox_NameWispRight, ui->comboBox_RightNumContact,
                                      ui->comboBox_LeftNumContact};
    for (QComboBox* c : combos)
        c->blockSignals(true);
    GetBlocksAndCords();
    for (QComboBox* c : combos)
        c->blockSignals(false);
    resolvingByIndex = true;
    on_comboBox_NameWispMid_currentTextChanged(ui->comboBox_NameWispMid->itemText(0));
    resolvingByIndex = false;
    designationIndex.clear();
    fitColumns(ui->tableWidget_newConnect);

    numRowInTableConnections = int(given.records.size());
    added->setRowCount(numRowInTableConnections);
    // The view learns of the stored rows once, after the last, rather than of each cell as it lands.
    QAbstractItemModel* model = added->model();
    const bool modelWasBlocked = model->blockSignals(true);
    added->ensurePolished();
    WidestTexts widest(added->font(), added->columnCount());
    const auto* stored = new StoredRecords(given.records, model);
    for (int r = 0; r < numRowInTableConnections; ++r) {
        const StoredRowTexts row(stored->records[size_t(r)]);
        // The table was cleared above: every cell is new, made whole before it joins the table.
        for (int c = 0; c < 7; ++c) {
            added->setItem(r, c, new StoredConnectionCell(stored, r, c));
            widest.add(r, c, row.texts[c]);
        }
    }
    model->blockSignals(modelWasBlocked);
    if (numRowInTableConnections > 0)
        emit model->dataChanged(model->index(0, 0),
                                model->index(numRowInTableConnections - 1, model->columnCount() - 1));
    // Fitted to the texts gathered as the rows were made, the last column stretched as fitColumns does.
    added->horizontalHeader()->setStretchLastSection(false);
    FitColumnsToWidestTexts(added, widest);
    added->horizontalHeader()->setStretchLastSection(true);
}

void DlgAddConnect::onRadioButtonTypeConnectToggled(int id, bool checked)
{
    if (!checked)
        return;
    QTableWidget* table = ui->tableWidget_newConnect;
    QList<QStringList>& left = id == 1 ? ListBlockData : ListContactData;
    for (int r = 0; r < table->rowCount(); ++r) {
        while (left.size() <= r)
            left.append(QStringList());
        QStringList& row = left[r];
        for (int c = 0; c < table->columnCount(); ++c) {
            const int field = id == 1 ? WireRowFieldOfColumn(c) : c;
            while (row.size() <= field)
                row.append(QString());
            const QTableWidgetItem* item = table->item(r, c);
            row[field] = item ? item->text() : QString();
        }
    }
    table->clear();

    const bool contact = id == 1;
    ui->pushButton_SelectAdd->setEnabled(!contact);
    ui->pushButton_SelectWire->setEnabled(contact);
    ui->pushButton_SelectCable->setEnabled(contact);
    for (QWidget* w : {static_cast<QWidget*>(ui->comboBox_LeftNumContact),
                       static_cast<QWidget*>(ui->comboBox_RightNumContact),
                       static_cast<QWidget*>(ui->pushButton_ContactCreate), static_cast<QWidget*>(ui->checkBox_Auto),
                       static_cast<QWidget*>(ui->radioButton_byContactName),
                       static_cast<QWidget*>(ui->radioButton_byTargetName), static_cast<QWidget*>(ui->groupBox_8)}) {
        w->setVisible(contact);
        w->setEnabled(contact);
    }
    if (contact) {
        updateContactCreate();
        const bool automatic = ui->checkBox_Auto->isChecked();
        ui->radioButton_byContactName->setEnabled(automatic);
        ui->radioButton_byTargetName->setEnabled(automatic);
        fillTableContact();
    } else {
        fillTableBlock();
    }
    fitColumns(table);
}

void DlgAddConnect::onCheckBox_AutoToggled(bool) {}

void DlgAddConnect::showWireRows(const QList<QStringList>& rows)
{
    ListBlockData = rows;
    fillTableBlock();
}

void DlgAddConnect::showContactRows(const QList<QStringList>& rows)
{
    ListContactData = rows;
    fillTableContact();
}

void DlgAddConnect::fillTableContact()
{
    QTableWidget* table = ui->tableWidget_newConnect;
    setupTable(table, titleContact);
    table->setRowCount(int(ListContactData.size()));
    for (int r = 0; r < ListContactData.size(); ++r) {
        const QStringList& row = ListContactData[r];
        const bool core = row.value(contactKind) != QLatin1String("0");
        for (int c = 0; c < contactShownCount; ++c) {
            auto* item = new QTableWidgetItem(row.value(c));
            if (c != contactCoreNumber || !core)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(r, c, item);
        }
    }
    fitColumns(table);
}

void DlgAddConnect::fillTableBlock()
{
    QTableWidget* table = ui->tableWidget_newConnect;
    setupTable(table, titleBlock);
    table->setRowCount(int(ListBlockData.size()));
    for (int r = 0; r < ListBlockData.size(); ++r) {
        const QStringList& row = ListBlockData[r];
        for (int c = 0; c < table->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(row.value(WireRowFieldOfColumn(c)));
            if (c != 1)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(r, c, item);
        }
    }
    fitColumns(table);
    auto* decimals = new DoubleNumberDelegate(table);
    for (int c : {2, 3, 6, 7})
        table->setItemDelegateForColumn(c, decimals);
    table->setItemDelegateForColumn(5, new IntNumberDelegate(table));
    table->setItemDelegateForColumn(1, new IntNumberMoreZeroDelegate(table));
    fitColumns(table);
}

int DlgAddConnect::selectOrAddDash(QComboBox* comboBox, QString text)
{
    if (!comboBox)
        return -1;
    int index = comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = comboBox->findText(nothingChosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        index = comboBox->count();
        comboBox->addItem(nothingChosen);
    }
    comboBox->setCurrentIndex(index);
    return index;
}

void DlgAddConnect::GetBlocksAndCords()
{
    const qxapi::IQuorixDocument3DPtr doc = ActiveDocument3D();
    const qxapi::IPartPtr top = doc ? doc->GetTopPart() : qxapi::IPartPtr();
    QString refCord;
    if (hasCordRow(top, &refCord))
        contextCord = true;
    // Whether a block is a harness is read with its designations, in the same walk.
    std::vector<bool> harnesses;
    blocks = FindBlocksAndHarnesses({}, &designationIndex, &harnesses);

    // Both ends offer the same blocks, and both harness sides the same connectors.
    QStringList blockItems{nothingChosen}, partItems{nothingChosen}, wispItems{nothingChosen};
    QStringList wispMid;
    if (contextCord) {
        wispMid << refCord;
        for (const auto& [part, designation] : blocks)
            wispItems << designation;
    } else {
        for (std::size_t b = 0; b < blocks.size(); ++b)
            (harnesses[b] ? wispMid : blockItems) << blocks[b].second;
    }
    for (QStringList* list : {&blockItems, &partItems, &wispItems, &wispMid})
        sortStringList(*list);
    ui->comboBox_StartAdrRight->addItems(partItems);
    ui->comboBox_EndAdrRight->addItems(partItems);
    ui->comboBox_StartAdrLeft->addItems(blockItems);
    ui->comboBox_EndAdrLeft->addItems(blockItems);
    ui->comboBox_NameWispMid->addItems(wispMid);
    ui->comboBox_NameWispRight->addItems(wispItems);
    ui->comboBox_NameWispLeft->addItems(wispItems);
}

void DlgAddConnect::on_comboBox_NameWispMid_currentTextChanged(const QString& arg1)
{
    QStringList listData = dataToAdrRight(arg1);
    sortStringList(listData);
    listData << nothingChosen;
    for (QComboBox* c : {ui->comboBox_NameWispLeft, ui->comboBox_NameWispRight}) {
        c->blockSignals(true);
        c->clear();
        c->addItems(listData);
        c->blockSignals(false);
    }
    on_comboBox_NameWispLeft_currentTextChanged(QString());
    on_comboBox_NameWispRight_currentTextChanged(QString());
}

QStringList DlgAddConnect::dataToAdrRight(QString designation)
{
    PartList found;
    bool matched = false;
    for (const auto& [part, text] : blocks)
        if (text == designation) {
            // A designation carried twice: the later block's connectors win.
            found = FindParts(part, designation, {}, true);
            matched = true;
        }
    if (!matched)
        found = FindParts({}, designation, {}, true);
    QStringList out;
    for (const auto& entry : found)
        out << entry.second;
    return out;
}

QStringList DlgAddConnect::dataToRange(QString block, QString part, bool start)
{
    // "---" chooses no block: there is nothing to look for in the assembly.
    auto pins = block == nothingChosen ? std::vector<std::pair<QString, QString>>() : pinsOf(block, part);
    if (pins.empty())
        pins = pinsOf(ui->comboBox_NameWispMid->currentText(),
                      (start ? ui->comboBox_NameWispLeft : ui->comboBox_NameWispRight)->currentText());
    QStringList items;
    for (const auto& [name, chain] : pins)
        items << name + ":" + chain;
    return items;
}

std::vector<std::pair<QString, QString>> DlgAddConnect::pinsOf(const QString& block, const QString& part)
{
    if (resolvingByIndex)
        return GetPinsOfBlock(designationIndex.value(block), block, part, false);
    return GetPins(block, part, false);
}

void DlgAddConnect::GetPinsForAdress(bool start)
{
    QComboBox* contacts = start ? ui->comboBox_LeftNumContact : ui->comboBox_RightNumContact;
    const QStringList items = start ? dataToRange(ui->comboBox_StartAdrLeft->currentText(),
                                                  ui->comboBox_StartAdrRight->currentText(), true)
                                    : dataToRange(ui->comboBox_EndAdrLeft->currentText(),
                                                  ui->comboBox_EndAdrRight->currentText(), false);
    contacts->clear();
    for (const QString& item : items)
        contacts->addItem(item);
}

void DlgAddConnect::updateContactCreate()
{
    ui->pushButton_ContactCreate->setEnabled(ui->comboBox_LeftNumContact->count() > 0 &&
                                             ui->comboBox_RightNumContact->count() > 0);
}

void DlgAddConnect::rebuildContacts(bool start)
{
    QComboBox* contacts = start ? ui->comboBox_LeftNumContact : ui->comboBox_RightNumContact;
    const QStringList items = start ? dataToRange(ui->comboBox_StartAdrLeft->currentText(),
                                                  ui->comboBox_StartAdrRight->currentText(), true)
                                    : dataToRange(ui->comboBox_EndAdrLeft->currentText(),
                                                  ui->comboBox_EndAdrRight->currentText(), false);
    contacts->blockSignals(true);
    contacts->clear();
    contacts->addItems(items);
    contacts->blockSignals(false);
    updateContactCreate();
}

void DlgAddConnect::addressChosen(bool start, const QString& block)
{
    QComboBox* connectors = start ? ui->comboBox_StartAdrRight : ui->comboBox_EndAdrRight;
    QStringList list = dataToAdrRight(block);
    sortStringList(list);
    list << nothingChosen;
    connectors->blockSignals(true);
    connectors->clear();
    connectors->addItems(list);
    rebuildContacts(start);
    connectors->blockSignals(false);
    GetPinsForAdress(start);
}

void DlgAddConnect::on_comboBox_StartAdrLeft_currentTextChanged(const QString& arg1) { addressChosen(true, arg1); }
void DlgAddConnect::on_comboBox_EndAdrLeft_currentTextChanged(const QString& arg1) { addressChosen(false, arg1); }

void DlgAddConnect::on_comboBox_StartAdrRight_currentTextChanged(const QString&)
{
    rebuildContacts(true);
    GetPinsForAdress(true);
}

void DlgAddConnect::on_comboBox_EndAdrRight_currentTextChanged(const QString&)
{
    rebuildContacts(false);
    GetPinsForAdress(false);
}

void DlgAddConnect::on_comboBox_NameWispLeft_currentTextChanged(const QString&)
{
    rebuildContacts(true);
    if (ui->comboBox_LeftNumContact->count() == 0)
        GetPinsForAdress(true);
}

void DlgAddConnect::on_comboBox_NameWispRight_currentTextChanged(const QString&)
{
    rebuildContacts(false);
    if (ui->comboBox_RightNumContact->count() == 0)
        GetPinsForAdress(false);
}

void DlgAddConnect::on_comboBox_RightNumContact_currentTextChanged(const QString&) { updateContactCreate(); }
void DlgAddConnect::on_comboBox_LeftNumContact_currentTextChanged(const QString&) { updateContactCreate(); }

void DlgAddConnect::on_pushButton_Cancel_clicked() { reject(); }

std::vector<std::pair<qxapi::IPartPtr, QString>>
DlgAddConnect::GetPartsForBlock(const std::pair<qxapi::IPartPtr, QString>& block)
{
    return FindParts(block.first, block.second, {}, true);
}

void DlgAddConnect::on_pushButton_SelectInAssembly_clicked()
{
    // The host takes the user's picks while the dialog stays open but out of sight.
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(true);
    setWindowOpacity(0.0);
    CGetPartsForConnect process;
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(false);
    setWindowOpacity(1.0);
    showNormal();
    if (!process.Result().empty())
        takePickedEnds(process.Result());
}

void DlgAddConnect::takePickedEnds(const std::vector<std::pair<qxapi::IPartPtr, QString>>& picked)
{
    if (picked.size() < size_t(CGetPartsForConnect::slotCount))
        return;
    using Slot = CGetPartsForConnect::Slot;
    const auto text = [&](Slot s) { return picked[size_t(s)].second; };
    // A text the combo does not hold keeps its current item.
    const auto choose = [](QComboBox* combo, const QString& wanted) {
        const int index = combo->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            combo->setCurrentIndex(index);
    };
    // The pick lists a component's connectors as found, "---" first.
    const auto refill = [](QComboBox* combo, const std::vector<std::pair<qxapi::IPartPtr, QString>>& parts) {
        combo->clear();
        combo->addItem(nothingChosen);
        combo->setCurrentIndex(0);
        for (const auto& part : parts)
            combo->addItem(part.second);
    };

    choose(ui->comboBox_StartAdrLeft, text(Slot::slotBlockFrom));
    refill(ui->comboBox_StartAdrRight, GetPartsForBlock(picked[Slot::slotBlockFrom]));
    choose(ui->comboBox_StartAdrRight, text(Slot::slotPartFrom));
    choose(ui->comboBox_NameWispMid, text(Slot::slotCord));
    if (!contextCord) {
        const auto cordParts = GetPartsForBlock(picked[Slot::slotCord]);
        refill(ui->comboBox_NameWispLeft, cordParts);
        refill(ui->comboBox_NameWispRight, cordParts);
    }
    choose(ui->comboBox_NameWispLeft, text(Slot::slotCordPartFrom));
    choose(ui->comboBox_NameWispRight, text(Slot::slotCordPartTo));
    choose(ui->comboBox_EndAdrLeft, text(Slot::slotBlockTo));
    refill(ui->comboBox_EndAdrRight, GetPartsForBlock(picked[Slot::slotBlockTo]));
    choose(ui->comboBox_EndAdrRight, text(Slot::slotPartTo));
    GetPinsForAdress(true);
    GetPinsForAdress(false);
}
