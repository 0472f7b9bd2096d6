#include "support/hostfixture.h"

#include "host/properties.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace qxhost;

namespace {

class StandinProperties : public HostTest {
protected:
    // The library path as the library derives it from the host program's folder.
    static std::wstring libraryPath(const QString& file)
    {
        const QString dir = QFileInfo(QDir::cleanPath(QCoreApplication::applicationDirPath())).path() + "/";
        return ws(dir + "Sys/" + file);
    }
    static std::vector<std::wstring> names(const qxapi::IPropertyMngPtr& mng)
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < mng->GetCount(); ++i)
            out.push_back(mng->GetItem(i)->GetName());
        return out;
    }
    static qxapi::IPropertyPtr property(const qxapi::IPropertyMngPtr& mng, const std::wstring& name)
    {
        for (int i = 0; i < mng->GetCount(); ++i)
            if (mng->GetItem(i)->GetName() == name)
                return mng->GetItem(i);
        return {};
    }
};

TEST_F(StandinProperties, LibraryTablesAreFoundBesideTheHostProgramAndUnknownFilesGiveEmptyManagers)
{
    qxapi::IApplication& app = world().application();
    EXPECT_EQ(names(app.GetPropertyMng(libraryPath("ecad.lpt"))), world().propertyLibraries.at(L"ecad.lpt"));
    EXPECT_EQ(names(app.GetPropertyMng(libraryPath("PDM_data.lpt"))), world().propertyLibraries.at(L"PDM_data.lpt"));
    // The same file named through "." and ".." parts.
    const QString appDir = QCoreApplication::applicationDirPath();
    EXPECT_EQ(app.GetPropertyMng(ws(appDir + "/./../Sys/ecad.lpt"))->GetCount(), 6);

    for (const std::wstring& unknown : {libraryPath("other.lpt"), std::wstring(L"/elsewhere/Sys/ecad.lpt"), std::wstring()}) {
        qxapi::IPropertyMngPtr mng = app.GetPropertyMng(unknown);
        ASSERT_TRUE(mng);
        EXPECT_EQ(mng->GetCount(), 0);
        EXPECT_FALSE(mng->GetItem(0));
    }

    // A test configures its own tables, by file name or by full path.
    world().propertyLibraries = {{L"ecad.lpt", {L"Один", L"Два"}}, {L"/opt/host/Sys/own.lpt", {L"Три"}}};
    EXPECT_EQ(names(app.GetPropertyMng(libraryPath("ecad.lpt"))), (std::vector<std::wstring>{L"Один", L"Два"}));
    EXPECT_EQ(names(app.GetPropertyMng(L"/opt/host/Sys/own.lpt")), std::vector<std::wstring>{L"Три"});
    EXPECT_EQ(app.GetPropertyMng(libraryPath("PDM_data.lpt"))->GetCount(), 0);
}

TEST_F(StandinProperties, DocumentManagerListsTheConfiguredNames)
{
    PartBuilder top = scene().assembly("a.qxa");
    qxapi::IPropertyMngPtr mng = top.document().GetPropertyMng();
    const std::vector<std::wstring> listed = names(mng);
    ASSERT_EQ(listed.size(), 15u);
    EXPECT_EQ(listed.front(), L"Материал");
    EXPECT_NE(std::find(listed.begin(), listed.end(), L"Раздел спецификации"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), L"ID PartLib"), listed.end());

    world().documentProperties = {L"Масса", L"Длина"};
    EXPECT_EQ(names(top.document().GetPropertyMng()), (std::vector<std::wstring>{L"Масса", L"Длина"}));
}

