#include "host/runner/project.h"

#include "host/application.h"
#include "host/files.h"
#include "host/document.h"
#include "host/part.h"
#include "host/scene.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>

namespace qxhost {

bool readJsonFile(const QString& path, QJsonObject* json, QString* error)
{
    return readJsonObjectFile(path, json, error);
}

bool writeJsonFile(const QString& path, const QJsonObject& json, QString* error)
{
    QString cause;
    if (!writeWholeFile(path, QJsonDocument(json).toJson(), &cause)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, cause);
        return false;
    }
    return true;
}

namespace {

// The value with every component link pointed at the file of that name in folder, when there is
// one; bareNames leaves only the file name, so that the link resolves beside the referring file.
QJsonValue relinked(const QJsonValue& value, const QDir& folder, bool bareNames)
{
    if (value.isObject()) {
        QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QJsonValue v = it.value();
            if (it.key() == QLatin1String("external") && v.isString()) {
                const QString name = QFileInfo(v.toString()).fileName();
                if (folder.exists(name))
                    it.value() = bareNames ? name : QFileInfo(folder.filePath(name)).canonicalFilePath();
            } else {
                it.value() = relinked(v, folder, bareNames);
            }
        }
        return o;
    }
    if (value.isArray()) {
        QJsonArray a;
        for (const QJsonValue& v : value.toArray())
            a.append(relinked(v, folder, bareNames));
        return a;
    }
    return value;
}

bool relinkFolder(const QDir& folder, const QStringList& files, bool bareNames, QString* error)
{
    for (const QString& name : files) {
        QJsonObject json;
        if (!readJsonFile(folder.filePath(name), &json, error))
            return false;
        QJsonObject copy = relinked(json, folder, bareNames).toObject();
        // A 3D document that names no path of its own is as if saved where its copy lies; one that
        // names one keeps it, so that its references are read as made there.
        if (!bareNames && !copy.contains("path") && (copy.value("kind") == "assembly" || copy.value("kind") == "part"))
            copy.insert("path", QFileInfo(folder.filePath(name)).canonicalFilePath());
        if (!writeJsonFile(folder.filePath(name), copy, error))
            return false;
    }
    return true;
}

const QStringList documentPatterns{"*.qxa", "*.qxp", "*.qxs"};
// What a project holds besides its documents: the exchange files that an import reads.
const QStringList projectPatterns = documentPatterns + QStringList{"*.xml"};

} // namespace

QByteArray fileDigest(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return {};
    constexpr qint64 maxDigestBytes = 64 * 1024 * 1024;
    QFile file(path);
    QCryptographicHash digest(QCryptographicHash::Sha1);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray chunk;
        for (qint64 left = maxDigestBytes; left > 0 && !(chunk = file.read(std::min<qint64>(left, 1 << 16))).isEmpty();
             left -= chunk.size())
            digest.addData(chunk);
    }
    digest.addData(QByteArray::number(info.size()));
    return digest.result();
}

