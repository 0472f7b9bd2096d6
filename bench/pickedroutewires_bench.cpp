// "Создать провода" of the route-picking process (CProcessGetRoute::CreateCables) for 100 and 200
// links between two connectors of as many pins, along the same 50 picked route curves that run from
// one connector to the other, beside the host work such a job cannot do without, done with raw host
// calls: per link its record split, the two connecting splines from its pins to the chain's ends,
// the route contour of the 50 curves and those two, and the tube along it. Each iteration starts
// from the same harness: the routes, tubes and connecting splines the last one made are taken away
// between iterations. Prints the ratio per link count and its growth when the link count doubles.
#include "ratio.h"

#include "frame/globals.h"
#include "host/scene.h"
#include "host/world.h"
#include "routing/ProcessGetRoute.h"

#include <QApplication>
#include <QStringList>

#include <cmath>
#include <memory>

using namespace qxapi;

namespace {

constexpr int linkCounts[] = {100, 200};
constexpr int curveCount = 50;

struct WiresFixture {
    qxhost::World world;
    IPartPtr harness;
    std::vector<QString> records;
    std::unique_ptr<CProcessGetRoute> process;
    std::vector<std::wstring> curveNames, linkNames;
    std::vector<IModelObjectPtr> curves, links;
    // Per link: its two pins.
    std::vector<std::pair<IModelObjectPtr, IModelObjectPtr>> pins;

    explicit WiresFixture(int linkCount)
    {
        quorixApp = &world.application();
        qxhost::PartBuilder top = world.scene().assembly("cabinet.qxa");
        std::vector<std::wstring> pinNames;
        for (int k = 1; k <= linkCount; ++k)
            pinNames.push_back(L"pin_" + std::to_wstring(k));
        qxhost::PartBuilder x1 = top.block(L"Блок 1", L"A1").connector(L"X1", pinNames);
        x1.designate(L"A1", L"X1");
        qxhost::PartBuilder x2 = top.block(L"Блок 2", L"A2").origin(0, 0, 2000).connector(L"X2", pinNames);
        x2.designate(L"A2", L"X2");
        qxhost::PartBuilder cord = top.harnessPart(L"Жгут", L"W1");
        // A trunk that bends its way from above the first connector to above the second.
        std::array<double, 3> p{0, 100, 0};
        for (int s = 0; s < curveCount; ++s) {
            const std::array<double, 3> q{p[0] + 3.0 * std::sin(s * 0.9), p[1] + 2.0 * std::cos(s * 0.4), p[2] + 40.0};
            curveNames.push_back(L"Сплайн_" + std::to_wstring(s));
            curves.push_back(IModelObjectPtr(static_cast<IModelObject*>(cord.spline(curveNames.back(), {p, q}).get())));
            p = q;
        }
        for (int k = 1; k <= linkCount; ++k) {
            const QString pin = QString::number(k), id = QString::number(k);
            pins.emplace_back(x1.contact(pinNames[std::size_t(k - 1)]), x2.contact(pinNames[std::size_t(k - 1)]));
            auto link = cord.link(id.toStdWString(), pins.back().first, pins.back().second);
            linkNames.push_back(link->GetName());
            links.push_back(IModelObjectPtr(static_cast<IModelObject*>(link.get())));
            records.push_back(QStringList{"A1*X1:" + pin, "W1*", "A2*X2:" + pin, "W1*", "ПВ-3 0,5", "255", id,
                                          QString("ПВ$1$$$$1.5$$$$%1$$$$").arg(id), "", "", "", ""}
                                  .join('#'));
        }
        harness = cord.part();
        // Called without running the process: the document it deletes its temporaries in is given.
        process = std::make_unique<CProcessGetRoute>(RoutePickInput{harness, {}, ParseConnectionRecords(records)});
        process->TakeActiveDocument();
    }
    ~WiresFixture()
    {
        process.reset();
        harness = {};
        curves.clear();
        links.clear();
        pins.clear();
        vecPath.clear();
        quorixApp = nullptr;
    }

