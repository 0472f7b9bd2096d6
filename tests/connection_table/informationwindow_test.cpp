// The information window on a stand-in assembly: its form, the route contours found for an object
// of a harness, and the report texts on connectors, blocks, harnesses and route objects.
#include "connection_table/PropertyPartsDlg.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "support/libraryfixture.h"
#include "support/qtprinters.h"

#include "ui_propertypartsdlg.h"

#include <QTextEdit>

#include <memory>

using namespace qxhost;

namespace {

using Points = std::vector<std::array<double, 3>>;

qxapi::IQuorixAPIObjectPtr api(const qxapi::IModelObjectPtr& o) { return qxapi::IQuorixAPIObjectPtr(o); }
qxapi::IQuorixAPIObjectPtr api(const Ref<ModelObj>& o) { return api(mo(o)); }

const QString sep = QString(63, '-') + "\r\n";

// Cabinet with block A1 (a component file: connector X1 with two contacts and their chains) and
// harness W1 (connector XS1; route curves s1 to s4; route 1 over s1 and s2 with two cable tables
// and tube 1 around it; route 2 over s1 alone; route 3 over s3 and s4, filleted).
class InformationWindowReport : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        const QString blockFile = scene().file("block.qxa", L"Блок питания", [](PartBuilder& b) {
            b.connector(L"Вилка X1", {L"pin_1", L"pin_2"}).marking(L"ОНЦ-БС-1");
            b.object(qxapi::qx3d_face, L"Корпус");
            Scene::storage(b.document(), L"ContactX1", {L"X1#1#1#+24В#2#", L"X1#2#2#GND#2#"});
        });
        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa", L"Шкаф"));
        a1 = std::make_unique<PartBuilder>(top->insert(blockFile));
        a1->designate(L"A1").marking(L"БП.001");
        x1 = std::make_unique<PartBuilder>(top->document(), std::vector<int>{0, 0});
        x1->designate(L"A1", L"X1");

        w1 = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут питания", L"W1"));
        w1->marking(L"ЖГ.001");
        xs1 = std::make_unique<PartBuilder>(w1->connector(L"Розетка XS1", {L"pin_1"}));
        xs1->designate(L"W1", L"XS1");
        s1 = w1->spline(L"s1", {{0, 0, 0}, {10, 0, 0}});
        s2 = w1->spline(L"s2", {{10, 0, 0}, {10, 20, 0}});
        s3 = w1->spline(L"s3", {{0, 50, 0}, {20, 50, 0}});
        s4 = w1->spline(L"s4", {{20, 50, 0}, {20, 70, 0}});
        // Routes carry their bundle diameter, as formed routes do: one without is no route.
        route1 = w1->route(L"Трасса_1", {s1, s2}, L"1");
        PartBuilder::rows(*route1, {{L"refBeginBlock", L"A1*X1:1", {}},
                                    {L"refEndBlock", L"A2*X2:1", {}},
                                    {L"refBegin", L"XS1:1", {}},
                                    {L"refEnd", L"XS2:1", {}},
                                    {L"diam", L"2.5", {}}});
        PartBuilder::rows(*route1, {{L"cable_name", L"A", {}}, {L"n_cable", L"2", {}}}, 1);
        PartBuilder::rows(*route1, {{L"cable_name", L"B", {}}, {L"n_cable", L"1", {}}}, 2);
        tube1 = w1->tube(L"Трубка ПВХ 4", route1, 4.0);
        route2 = w1->route(L"Трасса_2", {s1}, L"2");
        PartBuilder::rows(*route2, {{L"diam", L"2.5", {}}});
        route3 = w1->route(L"Трасса_3", {s3, s4}, L"3", 2.0);
    }
    void TearDown() override
    {
        s1.reset();
        s2.reset();
        s3.reset();
        s4.reset();
        route1.reset();
        route2.reset();
        route3.reset();
        tube1.reset();
        xs1.reset();
        w1.reset();
        x1.reset();
        a1.reset();
        top.reset();
        titlesDialog.clear();
        flStartNoModalDlg = false;
        LibraryTest::TearDown();
    }

    void store(const std::vector<QString>& records)
    {
        EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(), L"Таблица соединений", records));
    }
    // A tube of the harness along one curve (no contour).
    Ref<ModelObj> tubeAlong(const Ref<ModelObj>& curve, const std::wstring& name)
    {
        Ref<ModelObj> t = w1->object(qxapi::qx3d_PipeElement, name);
        t->SetDiameter(3.0);
        t->SetTrajectory({mo(curve)});
        t->SetOperationResult(qxapi::qxOperationNewBody);
        EXPECT_TRUE(t->Update());
        return t;
    }
    static qxapi::IModelObjectPtr firstOf(const qxapi::IModelObjectPtr& o, int kind)
    {
        const auto found = o->GetFeature()->GetObjects({kind});
        return found.empty() ? qxapi::IModelObjectPtr() : found.front();
    }
    qxapi::IQuorixAPIObjectPtr objectOf(const PartBuilder& part, const std::wstring& name)
    {
        return api(part.part()->FindObjectByName(name, 0, true, false));
    }
    QString report(const qxapi::IQuorixAPIObjectPtr& object)
    {
        PropertyPartsDlg dialog;
        dialog.SetInitText({});
        return dialog.Report(object);
    }

    std::unique_ptr<PartBuilder> top, a1, x1, w1, xs1;
    Ref<ModelObj> s1, s2, s3, s4, route1, route2, route3, tube1;
};

