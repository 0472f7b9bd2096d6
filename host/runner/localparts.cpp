#include "host/runner/localparts.h"

#include "host/document.h"
#include "host/part.h"
#include "host/references.h"
#include "host/runner/components.h"

#include <QStringList>

namespace qxhost {

namespace {

QString propertyOf(const Definition& def, const wchar_t* name)
{
    const auto it = def.properties.find(name);
    return it == def.properties.end() ? QString() : QString::fromStdWString(it->second.value);
}

} // namespace

LocalPartsSnapshot snapshotLocalParts(Document& doc)
{
    LocalPartsSnapshot s;
    forEachTopHarness(doc, [&](const std::wstring&, const std::vector<int>& path, const QString& cord, const Definition& harness) {
        for (const ObjectData& o : harness.objects) {
            if (o.kind != qxapi::qx3d_MacroObject || o.name != L"SpcObjects")
                continue;
            QStringList parts;
            const qxapi::IMacroObject3DPtr macro(qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc.object(path, o.id).get())));
            for (const qxapi::IModelObjectPtr& member : macro ? macro->GetObjects() : std::vector<qxapi::IModelObjectPtr>()) {
                auto* part = dynamic_cast<PartOcc*>(member.get());
                const Definition* own = part ? doc.definitionAt(part->path()) : nullptr;
                if (!own)
                    continue;
                QString text = QString::fromStdWString(own->name) + ": quantity " + propertyOf(*own, L"Количество");
                if (const QString length = propertyOf(*own, L"Длина"); !length.isEmpty())
                    text += ", length " + length;
                text += ", mass " + QString::number(own->mass.value("mass").toDouble(), 'f', 3);
                parts << text;
            }
            s.lines.insert(cord, QStringLiteral("SpcObjects in %1: %2 part%3%4").arg(cord).arg(parts.size())
                                     .arg(parts.size() == 1 ? "" : "s").arg(parts.isEmpty() ? "" : ": " + parts.join("; ")));
            s.macroIds.insert(cord, o.id);
            s.partCounts.insert(cord, int(parts.size()));
        }
    });
    return s;
}

QStringList describeLocalPartsChanges(const LocalPartsSnapshot& before, const LocalPartsSnapshot& after)
{
    QStringList out;
    for (auto it = after.lines.cbegin(); it != after.lines.cend(); ++it) {
        const QString& cord = it.key();
        if (before.lines.value(cord) != it.value())
            out << it.value();
        else if (before.macroIds.value(cord, -1) != after.macroIds.value(cord))
            out << QStringLiteral("specification objects of %1 rebuilt: %2")
                       .arg(cord, plural(after.partCounts.value(cord), QStringLiteral("part"), QStringLiteral("parts")));
    }
    return out;
}

} // namespace qxhost