    // Deletes the routes, tubes and connecting splines a run made.
    void takeAway()
    {
        const IModelContainerPtr container = harness->GetModelContainer();
        std::vector<IQuorixAPIObjectPtr> made;
        for (const IModelObjectPtr& o : container->GetObjects(qx3d_PipeElement))
            made.emplace_back(o);
        for (const IModelObjectPtr& o : container->GetObjects(qx3d_Contour3D))
            made.emplace_back(o);
        for (const IModelObjectPtr& o : container->GetObjects(qx3d_spline))
            if (QString::fromStdWString(o->GetName()).startsWith(QStringLiteral("Контакт_")))
                made.emplace_back(o);
        process->Document()->DeleteObjects(made);
        for (const IModelObjectPtr& link : links)
            link->SetHidden(false);
        vecPath.clear();
        world.clearCalls();
    }
};

FixtureBySize<WiresFixture> fixtures;

WiresFixture& fixture(int links)
{
    WiresFixture& f = fixtures.at(links, [links] { return std::make_unique<WiresFixture>(links); });
    quorixApp = &f.world.application();
    return f;
}

void CreateCables(benchmark::State& state)
{
    WiresFixture& f = fixture(int(state.range(0)));
    for (auto _ : state) {
        const bool built = f.process->CreateCables(f.linkNames, f.curveNames);
        state.PauseTiming();
        if (!built)
            state.SkipWithError("a link ended the run");
        f.takeAway();
        state.ResumeTiming();
    }
    state.counters["links"] = double(state.range(0));
}

void RawCablesBaseline(benchmark::State& state)
{
    WiresFixture& f = fixture(int(state.range(0)));
    const IModelContainerPtr container = f.harness->GetModelContainer();
    const IModelObjectPtr chainStart = ISpline3DPtr(f.curves.front())->GetVertexParam(0)->GetVertexObject();
    const IModelObjectPtr chainEnd = ISpline3DPtr(f.curves.back())->GetVertexParam(1)->GetVertexObject();
    // A spline from a pin to a chain end.
    const auto connect = [&container](const IModelObjectPtr& pin, const IModelObjectPtr& end, const QString& name) {
        const IModelObjectPtr object = container->CreateObject(qx3d_spline);
        const ISpline3DPtr spline(object);
        spline->GetVertexParam(0)->SetAssociatedObject(pin);
        spline->GetVertexParam(1)->SetAssociatedObject(end);
        object->SetName(name.toStdWString());
        object->Update();
        return object;
    };
    for (auto _ : state) {
        std::size_t built = 0;
        for (std::size_t k = 0; k < f.links.size(); ++k) {
            const QStringList fields = f.records[k].split(u'#');
            const IModelObjectPtr first = connect(f.pins[k].first, chainStart, "Контакт_" + fields[0]);
            const IModelObjectPtr last = connect(f.pins[k].second, chainEnd, "Контакт_" + fields[2]);
            const IModelObjectPtr object = container->CreateObject(qx3d_Contour3D);
            const IContour3DPtr contour(object);
            contour->SetBuildingType(qxCBTEdges);
            contour->SetContourType(qxCTSpace);
            for (const IModelObjectPtr& curve : f.curves)
                contour->AddSegment(curve);
            contour->AddSegment(first);
            contour->AddSegment(last);
            contour->SetCutMode(qxECMCircle);
            contour->SetBendRadius(3.0);
            object->SetName(L"Трасса_" + std::to_wstring(k));
            built += object->Update() ? 1 : 0;
            const IModelObjectPtr tube = container->CreateObject(qx3d_PipeElement);
            const IPipeElementPtr pipe(tube);
            pipe->SetDiameter(3.0);
            pipe->SetTrajectory({object});
            pipe->SetOperationResult(qxOperationNewBody);
            tube->SetName(fields[4].toStdWString());
            tube->Update();
            object->SetHidden(true);
            object->Update();
        }
        benchmark::DoNotOptimize(built);
        state.PauseTiming();
        if (built != f.links.size())
            state.SkipWithError("a route was not built");
        f.takeAway();
        state.ResumeTiming();
    }
    state.counters["links"] = double(state.range(0));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<SizedPair> pairs;
    for (int links : linkCounts) {
        benchmark::RegisterBenchmark("CreateCables", CreateCables)->Arg(links)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RawCablesBaseline", RawCablesBaseline)->Arg(links)->Unit(benchmark::kMillisecond);
        pairs.push_back({links, "CreateCables/" + std::to_string(links), "RawCablesBaseline/" + std::to_string(links)});
    }
    return runWithGrowth(argc, argv, "links", pairs, [] { fixtures.release(); });
}
