#include "journal/attributes.h"
#include "frame/blockmarks.h"

#include "journal/Journal.h"
#include "frame/globals.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace qxapi;

namespace {

// A part keeps its tables on the origin point of its coordinate system.
IQuorixAPIObjectPtr tableOwner(const IQuorixAPIObjectPtr& object)
{
    if (!object || object->GetAPIObjectType() != qxObjectPart)
        return object;
    IPartPtr part(object);
    if (!part)
        return {};
    return IQuorixAPIObjectPtr(part->GetDefaultObject(qx3d_pointCS));
}

std::vector<IAttributePtr> tablesOf(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& owner)
{
    return doc->GetAttributes(0, 0, 0, 0, attributeTypeKey, {owner});
}

std::wstring libraryPath()
{
    ISystemSettingsPtr settings = quorixApp ? quorixApp->GetSystemSettings() : ISystemSettingsPtr();
    if (!settings)
        return {};
    const QString folder = QString::fromStdWString(settings->GetFolder(qxCurrentSystemFiles));
    return (folder + "/" + attributeLibraryFile).toStdWString();
}

std::wstring cellWide(const IAttributePtr& table, int row, int fromEnd)
{
    const int column = table->GetColumnCount() - fromEnd;
    return table->GetCell(row, column).GetProperty().GetString();
}

QString cellText(const IAttributePtr& table, int row, int fromEnd)
{
    return QString::fromStdWString(cellWide(table, row, fromEnd));
}

QString textAt(const IAttributePtr& table, int row, int column)
{
    return QString::fromStdWString(table->GetCell(row, column).GetProperty().GetString());
}

// The position of the key among codes, compared as it comes from the host: most keys of a table are
// not asked for, and are then never converted.
qsizetype indexOfKey(const QStringList& codes, const std::wstring& key)
{
    // A character beyond 16 bits takes two units in a QString: compared converted.
    if (std::any_of(key.begin(), key.end(), [](wchar_t w) { return static_cast<std::uint32_t>(w) > 0xFFFF; }))
        return codes.indexOf(QString::fromStdWString(key));
    for (qsizetype k = 0; k < codes.size(); ++k) {
        const QString& code = codes[k];
        if (code.size() != qsizetype(key.size()))
            continue;
        if (std::equal(key.begin(), key.end(), code.begin(),
                       [](wchar_t w, QChar c) { return w == wchar_t(c.unicode()); }))
            return k;
    }
    return -1;
}

Written setTextAt(const IAttributePtr& table, int row, int column, const QString& text)
{
    AttributeValue value;
    value.SetProperty(PropertyValue(text.toStdWString()));
    return table->SetCell(L"", row, column, value);
}

// A row's key, value and description: the last three columns of a table, in that order.
struct RowTexts {
    QString code, data, descript;
};

RowTexts rowTexts(const IAttributePtr& table, int columns, int row)
{
    return {textAt(table, row, columns - 3), textAt(table, row, columns - 2), textAt(table, row, columns - 1)};
}

// Where a writer writes: the document, the carrier of the tables, and the object the message names.
struct Site {
    IQuorixDocument3DPtr doc;
    IQuorixAPIObjectPtr owner;
    IQuorixAPIObjectPtr object;
};

void refusedIn(const Site& site) { Journal::noteRefused(IQuorixDocumentPtr(site.doc), site.object); }

// A table as the journal's undos find it again: undoing the table's deletion makes it anew under
// another handle, and the undos of the writes made on it before follow it there.
struct TableRef : std::enable_shared_from_this<TableRef> {
    TableRef(Site s, IAttributePtr t) : site(std::move(s)), table(std::move(t)) {}
    Site site;
    IAttributePtr table;
};

// The live references by the identity of their tables; the journal's entries own them.
std::unordered_map<const void*, std::weak_ptr<TableRef>>& tableRefs()
{
    static std::unordered_map<const void*, std::weak_ptr<TableRef>> refs;
    return refs;
}

std::shared_ptr<TableRef> refOf(const Site& site, const IAttributePtr& table)
{
    auto& refs = tableRefs();
    const void* key = Identity(table).get();
    if (const auto found = refs.find(key); found != refs.end())
        if (std::shared_ptr<TableRef> ref = found->second.lock())
            return ref;
    // The references of forgotten journals go once they are as many as the live ones.
    static std::size_t pruneAt = 64;
    if (refs.size() >= pruneAt) {
        std::erase_if(refs, [](const auto& entry) { return entry.second.expired(); });
        pruneAt = std::max<std::size_t>(64, 2 * refs.size());
    }
    auto ref = std::make_shared<TableRef>(site, table);
    refs[key] = ref;
    return ref;
}

void retarget(TableRef& ref, const IAttributePtr& table)
{
    auto& refs = tableRefs();
    refs.erase(Identity(ref.table).get());
    ref.table = table;
    refs[Identity(table).get()] = ref.weak_from_this();
}

// Records how to undo a write on the table; the undo finds it through its reference. With whole,
// the undo brings the table back whole (deletes the table made).
// A write on one row of a table, for the journal: an undo that removes the row again makes good
// what stayed of the row's earlier writes.
QString rowUnit(int row) { return QStringLiteral("row %1").arg(row); }

void recordOn(const Site& site, const IAttributePtr& table, std::function<Written(TableRef&)> undo, bool whole = false,
              const QString& row = {}, bool deletes = false)
{
    if (!Journal::recording())
        return;
    std::shared_ptr<TableRef> ref = refOf(site, table);
    Journal::record(IQuorixDocumentPtr(site.doc), {JournalSubject::Table, site.object, row, ref.get(), whole, deletes},
                    [ref, undo = std::move(undo)] { return undo(*ref); });
}

// Description, value and key, written in that order. When the host refuses a cell, the cells
// already written get the texts of earlier back (when given), so the row is as it was; false then,
// and *leftover (when given) set when the host refused the putting back too. With onlyChanged, the
// cells that hold already what is to be written are not written (an undo writes back only what
// changed: a cell the host refused before still holds its text).
Written writeCells(const Site& site, const IAttributePtr& table, int columns, int row, const RowTexts& now,
                   const RowTexts* earlier, bool* leftover = nullptr, bool onlyChanged = false)
{
    const QString RowTexts::*cells[] = {&RowTexts::descript, &RowTexts::data, &RowTexts::code};
    const std::optional<RowTexts> held = onlyChanged ? std::optional<RowTexts>(rowTexts(table, columns, row)) : std::nullopt;
    const auto unchanged = [&](int k) { return held && now.*cells[k] == (*held).*cells[k]; };
    for (int k = 0; k < 3; ++k) {
        if (unchanged(k))
            continue;
        if (!setTextAt(table, row, columns - 1 - k, now.*cells[k])) {
            refusedIn(site);
            if (earlier)
                for (int m = k - 1; m >= 0; --m)
                    if (!unchanged(m) && !setTextAt(table, row, columns - 1 - m, (*earlier).*cells[m]) && leftover)
                        *leftover = true;
            return false;
        }
    }
    return true;
}

// Rewrites a row in place from earlier to now; a refused cell leaves the row as it was. Recorded:
// the undo writes earlier back, and so does the undo of a putting back the host refused.
Written rewriteRow(const Site& site, const IAttributePtr& table, int columns, int row, const RowTexts& now,
                   const RowTexts& earlier)
{
    bool leftover = false;
    const Written written = writeCells(site, table, columns, row, now, &earlier, &leftover);
    if (written || leftover)
        recordOn(site, table, [columns, row, now, earlier](TableRef& ref) {
            return writeCells(ref.site, ref.table, columns, row, earlier, &now, nullptr, true);
        }, false, rowUnit(row));
    return written;
}

Written writeRow(const Site& site, const IAttributePtr& table, int row, const QString& code, const QString& data,
                 const QString& descript)
{
    const int columns = table->GetColumnCount();
    return rewriteRow(site, table, columns, row, {code, data, descript}, rowTexts(table, columns, row));
}

// Appends an empty row; -1 when the host refused it (the row count did not grow).
int appendRow(const Site& site, const IAttributePtr& table)
{
    const int before = table->GetRowCount();
    const bool added = table->AddRow(L"", before);
    const int after = table->GetRowCount();
    if (added && after == before + 1)
        return after - 1;
    refusedIn(site);
    return -1;
}

Written deleteRow(const IAttributePtr& table, int row) { return table->DeleteRow(L"", row); }

// Deletes rows to - 1 down to from. Each recorded: the undo adds the row back where it was, the
// later ones having come back first. The first the host refuses ends it, false then.
Written deleteRows(const Site& site, const IAttributePtr& table, int columns, int from, int to)
{
    for (int i = to - 1; i >= from; --i) {
        const RowTexts gone = rowTexts(table, columns, i);
        if (!deleteRow(table, i)) {
            refusedIn(site);
            return false;
        }
        recordOn(site, table, [columns, i, gone](TableRef& ref) -> Written {
            if (!ref.table->AddRow(L"", i))
                return false;
            return writeCells(ref.site, ref.table, columns, i, gone, nullptr);
        });
    }
    return true;
}

// The innermost open laying anew.
RowsLaidAnew* openLaying = nullptr;

// The first row of table the writers may find by its key: past the old rows of a table laid anew.
int firstKeyedRow(const IAttributePtr& table) { return openLaying ? openLaying->oldRows(table) : 0; }

// Appends a row and fills it, at the index returned; a row the host does not let fill is removed
// again (-1). A new row has nothing to restore. Recorded: the undo removes the row.
int appendFilledRow(const Site& site, const IAttributePtr& table, int columns, const RowTexts& texts)
{
    const int row = appendRow(site, table);
    if (row < 0)
        return -1;
    const auto remove = [row](TableRef& ref) { return deleteRow(ref.table, row); };
    if (writeCells(site, table, columns, row, texts, nullptr)) {
        recordOn(site, table, remove, true, rowUnit(row));
        return row;
    }
    // A row the host keeps is left with its key unwritten (the key is the last cell written), so
    // no reader finds it by key: -1 either way, and the undo tries again.
    if (!deleteRow(table, row)) {
        refusedIn(site);
        recordOn(site, table, remove);
    }
    return -1;
}

Written appendFilledRow(const Site& site, const IAttributePtr& table, const QString& code, const QString& data,
                        const QString& descript)
{
    return appendFilledRow(site, table, table->GetColumnCount(), {code, data, descript}) >= 0;
}

// A new table on the site's carrier; empty when the host refused it. Recorded: the undo deletes it.
IAttributePtr createTable(const Site& site, const std::wstring& path)
{
    const IAttributePtr made = site.doc->CreateAttribute(attributeTypeKey, path, {site.owner});
    if (!made) {
        refusedIn(site);
        return {};
    }
    recordOn(site, made, [](TableRef& ref) { return ref.table->Delete(L"", {ref.site.owner}); }, true);
    return made;
}

// Deletes a table. Recorded with its rows: the undo makes it again after the carrier's other
// tables, so a writer that deletes several deletes the last first.
Written deleteTable(const Site& site, const IAttributePtr& table)
{
    std::vector<RowTexts> rows;
    if (Journal::recording()) {
        const int columns = table->GetColumnCount();
        for (int i = 0; i < table->GetRowCount(); ++i)
            rows.push_back(rowTexts(table, columns, i));
    }
    if (!table->Delete(L"", {site.owner})) {
        refusedIn(site);
        return false;
    }
    recordOn(site, table, [rows = std::move(rows)](TableRef& ref) -> Written {
        const std::wstring path = libraryPath();
        const IAttributePtr made =
            path.empty() ? IAttributePtr() : ref.site.doc->CreateAttribute(attributeTypeKey, path, {ref.site.owner});
        if (!made)
            return false;
        retarget(ref, made);
        const int columns = made->GetColumnCount();
        Written whole = true;
        for (const RowTexts& row : rows)
            whole &= appendFilledRow(ref.site, made, columns, row) >= 0;
        return whole;
    }, false, {}, true);
    return true;
}

Written createOn(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object)
{
    if (!object || !doc)
        return false;
    const IQuorixAPIObjectPtr owner = tableOwner(object);
    if (!owner)
        return false;
    const std::wstring path = libraryPath();
    if (path.empty())
        return false;
    return static_cast<bool>(createTable({doc, owner, object}, path));
}

// The tables an object carries (on its origin point for a part), and that carrier.
struct ObjectTables {
    IQuorixAPIObjectPtr owner;
    std::vector<IAttributePtr> tables;

