// The panel "Создать подсборку жгута", driven by the scripted user, and the dialog's create action.
#include "harnessfixture.h"

#include "components/CCreateCordAssembly.h"
#include "components/DlgPosDesignationsAndContacts.h"
#include "journal/attributes.h"

#include "host/agent.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace qxapi;
using qxhost::Step;

namespace {

class HarnessSubassemblyPanel : public HarnessFixture {
protected:
    void TearDown() override
    {
        tableElements.clear();
        activeDocumentForDialog = {};
        HarnessFixture::TearDown();
    }
    qxhost::UserAgent& agent() { return world().agent(); }
    int handlersLeft() const { return world_->liveHandlers(L"VivevCCreateCordAssembly"); }
    // A control of the panel by its id.
    IPropertyControlPtr control(int id) const { return panelControl(L"Создать подсборку жгута", id); }
    IPropertyListPtr fromCord() const { return IPropertyListPtr(control(CCreateCordAssembly::sourceId)); }
    std::vector<std::wstring> items() const
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < fromCord()->GetCount(); ++i)
            texts.push_back(fromCord()->GetItemText(i));
        return texts;
    }
    // Types the three texts and presses the button.
    void type(const std::wstring& refdes, const std::wstring& mark, const std::wstring& title)
    {
        agent() << Step::typeText(CCreateCordAssembly::refdesId, refdes).on(L"Создать подсборку жгута")
                << Step::typeText(CCreateCordAssembly::markId, mark) << Step::typeText(CCreateCordAssembly::nameId, title)
                << Step::pressControl(CCreateCordAssembly::createButtonId);
    }
};

} // namespace

TEST_F(HarnessSubassemblyPanel, PresetsFixWhatTheCallerGave)
{
    const struct {
        QString refdes, name, mark;
        std::wstring shown[3];
        bool readOnly[3];
    } cases[] = {
        {"W3", "Кабель", "ИЗД.03", {L"W3", L"ИЗД.03", L"Кабель"}, {true, true, true}},
        {"", "Кабель", "ИЗД.03", {L"", L"", L""}, {false, false, false}},
        {"W3", "", "", {L"W3", L"", L""}, {true, false, false}},
        {"W3", "", "ИЗД.03", {L"W3", L"ИЗД.03", L""}, {true, true, false}},
    };
    for (const auto& c : cases) {
        CCreateCordAssembly panel({c.refdes, c.name, c.mark});
        agent() << Step::hostEnd();
        panel.CreatePanel();
        const IPropertyEditPtr edits[] = {IPropertyEditPtr(control(CCreateCordAssembly::refdesId)),
                                          IPropertyEditPtr(control(CCreateCordAssembly::markId)),
                                          IPropertyEditPtr(control(CCreateCordAssembly::nameId))};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(edits[i]);
            EXPECT_EQ(edits[i]->GetText(), c.shown[i]) << c.refdes.toStdString() << " " << i;
            EXPECT_EQ(edits[i]->IsReadOnly(), c.readOnly[i]) << c.refdes.toStdString() << " " << i;
        }
        EXPECT_FALSE(IPropertyCheckBoxPtr(control(CCreateCordAssembly::copyId))->IsChecked());
        EXPECT_EQ(items(), std::vector<std::wstring>{L"W1"});
        EXPECT_EQ(fromCord()->GetCurrent(), 0);
        EXPECT_FALSE(panel.Result().createdCord);
        EXPECT_EQ(panel.Result().texts.refdes, c.refdes);
        EXPECT_EQ(handlersLeft(), 0);
    }

    // Without harnesses the list holds one empty item, current.
    EXPECT_TRUE(DeleteAllAttributes(IQuorixAPIObjectPtr(w1())));
    CCreateCordAssembly panel;
    agent() << Step::hostEnd();
    panel.CreatePanel();
    EXPECT_EQ(items(), std::vector<std::wstring>{L""});
    EXPECT_EQ(fromCord()->GetCurrent(), 0);
}

