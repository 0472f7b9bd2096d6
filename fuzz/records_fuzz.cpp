// Feeds arbitrary text to the connection-record parsers: records, addresses, cable entries and
// lugs, material records, the reference tables' rows and the unfolding's snapshot entries. Every reader must stay inside its fields and give the widths its callers index.

#include "components/ElementRows.h"
#include "components/TerminalKitNames.h"
#include "connection_table/ConnectionEditing.h"
#include "connection_table/ConnectionForming.h"
#include "connection_table/ConnectionTable.h"
#include "connection_table/ConnectionTips.h"
#include "connection_table/ContactPairing.h"
#include "connection_table/TableConnectRules.h"
#include "connections/contactrow.h"
#include "connections/diameter.h"
#include "connections/records.h"
#include "connections/routename.h"
#include "documents/UnfoldingNodes.h"
#include "documents/WireRows.h"
#include "frame/CatalogueFields.h"
#include "frame/LocalPartTexts.h"
#include "frame/MaterialRecord.h"
#include "frame/ReferenceTableFiles.h"
#include "materials/CompositionRows.h"
#include "routing/cordlisting.h"
#include "routing/wirebrushnames.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // Whatever the text holds, a record and a cable entry are written back as they were read.
    const ConnectionRecord typed = ParseConnectionRecord(text);
    require(FormatConnectionRecord(typed) == text);
    require(typed.isEmpty() == text.isEmpty());

    const std::vector<QString> adress = GetConnectionAdress(typed);
    require(text.isEmpty() ? adress.empty() : adress.size() == adressCount);

    const std::vector<QString> params = GetConnectionParams(typed);
    require(text.isEmpty() ? params.empty() : params.size() >= recordParamCount);

    // The list reader agrees with the two full readers.
    QString beginScratch, endScratch;
    const ConnectionListViews listed = GetConnectionListViews(typed, &beginScratch, &endScratch);
    const auto at = [](const std::vector<QString>& v, std::size_t i) { return i < v.size() ? v[i] : QString(); };
    require(listed.cord == at(adress, adrCord) && listed.beginField == at(adress, adrBeginField) &&
            listed.endField == at(adress, adrEndField) && listed.cordBeginField == at(adress, adrCordBeginField) &&
            listed.cordEndField == at(adress, adrCordEndField) && listed.cables == at(params, prmCables) &&
            listed.chain == at(params, prmChain));

    require(GetLugParams(typed).size() == lugVectorCount);
    for (const QString& fault : RecordNumberFaults(typed))
        require(!fault.isEmpty());

    for (const QString& cable : GetCablesList(params)) {
        require(!cable.isEmpty());
        require(FormatCableEntry(GetCableParams(cable)) == cable);
    }
    require(FormatCableEntry(GetCableParams(text)) == text);

    // The text as a single cable list too, with every id shared once.
    std::vector<QString> asCables(recordParamCount);
    asCables[prmCables] = text;
    float diametr = 0;
    float radius = 0;
    GetConnectionDiametr(asCables, {{0, 1}}, 1.2f, 3.5f, &diametr, &radius);
    require(std::isfinite(diametr) && std::isfinite(radius));

    // A route name keeps both addresses as they are, whatever they hold.
    if (!adress.empty()) {
        const QString name = RoutePathName(adress);
        require(name.startsWith(QStringLiteral("Трасса_")));
        const QString& from = adress[adrCordBeginField].isEmpty() ? adress[adrBeginField] : adress[adrCordBeginField];
        const QString& to = adress[adrCordEndField].isEmpty() ? adress[adrEndField] : adress[adrCordEndField];
        require(name == QStringLiteral("Трасса_") + from + QLatin1Char('_') + to);
    }

    // A record built from the parsed address keeps its twelve fields when nothing holds a '#'.
    if (!adress.empty() && !text.contains(u'#')) {
        QStringList values(adress.begin(), adress.begin() + 7);
        values.resize(adressCount);
        require(CreateConnectionString(values).count(u'#') == recordFieldCount - 1);
    }

    CheckString(text);
    CheckDesignation(text);
    // The same text as an element-list row and as its extras.
    const QStringList fields = SplitElementRow(text);
    require(JoinElementRow(fields) == text);
    const QStringList treeFields = ElementRowForTree(text);
    require(treeFields.size() >= 3 && treeFields.size() >= fields.size());
    require(ElementRowDesignation(text) == treeFields.at(ElementDesignation));
    for (const auto& item : SplitElementExtras(text))
        require(!item.second.contains(u'=') && !item.first.contains(u'$'));

    // The same text as a terminal's designation: a prefix that passes may only name a file in the
    // kit's own folder.
    const TerminalDesignation terminal = SplitTerminalDesignation(text, 3);
    require(terminal.pin.startsWith(QStringLiteral("Pin_")));
    if (CheckTerminalPrefix(terminal.prefix)) {
        const QString file = TerminalKitFileName(terminal.prefix);
        require(!file.contains(u'/') && !file.contains(u'\\') && !file.contains(u'#'));
        require(terminal.prefix != QStringLiteral("..") && !terminal.prefix.isEmpty());
        const QString path = QDir::cleanPath(QDir(QStringLiteral("/kit")).filePath(file));
        require(path.section(u'/', 0, -2) == QStringLiteral("/kit"));
    }
    IsTerminalContactName(text, static_cast<int>(size));

    // A contact row always gives at least its six fields; joined back it keeps exactly six.
    const QStringList contact = SplitContactRow(text);
    require(contact.size() >= contactFieldCount);
    require(JoinContactRow(contact).count(u'#') >= contactFieldCount - 1);
    if (!text.contains(u'#'))
        require(SplitContactRow(JoinContactRow(contact)).size() == contactFieldCount);

    // A material record's fields are each free of the separator, and it is written back as it was
    // read.
    const MaterialRecord material = ParseMaterialRecord(text);
    require(FormatMaterialRecord(material) == text);
    for (const MaterialField& field : materialFields)
        require(!(material.*field.member).contains(materialSeparator));

    // The composition rows of the record, as harness and connector material, go back into a record
    // of exactly fifteen fields; the text as a shown row too.
    for (bool harness : {true, false}) {
        const QStringList row = transferDataForTable(material, harness);
        require(row.size() == compositionRowSize);
        require(ParseMaterialRecord(FormatMaterialRecord(transferDataFromTable(row))).fieldCount == materialFieldCount);
    }
    require(FormatMaterialRecord(transferDataFromTable(text.split(u'\n'))).count(materialSeparator) == materialFieldCount - 1);
    CompositionMap composition{{{QStringLiteral("W1"), QString()}, {transferDataForTable(material, false)}}};
    refillRows(&composition[{QStringLiteral("W1"), QString()}], {text.split(u'\n')});
    GetMaxIDMaterial(composition, QStringLiteral("W1"));
    // The text as the numbers, names and counts of a local part: a number is finite and written with
    // three decimals, a name keeps no blank, a section and a lug count take one of their values.
    const auto threeDecimals = [](const QString& number) {
        const qsizetype point = number.indexOf(u'.');
        return point > 0 && number.size() - point == 4 && !number.contains(u'e');
    };
    require(std::isfinite(PlainNumber(text)) && threeDecimals(NumberText(PlainNumber(text))));
    require(!WithoutBlanks(text).contains(u' '));
    const int section = SectionNumber(text, {QStringLiteral("Детали"), QStringLiteral("Стандартные"),
                                             QStringLiteral("Прочие"), QStringLiteral("Материалы")});
    require(section == 20 || section == 25 || section == 30 || section == 35);
    const QString lugs = LugCountText(text);
    require(lugs == QStringLiteral("1") || (lugs == text && text.toInt() > 0));
    QStringList wireFields = text.split(u'$');
    wireFields.resize(std::max<qsizetype>(wireFields.size(), 6));
    const double wire = WireQuantity(PlainNumber(wireFields[0]), {wireFields[1], wireFields[2], wireFields[3]},
                                     wireFields[4], wireFields[5].toInt());
    require(threeDecimals(NumberText(wire)));

    // What a check lets through never holds a separator of the format it goes into.
    const auto holdsAny = [&text](const char16_t* chars) {
        for (const char16_t* c = chars; *c; ++c)
            if (text.contains(QChar(*c)))
                return true;
        return false;
    };
    if (CheckContactCell(text, false))
        require(!holdsAny(u"#"));
    if (CheckContactCell(text, true))
        require(!holdsAny(u"#:*&$"));
    if (CheckChainName(text))
        require(!holdsAny(u"#$&"));
    if (CheckLineCell(text))
        require(!holdsAny(u"\t\r\n"));

    // A new cable entry of the text's first '$'-parts appends exactly fourteen fields to a list.
    CableEntry fresh = GetCableParams(text);
    fresh.beyond.clear();
    fresh.fieldCount = cableFieldCount;
    QString list = QStringLiteral("A$$$$$$$$$$$$$");
    CreateCableList(fresh, &list);
    if (!text.contains(u'&')) {
        const QStringList cables = list.split(u'&');
        require(cables.size() == 2);
        require(GetCableParams(cables[1]) == fresh);
        require(cables[1].count(u'$') == cableFieldCount - 1);
    }

    // The text as a whole stored table of connections, one record a line: after an upgrade no
    // entry is left in the earlier format, and a second upgrade finds nothing to do.
    std::vector<ConnectionRecord> typedTable;
    for (const QString& line : text.split(u'\n'))
        typedTable.push_back(ParseConnectionRecord(line));
    const std::size_t records = typedTable.size();
    if (ReassembleTableConnections(typedTable)) {
        require(typedTable.size() == records);
        require(!TableNeedsReassembly(typedTable));
        require(!ReassembleTableConnections(typedTable));
    }
    if (!typedTable.empty()) {
        const int found = FindConnectionRecord(typedTable, typedTable.front().id);
        require(found >= -1 && found < static_cast<int>(records));
        require(FormatConnectionRecord(SetLugCountInRecord(typedTable.front(), 1, QStringLiteral("3"))).count(u'#') >=
                recordFieldCount - 1);
    }

    // The stored ids read for numbering new connections and wires never exceed what a record holds.
    const quint32 largestConnection = LargestConnectionId(typedTable);
    const quint32 largestCable = LargestCableId(typedTable);
    if (!typedTable.empty() && largestConnection == 0 && largestCable == 0)
        require(StoredIdValue(typedTable.front().id) == 0);
    // The upgraded table as stored, for the readers that take it so.
    const std::vector<QString> table = FormatConnectionRecords(typedTable);

    // Reference-table lines: each non-empty line one row of exactly the column count.
    const QStringList lines = text.split(u'\n');
    for (int columns : {1, 8, 9}) {
        const QList<QStringList> rows = ReferenceRowsFromLines(lines, columns);
        require(rows.size() <= lines.size());
        for (const QStringList& row : rows)
            require(row.size() == columns);
    }

    // The text's '#'-fields as a formed row: its record keeps twelve fields and every cable entry
    // fourteen, whatever separators the values hold.
    QStringList formed = text.split(u'#');
    formed.resize(formedRowFieldCount);
    const QString cables = FormedRowCableString(formed, text.left(8), text.right(8));
    for (const QString& entry : cables.split(u'&'))
        require(entry.count(u'$') == cableFieldCount - 1);
    require(FormatConnectionRecord(FormedRowRecord(formed, text.left(4), cables, true)).count(u'#') == recordFieldCount - 1);
    require(FormatConnectionRecord(FormedRowRecord(formed, QString(), cables, false)).count(u'#') == recordFieldCount - 1);
    ContactsKey(typed);

    // Contact items one a line on either side: every pair names contacts of the lists.
    const QStringList halves = text.split(u'|');
    const QStringList starts = halves.value(0).split(u'\n');
    const QStringList ends = halves.value(1).split(u'\n');
    for (int rule : {PairByContactNumbers, PairByChainNames})
        for (const ContactPair& pair : PairContactLists(starts, ends, rule))
            require(!pair.start.contains(u':') && !pair.end.contains(u':'));
    // The same table listed for the harness of its first record: every row points at a record of
    // that harness, and the quick harness name agrees with the parsed one.
    const QString cord = RecordStartHarness(typed);
    require(text.isEmpty() || cord == adress[adrCord]);
    const std::vector<ConnectionRecord> parsed = ParseConnectionRecords(table);
    const CordListing listing = ListCordConnections(parsed, cord);
    int counted = 0;
    for (int n : listing.mapIdCable)
        counted += n;
    require(counted >= 0);
    for (const CordRow& row : listing.rows) {
        require(row.record >= 0 && row.record < static_cast<int>(table.size()));
        require(GetConnectionAdress(parsed[static_cast<std::size_t>(row.record)])[adrCord] == cord);
        require(row.id == ConnectionIdValue(row.idText));
        require(row.jumper == row.cells[cordGridRouteMark].isEmpty());
    }
    // Without a route every row but a jumper is told, each once: a row whose numbers cannot be used
    // among those, any other among the rows without route.
    qsizetype jumpers = 0, faulty = 0;
    for (const CordRow& row : listing.rows) {
        faulty += !row.numberFaults.isEmpty();
        jumpers += row.jumper && row.numberFaults.isEmpty();
    }
    QStringList badNumbers;
    require(UnroutedConnections(parsed, cord, {}, &badNumbers).size() ==
            static_cast<qsizetype>(listing.rows.size()) - jumpers - faulty);
    require(badNumbers.size() == faulty);

    // Editing stored records: a move keeps the field count and puts the harness in both harness
    // addresses; the partner update changes no field count; every gathered record is of the wire.
    const QString moved = FormatConnectionRecord(MoveRecordToHarness(typed, QStringLiteral("W9")));
    require(moved.count(u'#') == text.count(u'#'));
    const ConnectionRecord movedRecord = ParseConnectionRecord(moved);
    for (const auto& [field, address] : {std::pair{recCordBeginAddress, &movedRecord.cordBeginAddress},
                                         std::pair{recCordEndAddress, &movedRecord.cordEndAddress}})
        if (movedRecord.holds(field))
            require(address->startsWith(QStringLiteral("W9*")) && address->count(u'*') == 1);
    // The sharers of the text's cables are records of the table in the harness named, never of a
    // connection passed over.
    for (const auto& [harness, id] : CableSharers(typedTable, {{cord, text}}, {QStringLiteral("1")}))
        require(harness == cord && id != QStringLiteral("1"));
    const QString cableId = PartnerCableId(text);
    const QString marked = FormatConnectionRecord(PartnerRecordMarked(typed, cableId));
    require(marked.count(u'#') == text.count(u'#'));
    require(marked.count(u'&') == text.count(u'&'));
    require(PartnerCableListMarked(text).split(u'$').size() >= 13);
    QList<int> taken;
    const QString wireId = SingleCableWireId(typed);
    for (int i : ContactRecordsOfWire(typedTable, wireId, &taken))
        require(!wireId.isEmpty() && SingleCableWireId(typedTable[static_cast<std::size_t>(i)]) == wireId);
    require(RestoredContactRow(typed, QString()).size() == contactRowFieldCount);
    for (int i = 0; i < RecordCableCount(typed) && i < 4; ++i)
        require(RestoredWireRow(typed, i, QString()).size() == wireRowFieldCount);
    // The text as a record whose lug of either end is set or cleared: twelve fields at least, the
    // lug field exactly two entries, and a lug made of the text's tab-separated parts never splits it.
    const QString lug = LugTextOfTip(ParseLugRow(text.split(u'\t')), text.left(5));
    require(lug.count(u'$') == 5 && !lug.contains(u'#') && !lug.contains(u'&'));
    for (int end : {0, 1})
        for (const QString& value : {lug, QString()}) {
            const ConnectionRecord updated = ParseConnectionRecord(FormatConnectionRecord(SetLugInRecord(typed, end, value)));
            require(updated.fieldCount >= recordFieldCount);
            const QStringList lugs = updated.lugs.split(u'&');
            require(lugs.size() == 2 && lugs.at(end) == value);
        }
    const QStringList cells = text.split(u'\n');
    for (int kind = 0; kind <= 5; ++kind)
        FilterRowMatches(cells, FilterColumns(kind), text.left(3));

    // The text as the rows of a route and a tube: eight and six fields whatever the rows hold; as
    // an entry of the snapshot, written back as it was read.
    const QStringList rowParts = text.split(u'\t');
    require(ParamsCordEntry(rowParts, text.left(4), double(size)).count(u'#') >= 7);
    require(PipeParamsEntry(rowParts, int(size % 7), text.right(3)).count(u';') >= 5);
    require(FormatRouteSnapshot(ParseRouteSnapshot(text)) == text);
    require(FormatTubeSnapshot(ParseTubeSnapshot(text)) == text);
    // The text's tab-separated parts as a row of each reference table, given back as they came.
    require(FormatMaterialRow(ParseMaterialRow(rowParts)) == rowParts);
    require(FormatWireRow(ParseWireRow(rowParts)) == rowParts);
    require(FormatLugRow(ParseLugRow(rowParts)) == rowParts);
    // The text as a harness to unfold: one route per line, one segment per ';'-free word with its
    // length, walks from the bytes. Every node list has one entry per walk pair, and a layout
    // called readable has five fields in every entry of a route with a walk.
    Walks walks;
    QList<ContourSegments> segments;
    for (const QString& line : cells.mid(0, 6)) {
        ContourSegments route;
        Walk walk;
        const QStringList words = line.split(u' ');
        for (qsizetype k = 0; k < words.size() && k < 8; ++k) {
            route.append(SegmentInfo{words[k].left(6), double(words[k].size()) * (k % 3 == 0 ? -1.5 : 2.5)});
            const int index = words[k].isEmpty() ? -1 : int(words[k].at(0).unicode() % 10) - 1;
            walk.append(WalkPair(index, words[k].size() % 2));
        }
        walks.append(walk);
        segments.append(route);
    }
    const QList<QStringList> lists = BuildNodeLists(walks, segments);
    require(lists.size() == walks.size());
    for (qsizetype i = 1; i < walks.size(); ++i)
        require(lists[i].size() == std::max<qsizetype>(1, walks[i].size()));
    if (UnreadableNodeList(walks, lists) < 0)
        for (qsizetype i = 0; i < walks.size(); ++i)
            if (!IsPlaceholderWalk(walks[i]))
                for (const QString& entry : lists[i])
                    require(entry.split(u';').size() == 5);
    // The text as a contour's cable list and as allowances of a wire-table row: marks taken from the
    // text alone, a cut length with three decimals or none, cores numbered within their bounds.
    const WireEntries wireEntries = ReadWireEntries(text);
    require(wireEntries.marks.size() <= text.size());
    const QString cut = CutLengthText(1.5, text, text.left(4), text.right(4));
    require(cut.isEmpty() || (cut.size() >= 5 && cut.at(cut.size() - 4) == u'.'));
    std::vector<QString> cores{QString(), text, QString(), text.left(3), QString()};
    NumberCores({-1, wireEntries.cableId, wireEntries.cableId, 0, 0}, {0, 2, 2, 1, 2}, cores);
    require(!cores[2].isEmpty() && cores[3] == text.left(3) && !cores[4].isEmpty());
    // The text as records of a table of connections: every core listed carries a number.
    for (const QString& number :
         RecordCoreNumbers({typed, typed, ParseConnectionRecord(text.left(text.size() / 2))}, RecordStartHarness(typed)))
        require(!number.isEmpty());
    const QString tablePath = WireTablePath(text);
    require(tablePath.isEmpty() || (tablePath.endsWith(QStringLiteral("_TC.qxs")) && tablePath != text));
    // The text as a wire-brush object name and node item: a node item gives back its own number,
    // whatever the name holds, and a read number always lies within the list.
    require(IsBrushPinName(text + QStringLiteral("PIN")) && IsBrushNodeName(QStringLiteral("Main Port") + text));
    for (int count : {0, 1, 7})
        require(BrushNodeNumber(text, count) >= 0 && BrushNodeNumber(text, count) <= count);
    require(BrushNodeNumber(BrushNodeItem(text, 3), 3) == 3 && BrushNodeNumber(BrushNodeItem(text, 4), 3) == 0);

    return 0;
}
