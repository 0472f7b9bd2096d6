// Specification documents of the stand-in: opened by their content, rows kept only once committed,
// saved and opened again alike; never a 3D document.
#include "host/specification.h"

#include "support/filebytes.h"
#include "support/hostfixture.h"

#include <QDir>

using namespace qxhost;

namespace {

class StandinSpecification : public HostTest {
protected:
    QString path(const QString& name) { return QDir(world().documentsDir()).filePath(name); }
    qxapi::IQuorixDocumentPtr open(const QString& file)
    {
        return world().application().GetDocuments()->Open(file.toStdWString(), true, false);
    }
    static std::vector<std::wstring> firstColumn(const qxapi::ISpecificationDescriptionPtr& d)
    {
        std::vector<std::wstring> out;
        const auto rows = d->GetBaseObjects();
        for (int i = 0; i < rows->GetCount(); ++i)
            out.push_back(rows->GetItem(i)->GetColumns()->GetItem(0)->GetItems()->GetItem(0)->GetValue().GetString());
        return out;
    }
    static void addRow(const qxapi::ISpecificationDescriptionPtr& d, const std::wstring& text, bool commit)
    {
        const auto row = d->GetBaseObjects()->Add(1, 0);
        const auto items = row->GetColumns()->GetItem(0)->GetItems();
        for (int i = 0; i < items->GetCount(); ++i)
            items->GetItem(i)->SetValue(qxapi::PropertyValue(text));
        if (commit)
            row->Commit();
    }
};

} // namespace

TEST_F(StandinSpecification, CommittedRowsSurviveSaveAndOpenAndUncommittedOnesDoNot)
{
    // The shipped template under another extension: the kind is the content's.
    const QString file = path("table.dat");
    writeBytes(file, readBytes(QDir(world().libraryDir()).filePath("Pattern.qxs")));
    qxapi::IQuorixDocumentPtr doc = open(file);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(qxapi::IQuorixDocument3DPtr(doc));
    qxapi::ISpecificationDescriptionsPtr descriptions = qxapi::GetSpecificationDescriptions(doc);
    ASSERT_TRUE(descriptions);
    ASSERT_EQ(descriptions->GetCount(), 1);
    qxapi::ISpecificationDescriptionPtr d = descriptions->GetItem(0);
    EXPECT_EQ(d->GetLayoutLibraryName(), L"eCAD_gr.lyt");
    EXPECT_EQ(firstColumn(d), std::vector<std::wstring>{L""}) << "the template's own row";
    addRow(d, L"W1", true);
    addRow(d, L"lost", false);
    addRow(d, L"W2", true);
    // A description the file has no layout for takes the host's.
    qxapi::ISpecificationDescriptionPtr added = descriptions->Add(L"eCAD_gr.lyt", 1, L"");
    added->SetFlag(true);
    addRow(added, L"W3", true);
    EXPECT_EQ(added->GetBaseObjects()->GetItem(0)->GetColumns()->GetCount(), 8);
    ASSERT_TRUE(doc->Save());
    ASSERT_TRUE(doc->Close(qxapi::qxCloseDiscard));

    doc = open(file);
    ASSERT_TRUE(doc);
    descriptions = qxapi::GetSpecificationDescriptions(doc);
    ASSERT_EQ(descriptions->GetCount(), 2);
    EXPECT_EQ(firstColumn(descriptions->GetItem(0)), (std::vector<std::wstring>{L"", L"W1", L"W2"}));
    EXPECT_EQ(firstColumn(descriptions->GetItem(1)), std::vector<std::wstring>{L"W3"});
    // Discarding drops the rows added since the save.
    addRow(descriptions->GetItem(0), L"W4", true);
    ASSERT_TRUE(doc->Close(qxapi::qxCloseDiscard));
    doc = open(file);
    EXPECT_EQ(firstColumn(qxapi::GetSpecificationDescriptions(doc)->GetItem(0)), (std::vector<std::wstring>{L"", L"W1", L"W2"}));
    ASSERT_TRUE(doc->Close(qxapi::qxCloseDiscard));
}

TEST_F(StandinSpecification, ThreeDDocumentsHaveNoTablesAndNoSpecificationIsCreated)
{
    scene().assembly("a.qxa");
    qxapi::IQuorixDocumentPtr assembly = world().application().GetActiveDocument();
    EXPECT_FALSE(qxapi::GetSpecificationDescriptions(assembly));
    EXPECT_FALSE(world().application().GetDocuments()->Create(qxapi::qxDocumentSpecification, true));
    // A file that names itself a specification but is malformed opens as nothing.
    const QString bad = path("bad.qxs");
    writeBytes(bad, "{\"qxhost\": 1, \"kind\": \"specification\", \"descriptions\": [{\"columns\": [{\"items\": 3}]}]}");
    EXPECT_FALSE(open(bad));
}

TEST_F(StandinSpecification, TheCsvHasAHeaderPerDescriptionAndOneLinePerCommittedRow)
{
    SpecData spec;
    auto d = std::make_shared<SpecDescriptionData>();
    d->columns = {{L"Жгут", 1}, {L"Длина, м", 1}, {L"Данные", 2}};
    const auto row = [&](std::vector<std::vector<std::wstring>> cells, bool committed) {
        auto r = std::make_shared<SpecRowData>();
        r->cells = std::move(cells);
        r->committed = committed;
        d->rows.push_back(r);
    };
    row({{L"W1"}, {L"0.550"}, {L"КГ 2x0,5", L"1"}}, true);
    row({{L"=HYPERLINK(\"x\")"}, {L"-1"}, {L"A;;B", L""}}, true);
    row({{L"lost"}, {L""}, {L"", L""}}, false);
    spec.descriptions.push_back(d);
    EXPECT_EQ(specificationCsv(spec), QStringLiteral("Жгут,\"Длина, м\",Данные\n"
                                                     "W1,0.550,\"КГ 2x0,5 / 1\"\n"
                                                     "\"'=HYPERLINK(\"\"x\"\")\",'-1,\"A;;B\"\n")
                                          .toUtf8());
}
