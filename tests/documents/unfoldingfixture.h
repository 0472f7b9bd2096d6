// The loom: an assembly "Стенд" (loom.qxa) with the harness W9 (W9.qxa): a trunk "Ствол" and two
// legs "Отвод 1", "Отвод 2" from its end, three route contours over pairs of them with their tubes,
// and a material tube along "Отвод 1", material 1 of W9; beside it the harness W7 (W7.qxa), one straight route.
#pragma once

#include "documents/CCableScanning.h"
#include "journal/attributes.h"

#include "support/libraryfixture.h"

#include "host/agent.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <array>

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
    // A message of a build or an update that stopped short, with the line that names the harness's
    // bill of materials, laid before, as kept in its file.
    static std::wstring withBillKept(const std::wstring& text, const std::wstring& file = L"W9.qxa", const std::wstring& harness = L"W9")
    {
        return text + L"\nСохранены изменения в документе " + file + L": объекты спецификации жгута " + harness + L".";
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

    // What an unfolding holds, without the ids the host hands out, part by part: the branches with
    // their lengths, the route polylines with their rows and the tubes along them, the children and
    // the "SpcObjects" group, the material tubes, then the leaders and the mates.
    enum UnfoldingPiece { PieceBranches, PieceRoutes, PieceSpecification, PieceMaterialTubes, PieceLabelsAndMates, pieceCount };
    static std::array<QStringList, pieceCount> unfoldingPieces(const qxapi::IQuorixDocument3DPtr& u)
    {
        using namespace qxapi;
        std::array<QStringList, pieceCount> out;
        const auto rows = [&u](const IModelObjectPtr& object) {
            QStringList text;
            for (const AttributeRow& row : ReadAttributeRowsForDocument(u, IQuorixAPIObjectPtr(object), 0))
                text << row.code + '=' + row.data;
            return text.join(',');
        };
        const auto name = [](const IModelObjectPtr& object) { return object ? QString::fromStdWString(object->GetName()) : QString("-"); };
        const IPartsPtr parts = u->GetTopPart()->GetParts();
        for (int i = 0; i < parts->GetCount(); ++i) {
            const IPartPtr part = parts->GetItem(i);
            const std::vector<IModelObjectPtr> lines = part->GetModelContainer()->GetObjects(qx3d_polyline);
            const IMathCurve3DPtr curve = lines.empty() ? IMathCurve3DPtr() : lines.front()->GetMathCurve();
            if (curve)
                out[PieceBranches] << QString::fromStdWString(part->GetName()) + ": " + QString::number(curve->GetLength(qxLUnMM), 'f', 3);
            else
                out[PieceSpecification] << QString::fromStdWString(part->GetName()) + ": " + rows(IModelObjectPtr(part));
        }
        for (const IModelObjectPtr& object : u->GetTopPart()->GetModelContainer()->GetObjects(qx3d_unknown)) {
            const int kind = object->GetType();
            QString line = QString::number(kind) + ' ' + name(object) + ' ' + rows(object);
            if (const IPipeElementPtr pipe{object}) {
                line += QString(" ⌀%1 bodies %2 along").arg(pipe->GetDiameter()).arg(object->GetFeature()->GetBodies().size());
                for (const IModelObjectPtr& curve : pipe->GetTrajectory())
                    line += ' ' + name(curve);
            } else if (const IPolyLinePtr polyline{object}) {
                line += QString(" points %1").arg(polyline->GetVertexCount());
            } else if (const IMacroObject3DPtr group{object}) {
                for (const IModelObjectPtr& member : group->GetObjects())
                    line += ' ' + name(member);
            } else if (const ILeaderPtr leader{object}) {
                line += ' ' + QString::fromStdWString(leader->GetText()->GetString());
            }
            const bool material = line.contains("material=");
            out[kind == qx3d_MacroObject ? PieceSpecification
                : material               ? PieceMaterialTubes
                : kind == qx3d_leader3D  ? PieceLabelsAndMates
                                         : PieceRoutes] << line;
        }
        const IMateConstraints3DPtr mates = u->GetMateConstraints();
        for (int i = 0; i < mates->GetCount(); ++i)
            out[PieceLabelsAndMates] << QString("mate %1 %2").arg(mates->GetItem(i)->GetType()).arg(IFeaturePtr(mates->GetItem(i))->IsExcluded());
        return out;
    }

    QString loomFile;
    QString shortFile;
    qxhost::Ref<qxhost::Document> assembly;
    CCableScanning scanning;
};
