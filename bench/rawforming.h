// The host work of forming a harness (the 940 panel's "form the harness") in raw host calls, for the
// baselines of the forming benches: the route contours deleted; per connection its connectors' pins
// and connection points looked up, its chain of route curves found (one breadth-first search over
// the curve ends read in one pass, each curve walked and the chain found marked in the selection;
// with the shortest chain asked, the chain of least length by Dijkstra's search over the curves'
// lengths in its place), the contour made along it and built, its connection and cable tables
// written, and its tube laid with named bodies and masses, each inside its own edit of the harness;
// the curves shown and contours hidden; then the shared stretches: each spline's dependent contours
// with their "diam" rows, the edges lying on it checked by projection, a "Common" tube on the
// stretch and one on its bend, the routes' bend radii widened and rebuilt, the "Common" group made;
// last the harness's materials: every contour's tables and length read, the wire part made in a
// document of its own, saved and added, each wire's quantity and length added to it, the
// connectors' designations and the assembly's component files read, the "SpcObjects" group made.
// Every edit ends with true, so the harness file is written as the library writes it. No library
// code.
#pragma once

#include "rawattributes.h"
#include "rawcurvenetwork.h"
#include "rawunfolding.h"

#include <qxapi/qxapi.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct RawFormed {
    int contours = 0, tubes = 0, commons = 0, widened = 0;
};

// The settings the forming reads: bundle factor, bend factor, colour of the "Common" tubes.
struct RawFormingSettings {
    double kd = 1.2, kr = 3.5;
    long color = 33023;
};

class RawForming {
public:
    RawForming(qxapi::IApplication& app, const qxapi::IQuorixDocument3DPtr& cabinet, const qxapi::IPartPtr& harness,
               bool shortest = false, RawFormingSettings settings = {})
        : app_(app), cabinet_(cabinet), harness_(harness), shortest_(shortest), settings_(settings)
    {
        tableLibrary_ = RawTableLibrary(app_);
    }

    // Kept out of line, so that a profile of a bench finds the baseline's work under this name.
    [[gnu::noinline]] RawFormed run()
    {
        RawFormed formed;
        routes(formed);
        commons(formed);
        materials();
        return formed;
    }

private:
    using Point = std::array<double, 3>;

    struct Connection {
        std::wstring id, color, name, cordFrom, cordTo;
        QStringList cables;
        QString fromPart, fromPin, toPart, toPin;
    };

    static QString fieldAt(const QStringList& list, qsizetype i) { return i < list.size() ? list[i] : QString(); }

    // A record of the table of connections split into what the route needs.
    static std::optional<Connection> parse(const QString& record)
    {
        const QStringList f = record.split(u'#');
        if (f.size() < 8)
            return std::nullopt;
        Connection c;
        const auto cordEnd = [](const QString& field, QString& part, QString& pin, std::wstring& address) {
            const QString at = fieldAt(field.split(u'*'), 1);
            address = at.toStdWString();
            part = fieldAt(at.split(u':'), 0);
            pin = fieldAt(at.split(u':'), 1);
        };
        cordEnd(f[1], c.fromPart, c.fromPin, c.cordFrom);
        cordEnd(f[3], c.toPart, c.toPin, c.cordTo);
        c.color = f[5].toStdWString();
        c.id = f[6].toStdWString();
        c.name = L"Трасса_" + c.cordFrom + L"_" + c.cordTo;
        for (const QString& cable : f[7].split(u'&', Qt::SkipEmptyParts))
            c.cables << cable;
        return c;
    }

    qxapi::IQuorixDocument3DPtr beginEdit()
    {
        const qxapi::IOpenDocumentParamPtr param = app_.GetDocuments()->CreateOpenDocumentParam();
        return harness_->BeginEdit(param);
    }

    qxapi::IQuorixDocument3DPtr active() { return qxapi::IQuorixDocument3DPtr(app_.GetActiveDocument()); }

