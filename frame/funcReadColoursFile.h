// The colours file: one colour a line, "name<TAB>code text<TAB>R,G,B", and the conversions between
// colour names and colour codes (R + G*256 + B*65536).
#pragma once

#include <QString>
#include <QStringList>

// Every line of the file without line ends, empty lines included; empty when it cannot be read.
QStringList readRowsColoursFile(QString pathFile);

// The code, as decimal text, of the first line named nameColor; "" when none is.
QString getColorCodeByName(QStringList RowsColoursFile, QString nameColor);

// The name of the first line whose code is codeColor; "" when none is.
QString getColorNameByCode(QStringList RowsColoursFile, int codeColor);
