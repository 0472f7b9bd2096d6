// Command 400 through the loaded module: the component is picked in the assembly (or is the detail
// being edited) and its contacts open in the contact-chains dialog.
#include "host/agent.h"
#include "host/model.h"
#include "host/runner/module.h"
#include "support/hostfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using qxhost::Step;

namespace {

struct Seen {
    QString title;
    bool deviceCopy = false;
    int rows = -1;
};

class ContactChainsCommand : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        QString error;
        ASSERT_TRUE(module.open(QStringLiteral(VIVEV_LIB_DIR "/vivev.so"), &error)) << error.toStdString();
    }
    void load()
    {
        QString error;
        ASSERT_TRUE(module.load(world(), &error)) << error.toStdString();
    }
    void TearDown() override
    {
        module.unload();
        connectorFace = blockFace = loose = {};
        connector.reset();
        top.reset();
        HostTest::TearDown();
    }
    // A cabinet with block A1 whose connector occurrence is designated A1/X2, and an undesignated
    // part P.
    void cabinet()
    {
        blockFile = scene().file("block.qxa", L"Блок", [](qxhost::PartBuilder& b) {
            b.connector(L"Разъём", {L"pin_1", L"pin_2"});
        });
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        qxhost::PartBuilder a1 = top->insert(blockFile);
        a1.designate(L"A1");
        a1.object(qxapi::qx3d_face, L"корпус");
        connector = std::make_unique<qxhost::PartBuilder>(top->document(), std::vector<int>{0, 0});
        connector->designate(L"A1", L"X2");
        connectorFace = connector->object(qxapi::qx3d_face, L"грань");
        blockFace = a1.object(qxapi::qx3d_face, L"бок");
        loose = top->child(L"P", true).object(qxapi::qx3d_face, L"f");
        load();
    }
    // The contact-chains dialog, noted and cancelled.
    Step noteAndCancel()
    {
        return Step::qt(
            [this](QWidget* w) {
                auto* dialog = qobject_cast<QDialog*>(w);
                if (!dialog || w->objectName() != "DlgContactChains")
                    return false;
                seen.push_back({w->windowTitle(), w->findChild<QCheckBox*>("checkBox_SaveListChains")->isChecked(),
                                w->findChild<QTableWidget*>("tableWidget")->rowCount()});
                QTest::mouseClick(w->findChild<QPushButton*>("pushButton_Cancel"), Qt::LeftButton);
                return true;
            },
            "note the contact-chains dialog and cancel it");
    }
    void pickAndRun(const qxapi::IModelObjectPtr& object)
    {
        world().agent() << Step::pick(object).on(L"Выбрать компонент") << Step::pressButton(qxapi::pbEnter)
                        << noteAndCancel();
        module.run(400);
        EXPECT_FALSE(world().agent().failed());
    }

    // The values of a storage as a document's file keeps them.
    static std::vector<std::wstring> inFile(const QString& path, const std::wstring& name)
    {
        qxhost::DefinitionPtr def = qxhost::readDocumentFile(path, nullptr);
        for (const auto& col : def ? def->collections : decltype(def->collections)())
            for (const auto& s : col ? col->storages : std::vector<qxhost::StoragePtr>())
                if (s->name == name)
                    return s->values;
        return {};
    }

    QString blockFile;
    qxhost::Module module;
    std::unique_ptr<qxhost::PartBuilder> top, connector;
    qxhost::Ref<qxhost::ModelObj> connectorFace, blockFace, loose;
    std::vector<Seen> seen;
};

TEST_F(ContactChainsCommand, APickedConnectorOpensItsContacts)
{
    cabinet();
    pickAndRun(qxapi::IModelObjectPtr(connectorFace.get()));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Контакты:A1*X2");
    // A designated part is found by its designations, not handed over: no device copy offered.
    EXPECT_FALSE(seen[0].deviceCopy);
    EXPECT_EQ(seen[0].rows, 2);
    EXPECT_FALSE(world().interfaceSwitchLog.empty());
    EXPECT_EQ(world().interfaceSwitchLog.back(), true);
}

TEST_F(ContactChainsCommand, OkWritesTheConnectorsContactsIntoTheBlocksFile)
{
    cabinet();
    world().agent() << Step::pick(qxapi::IModelObjectPtr(connectorFace.get())).on(L"Выбрать компонент")
                    << Step::pressButton(qxapi::pbEnter) << Step::qtClick("radioButton_MarkByContacts").on(L"Контакты:A1*X2")
                    << Step::qtClick("pushButton_Ok").on(L"Контакты:A1*X2");
    module.run(400);
    EXPECT_FALSE(world().agent().failed());
    EXPECT_EQ(inFile(blockFile, L"ContactX2"), (std::vector<std::wstring>{L"X2#1#1##0#A1*1", L"X2#2#2##0#A1*2"}));
    EXPECT_EQ(world().app().documents().size(), 1u);
    EXPECT_EQ(world().app().active(), &top->document());
}

TEST_F(ContactChainsCommand, OnlyAnUndesignatedPickIsHandedOver)
{
    cabinet();
    pickAndRun(qxapi::IModelObjectPtr(blockFace.get()));
    pickAndRun(qxapi::IModelObjectPtr(loose.get()));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, "Контакты:A1");
    EXPECT_FALSE(seen[0].deviceCopy);
    EXPECT_EQ(seen[1].title, "Контакты:");
    EXPECT_TRUE(seen[1].deviceCopy);
}

TEST_F(ContactChainsCommand, EscInThePickOpensNothing)
{
    cabinet();
    world().agent() << Step::pressButton(qxapi::pbEsc).on(L"Выбрать компонент");
    module.run(400);
    EXPECT_FALSE(world().agent().failed());
    EXPECT_TRUE(seen.empty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->objectName() == "DlgContactChains");
}

TEST_F(ContactChainsCommand, InAPartDocumentTheDialogOpensWithoutAPick)
{
    qxhost::PartBuilder detail = scene().detail("socket.qxp", L"Розетка");
    detail.pin(L"pin_1", {0, 0, 0});
    load();
    world().agent() << noteAndCancel();
    module.run(400);
    EXPECT_FALSE(world().agent().failed());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Контакты:");
    EXPECT_TRUE(seen[0].deviceCopy);
    EXPECT_EQ(seen[0].rows, 1);
}

} // namespace
