// The marking rows that make a part a block, a connector or a harness: keys, descriptions as stored,
// all in table 0 of the part; and the one rule that tells the three kinds apart.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>

// Keys of the marking rows.
inline constexpr const char* keyRefdes1 = "refdes_1";
inline constexpr const char* keyRefdes2 = "refdes_2";
inline constexpr const char* keyCordName = "cord_name";
inline constexpr const char* keyRefdes = "refdes";
inline constexpr const char* keyName = "name";
inline constexpr const char* keyNumber = "number";
inline constexpr const char* keyBox = "box";
inline constexpr const char* keyAlias = "alias";

// Descriptions written beside them.
inline const QString descBlockRefdes = QStringLiteral("БЦО блока");
inline const QString descPartName = QStringLiteral("Наименование");
inline const QString descConnectorRefdes = QStringLiteral("БЦО соединителя");
inline const QString descBox = QStringLiteral("ид оболочки");
inline const QString descAlias = QStringLiteral("имя поверхности");
inline const QString descCordRefdes = QStringLiteral("БЦО Жгута");
inline const QString descCordName = QStringLiteral("Наименование жгута");
inline const QString descCordNumber = QStringLiteral("Обозначение жгута");

// The separator between a block's and a connector's designation in texts ("A1*X1").
inline constexpr char16_t designationSeparator = u'*';

// The marking table of a part.
inline constexpr int markingTable = 0;

enum class PartKind { None, Harness, Connector, Block };

// What a part is by the rows of its table 0, tested in this order: a non-empty "cord_name" makes a
// harness, a non-empty "refdes_2" a connector, a non-empty "refdes_1" a block.
PartKind ClassifyPart(qxapi::IPartPtr part);