    // A table of the library's type on the object, each row described by its key.
    void writeTable(const qxapi::IQuorixAPIObjectPtr& object, const std::vector<std::pair<std::wstring, std::wstring>>& rows)
    {
        std::vector<RawRow> described;
        described.reserve(rows.size());
        for (const auto& [key, value] : rows)
            described.push_back({key, value, key});
        RawAddTable(active(), tableLibrary_, object, described);
    }

    // A pipe along the trajectory with its bodies named and of no mass; false when it made no body.
    static bool lay(const qxapi::IModelContainerPtr& container, const qxapi::IModelObjectPtr& trajectory, double diameter,
                    long color, const std::wstring& name, std::vector<qxapi::IModelObjectPtr>* made = nullptr)
    {
        using namespace qxapi;
        const IModelObjectPtr object = container->CreateObject(qx3d_PipeElement);
        const IPipeElementPtr pipe(object);
        pipe->SetDiameter(diameter);
        pipe->SetTrajectory({trajectory});
        object->GetColorParam()->SetColor(static_cast<std::uint32_t>(color));
        object->SetName(name);
        pipe->SetOperationResult(qxOperationNewBody);
        if (!object->Update())
            return false;
        const std::vector<IBodyPtr> bodies = IFeaturePtr(object)->GetBodies();
        for (const IBodyPtr& body : bodies) {
            body->SetName(name);
            body->SetOption(false);
            const IMassInertiaParamPtr mass = body->GetMassInertiaParam();
            mass->SetMass(0.0);
            mass->SetSecondValue(0.0);
            mass->SetMassMode(qxManualMass);
            body->Update();
        }
        if (made)
            made->push_back(object);
        return !bodies.empty();
    }

    // The curve ending where the connector's pin is, or else its connection point, in the harness.
    int endCurve(const RawCurveNetwork& network, const qxapi::IPartPtr& connector, const QString& pin)
    {
        using namespace qxapi;
        if (!connector)
            return -1;
        for (const std::wstring& name : {L"pin_" + pin.toStdWString(), std::wstring(L"Connect")}) {
            const IModelObjectPtr point = connector->FindObjectByName(name, qx3d_unknown, true, true);
            if (!point)
                continue;
            const std::vector<IModelObjectPtr> vertices = point->GetFeature()->GetObjects({qx3d_vertex});
            if (vertices.empty())
                continue;
            double x = 0, y = 0, z = 0;
            IVertexPtr(vertices.front())->GetPoint(x, y, z);
            harness_->ConvertPoint(x, y, z, connector);
            if (const std::vector<int>& at = network.endingAt(x, y, z); !at.empty())
                return at.front();
        }
        return -1;
    }

