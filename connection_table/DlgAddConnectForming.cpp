// The add-connection dialog's lower half of the road: wires and cables chosen for the connection
// being composed, contact pairs, connections formed into the list, and OK turning them into records.
#include "connection_table/DlgAddConnect.h"

#include "ui_DlgAddConnect.h"

#include "connection_table/ConnectionForming.h"
#include "connection_table/ContactPairing.h"
#include "connections/contacts.h"
#include "connections/records.h"
#include "frame/CatalogueReaders.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/Separators.h"
#include "frame/Vivev.h"
#include "frame/funcAppConfig.h"
#include "frame/funcReadColoursFile.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/warnings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <tuple>

namespace {


QString chosenText(const QComboBox* combo)
{
    const QString text = combo->currentText();
    return text == nothingChosen ? QString() : text;
}

// Rows of the selected ranges, each once, highest first.
QList<int> selectedRowsDescending(const QTableWidget* table)
{
    QSet<int> rows;
    for (const QTableWidgetSelectionRange& range : table->selectedRanges())
        for (int r = std::min(range.topRow(), range.bottomRow()); r <= std::max(range.topRow(), range.bottomRow()); ++r)
            rows.insert(r);
    QList<int> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    return sorted;
}

// The marks of a connection are joined with ';' in its names: one inside a mark would shift every
// later name, so a mark taken from the catalogue or a table file has it replaced by a blank.
QString markWithoutSemicolons(QString mark) { return mark.replace(u';', u' '); }

// The fields of a picked wire into a row of the dialog, each at its index there, in the order of
// wireRowFields: mark, document, cores, diameter, mass, colour, extra parameters.
void putWire(QStringList* row, const WireRow& wire, const std::array<int, wireRowSize>& at)
{
    for (std::size_t i = 0; i < at.size(); ++i)
        (*row)[at[i]] = wire.*wireRowFields[i];
}

QString cellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

void setCellEditable(QTableWidget* table, int row, int column, const QString& text, bool editable)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem();
        table->setItem(row, column, item);
    }
    item->setText(text);
    item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

// The row's texts without the wire columns 5 and 6, as both duplicate checks compare them.
QStringList withoutWireColumns(QStringList row)
{
    for (int c : {6, 5})
        if (c < row.size())
            row.removeAt(c);
    return row;
}

// The first row of table whose texts outside columns 5 and 6 equal key; -1 when none.
int findEqualRow(const QTableWidget* table, const QStringList& key)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < table->columnCount(); ++c)
            if (c != 5 && c != 6)
                texts << cellText(table, r, c);
        if (texts == key)
            return r;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------- wires and cables

