// The specification property list over the document's and the host libraries' property managers.
#include "frame/PropertyList.h"
#include "frame/globals.h"
#include "host/properties.h"
#include "support/libraryfixture.h"
#include "support/qtprinters.h"

namespace {

class ModelInsertionPropertyList : public LibraryTest {
protected:
    static std::wstring source(const qxapi::IPropertyPtr& property)
    {
        return dynamic_cast<qxhost::Property&>(*property.get()).source();
    }
};

TEST(ModelInsertionPropertyLibraryRoot, ParentOfTheHostProgramFolder)
{
    for (const QString dir : {"/opt/host/bin", "/opt/host/bin/", "/opt/host/bin/./", "/opt/host//bin", "/opt/x/../host/bin"})
        EXPECT_EQ(PropertyLibraryRoot(dir) + "Sys/ecad.lpt", "/opt/host/Sys/ecad.lpt") << dir.toStdString();
}

TEST_F(ModelInsertionPropertyList, NamesOnceInSourceOrderAndTheDocumentHandleWins)
{
    world().documentProperties = {L"Масса", L"MaksId", L"Длина"};
    world().propertyLibraries = {{L"ecad.lpt", {L"ID PartLib", L"MaksId", L"GUID"}},
                                 {L"PDM_data.lpt", {L"GUID", L"Масса", L"Материал"}}};
    scene().assembly("a.qxa");

    QList<QString> names{"Длина"};
    QList<qxapi::IPropertyPtr> handles{qxapi::IPropertyPtr{}};
    GetPropertyes(names, handles);
    EXPECT_EQ(names, (QList<QString>{"Длина", "Масса", "MaksId", "ID PartLib", "GUID", "Материал"}));
    ASSERT_EQ(handles.size(), names.size());
    EXPECT_FALSE(handles[0]); // what the caller had stays
    for (int i = 1; i < handles.size(); ++i) {
        ASSERT_TRUE(handles[i]);
        EXPECT_EQ(QString::fromStdWString(handles[i]->GetName()), names[i]);
    }
    EXPECT_EQ(source(handles[2]), L""); // MaksId of the document, not of ecad.lpt
    EXPECT_TRUE(QString::fromStdWString(source(handles[3])).endsWith("/Sys/ecad.lpt"));
    EXPECT_TRUE(QString::fromStdWString(source(handles[4])).endsWith("/Sys/ecad.lpt"));
    EXPECT_TRUE(QString::fromStdWString(source(handles[5])).endsWith("/Sys/PDM_data.lpt"));
}

TEST_F(ModelInsertionPropertyList, WithoutADocumentTheLibrariesStillCount)
{
    world().propertyLibraries = {{L"ecad.lpt", {L"GUID"}}};
    QList<QString> names;
    QList<qxapi::IPropertyPtr> handles;
    GetPropertyes(names, handles);
    EXPECT_EQ(names, QList<QString>{"GUID"});
    EXPECT_EQ(handles.size(), 1);
}

} // namespace