    void routes(RawFormed& formed)
    {
        using namespace qxapi;
        cabinet_->SetUpdateEnabled(false);
        const IQuorixDocument3DPtr own = beginEdit();
        harness_->SetUpdateEnabled(false);
        const IModelContainerPtr container = harness_->GetModelContainer();
        const std::vector<IModelObjectPtr> old = container->GetObjects(qx3d_Contour3D);
        for (auto it = old.rbegin(); it != old.rend(); ++it)
            own->DeleteObjects({IQuorixAPIObjectPtr(*it)});

        // The harness's connectors by their designation, and its route curves, read once.
        std::unordered_map<std::wstring, IPartPtr> connectors;
        const IPartsPtr parts = harness_->GetParts();
        for (int i = 0; i < parts->GetCount(); ++i) {
            const IPartPtr part = parts->GetItem(i);
            RawTableRows(cabinet_, IQuorixAPIObjectPtr(part), [&](int, const std::wstring& key, const std::wstring& value) {
                if (key == L"refdes_2")
                    connectors[value] = part;
            });
        }
        std::vector<IModelObjectPtr> splines;
        for (const IModelObjectPtr& spline : container->GetObjects(qx3d_spline)) {
            const std::wstring name = spline->GetName();
            if (!spline->GetFeature()->IsExcluded() && spline->GetColorParam()->GetColor() != 0xFF00FFFFu &&
                name.find(L"Del") == std::wstring::npos)
                splines.push_back(spline);
        }
        const RawCurveNetwork network(splines);
        const auto connector = [&connectors](const QString& designation) {
            const auto it = connectors.find(designation.toStdWString());
            return it == connectors.end() ? IPartPtr() : it->second;
        };

        for (const QString& record : RawStoredList(cabinet_, L"Таблица соединений")) {
            const std::optional<Connection> c = parse(record);
            if (!c)
                continue;
            const int from = endCurve(network, connector(c->fromPart), c->fromPin);
            const int to = endCurve(network, connector(c->toPart), c->toPin);
            // The search marks each curve it walks on in the selection, and the chain found is
            // selected one curve at a time.
            const ISelectionManagerPtr selection = active()->GetSelectionManager();
            selection->UnselectAll();
            const auto walked = [&](int curve) { selection->Select({IQuorixAPIObjectPtr(network.curve(curve))}); };
            std::vector<int> chain = network.chain(from, to, walked);
            selection->UnselectAll();
            if (chain.empty())
                continue;
            if (shortest_ && chain.size() > 2) {
                // The chain of least length, each curve's length asked once, replaces it.
                const std::vector<int> least = network.shortestChain(from, to, [&network](int curve) {
                    return network.curve(curve)->GetMathCurve()->GetLength(qxLUnMM);
                });
                if (!least.empty())
                    chain = least;
                selection->UnselectAll();
            }
            for (int curve : chain)
                selection->Select({IQuorixAPIObjectPtr(network.curve(curve))});

            double s = 0;
            int wires = 0;
            for (const QString& cable : c->cables) {
                const QStringList f = cable.split(u'$');
                const int n = std::max(1, fieldAt(f, 1).toInt());
                s += fieldAt(f, 5).toDouble() * n;
                wires += n;
            }
            double diameter = wires == 1 ? s : s * settings_.kd * std::sqrt(double(wires)) / std::max(wires, 1);
            if (!(diameter >= 0.001))
                diameter = 3.0;
            const double radius = diameter * settings_.kr;

            beginEdit();
            const IModelObjectPtr object = container->CreateObject(qx3d_Contour3D);
            const IContour3DPtr contour(object);
            contour->SetBuildingType(qxCBTEdges);
            contour->SetContourType(qxCTSpace);
            for (int curve : chain)
                contour->AddSegment(network.curve(curve));
            if (chain.size() >= 2) {
                contour->SetCutMode(qxECMCircle);
                contour->SetBendRadius(radius);
            }
            object->SetName(c->name);
            if (!object->Update()) {
                contour->SetCutMode(qxECMLineSeg);
                object->Update();
            }
            harness_->EndEdit(true);
            ++formed.contours;

            const IQuorixAPIObjectPtr route(object);
            writeTable(route, {{L"trassa_id", c->id},
                               {L"color", c->color},
                               {L"cord_name", L"W1"},
                               {L"diam", QString::number(diameter, 'g', 6).toStdWString()},
                               {L"refBegin", c->cordFrom},
                               {L"refEnd", c->cordTo},
                               {L"refdes_1_1", L""},
                               {L"refdes_1_2", L""},
                               {L"refdes_1_3", L""},
                               {L"refdes_2_1", L""},
                               {L"refdes_2_2", L""},
                               {L"refdes_2_3", L""},
                               {L"chain", L""},
                               {L"refBeginBlock", L""},
                               {L"refEndBlock", L""},
                               {L"dop_conn", L""},
                               {L"dop_creep_m", L""},
                               {L"dop_creep_p", L""}});
            for (const QString& cable : c->cables) {
                const QStringList f = cable.split(u'$');
                std::vector<std::pair<std::wstring, std::wstring>> rows;
                for (const char* key : {"cable_name", "n_cable", "doc", "n_thread", "diam", "Massa", "ID_Cable", "ID_Material",
                                        "MaksId", "ParentId", "number_thread"})
                    rows.emplace_back(QString::fromLatin1(key).toStdWString(), fieldAt(f, rows.size()).toStdWString());
                writeTable(route, rows);
            }

            // The tube is named from the cable tables just written.
            beginEdit();
            std::wstring name;
            const std::vector<IAttributePtr> tables = cabinet_->GetAttributes(0, 0, 0, 0, rawAttributeType, {route});
            for (std::size_t t = 1; t < tables.size(); ++t) {
                std::wstring mark, wiresText;
                const int keyColumn = tables[t]->GetColumnCount() - 3, valueColumn = keyColumn + 1;
                for (int row = 0; row < tables[t]->GetRowCount(); ++row) {
                    const std::wstring key = tables[t]->GetCell(row, keyColumn).GetProperty().GetString();
                    if (key == L"cable_name")
                        mark = tables[t]->GetCell(row, valueColumn).GetProperty().GetString();
                    else if (key == L"n_cable")
                        wiresText = tables[t]->GetCell(row, valueColumn).GetProperty().GetString();
                }
                name += mark + L"(" + wiresText + L");";
            }
            if (lay(container, object, diameter, QString::fromStdWString(c->color).toLong(), name.empty() ? L"Провод" : name))
                ++formed.tubes;
            harness_->EndEdit(true);
        }

        harness_->SetUpdateEnabled(true);
        for (const int type : {qx3d_spline, qx3d_Contour3D}) {
            std::vector<IQuorixAPIObjectPtr> shown;
            const std::vector<IModelObjectPtr> objects = container->GetObjects(type);
            for (auto it = objects.rbegin(); it != objects.rend(); ++it)
                if ((*it)->GetColorParam()->GetColor() != 0xFF00FFFFu && (*it)->GetName().find(L"Del") == std::wstring::npos)
                    shown.emplace_back(*it);
            active()->SetObjectsVisible(shown, type == qx3d_spline);
        }
        harness_->EndEdit(true);
        cabinet_->SetUpdateEnabled(true);
        active()->Refresh();
        active()->GetSelectionManager()->UnselectAll();
    }

