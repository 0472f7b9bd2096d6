// Feeds arbitrary text to the reader of catalogue object descriptions. Whatever the text, the reader
// ends, and a value comes back only with a true result.

#include "frame/DescriptionXml.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QString& title : {QStringLiteral("Марка"), QStringLiteral("Value")}) {
        QString value = QStringLiteral("stale");
        const bool found = ReadDataFromObjectXml(text, QStringLiteral("PropertyName"), title, value);
        if (!found && !value.isEmpty())
            std::abort();
    }
    return 0;
}
