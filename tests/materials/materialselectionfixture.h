// Harness W1 "Жгут" with route segments and route contours carrying "diam", for measuring materials
// on the model, drawing their tubes and running the material selection over it.
#pragma once

#include "journal/attributes.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "host/agent.h"
#include "host/object.h"
#include "support/libraryfixture.h"
#include "support/cabinetw1.h"
#include "support/probequeue.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <deque>
#include <functional>
#include <memory>

class MaterialHarnessTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        BuildCabinetWithHarnessW1(scene(), top, harness);
        dataConfig = QStringList(settingsEntryCount, QString());
        dataConfig[cfgKd] = QStringLiteral("1.0");
        frameEvents = ActiveDocument3D()->GetDocumentFrame()->GetEvents();
        frameEvents->AddMouseMoveHandler(L"probe", ProbeRunner(probes));
    }
    void TearDown() override
    {
        ExpectProbesReached(probes);
        frameEvents->RemoveHandlers(L"probe");
        frameEvents = {};
        harness.reset();
        top.reset();
        LibraryTest::TearDown();
    }
    // A settings folder holding the file name with the bytes.
    void writeSettingsFile(const QString& name, const QByteArray& bytes)
    {
        settingsDir = world().root() + "/settings";
        QDir().mkpath(settingsDir);
        QFile file(settingsDir + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray settingsFile(const QString& name) const
    {
        QFile file(settingsDir + '/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // A step that runs the check where it stands in the script, while a process runs.
    qxhost::Step probe(std::function<void()> check)
    {
        return QueueProbe(probes, std::move(check), qxhost::Step::mouseMove(0, 0));
    }
    qxhost::Ref<qxhost::ModelObj> segment(const std::wstring& name, std::array<double, 3> from, std::array<double, 3> to)
    {
        return harness->spline(name, {from, to});
    }
    // A route contour over the curves with the bundle diameter diam.
    qxhost::Ref<qxhost::ModelObj> contour(const std::wstring& name, const std::vector<qxhost::Ref<qxhost::ModelObj>>& curves,
                                          const std::wstring& diam)
    {
        qxhost::Ref<qxhost::ModelObj> c = harness->route(name, curves, name);
        if (!diam.empty())
            qxhost::PartBuilder::rows(*c, {{L"diam", diam, {}}});
        return c;
    }
    static qxapi::ISpline3DPtr spline(const qxhost::Ref<qxhost::ModelObj>& o) { return qxapi::ISpline3DPtr(mo(o)); }
    static qxapi::IQuorixAPIObjectPtr api(const qxhost::Ref<qxhost::ModelObj>& o) { return qxapi::IQuorixAPIObjectPtr(mo(o)); }

    std::vector<qxapi::IModelObjectPtr> pipes() const
    {
        return harness->part()->GetModelContainer()->GetObjects(qxapi::qx3d_PipeElement);
    }
    static QString row(const qxapi::IModelObjectPtr& object, const char* key)
    {
        QString value;
        ReadRowAttribute(ApiObject(object), 0, QString::fromLatin1(key), &value);
        return value;
    }
    static QJsonObject pipeData(const qxapi::IModelObjectPtr& pipe)
    {
        return dynamic_cast<qxhost::ModelObj*>(pipe.get())->data("test")->extra;
    }

    std::unique_ptr<qxhost::PartBuilder> top;
    std::unique_ptr<qxhost::PartBuilder> harness;
    ProbeQueue probes;
    qxapi::IDocumentFrameEventsPtr frameEvents;
};