    // A contour's edges, read once: its pieces along its segments, in chain order, with their ends.
    struct Edges {
        std::vector<qxapi::IEdgePtr> along, arcs;
        std::vector<std::array<Point, 2>> alongEnds, arcEnds;
        std::unordered_map<const void*, std::size_t> segment;
    };

    static bool on(const qxapi::IMathCurve3DPtr& curve, const Point& p)
    {
        double t = 0, x = 0, y = 0, z = 0;
        return curve->Project(p[0], p[1], p[2], false, t) && curve->GetPointAt(t, x, y, z) &&
               std::hypot(x - p[0], y - p[1], z - p[2]) < 0.1;
    }

    void commons(RawFormed& formed)
    {
        using namespace qxapi;
        const IQuorixDocument3DPtr own = beginEdit();
        const IModelContainerPtr container = harness_->GetModelContainer();
        const IMacroObject3DPtr oldGroup = container->GetMacroObjects()->FindByName(L"Common");
        const std::vector<IModelObjectPtr> tubes = container->GetObjects(qx3d_PipeElement);
        if (oldGroup)
            active()->DeleteObjects({IQuorixAPIObjectPtr(oldGroup)});
        const IModelObjectPtr group = container->CreateObject(qx3d_MacroObject);
        group->SetName(L"Common");
        for (const IModelObjectPtr& tube : tubes)
            if (tube->GetName().find(L"Common") != std::wstring::npos)
                own->DeleteObjects({IQuorixAPIObjectPtr(tube)});
        cabinet_->SetUpdateEnabled(false);
        harness_->SetUpdateEnabled(false);

        std::unordered_map<const void*, Edges> edgesOf;
        const auto edges = [&edgesOf](const IModelObjectPtr& contour) -> const Edges& {
            auto [it, fresh] = edgesOf.try_emplace(contour.get());
            if (fresh) {
                Edges& e = it->second;
                for (const IModelObjectPtr& segment : IContour3DPtr(contour)->GetSegments())
                    e.segment.emplace(segment.get(), e.segment.size());
                for (const IModelObjectPtr& object : contour->GetFeature()->GetObjects({qx3d_edge})) {
                    const IEdgePtr edge(object);
                    std::array<Point, 2> ends{};
                    for (int k = 0; k < 2; ++k)
                        edge->GetEndPoint(k, ends[std::size_t(k)][0], ends[std::size_t(k)][1], ends[std::size_t(k)][2]);
                    const bool along = edge->GetCurveType() == qxNurbs3D;
                    (along ? e.along : e.arcs).push_back(edge);
                    (along ? e.alongEnds : e.arcEnds).push_back(ends);
                }
            }
            return it->second;
        };
        std::set<std::array<long long, 6>> tubedArcs;
        std::map<std::wstring, double> widest;
        std::vector<IModelObjectPtr> made;
        for (const IModelObjectPtr& spline : container->GetObjects(qx3d_spline)) {
            const IMathCurve3DPtr curve = spline->GetMathCurve();
            const std::vector<IModelObjectPtr> related = spline->GetRelatedObjects(qxRelDependents);
            double sum = 0;
            int count = 0;
            IEdgePtr along, arc;
            std::array<Point, 2> arcEnds{};
            std::vector<std::wstring> ids;
            for (const IModelObjectPtr& object : related) {
                const IQuorixAPIObjectPtr api(object);
                if (api->GetAPIObjectType() != qxObjectContour3D)
                    continue;
                if (const std::optional<std::wstring> id = RawFindFirstTableValue(cabinet_, api, L"trassa_id"))
                    ids.push_back(*id);
                const std::optional<std::wstring> diam = RawFindFirstTableValue(cabinet_, api, L"diam");
                if (!diam)
                    continue;
                sum += QString::fromStdWString(*diam).toDouble();
                ++count;
                const Edges& e = edges(object);
                const auto at = e.segment.find(spline.get());
                if (at == e.segment.end() || at->second >= e.along.size())
                    continue;
                // The piece along the spline, and the bend before it or else after it.
                const std::size_t k = at->second;
                if (!along && on(curve, e.alongEnds[k][0]) && on(curve, e.alongEnds[k][1]))
                    along = e.along[k];
                for (const std::size_t b : {k - 1, k})
                    if (!arc && b < e.arcs.size() && (on(curve, e.arcEnds[b][0]) || on(curve, e.arcEnds[b][1]))) {
                        arc = e.arcs[b];
                        arcEnds = e.arcEnds[b];
                    }
            }
            if (count < 2 || !along)
                continue;
            const double dc = settings_.kd * std::sqrt(double(count)) * sum / count;
            if (lay(container, IModelObjectPtr(along), dc, settings_.color, L"Common", &made))
                ++formed.commons;
            if (arc) {
                std::array<long long, 6> key{};
                for (int i = 0; i < 6; ++i)
                    key[std::size_t(i)] = std::llround(arcEnds[std::size_t(i / 3)][std::size_t(i % 3)] * 10);
                if (tubedArcs.insert(key).second && lay(container, IModelObjectPtr(arc), dc, settings_.color, L"Common", &made))
                    ++formed.commons;
            }
            for (const std::wstring& id : ids) {
                auto [it, fresh] = widest.emplace(id, dc);
                if (!fresh && dc > it->second)
                    it->second = dc;
            }
        }
        harness_->SetUpdateEnabled(true);

        std::unordered_map<std::wstring, IContour3DPtr> byId;
        for (const IModelObjectPtr& contour : container->GetObjects(qx3d_Contour3D))
            if (const std::optional<std::wstring> id = RawFindFirstTableValue(cabinet_, IQuorixAPIObjectPtr(contour), L"trassa_id"))
                byId.emplace(*id, IContour3DPtr(contour));
        for (const auto& [id, dmax] : widest) {
            const auto it = byId.find(id);
            if (it == byId.end())
                continue;
            const double r = dmax * settings_.kr, earlier = it->second->GetBendRadius();
            if (r > earlier) {
                it->second->SetBendRadius(r);
                if (!IModelObjectPtr(it->second)->Update()) {
                    it->second->SetBendRadius(earlier);
                    IModelObjectPtr(it->second)->Update();
                }
                ++formed.widened;
            }
        }
        harness_->SetUpdateEnabled(true);
        harness_->SetSecondUpdateEnabled(true);
        if (!made.empty()) {
            IMacroObject3DPtr(group)->AddObjects(made);
            group->Update();
        }
        harness_->EndEdit(true);
        cabinet_->SetUpdateEnabled(true);
        active()->Refresh();
    }

