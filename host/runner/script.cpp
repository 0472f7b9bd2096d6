#include "host/runner/script.h"

#include "host/application.h"
#include "host/document.h"
#include "host/part.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace qxhost {

namespace {

// The actions a script knows, with the keys each needs besides its own.
const std::map<QString, QStringList>& knownActions()
{
    static const std::map<QString, QStringList> actions{
        {"pick", {}},          {"select", {}},        {"editObject", {}},     {"pressButton", {}},
        {"pressControl", {}},  {"processCommand", {}}, {"chooseItem", {}},    {"setCheck", {"checked"}},
        {"typeText", {"text"}}, {"checkItem", {"index", "checked"}}, {"selectCell", {"row", "column"}},
        {"typeCell", {"row", "column", "text"}}, {"notify", {}}, {"mouse", {"action"}}, {"repaint", {}},
        {"deactivateFrame", {}}, {"hostEnd", {}},     {"hostStop", {}},       {"open", {}},
        {"activate", {}},      {"close", {}},         {"answer", {}},         {"openFile", {}},
        {"qt", {}},            {"moveVertex", {"to"}},
    };
    return actions;
}

// The top-level steps the host plays itself rather than the user.
const std::set<QString>& hostSteps()
{
    static const std::set<QString> steps{"command", "fileSizeLimit", "hostRefuses", "storedText"};
    return steps;
}

bool parseAction(const QJsonValue& value, bool allowCommand, ScriptAction* action, QString* error)
{
    const QJsonObject json = value.toObject();
    QStringList names;
    for (const QString& key : json.keys())
        if (knownActions().count(key) || (allowCommand && hostSteps().count(key)))
            names << key;
    if (!value.isObject() || names.size() != 1) {
        *error = allowCommand ? QStringLiteral("is neither a command number nor one user action")
                              : QStringLiteral("is not one user action");
        return false;
    }
    action->name = names.front();
    action->json = json;
    if (action->name == "command") {
        if (json.value("command").toInt(-1) < 0) {
            *error = QStringLiteral("has no command number");
            return false;
        }
        return true;
    }
    if (action->name == "fileSizeLimit") {
        const QJsonValue limit = json.value("fileSizeLimit");
        if (!limit.isNull() && (!limit.isDouble() || limit.toDouble() < 0 || limit.toDouble() != std::floor(limit.toDouble()))) {
            *error = QStringLiteral("(fileSizeLimit) is neither a number of bytes nor null");
            return false;
        }
        return true;
    }
    if (action->name == "hostRefuses") {
        // null: the host takes every write again.
        if (json.value("hostRefuses").isNull())
            return true;
        const QJsonValue nth = json.value("nth");
        const QJsonValue lasting = json.value("lasting");
        if (!writeNamed(json.value("hostRefuses").toString().toStdString()) ||
            (json.contains("nth") && (!nth.isDouble() || nth.toDouble() < 1 || nth.toDouble() != std::floor(nth.toDouble()))) ||
            (!lasting.isUndefined() && lasting != QJsonValue("kind") && lasting != QJsonValue("everything"))) {
            *error = QStringLiteral("(hostRefuses) names no kind of write, no \"nth\" write from 1 on, or a \"lasting\" "
                                    "neither \"kind\" nor \"everything\"");
            return false;
        }
        return true;
    }
    if (action->name == "storedText") {
        const QJsonObject at = json.value("storedText").toObject();
        if (!at.value("document").isString() || !at.value("storage").isString() || !at.value("index").isDouble() ||
            at.value("index").toDouble() < 0 || !json.value("from").isString() || json.value("from").toString().isEmpty() ||
            !json.value("to").isString()) {
            *error = QStringLiteral("(storedText) names no document, storage and index, or no \"from\" and \"to\" texts");
            return false;
        }
        return true;
    }
    for (const QString& key : knownActions().at(action->name))
        if (!json.contains(key)) {
            *error = QStringLiteral("(%1) lacks \"%2\"").arg(action->name, key);
            return false;
        }
    return true;
}

} // namespace