    IAttributePtr at(int index) const
    {
        if (index < 0 || index >= static_cast<int>(tables.size()))
            return {};
        return tables[static_cast<std::size_t>(index)];
    }
};

bool tablesFor(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, ObjectTables& out)
{
    if (!object || !doc)
        return false;
    out.owner = tableOwner(object);
    if (!out.owner)
        return false;
    out.tables = tablesOf(doc, out.owner);
    return true;
}

// Table index of an object; empty when there is none. *site (when given) tells where it is.
IAttributePtr tableAt(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, int index, Site* site = nullptr)
{
    ObjectTables found;
    if (!object || !doc || !tablesFor(doc, object, found))
        return {};
    if (site)
        *site = {doc, found.owner, object};
    return found.at(index);
}

Written addRow(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, int index, const QString& code,
               const QString& data, const QString& descript)
{
    Site site;
    const IAttributePtr table = tableAt(doc, object, index, &site);
    if (!table)
        return false;
    int target = -1;
    for (int i = firstKeyedRow(table); i < table->GetRowCount(); ++i)
        if (cellText(table, i, 3) == code)
            target = i;
    if (target < 0)
        return appendFilledRow(site, table, code, data, descript);
    return writeRow(site, table, target, code, data, descript);
}

int addRows(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, int index,
            const std::vector<AttributeRow>& rows, bool createWhenNone)
{
    ObjectTables found;
    if (!tablesFor(doc, object, found))
        return 0;
    const Site site{doc, found.owner, object};
    if (found.tables.empty() && createWhenNone)
        if (const std::wstring path = libraryPath(); !path.empty())
            if (const IAttributePtr made = createTable(site, path))
                found.tables.push_back(made);
    const IAttributePtr table = found.at(index);
    if (!table)
        return 0;
    const int columns = table->GetColumnCount();
    // keys[k] is the key of row first + k.
    const int first = firstKeyedRow(table);
    QStringList keys;
    for (int i = first; i < table->GetRowCount(); ++i)
        keys.append(textAt(table, i, columns - 3));
    int written = 0;
    for (const AttributeRow& row : rows) {
        const qsizetype target = keys.lastIndexOf(row.code);
        if (target >= 0) {
            written += writeRow(site, table, first + static_cast<int>(target), row.code, row.data, row.descript) ? 1 : 0;
            continue;
        }
        const int appended = appendFilledRow(site, table, columns, {row.code, row.data, row.descript});
        if (appended < 0)
            continue;
        keys.append(row.code);
        ++written;
    }
    return written;
}

bool readRow(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, int index, const QString& code,
             QString* data)
{
    if (!object || !doc)
        return false;
    QString local;
    if (!data)
        data = &local;
    data->clear();
    const IAttributePtr table = tableAt(doc, object, index);
    if (!table)
        return false;
    bool matched = false;
    for (int i = 0; i < table->GetRowCount(); ++i) {
        const QString value = cellText(table, i, 2);
        if (cellText(table, i, 3) == code) {
            *data = value;
            matched = true;
        }
    }
    return matched;
}

// The value of the last row of each of codes into values (presized), marked in present when given.
void valuesOf(const IAttributePtr& table, const QStringList& codes, QStringList* values, QList<bool>* present)
{
    for (int i = 0; i < table->GetRowCount(); ++i) {
        const qsizetype k = indexOfKey(codes, cellWide(table, i, 3));
        if (k < 0)
            continue;
        (*values)[k] = cellText(table, i, 2);
        if (present)
            (*present)[k] = true;
    }
}

int readRows(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, int index, const QStringList& codes,
             QStringList* values, QList<bool>* present)
{
    QStringList local;
    if (!values)
        values = &local;
    *values = QStringList(codes.size(), QString());
    if (present)
        *present = QList<bool>(codes.size(), false);
    ObjectTables found;
    if (!object || !doc || !tablesFor(doc, object, found))
        return 0;
    if (const IAttributePtr table = found.at(index))
        valuesOf(table, codes, values, present);
    return static_cast<int>(found.tables.size());
}

std::vector<QStringList> readRowsOfTables(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, int first,
                                          const QStringList& codes)
{
    std::vector<QStringList> out;
    ObjectTables found;
    if (!object || !doc || !tablesFor(doc, object, found))
        return out;
    for (std::size_t k = static_cast<std::size_t>(std::max(first, 0)); k < found.tables.size(); ++k) {
        QStringList& values = out.emplace_back(codes.size(), QString());
        valuesOf(found.tables[k], codes, &values, nullptr);
    }
    return out;
}

std::vector<AttributeRow> rowsOn(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, int index)
{
    std::vector<AttributeRow> rows;
    const IAttributePtr table = tableAt(doc, object, index);
    if (!table)
        return rows;
    const int columns = table->GetColumnCount();
    for (int i = 0; i < table->GetRowCount(); ++i) {
        const RowTexts texts = rowTexts(table, columns, i);
        rows.push_back({texts.code, texts.data, texts.descript});
    }
    return rows;
}

Written replaceRowsOn(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, int index,
                      const std::vector<AttributeRow>& rows)
{
    Site site;
    const IAttributePtr table = tableAt(doc, object, index, &site);
    if (!table)
        return false;
    // The rows as they stand up to the first that differs; the new ones from there appended after
    // the old, which go last.
    const int columns = table->GetColumnCount();
    const int count = table->GetRowCount();
    int same = 0;
    for (; same < count && same < static_cast<int>(rows.size()); ++same) {
        const RowTexts now = rowTexts(table, columns, same);
        const AttributeRow& row = rows[static_cast<std::size_t>(same)];
        if (now.code != row.code || now.data != row.data || now.descript != row.descript)
            break;
    }
    for (std::size_t i = static_cast<std::size_t>(same); i < rows.size(); ++i)
        if (appendFilledRow(site, table, columns, {rows[i].code, rows[i].data, rows[i].descript}) < 0)
            return false;
    return deleteRows(site, table, columns, same, count);
}

int countOn(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object)
{
    ObjectTables found;
    return tablesFor(doc, object, found) ? static_cast<int>(found.tables.size()) : 0;
}

Written deleteOn(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, int index)
{
    ObjectTables found;
    if (!tablesFor(doc, object, found))
        return true;
    const IAttributePtr table = found.at(index);
    return !table || deleteTable({doc, found.owner, object}, table);
}

Written deleteAllOn(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object)
{
    ObjectTables found;
    if (!tablesFor(doc, object, found))
        return true;
    const Site site{doc, found.owner, object};
    for (int k = static_cast<int>(found.tables.size()) - 1; k >= 0; --k)
        if (!deleteTable(site, found.tables[static_cast<std::size_t>(k)]))
            return false;
    return true;
}

} // namespace