std::vector<std::string> names(const QVector<qxapi::IModelObjectPtr>& list)
{
    std::vector<std::string> out;
    for (const auto& o : list)
        out.push_back(o ? QString::fromStdWString(o->GetName()).toStdString() : "<null>");
    return out;
}

} // namespace

TEST_F(InformationWindowReport, TheFormIsOneEditableTextBoxOfFixedGeometry)
{
    PropertyPartsDlg dialog;
    EXPECT_EQ(dialog.objectName(), "PropertyPartsDlg");
    EXPECT_EQ(dialog.size(), QSize(480, 640));
    EXPECT_EQ(dialog.windowTitle(), "Информация");
    QTextEdit* text = dialog.findChild<QTextEdit*>("textEdit");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->geometry(), QRect(10, 10, 461, 621));
    EXPECT_FALSE(text->isReadOnly());
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_EQ(dialog.layout(), nullptr);
    dialog.resize(800, 900);
    EXPECT_EQ(text->geometry(), QRect(10, 10, 461, 621));

    // A name given before the form is set up stays.
    QDialog named;
    named.setObjectName("named");
    Ui::PropertyPartsDlg form;
    form.setupUi(&named);
    EXPECT_EQ(named.objectName(), "named");

    // Bound to the active document's selection; the text is replaced.
    dialog.SetInitText("старый");
    dialog.SetInitText("новый");
    EXPECT_TRUE(qxapi::SameObject(dialog.boundSelection(), qxapi::IQuorixDocument3DPtr(&top->document())->GetSelectionManager()));
    EXPECT_EQ(text->toPlainText(), "новый");
}