bool parseScript(const QJsonObject& json, const QString& baseDir, Script* script, QString* error)
{
    if (json.value("qxscript").toInt() != 1) {
        *error = QStringLiteral("not a script (\"qxscript\": 1 is missing)");
        return false;
    }
    for (const char* field : {"settings", "files", "dictionary"}) {
        if (json.contains(QLatin1String(field)) && !json.value(QLatin1String(field)).isString()) {
            *error = QStringLiteral("the field \"%1\" of the script is not a text").arg(QLatin1String(field));
            return false;
        }
    }
    if (json.contains("settings")) {
        const QString dir = QDir(baseDir).filePath(json.value("settings").toString());
        if (!QFileInfo(dir).isDir()) {
            *error = QStringLiteral("the settings folder %1 does not exist").arg(dir);
            return false;
        }
        script->settingsDir = dir;
    }
    if (json.contains("files")) {
        const QString dir = QDir(baseDir).filePath(json.value("files").toString());
        if (!QFileInfo(dir).isDir()) {
            *error = QStringLiteral("the files folder %1 does not exist").arg(dir);
            return false;
        }
        script->filesDir = dir;
    }
    if (json.contains("catalogue")) {
        const QJsonObject catalogue = json.value("catalogue").toObject();
        const QString dir = QDir(baseDir).filePath(catalogue.value("folder").toString());
        if (!catalogue.contains("folder") || !QFileInfo(dir).isDir()) {
            *error = QStringLiteral("the catalogue folder %1 does not exist").arg(dir);
            return false;
        }
        script->catalogueDir = dir;
        for (const QJsonValue& pick : catalogue.value("picks").toArray()) {
            if (!pick.isNull() && !pick.isString()) {
                *error = QStringLiteral("a catalogue pick is neither an object id nor null");
                return false;
            }
            script->cataloguePicks.push_back(pick.isNull() ? std::nullopt : std::optional<QString>(pick.toString()));
        }
        const QJsonObject models = catalogue.value("models").toObject();
        for (auto it = models.begin(); it != models.end(); ++it) {
            const QString file = it.value().toString();
            // A bare file name of the project: nothing outside the output folder is ever linked.
            if (file.isEmpty() || file != QFileInfo(file).fileName() || file == ".." || file == ".") {
                *error = QStringLiteral("a catalogue model is not a file name of the project");
                return false;
            }
            script->catalogueModels.emplace_back(it.key(), file);
        }
    }
    if (json.contains("exchangeLibrary")) {
        const QJsonObject exchange = json.value("exchangeLibrary").toObject();
        const QString file = exchange.value("file").toString();
        // A bare file name of the project, as for the catalogue's models.
        if (file.isEmpty() || file != QFileInfo(file).fileName() || file == ".." || file == ".") {
            *error = QStringLiteral("the exchange library's file is not a file name of the project");
            return false;
        }
        const QString when = exchange.value("when").toString("now");
        static const std::pair<const char*, ExchangeExport::When> whens[] = {
            {"now", ExchangeExport::When::Now}, {"later", ExchangeExport::When::Later}, {"never", ExchangeExport::When::Never}};
        const auto it = std::find_if(std::begin(whens), std::end(whens), [&](const auto& w) { return when == w.first; });
        const QJsonValue delay = exchange.value("delay");
        if (it == std::end(whens) || (!delay.isUndefined() && (!delay.isDouble() || delay.toInt(-1) < 0))) {
            *error = QStringLiteral("the exchange library's \"when\" or \"delay\" is not understood");
            return false;
        }
        script->exchangeFile = file;
        script->exchangeWhen = it->second;
        script->exchangeDelayMs = delay.toInt(script->exchangeDelayMs);
    }
    if (json.contains("stepBudget")) {
        const double seconds = json.value("stepBudget").toDouble(-1);
        // At most a day: a longer budget would overflow the clock's count and hang nothing less.
        if (!json.value("stepBudget").isDouble() || !(seconds > 0) || seconds > 86400) {
            *error = QStringLiteral("the script's \"stepBudget\" is not a number of seconds from 0 to 86400");
            return false;
        }
        script->stepBudget = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
    }
    script->dictionary = json.value("dictionary").toString("identity");
    if (script->dictionary != "identity" && script->dictionary != "mark") {
        *error = QStringLiteral("unknown dictionary \"%1\"").arg(script->dictionary);
        return false;
    }
    const QJsonValue steps = json.value("steps");
    if (!steps.isArray()) {
        *error = QStringLiteral("the script has no list of steps");
        return false;
    }
    int index = 0;
    for (const QJsonValue& v : steps.toArray()) {
        ++index;
        ScriptStep step;
        QString why;
        if (!parseStep(v, &step, &why)) {
            *error = QStringLiteral("step %1%2").arg(index).arg(why);
            return false;
        }
        script->steps.push_back(step);
    }
    return true;
}

