// The plain data of the stand-in's documents: definitions of parts, their model objects, children,
// attribute tables and storages. Handles (host/part.h, host/document.h) only point into it.
#pragma once

#include <QJsonObject>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qxhost {

struct TableData {
    int columns = 3;
    std::vector<std::vector<std::wstring>> rows;
    bool deleted = false;
    // Failure hooks set by tests.
    bool refuseAddRow = false;
    bool refuseSetCell = false;
};
using TablePtr = std::shared_ptr<TableData>;
using Tables = std::vector<TablePtr>;

// Ids of the default objects of every part; ordinary objects get ids from 1 up.
enum DefaultObjectId : int { OriginId = -1, PlaneXOYId = -2, AxisOZId = -3 };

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
};

struct Placement {
    std::array<double, 3> origin{0, 0, 0};
    // Rows are the X, Y and Z axes of the child in its parent.
    std::array<std::array<double, 3>, 3> axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

struct Definition;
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

struct Definition {
    bool detail = false; // a single part (".qxp") rather than an assembly
    std::wstring name;
    std::wstring marking;
    bool partFlag = false;
    int embodimentCount = 1;
    int embodimentCurrent = 0;
    // A part made without the default axis OZ (hand-written scenes).
    bool axisOZ = true;
    // A box of the part's body in its own frame (x1, y1, z1, x2, y2, z2), given by a fixture.
    std::optional<std::array<double, 6>> bodyBox;
    std::vector<ObjectData> objects;
    int nextId = 1;
    std::vector<ChildData> children;
    // Tables of part occurrences addressed from this definition as a document: "" is the top
    // part itself, "i#j#" the occurrence at that child path.
    std::map<std::wstring, Tables> occurrenceTables;
    // Storage collections of the document whose file this is; a null entry is a null collection.
    std::vector<CollectionPtr> collections;
    // Path of the file this definition was read from or last written to ("" when embedded or new).
    std::wstring path;
    bool dirty = false;

    ObjectData* object(int id);
    ObjectData& addObject(int kind, const std::wstring& name = {});
};

// Occurrence path keys: "i#j#" for the child path {i, j}, "" for the top part.
std::wstring pathKey(const std::vector<int>& path);

// The stand-in's file format (JSON). Reading never throws: a bad file gives nullptr and a reason.
QJsonObject definitionToJson(const Definition& def, bool withDocumentData);
DefinitionPtr definitionFromJson(const QJsonObject& json, bool withDocumentData, QString* error);

bool writeDocumentFile(const Definition& def, const QString& path, QString* error);
DefinitionPtr readDocumentFile(const QString& path, QString* error);

} // namespace qxhost