bool DlgAddConnect::processAddByButton(int type, QSet<int> setRows)
{
    setWindowOpacity(0.0);
    m_activateEvent = false;
    // Raising itself again after the source dialog is wanted on every way out.
    auto restore = [this] {
        m_activateEvent = true;
        setWindowOpacity(1.0);
        raise();
    };

    std::optional<WireRow> choice;
    QString strName;
    const QString favourites = settingsDir + u'/' + QString::fromLatin1(cablesFavouritesFileName);
    if (ui->radioButton_FromManual->isChecked()) {
        choice = GetWireFromLibrary(QString());
        if (choice) {
            choice->mark = markWithoutSemicolons(choice->mark);
            strName = choice->mark;
            AddPickToFavourites(favourites, FormatWireRow(*choice));
        }
    } else {
        const bool fromFavourites = ui->radioButton_FromTableConnect->isChecked();
        const ReferencePick source = PickFromReferenceTable(
            {ReferenceTable::CablesAndWires, fromFavourites ? nullptr : this, settingsDir, fromFavourites, QString()});
        if (source.accepted && source.row.size() > 1) {
            // The name the table shows before the stored fields is not taken.
            choice = ParseWireRow(source.row.mid(1));
            choice->mark = markWithoutSemicolons(choice->mark);
            strName = choice->mark;
        }
        // A table the pick could not save is told once, with the favourites when they are written.
        if (choice && !fromFavourites)
            AddPickToFavourites(settingsDir + u'/' + source.favouritesFile, FormatWireRow(*choice), source.notSaved);
        else
            ShowNotSaved(source.notSaved);
    }

    // A name or mark from the catalogue or a hand-edited reference file goes into the record's
    // '#', '&' and '$' fields as it is.
    if (choice)
        for (QString WireRow::* field : wireRowFields)
            (*choice).*field = ReplaceSeparators((*choice).*field, recordSeparators);
    strName = ReplaceSeparators(strName, recordSeparators);

    QTableWidget* table = ui->tableWidget_newConnect;
    if (choice && type == ContactBlock) {
        QStringList record(wireRowFieldCount);
        putWire(&record, *choice, {wireMark, wireDocument, wireCores, wireDiametr, wireMass, wireColour, wireExtra});
        record[wireCount] = QStringLiteral("1");
        record[wireCoreNumber] = QStringLiteral("1");
        record[wireKind] = QStringLiteral("0");
        int existing = -1;
        for (int r = 0; r < table->rowCount() && existing < 0; ++r)
            if (cellText(table, r, wireMark) == record[wireMark])
                existing = r;
        if (existing >= 0) {
            table->clearSelection();
            table->selectRow(existing);
        } else {
            const int row = table->rowCount();
            table->insertRow(row);
            for (int c = 0; c < table->columnCount(); ++c) {
                auto* item = new QTableWidgetItem(record.value(WireRowFieldOfColumn(c)));
                if (c != 1)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                table->setItem(row, c, item);
            }
            ++numCable;
            record[wireId] = QString::number(numCable);
            ListBlockData.append(record);
        }
    } else if (choice) {
        QList<int> rows(setRows.begin(), setRows.end());
        const int count = int(rows.size());
        const int cores = choice->cores.toInt();
        if (type == ContactCable && cores < count) {
            ShowSettingsWarning(this, MsgWarningNumVein);
            restore();
            return false;
        }
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int k = 0; k < count; ++k) {
            const int row = rows[k];
            if (row < 0 || row >= table->rowCount())
                continue;
            while (ListContactData.size() <= row)
                ListContactData.append(QStringList());
            QStringList& record = ListContactData[row];
            if (record.size() < contactRowFieldCount)
                record.resize(contactRowFieldCount);
            setCellEditable(table, row, contactMarks, strName, false);
            record[contactMarks] = strName;
            if (type == ContactCable) {
                const QString core = QString::number(count - k);
                record[contactCoreNumber] = core;
                record[contactKind] = QStringLiteral("1");
                setCellEditable(table, row, contactCoreNumber, core, true);
            } else {
                record[contactCoreNumber] = QStringLiteral("1");
                record[contactKind] = QStringLiteral("0");
                setCellEditable(table, row, contactCoreNumber, QStringLiteral("1"), false);
            }
            putWire(&record, *choice,
                    {contactMark, contactDocument, contactCores, contactDiametr, contactMass, contactColour, contactExtra});
            record[contactWireCount] = QStringLiteral("1");
            // All pairs of one cable share its wire number; every wire gets its own.
            if (type == ContactWire || k == 0)
                ++numCable;
            record[contactWireId] = QString::number(numCable);
            if (flgAddConnect)
                record[contactConnectionId] = QString::number(++numConnect);
        }
    }

    fitColumns(table);
    restore();
    if (type == ContactBlock || !choice)
        return false;
    const QString otherKind = translateTextToQString(type == ContactCable ? L"провод" : L"кабель");
    return strName.toLower().contains(otherKind);
}

void DlgAddConnect::on_pushButton_SelectAdd_clicked() { processAddByButton(ContactBlock, {}); }

void DlgAddConnect::on_pushButton_SelectCable_clicked()
{
    const QList<int> rows = selectedRowsDescending(ui->tableWidget_newConnect);
    if (rows.isEmpty()) {
        ShowSettingsWarning(this, MsgWarningNoSelectRows);
        return;
    }
    if (processAddByButton(ContactCable, QSet<int>(rows.begin(), rows.end())))
        ShowSettingsWarning(this, MsgWarningSelectWire);
}

