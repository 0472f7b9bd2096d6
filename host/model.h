// The plain data of the stand-in's documents: definitions of parts, their model objects, children,
// attribute tables and storages. Handles (host/part.h, host/document.h) only point into it.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qxhost {

class Attribute;
class Document;

// The text of an attribute table's cell. Cells of equal text read from one file share it (a
// harness's tables repeat their keys and captions in every route), so a cell costs a pointer rather
// than a string of its own; an empty cell holds nothing.
class Cell {
public:
    Cell() = default;
    Cell(std::wstring text)
        : text_(text.empty() ? nullptr : std::make_shared<const std::wstring>(std::move(text)))
    {
    }
    Cell(const wchar_t* text) : Cell(std::wstring(text)) {}
    const std::wstring& text() const { return text_ ? *text_ : empty(); }

private:
    static const std::wstring& empty()
    {
        static const std::wstring none;
        return none;
    }
    std::shared_ptr<const std::wstring> text_;
};

struct TableData {
    int columns = 3;
    bool deleted = false;
    // SetCell calls on this table, refused ones too: a reader tells a table written again by it.
    int setCellCalls = 0;
    // The handle the document that asked last made of the table, found again without a lookup;
    // that document forgets it when it lets its handles go.
    const Document* handleDocument = nullptr;
    Attribute* handle = nullptr;

    std::size_t rowCount() const { return cells_.size() / static_cast<std::size_t>(columns); }
    const std::wstring& cell(std::size_t row, std::size_t column) const { return cells_[at(row, column)].text(); }
    void setCell(std::size_t row, std::size_t column, Cell text) { cells_[at(row, column)] = std::move(text); }
    std::span<const Cell> row(std::size_t row) const
    {
        return {cells_.data() + at(row, 0), static_cast<std::size_t>(columns)};
    }
    // A row of empty cells at that position.
    void insertRow(std::size_t position)
    {
        cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(at(position, 0)), static_cast<std::size_t>(columns), Cell());
    }
    void eraseRow(std::size_t position)
    {
        const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(at(position, 0));
        cells_.erase(first, first + columns);
    }
    // Cells past the column count are left out, missing ones are empty.
    void appendRow(std::vector<Cell> cells)
    {
        cells.resize(static_cast<std::size_t>(columns));
        cells_.insert(cells_.end(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
    }
    // Every row as plain texts.
    std::vector<std::vector<std::wstring>> rows() const
    {
        std::vector<std::vector<std::wstring>> all(rowCount());
        for (std::size_t r = 0; r < all.size(); ++r)
            for (const Cell& c : row(r))
                all[r].push_back(c.text());
        return all;
    }
    void reserveRows(std::size_t rows) { cells_.reserve(rows * static_cast<std::size_t>(columns)); }
    // The value of the last row of that key (the last three columns are key, value and caption),
    // as the library reads a key; null when no row has it.
    const std::wstring* keyValue(std::wstring_view key) const
    {
        if (columns < 3)
            return nullptr;
        const std::wstring* value = nullptr;
        for (std::size_t r = 0; r < rowCount(); ++r)
            if (cell(r, static_cast<std::size_t>(columns - 3)) == key)
                value = &cell(r, static_cast<std::size_t>(columns - 2));
        return value;
    }

private:
    std::size_t at(std::size_t row, std::size_t column) const { return row * static_cast<std::size_t>(columns) + column; }
    // Row by row, `columns` cells each.
    std::vector<Cell> cells_;
};
using TablePtr = std::shared_ptr<TableData>;
using Tables = std::vector<TablePtr>;

// Ids of the default objects of every part; ordinary objects get ids from 1 up.
enum DefaultObjectId : int { OriginId = -1, PlaneXOYId = -2, AxisOZId = -3 };

// A reference to an object: {"id": n} and, for a vertex or an edge, "vertex" or "edge"; relative to
// an occurrence {"occ": "i#j#"}, or to the occurrence of that path in one document {"in": file,
// "occ": "i#j#"}. Held as its fields, a few bytes against the hundreds of a JSON object (a large
// assembly has tens of thousands; the file names of one document share one text); one that the
// fields cannot give back as it came (another form, or a key or number written otherwise) is kept
// whole.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::vector<int> occ, int id, int vertex = -1, int edge = -1);
    static ObjectRef fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    bool isEmpty() const { return !fields_ && whole_.isEmpty(); }
    // The reference as it came when the fields do not hold it, else null.
    const QJsonObject* whole() const { return fields_ || whole_.isEmpty() ? nullptr : &whole_; }
    bool hasOcc() const { return fields_ ? hasOcc_ : whole_.contains("occ"); }
    // The "occ" path ({} when there is none) and the "id".
    std::vector<int> occ() const;
    int id() const;
    // Of a reference held as fields: -1 for none.
    int vertex() const { return vertex_; }
    int edge() const { return edge_; }
    // The "in" file of a reference held as fields; empty when it has none.
    bool hasIn() const { return fields_ ? hasIn_ : whole_.contains("in"); }
    const QString& in() const { return in_; }
    void setOcc(const std::vector<int>& path);

private:
    std::vector<int> occ_;
    int id_ = 0;
    int vertex_ = -1;
    int edge_ = -1;
    bool fields_ = false;
    bool hasOcc_ = false;
    bool hasIn_ = false;
    QString in_;
    QJsonObject whole_;
};

