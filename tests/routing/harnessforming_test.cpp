// Forming a harness from the 940 panel: the route contour and tube of the current row or of every
// row, the report of rows left without a route, and the "Common" tubes of shared stretches.
#include "formingfixture.h"

#include "connections/records.h"
#include "connections/routename.h"
#include "journal/attributes.h"
#include "frame/Vivev.h"
#include "materials/LocalParts.h"
#include "routing/routecontour.h"
#include "support/refusals.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <map>

using namespace qxhost;

namespace {

class HarnessForming : public FormingFixture {};

} // namespace

TEST(HarnessFormingNames, RouteNamesTakeTheHarnessAddressesElseTheBlockAddressesLiterally)
{
    const struct {
        const char* what;
        QString begin, end, cordBegin, cordEnd;
        QString name;
    } cases[] = {
        {"block addresses", "X1:1", "X2:5", "", "", "Трасса_X1:1_X2:5"},
        {"all empty", "", "", "", "", "Трасса__"},
        {"harness addresses first", "X1:1", "X2:5", "XS1:1", "", "Трасса_XS1:1_X2:5"},
        {"percent signs stay", "X%1:1", "%2", "", "", "Трасса_X%1:1_%2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QString> adress(adressCount);
        adress[adrBeginField] = c.begin;
        adress[adrEndField] = c.end;
        adress[adrCordBeginField] = c.cordBegin;
        adress[adrCordEndField] = c.cordEnd;
        EXPECT_EQ(RoutePathName(adress), c.name);
    }
    // A short address list reads its missing entries as empty.
    EXPECT_EQ(RoutePathName({}), "Трасса__");
}

TEST_F(HarnessForming, TheSelectedRowGetsContourAndTubeSizedFromItsCablesOrTheFallback)
{
    // Cables that give no wire build a route of the fallback size and keep the row marked; cables
    // whose stored numbers cannot be used (a negative wire count, no diameter) build nothing: the
    // row keeps its mark and is named for those numbers alone.
    const struct {
        const char* what;
        QString cables;
        double diameter;
        bool keepsMark;
        const wchar_t* faults;
    } cases[] = {
        {"one wire of 2.0", wire("2.0"), 2.0, false, nullptr},
        {"no cables", "", 3.0, true, nullptr},
        {"wire counts 1 and -3", wire("2.5", "7") + "&" + wire("2.5", "8", "-3"), 0, true, L"количество проводов «-3»"},
        {"garbled cable entries", "$$x$&&$$$$nan$$$$$", 0, true, L"диаметр «»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& contour : contours(*harness))
            top->document().DeleteObjects({qxapi::IQuorixAPIObjectPtr(contour)});
        openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", c.cables)});
        const int before = messageCount();
        buildCord.CreateSelectPath();

        EXPECT_EQ(mark(1), c.keepsMark ? L"#" : L"");
        if (c.faults) {
            EXPECT_TRUE(contours(*harness).empty());
            EXPECT_TRUE(tubes(*harness).empty());
            ASSERT_EQ(messageCount(), before + 1);
            EXPECT_EQ(world().messages.back().text,
                      L"Недопустимые числа в записях соединений:\n" + reportLine(1) + L": " + c.faults);
            EXPECT_EQ(world().messages.back().type, 48);
            continue;
        }
        ASSERT_EQ(contours(*harness).size(), 1u);
        const qxapi::IModelObjectPtr contour = routeOf("1", *harness);
        ASSERT_TRUE(contour);
        const qxapi::IPipeElementPtr tube = tubeOf(contour, *harness);
        ASSERT_TRUE(tube);
        EXPECT_EQ(tubes(*harness).size(), 1u);
        const double bend = c.keepsMark ? 3.0 : 2 * c.diameter;
        EXPECT_NEAR(qxapi::IContour3DPtr(contour)->GetBendRadius(), bend, 1e-6);
        EXPECT_NEAR(tube->GetDiameter(), c.diameter, 1e-6);
        EXPECT_EQ(row(contour, "diam").toDouble(), c.diameter);
        EXPECT_EQ(row(contour, "trassa_id"), "1");
        EXPECT_EQ(contour->GetName(), L"Трасса_A1*X1:1_A2*X2:1");
        EXPECT_TRUE(contour->IsHidden());
        EXPECT_TRUE(selectedExactly({contour}));
        if (c.keepsMark) {
            ASSERT_EQ(messageCount(), before + 1);
            const auto& message = world().messages.back();
            EXPECT_EQ(message.text, L"Не созданы трассы\n" + reportLine(1) +
                                        L"\nПроверьте разрывы или наложения траекторий в точках сопряжений");
            EXPECT_EQ(message.caption, captionMessage.toStdWString());
            EXPECT_EQ(message.type, 64);
        } else {
            EXPECT_EQ(messageCount(), before);
        }
    }
    expectBalancedLog();
}

TEST_F(HarnessForming, ARebuildDeletesOnlyTheContourOfThatId)
{
    const Ref<ModelObj> other = harness->route(L"Другая", {r1, r2, r3}, L"2");
    const qxapi::IContour3DPtr user = CreatePath(harness->part(), {mo(r1)}, 0, "Своя");
    ASSERT_TRUE(user);
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2")), record("A1*X1:1", "A2*X2:1", "", "W1", wire("2"))});
    buildCord.CreateSelectPath();
    buildCord.CreateSelectPath();
    EXPECT_EQ(contours(*harness).size(), 3u);
    // The row without an id names no connection of its own: it is named, gets no route and deletes
    // nothing of the others, user contours included.
    grid()->SetCurrentRow(2);
    buildCord.CreateSelectPath();
    EXPECT_EQ(contours(*harness).size(), 3u);
    EXPECT_TRUE(routeOf("1", *harness));
    EXPECT_TRUE(routeOf("2", *harness));
    EXPECT_EQ(tubes(*harness).size(), 1u);
    EXPECT_EQ(world().messages.back().text, L"Недопустимые числа в записях соединений:\n" + reportLine(2) + L": id «»");
    expectBalancedLog();
}

TEST_F(HarnessForming, TwoPartsOfTheChosenNameBothGetTheRoute)
{
    PartBuilder twin = top->harnessPart(L"Жгут 2", L"W1");
    twin.spline(L"R1", {{2.5, 0, 0}, {2.5, 20, 0}});
    twin.spline(L"R2", {{2.5, 20, 0}, {102.5, 20, 0}});
    twin.spline(L"R3", {{102.5, 20, 0}, {102.5, 0, 0}});
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2"))});
    ASSERT_EQ(buildCord.HarnessParts().size(), 2u);
    buildCord.CreateSelectPath();
    EXPECT_TRUE(routeOf("1", *harness));
    EXPECT_TRUE(routeOf("1", twin));
    EXPECT_EQ(mark(1), L"");
    expectBalancedLog();
}

// "Сформировать жгут" builds the rows without a route first: the rows it cannot lay are told once
// for the press, as "Сформировать все трассы" tells them.
TEST_F(HarnessForming, AllRoutesRebuildEveryRowAndReportTheFailedOnesOnce)
{
    for (const int button : {idCreateAllPath, idCreateCord}) {
        SCOPED_TRACE(button);
        for (const auto& contour : contours(*harness))
            top->document().DeleteObjects({qxapi::IQuorixAPIObjectPtr(contour)});
        const Ref<ModelObj> drawn = harness->route(L"Ручная", {r1, r2, r3}, L"9");
        openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2")), record("A1*X1:2", "A2*X2:2", "2", "W1", wire("2"))});
        const int before = messageCount();
        ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
        ASSERT_TRUE(play(Step::pressControl(button)));

        ASSERT_EQ(contours(*harness).size(), 1u);
        EXPECT_TRUE(routeOf("1", *harness));
        EXPECT_EQ(tubes(*harness).size(), 1u);
        EXPECT_EQ(mark(1), L"");
        EXPECT_EQ(mark(2), L"#");
        ASSERT_EQ(messageCount(), before + 1);
        EXPECT_EQ(world().messages.back().text, L"Не созданы трассы\n" + reportLine(2) +
                                                    L"\nПроверьте разрывы или наложения траекторий в точках сопряжений");
        EXPECT_TRUE(contactSegments().isEmpty());
        ASSERT_TRUE(play(Step::pressControl(idReturn)));
    }
    expectBalancedLog();
}

TEST_F(HarnessForming, ARouteThatFormingDeletesAndCannotLayAgainLeavesItsRowMarkedAndReported)
{
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2"))});
    ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
    for (const int button : {idCreateSelectPath, idCreateAllPath}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(play(Step::moveVertex(mo(r2), 1, 102.5, 20, 0)));
        ASSERT_TRUE(play(Step::pressControl(idCreateAllPath)));
        ASSERT_TRUE(routeOf("1", *harness));
        ASSERT_EQ(mark(1), L"");
        // R2 drawn away from R3: neither the route's own curves nor a search reach XS2 now.
        ASSERT_TRUE(play(Step::moveVertex(mo(r2), 1, 102.5, 40, 0)));
        const int before = messageCount();
        ASSERT_TRUE(play(Step::pressControl(button)));
        EXPECT_FALSE(routeOf("1", *harness));
        EXPECT_EQ(mark(1), L"#");
        ASSERT_EQ(messageCount(), before + 1);
        EXPECT_EQ(world().messages.back().text, L"Не созданы трассы\n" + reportLine(1) +
                                                    L"\nПроверьте разрывы или наложения траекторий в точках сопряжений");
    }
    expectBalancedLog();
}

// Forming one row or all with the host refusing one write, each of every kind in turn: a route short
// of its rows or of its whole tube is deleted again, so no contour without "trassa_id" or tube is
// left for the next forming to lay a second route beside, and the route the row had stays, told; a
// harness the host does not open keeps the route it had, told; the forming the host takes whole lays
// the one route.
TEST_F(HarnessForming, ARouteOrTubeTheHostRefusesIsDeletedAgainAndTheEarlierStays)
{
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2"))});
    ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
    ASSERT_TRUE(play(Step::pressControl(idCreateAllPath)));
    const std::wstring unrouted =
        L"Не созданы трассы\n" + reportLine(1) + L"\nПроверьте разрывы или наложения траекторий в точках сопряжений";
    grid()->SetCurrentRow(1);
    // A refused edit is begun in the host's log and has no end: the log is checked before those.
    std::size_t refusedEdits = 0;
    for (const auto& press : std::vector<std::pair<int, Write>>{
             {idCreateAllPath, Write::AddRow}, {idCreateAllPath, Write::SetCell}, {idCreateAllPath, Write::CreateAttribute},
             {idCreateAllPath, Write::CreateObject}, {idCreateAllPath, Write::UpdateObject}, {idCreateAllPath, Write::UpdateContour},
             {idCreateSelectPath, Write::AddRow}, {idCreateSelectPath, Write::CreateObject}, {idCreateSelectPath, Write::UpdateObject},
             {idCreateAllPath, Write::BeginEdit}, {idCreateSelectPath, Write::BeginEdit}}) {
        const int button = press.first;
        const Write kind = press.second;
        if (kind == Write::BeginEdit && refusedEdits == 0)
            expectBalancedLog();
        int reported = 0, kept = 0;
        SCOPED_TRACE(button);
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            const int before = messageCount();
            const auto earlier = contours(*harness);
            point.arm(world());
            ASSERT_TRUE(play(Step::pressControl(button)));
            const bool refused = point.disarm(world());
            if (kind == Write::BeginEdit)
                refusedEdits += point.refusedWrites();
            const auto laid = wholeRoutes(*harness, "1");
            ASSERT_LE(laid.size(), 1u);
            if (!refused) {
                ASSERT_GT(point.n, 1);
                EXPECT_EQ(laid.size(), 1u);
                EXPECT_EQ(mark(1), L"");
                EXPECT_EQ(messageCount(), before);
                return;
            }
            if (laid.empty()) {
                ++reported;
                EXPECT_EQ(mark(1), L"#");
                ASSERT_EQ(messageCount(), before + 1);
                EXPECT_EQ(world().messages.back().text, unrouted);
                // The next forming lays it again.
                ASSERT_TRUE(play(Step::pressControl(idCreateAllPath)));
                return;
            }
            EXPECT_EQ(mark(1), L"");
            // Taken whole after all, quietly; or the earlier route kept, told.
            if (messageCount() > before) {
                ++kept;
                ASSERT_EQ(messageCount(), before + 1);
                EXPECT_EQ(world().messages.back().text, L"Не удалось записать изменения в документ cabinet.qxa.");
                ASSERT_EQ(earlier.size(), 1u);
                EXPECT_TRUE(qxapi::SameObject(laid.front(), earlier.front()));
            }
        });
        // A contour's rebuild is asked again; any other refusal keeps the earlier route.
        if (kind != Write::UpdateContour) {
            EXPECT_GT(kept, 0) << writeName(kind);
        }
        EXPECT_EQ(reported, 0) << writeName(kind);
    }
    EXPECT_EQ(world().calls("BeginEdit").size(), world().calls("EndEdit").size() + refusedEdits);
}

