// Point pins of terminal models written in a scene description.
#include "host/runner/project.h"
#include "support/hostfixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

class StandinPoints : public HostTest {};

TEST_F(StandinPoints, SceneDescriptionMakesPointPinsOnShortSplines)
{
    const QByteArray text = R"({"qxscene": 1,
        "documents": [{"file": "term.qxp", "name": "Клемма", "detail": true, "objects": [
            {"kind": "conjunctivePoint", "name": "Pin_1", "at": [1, 2, 3]},
            {"kind": "controlPoint", "name": "key", "at": [4, 0, 0]}]}]})";
    QString error;
    const QString out = QDir(world().root()).filePath("scene");
    QDir().mkpath(out);
    ASSERT_TRUE(qxhost::buildScene(world(), QJsonDocument::fromJson(text).object(), out, &error)) << error.toStdString();

    qxapi::IQuorixDocument3DPtr doc = world().application().GetActiveDocument();
    ASSERT_TRUE(doc);
    qxapi::IPartPtr top = doc->GetTopPart();
    qxapi::IConjunctivePointPtr pin = top->FindObjectByName(L"Pin_1", qxapi::qx3d_conjunctivePoint, true, false);
    qxapi::IControlPointPtr key = top->FindObjectByName(L"key", qxapi::qx3d_controlPoint, true, false);
    ASSERT_TRUE(pin && key);
    double x = 0, y = 0, z = 0;
    pin->GetPoint(x, y, z);
    EXPECT_EQ(y, 2);
    key->GetPoint(x, y, z);
    EXPECT_EQ(x, 4);
    // The pin's edge runs from the contact along the short spline.
    const auto edges = qxapi::IModelObjectPtr(pin)->GetFeature()->GetObjects({qxapi::qx3d_edge});
    ASSERT_EQ(edges.size(), 1u);
    qxapi::IEdgePtr(edges[0])->GetEndPoint(1, x, y, z);
    EXPECT_EQ(x, 1);
    qxapi::IEdgePtr(edges[0])->GetEndPoint(0, x, y, z);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(top->GetModelContainer()->GetObjects(qxapi::qx3d_spline).size(), 2u);
}

} // namespace
