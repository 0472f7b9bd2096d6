// A harness connector renamed after its harness was unfolded, on the generated project of 10
// connections (the harness W1 with XS1 and XS2) driven through the module as a user would: by an
// import that renames XS1 (same "MaksId") and by the designations dialog, then "Обновить развертку".
// The updated unfolding holds, for every connector, the labels, contact tables and rows a new build
// holds.
#include "host/runner/generate.h"
#include "host/runner/project.h"
#include "support/filebytes.h"
#include "support/samplerun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

const QString designations = QStringLiteral("Позиционные обозначения, контакты и цепи");
const QString harnessPanel = QStringLiteral("Создать модель жгута");
const QString unfoldPanel = QStringLiteral("Создать/обновить развертку жгута/кабеля");

QJsonArray importSteps(const QString& file)
{
    return {QJsonObject{{"command", 300}},
            QJsonObject{{"qt", "trigger"},
                        {"name", "action_ImportFromQuorixElectric"},
                        {"on", designations},
                        {"user", QJsonArray{QJsonObject{{"pressControl", 1}, {"on", "Импорт"}}, QJsonObject{{"openFile", file}}}}},
            QJsonObject{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", designations}}};
}

QJsonObject unfold(int button, const QString& file)
{
    return QJsonObject{{"command", 500},
                       {"user", QJsonArray{QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", unfoldPanel}},
                                           QJsonObject{{"pressControl", button}, {"on", unfoldPanel}},
                                           QJsonObject{{"openFile", file}}}}};
}

QJsonArray joined(std::initializer_list<QJsonArray> parts)
{
    QJsonArray steps;
    for (const QJsonArray& part : parts)
        for (const auto& step : part)
            steps.append(step);
    return steps;
}

// What an unfolding document holds for its connectors, each as one line, sorted: every leader
// (labels and contact tables) by name and text, and the rows of every marked child part.
QStringList connectorsOf(const QString& path)
{
    const QJsonObject doc = QJsonDocument::fromJson(readBytes(path)).object();
    QStringList lines;
    for (const QJsonValue& value : doc["objects"].toArray()) {
        const QJsonObject object = value.toObject();
        if (object["kind"].toInt() == 86)
            lines << "leader " + object["name"].toString() + ": " + object["data"].toObject()["leader"].toObject()["text"].toString();
    }
    const QJsonObject tables = doc["occurrenceTables"].toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        QStringList rows;
        for (const QJsonValue& table : it.value().toArray())
            for (const QJsonValue& row : table.toObject()["rows"].toArray()) {
                QStringList cells;
                for (const QJsonValue& cell : row.toArray())
                    cells << cell.toString();
                rows << cells.join('=');
            }
        if (!it.key().isEmpty())
            lines << "part " + it.key() + " " + rows.join("; ");
    }
    lines.sort();
    return lines;
}

class UnfoldingRenames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString written, problems;
        QTextStream out(&written), err(&problems);
        ASSERT_EQ(qxhost::exportGeneratedProject(10, project(), out, err), qxhost::ExitOk) << problems.toStdString();
        QString exchange = QString::fromUtf8(readBytes(project() + "/exchange.xml"));
        // XS1 is known to the electrical design by its "MaksId", so that a rename is told from a new element.
        exchange.replace("<column name=\"BCO apparatus\" value=\"XS1\"/>",
                         "<column name=\"BCO apparatus\" value=\"XS1\"/><column name=\"MaksId\" value=\"901\"/>");
        writeBytes(project() + "/exchange-a.xml", exchange.toUtf8());
        writeBytes(project() + "/exchange-b.xml", exchange.replace("value=\"XS1", "value=\"XS7").toUtf8());
    }
    QString project() const { return dir.filePath("project"); }
    // The project imported, formed and unfolded, then renamed, updated and built anew into
    // "Развертка_new.qxa"; the report.
    QString run(const QJsonArray& rename)
    {
        const QJsonObject cabinet{{"activate", "cabinet.qxa"}};
        const QJsonArray steps = joined(
            {importSteps("exchange-a.xml"),
             {QJsonObject{{"command", 940}}, QJsonObject{{"pressControl", 6}, {"on", harnessPanel}},
              QJsonObject{{"pressControl", 64}, {"on", harnessPanel}}, QJsonObject{{"pressButton", "esc"}, {"on", harnessPanel}},
              unfold(2, "Развертка_W1.qxa"), cabinet},
             rename,
             {unfold(3, "Развертка_W1.qxa"), QJsonObject{{"close", "Развертка_W1.qxa"}, {"options", 1}}, cabinet,
              unfold(2, "Развертка_new.qxa")}});
        const QString script = dir.filePath("script.json");
        QString error;
        EXPECT_TRUE(qxhost::writeJsonFile(script, QJsonObject{{"qxscript", 1}, {"steps", steps}}, &error)) << error.toStdString();
        qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
        options.openPath = project() + "/cabinet.qxa";
        const SessionRun r = runSession(options);
        EXPECT_EQ(r.status, qxhost::ExitOk) << r.err.toStdString() << r.out.toStdString();
        return r.out;
    }
    QStringList updated() const { return connectorsOf(dir.filePath("out/Развертка_W1.qxa")); }
    QStringList built() const { return connectorsOf(dir.filePath("out/Развертка_new.qxa")); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(UnfoldingRenames, AConnectorRenamedByTheImportIsUpdatedAsANewBuildHasIt)
{
    const QString report = run(importSteps("exchange-b.xml"));
    ASSERT_TRUE(report.contains("Элементов переименовано: 1")) << report.toStdString();
    ASSERT_TRUE(report.contains("unfolding Развертка_W1.qxa updated")) << report.toStdString();
    const QStringList now = updated();
    EXPECT_EQ(now, built());
    // The new name in the label and the row; none of the old one. Its contacts stay under the old
    // designation in the harness, so neither has a table for it.
    EXPECT_TRUE(now.contains("leader XS7: XS7")) << now.join('\n').toStdString();
    EXPECT_TRUE(now.contains("part 0# refdes_1=XS7=БЦО блока; name=Розетка 2РМ22=Наименование")) << now.join('\n').toStdString();
    EXPECT_TRUE(now.contains("leader XS2_табл: Конт. - Цепь\n")) << now.join('\n').toStdString();
    EXPECT_FALSE(now.join('\n').contains("XS1")) << now.join('\n').toStdString();
}

TEST_F(UnfoldingRenames, AConnectorRenamedInTheDesignationsDialogIsUpdatedAsANewBuildHasIt)
{
    // The dialog renames the element list's row: a harness connector's marking stays, and its
    // records stay under the old name.
    const QString report =
        run({QJsonObject{{"command", 300}},
             QJsonObject{{"qt", "editCell"}, {"name", "treeWidget"}, {"row", "XS1"}, {"column", 2}, {"text", "XS8"}, {"on", designations}},
             QJsonObject{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", designations}, {"user", QJsonArray{QJsonObject{{"answer", "ok"}}}}}});
    ASSERT_TRUE(report.contains("Записи таблицы соединений остались под прежним БЦО: | XS1: 10")) << report.toStdString();
    ASSERT_TRUE(report.contains("unfolding Развертка_W1.qxa updated")) << report.toStdString();
    EXPECT_EQ(updated(), built());
    EXPECT_TRUE(updated().contains("leader XS1_табл: Конт. - Цепь\n")) << updated().join('\n').toStdString();
}