// A temporary folder that takes no file (a file stands where it must go) while the project has
// room: the bill of materials cannot be made, which is said once; the harness keeps the parts and
// "SpcObjects" it had, and the route and tube just formed stay. With the folder usable the same
// forming makes the parts anew.
TEST_F(HarnessForming, PartsThatCannotBeWrittenLeaveTheBillOfMaterialsAndKeepTheRoute)
{
    const LibraryHooks hooksBefore = libraryHooks();
    LibraryHooks hooks = hooksBefore;
    hooks.harnessFormed = [](const qxapi::IPartPtr& part) { CreateLocalDetailsForMaterials(part); };
    SetLibraryHooks(hooks);
    const auto members = [this] {
        const qxapi::IMacroObject3DPtr macro(harness->part()->FindObjectByName(L"SpcObjects", qxapi::qx3d_MacroObject, true, false));
        return macro ? macro->GetObjects() : std::vector<qxapi::IModelObjectPtr>();
    };
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2"))});
    buildCord.CreateSelectPath();
    buildCord.CreateCommonAreas();
    const std::vector<qxapi::IModelObjectPtr> before = members();
    ASSERT_FALSE(before.empty());

    const QByteArray tmpBefore = qgetenv("TMPDIR");
    QTemporaryDir blocked;
    const QString notAFolder = blocked.filePath("not-a-folder");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2.5"))});
    const int told = messageCount();
    // The row built again on a formed harness forms it again.
    qputenv("TMPDIR", notAFolder.toUtf8());
    buildCord.CreateSelectPath();
    qputenv("TMPDIR", tmpBefore);
    ASSERT_EQ(messageCount(), told + 1);
    const QString text = QString::fromStdWString(world().messages.back().text);
    EXPECT_TRUE(text.startsWith("Объекты спецификации жгута W1 не обновлены: не удалось записать файл «") &&
                text.endsWith("material.qxp»."))
        << text.toStdString();
    const std::vector<qxapi::IModelObjectPtr> kept = members();
    ASSERT_EQ(kept.size(), before.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(qxapi::SameObject(kept[i], before[i]));
    const qxapi::IModelObjectPtr contour = routeOf("1", *harness);
    ASSERT_TRUE(contour);
    const qxapi::IPipeElementPtr tube = tubeOf(contour, *harness);
    ASSERT_TRUE(tube);
    EXPECT_NEAR(tube->GetDiameter(), 2.5, 1e-6);

    buildCord.CreateCommonAreas();
    EXPECT_EQ(messageCount(), told + 1);
    const std::vector<qxapi::IModelObjectPtr> anew = members();
    ASSERT_EQ(anew.size(), before.size());
    EXPECT_FALSE(qxapi::SameObject(anew.front(), before.front()));
    SetLibraryHooks(hooksBefore);
}

// Forming again a formed harness whose bill of materials the host does not take, with a row left
// without a route: the report of that row comes in one message after what was not stored, never
// alone, where it would read as the forming done.
TEST_F(HarnessForming, RowsWithoutARouteAreReportedAfterWhatTheFormingCouldNotStore)
{
    const LibraryHooks hooksBefore = libraryHooks();
    LibraryHooks hooks = hooksBefore;
    hooks.harnessFormed = [](const qxapi::IPartPtr& part) { CreateLocalDetailsForMaterials(part); };
    SetLibraryHooks(hooks);
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2"))});
    buildCord.CreateSelectPath();
    buildCord.CreateCommonAreas();
    ASSERT_TRUE(CBuildCord::IsFormed(harness->part()));

    const QByteArray tmpBefore = qgetenv("TMPDIR");
    QTemporaryDir blocked;
    const QString notAFolder = blocked.filePath("not-a-folder");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2")), record("A1*X1:2", "A2*X2:2", "2", "W1", wire("2"))});
    const int told = messageCount();
    qputenv("TMPDIR", notAFolder.toUtf8());
    EXPECT_FALSE(buildCord.CreateAllPath());
    qputenv("TMPDIR", tmpBefore);
    ASSERT_EQ(messageCount(), told + 1);
    const QString text = QString::fromStdWString(world().messages.back().text);
    EXPECT_TRUE(text.startsWith("Объекты спецификации жгута W1 не обновлены: не удалось записать файл «")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString::fromStdWString(L"material.qxp».\nНе созданы трассы\n" + reportLine(2) +
                                                      L"\nПроверьте разрывы или наложения траекторий в точках сопряжений")))
        << text.toStdString();
    EXPECT_EQ(world().messages.back().type, qxapi::qxMessageError);
    SetLibraryHooks(hooksBefore);
}