TEST_F(InformationWindowReport, ContoursOfAHarnessObject)
{
    Ref<ModelObj> reversed = w1->spline(L"обратная", {{10, 0, 0}, {0, 0, 0}});
    Ref<ModelObj> alongS2 = tubeAlong(s2, L"Трубка по s2");
    Ref<ModelObj> alongEdge = w1->object(qxapi::qx3d_PipeElement, L"Трубка без пути");
    Ref<ModelObj> lonely = w1->spline(L"одна", {{100, 0, 0}, {110, 0, 0}});
    Ref<ModelObj> loose = w1->object(qxapi::qx3d_face, L"грань");
    const qxapi::IModelObjectPtr tubeFace = firstOf(mo(tube1), qxapi::qx3d_face);
    const qxapi::IModelObjectPtr faceAlongS2 = firstOf(mo(alongS2), qxapi::qx3d_face);
    const qxapi::IModelObjectPtr filletedOwnEdge = firstOf(mo(route3), qxapi::qx3d_edge);
    ASSERT_TRUE(tubeFace && faceAlongS2 && filletedOwnEdge);

    const struct {
        const char* what;
        qxapi::IPartPtr part;
        qxapi::IModelObjectPtr object;
        std::vector<std::string> expected;
    } cases[] = {
        {"a picked contour", w1->part(), mo(route2), {"Трасса_2", "<null>"}},
        {"a contour without the harness part", {}, mo(route2), {}},
        {"a tube whose path is a contour", w1->part(), mo(tube1), {"Трасса_1", "Трубка ПВХ 4"}},
        {"a face of that tube", w1->part(), tubeFace, {"Трасса_1", "Трубка ПВХ 4"}},
        {"a face of a tube along a spline", w1->part(), faceAlongS2, {"Трасса_1", "Трубка по s2"}},
        {"a segment spline", w1->part(), mo(s1), {"Трасса_1", "Трасса_2", "<null>"}},
        {"an edge overlapping a segment the same way", w1->part(), firstOf(mo(s2), qxapi::qx3d_edge), {"Трасса_1", "<null>"}},
        {"an edge overlapping a segment the other way", w1->part(), firstOf(mo(reversed), qxapi::qx3d_edge),
         {"Трасса_1", "Трасса_2", "<null>"}},
        {"the contour's very own edge", w1->part(), filletedOwnEdge, {"<null>"}},
        {"a spline on no route", w1->part(), mo(lonely), {"<null>"}},
        {"a tube without a path", w1->part(), mo(alongEdge), {}},
        {"a face on no tube", w1->part(), mo(loose), {}},
        {"a part", w1->part(), qxapi::IModelObjectPtr(xs1->part()), {}},
        {"nothing", w1->part(), {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(PropertyPartsDlg::GetContours(c.part, c.object)), c.expected) << c.what;
}

TEST_F(InformationWindowReport, ConnectorOfABlockListsItsContactsAndEveryConnectionThroughIt)
{
    store({
        "A1*X1:1#W1*XS1:1#A2*X2:1#W1*XS2:1#ПВ#0#1#ПВ$1$$1$$$$$$1$$$$$#$#0#Ц1#",
        "A3*X3:2#W2*XS5:2#A1*X1:2#W2*XS6:2#ПВ#0#2##$#0##",
        // A1 at one end, X1 at the other (A4's): not through A1's X1.
        "A1*X9:1##A4*X1:1##ПВ#0#3##$#0##",
        "A5*X1:1##A6*X2:1##ПВ#0#4##$#0##",
        "",
        "#",
        "A1*X1:1#W1*XS1:1#A2*X2:1#W1*XS2:1#ПВ#0#1#ПВ$1$$1$$$$$$1$$$$$#$#0#Ц1#",
    });
    const QString expected = "БЦО: X1\r\n"
                             "Обозначение: ОНЦ-БС-1\r\n"
                             "Наименование: Вилка X1\r\n"
                             "Входит в: A1 Блок питания\r\n"
                             "Контакт - Цепь\r\n"
                             "1 - +24В\r\n"
                             "2 - GND\r\n"
                             "Соединения:\r\n"
                             "A1*X1:1_A2*X2:1 (XS1:1_XS2:1)\r\n"
                             "A3*X3:2_A1*X1:2 (XS5:2_XS6:2)\r\n"
                             "A1*X1:1_A2*X2:1 (XS1:1_XS2:1)\r\n" +
                             sep;
    EXPECT_EQ(report(objectOf(*x1, L"pin_1")), expected);
    EXPECT_EQ(PropertyPartsDlg::GetConnectorPropertys({}, {x1->part(), "X1"}), "");
}

TEST_F(InformationWindowReport, BlocksAndHarnessesGetTheBlockVariant)
{
    store({
        "A1*X1:1#W1*XS1:1#A2*X2:1#W1*XS2:1#ПВ#0#1##$#0##",
        "A7*X1:1#W1*XS3:1#A8*X2:1#W1*XS4:1#ПВ#0#5##$#0##",
        "A9*X1:1##A1*X4:1##ПВ#0#6##$#0##",
    });
    // A block without contacts: the contacts header runs straight into the connections header.
    EXPECT_EQ(report(objectOf(*a1, L"Корпус")), "БЦО: A1\r\n"
                                                 "Обозначение: БП.001\r\n"
                                                 "Наименование: Блок питания\r\n"
                                                 "Контакт - Цепь\r\n"
                                                 "Соединения:\r\n"
                                                 "A1*X1:1_A2*X2:1 (XS1:1_XS2:1)\r\n"
                                                 "A9*X1:1_A1*X4:1 (_)\r\n" +
                                                     sep);
    // A route contour: the harness's block variant, the route, no wires line. Its record's end at
    // XS2 lies on no connector of the harness, so it is no route its record can use: not built, and
    // without a length.
    EXPECT_EQ(report(api(route1)), "БЦО: W1\r\n"
                                   "Обозначение: ЖГ.001\r\n"
                                   "Наименование: Жгут питания\r\n"
                                   "Контакт - Цепь\r\n"
                                   "Соединения:\r\n"
                                   "A1*X1:1_A2*X2:1 (XS1:1_XS2:1)\r\n"
                                   "A7*X1:1_A8*X2:1 (XS3:1_XS4:1)\r\n" +
                                       sep +
                                       "Трасса A1*X1:1_A2*X2:1 (XS1:1_XS2:1): трасса не построена\r\n"
                                       "Длина, мм —\r\n" +
                                       sep);
}

TEST_F(InformationWindowReport, RouteObjectsReportMaterialLengthAndWires)
{
    const QString harness = "БЦО: W1\r\nОбозначение: ЖГ.001\r\nНаименование: Жгут питания\r\nКонтакт - Цепь\r\nСоединения:\r\n" + sep;
    const QString route1Block = "Трасса A1*X1:1_A2*X2:1 (XS1:1_XS2:1)\r\nДлина, мм 30.000\r\n";
    // A tube without a table of the library: no material line, but the wires line.
    EXPECT_EQ(report(api(tube1)), harness + route1Block + "Провода A(2);B(1);\r\n" + sep);

    PartBuilder::rows(*tube1, {{L"diam", L"4", {}}});
    const QString material = "Материал Трубка ПВХ 4\r\n" + sep;
    const qxapi::IModelObjectPtr face = firstOf(mo(tube1), qxapi::qx3d_face);
    EXPECT_EQ(report(api(face)), harness + material + route1Block + "Провода A(2);B(1);\r\n" + sep);
    qxapi::ISelectionManagerPtr selection = qxapi::IQuorixDocument3DPtr(&top->document())->GetSelectionManager();
    const auto selected = selection->GetSelectedObjects();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_TRUE(qxapi::SameObject(selected[0], mo(tube1)));
    EXPECT_TRUE(qxapi::SameObject(selected[1], mo(route1)));

    // A route with only its connection table, reached through a tube: the wires line is bare.
    Ref<ModelObj> tube2 = w1->tube(L"Трубка 2", route2, 3.0);
    PartBuilder::rows(*route2, {{L"refBeginBlock", L"A1*X1:2", {}}, {L"refEndBlock", L"A2*X2:2", {}}});
    EXPECT_EQ(report(api(tube2)), harness + "Трасса A1*X1:2_A2*X2:2 (_)\r\nДлина, мм 10.000\r\nПровода \r\n" + sep);

    // A route curve: every route through it, without wires lines.
    EXPECT_EQ(report(api(mo(s1))), harness + route1Block + sep + "Трасса A1*X1:2_A2*X2:2 (_)\r\nДлина, мм 10.000\r\n" + sep);

    // A tube alone in the list (its path matches no route) gives the material line only.
    Ref<ModelObj> lonely = w1->spline(L"одна", {{100, 0, 0}, {110, 0, 0}});
    Ref<ModelObj> tube3 = tubeAlong(lonely, L"Трубка 3");
    PartBuilder::rows(*tube3, {{L"diam", L"3", {}}});
    EXPECT_EQ(report(api(tube3)), harness + "Материал Трубка 3\r\n" + sep);
}

TEST_F(InformationWindowReport, ConnectorOfAHarnessAndObjectsOutsideEverything)
{
    store({"A1*X1:1#W1*XS1:1#A2*X2:1#W1*XS2:1#ПВ#0#1##$#0##", "A3*X3:1#W2*XS1:1#A4*X4:1#W2*XS2:1#ПВ#0#2##$#0##"});
    const QString text = report(objectOf(*xs1, L"pin_1"));
    EXPECT_TRUE(text.startsWith("БЦО: XS1\r\nОбозначение: \r\nНаименование: Розетка XS1\r\nВходит в: W1 Жгут питания\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("Соединения:\r\nA1*X1:1_A2*X2:1 (XS1:1_XS2:1)\r\n" + sep)) << text.toStdString();

    // An object of the top part lies on no block and no harness; the selection is still cleared.
    Ref<ModelObj> outside = top->object(qxapi::qx3d_face, L"Панель");
    qxapi::ISelectionManagerPtr selection = qxapi::IQuorixDocument3DPtr(&top->document())->GetSelectionManager();
    selection->Select({api(outside)});
    EXPECT_EQ(report(api(outside)), "");
    EXPECT_TRUE(selection->GetSelectedObjects().empty());
    // So does an object of a part that carries no rows at all.
    Ref<ModelObj> plain = top->child(L"Кронштейн", true).object(qxapi::qx3d_face, L"грань");
    EXPECT_EQ(report(api(plain)), "");
}

// Connectors are named alike on both sides, as real files name them: block A3's sockets X1 and X2,
// the harness W5's plugs X1 and X2. A record is listed for a connector only where one of its ends
// holds both the connector and its carrier.
TEST_F(InformationWindowReport, AConnectorListsTheRecordsOneOfWhoseEndsHoldsItAndItsCarrier)
{
    PartBuilder a3 = top->block(L"Блок управления", L"A3");
    PartBuilder a3x1 = a3.connector(L"Розетка X1", {L"pin_1"});
    a3x1.designate(L"A3", L"X1");
    PartBuilder a3x2 = a3.connector(L"Розетка X2", {L"pin_1"});
    a3x2.designate(L"A3", L"X2");
    PartBuilder w5 = top->harnessPart(L"Жгут управления", L"W5");
    PartBuilder w5x1 = w5.connector(L"Вилка X1", {L"pin_1"});
    w5x1.designate(L"W5", L"X1");
    PartBuilder w5x2 = w5.connector(L"Вилка X2", {L"pin_1"});
    w5x2.designate(L"W5", L"X2");
    Ref<ModelObj> a3Body = a3.object(qxapi::qx3d_face, L"Корпус A3");
    Ref<ModelObj> w5Curve = w5.spline(L"кривая W5", {{0, 0, 0}, {5, 0, 0}});
    const QString viaPlugs = "A3*X1:1_A4*X1:1 (X1:1_X2:1)";   // A3's X1 to A4's X1 through W5's X1 and X2
    const QString fromX2 = "A3*X2:1_A4*X1:2 (X3:1_X2:2)";     // A3's X2 to A4's X1 through W5's X3 and X2
    const QString intoX1 = "A4*X2:1_A3*X1:2 (_)";             // A4's X2 to A3's X1, no harness
    const QString fromX2Free = "A3*X2:2_A5*X1:1 (_)";         // A3's X2 to A5's X1, no harness
    store({
        "A3*X1:1#W5*X1:1#A4*X1:1#W5*X2:1#ПВ#0#1##$#0##",
        "A3*X2:1#W5*X3:1#A4*X1:2#W5*X2:2#ПВ#0#2##$#0##",
        "A4*X2:1##A3*X1:2##ПВ#0#3##$#0##",
        "A3*X2:2##A5*X1:1##ПВ#0#4##$#0##",
    });
    const struct {
        const char* what;
        qxapi::IQuorixAPIObjectPtr selected;
        QStringList listed;
    } cases[] = {
        {"the block's socket X1", objectOf(a3x1, L"pin_1"), {viaPlugs, intoX1}},
        {"the block's socket X2", objectOf(a3x2, L"pin_1"), {fromX2, fromX2Free}},
        {"the block", api(a3Body), {viaPlugs, fromX2, intoX1, fromX2Free}},
        {"the harness plug X1", objectOf(w5x1, L"pin_1"), {viaPlugs}},
        {"the harness plug X2", objectOf(w5x2, L"pin_1"), {viaPlugs, fromX2}},
        {"the harness", api(w5Curve), {viaPlugs, fromX2}},
    };
    for (const auto& c : cases) {
        const QString text = report(c.selected);
        const qsizetype from = text.indexOf("Соединения:\r\n");
        ASSERT_GE(from, 0) << c.what << ": " << text.toStdString();
        const QString section = text.mid(from + 13).section(sep, 0, 0);
        EXPECT_EQ(section.split("\r\n", Qt::SkipEmptyParts), c.listed) << c.what;
    }
}

TEST_F(InformationWindowReport, AHarnessInsideABlockIsReportedAsTheHarness)
{
    PartBuilder block = top->block(L"Шкаф управления", L"A5");
    PartBuilder inner = block.harnessPart(L"Жгут внутренний", L"W5");
    Ref<ModelObj> curve = inner.spline(L"кривая", {{0, 0, 0}, {5, 0, 0}});
    const QString text = report(api(curve));
    EXPECT_TRUE(text.startsWith("БЦО: W5\r\n")) << text.toStdString();
    EXPECT_EQ(text.count(sep), 1);
}

TEST_F(InformationWindowReport, ReportsAppendToTheTextInSelectionOrder)
{
    PropertyPartsDlg dialog;
    dialog.SetInitText("Начало\n");
    dialog.Propertys(objectOf(*x1, L"pin_1"));
    dialog.Propertys(api(route1));
    const QTextEdit* text = dialog.findChild<QTextEdit*>("textEdit");
    ASSERT_NE(text, nullptr);
    const QString shown = text->toPlainText();
    EXPECT_TRUE(shown.startsWith("Начало\n")) << shown.toStdString();
    const qsizetype first = shown.indexOf("БЦО: X1");
    const qsizetype second = shown.indexOf("БЦО: W1");
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_TRUE(shown.contains("Длина, мм 30.000"));
    EXPECT_FALSE(text->isReadOnly());
}