TEST_F(HarnessSubassemblyPanel, RefusedChecksAndACancelledFileKeepThePanelOpen)
{
    const QString target = file("W3.qxa");
    CCreateCordAssembly panel;
    type(L"", L"", L"");
    type(L"A#B", L"ИЗД.03", L"Кабель");
    type(L"W3", L"ВЛТР#003", L"Кабель");
    type(L"W3", L"ИЗД.03", L"Кабель#упр");
    type(L"W3", L"ИЗД.03", L"Кабель");
    agent() << Step::cancelFile();
    type(L"W3", L"ИЗД.03", L"Кабель");
    agent() << Step::openFile(target.toStdWString());
    panel.CreatePanel();

    ASSERT_EQ(world().messages.size(), 4u);
    EXPECT_EQ(world().messages[0].text, L"Не задано наименование или БЦО");
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(world().messages[i].text, L"Недопустимые символы") << i;
        EXPECT_EQ(world().messages[i].type, qxMessageError) << i;
    }
    ASSERT_TRUE(panel.Result().createdCord);
    EXPECT_TRUE(SameObject(panel.Result().createdCord, at({4})));
    EXPECT_EQ(rows(L"4#"), harnessRows(L"W3", L"Кабель", L"ИЗД.03"));
    EXPECT_EQ(panel.Result().texts.name, "Кабель");
    EXPECT_TRUE(assemblyActive());
    EXPECT_EQ(handlersLeft(), 0);
    EXPECT_EQ(fileTopRows(target), harnessRows(L"W3", L"Кабель", L"ИЗД.03"));
}

TEST_F(HarnessSubassemblyPanel, ACopyOntoItsSourceIsRefusedAndAnotherFileTakesIt)
{
    const QByteArray sourceBefore = bytes(harnessFile);
    CCreateCordAssembly panel;
    agent() << Step::setCheck(CCreateCordAssembly::copyId, true).on(L"Создать подсборку жгута");
    type(L"W4", L"ИЗД.04", L"Жгут 4");
    agent() << Step::openFile(harnessFile.toStdWString());
    agent() << Step::pressControl(CCreateCordAssembly::createButtonId) << Step::openFile(file("W4.qxa").toStdWString());
    panel.CreatePanel();

    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(bytes(harnessFile), sourceBefore);
    ASSERT_TRUE(panel.Result().createdCord);
    EXPECT_EQ(qxhost::qs(panel.Result().createdCord->GetSourceFileName()),
              QFileInfo(file("W4.qxa")).canonicalFilePath());
    EXPECT_EQ(doc()->GetTopPart()->GetParts()->GetCount(), 5);
    EXPECT_EQ(rows(L"4#1#"), (Rows{{L"refdes_1", L"W4", L"БЦО Жгута"}, {L"refdes_2", L"XP1", L""}}));
}

TEST_F(HarnessSubassemblyPanel, CopyingWithoutAnyHarnessIsRefused)
{
    EXPECT_TRUE(DeleteAllAttributes(IQuorixAPIObjectPtr(w1())));
    CCreateCordAssembly panel;
    agent() << Step::setCheck(CCreateCordAssembly::copyId, true).on(L"Создать подсборку жгута");
    type(L"W4", L"ИЗД.04", L"Жгут 4");
    agent() << Step::openFile(file("W4.qxa").toStdWString()) << Step::hostEnd();
    panel.CreatePanel();
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_FALSE(panel.Result().createdCord);
    EXPECT_FALSE(QFileInfo::exists(file("W4.qxa")));
    EXPECT_EQ(doc()->GetTopPart()->GetParts()->GetCount(), 4);
}

