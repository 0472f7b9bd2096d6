#include "host/model.h"

#include "host/files.h"

#include <QCborValue>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_set>

namespace qxhost {

ObjectData* Definition::object(int id)
{
    // Ids grow in creation order, so a binary search finds them at once; a file whose ids are out of
    // order is still searched whole.
    auto it = std::lower_bound(objects.begin(), objects.end(), id, [](const ObjectData& o, int v) { return o.id < v; });
    if (it != objects.end() && it->id == id)
        return &*it;
    for (auto& o : objects)
        if (o.id == id)
            return &o;
    return nullptr;
}

ObjectData* Definition::object(int id, std::size_t& hint)
{
    if (hint < objects.size() && objects[hint].id == id)
        return &objects[hint];
    ObjectData* d = object(id);
    if (d)
        hint = static_cast<std::size_t>(d - objects.data());
    return d;
}

const std::vector<std::pair<int, int>>* Definition::named(const std::wstring& objectName)
{
    const std::uint64_t stamp = dirty.stamp();
    if (!names || names->stamp != stamp) {
        if (scannedAt != stamp) {
            scannedAt = stamp;
            return nullptr;
        }
        auto index = std::make_shared<ObjectNames>();
        index->stamp = stamp;
        for (const ObjectData& o : objects)
            index->byName[o.name].emplace_back(o.kind, o.id);
        names = std::move(index);
    }
    static const std::vector<std::pair<int, int>> none;
    const auto found = names->byName.find(objectName);
    return found == names->byName.end() ? &none : &found->second;
}

namespace {

// A number that is a whole int, held as one by the fields of a vertex or a reference ("-0" is not).
std::optional<int> wholeNumber(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max() || d != std::floor(d) ||
        (d == 0 && std::signbit(d)))
        return std::nullopt;
    return static_cast<int>(d);
}

std::optional<std::array<double, 3>> threeNumbers(const QJsonValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray a = v.toArray();
    if (a.size() != 3 || !a.at(0).isDouble() || !a.at(1).isDouble() || !a.at(2).isDouble())
        return std::nullopt;
    return std::array<double, 3>{a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble()};
}

} // namespace

VertexEntry::VertexEntry(const QJsonObject& json)
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("id") || key == QLatin1String("point") || key == QLatin1String("r") || key == QLatin1String("assoc"))
            insert(key.toLatin1().constData(), it.value());
        else
            rest_.insert(key, it.value());
    }
}

QJsonObject VertexEntry::toJson() const
{
    QJsonObject json = rest_;
    if (has(Id))
        json.insert(QLatin1String("id"), id_);
    if (has(Point))
        json.insert(QLatin1String("point"), QJsonArray{point_[0], point_[1], point_[2]});
    if (has(Radius))
        json.insert(QLatin1String("r"), r_);
    if (has(Assoc))
        json.insert(QLatin1String("assoc"), assoc_.toJson());
    return json;
}

QJsonValue VertexEntry::value(const char* key) const
{
    const std::string_view k(key);
    if (k == "id" && has(Id))
        return id_;
    if (k == "point" && has(Point))
        return QJsonArray{point_[0], point_[1], point_[2]};
    if (k == "r" && has(Radius))
        return r_;
    if (k == "assoc" && has(Assoc))
        return assoc_.toJson();
    return rest_.value(QLatin1String(key));
}

bool VertexEntry::contains(const char* key) const
{
    const std::string_view k(key);
    if ((k == "id" && has(Id)) || (k == "point" && has(Point)) || (k == "r" && has(Radius)) || (k == "assoc" && has(Assoc)))
        return true;
    return rest_.contains(QLatin1String(key));
}

void VertexEntry::insert(const char* key, const QJsonValue& value)
{
    remove(key);
    const std::string_view k(key);
    if (k == "id") {
        if (const std::optional<int> id = wholeNumber(value)) {
            id_ = *id;
            fields_ |= Id;
            return;
        }
    } else if (k == "point") {
        if (const std::optional<std::array<double, 3>> p = threeNumbers(value)) {
            setPoint(*p);
            return;
        }
    } else if (k == "r") {
        if (value.isDouble()) {
            r_ = value.toDouble();
            fields_ |= Radius;
            return;
        }
    } else if (k == "assoc") {
        if (value.isObject()) {
            assoc_ = ObjectRef::fromJson(value.toObject());
            fields_ |= Assoc;
            return;
        }
    }
    rest_.insert(QLatin1String(key), value);
}

void VertexEntry::remove(const char* key)
{
    const std::string_view k(key);
    if (k == "id")
        fields_ &= static_cast<unsigned char>(~Id);
    else if (k == "point")
        fields_ &= static_cast<unsigned char>(~Point);
    else if (k == "r")
        fields_ &= static_cast<unsigned char>(~Radius);
    else if (k == "assoc") {
        fields_ &= static_cast<unsigned char>(~Assoc);
        assoc_ = ObjectRef();
    }
    if (!rest_.isEmpty())
        rest_.remove(QLatin1String(key));
}

int VertexList::indexOf(int id) const
{
    if (positions_.size() != entries.size()) {
        positions_.clear();
        for (std::size_t i = 0; i < entries.size(); ++i)
            positions_[entries[i].id()] = static_cast<int>(i);
    }
    const auto found = positions_.find(id);
    return found == positions_.end() ? -1 : found->second;
}

void VertexList::appended()
{
    // Kept up to date only when it was whole before the append.
    if (positions_.size() + 1 == entries.size())
        positions_[entries.back().id()] = static_cast<int>(entries.size() - 1);
    else
        positions_.clear();
}

QJsonObject ObjectData::storedData() const
{
    if (!vertexList)
        return extra;
    QJsonObject data = extra;
    QJsonArray vertices;
    for (const VertexEntry& entry : vertexList->entries)
        vertices.append(entry.toJson());
    data.insert("vertices", vertices);
    data.insert("nextVertex", vertexList->next);
    return data;
}