bool parseStep(const QJsonValue& value, ScriptStep* step, QString* error)
{
    QString why;
    if (!parseAction(value, true, &step->action, &why)) {
        *error = QStringLiteral(" %1").arg(why);
        return false;
    }
    const QJsonValue user = step->action.json.value("user");
    if (!user.isUndefined() && !user.isArray()) {
        *error = QStringLiteral(": \"user\" is not a list of actions");
        return false;
    }
    int inner = 0;
    for (const QJsonValue& u : user.toArray()) {
        ++inner;
        ScriptAction action;
        if (!parseAction(u, false, &action, &why)) {
            *error = QStringLiteral(", user action %1 %2").arg(inner).arg(why);
            return false;
        }
        step->user.push_back(action);
    }
    return true;
}

namespace {

class StepMaker {
public:
    StepMaker(World& world, QString folder) : world_(world), folder_(std::move(folder)) {}

    bool make(const ScriptAction& a, Step* step)
    {
        const QJsonObject& j = a.json;
        const QJsonValue v = j.value(a.name);
        const QString& n = a.name;
        if (n == "pick") {
            qxapi::IQuorixAPIObjectPtr object;
            if (!v.isNull() && !resolve(v, &object))
                return false;
            *step = Step::pick(object);
        } else if (n == "select") {
            std::vector<qxapi::IQuorixAPIObjectPtr> objects;
            for (const QJsonValue& r : v.toArray()) {
                qxapi::IQuorixAPIObjectPtr object;
                if (!resolve(r, &object))
                    return false;
                objects.push_back(object);
            }
            *step = Step::select(objects);
        } else if (n == "editObject") {
            qxapi::IQuorixAPIObjectPtr object;
            if (!resolve(v, &object))
                return false;
            *step = Step::editObject(qxapi::IModelObjectPtr(object));
        } else if (n == "moveVertex") {
            const QJsonArray to = j.value("to").toArray();
            if (to.size() != 3 || std::any_of(to.begin(), to.end(), [](const QJsonValue& c) { return !c.isDouble(); }))
                return fail(QStringLiteral("\"to\" is not a point of three numbers"));
            QJsonObject curveRef = v.toObject();
            if (!curveRef.contains("object") || !curveRef.value("vertex").isDouble())
                return fail(QStringLiteral("moveVertex names no vertex of a curve"));
            // The vertex is checked as a reference names it; the step drags it through its curve.
            qxapi::IQuorixAPIObjectPtr vertex;
            if (!resolve(curveRef, &vertex))
                return false;
            const int k = curveRef.take("vertex").toInt();
            qxapi::IQuorixAPIObjectPtr curve;
            if (!resolve(curveRef, &curve))
                return false;
            *step = Step::moveVertex(qxapi::IModelObjectPtr(curve), k, to[0].toDouble(), to[1].toDouble(), to[2].toDouble());
        } else if (n == "pressButton") {
            const QString b = v.toString();
            *step = Step::pressButton(b == "esc" ? qxapi::pbEsc : b == "enter" ? qxapi::pbEnter : v.toInt(qxapi::pbEnter));
        } else if (n == "pressControl") {
            *step = j.contains("code") ? Step::pressControl(v.toInt(), j.value("code").toInt()) : Step::pressControl(v.toInt());
        } else if (n == "processCommand") {
            *step = Step::command(v.toInt());
        } else if (n == "chooseItem") {
            *step = j.contains("text") ? Step::chooseItem(v.toInt(), j.value("text").toString().toStdWString())
                                       : Step::chooseItem(v.toInt(), j.value("index").toInt());
        } else if (n == "setCheck") {
            *step = Step::setCheck(v.toInt(), j.value("checked").toBool());
        } else if (n == "typeText") {
            *step = Step::typeText(v.toInt(qxapi::qxNoControlId), j.value("text").toString().toStdWString());
            if (v.isString())
                step->caption = v.toString().toStdWString();
        } else if (n == "checkItem") {
            *step = Step::checkItem(v.toInt(), j.value("index").toInt(), j.value("checked").toBool());
        } else if (n == "selectCell") {
            *step = Step::selectCell(v.toInt(), j.value("row").toInt(), j.value("column").toInt());
        } else if (n == "typeCell") {
            *step = Step::typeCell(v.toInt(), j.value("row").toInt(), j.value("column").toInt(),
                                   j.value("text").toString().toStdWString());
        } else if (n == "notify") {
            *step = Step::notify();
        } else if (n == "mouse") {
            const QJsonArray xy = v.toArray();
            const bool down = j.value("action").toString() == "down";
            // at() answers a missing coordinate with nothing instead of reaching past the list.
            *step = down ? Step::mouseDown(xy.at(0).toInt(), xy.at(1).toInt()) : Step::mouseMove(xy.at(0).toInt(), xy.at(1).toInt());
        } else if (n == "repaint") {
            *step = Step::repaint();
        } else if (n == "deactivateFrame") {
            *step = Step::deactivateFrame();
        } else if (n == "hostEnd") {
            *step = Step::hostEnd();
        } else if (n == "hostStop") {
            *step = Step::hostStop();
        } else if (n == "open") {
            *step = Step::open(QDir(folder_).filePath(v.toString()).toStdWString(), j.value("visible").toBool(true));
        } else if (n == "activate" || n == "close") {
            Document* doc = document(v.toString());
            if (!doc)
                return fail(QStringLiteral("%1 is not open").arg(v.toString()));
            const qxapi::IQuorixDocumentPtr handle(static_cast<qxapi::IQuorixDocument3D*>(doc));
            *step = n == "activate" ? Step::activate(handle) : Step::close(handle, j.value("options").toInt(qxapi::qxCloseSave));
        } else if (n == "answer") {
            static const std::map<QString, int> answers{
                {"ok", qxapi::qxAnswerOk}, {"yes", qxapi::qxAnswerYes}, {"no", qxapi::qxAnswerNo}, {"cancel", 2}};
            auto it = answers.find(v.toString());
            *step = Step::answer(it != answers.end() ? it->second : v.toInt(qxapi::qxAnswerOk));
        } else if (n == "openFile") {
            // A relative path, like that of "open", lies in the output folder.
            *step = v.isNull() ? Step::cancelFile() : Step::openFile(QDir(folder_).filePath(v.toString()).toStdWString());
        } else if (n == "qt") {
            const QString what = v.toString();
            const QString name = j.value("name").toString();
            if (what == "click")
                *step = Step::qtClick(name);
            else if (what == "setText")
                *step = Step::qtSetText(name, j.value("text").toString());
            else if (what == "typeText")
                *step = Step::qtTypeText(name, j.value("text").toString());
            else if (what == "accept")
                *step = Step::qtAccept();
            else if (what == "reject")
                *step = Step::qtReject();
            else if (what == "esc")
                *step = Step::qtEsc();
            else if (what == "close")
                *step = Step::qtCloseWindow();
            else if (what == "selectRows" && j.contains("rows")) {
                std::vector<std::vector<int>> paths;
                for (const QJsonValue& p : j.value("rows").toArray()) {
                    std::vector<int> path;
                    for (const QJsonValue& i : p.isArray() ? p.toArray() : QJsonArray{p})
                        path.push_back(i.toInt(-1));
                    if (path.empty() || std::any_of(path.begin(), path.end(), [](int i) { return i < 0; }))
                        return fail(QStringLiteral("a row of \"rows\" is not a path of row indexes"));
                    paths.push_back(path);
                }
                if (paths.empty())
                    return fail(QStringLiteral("\"rows\" names no row"));
                *step = Step::qtSelectRowsAt(name, paths);
            } else if (what == "selectRows") {
                QStringList texts;
                for (const QJsonValue& t : j.value("texts").toArray())
                    texts << t.toString();
                *step = Step::qtSelectRows(name, j.value("column").toInt(), texts);
            } else if (what == "editCell")
                *step = Step::qtEditCell(name, j.value("row").toString(), j.value("column").toInt(), j.value("text").toString());
            else if (what == "trigger")
                *step = Step::qtTrigger(name);
            else if (what == "clickRow")
                *step = Step::qtClickRow(name, j.value("column").toInt(), j.value("text").toString());
            else if (what == "chooseInCell")
                *step = Step::qtChooseInCell(name, j.value("row").toString(), j.value("rowColumn").toInt(),
                                             j.value("column").toInt(), j.value("text").toString());
            else if (what == "checkCell")
                *step = Step::qtCheckCell(name, j.value("row").toInt(), j.value("column").toInt(),
                                          j.value("checked").toBool(true));
            else
                return fail(QStringLiteral("unknown Qt action \"%1\"").arg(what));
        }
        if (j.contains("on"))
            step->on(j.value("on").toString().toStdWString());
        return true;
    }

