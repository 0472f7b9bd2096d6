// The bill of materials of the sample's harness W1 formed again: however forming is pressed, what it
// writes into "SpcObjects" stays there, every wire at the length the wire table (591) cuts of it,
// the cable once, both lugs.
#include "host/document.h"
#include "host/runner/localparts.h"
#include "support/qtprinters.h"
#include "support/samplerun.h"
#include "support/typedrecord.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

#include <qxapi/qxapi.h>

namespace {

const QString tableTitle = QStringLiteral("Таблица соединений");
const QString panel = QStringLiteral("Создать модель жгута");
// The harness panel's buttons.
constexpr int formingControl = 6;
constexpr int rowRouteControl = 61;
constexpr int allRoutesControl = 62;
constexpr int harnessControl = 64;

QJsonObject qtStep(const char* kind, const char* name, const QString& on)
{
    return {{"qt", kind}, {"name", name}, {"on", on}};
}

// The table of connections: the wire of the connection from `from` replaced by `wire` from the
// reference table, and the table kept.
QJsonArray changeWire(const QString& from, const QString& wire)
{
    QJsonObject select = qtStep("selectRows", "treeWidget", tableTitle);
    select["column"] = 1;
    select["texts"] = QJsonArray{from};
    QJsonObject harnessRow = qtStep("selectRows", "tableWidget_newConnect", tableTitle);
    harnessRow["column"] = 0;
    harnessRow["texts"] = QJsonArray{"W1"};
    QJsonObject wireRow = qtStep("selectRows", "tableWidget", "Кабели и провода");
    wireRow["column"] = 1;
    wireRow["texts"] = QJsonArray{wire};
    QJsonObject change = qtStep("click", "pushButton_Connect_Change", tableTitle);
    change["user"] = QJsonArray{harnessRow,
                                qtStep("click", "radioButton_FromTxtFile", tableTitle),
                                qtStep("click", "pushButton_SelectWire", tableTitle),
                                wireRow,
                                qtStep("click", "pushButton_Accept", "Кабели и провода"),
                                qtStep("click", "pushButton_Ok", tableTitle),
                                QJsonObject{{"answer", "ok"}, {"on", "Внимание!"}}};
    return {QJsonObject{{"activate", "cabinet.qxa"}}, QJsonObject{{"command", 200}}, select, change,
            qtStep("click", "pushButton_Ok", tableTitle)};
}

// The harness panel on W1 (with `row` chosen when given), forming shown, `control` pressed, the panel
// closed; then the wire table of W1.
QJsonArray formThenWireTable(int control, int row = 0)
{
    QJsonArray steps{QJsonObject{{"activate", "cabinet.qxa"}}, QJsonObject{{"command", 940}},
                     QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", panel}}};
    if (row > 0)
        steps.append(QJsonObject{{"selectCell", 4}, {"row", row}, {"column", 1}, {"on", panel}});
    for (const int pressed : {formingControl, control})
        steps.append(QJsonObject{{"pressControl", pressed}, {"on", panel}});
    steps.append(QJsonObject{{"pressButton", "esc"}, {"on", panel}});
    steps.append(QJsonObject{{"command", 591}, {"user", QJsonArray{QJsonObject{{"pressControl", 2}, {"on", "Создать таблицу проводов"}}}}});
    return steps;
}

// The stored table of connections of a document, to be read and set in place.
std::vector<std::wstring>* connectionTable(qxhost::Document& doc)
{
    for (const auto& collection : doc.definition()->collections)
        for (const auto& s : collection ? collection->storages : std::vector<qxhost::StoragePtr>())
            if (!s->removed && QString::fromStdWString(s->name) == tableTitle)
                return &s->values;
    return nullptr;
}

qxhost::Document* documentNamed(qxhost::World& world, const QString& name)
{
    for (const auto& d : world.app().documents())
        if (QFileInfo(QString::fromStdWString(d->path())).fileName() == name)
            return d.get();
    return nullptr;
}

// Per material, the metres the wire table's rows of W1 cut of it in the report of one 591 step.
QMap<QString, double> cutLengths(const QString& out, int step)
{
    QMap<QString, double> metres;
    const qsizetype from = out.indexOf(QStringLiteral("\nstep %1: command 591\n").arg(step));
    const qsizetype to = out.indexOf(QStringLiteral("\nstep %1:").arg(step + 1), from);
    static const QRegularExpression row(QStringLiteral(R"(^    Жгут: W1;.*Длина, м: ([0-9.]+);.*Данные: (.+)$)"),
                                        QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(out.mid(from, to - from)); it.hasNext();) {
        const auto m = it.next();
        metres[m.captured(2)] += m.captured(1).toDouble();
    }
    return metres;
}

struct BillPart {
    QString quantity;
    std::optional<double> length;
};

// The parts of W1's "SpcObjects" by name.
QMap<QString, BillPart> billParts(const QString& line)
{
    QMap<QString, BillPart> parts;
    static const QRegularExpression part(QStringLiteral(R"(([^:;]+): quantity ([0-9.]+)(?:, length ([0-9.]+))?)"));
    for (auto it = part.globalMatch(line.section(": ", 1)); it.hasNext();) {
        const auto m = it.next();
        BillPart p{m.captured(2), {}};
        if (!m.captured(3).isEmpty())
            p.length = m.captured(3).toDouble();
        parts.insert(m.captured(1).trimmed(), p);
    }
    return parts;
}

// Every material the wire table cuts stands in the bill at that length, none other with a length
// but the lug, which counts its two ends.
void expectBillOfTheWireTable(const QString& bill, const QMap<QString, double>& cut)
{
    ASSERT_FALSE(cut.isEmpty());
    QMap<QString, BillPart> parts = billParts(bill);
    for (auto it = cut.cbegin(); it != cut.cend(); ++it) {
        const QString name = QString(it.key()).remove(u' ');
        auto found = parts.end();
        for (auto p = parts.begin(); p != parts.end(); ++p)
            if (p.key().startsWith(name))
                found = p;
        ASSERT_NE(found, parts.end()) << it.key().toStdString() << " missing from " << bill.toStdString();
        ASSERT_TRUE(found->length.has_value()) << bill.toStdString();
        EXPECT_NEAR(*found->length, it.value(), 0.0015) << it.key().toStdString() << " in " << bill.toStdString();
        parts.erase(found);
    }
    const auto lug = std::find_if(parts.keyBegin(), parts.keyEnd(), [](const QString& n) { return n.startsWith("НКИ1,5-4"); });
    ASSERT_NE(lug, parts.keyEnd()) << bill.toStdString();
    EXPECT_EQ(parts.value(*lug).quantity, "2.000");
    parts.remove(*lug);
    for (auto p = parts.cbegin(); p != parts.cend(); ++p)
        EXPECT_FALSE(p->length.has_value()) << p.key().toStdString() << " is in the bill, not in the wire table";
}

TEST(FormedBill, EveryWayOfFormingAgainKeepsTheWholeBillOfTheWireTable)
{
    QTemporaryDir dir;
    // The sample up to W1 formed and its panel closed; then row 2 formed again as it is, its wire
    // changed and row 2 formed, its wire changed back (two wires of one material again) and every
    // route formed, a record's mass made unusable and the harness formed: each followed by the wire
    // table.
    std::vector<int> wireTables;
    int unusableAt = 0;
    const QString script = editedSampleScenario(dir.path(), [&](QJsonArray& steps) {
        while (steps.size() > 73)
            steps.removeLast();
        const auto append = [&steps](const QJsonArray& more) {
            for (const auto& s : more)
                steps.append(s);
        };
        const auto formed = [&](int control, int row = 0) {
            append(formThenWireTable(control, row));
            wireTables.push_back(int(steps.size()));
        };
        formed(rowRouteControl, 2);
        append(changeWire("A1*X1:2", "ПВ-3 1,5"));
        formed(rowRouteControl, 2);
        append(changeWire("A1*X1:2", "ПВ-3 0,75"));
        formed(allRoutesControl);
        unusableAt = int(steps.size()) + 1;
        formed(harnessControl);
    });
    qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
    QMap<int, QString> bills;
    options.stepHooks.before = [&](int at, const QString&, qxhost::World& world) {
        if (at != unusableAt)
            return;
        qxhost::Document* cabinet = documentNamed(world, "cabinet.qxa");
        std::vector<std::wstring>* records = cabinet ? connectionTable(*cabinet) : nullptr;
        ASSERT_TRUE(records && !records->empty());
        // The first record's wire weighs "nan": its row gets no route, and no place in either list.
        records->front() = WithStoredField(QString::fromStdWString(records->front()), 7, 6, "nan").toStdWString();
    };
    options.stepHooks.after = [&](int at, const QString&, qxhost::World& world) {
        if (std::find(wireTables.begin(), wireTables.end(), at) != wireTables.end())
            if (qxhost::Document* cabinet = documentNamed(world, "cabinet.qxa"))
                bills[at] = qxhost::snapshotLocalParts(*cabinet).lines.value("W1");
        return true;
    };
    const SessionRun run = runSession(options);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_EQ(bills.size(), qsizetype(wireTables.size())) << run.out.toStdString();
    for (const int at : wireTables) {
        SCOPED_TRACE(at);
        expectBillOfTheWireTable(bills.value(at), cutLengths(run.out, at));
    }
}

// The file whose model holds the object a title names ("Жгут W1/ПВ-30,75ГОСТ6323-79": a path of part
// names below the assembly's top part, then the object's or part's own name), read by walking the
// model: the nearest part on the way that has a file of its own, else the assembly; empty when the
// title names nothing there.
QString holderOf(qxhost::Document& assembly, const QString& title)
{
    const QStringList names = title.split(u'/');
    qxapi::IPartPtr part = qxapi::IQuorixDocument3DPtr(&assembly)->GetTopPart();
    QString holder = QFileInfo(QString::fromStdWString(assembly.path())).fileName();
    for (qsizetype i = 0; part && i < names.size(); ++i) {
        qxapi::IPartPtr child;
        const qxapi::IPartsPtr parts = part->GetParts();
        for (int k = 0; parts && k < parts->GetCount() && !child; ++k)
            if (const qxapi::IPartPtr p = parts->GetItem(k); p && QString::fromStdWString(p->GetName()) == names[i])
                child = p;
        if (i == names.size() - 1) {
            bool found = bool(child);
            const qxapi::IModelContainerPtr objects = part->GetModelContainer();
            for (const qxapi::IModelObjectPtr& o : objects ? objects->GetObjects(0) : std::vector<qxapi::IModelObjectPtr>())
                found = found || QString::fromStdWString(o->GetName()) == names[i];
            return found ? holder : QString();
        }
        part = child;
        if (const QString file = part ? QString::fromStdWString(part->GetSourceFileName()) : QString(); !file.isEmpty())
            holder = QFileInfo(file).fileName();
    }
    return {};
}

// W1 formed again (by route picking, then by the drawn route) with one deletion of the previous bill
// refused: the earlier bill stays, and the message names the file that holds each part of it.
TEST(FormedBill, ABillTheHostKeepsIsNamedByTheFileThatHoldsIt)
{
    const struct {
        int step;
        int nth;
    } points[] = {{72, 5}, {102, 4}};
    for (const auto& point : points) {
        SCOPED_TRACE(point.step);
        QTemporaryDir dir;
        const QString script = editedSampleScenario(dir.path(), [&](QJsonArray& steps) {
            while (steps.size() > point.step)
                steps.removeLast();
            steps.insert(point.step - 1, QJsonObject{{"hostRefuses", "DeleteObjects"}, {"nth", point.nth}});
            steps.append(QJsonObject{{"hostRefuses", QJsonValue()}});
        });
        qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
        std::size_t toldBefore = 0;
        QStringList told;
        QMap<QString, QString> holders;
        options.stepHooks.before = [&](int at, const QString&, qxhost::World& world) {
            if (at == point.step + 1)
                toldBefore = world.messages.size();
        };
        options.stepHooks.after = [&](int at, const QString&, qxhost::World& world) {
            if (at != point.step + 1)
                return true;
            qxhost::Document* cabinet = documentNamed(world, "cabinet.qxa");
            static const QRegularExpression kept(QStringLiteral("Не удалось удалить объекты документа (.+?): (.+)\\."));
            for (std::size_t i = toldBefore; i < world.messages.size(); ++i)
                for (const QString& line : QString::fromStdWString(world.messages[i].text).split(u'\n'))
                    if (const auto m = kept.match(line); m.hasMatch()) {
                        told << m.captured(1);
                        static const QRegularExpression quoted(QStringLiteral("«([^»]+)»"));
                        for (auto it = quoted.globalMatch(m.captured(2)); it.hasNext();) {
                            const QString title = it.next().captured(1);
                            holders.insert(title + " in " + m.captured(1), cabinet ? holderOf(*cabinet, title) : QString());
                        }
                    }
            return true;
        };
        const SessionRun run = runSession(options);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        ASSERT_FALSE(told.isEmpty()) << reportOfStep(run.out, point.step + 1).toStdString();
        ASSERT_FALSE(holders.isEmpty());
        for (auto it = holders.cbegin(); it != holders.cend(); ++it)
            EXPECT_EQ(it.key().section(" in ", 1).toStdString(), it.value().toStdString()) << it.key().toStdString();
    }
}

} // namespace