Written CreateAttribute(IQuorixAPIObjectPtr object) { return createOn(ActiveDocument3D(), object); }
Written CreateAttributeForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object) { return createOn(doc, object); }

Written AddRowAttribute(IQuorixAPIObjectPtr object, int index, QString code, QString data, QString descript)
{
    return addRow(ActiveDocument3D(), object, index, code, data, descript);
}

Written AddRowAttributeForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object, int index, QString code,
                                   QString data, QString descript)
{
    return addRow(doc, object, index, code, data, descript);
}

int AddRowsAttribute(IQuorixAPIObjectPtr object, int index, const std::vector<AttributeRow>& rows, bool createWhenNone)
{
    return addRows(ActiveDocument3D(), object, index, rows, createWhenNone);
}

bool ReadRowAttribute(IQuorixAPIObjectPtr object, int index, QString code, QString* data)
{
    return readRow(ActiveDocument3D(), object, index, code, data);
}

bool ReadRowAttributeForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object, int index, QString code,
                                 QString* data)
{
    return readRow(doc, object, index, code, data);
}

int ReadRowsAttribute(IQuorixAPIObjectPtr object, int index, const QStringList& codes, QStringList* values)
{
    return readRows(ActiveDocument3D(), object, index, codes, values, nullptr);
}