    QString error;

private:
    bool fail(const QString& why)
    {
        error = why;
        return false;
    }

    Document* document(const QString& name) const
    {
        if (name.isEmpty())
            return world_.app().active();
        for (const auto& d : world_.app().documents())
            if (QFileInfo(qs(d->path())).fileName() == name)
                return d.get();
        return nullptr;
    }

    bool resolve(const QJsonValue& ref, qxapi::IQuorixAPIObjectPtr* object)
    {
        const QJsonObject r = ref.toObject();
        Document* doc = document(r.value("document").toString());
        if (!doc)
            return fail(QStringLiteral("the object's document is not open"));
        std::vector<int> path;
        for (const QJsonValue& i : r.value("part").toArray())
            path.push_back(i.toInt(-1));
        if (!doc->definitionAt(path))
            return fail(QStringLiteral("no part at that path"));
        qxapi::IPartPtr part(static_cast<qxapi::IPart*>(doc->part(path).get()));
        if (!r.contains("object")) {
            *object = qxapi::IQuorixAPIObjectPtr(part);
            return true;
        }
        const std::wstring name = r.value("object").toString().toStdWString();
        qxapi::IModelContainerPtr container = part->GetModelContainer();
        for (const qxapi::IModelObjectPtr& o : container ? container->GetObjects(qxapi::qx3d_unknown)
                                                         : std::vector<qxapi::IModelObjectPtr>())
            if (o->GetName() == name) {
                if (r.contains("vertex") || r.contains("edge"))
                    return curvePart(r, o, object);
                *object = qxapi::IQuorixAPIObjectPtr(o);
                return true;
            }
        return fail(QStringLiteral("no object \"%1\" in that part").arg(r.value("object").toString()));
    }