ObjectData& Definition::addObject(int kind, const std::wstring& objectName)
{
    ObjectData o;
    o.id = nextId++;
    o.kind = kind;
    o.name = objectName;
    objects.push_back(std::move(o));
    dirty = true;
    return objects.back();
}

std::wstring pathKey(const std::vector<int>& path)
{
    // Written digit by digit: every attribute lookup of a part builds its key.
    std::wstring key;
    key.reserve(path.size() * 4);
    wchar_t digits[12];
    for (int i : path) {
        long long v = i;
        if (v < 0) {
            key += L'-';
            v = -v;
        }
        int n = 0;
        do {
            digits[n++] = static_cast<wchar_t>(L'0' + v % 10);
            v /= 10;
        } while (v > 0);
        while (n > 0)
            key += digits[--n];
        key += L'#';
    }
    return key;
}

std::vector<int> pathFromKey(const QString& key)
{
    std::vector<int> path;
    for (const QString& piece : key.split('#', Qt::SkipEmptyParts))
        path.push_back(piece.toInt());
    return path;
}

ObjectRef::ObjectRef(std::vector<int> occ, int id, int vertex, int edge)
    : occ_(std::move(occ)), id_(id), vertex_(std::max(vertex, -1)), edge_(std::max(edge, -1)), fields_(true), hasOcc_(true)
{
}

ObjectRef ObjectRef::fromJson(const QJsonObject& json)
{
    ObjectRef ref;
    if (json.isEmpty())
        return ref;
    auto number = [](const QJsonValue& v, int* out) {
        const std::optional<int> whole = wholeNumber(v);
        if (whole)
            *out = *whole;
        return whole.has_value();
    };
    bool fits = number(json.value("id"), &ref.id_);
    for (auto it = json.begin(); fits && it != json.end(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("vertex")) {
            fits = number(it.value(), &ref.vertex_) && ref.vertex_ >= 0;
        } else if (key == QLatin1String("edge")) {
            fits = number(it.value(), &ref.edge_) && ref.edge_ >= 0;
        } else if (key == QLatin1String("occ")) {
            const QString occ = it.value().toString();
            ref.occ_ = pathFromKey(occ);
            ref.hasOcc_ = true;
            fits = it.value().isString() && pathKey(ref.occ_) == occ.toStdWString();
        } else if (key == QLatin1String("in")) {
            fits = it.value().isString();
            ref.hasIn_ = true;
            // The references of one document name its one file: they share the text.
            static thread_local QString lastFile;
            const QString file = it.value().toString();
            if (file != lastFile)
                lastFile = file;
            ref.in_ = lastFile;
        } else {
            fits = key == QLatin1String("id");
        }
    }
    if (!fits) {
        ObjectRef whole;
        whole.whole_ = json;
        return whole;
    }
    ref.fields_ = true;
    return ref;
}

QJsonObject ObjectRef::toJson() const
{
    if (!fields_)
        return whole_;
    QJsonObject json{{"id", id_}};
    if (hasOcc_)
        json.insert("occ", QString::fromStdWString(pathKey(occ_)));
    if (hasIn_)
        json.insert("in", in_);
    if (vertex_ >= 0)
        json.insert("vertex", vertex_);
    if (edge_ >= 0)
        json.insert("edge", edge_);
    return json;
}

std::vector<int> ObjectRef::occ() const { return fields_ ? occ_ : pathFromKey(whole_.value("occ").toString()); }

int ObjectRef::id() const { return fields_ ? id_ : whole_.value("id").toInt(); }

void ObjectRef::setOcc(const std::vector<int>& path)
{
    if (fields_)
        occ_ = path, hasOcc_ = true;
    else
        whole_.insert("occ", QString::fromStdWString(pathKey(path)));
}

namespace {

QString q(const std::wstring& s) { return QString::fromStdWString(s); }
std::wstring w(const QJsonValue& v) { return v.toString().toStdWString(); }

bool typed(const QJsonObject& o, const char* key, QJsonValue::Type type, const char* where, QString* error);
bool allTyped(const QJsonObject& o, std::initializer_list<std::pair<const char*, QJsonValue::Type>> fields, const char* where,
              QString* error);

// A list whose entries all have the type; an absent value is an empty list. Otherwise an error
// naming what it is.
bool listOf(const QJsonValue& v, QJsonValue::Type type, const char* what, QString* error)
{
    if (v.isUndefined())
        return true;
    if (!v.isArray()) {
        *error = QStringLiteral("%1 are not a list").arg(QLatin1String(what));
        return false;
    }
    for (const auto& entry : v.toArray())
        if (entry.type() != type) {
            *error = QStringLiteral("%1 hold an entry of another type").arg(QLatin1String(what));
            return false;
        }
    return true;
}

// The cells of one file's tables by text: cells of equal text share one string.
class CellPool {
public:
    Cell operator()(const QJsonValue& v)
    {
        const QString text = v.toString();
        if (text.isEmpty())
            return {};
        auto it = cells_.constFind(text);
        if (it == cells_.cend())
            it = cells_.insert(text, Cell(text.toStdWString()));
        return it.value();
    }

private:
    QHash<QString, Cell> cells_;
};

// The lists and objects in the data of one file's objects by their content: those that repeat (the
// bodies of every tube of one wire, the segments of the routes along one path) are held once and
// shared, each copied only when one of them is changed. Keyed by their CBOR encoding, which, unlike
// their JSON text, tells a whole number from a double.
class ValuePool {
public:
    QJsonObject data(const QJsonValue& v)
    {
        QJsonObject data = v.toObject();
        for (auto it = data.begin(); it != data.end(); ++it) {
            const QJsonValue member = it.value();
            if (member.isArray() || member.isObject())
                it.value() = shared(member);
        }
        return data;
    }

private:
    QJsonValue shared(const QJsonValue& v)
    {
        const QByteArray key = QCborValue::fromJsonValue(v).toCbor();
        const auto it = values_.constFind(key);
        if (it != values_.cend())
            return it.value();
        values_.insert(key, v);
        return v;
    }
    QHash<QByteArray, QJsonValue> values_;
};

bool tablesFromJson(const QJsonValue& v, Tables& tables, CellPool& pool, QString* error)
{
    if (!listOf(v, QJsonValue::Object, "attribute tables", error))
        return false;
    for (const auto& tv : v.toArray()) {
        const QJsonObject to = tv.toObject();
        if (!typed(to, "columns", QJsonValue::Double, "an attribute table", error) ||
            !listOf(to.value("rows"), QJsonValue::Array, "the rows of an attribute table", error))
            return false;
        auto t = std::make_shared<TableData>();
        t->columns = to.value("columns").toInt(3);
        if (t->columns < 3 || t->columns > 64) {
            *error = "attribute table with a bad column count";
            return false;
        }
        const QJsonArray rows = to.value("rows").toArray();
        t->reserveRows(static_cast<std::size_t>(rows.size()));
        std::vector<Cell> row;
        for (const auto& rv : rows) {
            const QJsonArray cells = rv.toArray();
            if (!listOf(cells, QJsonValue::String, "the cells of an attribute row", error))
                return false;
            row.clear();
            for (int c = 0; c < t->columns && c < cells.size(); ++c)
                row.push_back(pool(cells[c]));
            t->appendRow(std::move(row));
        }
        tables.push_back(std::move(t));
    }
    return true;
}

// A field present with another type than the reader expects is an error naming the field.
bool typed(const QJsonObject& o, const char* key, QJsonValue::Type type, const char* where, QString* error)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.type() == type)
        return true;
    static const char* const names[] = {"null", "a boolean", "a number", "a text", "a list", "an object"};
    const int t = static_cast<int>(type);
    *error = QStringLiteral("the field \"%1\" of %2 is not %3").arg(QLatin1String(key), QLatin1String(where),
                                                                 QLatin1String(t >= 0 && t < 6 ? names[t] : "valid"));
    return false;
}

