// Feeds arbitrary bytes as the settings file and as the redirect file. The readers must give the
// configuration list its fixed width and never name a relative folder.

#include "frame/CopyWorkingFiles.h"
#include "frame/funcAppConfig.h"
#include "fuzz/fuzzfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using fuzzfiles::folder;
using fuzzfiles::put;
using fuzzfiles::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString ini = folder().filePath("vuror3U.ini");
    put(ini, data, size);
    const QStringList config = GetConfigFromFile(ini);
    require(config.size() == 21 || config.size() == 25);
    if (config.size() == 21) {
        // Colours come back as codes of three bytes.
        for (int i : {1, 2}) {
            bool ok = false;
            const int code = config[i].toInt(&ok);
            require(ok && code >= 0 && code <= 0xFFFFFF);
        }
    }
    getValue_kd(ini);
    getValuesTag(getNode(QStringLiteral("Chains"), ini), QStringLiteral("Chain"));

    put(folder().filePath("vuror3U.pth"), data, size);
    QString redirected;
    ReadRedirectFile(folder().path(), redirected);
    require(redirected == folder().path() || QDir::isAbsolutePath(redirected));
    return 0;
}
