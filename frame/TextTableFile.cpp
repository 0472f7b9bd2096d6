#include "frame/TextTableFile.h"

#include "frame/SafeFiles.h"

#include <QStringDecoder>

TextFileLines ReadTextFileLines(const QString& path)
{
    TextFileLines result;
    const RegularFileContent file = ReadRegularFile(path);
    result.exists = file.exists;
    if (!file.read)
        return result;
    result.opened = true;

    // The decoder drops a leading byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(file.bytes);
    result.exact = !decoder.hasError();
    result.lines = SplitTextLines(text);
    return result;
}

bool HasTableSeparator(const QString& text)
{
    return text.contains(u'\t') || text.contains(u'\n') || text.contains(u'\r');
}

QStringList SplitTableLine(const QString& line, int count)
{
    TableRowText row{line, {}};
    row.addValues(0, count);
    return row.texts();
}

void TableRowText::addValues(qsizetype from, int count)
{
    qsizetype start = from;
    for (int i = 0; i < count; ++i) {
        if (start > source.size()) {
            addEmptyCell();
            continue;
        }
        qsizetype end = source.indexOf(u'\t', start);
        if (end < 0)
            end = source.size();
        cells.append({start, end - start});
        start = end + 1;
    }
}

QStringList TableRowText::texts() const
{
    QStringList out;
    out.reserve(cells.size());
    for (qsizetype column = 0; column < cells.size(); ++column)
        out.append(cell(column).toString());
    return out;
}
