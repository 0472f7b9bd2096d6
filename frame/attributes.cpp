#include "frame/attributes.h"
#include "frame/blockmarks.h"

#include "frame/globals.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>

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

bool setCellText(const IAttributePtr& table, int row, int fromEnd, const QString& text)
{
    AttributeValue value;
    value.SetProperty(PropertyValue(text.toStdWString()));
    const int column = table->GetColumnCount() - fromEnd;
    return table->SetCell(L"", row, column, value);
}

// Appends an empty row; -1 when the host refused it (the row count did not grow).
int appendRow(const IAttributePtr& table)
{
    const int before = table->GetRowCount();
    table->AddRow(L"", before);
    const int after = table->GetRowCount();
    return after == before + 1 ? after - 1 : -1;
}

// Description, value and key, written in that order. When the host refuses a cell, the cells
// already written get their earlier texts back, so the row is as it was; false then.
bool writeRow(const IAttributePtr& table, int row, const QString& code, const QString& data, const QString& descript)
{
    const std::pair<int, QString> cells[] = {{1, descript}, {2, data}, {3, code}};
    QStringList earlier;
    for (const auto& [fromEnd, text] : cells) {
        const QString old = cellText(table, row, fromEnd);
        if (!setCellText(table, row, fromEnd, text)) {
            for (qsizetype k = earlier.size() - 1; k >= 0; --k)
                setCellText(table, row, cells[k].first, earlier[k]);
            return false;
        }
        earlier.append(old);
    }
    return true;
}

// Appends a row and fills it; a row the host does not let fill is removed again.
bool appendFilledRow(const IAttributePtr& table, const QString& code, const QString& data, const QString& descript)
{
    const int row = appendRow(table);
    if (row < 0)
        return false;
    if (writeRow(table, row, code, data, descript))
        return true;
    table->DeleteRow(L"", row);
    return false;
}

bool createOn(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object)
{
    if (!object || !doc)
        return false;
    const IQuorixAPIObjectPtr owner = tableOwner(object);
    if (!owner)
        return false;
    const std::wstring path = libraryPath();
    if (path.empty())
        return false;
    return static_cast<bool>(doc->CreateAttribute(attributeTypeKey, path, {owner}));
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

bool addRow(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, int index, const QString& code,
            const QString& data, const QString& descript)
{
    ObjectTables found;
    if (!tablesFor(doc, object, found))
        return false;
    const IAttributePtr table = found.at(index);
    if (!table)
        return false;
    int target = -1;
    for (int i = 0; i < table->GetRowCount(); ++i)
        if (cellText(table, i, 3) == code)
            target = i;
    if (target < 0)
        return appendFilledRow(table, code, data, descript);
    return writeRow(table, target, code, data, descript);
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
    ObjectTables found;
    if (!tablesFor(doc, object, found))
        return false;
    const IAttributePtr table = found.at(index);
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
        for (int i = 0; i < table->GetRowCount(); ++i) {
            const qsizetype k = indexOfKey(codes, cellWide(table, i, 3));
            if (k < 0)
                continue;
            (*values)[k] = cellText(table, i, 2);
            if (present)
                (*present)[k] = true;
        }
    return static_cast<int>(found.tables.size());
}

int countOn(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object)
{
    ObjectTables found;
    return tablesFor(doc, object, found) ? static_cast<int>(found.tables.size()) : 0;
}

void deleteOn(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, int index)
{
    ObjectTables found;
    if (!tablesFor(doc, object, found))
        return;
    if (const IAttributePtr table = found.at(index))
        table->Delete(L"", {found.owner});
}

void deleteAllOn(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object)
{
    ObjectTables found;
    if (!tablesFor(doc, object, found))
        return;
    for (int k = static_cast<int>(found.tables.size()) - 1; k >= 0; --k)
        found.tables[static_cast<std::size_t>(k)]->Delete(L"", {found.owner});
}

} // namespace

bool CreateAttribute(IQuorixAPIObjectPtr object) { return createOn(ActiveDocument3D(), object); }
bool CreateAttributeForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object) { return createOn(doc, object); }

bool AddRowAttribute(IQuorixAPIObjectPtr object, int index, QString code, QString data, QString descript)
{
    return addRow(ActiveDocument3D(), object, index, code, data, descript);
}

bool AddRowAttributeForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object, int index, QString code,
                                QString data, QString descript)
{
    return addRow(doc, object, index, code, data, descript);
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

int GetCountAttributes(IQuorixAPIObjectPtr object) { return countOn(ActiveDocument3D(), object); }
int GetCountAttributesForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object) { return countOn(doc, object); }

void DeleteAttribute(IQuorixAPIObjectPtr object, int index) { deleteOn(ActiveDocument3D(), object, index); }
void DeleteAttributeForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object, int index)
{
    deleteOn(doc, object, index);
}

void DeleteAllAttributes(IQuorixAPIObjectPtr object) { deleteAllOn(ActiveDocument3D(), object); }
void DeleteAllAttributesForDocument(IQuorixDocument3DPtr doc, IQuorixAPIObjectPtr object) { deleteAllOn(doc, object); }

void CopyAttributes(IQuorixAPIObjectPtr objectSource, IQuorixAPIObjectPtr objectDest)
{
    if (!objectSource || !objectDest)
        return;
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc)
        return;
    const IQuorixAPIObjectPtr source = tableOwner(objectSource);
    const IQuorixAPIObjectPtr dest = tableOwner(objectDest);
    if (!source || !dest)
        return;
    const std::wstring path = libraryPath();
    if (path.empty())
        return;
    for (const IAttributePtr& from : tablesOf(doc, source)) {
        // A table the host does not make has nowhere to take the rows.
        const IAttributePtr to = doc->CreateAttribute(attributeTypeKey, path, {dest});
        if (!to)
            continue;
        for (int j = 0; j < from->GetRowCount(); ++j) {
            const QString value = cellText(from, j, 2);
            const QString key = cellText(from, j, 3);
            const QString descript = cellText(from, j, 1);
            appendFilledRow(to, key, value, descript);
        }
    }
}

void DeleteAttributesByNumber(IModelObjectPtr object, int numBegin, int numEnd)
{
    if (numEnd < numBegin)
        return;
    for (int i = numEnd; i >= numBegin; --i)
        DeleteAttribute(IQuorixAPIObjectPtr(object), i);
}