int ReadRowsAttributeFound(IQuorixAPIObjectPtr object, int index, const QStringList& codes, QStringList* values,
                           QList<bool>* found)
{
    return readRows(ActiveDocument3D(), object, index, codes, values, found);
}

std::vector<QStringList> ReadRowsOfTables(IQuorixAPIObjectPtr object, int first, const QStringList& codes)
{
    return readRowsOfTables(ActiveDocument3D(), object, first, codes);
}

std::vector<AttributeRow> ReadAttributeRowsForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object, int index)
{
    return rowsOn(doc, object, index);
}

Written ReplaceAttributeRowsForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object, int index,
                                        const std::vector<AttributeRow>& rows)
{
    return replaceRowsOn(doc, object, index, rows);
}

int GetCountAttributes(IQuorixAPIObjectPtr object) { return countOn(ActiveDocument3D(), object); }
int GetCountAttributesForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object) { return countOn(doc, object); }

Written DeleteAttribute(IQuorixAPIObjectPtr object, int index) { return deleteOn(ActiveDocument3D(), object, index); }
Written DeleteAttributeForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object, int index)
{
    return deleteOn(doc, object, index);
}

Written DeleteAllAttributes(IQuorixAPIObjectPtr object) { return deleteAllOn(ActiveDocument3D(), object); }
Written DeleteAllAttributesForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object)
{
    return deleteAllOn(doc, object);
}

