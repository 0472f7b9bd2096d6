// Feeds arbitrary bytes to the stand-in's readers: as a document file, as a script and as a scene.
// None may crash or hang, and a document that reads must write a file that reads back.

#include "fuzz/fuzzfiles.h"
#include "host/files.h"
#include "host/model.h"
#include "host/runner/project.h"
#include "host/runner/script.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using fuzzfiles::folder;
using fuzzfiles::require;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = folder().filePath("doc.qxa");
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QString error;
    if (qxhost::DefinitionPtr def = qxhost::readDocumentFile(path, &error)) {
        // Read list element by list element, it is the document Qt's parser reads whole (when no
        // reference is renamed on the way).
        const QJsonObject whole = QJsonDocument::fromJson(bytes).object();
        if (!whole.contains(QStringLiteral("path"))) {
            QString wholeError;
            const qxhost::DefinitionPtr same = qxhost::definitionFromJson(whole, true, &wholeError);
            require(same != nullptr);
            same->detail = def->detail; // the reader takes it from the kind
            require(qxhost::definitionToJson(*same, true) == qxhost::definitionToJson(*def, true));
        }
        const QString again = folder().filePath("again.qxa");
        require(qxhost::writeDocumentFile(*def, again, &error));
        require(qxhost::readDocumentFile(again, &error) != nullptr);
    } else {
        require(!error.isEmpty());
    }

    QJsonObject json;
    if (!qxhost::readJsonObjectFile(path, &json, &error))
        return 0;
    qxhost::Script script;
    if (!qxhost::parseScript(json, folder().path(), &script, &error))
        require(!error.isEmpty());
    // A scene builds documents into a folder of its own; only small ones, to keep runs fast.
    if (size < 2048 && json.contains(QStringLiteral("qxscene"))) {
        QTemporaryDir out;
        QStringList written;
        qxhost::exportScene(json, out.path(), &written, &error);
    }
    return 0;
}