bool allTyped(const QJsonObject& o, std::initializer_list<std::pair<const char*, QJsonValue::Type>> fields, const char* where,
              QString* error)
{
    for (const auto& [key, type] : fields)
        if (!typed(o, key, type, where, error))
            return false;
    return true;
}

// A whole number in [low, high], refused rather than converted.
bool wholeIn(const QJsonValue& v, double low, double high, double* out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < low || d > high)
        return false;
    *out = d;
    return true;
}

int embeddedDepth(const Definition& def)
{
    int deepest = 0;
    for (const auto& c : def.children)
        if (c.embedded)
            deepest = std::max(deepest, 1 + embeddedDepth(*c.embedded));
    return deepest;
}

std::array<double, 3> vec3(const QJsonValue& v, std::array<double, 3> fallback)
{
    const QJsonArray a = v.toArray();
    if (a.size() != 3)
        return fallback;
    return {a[0].toDouble(), a[1].toDouble(), a[2].toDouble()};
}

QJsonObject propertiesToJson(const std::map<std::wstring, PropertyData>& properties)
{
    QJsonObject out;
    for (const auto& [name, p] : properties) {
        QJsonArray data;
        for (const auto& [key, value] : p.userData)
            data.append(QJsonArray{q(key), q(value)});
        QJsonObject jp{{"userData", data}};
        if (p.set)
            jp.insert("value", q(p.value));
        out.insert(q(name), jp);
    }
    return out;
}

bool propertiesFromJson(const QJsonObject& json, std::map<std::wstring, PropertyData>& properties, QString* error)
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!it.value().isObject()) {
            *error = "a property is not an object";
            return false;
        }
        const QJsonObject jp = it.value().toObject();
        if (!typed(jp, "value", QJsonValue::String, "a property", error) ||
            !listOf(jp.value("userData"), QJsonValue::Array, "the user data of a property", error))
            return false;
        PropertyData p;
        p.set = jp.contains("value");
        p.value = w(jp.value("value"));
        for (const auto& v : jp.value("userData").toArray()) {
            const QJsonArray pair = v.toArray();
            if (pair.size() != 2 || !pair.at(0).isString() || !pair.at(1).isString()) {
                *error = "the user data of a property hold an entry that is not a pair of texts";
                return false;
            }
            p.userData.emplace_back(w(pair.at(0)), w(pair.at(1)));
        }
        properties[it.key().toStdWString()] = std::move(p);
    }
    return true;
}

class Elements;
bool matesFromJson(const Elements& list, Definition& def, QString* error);

// Compact JSON text appended entry by entry: a document is turned into text once, straight from its
// definition, and never held as a JSON tree beside its text.
class JsonText {
public:
    // With a sink, the text is handed to it as it grows, so that no document stands whole as text.
    explicit JsonText(QByteArray& out, WholeFileWriter* sink = nullptr) : out_(out), sink_(sink) {}