namespace {

// A row to rewrite after a copy: its key, the texts it gets, and the table it is looked for in.
struct Rewrite {
    int index;
    QString code;
    RowTexts texts;
};

// The tables of the source appended to the destination's, then the rewrite, if any, done on the
// destination's table rewrite->index. Each table is fetched once, each source cell read once and
// each copied cell written once; the old texts of the rewritten row come from those readings.
Written copyTables(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& objectSource,
                   const IQuorixAPIObjectPtr& objectDest, const Rewrite* rewrite)
{
    ObjectTables to;
    if (!doc || !tablesFor(doc, objectDest, to))
        return false;
    const Site site{doc, to.owner, objectDest};
    const IQuorixAPIObjectPtr source = objectSource ? tableOwner(objectSource) : IQuorixAPIObjectPtr();
    const std::vector<IAttributePtr> from = source ? tablesOf(doc, source) : std::vector<IAttributePtr>();

    // The row to rewrite: the last with the key in the target table, whether the destination's own
    // or one copied below.
    IAttributePtr target;
    int targetColumns = 0, targetRow = -1;
    RowTexts earlier;
    bool earlierKnown = false;
    if (rewrite && (target = to.at(rewrite->index))) {
        targetColumns = target->GetColumnCount();
        for (int i = 0; i < target->GetRowCount(); ++i)
            if (textAt(target, i, targetColumns - 3) == rewrite->code)
                targetRow = i;
    }

    std::wstring path;
    if (!from.empty())
        path = libraryPath();
    int tableIndex = static_cast<int>(to.tables.size());
    bool whole = from.empty() || !path.empty();
    for (const IAttributePtr& table : path.empty() ? std::vector<IAttributePtr>() : from) {
        // A table the host does not make has nowhere to take the rows.
        const IAttributePtr copy = createTable(site, path);
        if (!copy) {
            whole = false;
            continue;
        }
        const bool isTarget = rewrite && tableIndex++ == rewrite->index;
        const int fromColumns = table->GetColumnCount();
        const int copyColumns = copy->GetColumnCount();
        for (int j = 0; j < table->GetRowCount(); ++j) {
            const RowTexts texts = rowTexts(table, fromColumns, j);
            const int row = appendFilledRow(site, copy, copyColumns, texts);
            whole &= row >= 0;
            if (isTarget && row >= 0 && texts.code == rewrite->code) {
                target = copy;
                targetColumns = copyColumns;
                targetRow = row;
                earlier = texts;
                earlierKnown = true;
            }
        }
    }
    if (targetRow < 0)
        return whole;
    if (earlierKnown)
        return rewriteRow(site, target, targetColumns, targetRow, rewrite->texts, earlier) && whole;
    return writeRow(site, target, targetRow, rewrite->texts.code, rewrite->texts.data, rewrite->texts.descript) && whole;
}

} // namespace