bool copyProject(const QString& sourceDir, const QString& outDir, QStringList* copied, QString* error)
{
    const QDir source(sourceDir);
    QDir out(outDir);
    if (!out.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create the output folder %1").arg(outDir);
        return false;
    }
    const QStringList files = source.entryList(projectPatterns, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QString target = out.filePath(name);
        QFile::remove(target);
        if (!copyWholeFile(source.filePath(name), target, nullptr)) {
            *error = QStringLiteral("cannot copy %1 into %2").arg(name, outDir);
            return false;
        }
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    if (!relinkFolder(out, source.entryList(documentPatterns, QDir::Files, QDir::Name), false, error))
        return false;
    *copied = files;
    return true;
}

namespace {

class SceneReader {
public:
    SceneReader(World& world, QString outDir) : world_(world), out_(std::move(outDir)) {}

    bool build(const QJsonObject& scene)
    {
        if (scene.value("qxscene").toInt() != 1)
            return fail(QStringLiteral("not a scene (\"qxscene\": 1 is missing)"));
        if (!QDir(out_).mkpath(QStringLiteral(".")))
            return fail(QStringLiteral("cannot create the output folder %1").arg(out_));
        // A list field given as anything else is a mistake in the scene, not an empty list.
        for (const char* field : {"files", "documents"})
            if (scene.contains(QLatin1String(field)) && !scene.value(QLatin1String(field)).isArray())
                return fail(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(field)));
        for (const QJsonValue& f : scene.value("files").toArray()) {
            Ref<Document> doc = document(f, false);
            if (!doc)
                return false;
            doc->Close(qxapi::qxCloseSave);
        }
        std::vector<std::pair<Ref<Document>, bool>> built;
        for (const QJsonValue& d : scene.value("documents").toArray()) {
            Ref<Document> doc = document(d, true);
            if (!doc)
                return false;
            built.emplace_back(doc, d.toObject().value("open").toBool(true));
        }
        if (built.empty())
            return fail(QStringLiteral("the scene has no documents"));
        for (auto& [doc, open] : built)
            if (!open)
                doc->Close(qxapi::qxCloseSave);
        for (auto& [doc, open] : built)
            if (open) {
                doc->Activate();
                break;
            }
        return true;
    }

    QString error;

private:
    bool fail(const QString& why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }

    Ref<Document> document(const QJsonValue& value, bool visible)
    {
        const QJsonObject d = value.toObject();
        const QString file = d.value("file").toString();
        // Qt reads a leading ':' as a resource path, which would write outside the folder.
        if (!value.isObject() || file.isEmpty() || QFileInfo(file).fileName() != file || file.startsWith(QLatin1Char(':'))) {
            fail(QStringLiteral("a scene document needs a plain file name"));
            return {};
        }
        const bool detail = d.value("detail").toBool(file.endsWith(".qxp"));
        Ref<Document> doc = world_.app().create(detail, visible);
        const std::wstring name = ws(d.value("name").toString(QFileInfo(file).completeBaseName()));
        doc->definition()->name = name;
        PartBuilder top(*doc, {});
        if (!part(top, d))
            return {};
        // Rows of part occurrences inside linked components belong to this document.
        for (const QJsonValue& v : d.value("occurrences").toArray()) {
            const QJsonObject o = v.toObject();
            std::vector<int> path;
            for (const QJsonValue& i : o.value("path").toArray())
                path.push_back(i.toInt(-1));
            if (path.empty() || !doc->definitionAt(path)) {
                fail(QStringLiteral("an occurrence path of %1 names no part").arg(file));
                return {};
            }
            PartBuilder occurrence(*doc, path);
            if (!rowsOfPart(occurrence, o))
                return {};
        }
        const QJsonObject storages = d.value("storages").toObject();
        for (auto it = storages.begin(); it != storages.end(); ++it) {
            std::vector<std::wstring> values;
            for (const QJsonValue& v : it.value().toArray())
                values.push_back(ws(v.toString()));
            Scene::storage(*doc, ws(it.key()), values);
        }
        if (!doc->SaveAs(ws(QDir(out_).filePath(file)))) {
            fail(QStringLiteral("cannot write %1").arg(file));
            return {};
        }
        return doc;
    }

    static bool rowsOf(const QJsonValue& value, std::vector<Row>* rows)
    {
        for (const QJsonValue& r : value.toArray()) {
            const QJsonArray cells = r.toArray();
            if (cells.size() < 2 || cells.size() > 3)
                return false;
            rows->push_back({ws(cells[0].toString()), ws(cells[1].toString()), ws(cells[2].toString())});
        }
        return true;
    }

    bool tables(const QJsonObject& o, const std::function<void(const std::vector<Row>&, int)>& add)
    {
        std::vector<Row> rows;
        if (!rowsOf(o.value("rows"), &rows))
            return fail(QStringLiteral("an attribute row needs a key, a value and at most a description"));
        if (!rows.empty())
            add(rows, 0);
        const QJsonArray all = o.value("tables").toArray();
        for (int i = 0; i < all.size(); ++i) {
            std::vector<Row> t;
            if (!rowsOf(all[i], &t))
                return fail(QStringLiteral("an attribute row needs a key, a value and at most a description"));
            add(t, i);
        }
        return true;
    }

    static int kindOf(const QJsonValue& kind)
    {
        static const std::map<QString, int> kinds{
            {"vertex", qxapi::qx3d_vertex},       {"edge", qxapi::qx3d_edge},
            {"polyline", qxapi::qx3d_polyline},   {"spline", qxapi::qx3d_spline},
            {"macro", qxapi::qx3d_MacroObject},   {"controlPoint", qxapi::qx3d_controlPoint},
            {"point3D", qxapi::qx3d_point3D},     {"contour", qxapi::qx3d_Contour3D},
            {"pipe", qxapi::qx3d_PipeElement},    {"leader", qxapi::qx3d_leader3D},
            {"conjunctivePoint", qxapi::qx3d_conjunctivePoint},
        };
        if (kind.isDouble())
            return kind.toInt();
        auto it = kinds.find(kind.toString());
        return it == kinds.end() ? 0 : it->second;
    }

    // The marking rows and other attribute rows of a part.
    bool rowsOfPart(PartBuilder& p, const QJsonObject& o)
    {
        if (!tables(o, [&p](const std::vector<Row>& rows, int t) { p.rows(rows, t); }))
            return false;
        const QJsonArray designate = o.value("designate").toArray();
        if (!designate.isEmpty())
            p.designate(ws(designate[0].toString()), ws(designate[1].toString()));
        if (o.contains("harness"))
            p.harness(ws(o.value("harness").toString()));
        return true;
    }

    bool part(PartBuilder& p, const QJsonObject& o)
    {
        if (o.contains("marking"))
            p.marking(ws(o.value("marking").toString()));
        if (o.value("excluded").toBool())
            p.excluded(true);
        const QJsonArray origin = o.value("origin").toArray();
        if (origin.size() == 3)
            p.origin(origin[0].toDouble(), origin[1].toDouble(), origin[2].toDouble());
        if (o.value("noAxisOZ").toBool())
            p.withoutAxisOZ();
        if (const QJsonArray box = o.value("bodyBox").toArray(); box.size() == 6)
            p.bodyBox({box[0].toDouble(), box[1].toDouble(), box[2].toDouble()},
                      {box[3].toDouble(), box[4].toDouble(), box[5].toDouble()});
        if (!rowsOfPart(p, o))
            return false;
        // Route contours and pipes name their curves by the names of this part's objects.
        std::map<QString, Ref<ModelObj>> byName;
        for (const QJsonValue& v : o.value("objects").toArray()) {
            const QJsonObject jo = v.toObject();
            const int kind = kindOf(jo.value("kind"));
            if (kind == 0)
                return fail(QStringLiteral("a scene object of unknown kind"));
            const QJsonArray at = jo.value("at").toArray();
            const bool pointPin = (kind == qxapi::qx3d_controlPoint || kind == qxapi::qx3d_conjunctivePoint) && at.size() == 3;
            const QJsonArray path = jo.value(kind == qxapi::qx3d_Contour3D ? "segments" : "trajectory").toArray();
            std::vector<qxapi::IModelObjectPtr> curves;
            for (const QJsonValue& name : path) {
                const auto it = byName.find(name.toString());
                if (it == byName.end())
                    return fail(QStringLiteral("a scene route or pipe names %1, which the part does not hold before it")
                                    .arg(name.toString()));
                curves.emplace_back(static_cast<qxapi::IModelObject*>(it->second.get()));
            }
            Ref<ModelObj> obj;
            if (!curves.empty() && (kind == qxapi::qx3d_Contour3D || kind == qxapi::qx3d_PipeElement)) {
                obj = p.object(kind, ws(jo.value("name").toString()), static_cast<std::uint32_t>(jo.value("color").toDouble()));
                if (kind == qxapi::qx3d_Contour3D) {
                    obj->SetBuildingType(qxapi::qxCBTEdges);
                    obj->SetContourType(qxapi::qxCTSpace);
                    for (const auto& curve : curves)
                        obj->AddSegment(curve);
                    obj->SetCutMode(jo.value("cutMode").toInt(qxapi::qxECMLineSeg));
                    obj->SetBendRadius(jo.value("bendRadius").toDouble());
                } else {
                    obj->SetDiameter(jo.value("diameter").toDouble());
                    obj->SetInnerDiameter(jo.value("innerDiameter").toDouble());
                    obj->SetTrajectory(curves);
                    obj->SetOperationResult(qxapi::qxOperationNewBody);
                }
                if (!obj->Update())
                    return fail(QStringLiteral("the scene's %1 cannot be built").arg(jo.value("name").toString()));
            } else if (pointPin) {
                // A control or conjunctive point "at" a contact stands on a short spline, as in a terminal model.
                obj = p.pointPin(ws(jo.value("name").toString()), kind, {at[0].toDouble(), at[1].toDouble(), at[2].toDouble()});
            } else {
                obj = p.object(kind, ws(jo.value("name").toString()), static_cast<std::uint32_t>(jo.value("color").toDouble()));
                if (ObjectData* data = obj->data("scene")) {
                    data->extra = jo.value("data").toObject();
                    data->vertexList.reset();
                    data->memberIndex.reset();
                }
            }
            if (!tables(jo, [&obj](const std::vector<Row>& rows, int t) { PartBuilder::rows(*obj, rows, t); }))
                return false;
            byName[jo.value("name").toString()] = obj;
        }
        if (o.value("matingPoints").toBool())
            p.matingPoints();
        for (const QJsonValue& v : o.value("children").toArray()) {
            const QJsonObject c = v.toObject();
            if (c.contains("insert")) {
                const QString file = QDir(out_).filePath(c.value("insert").toString());
                if (!QFileInfo::exists(file))
                    return fail(QStringLiteral("the scene inserts %1, which it has not built").arg(c.value("insert").toString()));
                PartBuilder child = p.insert(file);
                if (!part(child, c))
                    return false;
            } else {
                PartBuilder child = p.child(ws(c.value("name").toString()), c.value("detail").toBool());
                if (!part(child, c))
                    return false;
            }
        }
        return true;
    }

    World& world_;
    QString out_;
};

} // namespace

bool buildScene(World& world, const QJsonObject& scene, const QString& outDir, QString* error)
{
    SceneReader reader(world, outDir);
    if (reader.build(scene))
        return true;
    *error = reader.error;
    return false;
}

bool exportScene(const QJsonObject& scene, const QString& outDir, QStringList* written, QString* error)
{
    {
        World world;
        if (!buildScene(world, scene, outDir, error))
            return false;
        world.app().closeAll();
    }
    const QDir out(outDir);
    const QStringList files = out.entryList(documentPatterns, QDir::Files, QDir::Name);
    if (!relinkFolder(out, files, true, error))
        return false;
    *written = files;
    return true;
}

} // namespace qxhost