    void open(char bracket)
    {
        separate();
        out_ += bracket;
        first_ = true;
    }
    void close(char bracket)
    {
        out_ += bracket;
        first_ = false;
    }
    // A member's name; its value follows.
    void key(const char* name)
    {
        separate();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        first_ = true;
    }
    void key(const std::wstring& name)
    {
        separate();
        string(name);
        out_ += ':';
        first_ = true;
    }
    void value(bool b)
    {
        separate();
        out_ += b ? "true" : "false";
    }
    void value(int i)
    {
        separate();
        out_ += QByteArray::number(i);
    }
    void value(double d)
    {
        separate();
        // As Qt's own writer: the shortest text that reads back the same number, null for what
        // JSON cannot hold.
        out_ += std::isfinite(d) ? QByteArray::number(d, 'g', QLocale::FloatingPointShortest) : QByteArray("null");
    }
    void value(const std::wstring& s)
    {
        separate();
        string(s);
    }
    void value(const char* ascii)
    {
        separate();
        out_ += '"';
        out_ += ascii;
        out_ += '"';
    }
    void value(const QJsonObject& o)
    {
        separate();
        out_ += QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    void value(const QJsonArray& a)
    {
        separate();
        out_ += QJsonDocument(a).toJson(QJsonDocument::Compact);
    }
    void null()
    {
        separate();
        out_ += "null";
    }
    template <typename T>
    void member(const char* name, const T& v)
    {
        key(name);
        value(v);
    }

private:
    static constexpr qsizetype spillAt = 1 << 20;

    void separate()
    {
        if (sink_ && out_.size() >= spillAt) {
            sink_->write(out_);
            out_.resize(0);
        }
        if (!first_)
            out_ += ',';
        first_ = false;
    }
    // Escaped as Qt's writer escapes the text made of it: UTF-8 throughout, a code in hex for a
    // control character, U+FFFD for what is no character. Made up in a buffer kept for the next,
    // and appended at once.
    void string(const std::wstring& s)
    {
        static const char hex[] = "0123456789abcdef";
        std::string& t = scratch_;
        t.clear();
        t += '"';
        for (const wchar_t w : s) {
            char32_t c = static_cast<char32_t>(w);
            switch (c) {
            case '"': t += "\\\""; continue;
            case '\\': t += "\\\\"; continue;
            case '\b': t += "\\b"; continue;
            case '\f': t += "\\f"; continue;
            case '\n': t += "\\n"; continue;
            case '\r': t += "\\r"; continue;
            case '\t': t += "\\t"; continue;
            default: break;
            }
            if (c < 0x20) {
                t += "\\u00";
                t += hex[c >> 4];
                t += hex[c & 15];
            } else if (c < 0x80) {
                t += static_cast<char>(c);
            } else {
                if (c > 0x10ffff || (c >= 0xd800 && c < 0xe000))
                    c = 0xfffd;
                const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
                t += static_cast<char>((tail == 1 ? 0xc0 : tail == 2 ? 0xe0 : 0xf0) | (c >> (6 * tail)));
                for (int k = tail - 1; k >= 0; --k)
                    t += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3f));
            }
        }
        t += '"';
        out_.append(t.data(), qsizetype(t.size()));
    }

    QByteArray& out_;
    WholeFileWriter* sink_ = nullptr;
    bool first_ = true;
    std::string scratch_;
};

void writeTables(JsonText& out, const Tables& tables)
{
    out.open('[');
    for (const auto& t : tables) {
        out.open('{');
        out.member("columns", t->columns);
        out.key("rows");
        out.open('[');
        for (std::size_t r = 0; r < t->rowCount(); ++r) {
            out.open('[');
            for (const Cell& c : t->row(r))
                out.value(c.text());
            out.close(']');
        }
        out.close(']');
        out.close('}');
    }
    out.close(']');
}

void writeVector(JsonText& out, const std::array<double, 3>& v)
{
    out.open('[');
    for (double d : v)
        out.value(d);
    out.close(']');
}

// A definition as an object, its members in the order Qt's writer gives them (by name), so that a
// document read and written again by Qt keeps its bytes. A document's file also says what it is.
void writeDefinition(JsonText& out, const Definition& def, bool withDocumentData, bool asFile)
{
    out.open('{');
    out.key("children");
    out.open('[');
    for (const auto& c : def.children) {
        out.open('{');
        out.key("axes");
        out.open('[');
        for (const auto& axis : c.placement.axes)
            writeVector(out, axis);
        out.close(']');
        if (c.embedded) {
            out.key("embedded");
            writeDefinition(out, *c.embedded, false, false);
        }
        out.member("embodiment", c.embodiment);
        out.member("excluded", c.excluded);
        if (!c.embedded)
            out.member("external", c.externalPath);
        out.member("fixed", c.fixed);
        out.member("hidden", c.hidden);
        out.key("origin");
        writeVector(out, c.placement.origin);
        out.member("partFlag", c.partFlag);
        out.close('}');
    }
    out.close(']');
    out.member("detail", def.detail);
    if (asFile)
        out.member("kind", def.detail ? "part" : "assembly");
    if (!def.mates.empty()) {
        // Mate by mate: a document with many never has them as one tree beside its text.
        out.key("mates");
        out.open('[');
        for (const auto& m : def.mates)
            out.value(QJsonObject{{"id", m.id},
                                  {"type", m.type},
                                  {"first", m.first.toJson()},
                                  {"second", m.second.toJson()},
                                  {"value", m.value},
                                  {"alignment", m.alignment},
                                  {"excluded", m.excluded}});
        out.close(']');
    }
    out.member("nextId", def.nextId);
    if (!def.mates.empty())
        out.member("nextMateId", def.nextMateId);
    out.key("objects");
    out.open('[');
    for (const auto& o : def.objects) {
        out.open('{');
        out.member("color", static_cast<double>(o.color));
        if (const QJsonObject data = o.storedData(); !data.isEmpty())
            out.member("data", data);
        out.member("excluded", o.excluded);
        out.member("hidden", o.hidden);
        out.member("id", o.id);
        out.member("kind", o.kind);
        out.member("name", o.name);
        out.key("tables");
        writeTables(out, o.tables);
        out.close('}');
    }
    out.close(']');
    if (withDocumentData) {
        out.key("occurrenceTables");
        out.open('{');
        for (const auto& [key, tables] : def.occurrenceTables)
            if (!tables.empty()) {
                out.key(key);
                writeTables(out, tables);
            }
        out.close('}');
    }
    // The path the references made in this document name it by, so that a copy or a move of the
    // file opens the same.
    if (asFile && !def.path.empty())
        out.member("path", def.path);
    if (asFile)
        out.member("qxhost", 1);
    if (withDocumentData) {
        out.key("storages");
        out.open('[');
        for (const auto& col : def.collections) {
            if (!col) {
                out.null();
                continue;
            }
            out.open('[');
            for (const auto& s : col->storages) {
                out.open('{');
                out.member("name", s->name);
                out.key("values");
                out.open('[');
                for (const auto& v : s->values)
                    out.value(v);
                out.close(']');
                out.close('}');
            }
            out.close(']');
        }
        out.close(']');
    }
    QJsonObject top{{"name", q(def.name)},
                    {"marking", q(def.marking)},
                    {"partFlag", def.partFlag},
                    {"embodiments", QJsonObject{{"count", def.embodimentCount}, {"current", def.embodimentCurrent}}}};
    if (!def.mass.isEmpty())
        top.insert("mass", def.mass);
    if (!def.axisOZ)
        top.insert("noAxisOZ", true);
    if (def.bodyBox) {
        QJsonArray box;
        for (double v : *def.bodyBox)
            box.append(v);
        top.insert("bodyBox", box);
    }
    if (!def.properties.empty())
        top.insert("properties", propertiesToJson(def.properties));
    out.member("top", top);
    out.close('}');
}

} // namespace

