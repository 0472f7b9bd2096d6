#include "settings/ReferenceTableFiles.h"

#include "settings/TextTableFile.h"

#include <QRegularExpression>
#include <QStringTokenizer>

#include <algorithm>

QString ReferenceRowName(const QString& field1, const QString& field2) { return field1 + u' ' + field2; }

QList<QStringList> ReferenceRowsFromLines(const QStringList& lines, int columns)
{
    QList<QStringList> rows;
    rows.reserve(lines.size());
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        // The name first, then the line's fields, padded or cut to the columns.
        QStringList row;
        row.reserve(columns);
        row.append(QString());
        for (const QStringView field : QStringView(line).tokenize(u'\t')) {
            if (row.size() == columns)
                break;
            row.append(field.toString());
        }
        row.resize(std::max<qsizetype>(columns, 1));
        row[0] = ReferenceRowName(row.value(1), row.value(2));
        rows.append(std::move(row));
    }
    return rows;
}

QByteArray ReferenceTableContent(const QList<QStringList>& records)
{
    QStringList lines;
    for (const QStringList& record : records) {
        QStringList values;
        for (const QString& value : record)
            values.append(value.trimmed());
        lines.append(values.join(u'\t'));
    }
    return lines.join(u'\n').toUtf8();
}

bool AddRecordToFavourites(const QString& path, const QStringList& fields)
{
    const TextFileLines file = ReadTextFileLines(path);
    if (!file.mayRewrite())
        return false;
    // A value from outside (a catalogue) must not split the record.
    static const QRegularExpression separators(QStringLiteral("[\t\r\n]"));
    QStringList values;
    for (const QString& field : fields)
        values.append(QString(field).replace(separators, QStringLiteral(" ")));
    const QString line = values.join(u'\t');
    if (file.lines.contains(line))
        return true;
    QStringList lines = file.lines;
    lines.append(line);
    return SaveWholeFile(path, lines.join(u'\n').toUtf8());
}
