// "Создать провода" of the route-picking process (CProcessGetRoute::CreateCables) for 100 and 200
// links between two connectors of as many pins, along the same 50 picked route curves that run from
// one connector to the other, beside CreatePath alone for the same chains (the 50 curves and the two
// connecting splines of each link). Each run starts from the same harness: the routes, tubes and
// connecting splines the last run made are taken away between runs. Prints the ratio per link count
// and its growth when the link count doubles.
#include "ratio.h"

#include "frame/globals.h"
#include "host/scene.h"
#include "host/world.h"
#include "routing/ProcessGetRoute.h"
#include "routing/routecontour.h"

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
    CProcessGetRoute process;
    std::vector<std::wstring> curveNames, linkNames;
    std::vector<IModelObjectPtr> curves, links;
    // Per link: its two connecting splines, once a run has made them.
    std::vector<std::pair<IModelObjectPtr, IModelObjectPtr>> contacts;
    IPropertyTabPtr tab;

    explicit WiresFixture(int linkCount)
    {
        quorixApp = &world.application();
        qxhost::PartBuilder top = world.scene().assembly("cabinet.qxa");
        std::vector<std::wstring> pins;
        for (int k = 1; k <= linkCount; ++k)
            pins.push_back(L"pin_" + std::to_wstring(k));
        qxhost::PartBuilder x1 = top.block(L"Блок 1", L"A1").connector(L"X1", pins);
        x1.designate(L"A1", L"X1");
        qxhost::PartBuilder x2 = top.block(L"Блок 2", L"A2").origin(0, 0, 2000).connector(L"X2", pins);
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
        std::vector<QString> records;
        for (int k = 1; k <= linkCount; ++k) {
            const QString pin = QString::number(k), id = QString::number(k);
            auto link = cord.link(id.toStdWString(), x1.contact(pins[std::size_t(k - 1)]), x2.contact(pins[std::size_t(k - 1)]));
            linkNames.push_back(link->GetName());
            links.push_back(IModelObjectPtr(static_cast<IModelObject*>(link.get())));
            records.push_back(QStringList{"A1*X1:" + pin, "W1*", "A2*X2:" + pin, "W1*", "ПВ-3 0,5", "255", id,
                                          QString("ПВ$1$$$$1.5$$$$%1$$$$").arg(id), "", "", "", ""}
                                  .join('#'));
        }
        process.partCord = cord.part();
        process.tableConnections = records;
        process.doc = IQuorixDocument3DPtr(world.application().GetActiveDocument());
        // The panel's two lists, made without running the process.
        process.processParam = world.application().CreateProcessParam();
        tab = process.processParam->GetTabs()->AddTab(L"Указать маршрут");
        const IPropertyControlsPtr controls = tab->GetControls();
        process.listLink = IPropertyEditListPtr(controls->AddControl(qxControlEditList));
        process.listSpline = IPropertyEditListPtr(controls->AddControl(qxControlEditList));
    }
    ~WiresFixture()
    {
        process.partCord = {};
        process.PartsPins.clear();
        process.listLink = {};
        process.listSpline = {};
        process.doc = {};
        process.processParam = {};
        tab = {};
        curves.clear();
        links.clear();
        contacts.clear();
        vecPath.clear();
        quorixApp = nullptr;
    }

    void fillLists()
    {
        process.listSpline->AddItems(curveNames);
        process.listLink->AddItems(linkNames);
    }
    // Deletes the routes and tubes, and the connecting splines too unless keepContacts.
    void takeAway(bool keepContacts)
    {
        const IModelContainerPtr container = process.partCord->GetModelContainer();
        std::vector<IQuorixAPIObjectPtr> made;
        for (const IModelObjectPtr& o : container->GetObjects(qx3d_Contour3D))
            made.emplace_back(o);
        if (!keepContacts)
            contacts.clear();
        for (const IModelObjectPtr& o : container->GetObjects(qx3d_spline)) {
            const QString name = QString::fromStdWString(o->GetName());
            if (!name.startsWith(QStringLiteral("Контакт_")))
                continue;
            if (!keepContacts)
                made.emplace_back(o);
        }
        process.doc->DeleteObjects(made);
        for (const IModelObjectPtr& link : links)
            link->SetHidden(false);
        vecPath.clear();
        world.clearCalls();
    }
    // The two connecting splines of every link, by the addresses in their names.
    void collectContacts()
    {
        for (std::size_t k = 1; k <= links.size(); ++k) {
            const std::wstring pin = std::to_wstring(k);
            contacts.emplace_back(process.partCord->FindObjectByName(L"Контакт_A1*X1:" + pin, qx3d_spline, true, false),
                                  process.partCord->FindObjectByName(L"Контакт_A2*X2:" + pin, qx3d_spline, true, false));
        }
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
    f.takeAway(false);
    for (auto _ : state) {
        state.PauseTiming();
        f.fillLists();
        state.ResumeTiming();
        f.process.CreateCables();
        state.PauseTiming();
        f.takeAway(false);
        state.ResumeTiming();
    }
    state.counters["links"] = double(state.range(0));
}

void CreatePathAlone(benchmark::State& state)
{
    WiresFixture& f = fixture(int(state.range(0)));
    // One run of the library for the connecting splines; the baseline builds the same contours.
    f.takeAway(false);
    f.fillLists();
    f.process.CreateCables();
    const std::size_t routes = f.process.partCord->GetModelContainer()->GetObjects(qx3d_Contour3D).size();
    f.takeAway(true);
    f.collectContacts();
    if (routes != f.contacts.size())
        state.SkipWithError("the library did not build a route for every link");
    for (auto _ : state) {
        for (std::size_t k = 0; k < f.contacts.size(); ++k) {
            std::vector<IModelObjectPtr> chain = f.curves;
            chain.push_back(f.contacts[k].first);
            chain.push_back(f.contacts[k].second);
            benchmark::DoNotOptimize(CreatePath(f.process.partCord, chain, 3.0f, QStringLiteral("Трасса_%1").arg(k)));
        }
        state.PauseTiming();
        f.takeAway(true);
        state.ResumeTiming();
    }
    f.takeAway(false);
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
        benchmark::RegisterBenchmark("CreatePathAlone", CreatePathAlone)->Arg(links)->Unit(benchmark::kMillisecond);
        pairs.push_back({links, "CreateCables/" + std::to_string(links), "CreatePathAlone/" + std::to_string(links)});
    }
    return runWithGrowth(argc, argv, "links", pairs, [] { fixtures.release(); });
}