TEST_F(HarnessSubassemblyPanel, TheDialogListsACreatedHarnessOnceInTheFilter)
{
    DlgPosDesignationsAndContacts dialog;
    auto* tree = dialog.findChild<QTreeWidget*>("treeWidget");
    auto* wisp = dialog.findChild<QComboBox*>("comboBox_Wisp");
    const int before = tree->topLevelItemCount();
    agent() << Step::pressControl(CCreateCordAssembly::createButtonId).on(L"Создать подсборку жгута")
            << Step::openFile(file("W3.qxa").toStdWString());
    const qxapi::IPartPtr w3 = dialog.CreateSelectOfCableOrWisp("W3", "Кабель", "ИЗД.03");
    ASSERT_TRUE(w3);
    agent() << Step::pressControl(CCreateCordAssembly::createButtonId).on(L"Создать подсборку жгута")
            << Step::openFile(file("W5.qxa").toStdWString());
    ASSERT_TRUE(dialog.CreateSelectOfCableOrWisp("W5", "Кабель", "ИЗД.03"));
    // Ended without creating: nothing is listed.
    agent() << Step::hostEnd();
    EXPECT_FALSE(dialog.CreateSelectOfCableOrWisp("W6", "Кабель", "ИЗД.03"));

    ASSERT_EQ(tree->topLevelItemCount(), before + 2);
    QTreeWidgetItem* item = tree->topLevelItem(before);
    EXPECT_EQ(item->text(2), "W3");
    EXPECT_EQ(item->text(3), "Да(*)");
    const int index = item->data(0, Qt::UserRole).toInt();
    ASSERT_EQ(static_cast<std::size_t>(index), dialog.entries().size() - 2);
    EXPECT_EQ(dialog.entries()[static_cast<std::size_t>(index)].second, "W3");
    // The subassembly handed back is the one the row stands for.
    EXPECT_TRUE(qxapi::SameObject(dialog.entries()[static_cast<std::size_t>(index)].first, w3));
    EXPECT_EQ(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    ASSERT_EQ(tableElements.size(), 2);
    EXPECT_EQ(tableElements[0], "Кабель#ИЗД.03#W3####");
    EXPECT_EQ(tableElements[0].count('#'), 6);
    int entries = 0;
    for (int i = 0; i < wisp->count(); ++i)
        entries += wisp->itemText(i) == "Кабель ИЗД.03";
    EXPECT_EQ(entries, 1);
    // The new components carry the part flag.
    EXPECT_TRUE(assembly->definition()->children[4].partFlag);
    EXPECT_TRUE(assembly->definition()->children[5].partFlag);
}

TEST_F(HarnessSubassemblyPanel, AComponentsFileOrALinkIsRefusedAndKeepsItsBytes)
{
    // A file outside the project that a link in the project points at.
    QTemporaryDir outside;
    const QString elsewhere = outside.filePath("elsewhere.qxa");
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone else's file");
    }
    const QString link = file("link.qxa");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    const QByteArray cableBefore = bytes(cableFile);
    const QByteArray elsewhereBefore = bytes(elsewhere);

    CCreateCordAssembly panel;
    type(L"W3", L"ИЗД.03", L"Кабель");
    agent() << Step::openFile(cableFile.toStdWString());
    agent() << Step::pressControl(CCreateCordAssembly::createButtonId) << Step::openFile(link.toStdWString());
    agent() << Step::pressControl(CCreateCordAssembly::createButtonId) << Step::openFile(file("W3.qxa").toStdWString());
    panel.CreatePanel();

    ASSERT_EQ(world().messages.size(), 2u);
    EXPECT_EQ(world().messages[0].text,
              L"Нельзя записать жгут в файл компонента сборки: " + QDir::toNativeSeparators(cableFile).toStdWString());
    EXPECT_EQ(world().messages[1].text,
              L"Нельзя записать жгут в символическую ссылку: " + QDir::toNativeSeparators(link).toStdWString());
    EXPECT_EQ(bytes(cableFile), cableBefore);
    EXPECT_EQ(bytes(elsewhere), elsewhereBefore);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    ASSERT_TRUE(panel.Result().createdCord);
    EXPECT_EQ(qxhost::qs(panel.Result().createdCord->GetSourceFileName()),
              QFileInfo(file("W3.qxa")).canonicalFilePath());
}
