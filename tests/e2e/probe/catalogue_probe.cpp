// A module built like the library's (hidden visibility, one exported entry) whose entry reads a lug
// from the catalogue: what the module's readers see of the equipment library's holders.
#include "frame/CatalogueReaders.h"

#include <cstring>
#include <optional>

extern "C" __attribute__((visibility("default"))) int ProbeReadLug(char* buffer, int size)
{
    const std::optional<LugRow> lug = GetLugFromLibrary(QString());
    const QByteArray row = (lug ? FormatLugRow(*lug) : QStringList()).join(u'\n').toUtf8();
    if (size <= 0)
        return -1;
    const int n = std::min<int>(size - 1, static_cast<int>(row.size()));
    std::memcpy(buffer, row.constData(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return static_cast<int>(row.size());
}