    void materials()
    {
        using namespace qxapi;
        std::unordered_map<std::wstring, IPropertyPtr> properties;
        const IPropertyMngPtr manager = cabinet_->GetPropertyMng();
        for (int i = 0; i < manager->GetCount(); ++i)
            properties.emplace(manager->GetItem(i)->GetName(), manager->GetItem(i));
        const auto property = [&properties](const wchar_t* name) {
            const auto it = properties.find(name);
            return it == properties.end() ? IPropertyPtr() : it->second;
        };
        const IQuorixDocument3DPtr own = beginEdit();
        const IModelContainerPtr container = harness_->GetModelContainer();
        const std::vector<IModelObjectPtr> contours = container->GetObjects(qx3d_Contour3D);
        if (const IModelObjectPtr old = harness_->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false)) {
            std::vector<IQuorixAPIObjectPtr> members;
            for (const IModelObjectPtr& member : IMacroObject3DPtr(old)->GetObjects())
                if (cabinet_->GetAttributes(0, 0, 0, 0, rawAttributeType, {IQuorixAPIObjectPtr(member)}).empty())
                    members.emplace_back(member);
            if (!members.empty())
                cabinet_->DeleteObjects(members);
            cabinet_->DeleteObjects({IQuorixAPIObjectPtr(old)});
        }
        const IModelObjectPtr group = container->CreateObject(qx3d_MacroObject);
        group->SetName(L"SpcObjects");
        harness_->SetUpdateEnabled(false);
        cabinet_->SetUpdateEnabled(false);
        cabinet_->SetSecondUpdateEnabled(false);