QJsonObject definitionToJson(const Definition& def, bool withDocumentData)
{
    QByteArray text;
    JsonText out(text);
    writeDefinition(out, def, withDocumentData, false);
    return QJsonDocument::fromJson(text).object();
}

namespace {

// The elements of a document's long list: from a parsed tree, or parsed one at a time from the
// document's text, so that a large document never stands whole as a tree beside its definition.
class Elements {
public:
    struct Slice {
        qsizetype from = 0;
        qsizetype to = 0;
    };
    using Adjust = std::function<void(QJsonValue&)>;

    explicit Elements(QJsonArray parsed) : parsed_(std::move(parsed)) {}
    Elements(const QByteArray& text, std::vector<Slice> slices, const Adjust* adjust)
        : text_(&text), slices_(std::move(slices)), adjust_(adjust)
    {
    }
    qsizetype size() const { return text_ ? static_cast<qsizetype>(slices_.size()) : parsed_.size(); }
    // False when the element's text does not parse: the caller reads the file whole for the reason.
    bool at(qsizetype i, QJsonValue* out) const;
    // Whether every element is an object (one given as text is, when it parses).
    bool allObjects() const
    {
        if (text_)
            return std::all_of(slices_.begin(), slices_.end(), [this](Slice e) { return text_->at(e.from) == '{'; });
        return std::all_of(parsed_.begin(), parsed_.end(), [](const QJsonValue& v) { return v.isObject(); });
    }