TEST_F(HarnessForming, AHeaderOnlyGridDeletesTheContoursAndBuildsNothing)
{
    const Ref<ModelObj> drawn = harness->route(L"Ручная", {r1, r2, r3}, L"9");
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W2")});
    ASSERT_EQ(grid()->GetRowCount(), 1);
    const int before = messageCount();
    buildCord.CreateAllPath();
    EXPECT_TRUE(contours(*harness).empty());
    EXPECT_TRUE(tubes(*harness).empty());
    EXPECT_EQ(messageCount(), before);
    expectBalancedLog();
}

TEST_F(HarnessForming, WithTwoPartsOfTheNameOnlyTheOneBuiltInLosesItsContours)
{
    PartBuilder twin = top->harnessPart(L"Жгут 2", L"W1");
    twin.spline(L"R1", {{2.5, 0, 0}, {2.5, 20, 0}});
    twin.spline(L"R2", {{2.5, 20, 0}, {102.5, 20, 0}});
    twin.spline(L"R3", {{102.5, 20, 0}, {102.5, 0, 0}});
    const Ref<ModelObj> kept = harness->route(L"Ручная", {r1, r2, r3}, L"9");
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2"))});
    world().clearCalls();
    buildCord.CreateAllPath();
    EXPECT_EQ(contours(*harness).size(), 1u);
    EXPECT_TRUE(routeOf("9", *harness));
    EXPECT_TRUE(routeOf("1", twin));
    const std::wstring firstKey = pathKey(dynamic_cast<PartOcc*>(harness->part().get())->path());
    for (const auto& c : world().calls("SetUpdateEnabled"))
        EXPECT_NE(c.arguments, firstKey + L" 0");
    expectBalancedLog();
}

