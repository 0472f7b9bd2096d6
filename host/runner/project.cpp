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
#include <QSet>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

namespace qxhost {

bool readJsonFile(const QString& path, QJsonObject* json, QString* error)
{
    return readJsonObjectFile(path, json, error);
}

bool writeJsonFile(const QString& path, const QJsonObject& json, QString* error, QJsonDocument::JsonFormat format)
{
    QString cause;
    if (!writeWholeFile(path, QJsonDocument(json).toJson(format), &cause)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, cause);
        return false;
    }
    return true;
}

namespace {

// A JSON string, quotes included, as text; nothing when it is none.
std::optional<QString> decodedString(QByteArrayView quoted)
{
    if (!quoted.contains('\\'))
        return QString::fromUtf8(quoted.sliced(1, quoted.size() - 2));
    const QJsonDocument one = QJsonDocument::fromJson('[' + quoted.toByteArray() + ']');
    if (!one.isArray() || !one.array().at(0).isString())
        return std::nullopt;
    return one.array().at(0).toString();
}

// The text as a JSON string, quotes included.
QByteArray quotedString(const QString& text)
{
    const QByteArray one = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return one.sliced(1, one.size() - 2);
}

// One pass over a document's text that points its component links at linkTo(file name) where that
// gives a path and makes it compact, as the stand-in writes documents: the space between tokens
// dropped, every other byte left as it was. A link is the "external" text of a child of the
// document, or of a child of an embedded component at any depth. A 3D document that names no path
// of its own is given ownPath, when there is one, among its members in their order by name: it is
// as if saved there. The text is never turned into objects: a formed harness of tens of megabytes
// costs one walk over its bytes. A plain copy would not read the same: the sample documents link by
// bare file name and record no path, so the reader would take a linked file from the working folder
// first (an earlier output, the sample project itself) and leave the copies unnamed.
class LinkScan {
public:
    LinkScan(const QByteArray& text, const std::function<QString(const QString&)>& linkTo, const QString& ownPath)
        : text_(text), linkTo_(linkTo), ownPath_(ownPath)
    {
    }

    // The relinked text, or nothing when the text is not one JSON object.
    std::optional<QByteArray> relinked()
    {
        skipSpace();
        if (peek() != '{' || !value(Role::Definition, 0))
            return std::nullopt;
        skipSpace();
        if (pos_ != text_.size())
            return std::nullopt;
        // A compact text without a link changed is itself, not a copy.
        if (copied_ == 0)
            return text_;
        out_.append(QByteArrayView(text_).sliced(copied_));
        return out_;
    }

private:
    enum class Role { Definition, Children, Child, Other };
    // As deep as Qt's own reader goes.
    static constexpr int maxDepth = 1024;

    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void skipSpace()
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
            ++pos_;
        if (pos_ > start) {
            out_.append(QByteArrayView(text_).sliced(copied_, start - copied_));
            copied_ = pos_;
        }
    }
    bool take(char c)
    {
        skipSpace();
        if (peek() != c)
            return false;
        ++pos_;
        return true;
    }
    bool string()
    {
        if (peek() != '"')
            return false;
        // To the next quote that no backslash escapes, found a quote at a time.
        const char* const begin = text_.constData();
        const char* const end = begin + text_.size();
        for (const char* at = begin + pos_ + 1; at < end;) {
            const char* quote = static_cast<const char*>(std::memchr(at, '"', std::size_t(end - at)));
            if (!quote)
                return false;
            qsizetype backslashes = 0;
            for (const char* b = quote - 1; *b == '\\'; --b)
                ++backslashes;
            if (backslashes % 2 == 0) {
                pos_ = quote - begin + 1;
                return true;
            }
            at = quote + 1;
        }
        return false;
    }
    bool link()
    {
        const qsizetype start = pos_;
        if (!string())
            return false;
        const std::optional<QString> link = decodedString(QByteArrayView(text_).sliced(start, pos_ - start));
        if (!link)
            return false;
        const QString path = linkTo_(QFileInfo(*link).fileName());
        if (!path.isEmpty() && path != *link) {
            out_.append(QByteArrayView(text_).sliced(copied_, start - copied_));
            out_.append(quotedString(path));
            copied_ = pos_;
        }
        return true;
    }
    // Puts the document's own path in at pos_, with a comma after it or before it.
    void namePath(bool commaAfter)
    {
        out_.append(QByteArrayView(text_).sliced(copied_, pos_ - copied_));
        const QByteArray member = quotedString(QStringLiteral("path")) + ':' + quotedString(ownPath_);
        out_.append(commaAfter ? member + ',' : ',' + member);
        copied_ = pos_;
        pathNamed_ = true;
    }
    bool value(Role role, int depth)
    {
        skipSpace();
        if (depth > maxDepth)
            return false;
        if (peek() == '{') {
            ++pos_;
            if (take('}'))
                return true;
            do {
                skipSpace();
                const qsizetype keyStart = pos_;
                if (!string())
                    return false;
                const qsizetype keyEnd = pos_;
                std::optional<QString> key;
                if (role == Role::Definition || role == Role::Child) {
                    key = decodedString(QByteArrayView(text_).sliced(keyStart, keyEnd - keyStart));
                    if (!key)
                        return false;
                    if (depth == 0 && *key == QLatin1String("path"))
                        pathNamed_ = true;
                    else if (depth == 0 && !pathNamed_ && threeD_ && !ownPath_.isEmpty() && *key > QLatin1String("path")) {
                        pos_ = keyStart;
                        namePath(true);
                        pos_ = keyEnd;
                    }
                }
                if (!take(':'))
                    return false;
                skipSpace();
                Role inner = Role::Other;
                if (role == Role::Child && *key == QLatin1String("external") && peek() == '"') {
                    if (!link())
                        return false;
                    continue;
                }
                if (depth == 0 && *key == QLatin1String("kind") && peek() == '"') {
                    const qsizetype start = pos_;
                    if (!string())
                        return false;
                    const std::optional<QString> kind = decodedString(QByteArrayView(text_).sliced(start, pos_ - start));
                    threeD_ = kind == QLatin1String("assembly") || kind == QLatin1String("part");
                    continue;
                }
                if (role == Role::Definition && *key == QLatin1String("children"))
                    inner = Role::Children;
                else if (role == Role::Child && *key == QLatin1String("embedded"))
                    inner = Role::Definition;
                if (!value(inner, depth + 1))
                    return false;
            } while (take(','));
            if (depth == 0 && !pathNamed_ && threeD_ && !ownPath_.isEmpty() && (skipSpace(), peek() == '}'))
                namePath(false);
            return take('}');
        }
        if (peek() == '[') {
            ++pos_;
            if (take(']'))
                return true;
            do {
                if (!value(role == Role::Children ? Role::Child : Role::Other, depth + 1))
                    return false;
            } while (take(','));
            return take(']');
        }
        if (peek() == '"')
            return string();
        // A number or a literal: the reader of the document judges it.
        const qsizetype start = pos_;
        while (pos_ < text_.size() && !std::strchr(",:]}[{\" \t\r\n", text_[pos_]))
            ++pos_;
        return pos_ > start;
    }