    // One JSON value of the text, scalars included.
    static bool parse(const QByteArray& text, Slice slice, QJsonValue* out);

private:
    QJsonArray parsed_;
    const QByteArray* text_ = nullptr;
    std::vector<Slice> slices_;
    const Adjust* adjust_ = nullptr;
};

bool Elements::parse(const QByteArray& text, Slice slice, QJsonValue* out)
{
    const QByteArray raw = QByteArray::fromRawData(text.constData() + slice.from, slice.to - slice.from);
    const char first = raw.isEmpty() ? '\0' : raw.front();
    QJsonParseError parseError{};
    if (first == '{' || first == '[') {
        const QJsonDocument doc = QJsonDocument::fromJson(raw, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return false;
        *out = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        return true;
    }
    const QJsonDocument doc = QJsonDocument::fromJson('[' + raw + ']', &parseError);
    if (parseError.error != QJsonParseError::NoError || doc.array().size() != 1)
        return false;
    *out = doc.array().at(0);
    return true;
}

bool Elements::at(qsizetype i, QJsonValue* out) const
{
    if (!text_) {
        *out = parsed_.at(i);
        return true;
    }
    if (!parse(*text_, slices_[static_cast<std::size_t>(i)], out))
        return false;
    if (adjust_ && *adjust_)
        (*adjust_)(*out);
    return true;
}

// Said when an element of a document read in parts does not parse; never shown, as the file is then
// read whole for the parser's own reason.
const char* const unparsedElement = "an element of the document does not parse";

bool matesFromJson(const Elements& list, Definition& def, QString* error)
{
    using T = QJsonValue::Type;
    if (!list.allObjects()) {
        *error = "the mates hold an entry of another type";
        return false;
    }
    std::unordered_set<int> ids;
    for (qsizetype index = 0; index < list.size(); ++index) {
        QJsonValue v;
        if (!list.at(index, &v)) {
            *error = unparsedElement;
            return false;
        }
        const QJsonObject jm = v.toObject();
        if (!allTyped(jm, {{"id", T::Double}, {"type", T::Double}, {"first", T::Object}, {"second", T::Object},
                           {"value", T::Double}, {"alignment", T::Double}, {"excluded", T::Bool}},
                      "a mate", error))
            return false;
        MateData m;
        m.id = jm.value("id").toInt();
        if (m.id <= 0 || !ids.insert(m.id).second) {
            *error = "a mate without a valid id";
            return false;
        }
        m.type = jm.value("type").toInt();
        m.first = ObjectRef::fromJson(jm.value("first").toObject());
        m.second = ObjectRef::fromJson(jm.value("second").toObject());
        m.value = jm.value("value").toDouble();
        m.alignment = jm.value("alignment").toInt();
        m.excluded = jm.value("excluded").toBool();
        def.nextMateId = std::max(def.nextMateId, m.id + 1);
        def.mates.push_back(std::move(m));
    }
    return true;
}

// A document read from its text: the long lists apart, element by element.
struct DocumentLists {
    Elements objects;
    Elements children;
    Elements mates;
};

DefinitionPtr definitionFromJson(const QJsonObject& json, bool withDocumentData, QString* error, int depth,
                                 const DocumentLists* lists = nullptr)
{
    if (depth > maxEmbeddedDepth) {
        *error = QStringLiteral("components nested deeper than %1 levels").arg(maxEmbeddedDepth);
        return nullptr;
    }
    using T = QJsonValue::Type;
    if (!allTyped(json, {{"detail", T::Bool}, {"top", T::Object}, {"nextId", T::Double}, {"nextMateId", T::Double},
                         {"objects", T::Array}, {"children", T::Array}, {"mates", T::Array},
                         {"occurrenceTables", T::Object}, {"storages", T::Array}},
                  "the document", error) ||
        !allTyped(json.value("top").toObject(), {{"name", T::String}, {"marking", T::String}, {"partFlag", T::Bool},
                                                 {"embodiments", T::Object}, {"mass", T::Object}, {"noAxisOZ", T::Bool},
                                                 {"bodyBox", T::Array}, {"properties", T::Object}},
                  "the top part", error) ||
        !allTyped(json.value("top").toObject().value("embodiments").toObject(), {{"count", T::Double}, {"current", T::Double}},
                  "the embodiments", error) ||
        !listOf(json.value("top").toObject().value("bodyBox"), T::Double, "the numbers of the body box", error))
        return nullptr;
    auto def = std::make_shared<Definition>();
    CellPool cells;
    ValuePool values;
    def->detail = json.value("detail").toBool();
    const QJsonObject top = json.value("top").toObject();
    def->name = w(top.value("name"));
    def->marking = w(top.value("marking"));
    def->partFlag = top.value("partFlag").toBool();
    def->mass = top.value("mass").toObject();
    const QJsonObject emb = top.value("embodiments").toObject();
    def->embodimentCount = std::max(1, emb.value("count").toInt(1));
    def->embodimentCurrent = emb.value("current").toInt(0);
    def->axisOZ = !top.value("noAxisOZ").toBool();
    if (const QJsonArray box = top.value("bodyBox").toArray(); box.size() == 6) {
        std::array<double, 6> b{};
        for (int i = 0; i < 6; ++i)
            b[static_cast<std::size_t>(i)] = box[i].toDouble();
        def->bodyBox = b;
    }
    def->nextId = std::max(1, json.value("nextId").toInt(1));
    if (!propertiesFromJson(top.value("properties").toObject(), def->properties, error))
        return nullptr;
    def->nextMateId = std::max(1, json.value("nextMateId").toInt(1));
    if (!matesFromJson(lists ? lists->mates : Elements(json.value("mates").toArray()), *def, error))
        return nullptr;
    if (!json.value("objects").isUndefined() && !json.value("objects").isArray()) {
        *error = "the model objects are not a list";
        return nullptr;
    }
    std::unordered_set<int> ids;
    const Elements objectList = lists ? lists->objects : Elements(json.value("objects").toArray());
    def->objects.reserve(static_cast<std::size_t>(objectList.size()));
    for (qsizetype index = 0; index < objectList.size(); ++index) {
        QJsonValue ov;
        if (!objectList.at(index, &ov)) {
            *error = unparsedElement;
            return nullptr;
        }
        if (!ov.isObject()) {
            *error = "a model object is not an object";
            return nullptr;
        }
        const QJsonObject jo = ov.toObject();
        if (!allTyped(jo, {{"kind", T::Double}, {"name", T::String}, {"hidden", T::Bool}, {"excluded", T::Bool},
                           {"data", T::Object}, {"tables", T::Array}},
                      "a model object", error))
            return nullptr;
        ObjectData o;
        double number = 0;
        if (!wholeIn(jo.value("id"), 1, std::numeric_limits<int>::max() - 1, &number)) {
            *error = "a model object without a valid id (a whole number from 1 to 2147483646)";
            return nullptr;
        }
        o.id = static_cast<int>(number);
        if (!ids.insert(o.id).second) {
            *error = QStringLiteral("two model objects with the id %1").arg(o.id);
            return nullptr;
        }
        if (!wholeIn(jo.value("kind").isUndefined() ? QJsonValue(0) : jo.value("kind"), std::numeric_limits<int>::min(),
                     std::numeric_limits<int>::max(), &number)) {
            *error = QStringLiteral("the model object %1 has a kind that is not a whole number").arg(o.id);
            return nullptr;
        }
        o.kind = static_cast<int>(number);
        o.name = w(jo.value("name"));
        if (!wholeIn(jo.value("color").isUndefined() ? QJsonValue(0) : jo.value("color"), 0, 4294967295.0, &number)) {
            *error = QStringLiteral("the model object %1 has a colour outside 0 to 4294967295").arg(o.id);
            return nullptr;
        }
        o.color = static_cast<std::uint32_t>(number);
        o.hidden = jo.value("hidden").toBool();
        o.excluded = jo.value("excluded").toBool();
        o.extra = values.data(jo.value("data"));
        if (!tablesFromJson(jo.value("tables"), o.tables, cells, error))
            return nullptr;
        def->nextId = std::max(def->nextId, o.id + 1);
        def->objects.push_back(std::move(o));
    }
    const Elements childList = lists ? lists->children : Elements(json.value("children").toArray());
    for (qsizetype index = 0; index < childList.size(); ++index) {
        QJsonValue cv;
        if (!childList.at(index, &cv)) {
            *error = unparsedElement;
            return nullptr;
        }
        if (!cv.isObject()) {
            *error = "a child component is not an object";
            return nullptr;
        }
        const QJsonObject jc = cv.toObject();
        if (!allTyped(jc, {{"origin", T::Array}, {"axes", T::Array}, {"fixed", T::Bool}, {"excluded", T::Bool},
                           {"hidden", T::Bool}, {"partFlag", T::Bool}, {"embodiment", T::Double}, {"embedded", T::Object},
                           {"external", T::String}},
                      "a child component", error) ||
            !listOf(jc.value("origin"), T::Double, "the numbers of a child's origin", error) ||
            !listOf(jc.value("axes"), T::Array, "the axes of a child", error))
            return nullptr;
        for (const auto& axis : jc.value("axes").toArray())
            if (!listOf(axis, T::Double, "the numbers of a child's axis", error))
                return nullptr;
        ChildData c;
        c.placement.origin = vec3(jc.value("origin"), {0, 0, 0});
        const QJsonArray axes = jc.value("axes").toArray();
        if (axes.size() == 3)
            for (int i = 0; i < 3; ++i)
                c.placement.axes[static_cast<std::size_t>(i)] = vec3(axes[i], c.placement.axes[static_cast<std::size_t>(i)]);
        c.fixed = jc.value("fixed").toBool();
        c.excluded = jc.value("excluded").toBool();
        c.hidden = jc.value("hidden").toBool();
        c.partFlag = jc.value("partFlag").toBool();
        c.embodiment = jc.value("embodiment").toInt();
        if (jc.contains("embedded")) {
            c.embedded = definitionFromJson(jc.value("embedded").toObject(), false, error, depth + 1);
            if (!c.embedded)
                return nullptr;
        } else {
            c.externalPath = w(jc.value("external"));
            if (c.externalPath.empty()) {
                *error = "a child component without a file or a definition";
                return nullptr;
            }
        }
        def->children.push_back(std::move(c));
    }
    if (withDocumentData) {
        const QJsonObject occ = json.value("occurrenceTables").toObject();
        for (auto it = occ.begin(); it != occ.end(); ++it) {
            Tables tables;
            if (!tablesFromJson(it.value(), tables, cells, error))
                return nullptr;
            def->occurrenceTables[it.key().toStdWString()] = std::move(tables);
        }
        // A storage read as empty would be written back empty: a document of another shape is
        // refused whole.
        for (const auto& colv : json.value("storages").toArray()) {
            if (colv.isNull()) {
                def->collections.push_back(nullptr);
                continue;
            }
            if (!colv.isArray()) {
                *error = "a storage collection is neither a list nor null";
                return nullptr;
            }
            if (!listOf(colv, T::Object, "the storages of a collection", error))
                return nullptr;
            auto col = std::make_shared<CollectionData>();
            for (const auto& sv : colv.toArray()) {
                const QJsonObject so = sv.toObject();
                if (!allTyped(so, {{"name", T::String}, {"values", T::Array}}, "a storage", error) ||
                    !listOf(so.value("values"), T::String, "the values of a storage", error))
                    return nullptr;
                auto s = std::make_shared<StorageData>();
                s->name = w(so.value("name"));
                for (const auto& v : so.value("values").toArray())
                    s->values.push_back(w(v));
                col->storages.push_back(std::move(s));
            }
            def->collections.push_back(std::move(col));
        }
    }
    return def;
}

// Points every reference in value to a file where the document was written, an object reference's
// document ("in") or a component link ("external"), where moved says it lies now; true when one moved.
bool renameReferences(QJsonValue& value, const std::function<std::optional<QString>(const QString&)>& moved)
{
    // Read where it lies; only the objects and arrays on the way to a renamed reference are copied,
    // so that a large document with few references or none costs one walk, not a copy of itself.
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        std::optional<QJsonObject> renamed;
        for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
            QJsonValue v = it.value();
            bool changed = false;
            if ((it.key() == QLatin1String("in") || it.key() == QLatin1String("external")) && v.isString()) {
                if (const std::optional<QString> now = moved(v.toString())) {
                    changed = true;
                    v = *now;
                }
            } else if (v.isObject() || v.isArray()) {
                changed = renameReferences(v, moved);
            }
            if (changed) {
                if (!renamed)
                    renamed = o;
                renamed->insert(it.key(), v);
            }
        }
        if (renamed)
            value = *renamed;
        return renamed.has_value();
    }
    if (value.isArray()) {
        const QJsonArray a = value.toArray();
        std::optional<QJsonArray> renamed;
        for (qsizetype i = 0; i < a.size(); ++i) {
            QJsonValue v = a.at(i);
            if ((v.isObject() || v.isArray()) && renameReferences(v, moved)) {
                if (!renamed)
                    renamed = a;
                renamed->replace(i, v);
            }
        }
        if (renamed)
            value = *renamed;
        return renamed.has_value();
    }
    return false;
}

} // namespace