// One vertex of a curve, as a file holds it {"id", "point", "r", "assoc", ...}: the id, a point of
// three numbers, the radius and the binding kept as plain fields (a harness has tens of thousands
// of vertices, and a JSON object of its own costs each several hundred bytes), anything else, or a
// field of another form, as the file had it. Read and written through the same names as the JSON.
class VertexEntry {
public:
    VertexEntry() = default;
    explicit VertexEntry(const QJsonObject& json);
    QJsonObject toJson() const;

    QJsonValue value(const char* key) const;
    bool contains(const char* key) const;
    void insert(const char* key, const QJsonValue& value);
    void remove(const char* key);

    // The id; 0 when the entry has none of a whole number.
    int id() const { return has(Id) ? id_ : 0; }
    // The point, when the entry has one of three numbers.
    const std::array<double, 3>* point() const { return has(Point) ? &point_ : nullptr; }
    void setPoint(const std::array<double, 3>& point)
    {
        rest_.remove(QLatin1String("point"));
        point_ = point;
        fields_ |= Point;
    }
    // The binding, when the entry has one that is an object.
    const ObjectRef* assoc() const { return has(Assoc) ? &assoc_ : nullptr; }

private:
    enum Field : unsigned char { Id = 1, Point = 2, Radius = 4, Assoc = 8 };
    bool has(Field f) const { return (fields_ & f) != 0; }
    unsigned char fields_ = 0;
    int id_ = 0;
    std::array<double, 3> point_{};
    double r_ = 0;
    ObjectRef assoc_;
    QJsonObject rest_;
};

// The vertices of a curve as a list, one entry per vertex, each found by its id in one lookup. A
// curve's data holds them as "vertices" and "nextVertex" until they are first used
// (host/curves.cpp takes them out); the file gets them back in that form.
struct VertexList {
    std::vector<VertexEntry> entries;
    // The id the next new vertex gets.
    int next = 1;
    // The position of the vertex with an id; -1 when there is none.
    int indexOf(int id) const;
    // After an insertion or removal moved entries: positions are found again on the next lookup.
    void moved() { positions_.clear(); }
    // After an entry was appended.
    void appended();

private:
    mutable std::unordered_map<int, int> positions_;
};

// A macro's members ("members" in its data) for telling one in one lookup, with how many the list
// held when they were taken.
struct MacroMemberIndex {
    QSet<QJsonObject> refs;
    qsizetype count = 0;
};

struct ObjectData {
    int id = 0;
    int kind = 0;
    std::wstring name;
    std::uint32_t color = 0;
    bool hidden = false;
    bool excluded = false;
    Tables tables;
    // Data of the object's kind that this host keeps but does not interpret.
    QJsonObject extra;
    // A curve's vertices once used (see VertexList).
    std::optional<VertexList> vertexList;
    // Made on first use and dropped wherever the members are rewritten.
    std::optional<MacroMemberIndex> memberIndex;
    // The data as a file holds it: the vertex list folded back in.
    QJsonObject storedData() const;
};