        // Every route's tables and length; one part per wire mark, each further wire added to it.
        const IPropertyPtr quantity = property(L"Количество"), length = property(L"Длина");
        std::map<std::wstring, IPartPtr> wireParts;
        std::vector<IModelObjectPtr> made;
        QTemporaryDir folder;
        const IPartsPtr parts = harness_->GetParts();
        for (const IModelObjectPtr& contour : contours) {
            std::vector<std::map<std::wstring, std::wstring>> tables;
            RawTableRows(cabinet_, IQuorixAPIObjectPtr(contour), [&tables](int table, const std::wstring& key, const std::wstring& value) {
                tables.resize(std::size_t(table) + 1);
                tables[std::size_t(table)][key] = value;
            });
            const double metres = contour->GetMathCurve()->GetLength(qxLUnM);
            for (std::size_t t = 1; t < tables.size(); ++t) {
                const std::wstring mark = tables[t][L"cable_name"] + L" " + tables[t][L"doc"];
                const std::wstring amount = QString::number(metres, 'f', 3).toStdWString();
                auto [it, fresh] = wireParts.try_emplace(mark);
                if (fresh) {
                    const IQuorixDocument3DPtr doc(app_.GetDocuments()->Create(qxDocumentPart, false));
                    const IPartPtr top = doc->GetTopPart();
                    top->SetName(mark);
                    top->SetMarking(L"");
                    const IMassInertiaParamPtr mass = top->GetMassInertiaParam();
                    mass->SetMassMode(qxManualMass);
                    mass->SetOption(1);
                    mass->SetMass(0.0);
                    top->Update();
                    for (const auto& [name, p] : properties) {
                        IPropertyKeeperPtr(top)->SetValue(p, PropertyValue(name == L"Наименование" ? mark : amount), true);
                        p->Update();
                    }
                    top->Update();
                    top->SetStateFlag(true);
                    const std::wstring file = folder.filePath(QStringLiteral("material.qxp")).toStdWString();
                    doc->SaveAs(file);
                    doc->Close(qxCloseDiscard);
                    it->second = parts->AddFromFile(file, false, true);
                    for (const auto& [name, p] : properties) {
                        IPropertyKeeperPtr(it->second)->SetValue(p, PropertyValue(name == L"Наименование" ? mark : amount), true);
                        p->Update();
                    }
                    made.emplace_back(it->second);
                    continue;
                }
                const IPropertyKeeperPtr keeper(it->second);
                for (const IPropertyPtr& p : {quantity, length}) {
                    PropertyValue held;
                    bool fromSource = false;
                    keeper->GetValue(p, held, true, fromSource);
                    keeper->SetValue(p, PropertyValue(QString::number(QString::fromStdWString(held.GetString()).toDouble() + metres, 'f', 3).toStdWString()), true);
                    p->Update();
                }
                const IMassInertiaParamPtr mass = it->second->GetMassInertiaParam();
                const double before = it->second->GetMass();
                mass->SetMassMode(qxManualMass);
                mass->SetOption(1);
                mass->SetMass(before + metres * 0.01);
                it->second->Update();
                it->second->SetStateFlag(true);
            }
        }
        // The harness's and its connectors' material tables, and the lugs of the table of connections.
        RawTableRows(cabinet_, IQuorixAPIObjectPtr(harness_), [](int, const std::wstring&, const std::wstring&) {});
        for (int i = 0; i < parts->GetCount(); ++i)
            RawTableRows(cabinet_, IQuorixAPIObjectPtr(parts->GetItem(i)), [](int, const std::wstring&, const std::wstring&) {});
        const std::vector<QString> records = RawStoredList(cabinet_, L"Таблица соединений");
        std::size_t lugs = 0;
        for (const QString& record : records)
            lugs += record.split(u'#').size();
        benchmark::DoNotOptimize(lugs);

