#include "frame/ReferenceTableFiles.h"

#include "frame/SafeFiles.h"
#include "frame/TextTableFile.h"

#include "frame/pickedobjects.h"

#include <QRegularExpression>
#include <QStringView>

#include <cmath>
#include <limits>

QString ReferenceRowName(QStringView field1, QStringView field2, qsizetype room)
{
    QString name;
    name.reserve(field1.size() + 1 + field2.size() + room);
    return name.append(field1).append(u' ').append(field2);
}

QList<QStringList> ReferenceRowsFromLines(const QStringList& lines, int columns)
{
    QList<QStringList> rows;
    for (const TableRowText& read : ReferenceRowTextsFromLines(lines, columns))
        rows.append(read.texts());
    return rows;
}

QList<TableRowText> ReferenceRowTextsFromLines(const QStringList& lines, int columns)
{
    QList<TableRowText> rows;
    rows.reserve(lines.size());
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        // One text per row: the name, a tab, then the line; the name is its first cell.
        const qsizetype tab = line.indexOf(u'\t');
        const QStringView brand = QStringView(line).left(tab < 0 ? line.size() : tab);
        QStringView document;
        if (tab >= 0 && columns > 2) {
            const qsizetype next = line.indexOf(u'\t', tab + 1);
            document = QStringView(line).mid(tab + 1, next < 0 ? -1 : next - tab - 1);
        }
        TableRowText row;
        if (columns < 2) {
            // No stored field is shown.
            row.source = ReferenceRowName({}, {});
            row.cells.append({0, row.source.size()});
        } else {
            row.source = ReferenceRowName(brand, document, 1 + line.size());
            const qsizetype nameLength = row.source.size();
            row.source.append(u'\t').append(line);
            row.cells.append({0, nameLength});
            row.addValues(nameLength + 1, columns - 1);
        }
        rows.append(std::move(row));
    }
    return rows;
}

bool ReferenceNumberFits(QString text, const ReferenceNumberColumn& number)
{
    text = text.trimmed();
    if (text.isEmpty())
        return number.emptyAllowed;
    if (number.dashAllowed && text == QLatin1String("-"))
        return true;
    if (number.commaAllowed)
        text.replace(u',', u'.');
    bool ok = false;
    const double value = StoredNumberValue(text, number.kind, &ok);
    if (!ok && number.textAllowed)
        return true;
    return ok && std::isfinite(value) && value <= number.most && value >= number.least &&
           (number.leastIncluded || value != number.least);
}

QString NumberFaultText(QStringView field, QStringView value)
{
    // As far as a message line can hold it.
    constexpr qsizetype shownChars = 32;
    QString text = field.toString() + QStringLiteral(" «");
    if (value.size() > shownChars)
        text.append(value.left(shownChars)).append(u'…');
    else
        text.append(value);
    return text.append(u'»');
}

bool ReferenceRowNumbersFit(const TableRowText& row, const QList<ReferenceNumberColumn>& columns)
{
    for (const ReferenceNumberColumn& number : columns)
        if (!ReferenceNumberFits(row.cell(number.column).toString(), number))
            return false;
    return true;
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

namespace {

enum class FavouriteAdded { Held, LeftAlone, NotWritten };

FavouriteAdded addToFavourites(const QString& path, const QStringList& fields)
{
    const TextFileLines file = ReadTextFileLines(path);
    if (!file.mayRewrite())
        return FavouriteAdded::LeftAlone;
    // A value from outside (a catalogue) must not split the record.
    static const QRegularExpression separators(QStringLiteral("[\t\r\n]"));
    QStringList values;
    for (const QString& field : fields)
        values.append(QString(field).replace(separators, QStringLiteral(" ")));
    const QString line = values.join(u'\t');
    if (file.lines.contains(line))
        return FavouriteAdded::Held;
    QStringList lines = file.lines;
    lines.append(line);
    return SaveWholeFile(path, lines.join(u'\n').toUtf8()) ? FavouriteAdded::Held : FavouriteAdded::NotWritten;
}

} // namespace

Written AddRecordToFavourites(const QString& path, const QStringList& fields)
{
    const FavouriteAdded added = addToFavourites(path, fields);
    if (added == FavouriteAdded::NotWritten)
        ShowNotSaved(path);
    return added == FavouriteAdded::Held;
}

void AddPickToFavourites(const QString& path, const QStringList& fields, QStringList notSaved)
{
    // Nothing of the pick depends on the favourites.
    if (addToFavourites(path, fields) == FavouriteAdded::NotWritten)
        notSaved.append(path);
    ShowNotSaved(notSaved);
}