DefinitionPtr definitionFromJson(const QJsonObject& json, bool withDocumentData, QString* error)
{
    QString localError;
    return definitionFromJson(json, withDocumentData, error ? error : &localError, 0);
}

bool writeDocumentFile(const Definition& def, const QString& path, QString* error)
{
    // Never a file that could not be opened again.
    if (embeddedDepth(def) > maxEmbeddedDepth) {
        if (error)
            *error = QStringLiteral("components nested deeper than %1 levels cannot be saved").arg(maxEmbeddedDepth);
        return false;
    }
    // Written in pieces of a megabyte as the text is made: the writer is unbuffered.
    WholeFileWriter file(path);
    QByteArray text;
    JsonText out(text, &file);
    writeDefinition(out, def, true, true);
    file.write(text);
    return file.commit(error);
}

namespace {

// The top-level members of a document's text as slices of their values, and the long lists (the
// model objects, the children, the mates) as slices of their elements. It follows only plain text: a key
// escaped or given twice, nesting near the parser's limit or anything not well formed between the
// slices ends the scan, and the text is then read whole.
class DocumentScan {
public:
    using Slice = Elements::Slice;
    struct Member {
        QString key;
        Slice value;
    };

    explicit DocumentScan(const QByteArray& text) : begin_(text.constData()), end_(text.constData() + text.size()) {}

    bool members(std::vector<Member>* out)
    {
        p_ = begin_;
        space();
        if (!take('{'))
            return false;
        space();
        if (take('}'))
            return done();
        QSet<QString> keys;
        for (;;) {
            space();
            Member m;
            if (!key(&m.key) || keys.contains(m.key))
                return false;
            keys.insert(m.key);
            space();
            if (!take(':'))
                return false;
            if (!value(1, &m.value))
                return false;
            out->push_back(std::move(m));
            space();
            if (take(','))
                continue;
            return take('}') && done();
        }
    }

    bool elements(Slice list, std::vector<Slice>* out)
    {
        p_ = begin_ + list.from;
        const char* const end = begin_ + list.to;
        if (!take('['))
            return false;
        space();
        if (take(']'))
            return p_ == end;
        for (;;) {
            Slice element;
            if (!value(2, &element))
                return false;
            out->push_back(element);
            space();
            if (take(','))
                continue;
            return take(']') && p_ == end;
        }
    }

private:
    // Well below the parser's own limit, which the whole read then applies.
    static constexpr int nestingLimit = 512;