        IMacroObject3DPtr(group)->AddObjects(made);
        group->Update();
        // Each connector's designation, written where its component file serves it alone.
        QHash<QString, int> files;
        std::vector<IPartPtr> pending{cabinet_->GetTopPart()};
        while (!pending.empty()) {
            const IPartPtr current = pending.back();
            pending.pop_back();
            const IPartsPtr children = current->GetParts();
            for (int i = 0; i < children->GetCount(); ++i) {
                const IPartPtr child = children->GetItem(i);
                ++files[QString::fromStdWString(child->GetSourceFileName())];
                pending.push_back(child);
            }
        }
        const IPropertyPtr position = property(L"Позиционное обозначение"), note = property(L"Примечание");
        for (int i = 0; i < parts->GetCount(); ++i) {
            const IPartPtr part = parts->GetItem(i);
            std::wstring designation;
            RawTableRows(cabinet_, IQuorixAPIObjectPtr(part), [&designation](int, const std::wstring& key, const std::wstring& value) {
                if (key == L"refdes_2")
                    designation = value;
            });
            if (designation.empty() || files.value(QString::fromStdWString(part->GetSourceFileName())) != 1)
                continue;
            for (const IPropertyPtr& p : {position, note}) {
                IPropertyKeeperPtr(part)->SetValue(p, PropertyValue(designation), true);
                p->Update();
            }
        }
        harness_->SetUpdateEnabled(true);
        harness_->EndEdit(true);
        cabinet_->SetUpdateEnabled(true);
        cabinet_->SetSecondUpdateEnabled(true);
        cabinet_->Rebuild();
    }

    qxapi::IApplication& app_;
    qxapi::IQuorixDocument3DPtr cabinet_;
    qxapi::IPartPtr harness_;
    bool shortest_;
    RawFormingSettings settings_;
    std::wstring tableLibrary_;
};