    // A curve's vertex object ("vertex": k) or edge ("edge": k), counted from 0.
    bool curvePart(const QJsonObject& r, const qxapi::IModelObjectPtr& curve, qxapi::IQuorixAPIObjectPtr* object)
    {
        const bool vertex = r.contains("vertex");
        const int k = r.value(vertex ? "vertex" : "edge").toInt(-1);
        if (vertex) {
            // Asked only below the count: a vertex asked at the count would be made.
            qxapi::ICurveVertexParamPtr param;
            if (const qxapi::ISpline3DPtr spline{curve}; spline && k >= 0 && k < spline->GetVertexCount())
                param = spline->GetVertexParam(k);
            else if (const qxapi::IPolyLinePtr polyline{curve}; polyline && k >= 0 && k < polyline->GetVertexCount())
                param = polyline->GetVertexParam(k);
            if (const qxapi::IModelObjectPtr own = param ? param->GetVertexObject() : qxapi::IModelObjectPtr()) {
                *object = qxapi::IQuorixAPIObjectPtr(own);
                return true;
            }
            return fail(QStringLiteral("no vertex %1 of \"%2\"").arg(k).arg(r.value("object").toString()));
        }
        const qxapi::IFeaturePtr feature = curve->GetFeature();
        const std::vector<qxapi::IModelObjectPtr> edges = feature ? feature->GetObjects({qxapi::qx3d_edge})
                                                                  : std::vector<qxapi::IModelObjectPtr>();
        if (k < 0 || k >= static_cast<int>(edges.size()))
            return fail(QStringLiteral("no edge %1 of \"%2\"").arg(k).arg(r.value("object").toString()));
        *object = qxapi::IQuorixAPIObjectPtr(edges[static_cast<std::size_t>(k)]);
        return true;
    }

    World& world_;
    QString folder_;
};

} // namespace

bool makeStep(World& world, const QString& folder, const ScriptAction& action, Step* step, QString* error)
{
    StepMaker maker(world, folder);
    if (maker.make(action, step))
        return true;
    *error = maker.error;
    return false;
}

