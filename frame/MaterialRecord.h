// The material record: the fifteen fields of one harness material joined by '$'. Needs Qt Core only.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

inline constexpr int materialFieldCount = 15;
inline constexpr char16_t materialSeparator = u'$';

// Key and description of each field's row in a material table, in field order.
struct MaterialField {
    const char* key;
    const char* description;
};
inline constexpr std::array<MaterialField, materialFieldCount> materialFields{{
    {"mark", "mark"},
    {"id", "id material"},
    {"doc", "document"},
    {"value", "value"},
    {"count", "count"},
    {"unit", "unit of measurement"},
    {"massa_u", "linear mass"},
    {"number", "number"},
    {"name", "name"},
    {"razdel", "specification section"},
    {"body", "3D material body construction feature"},
    {"ID_Material", "ID Material from library"},
    {"adapter", "is lug"},
    {"maksId", "MaksId"},
    {"parentId", "ParentId"},
}};

// The fields of a record: exactly fifteen, the missing ones empty and anything after the fifteenth
// (the empty piece after a trailing '$' included) dropped.
QStringList SplitMaterialRecord(const QString& record);
