// Automatic contact segments on the sample harness, where connection 3 (A2 – M1) is listed at the
// level of its blocks: its ends are the connection points of XS2 and XS3, where the route curves of
// the harness end, and those curves stay where the contacts of the pins of XS2 join.
#include "host/document.h"
#include "host/world.h"
#include "support/samplerun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The sample scenario with "Строить контакты" (automatic) and "Искать кратчайший маршрут" ticked
// before the harness is formed, written into dir.
QString scenarioWithContacts(const QTemporaryDir& dir)
{
    return editedSampleScenario(dir.path(), [](QJsonArray& steps) {
        for (qsizetype i = 0; i < steps.size(); ++i)
            if (steps[i].toObject().value("pressControl").toInt() == 64) {
                for (int id : {63, 66})
                    steps.insert(i, QJsonObject{{"setCheck", id}, {"checked", true}, {"on", "Создать модель жгута"}});
                break;
            }
    });
}

TEST(ContactSegmentsSample, ContactsAtXS2StayShortBesideABlockLevelConnection)
{
    QTemporaryDir dir;
    const QString outDir = dir.filePath("out");
    const SessionRun run = runSession(sampleOptions(outDir, scenarioWithContacts(dir)));
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    // The forming tells each route once; the route picking lists the shortest chain, which leaves
    // XS1:1 – XS2:1 where it was, so only the route whose bend changes is told again; the route drawn
    // by hand later in the scenario is told apart.
    EXPECT_EQ(run.out.left(run.out.indexOf("panel closed: Создать модель жгута")).count("  route Трасса_"), 4) << run.out.toStdString();

    // The harness as the assembly it was built in holds it.
    qxhost::World world;
    qxhost::Ref<qxhost::Document> cabinet = world.openDocument((outDir + "/cabinet.qxa").toStdWString(), true);
    ASSERT_TRUE(cabinet);
    qxapi::IModelContainerPtr model;
    const qxapi::IPartsPtr parts = cabinet->GetTopPart()->GetParts();
    for (int i = 0; i < parts->GetCount(); ++i)
        if (!parts->GetItem(i)->GetModelContainer()->GetObjects(qxapi::qx3d_Contour3D).empty())
            model = parts->GetItem(i)->GetModelContainer();
    ASSERT_TRUE(model);
    QStringList contacts;
    for (const qxapi::IModelObjectPtr& curve : model->GetObjects(qxapi::qx3d_spline)) {
        const QString name = QString::fromStdWString(curve->GetName());
        if (!name.startsWith("Контакт_XS2:"))
            continue;
        contacts << name;
        EXPECT_LT(curve->GetMathCurve()->GetLength(qxapi::qxLUnMM), 10.0) << name.toStdString();
    }
    contacts.sort();
    EXPECT_EQ(contacts, QStringList({"Контакт_XS2:1", "Контакт_XS2:2"}));
    // Route 2 takes the straight stretch to XS2, route 1 the longer one it was moved onto.
    int overTheStraight = 0;
    for (const qxapi::IModelObjectPtr& object : model->GetObjects(qxapi::qx3d_Contour3D))
        if (QString::fromStdWString(object->GetName()).startsWith("Трасса_XS1:"))
            for (const qxapi::IModelObjectPtr& segment : qxapi::IContour3DPtr(object)->GetSegments())
                overTheStraight += segment && segment->GetName() == L"Трасса 4";
    EXPECT_EQ(overTheStraight, 1);
}

} // namespace
