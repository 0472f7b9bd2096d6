// Feeds arbitrary bytes to the stand-in's catalogue folder loader, beside a link to an endless
// device and a FIFO that it must pass over, and reads what it loaded the way the catalogue readers
// do: the material, wire and lug rows of the description.

#include "frame/CatalogueFields.h"
#include "frame/DescriptionXml.h"
#include "fuzz/fuzzfiles.h"

#include <qxequip/standin.h>

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sys/stat.h>

using fuzzfiles::folder;
using fuzzfiles::require;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    require(QFile::link(QStringLiteral("/dev/zero"), folder().filePath("zero.xml")));
    require(::mkfifo(QFile::encodeName(folder().filePath("fifo.xml")).constData(), 0600) == 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzfiles::put(folder().filePath("object.xml"), data, size);
    require(qxequip::standin::LoadFolder(folder().path().toStdWString()));
    const auto descriptions = qxequip::standin::Descriptions();
    require(descriptions.count(L"zero") == 0 && descriptions.count(L"fifo") == 0);
    const auto loaded = descriptions.find(L"object");
    require(loaded != descriptions.end());
    const QString text = QString::fromStdWString(loaded->second);
    require(text == QString::fromUtf8(bytes));

    const ObjectDescription description(text);
    require(description.isValid() == CheckObjectXml(text));
    const CatalogueTitle title = [](const wchar_t* t) { return QString::fromWCharArray(t); };
    const QString id = QStringLiteral("object");
    const std::optional<MaterialRow> material = MaterialFromDescription(description, id, title);
    require(material && FormatMaterialRow(*material).size() == 8 && material->extra == id);
    const std::optional<WireRow> wire = WireFromDescription(description, id, title);
    require(!wire || (FormatWireRow(*wire).size() == 8 && wire->extra == id));
    const std::optional<LugRow> lug = LugFromDescription(description, id, title);
    require(lug && FormatLugRow(*lug).size() == 8 && lug->extra == id);
    // What the description gives is a value within the bound, and nothing when it is not valid.
    for (const QString& field : {material->name, material->mark, lug->typeSize, lug->document}) {
        require(field.size() <= maxPropertyValueChars);
        require(description.isValid() || field.isEmpty());
    }
    return 0;
}