void DlgAddConnect::on_pushButton_SelectWire_clicked()
{
    const QList<int> rows = selectedRowsDescending(ui->tableWidget_newConnect);
    if (rows.isEmpty()) {
        ShowSettingsWarning(this, MsgWarningNoSelectRows);
        return;
    }
    if (processAddByButton(ContactWire, QSet<int>(rows.begin(), rows.end())))
        ShowSettingsWarning(this, MsgWarningSelectCable);
}

void DlgAddConnect::on_pushButton_Delete_clicked()
{
    QTableWidget* table = ui->tableWidget_newConnect;
    const QList<int> rows = selectedRowsDescending(table);
    if (rows.isEmpty()) {
        ShowSettingsWarning(this, MsgWarningNoSelectRows);
        return;
    }
    QList<QStringList>* records = ui->radioButton_Block->isChecked()     ? &ListBlockData
                                  : ui->radioButton_Contact->isChecked() ? &ListContactData
                                                                         : nullptr;
    for (int row : rows) {
        table->removeRow(row);
        if (records && row < records->size())
            records->removeAt(row);
    }
    fitColumns(table);
}

// ---------------------------------------------------------------- contact pairs

std::pair<QString, QString> DlgAddConnect::connectionEnds(const QString& startContact, const QString& endContact) const
{
    const QString start = ConnectionEndAddress(ui->comboBox_StartAdrLeft->currentText(),
                                               ui->comboBox_StartAdrRight->currentText(),
                                               ui->comboBox_NameWispLeft->currentText());
    const QString end = ConnectionEndAddress(ui->comboBox_EndAdrLeft->currentText(),
                                             ui->comboBox_EndAdrRight->currentText(),
                                             ui->comboBox_NameWispRight->currentText());
    return {ConnectionEnd(start, startContact), ConnectionEnd(end, endContact)};
}

QString DlgAddConnect::formNameConnection(QString startContact, QString endContact)
{
    const auto [start, end] = connectionEnds(startContact, endContact);
    return start + QStringLiteral(" - ") + end;
}

bool DlgAddConnect::checkDataInTableNewConnect(QStringList row)
{
    QTableWidget* table = ui->tableWidget_newConnect;
    const int equal = findEqualRow(table, withoutWireColumns(row));
    if (equal < 0)
        return true;
    table->selectRow(equal);
    return false;
}

void DlgAddConnect::addNewConnectionToTable(QString name, QString chain, QString startContact, QString endContact)
{
    QStringList row = {ui->comboBox_NameWispMid->currentText(),
                       HarnessSideContact(ui->comboBox_NameWispLeft->currentText(), startContact),
                       HarnessSideContact(ui->comboBox_NameWispRight->currentText(), endContact),
                       name,
                       chain,
                       QString(),
                       QString()};
    if (!checkDataInTableNewConnect(row))
        return;
    QTableWidget* table = ui->tableWidget_newConnect;
    const int r = table->rowCount();
    table->insertRow(r);
    for (int c = 0; c < table->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(c < contactMarks ? row[c] : QString());
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        table->setItem(r, c, item);
    }
    row.resize(contactRowFieldCount);
    // The ends stay with the row: a contact name may itself hold " - ".
    std::tie(row[contactRowStartEnd], row[contactRowEndEnd]) = connectionEnds(startContact, endContact);
    // A record may be left over from rows the table no longer shows.
    while (ListContactData.size() > r)
        ListContactData.removeLast();
    ListContactData.append(row);
    fitColumns(table);
}

void DlgAddConnect::funcContactCreate(QStringList listL, QStringList listR)
{
    const std::optional<ContactPair> pair =
        PairContactItems(listL, listR, buttonGroupAddContacts ? buttonGroupAddContacts->checkedId() : 0,
                         ui->checkBox_Auto->isChecked());
    if (pair)
        addNewConnectionToTable(formNameConnection(pair->start, pair->end), pair->chain, pair->start, pair->end);
}