struct Placement {
    std::array<double, 3> origin{0, 0, 0};
    // Rows are the X, Y and Z axes of the child in its parent.
    std::array<std::array<double, 3>, 3> axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

class ChangeFlag;

// What a watcher of definitions learns from their flags: which were set since it last looked (set
// or marked changed beside their objects), and whether one of them went away.
struct ChangeWatch {
    std::unordered_set<const ChangeFlag*> changed;
    bool lost = false;
};

// Whether a definition has changes not yet written. Setting it gives the definition a new stamp, so
// what is derived from its objects knows when to be derived again; watchers hear of every change.
class ChangeFlag {
public:
    ChangeFlag() = default;
    // A copy belongs to another definition: no watcher follows it.
    ChangeFlag(const ChangeFlag& other) : changed_(other.changed_), stamp_(other.stamp_) {}
    ChangeFlag& operator=(const ChangeFlag& other)
    {
        changed_ = other.changed_;
        stamp_ = other.stamp_;
        tell();
        return *this;
    }
    ~ChangeFlag()
    {
        for (const std::weak_ptr<ChangeWatch>& w : watchers_)
            if (const std::shared_ptr<ChangeWatch> watch = w.lock())
                watch->lost = true;
    }
    ChangeFlag& operator=(bool changed)
    {
        changed_ = changed;
        if (changed) {
            stamp_ = nextStamp();
            tell();
        }
        return *this;
    }
    // A change of the definition's own settings, children or mates that leaves its objects as
    // they were: what is derived from the objects stays.
    void besideObjects()
    {
        changed_ = true;
        tell();
    }
    explicit operator bool() const { return changed_; }
    std::uint64_t stamp() const { return stamp_; }
    void watch(const std::shared_ptr<ChangeWatch>& watcher)
    {
        std::erase_if(watchers_, [](const std::weak_ptr<ChangeWatch>& w) { return w.expired(); });
        watchers_.push_back(watcher);
    }

private:
    static std::uint64_t nextStamp()
    {
        static std::uint64_t last = 0;
        return ++last;
    }
    void tell()
    {
        for (const std::weak_ptr<ChangeWatch>& w : watchers_)
            if (const std::shared_ptr<ChangeWatch> watch = w.lock())
                watch->changed.insert(this);
    }
    bool changed_ = false;
    std::uint64_t stamp_ = nextStamp();
    std::vector<std::weak_ptr<ChangeWatch>> watchers_;
};

struct Definition;
struct FollowingCurves;

// A definition's objects by whole name: each name's (kind, id) pairs in creation order, as of the
// change stamp it holds.
struct ObjectNames {
    std::uint64_t stamp = 0;
    std::unordered_map<std::wstring, std::vector<std::pair<int, int>>> byName;
};
using DefinitionPtr = std::shared_ptr<Definition>;

struct ChildData {
    Placement placement;
    bool fixed = false;
    bool excluded = false;
    bool hidden = false;
    bool partFlag = false;
    int embodiment = 0;
    // A linked component names its file; an embedded one carries its own definition.
    std::wstring externalPath;
    DefinitionPtr embedded;
    // The definition the link led to and its file, as of the world's tree edit `at` (see
    // World::treeEdits): a walk over the part tree follows it without a lookup. A copy of the
    // child keeps none, as a copy may be read from another folder.
    struct KeptLink {
        Definition* definition = nullptr;
        std::wstring file;
        std::uint64_t at = 0;
        KeptLink() = default;
        KeptLink(const KeptLink&) {}
        KeptLink& operator=(const KeptLink&)
        {
            definition = nullptr;
            file.clear();
            at = 0;
            return *this;
        }
        // Whether it holds what the link leads to now.
        bool current(std::uint64_t treeEdits) const { return definition && at == treeEdits; }
        void keep(Definition* linked, std::wstring linkedFile, std::uint64_t treeEdits)
        {
            definition = linked;
            file = std::move(linkedFile);
            at = treeEdits;
        }
    };
    KeptLink keptLink;
};

struct StorageData {
    std::wstring name;
    std::vector<std::wstring> values;
    bool removed = false;
};
using StoragePtr = std::shared_ptr<StorageData>;

struct CollectionData {
    std::vector<StoragePtr> storages;
};
using CollectionPtr = std::shared_ptr<CollectionData>;

// The value of one property on a part's model, and its user data as (key, value) pairs in order.
struct PropertyData {
    std::wstring value;
    bool set = false;
    std::vector<std::pair<std::wstring, std::wstring>> userData;
};

// A mate: a record of its type, two object references (relative to the definition that holds the
// mate), value, alignment and excluded state. The host does not solve mates.
struct MateData {
    int id = 0;
    int type = 0;
    ObjectRef first;
    ObjectRef second;
    double value = 0;
    int alignment = 0;
    bool excluded = false;
};

struct Definition {
    bool detail = false; // a single part (".qxp") rather than an assembly
    std::wstring name;
    std::wstring marking;
    bool partFlag = false;
    // Mass settings as set through IMassInertiaParam ("massMode", "mass", "secondValue",
    // "massOption", "textNumber"); empty when never set.
    QJsonObject mass;
    int embodimentCount = 1;
    int embodimentCurrent = 0;
    // A part made without the default axis OZ (hand-written scenes).
    bool axisOZ = true;
    // A box of the part's body in its own frame (x1, y1, z1, x2, y2, z2), given by a fixture.
    std::optional<std::array<double, 6>> bodyBox;
    std::vector<ObjectData> objects;
    int nextId = 1;
    std::vector<ChildData> children;
    // Property values by property name.
    std::map<std::wstring, PropertyData> properties;
    // Mates made in the document whose file this is, in creation order.
    std::vector<MateData> mates;
    int nextMateId = 1;
    // Tables of part occurrences addressed from this definition as a document: "" is the top
    // part itself, "i#j#" the occurrence at that child path.
    std::map<std::wstring, Tables> occurrenceTables;
    // Storage collections of the document whose file this is; a null entry is a null collection.
    std::vector<CollectionPtr> collections;
    // Path of the file this definition was read from or last written to ("" when embedded or new).
    std::wstring path;
    ChangeFlag dirty;
    // The curves that follow other objects, as host/curves.cpp derived them at the stamp they hold.
    std::shared_ptr<const FollowingCurves> following;
    // The objects by whole name, made at the second search since the objects last changed: a search
    // after every edit scans instead of indexing for one answer.
    std::shared_ptr<const ObjectNames> names;
    std::uint64_t scannedAt = 0;
    // The ids of its leaders in creation order, among the first leadersScanned objects (the last of
    // them has the id leadersLastId): objects are appended or taken out, so while that object is
    // still where it was only the objects after it are new to the list.
    std::vector<int> leaderIds;
    std::size_t leadersScanned = 0;
    int leadersLastId = 0;