TEST_F(HarnessForming, MissingPinsOrAFailedContourLeaveNothingBehindAndKeepTheMark)
{
    const struct {
        const char* what;
        QString record;
        bool failContours;
    } cases[] = {
        {"pins that are nowhere", record("A9*X9:1", "A8*X8:1", "1", "W1", wire("2")), false},
        {"a contour that cannot be built", record("A1*X1:2", "A2*X2:1", "1", "W1", wire("2")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openPanel({c.record});
        box(idCreateBrush)->SetChecked(true);
        list(idListBrush)->SetCurrent(0);
        if (c.failContours)
            world().writes().refuseEvery(qxhost::Write::UpdateContour);
        const int before = messageCount();
        const auto splines = objects(*harness, qxapi::qx3d_spline).size();
        buildCord.CreateSelectPath();
        world().writes().disarm();
        EXPECT_TRUE(contours(*harness).empty());
        EXPECT_TRUE(tubes(*harness).empty());
        EXPECT_EQ(objects(*harness, qxapi::qx3d_spline).size(), splines);
        EXPECT_EQ(mark(1), L"#");
        EXPECT_EQ(messageCount(), before + 1);
    }
    expectBalancedLog();
}

TEST_F(HarnessForming, TheReportListsEveryMarkedRowOfTheRangeByItsAddresses)
{
    openPanel({record("A1*X1:1", "A2*X2:1", "1"), record("A1*X1:2", "A2*X2:2", "2"), record("A1*X1:2", "A2*X2:1", "3")});
    const qxapi::IPropertyGridPtr cordGrid = grid();
    cordGrid->SetCellText(1, 0, L"#");
    cordGrid->SetCellText(2, 0, L"x");
    cordGrid->SetCellText(3, 0, L"");
    const std::wstring tail = L"\nПроверьте разрывы или наложения траекторий в точках сопряжений";
    const std::wstring line1 = reportLine(1), line2 = reportLine(2);
    const struct {
        const char* what;
        int first, end;
        bool blankAddress;
        std::wstring text;
    } cases[] = {
        {"an empty range", 2, 2, false, {}},
        {"a reversed range", 3, 1, false, {}},
        {"an unmarked row", 3, 4, false, {}},
        {"one marked row", 1, 2, false, L"Не созданы трассы\n" + line1 + tail},
        {"any mark counts", 1, 4, false, L"Не созданы трассы\n" + line1 + L"\n" + line2 + tail},
        {"an empty address still gives its entry", 2, 3, true, L"Не созданы трассы\n - " + cordGrid->GetCellText(2, 2) + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.blankAddress)
            cordGrid->SetCellText(2, 1, L"");
        const int before = messageCount();
        EXPECT_EQ(buildCord.IsCreatedPath(c.first, c.end), c.text.empty());
        if (c.text.empty()) {
            EXPECT_EQ(messageCount(), before);
        } else {
            ASSERT_EQ(messageCount(), before + 1);
            EXPECT_EQ(world().messages.back().text, c.text);
        }
    }
}

TEST_F(HarnessForming, AnAssemblyWithoutHarnessesKeepsAUserContourAndBuildsNothingThere)
{
    PartBuilder bare = scene().assembly("bare.qxa");
    const Ref<ModelObj> curve = bare.spline(L"Своя", {{0, 0, 0}, {10, 0, 0}});
    bare.route(L"Свой контур", {curve}, L"");
    Scene::storage(bare.document(), L"Таблица соединений", {record("A1*X1:1", "A2*X2:1", "1", "", wire("2")).toStdWString()});
    world().clearCalls();
    buildCord.CreatePanel();
    ASSERT_EQ(buildCord.HarnessParts().size(), 1u);
    ASSERT_TRUE(buildCord.HarnessParts().front().second.isEmpty());
    ASSERT_EQ(grid()->GetRowCount(), 2);
    box(idCreateBrush)->SetChecked(true);
    box(idSearchMinPath)->SetChecked(true);
    const std::function<void()> commands[] = {[] { buildCord.CreateSelectPath(); }, [] { buildCord.CreateAllPath(); },
                                              [] { buildCord.CreateCommonAreas(); }};
    for (const auto& command : commands) {
        grid()->SetCurrentRow(1);
        command();
        const auto drawn = bare.part()->GetModelContainer()->GetObjects(qxapi::qx3d_Contour3D);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn.front()->GetName(), L"Свой контур");
        EXPECT_EQ(bare.part()->GetModelContainer()->GetObjects(qxapi::qx3d_spline).size(), 1u);
        EXPECT_TRUE(bare.part()->GetModelContainer()->GetObjects(qxapi::qx3d_PipeElement).empty());
        EXPECT_EQ(mark(1), L"#");
    }
    // Never opened for editing, shown or hidden.
    EXPECT_TRUE(world().calls("BeginEdit").empty());
    EXPECT_TRUE(world().calls("SetObjectsVisible").empty());
}
