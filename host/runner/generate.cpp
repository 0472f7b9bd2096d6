#include "host/runner/generate.h"

#include "host/files.h"
#include "host/runner/project.h"
#include "host/runner/session.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <algorithm>

namespace qxhost {

namespace {

constexpr int connectionsPerBlock = 5;
constexpr int pinsPerConnector = 12;
constexpr double blockSpacing = 100;
// Where a block's connector sits in the block, and the height of the harness trunk.
constexpr double connectorY = 60, connectorZ = 20;
constexpr double trunkY = 100, trunkZ = 40;

QJsonArray point(double x, double y, double z) { return QJsonArray{x, y, z}; }

QJsonObject spline(const QString& name, const QJsonArray& from, const QJsonArray& to)
{
    return QJsonObject{{"kind", "spline"}, {"name", name}, {"data", QJsonObject{{"points", QJsonArray{from, to}}}}};
}

QJsonObject connectorFile()
{
    QJsonArray objects{QJsonObject{{"kind", "point3D"}, {"name", "Connect"}, {"data", QJsonObject{{"point", point(0, 0, 0)}}}}};
    for (int p = 0; p < pinsPerConnector; ++p)
        objects.append(QJsonObject{{"kind", "point3D"},
                                   {"name", QStringLiteral("pin_%1").arg(p + 1)},
                                   {"data", QJsonObject{{"point", point(2.5 * (p % 4) - 3.75, 2.5 * (p / 4) - 2.5, 0)}}}});
    // Its "key" and "direct" points mate it with its counterpart, as in a real connector model.
    return QJsonObject{{"file", "connector_12pin.qxp"}, {"name", "Розетка 2РМ22"}, {"marking", "2РМ22КПН12Г1В1"},
                       {"objects", objects}, {"matingPoints", true}};
}

QString block(int b) { return QStringLiteral("A%1").arg(b + 1); }
QString mate(int b) { return QStringLiteral("XS%1").arg(b + 1); }
QString blockFile(int b) { return QStringLiteral("block_%1.qxa").arg(block(b)); }

QString column(const QString& name, const QString& value)
{
    return QStringLiteral("<column name=\"%1\" value=\"%2\"/>").arg(name, value);
}

QString row(const QStringList& columns) { return "<row><columns>" + columns.join(QString()) + "</columns></row>\n"; }

// The project's blocks, W1's connectors and the connections as the electrical design exports them.
QByteArray exchangeFile(int connections)
{
    const int blocks = connections / connectionsPerBlock;
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QE_EXPORT><tables>\n<table name=\"Harnesses\"><rows>\n" +
                  row({column("BCO harness", "W1"), column("Name", "Жгут W1"), column("Designation", "W1"), column("MaksId", "1")}) +
                  "</rows></table>\n<table name=\"Apparatus\"><rows>\n";
    for (int b = 0; b < blocks; ++b) {
        xml += row({column("BCO apparatus", block(b)), column("Group", "Блок"), column("Name", QStringLiteral("Блок %1").arg(block(b))),
                    column("Path3DModel", blockFile(b))});
        xml += row({column("BCO apparatus", mate(b)), column("BCO harness", "W1"), column("Group", "Розетка"),
                    column("Name", "2РМ22КПН12Г1В1"), column("Path3DModel", "connector_12pin.qxp"), column("Block", block(b)),
                    column("CounterPart", block(b) + ".X1")});
    }
    xml += "</rows></table>\n<table name=\"Terminals\"><rows/></table>\n<table name=\"Connections\"><rows>\n";
    for (int k = 0; k < blocks * connectionsPerBlock; ++k) {
        const int from = k / connectionsPerBlock, to = (from + 1) % blocks;
        const int pinFrom = k % connectionsPerBlock + 1, pinTo = pinFrom + connectionsPerBlock;
        xml += row({column("BCO harness", "W1"), column("From", QStringLiteral("%1:%2").arg(mate(from)).arg(pinFrom)),
                    column("To", QStringLiteral("%1:%2").arg(mate(to)).arg(pinTo)), column("CableType", "ПВ-3 0,5"),
                    column("Number PU", QStringLiteral("Цепь %1").arg(k + 1)), column("DiameterCable", "2.5"),
                    column("MaksId", QString::number(k + 1))});
    }
    return (xml + "</rows></table>\n</tables></QE_EXPORT>\n").toUtf8();
}

} // namespace

// A row list holds each row as a QJsonValue: braces around one QJsonArray alone copy it under
// some compilers rather than nest it.
QJsonObject generatedHarnessScene(int connections)
{
    const int blocks = connections / connectionsPerBlock;
    QJsonArray files{connectorFile()};
    for (int b = 0; b < blocks; ++b)
        files.append(QJsonObject{
            {"file", blockFile(b)},
            {"name", QStringLiteral("Блок %1").arg(block(b))},
            {"bodyBox", QJsonArray{-40, 0, 0, 40, connectorY, 30}},
            {"children", QJsonArray{QJsonObject{{"insert", "connector_12pin.qxp"},
                                                {"origin", point(0, connectorY, connectorZ)},
                                                {"rows", QJsonArray{QJsonValue(QJsonArray{"refdes_1", "X1"})}}}}}});

    // The trunk runs past every block; a leg goes from each mating connector up to the trunk.
    QJsonArray curves, mates;
    QJsonObject contactLists;
    for (int b = 0; b + 1 < blocks; ++b)
        curves.append(spline(QStringLiteral("Ствол %1").arg(b + 1), point(blockSpacing * b, trunkY, trunkZ),
                             point(blockSpacing * (b + 1), trunkY, trunkZ)));
    for (int b = 0; b < blocks; ++b) {
        const double x = blockSpacing * b;
        curves.append(spline(QStringLiteral("Отвод %1").arg(mate(b)), point(x, connectorY, connectorZ), point(x, trunkY, trunkZ)));
        mates.append(QJsonObject{{"insert", "connector_12pin.qxp"}, {"origin", point(x, connectorY, connectorZ)},
                                 {"designate", QJsonArray{mate(b)}}});
        QJsonArray contacts;
        for (int p = 1; p <= pinsPerConnector; ++p)
            contacts.append(QStringLiteral("%1#%2#%2###").arg(mate(b)).arg(p));
        contactLists.insert("Contact" + mate(b), contacts);
    }
    files.append(QJsonObject{{"file", "W1.qxa"}, {"name", "Жгут W1"}, {"harness", "W1"}, {"objects", curves},
                             {"children", mates}, {"storages", contactLists}});

    // Connection k leaves block k / 5 at pin 1..5 for the next block's pin 6..10; the last block's
    // go back to the first one along the whole trunk.
    QJsonArray children, occurrences, records, elements;
    for (int b = 0; b < blocks; ++b) {
        children.append(QJsonObject{{"insert", blockFile(b)}, {"origin", point(blockSpacing * b, 0, 0)},
                                    {"designate", QJsonArray{block(b)}}});
        occurrences.append(QJsonObject{{"path", QJsonArray{b, 0}}, {"designate", QJsonArray{block(b), "X1"}}});
        occurrences.append(QJsonObject{{"path", QJsonArray{blocks, b}}, {"designate", QJsonArray{"W1", mate(b)}}});
        elements.append(QStringLiteral("Блок %1#ВЛТР.468000.%2#%1#%3#").arg(block(b)).arg(b + 1, 3, 10, QChar('0')).arg(blockFile(b)));
    }
    children.append(QJsonObject{{"insert", "W1.qxa"}, {"harness", "W1"}, {"designate", QJsonArray{"W1"}},
                                {"rows", QJsonArray{QJsonValue(QJsonArray{"refdes", "W1"})}}});
    for (int k = 0; k < blocks * connectionsPerBlock; ++k) {
        const int from = k / connectionsPerBlock, to = (from + 1) % blocks;
        const int pinFrom = k % connectionsPerBlock + 1, pinTo = pinFrom + connectionsPerBlock;
        // Each wire is a cable of its own: its id is the connection's, so the harness counts it once.
        records.append(QStringLiteral("%1*X1:%2#W1*%3:%2#%4*X1:%5#W1*%6:%5#ПВ-3 0,5#0#%7#"
                                      "ПВ-3 0,5$1$ГОСТ 6323-79$1$0.5$2.5$0.01$50$30$%7#$#0#Цепь %7#")
                           .arg(block(from))
                           .arg(pinFrom)
                           .arg(mate(from), block(to))
                           .arg(pinTo)
                           .arg(mate(to))
                           .arg(k + 1));
    }
    const QJsonObject cabinet{{"file", "cabinet.qxa"},
                              {"name", QStringLiteral("Шкаф на %1 соединений").arg(connections)},
                              {"children", children},
                              {"occurrences", occurrences},
                              {"storages", QJsonObject{{"Таблица соединений", records}, {"Перечень_элементов", elements}}}};
    return QJsonObject{{"qxscene", 1}, {"files", files}, {"documents", QJsonArray{cabinet}}};
}

int exportGeneratedProject(int connections, const QString& outDir, QTextStream& out, QTextStream& err)
{
    if (connections < 2 * connectionsPerBlock || connections % connectionsPerBlock != 0) {
        err << "qxhost: --generate needs a multiple of " << connectionsPerBlock << " of at least "
            << 2 * connectionsPerBlock << " connections\n";
        return ExitUsage;
    }
    QStringList written;
    QString error;
    if (!exportScene(generatedHarnessScene(connections), outDir, &written, &error)) {
        err << "qxhost: " << error << "\n";
        return ExitInput;
    }
    const QJsonObject panel{{"command", 940}};
    const QJsonArray forming{panel, QJsonObject{{"pressControl", 6}, {"on", "Создать модель жгута"}},
                             QJsonObject{{"pressControl", 64}, {"on", "Создать модель жгута"}}};
    // The same forming with "Искать кратчайший маршрут" ticked before "Сформировать жгут".
    QJsonArray shortest = forming;
    shortest.insert(2, QJsonObject{{"setCheck", 63}, {"checked", true}, {"on", "Создать модель жгута"}});
    // Run on the project as the forming script saved it: the specification objects of W1 (540) and
    // its wire table (591).
    const QJsonArray specification{QJsonObject{
        {"command", 540},
        {"user", QJsonArray{QJsonObject{{"pressControl", 1},
                                        {"on", "Создание/обновление объектов СП жгута/кабеля после выполнения команд приложения"}}}}}};
    const QJsonArray wireTable{QJsonObject{{"open", "W1.qxa"}},
                               QJsonObject{{"command", 591},
                                           {"user", QJsonArray{QJsonObject{{"pressControl", 2}, {"on", "Создать таблицу проводов"}}}}}};
    // The unfolding of W1 (500) made from the formed project, with the time a harness of this size
    // needs for the step.
    const QString unfoldingPanel = QStringLiteral("Создать/обновить развертку жгута/кабеля");
    const QJsonArray unfolding{QJsonObject{
        {"command", 500},
        {"user", QJsonArray{QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", unfoldingPanel}},
                            QJsonObject{{"pressControl", 2}, {"on", unfoldingPanel}},
                            QJsonObject{{"openFile", "Развертка_W1.qxa"}}}}}};
    // The unfolding of W1 brought up to date (500, "Обновить развертку") on the project as the
    // unfolding saved it.
    const QJsonArray update{QJsonObject{
        {"command", 500},
        {"user", QJsonArray{QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", unfoldingPanel}},
                            QJsonObject{{"pressControl", 3}, {"on", unfoldingPanel}},
                            QJsonObject{{"openFile", "Развертка_W1.qxa"}}}}}};
    // The exchange file imported into the table of connections from the dialog of command 300.
    const QJsonArray import{QJsonObject{{"command", 300}},
                            QJsonObject{{"qt", "trigger"},
                                        {"name", "action_ImportFromQuorixElectric"},
                                        {"on", "Позиционные обозначения, контакты и цепи"},
                                        {"user", QJsonArray{QJsonObject{{"pressControl", 1}, {"on", "Импорт"}},
                                                            QJsonObject{{"openFile", "exchange.xml"}}}}},
                            QJsonObject{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", "Позиционные обозначения, контакты и цепи"}}};
    // Every row of W1 selected in the table of connections (200), then the table cancelled.
    const QJsonArray selection{QJsonObject{{"command", 200}},
                               QJsonObject{{"qt", "selectRows"}, {"name", "treeWidget"}, {"column", 0}, {"texts", QJsonArray{"W1"}},
                                           {"on", "Таблица соединений"}},
                               QJsonObject{{"qt", "click"}, {"name", "pushButton_Cancel"}, {"on", "Таблица соединений"}}};
    // The session alone, the library loaded and nothing run: what every other script's session costs
    // besides its commands.
    const QJsonArray activate{QJsonObject{{"activate", "cabinet.qxa"}}};
    const std::pair<QString, QJsonArray> scripts[] = {{"activate.json", activate},
                                                      {"panel.json", QJsonArray{panel}},
                                                      {"forming.json", forming},
                                                      {"shortest.json", shortest},
                                                      {"specification.json", specification},
                                                      {"wiretable.json", wireTable},
                                                      {"unfolding.json", unfolding},
                                                      {"update.json", update},
                                                      {"import.json", import},
                                                      {"selection.json", selection}};
    for (const auto& [name, steps] : scripts) {
        QJsonObject script{{"qxscript", 1}, {"steps", steps}};
        // The unfolding of a large harness outlasts the default step budget: a fifth of a second a
        // connection, 30 s at least.
        if (name == "unfolding.json" || name == "update.json")
            script.insert("stepBudget", std::max(30, connections / 5));
        if (!writeJsonFile(QDir(outDir).filePath(name), script, &error)) {
            err << "qxhost: " << error << "\n";
            return ExitInput;
        }
        written << name;
    }
    const QString exchange = QDir(outDir).filePath("exchange.xml");
    if (!writeWholeFile(exchange, exchangeFile(connections), &error)) {
        err << "qxhost: cannot write " << exchange << ": " << error << "\n";
        return ExitInput;
    }
    written << "exchange.xml";
    out << "project of " << connections << " connections: " << written.size() << " files written into "
        << QDir(outDir).absolutePath() << "\n";
    return ExitOk;
}

} // namespace qxhost
