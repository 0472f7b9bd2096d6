// The converters of a read table into lists in the order of fixed column titles.
#include "import/ExchangeXml.h"

#include "frame/globals.h"

namespace {

const QStringList* titlesOf(const QString& table)
{
    static const QList<std::pair<QString, const QStringList*>> lists{
        {QStringLiteral("Boxes"), &listTitleColBoxes},       {QStringLiteral("Surfaces"), &listTitleColSurfaces},
        {QStringLiteral("Apparatus"), &listTitleColApparatus}, {QStringLiteral("Lugs"), &listTitleColLugs},
        {QStringLiteral("Others"), &listTitleColOthers},     {QStringLiteral("Connections"), &listTitleColConnections},
        {QStringLiteral("Materials"), &listTitleColMaterials},
    };
    for (const auto& [name, titles] : lists)
        if (name == table)
            return titles;
    return nullptr;
}

bool onlyTitledColumns(const ImportRecord& record, const QStringList& titles)
{
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        if (!titles.contains(it.key()))
            return false;
    return true;
}

// One conversion for both output forms: make(title, text) gives an item of a row.
template <class Item, class Make>
bool recordToRow(const ImportRecord* record, const QStringList& titles, QList<Item>& row, Make make)
{
    row.clear();
    if (!record || !onlyTitledColumns(*record, titles))
        return false;
    for (const QString& title : titles)
        row.append(make(title, record->value(title)));
    return true;
}

template <class Item, class Make>
bool tableToRows(ImportTable* table, const QString& name, QList<QList<Item>>& rows, Make make)
{
    if (!table || table->isEmpty())
        return false;
    rows.clear();
    bool result = false;
    const QStringList* titles = titlesOf(name);
    for (auto it = table->begin(); it != table->end(); ++it) {
        if (!titles || it.value().size() != titles->size())
            break;
        QList<Item> row;
        if (recordToRow(&it.value(), *titles, row, make)) {
            rows.append(row);
            result = true;
        } else {
            rows.clear();
            result = false;
        }
    }
    return result;
}

QString textOnly(const QString&, const QString& text) { return text; }
std::pair<QString, QString> titleAndText(const QString& title, const QString& text) { return {title, text}; }

} // namespace

void getTagFromImportXmlData(QStringList& title, int type)
{
    title.clear();
    if (type == 1)
        title = listTitleColConnections;
    else if (type == 0)
        title = listTitleColApparatus;
}

bool readRowTableFromMapToList(ImportRecord* mapRowTable, const QStringList& listTitleCol, QStringList& listRowTable)
{
    return recordToRow(mapRowTable, listTitleCol, listRowTable, textOnly);
}

bool readRowTableFromMapToPair(ImportRecord* mapRowTable, const QStringList& listTitleCol,
                               QList<std::pair<QString, QString>>& pairRowTable)
{
    return recordToRow(mapRowTable, listTitleCol, pairRowTable, titleAndText);
}

bool getDataFromMapToList(ImportTable* mapDataTable, QString nameTagTable, QList<QList<QString>>& listDataTable)
{
    return tableToRows(mapDataTable, nameTagTable, listDataTable, textOnly);
}

bool getDataFromMapToPair(ImportTable* mapDataTable, QString nameTagTable,
                          QList<QList<std::pair<QString, QString>>>& pairDataTable)
{
    return tableToRows(mapDataTable, nameTagTable, pairDataTable, titleAndText);
}