    ObjectData* object(int id);
    // The same, looked for first where a handle last found it (hint, updated): objects are appended
    // or taken out, so a kept place is mostly still right and needs no search.
    ObjectData* object(int id, std::size_t& hint);
    // The (kind, id) of the objects of that whole name in creation order; null when the objects are
    // to be scanned instead.
    const std::vector<std::pair<int, int>>* named(const std::wstring& objectName);
    ObjectData& addObject(int kind, const std::wstring& objectName = {});
};

// Occurrence path keys: "i#j#" for the child path {i, j}, "" for the top part.
std::wstring pathKey(const std::vector<int>& path);
std::vector<int> pathFromKey(const QString& key);

// The stand-in's file format (JSON). Reading never throws: a bad file gives nullptr and a reason.
// Embedded components nest at most maxEmbeddedDepth levels, in reading and in writing (deeper JSON
// would pass the parser's own nesting limit). Documents are written compact, without indentation.
inline constexpr int maxEmbeddedDepth = 100;
QJsonObject definitionToJson(const Definition& def, bool withDocumentData);
DefinitionPtr definitionFromJson(const QJsonObject& json, bool withDocumentData, QString* error);

bool writeDocumentFile(const Definition& def, const QString& path, QString* error);
DefinitionPtr readDocumentFile(const QString& path, QString* error);

} // namespace qxhost