void DlgAddConnect::on_pushButton_ContactCreate_clicked()
{
    QTableWidget* table = ui->tableWidget_newConnect;
    table->clearSelection();
    const int rule = buttonGroupAddContacts ? buttonGroupAddContacts->checkedId() : PairByContactNumbers;
    if (ui->checkBox_Auto->isChecked()) {
        QStringList starts, ends;
        for (int i = 0; i < ui->comboBox_LeftNumContact->count(); ++i)
            starts << ui->comboBox_LeftNumContact->itemText(i);
        for (int i = 0; i < ui->comboBox_RightNumContact->count(); ++i)
            ends << ui->comboBox_RightNumContact->itemText(i);
        for (const ContactPair& pair : PairContactLists(starts, ends, rule))
            addNewConnectionToTable(formNameConnection(pair.start, pair.end), pair.chain, pair.start, pair.end);
    } else {
        funcContactCreate(ui->comboBox_LeftNumContact->currentText().split(u':'),
                          ui->comboBox_RightNumContact->currentText().split(u':'));
    }
    fitColumns(table);
    ui->checkBox_Auto->setChecked(false);
}

// ---------------------------------------------------------------- forming

bool DlgAddConnect::checkDataBlockInTable(QStringList listRow)
{
    QTableWidget* table = ui->tableWidget_addConnect;
    const int equal = findEqualRow(table, withoutWireColumns(listRow));
    if (equal < 0)
        return true;
    table->selectRow(equal);
    return false;
}

void DlgAddConnect::on_pushButton_FormConnect_clicked()
{
    QTableWidget* upper = ui->tableWidget_newConnect;
    QTableWidget* formed = ui->tableWidget_addConnect;
    const bool block = ui->radioButton_Block->isChecked();
    QList<QStringList> candidates;
    if (block) {
        if (upper->rowCount() == 0) {
            ShowSettingsWarning(this, MsgWarningNoCable);
            return;
        }
        // What the user typed into the wire table reaches the wire rows before they are read.
        while (ListBlockData.size() < upper->rowCount())
            ListBlockData.append(QStringList());
        for (int r = 0; r < upper->rowCount(); ++r) {
            QStringList& wire = ListBlockData[r];
            if (wire.size() < wireRowFieldCount)
                wire.resize(wireRowFieldCount);
            for (int c = 0; c < upper->columnCount(); ++c)
                wire[WireRowFieldOfColumn(c)] = cellText(upper, r, c);
        }
        const QString startLeft = chosenText(ui->comboBox_StartAdrLeft);
        const QString startRight = chosenText(ui->comboBox_StartAdrRight);
        const QString endLeft = chosenText(ui->comboBox_EndAdrLeft);
        const QString endRight = chosenText(ui->comboBox_EndAdrRight);
        const QString wispLeft = chosenText(ui->comboBox_NameWispLeft);
        const QString wispRight = chosenText(ui->comboBox_NameWispRight);
        if ((startLeft.isEmpty() && startRight.isEmpty() && wispLeft.isEmpty()) ||
            (endLeft.isEmpty() && endRight.isEmpty() && wispRight.isEmpty())) {
            ShowSettingsWarning(this, MsgWarningAdrParam);
            return;
        }
        QStringList marks;
        for (int r = 0; r < upper->rowCount(); ++r)
            marks << cellText(upper, r, wireMark);
        candidates.append({ui->comboBox_NameWispMid->currentText(), createStr(startLeft, startRight),
                           createStr(endLeft, endRight), wispLeft, wispRight, marks.join(QStringLiteral("; ")),
                           QString()});
    } else {
        for (int r = 0; r < upper->rowCount(); ++r)
            if (cellText(upper, r, contactMarks).isEmpty()) {
                ShowSettingsWarning(this, MsgWarningNoCableOrWire);
                return;
            }
        while (ListContactData.size() < upper->rowCount())
            ListContactData.append(QStringList());
        for (int r = 0; r < upper->rowCount(); ++r) {
            QStringList& row = ListContactData[r];
            if (row.size() < contactRowFieldCount)
                row.resize(contactRowFieldCount);
            for (int c = 0; c < upper->columnCount() && c < contactRowFieldCount; ++c)
                row[c] = cellText(upper, r, c);
        }
        // Both ends come from the pair the row was made of, never from cutting its shown name.
        for (int r = 0; r < upper->rowCount(); ++r)
            candidates.append({cellText(upper, r, contactHarness), ListContactData[r][contactRowStartEnd],
                               ListContactData[r][contactRowEndEnd], cellText(upper, r, contactCordBeginField),
                               cellText(upper, r, contactCordEndField), cellText(upper, r, contactMarks),
                               cellText(upper, r, contactChain)});
    }

    formed->clearSelection();
    int i = 0;
    for (const QStringList& candidate : std::as_const(candidates)) {
        if (!checkDataBlockInTable(candidate)) {
            ++i;
            continue;
        }
        const int n = formed->rowCount();
        formed->setRowCount(n + 1);
        for (int c = 0; c < formed->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(candidate.value(c));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setData(Qt::UserRole, true);
            formed->setItem(n, c, item);
        }
        formed->scrollToItem(formed->item(n, 0), QAbstractItemView::PositionAtTop);
        formed->setCurrentCell(n, 0);
        if (block) {
            const QString number = flgAddConnect ? QString::number(++numConnect) : IDChangeBlock;
            ListAddData.append(BlockFormedRow(candidate, ListBlockData, number));
            ListBlockData.clear();
            upper->setRowCount(0);
            break;
        }
        ListAddData.append(ContactFormedRow(candidate, ListContactData.value(i), cellText(upper, i, contactCoreNumber)));
        if (i < ListContactData.size())
            ListContactData.removeAt(i);
        upper->removeRow(i);
    }
    fitColumns(formed);
}