TEST_F(StandinProperties, ValuesBelongToTheModelAndSurviveSaveAndReopen)
{
    const QString file = scene().file("term.qxp", L"Клемма", [](PartBuilder&) {}, true);
    PartBuilder top = scene().assembly("a.qxa");
    top.insert(file);
    top.insert(file);
    const std::wstring path = top.document().path();
    qxapi::IPropertyMngPtr mng = top.document().GetPropertyMng();
    qxapi::IPropertyPtr mass = property(mng, L"Масса");
    qxapi::IPropertyPtr partLib = property(mng, L"ID PartLib");
    qxapi::IPropertyPtr section = property(mng, L"Раздел спецификации");

    {
        qxapi::IPropertyKeeperPtr first = top.document().GetTopPart()->GetParts()->GetItem(0);
        qxapi::IPropertyKeeperPtr second = top.document().GetTopPart()->GetParts()->GetItem(1);
        qxapi::IPropertyKeeperPtr own = top.document().GetTopPart();
        ASSERT_TRUE(first && second && own);
        EXPECT_TRUE(first->SetValue(mass, qxapi::PropertyValue(1.5), true));
        EXPECT_TRUE(first->SetValue(partLib, qxapi::PropertyValue(L"BOSimple:17"), true));
        EXPECT_TRUE(own->SetValue(mass, qxapi::PropertyValue(L"9"), true));
        mass->Update();

        qxapi::PropertyValue value;
        bool fromSource = true;
        EXPECT_TRUE(second->GetValue(mass, value, true, fromSource));
        EXPECT_EQ(value.GetDouble(), 1.5);
        // A property never written has no value.
        EXPECT_FALSE(second->GetValue(section, value, true, fromSource));
        EXPECT_EQ(value.GetString(), L"");

        qxapi::IUserDataStoragePtr data = second->GetUserData(section, true, fromSource);
        ASSERT_TRUE(data);
        data->AppendValue(L"", qxapi::StorageValue(L"Детали"), L"sectionName");
        data->AppendValue(L"", qxapi::StorageValue(20), L"sectionNumb");
    }
    EXPECT_EQ(world().calls("Update").back().arguments, L"Масса");
    ASSERT_TRUE(top.document().Save());
    ASSERT_TRUE(top.document().Close(qxapi::qxCloseDiscard));

    Ref<Document> doc = world().openDocument(path);
    ASSERT_TRUE(doc);
    qxapi::IPropertyKeeperPtr second = doc->GetTopPart()->GetParts()->GetItem(1);
    qxapi::IPropertyKeeperPtr own = doc->GetTopPart();
    qxapi::PropertyValue value;
    bool fromSource = false;
    EXPECT_TRUE(second->GetValue(partLib, value, true, fromSource));
    EXPECT_EQ(value.GetString(), L"BOSimple:17");
    EXPECT_TRUE(own->GetValue(mass, value, true, fromSource));
    EXPECT_EQ(value.GetString(), L"9");
    qxapi::IUserDataStoragePtr data = second->GetUserData(section, true, fromSource);
    ASSERT_EQ(data->GetCount(), 2);
    qxapi::StorageValue v;
    EXPECT_EQ(data->GetValue(1, v), L"20");

    // The component's own file carries the values too.
    Ref<Document> term = world().openDocument(ws(file), false);
    qxapi::IPropertyKeeperPtr termTop = term->GetTopPart();
    EXPECT_TRUE(termTop->GetValue(mass, value, true, fromSource));
    EXPECT_EQ(value.GetString(), L"1.5");
}

TEST_F(StandinProperties, UserDataKeepsTheValuesOfOtherKeysThroughRemoveValueAndClear)
{
    PartBuilder top = scene().assembly("a.qxa");
    qxapi::IPropertyPtr material = property(top.document().GetPropertyMng(), L"Материал");
    qxapi::IPropertyKeeperPtr keeper = top.document().GetTopPart();
    bool fromSource = false;
    qxapi::IUserDataStoragePtr data = keeper->GetUserData(material, true, fromSource);
    data->AppendValue(L"", qxapi::StorageValue(L"старое"), L"");
    data->AppendValue(L"", qxapi::StorageValue(L"X-17"), L"Location");
    data->AppendValue(L"", qxapi::StorageValue(L"ещё"), L"");

    // As the local parts do before they write: the value and then all values of the empty key go.
    data->RemoveValue(L"", 0);
    qxapi::StorageValue v;
    ASSERT_EQ(data->GetCount(), 2);
    EXPECT_EQ(data->GetValue(0, v), L"X-17");
    EXPECT_EQ(data->GetValue(1, v), L"ещё");
    data->Clear(L"");
    ASSERT_EQ(data->GetCount(), 1);
    EXPECT_EQ(data->GetValue(0, v), L"X-17");
    // Another handle of the same user data sees the same values.
    EXPECT_EQ(keeper->GetUserData(material, true, fromSource)->GetCount(), 1);
    data->RemoveValue(L"Location", 1); // no second value of that key
    EXPECT_EQ(data->GetCount(), 1);
    data->Clear(L"Location");
    EXPECT_EQ(data->GetCount(), 0);
    EXPECT_EQ(data->GetName(), L"Материал");
}

TEST_F(StandinProperties, KeeperOfAClosedDocumentOrWithoutAPropertyRefusesWithADiagnostic)
{
    PartBuilder top = scene().assembly("a.qxa");
    qxapi::IPropertyPtr mass = property(top.document().GetPropertyMng(), L"Масса");
    qxapi::IPropertyKeeperPtr keeper = top.document().GetTopPart();
    EXPECT_FALSE(keeper->SetValue(qxapi::IPropertyPtr(), qxapi::PropertyValue(L"1"), true));
    ASSERT_EQ(world().diagnostics().size(), 1u);
    // The handles of a closed document let go of it: they answer nothing.
    top.document().Close(qxapi::qxCloseDiscard);
    EXPECT_FALSE(keeper->SetValue(mass, qxapi::PropertyValue(L"1"), true));
    bool fromSource = false;
    EXPECT_FALSE(keeper->GetUserData(mass, true, fromSource));
    world().expectDiagnostics();
}

} // namespace
