// Feeds arbitrary bytes as the colours file, a reference table and its favourites. Every reader
// must end lines the same way, give rows the width their callers index, and never rewrite a file
// it could not read whole.

#include "frame/ReferenceTableFiles.h"
#include "frame/TextTableFile.h"
#include "frame/funcReadColoursFile.h"
#include "fuzz/fuzzfiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using fuzzfiles::folder;
using fuzzfiles::put;
using fuzzfiles::require;

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = folder().filePath("table.loa");
    const QByteArray bytes = put(path, data, size);

    const TextFileLines file = ReadTextFileLines(path);
    require(file.opened);
    const QStringList colours = readRowsColoursFile(path);
    require(colours.size() == file.lines.size());
    for (const QString& line : file.lines)
        require(!line.contains(u'\n') && !line.contains(u'\r'));

    for (const QString& line : colours) {
        const QString name = line.section(u'\t', 0, 0);
        const QString code = getColorCodeByName(colours, name);
        bool ok = false;
        const int value = code.toInt(&ok);
        require(name.isEmpty() || (ok && value >= 0 && value <= 0xFFFFFF));
        if (ok)
            getColorNameByCode(colours, value);
    }

    for (int columns : {6, 7, 8}) {
        for (const QStringList& row : ReferenceRowsFromLines(file.lines, columns))
            require(row.size() == columns);
        require(SplitTableLine(QString::fromUtf8(bytes), columns).size() == columns);
    }

    // Favourites are rewritten only when read whole, and a new record never splits.
    const bool rewritable = file.mayRewrite();
    const Written added = AddRecordToFavourites(path, {QString::fromUtf8(bytes), QStringLiteral("b")});
    if (!rewritable) {
        require(!added);
        require(bytesOf(path) == bytes);
    }
    return 0;
}