    void space()
    {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }
    bool take(char c)
    {
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    bool done()
    {
        space();
        return p_ == end_;
    }
    // A key of plain printable ASCII, as every key of the format is.
    bool key(QString* out)
    {
        if (!take('"'))
            return false;
        const char* const start = p_;
        while (p_ < end_ && *p_ != '"') {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '\\' || c < 0x20 || c >= 0x7f)
                return false;
            ++p_;
        }
        if (p_ == end_)
            return false;
        *out = QString::fromLatin1(start, p_ - start);
        ++p_;
        return true;
    }
    bool skipString()
    {
        ++p_;
        while (p_ < end_) {
            if (*p_ == '\\')
                p_ += 2;
            else if (*p_++ == '"')
                return true;
        }
        return false;
    }
    // The slice of the value here, inside depth levels of nesting; its text is checked when parsed.
    bool value(int depth, Slice* out)
    {
        space();
        const char* const start = p_;
        if (p_ == end_)
            return false;
        if (*p_ == '"') {
            if (!skipString())
                return false;
        } else if (*p_ == '{' || *p_ == '[') {
            int level = 0;
            for (;;) {
                if (p_ >= end_)
                    return false;
                const char c = *p_;
                if (c == '"') {
                    if (!skipString())
                        return false;
                    continue;
                }
                ++p_;
                if (c == '{' || c == '[') {
                    if (depth + ++level > nestingLimit)
                        return false;
                } else if ((c == '}' || c == ']') && --level == 0) {
                    break;
                }
            }
        } else {
            while (p_ < end_ && *p_ != ',' && *p_ != '}' && *p_ != ']' && *p_ != ' ' && *p_ != '\t' && *p_ != '\n' &&
                   *p_ != '\r')
                ++p_;
            if (p_ == start)
                return false;
        }
        *out = {start - begin_, p_ - begin_};
        return true;
    }

    const char* const begin_;
    const char* const end_;
    const char* p_ = nullptr;
};

// The document's members parsed but for its long lists, which stay slices of the text (each an
// empty list among the members, so that their type is checked as before). False when the text
// cannot be read so.
bool splitDocument(const QByteArray& text, QJsonObject* json, std::vector<Elements::Slice>* objects,
                   std::vector<Elements::Slice>* children, std::vector<Elements::Slice>* mates)
{
    DocumentScan scan(text);
    std::vector<DocumentScan::Member> members;
    if (!scan.members(&members))
        return false;
    const std::pair<const char*, std::vector<Elements::Slice>*> lists[] = {
        {"objects", objects}, {"children", children}, {"mates", mates}};
    for (const DocumentScan::Member& m : members) {
        std::vector<Elements::Slice>* slices = nullptr;
        if (text.at(m.value.from) == '[')
            for (const auto& [name, list] : lists)
                if (m.key == QLatin1String(name))
                    slices = list;
        if (slices) {
            if (!scan.elements(m.value, slices))
                return false;
            json->insert(m.key, QJsonArray());
        } else {
            QJsonValue value;
            if (!Elements::parse(text, m.value, &value))
                return false;
            json->insert(m.key, value);
        }
    }
    return true;
}

// What points the references of a document read from path, written at was, where they lie now (see
// renameReferences); empty when it was written there. seen keeps the answers of the file system.
Elements::Adjust referenceRenaming(const QString& path, const QString& was,
                                   QHash<QString, std::optional<QString>>& seen)
{
    if (was.isEmpty() || was == path)
        return {};
    // Read from another folder, it was copied or moved with its project: a reference into the old
    // folder is the same relative path in this one, where that file is, whether or not the old
    // folder is still there; one elsewhere, or to a file the project did not bring, stays.
    const QString oldFolder = QFileInfo(was).path() + u'/';
    const QString newFolder = QFileInfo(path).path() + u'/';
    const auto moved = [path, was, oldFolder, newFolder, &seen](const QString& target) -> std::optional<QString> {
        if (target == was)
            return path;
        if (oldFolder == newFolder || !target.startsWith(oldFolder))
            return std::nullopt;
        auto it = seen.find(target);
        if (it == seen.end()) {
            const QString candidate = newFolder + target.mid(oldFolder.size());
            it = seen.insert(target, QFileInfo::exists(candidate) ? std::optional<QString>(candidate) : std::nullopt);
        }
        return *it;
    };
    return [moved](QJsonValue& value) { renameReferences(value, moved); };
}

// The definition of a document's text, read in parts or whole; nullptr and the reason when it
// does not read.
DefinitionPtr documentDefinition(const QString& path, const QByteArray& bytes, bool inParts, QString* error)
{
    QJsonObject json;
    std::vector<Elements::Slice> objects, children, mates;
    if (inParts && !splitDocument(bytes, &json, &objects, &children, &mates)) {
        *error = unparsedElement;
        return nullptr;
    }
    if (!inParts && !parseJsonObject(path, bytes, &json, error))
        return nullptr;
    const QString kind = json.value("kind").toString();
    if (json.value("qxhost").toInt() != 1 || (kind != "assembly" && kind != "part")) {
        *error = "not a 3D document of this host";
        return nullptr;
    }
    // A file written under another name: the references made in its own document name it as it is
    // now.
    QHash<QString, std::optional<QString>> seen;
    const Elements::Adjust adjust = referenceRenaming(path, json.value("path").toString(), seen);
    if (adjust) {
        QJsonValue renamed(json);
        adjust(renamed);
        json = renamed.toObject();
    }
    DefinitionPtr def;
    if (inParts) {
        const DocumentLists lists{Elements(bytes, std::move(objects), &adjust), Elements(bytes, std::move(children), &adjust),
                                  Elements(bytes, std::move(mates), &adjust)};
        def = definitionFromJson(json, true, error, 0, &lists);
    } else {
        def = definitionFromJson(json, true, error, 0);
    }
    if (def) {
        def->detail = kind == "part";
        def->path = path.toStdWString();
    }
    return def;
}

} // namespace

DefinitionPtr readDocumentFile(const QString& path, QString* error)
{
    QString localError;
    if (!error)
        error = &localError;
    QByteArray bytes;
    if (!readRegularFile(path, &bytes, error))
        return nullptr;
    // Read in parts, a large document never stands whole as a tree beside its definition; a text
    // that does not read so is read whole, which gives the reason it is refused.
    if (DefinitionPtr def = documentDefinition(path, bytes, true, error))
        return def;
    return documentDefinition(path, bytes, false, error);
}

} // namespace qxhost