    const QByteArray text_;
    const std::function<QString(const QString&)>& linkTo_;
    const QString ownPath_;
    bool threeD_ = false;
    bool pathNamed_ = false;
    qsizetype pos_ = 0;
    qsizetype copied_ = 0;
    QByteArray out_;
};

// Reads the document at from, points its links, makes it compact and names its path as LinkScan
// does, and writes it whole at to.
bool relinkFile(const QString& from, const QString& to, const std::function<QString(const QString&)>& linkTo,
                const QString& ownPath, QString* error)
{
    QByteArray text;
    if (!readRegularFile(from, &text, error))
        return false;
    std::optional<QByteArray> relinked = LinkScan(text, linkTo, ownPath).relinked();
    if (!relinked) {
        *error = QStringLiteral("%1 is not a JSON object").arg(from);
        return false;
    }
    text.clear();
    QString cause;
    if (!writeWholeFile(to, *relinked, &cause)) {
        *error = QStringLiteral("cannot write %1: %2").arg(to, cause);
        return false;
    }
    return true;
}

QSet<QString> nameSet(const QStringList& names) { return QSet<QString>(names.cbegin(), names.cend()); }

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
    const QSet<QString> documents = nameSet(source.entryList(documentPatterns, QDir::Files, QDir::Name));
    // A link to a document of the project points at its copy.
    const QString outPath = QFileInfo(out.absolutePath()).canonicalFilePath();
    const auto copyOf = [&](const QString& name) { return documents.contains(name) ? outPath + u'/' + name : QString(); };
    for (const QString& name : files) {
        const QString target = out.filePath(name);
        // A document is read and written once, its links pointed at the copies on the way.
        if (documents.contains(name)) {
            if (!relinkFile(source.filePath(name), target, copyOf, copyOf(name), error))
                return false;
            continue;
        }
        QFile::remove(target);
        if (!copyWholeFile(source.filePath(name), target, nullptr)) {
            *error = QStringLiteral("cannot copy %1 into %2").arg(name, outDir);
            return false;
        }
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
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
    const QSet<QString> names = nameSet(files);
    const auto byName = [&names](const QString& name) { return names.contains(name) ? name : QString(); };
    for (const QString& name : files)
        if (!relinkFile(out.filePath(name), out.filePath(name), byName, QString(), error))
            return false;
    *written = files;
    return true;
}

} // namespace qxhost
