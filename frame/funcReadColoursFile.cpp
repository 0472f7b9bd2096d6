#include "frame/funcReadColoursFile.h"

#include "frame/SafeFiles.h"

namespace {

// Fields of a line, padded so that the name and the R,G,B field always exist.
QStringList fieldsOf(const QString& line)
{
    QStringList fields = line.split(u'\t', Qt::KeepEmptyParts);
    while (fields.size() < 3)
        fields.append(QString());
    return fields;
}

// A component that is not a number counts as 0; any component outside 0..255 makes the code 0.
int colorCode(const QString& rgb)
{
    QStringList parts = rgb.split(u',', Qt::KeepEmptyParts);
    while (parts.size() < 3)
        parts.append(QString());
    int code = 0;
    int weight = 1;
    for (int i = 0; i < 3; ++i) {
        const int component = parts[i].toInt();
        if (component < 0 || component > 255)
            return 0;
        code += component * weight;
        weight *= 256;
    }
    return code;
}

} // namespace

QStringList readRowsColoursFile(QString pathFile)
{
    const RegularFileContent file = ReadRegularFile(pathFile);
    if (!file.read)
        return {};
    QString text = QString::fromUtf8(file.bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return SplitTextLines(text);
}

QString getColorCodeByName(QStringList RowsColoursFile, QString nameColor)
{
    if (nameColor.isEmpty())
        return {};
    for (const QString& line : RowsColoursFile) {
        const QStringList fields = fieldsOf(line);
        if (fields[0] == nameColor)
            return QString::number(colorCode(fields[2]));
    }
    return {};
}

QString getColorNameByCode(QStringList RowsColoursFile, int codeColor)
{
    for (const QString& line : RowsColoursFile) {
        if (line.isEmpty())
            continue;
        const QStringList fields = fieldsOf(line);
        if (colorCode(fields[2]) == codeColor)
            return fields[0];
    }
    return {};
}
