// The material record: the fifteen fields of one harness material joined by '$'. Needs Qt Core only.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>

inline constexpr int materialFieldCount = 15;
inline constexpr char16_t materialSeparator = u'$';

// One material as named fields, each as stored; fieldCount and beyond keep a short or long record
// as it came, so that FormatMaterialRecord gives it back byte for byte. Every field starts empty.
struct MaterialRecord {
    QString mark{};
    QString id{};          // the material's number among the harness's materials
    QString document{};
    QString value{};       // quantity of one piece (length, area, ...)
    QString count{};       // pieces
    QString unit{};
    QString unitMass{};    // mass of one unit of value
    QString number{};      // designation of a part
    QString name{};
    QString section{};     // section of the specification
    QString body{};        // the model measure's mark of a length measured along the tubes
    QString catalogueId{}; // identifier in the library of materials
    QString adapter{};     // "1" for a lug
    QString maksId{};
    QString parentId{};
    QStringList beyond{};
    int fieldCount = materialFieldCount;

    bool operator==(const MaterialRecord&) const = default;
};

// Each field's key and description in a material table and its member, in field order.
struct MaterialField {
    const char* key;
    const char* description;
    QString MaterialRecord::* member;
};
inline constexpr std::array<MaterialField, materialFieldCount> materialFields{{
    {"mark", "mark", &MaterialRecord::mark},
    {"id", "id material", &MaterialRecord::id},
    {"doc", "document", &MaterialRecord::document},
    {"value", "value", &MaterialRecord::value},
    {"count", "count", &MaterialRecord::count},
    {"unit", "unit of measurement", &MaterialRecord::unit},
    {"massa_u", "linear mass", &MaterialRecord::unitMass},
    {"number", "number", &MaterialRecord::number},
    {"name", "name", &MaterialRecord::name},
    {"razdel", "specification section", &MaterialRecord::section},
    {"body", "3D material body construction feature", &MaterialRecord::body},
    {"ID_Material", "ID Material from library", &MaterialRecord::catalogueId},
    {"adapter", "is lug", &MaterialRecord::adapter},
    {"maksId", "MaksId", &MaterialRecord::maksId},
    {"parentId", "ParentId", &MaterialRecord::parentId},
}};

// The field of a member.
inline const MaterialField& MaterialFieldOf(QString MaterialRecord::* member)
{
    return *std::find_if(materialFields.begin(), materialFields.end(),
                         [member](const MaterialField& field) { return field.member == member; });
}

// The record split at '$'; the fields past the fifteenth (the empty one after a trailing '$'
// included) are kept beyond, where the readers ignore them.
MaterialRecord ParseMaterialRecord(QStringView record);
// The fields joined by '$': as many as fieldCount, beyond and the last non-empty field ask for.
QString FormatMaterialRecord(const MaterialRecord& record);