Written CopyAttributes(IQuorixAPIObjectPtr objectSource, IQuorixAPIObjectPtr objectDest)
{
    return !objectSource || copyTables(ActiveDocument3D(), objectSource, objectDest, nullptr);
}

Written CopyAttributesRewritingRow(IQuorixAPIObjectPtr objectSource, IQuorixAPIObjectPtr objectDest, int index,
                                   QString code, QString data, QString descript)
{
    const Rewrite rewrite{index, code, {code, data, descript}};
    return copyTables(ActiveDocument3D(), objectSource, objectDest, &rewrite);
}

struct RowsLaidAnew::Table {
    IQuorixDocument3DPtr doc;
    IQuorixAPIObjectPtr owner;
    IQuorixAPIObjectPtr object;
    IAttributePtr table;
    int oldRows = 0;
};

RowsLaidAnew::RowsLaidAnew() : outer_(openLaying) { openLaying = this; }

RowsLaidAnew::~RowsLaidAnew()
{
    if (openLaying == this)
        openLaying = outer_;
}

bool RowsLaidAnew::add(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object, int index)
{
    if (!doc)
        doc = ActiveDocument3D();
    Site site;
    const IAttributePtr table = tableAt(doc, object, index, &site);
    if (!table)
        return false;
    // A table added again keeps its first count: what was written since is new.
    if (oldRows(table) == 0)
        tables_.push_back({site.doc, site.owner, site.object, table, table->GetRowCount()});
    return true;
}

int RowsLaidAnew::oldRows(const IAttributePtr& table) const
{
    const auto same = [&table](const Table& t) { return SameObject(t.table, table); };
    if (const auto found = std::find_if(tables_.begin(), tables_.end(), same); found != tables_.end())
        return found->oldRows;
    return outer_ ? outer_->oldRows(table) : 0;
}

Written RowsLaidAnew::finish()
{
    if (openLaying == this)
        openLaying = outer_;
    for (const Table& t : tables_)
        if (!deleteRows({t.doc, t.owner, t.object}, t.table, t.table->GetColumnCount(), 0, t.oldRows))
            return false;
    tables_.clear();
    return true;
}

Written DeleteAttributesByNumber(IModelObjectPtr object, int numBegin, int numEnd)
{
    for (int i = numEnd; i >= numBegin; --i)
        if (!DeleteAttribute(IQuorixAPIObjectPtr(object), i))
            return false;
    return true;
}