void DlgAddConnect::on_pushButton_Delete_Connect_clicked()
{
    QTableWidget* formed = ui->tableWidget_addConnect;
    const QList<int> rows = selectedRowsDescending(formed);
    if (rows.isEmpty()) {
        ShowSettingsWarning(this, MsgWarningNoSelectRows);
        return;
    }
    for (int row : rows) {
        // The stored connections above the formed ones are not deleted here.
        const int entry = row - numRowInTableConnections;
        if (entry < 0 || entry >= ListAddData.size())
            continue;
        formed->removeRow(row);
        ListAddData.removeAt(entry);
    }
    fitColumns(formed);
}

// ---------------------------------------------------------------- acceptance

QString DlgAddConnect::createCableString(QStringList row)
{
    const QStringList config = GetConfigFromFile(given.configFile);
    return FormedRowCableString(row, config.value(cfgDopmData), config.value(cfgPData));
}

void DlgAddConnect::on_pushButton_Ok_clicked()
{
    if (ListAddData.isEmpty()) {
        on_pushButton_FormConnect_clicked();
        if (ListAddData.isEmpty()) {
            ShowSettingsWarning(this, MsgWarningAddListIsEmpty);
            return;
        }
    }
    std::vector<ConnectionRecord> records;
    const QList<QStringList> formedRows = ListAddData;
    for (const QStringList& row : formedRows) {
        // Both files are read anew for every row: an edit between two rows shows in the later one.
        const QStringList colours = readRowsColoursFile(given.coloursFile);
        const QString colourName = row.value(formedColour);
        const QString colourCode = colourName.isEmpty() ? QStringLiteral("0") : getColorCodeByName(colours, colourName);
        records.push_back(FormedRowRecord(row, colourCode, createCableString(row), flgAddConnect));
    }
    // A harness whose file cannot take the contacts keeps the dialog open: nothing is added.
    QStringList written;
    for (int i : FirstRecordOfEachKey(records)) {
        QString harness;
        const Written contacts = ReWriteContacts(GetConnectionAdress(records[std::size_t(i)]), &harness);
        if (!harness.isEmpty() && !written.contains(harness))
            written.append(harness);
        if (!contacts) {
            // What was written for it goes back, the list stored before it opened among it, told
            // with what the host does not let back; the dialog stays open for another try.
            journal_->fail();
            beginJournal();
            return;
        }
    }
    handedBack.contactsWritten = written;
    acceptRecords(records);
}

void DlgAddConnect::acceptRecords(std::vector<ConnectionRecord> records)
{
    handedBack.records = std::move(records);
    accept();
}