bool playHostStep(World& world, const ScriptAction& action, QString* error)
{
    if (action.name == "hostRefuses") {
        const QJsonValue kind = action.json.value("hostRefuses");
        const int nth = action.json.value("nth").toInt(1);
        const QString lasting = action.json.value("lasting").toString();
        if (kind.isNull())
            world.writes().disarm();
        else if (const std::optional<Write> write = writeNamed(kind.toString().toStdString()); lasting == "kind")
            world.writes().refuseFrom(nth, write);
        else if (lasting == "everything")
            world.writes().refuseEverythingFrom(nth, *write);
        else
            world.writes().refuseNth(nth, write);
        return true;
    }
    if (action.name != "storedText")
        return true;
    const QJsonObject at = action.json.value("storedText").toObject();
    const QString name = at.value("document").toString();
    Document* doc = nullptr;
    for (const auto& d : world.app().documents())
        if (!d->closed() && QFileInfo(qs(d->path())).fileName() == name)
            doc = d.get();
    const DefinitionPtr def = doc ? doc->definition() : DefinitionPtr();
    if (!def) {
        *error = QStringLiteral("%1 is not open").arg(name);
        return false;
    }
    const std::wstring storage = at.value("storage").toString().toStdWString();
    const std::size_t index = static_cast<std::size_t>(at.value("index").toInt());
    for (const CollectionPtr& collection : def->collections)
        for (const StoragePtr& data : collection ? collection->storages : std::vector<StoragePtr>()) {
            if (!data || data->removed || data->name != storage || index >= data->values.size())
                continue;
            QString value = qs(data->values[index]);
            const qsizetype from = value.indexOf(action.json.value("from").toString());
            if (from < 0)
                break;
            value.replace(from, action.json.value("from").toString().size(), action.json.value("to").toString());
            data->values[index] = value.toStdWString();
            doc->markDataChanged();
            return true;
        }
    *error = QStringLiteral("value %1 of the storage \"%2\" of %3 holds no \"%4\"")
                 .arg(index)
                 .arg(at.value("storage").toString(), name, action.json.value("from").toString());
    return false;
}

QString describeAction(const ScriptAction& action)
{
    const QJsonValue v = action.json.value(action.name);
    if (action.name == "open")
        return QStringLiteral("the user opens %1%2").arg(v.toString(), action.json.value("visible").toBool(true) ? "" : " hidden");
    if (action.name == "activate")
        return QStringLiteral("the user switches to %1").arg(v.toString());
    if (action.name == "close")
        return QStringLiteral("the user closes %1").arg(v.toString());
    if (action.name == "select")
        return QStringLiteral("the user selects %1 object(s)").arg(v.toArray().size());
    if (action.name == "command")
        return QStringLiteral("command %1").arg(v.toInt());
    if (action.name == "fileSizeLimit")
        return v.isNull() ? QStringLiteral("the disk has room again")
                          : QStringLiteral("the disk fills: no file grows beyond %1 bytes").arg(qint64(v.toDouble()));
    if (action.name == "hostRefuses") {
        if (v.isNull())
            return QStringLiteral("the host takes every write again");
        const QString lasting = action.json.value("lasting").toString();
        return QStringLiteral("the host refuses write %1 of %2 from here on%3")
            .arg(action.json.value("nth").toInt(1))
            .arg(v.toString(), lasting == "kind"         ? QStringLiteral(", and every later one of its kind")
                               : lasting == "everything" ? QStringLiteral(", and every later write")
                                                         : QString());
    }
    if (action.name == "storedText") {
        const QJsonObject at = v.toObject();
        return QStringLiteral("another program changes value %1 of \"%2\" in %3: %4 → %5")
            .arg(at.value("index").toInt())
            .arg(at.value("storage").toString(), at.value("document").toString(), action.json.value("from").toString(),
                 action.json.value("to").toString());
    }
    if (action.name == "moveVertex") {
        const QJsonArray to = action.json.value("to").toArray();
        return QStringLiteral("the user moves vertex %1 of %2 to (%3, %4, %5)")
            .arg(v.toObject().value("vertex").toInt())
            .arg(v.toObject().value("object").toString())
            .arg(to.at(0).toDouble())
            .arg(to.at(1).toDouble())
            .arg(to.at(2).toDouble());
    }
    if (action.name == "qt" && v.toString() == "selectRows") {
        // The rows chosen, by their texts or by their positions ("rows [1.0]": row 0 under top-level row 1).
        QStringList rows;
        for (const QJsonValue& p : action.json.value("rows").toArray()) {
            QStringList path;
            for (const QJsonValue& i : p.isArray() ? p.toArray() : QJsonArray{p})
                path << QString::number(i.toInt());
            rows << "[" + path.join(u'.') + "]";
        }
        for (const QJsonValue& t : action.json.value("texts").toArray())
            rows << t.toString();
        return QStringLiteral("the user: qt selectRows %1: %2%3")
            .arg(action.json.value("name").toString(), action.json.contains("rows") ? "rows " : "", rows.join(", "));
    }
    if (action.name == "qt")
        return QStringLiteral("the user: qt %1 %2").arg(v.toString(), action.json.value("name").toString()).trimmed();
    return QStringLiteral("the user: %1").arg(action.name);
}

} // namespace qxhost
