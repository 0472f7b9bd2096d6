// A component made in its own new file, the part flag and the mass settings: what the harness
// subassembly needs of the stand-in, read back after save and reopen.
#include "support/hostfixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace qxhost;

namespace {

class HarnessSubassemblyStandIn : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        PartBuilder top = scene().assembly("cabinet.qxa", L"Шкаф");
        top.child(L"Блок");
        doc = &top.document();
        path = doc->path();
    }
    void TearDown() override
    {
        doc.reset();
        HostTest::TearDown();
    }
    qxapi::IPartPtr top() { return doc->GetTopPart(); }
    QString file(const QString& name) const { return QDir(world_->documentsDir()).filePath(name); }

    Ref<Document> doc;
    std::wstring path;
};

} // namespace

TEST_F(HarnessSubassemblyStandIn, ComponentInANewFileFlagAndMassReadBackAfterReopen)
{
    const QString cable = file("W3.qxa");
    qxapi::IPartPtr part = top()->GetParts()->CreateComponentInFile(cable.toStdWString(), top()->GetDefaultObject(qxapi::qx3d_planeXOY));
    ASSERT_TRUE(part);
    EXPECT_EQ(top()->GetParts()->GetCount(), 2);
    EXPECT_EQ(part->GetName(), L"W3");
    EXPECT_EQ(part->GetParts()->GetCount(), 0);
    EXPECT_TRUE(QFile::exists(cable));

    part->SetPartFlag(true);
    qxapi::IMassInertiaParamPtr mass = part->GetMassInertiaParam();
    ASSERT_TRUE(mass);
    mass->SetMassMode(qxapi::qxManualMass);
    mass->SetMass(0.0);
    mass->SetTextNumber(L"", 0.0);
    part->SetName(L"Кабель");
    doc->Close(qxapi::qxCloseSave);
    doc.reset();

    doc = world().openDocument(path);
    qxapi::IPartPtr again = top()->GetParts()->GetItem(1);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetSourceFileName(), World::canonical(cable.toStdWString()));
    EXPECT_EQ(again->GetName(), L"Кабель");
    EXPECT_TRUE(doc->definition()->children[1].partFlag);
    EXPECT_FALSE(doc->definition()->children[0].partFlag);

    // The mass belongs to the component's own file.
    QFile saved(cable);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QJsonObject topJson = QJsonDocument::fromJson(saved.readAll()).object().value("top").toObject();
    const QJsonObject massJson = topJson.value("mass").toObject();
    EXPECT_EQ(massJson.value("massMode").toInt(), 1);
    EXPECT_EQ(massJson.value("mass").toDouble(-1), 0.0);
    EXPECT_EQ(massJson.value("textNumber").toArray(), (QJsonArray{QString(), 0.0}));
}

TEST_F(HarnessSubassemblyStandIn, TopPartFlagIsTheModelsAndNewFilesRefuseBadTargets)
{
    top()->SetPartFlag(true);
    EXPECT_TRUE(doc->definition()->partFlag);

    // Only a base plane of the part places a component; an open document's file is not overwritten.
    world().expectDiagnostics();
    qxapi::IPartsPtr parts = top()->GetParts();
    EXPECT_FALSE(parts->CreateComponentInFile(file("x.qxa").toStdWString(), {}));
    EXPECT_FALSE(parts->CreateComponentInFile(path, top()->GetDefaultObject(qxapi::qx3d_planeXOY)));
    EXPECT_FALSE(parts->CreateComponentInFile(file("none/x.qxa").toStdWString(), top()->GetDefaultObject(qxapi::qx3d_planeXOY)));
    EXPECT_EQ(parts->GetCount(), 1);
    EXPECT_FALSE(QFile::exists(file("x.qxa")));
}
