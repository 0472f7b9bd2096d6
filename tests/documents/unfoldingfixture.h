// The loom: an assembly "Стенд" (loom.qxa) with the harness W9 (W9.qxa): a trunk "Ствол" and two
// legs "Отвод 1", "Отвод 2" from its end, three route contours over pairs of them with their tubes,
// and a material tube along "Отвод 1", material 1 of W9; beside it the harness W7 (W7.qxa), one straight route.
#pragma once

#include "documents/CCableScanning.h"

#include "support/libraryfixture.h"

#include "host/agent.h"

#include <QDir>
#include <QFile>

class UnfoldingFixture : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        loomFile = scene().file("W9.qxa", L"Жгут W9", [](qxhost::PartBuilder& top) {
            top.marking(L"ИЗД.09");
            top.rows({{L"cord_name", L"W9", {}}});
            buildLoom(top);
        });
        shortFile = scene().file("W7.qxa", L"Жгут W7", [](qxhost::PartBuilder& top) {
            top.marking(L"ИЗД.07");
            auto line = top.spline(L"Прямая", {{0, 0, 0}, {40, 0, 0}});
            route(top, L"XS1-XS2", {line}, L"7");
        });
        qxhost::PartBuilder top = scene().assembly("loom.qxa", L"Стенд");
        top.insert(loomFile)
            .rows({{L"cord_name", L"W9", {}}, {L"refdes", L"W9", {}}, {L"refdes_1", L"W9", {}}})
            .rows(loomMaterial(), 1);
        top.insert(shortFile).rows({{L"cord_name", L"W7", {}}, {L"refdes", L"W7", {}}, {L"refdes_1", L"W7", {}}});
        assembly = &top.document();
    }
    void TearDown() override
    {
        cableScanning.Release();
        scanning.Release();
        assembly.reset();
        LibraryTest::TearDown();
    }

    // A route contour with the rows of a connection over the curves, bend radius 10, sharp joints.
    static qxhost::Ref<qxhost::ModelObj> route(qxhost::PartBuilder& top, const std::wstring& name,
                                               const std::vector<qxhost::Ref<qxhost::ModelObj>>& curves, const std::wstring& id)
    {
        qxhost::Ref<qxhost::ModelObj> c = top.route(name, curves, id);
        c->SetBendRadius(10);
        c->Update();
        qxhost::PartBuilder::rows(*c, {{L"diam", L"3", {}},
                                       {L"color", L"255", {}},
                                       {L"refBegin", L"W9*XS10:1", {}},
                                       {L"refEnd", L"W9*XS11:1", {}},
                                       {L"chain", L"K" + id, {}}});
        top.tube(L"Трубка " + name, c, 3);
        return c;
    }
    // Returns the first route contour.
    static qxhost::Ref<qxhost::ModelObj> buildLoom(qxhost::PartBuilder& top)
    {
        auto trunk = top.spline(L"Ствол", {{0, 0, 0}, {200, 0, 0}});
        auto leg1 = top.spline(L"Отвод 1", {{200, 0, 0}, {350, 0, 0}});
        auto leg2 = top.spline(L"Отвод 2", {{200, 0, 0}, {200, 100, 0}});
        qxhost::Ref<qxhost::ModelObj> first = route(top, L"XS10-XS11", {trunk, leg1}, L"1");
        route(top, L"XS10-XS12", {trunk, leg2}, L"2");
        route(top, L"XS11-XS12", {leg1, leg2}, L"3");
        qxhost::Ref<qxhost::ModelObj> material = top.object(qxapi::qx3d_PipeElement, L"Трубка ТУТ 6/3");
        material->SetDiameter(6);
        material->SetTrajectory({mo(leg1)});
        material->SetOperationResult(qxapi::qxOperationNewBody);
        material->Update();
        qxhost::PartBuilder::rows(*material, {{L"name", L"Трубка ТУТ 6/3", {}},
                                              {L"rmin", L"1.5", {}},
                                              {L"rmax", L"3", {}},
                                              {L"color", L"65280", {}},
                                              {L"id", L"1", {}}});
        return first;
    }
    // The material table W9 stores for its sleeve, material 1.
    static std::vector<qxhost::Row> loomMaterial()
    {
        return {{L"mark", L"Трубка ТУТ 6/3", {}}, {L"id", L"1", {}},       {L"doc", L"ТУ 2247", {}},   {L"value", L"0.15", {}},
                {L"count", L"1", {}},             {L"unit", L"м", {}},     {L"massa_u", L"0.012", {}}, {L"number", {}, {}},
                {L"name", L"Трубка ТУТ 6/3", {}}, {L"razdel", L"Материалы", {}}};
    }

    qxhost::UserAgent& agent() { return world().agent(); }
    qxapi::IPartPtr at(const std::vector<int>& path) const { return qxhost::PartBuilder(*assembly, path).part(); }
    qxapi::IQuorixDocument3DPtr doc() const
    {
        return qxapi::IQuorixDocument3DPtr(static_cast<qxapi::IQuorixDocument3D*>(assembly.get()));
    }
    QString file(const QString& name) const { return QDir(world_->documentsDir()).filePath(name); }
    bool assemblyActive()
    {
        return qxapi::SameObject(world().application().GetActiveDocument(), qxapi::IQuorixDocumentPtr(doc()));
    }
    std::vector<std::wstring> messages() const
    {
        std::vector<std::wstring> texts;
        for (const auto& m : world_->messages)
            texts.push_back(m.text);
        return texts;
    }
    // Chooses the harness as the panel would and builds with the user's answer to the save dialog
    // (an empty path cancels).
    qxapi::IQuorixDocument3DPtr build(const qxapi::IPartPtr& harness, const QString& target)
    {
        scanning.SetHarness(harness);
        scanning.ReadParamsCord(harness);
        agent() << (target.isEmpty() ? qxhost::Step::cancelFile() : qxhost::Step::openFile(target.toStdWString()));
        return scanning.BuildScanCord(QString::fromStdWString(harness->GetSourceFileName()));
    }

    // The model objects of one kind in a document's top part.
    static std::vector<qxapi::IModelObjectPtr> objects(const qxapi::IQuorixDocument3DPtr& d, int kind)
    {
        return d->GetTopPart()->GetModelContainer()->GetObjects(kind);
    }
    int openDocuments() { return world().application().GetDocuments()->GetCount(); }

    QString loomFile;
    QString shortFile;
    qxhost::Ref<qxhost::Document> assembly;
    CCableScanning scanning;
};
