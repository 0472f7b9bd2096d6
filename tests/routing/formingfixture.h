// Forming tests: the harness panel over W1 with the settings kd 1, kr 2 and colour 255, and readers
// of the routes, tubes, grid marks, messages and the host's switch log.
#pragma once

#include "harnesspanelfixture.h"

#include "frame/attributes.h"

#include <map>

class FormingFixture : public HarnessPanelFixture {
protected:
    void SetUp() override
    {
        HarnessPanelFixture::SetUp();
        dataConfig = QStringList(21, QString());
        dataConfig[1] = "255";
        dataConfig[7] = "1";
        dataConfig[8] = "2";
    }
    // One wire of the diameter with the cable id in field 9.
    static QString wire(const QString& diameter, const QString& id = "7", const QString& count = "1")
    {
        return QString("ПВ$%1$$$$%2$$$$%3$$$$").arg(count, diameter, id);
    }
    // The first call stores the records and opens the panel; later calls give the open panel new
    // records, as a changed storage read again would.
    void openPanel(const std::vector<QString>& records)
    {
        if (buildCord.IsOpen()) {
            buildCord.tableConnections = records;
            buildCord.ReadCord(records);
            return;
        }
        std::vector<std::wstring> stored;
        for (const QString& r : records)
            stored.push_back(r.toStdWString());
        storeRecords(stored);
        buildCord.CreatePanel();
    }
    std::vector<qxapi::IModelObjectPtr> objects(const qxhost::PartBuilder& part, int type)
    {
        return part.part()->GetModelContainer()->GetObjects(type);
    }
    std::vector<qxapi::IModelObjectPtr> contours(const qxhost::PartBuilder& part) { return objects(part, qxapi::qx3d_Contour3D); }
    std::vector<qxapi::IModelObjectPtr> tubes(const qxhost::PartBuilder& part) { return objects(part, qxapi::qx3d_PipeElement); }
    static QString row(const qxapi::IModelObjectPtr& o, const QString& key)
    {
        QString value;
        ReadRowAttribute(qxapi::IQuorixAPIObjectPtr(o), 0, key, &value);
        return value;
    }
    // The contour carrying the route id; empty when there is none.
    qxapi::IModelObjectPtr routeOf(const QString& id, const qxhost::PartBuilder& part)
    {
        for (const auto& c : contours(part))
            if (row(c, "trassa_id") == id)
                return c;
        return {};
    }
    // The tube swept along the contour.
    qxapi::IPipeElementPtr tubeOf(const qxapi::IModelObjectPtr& contour, const qxhost::PartBuilder& part)
    {
        for (const auto& t : tubes(part)) {
            const auto trajectory = qxapi::IPipeElementPtr(t)->GetTrajectory();
            if (trajectory.size() == 1 && qxapi::SameObject(trajectory.front(), contour))
                return qxapi::IPipeElementPtr(t);
        }
        return {};
    }
    std::wstring mark(int r) { return buildCord.gridCord->GetCellText(r, 0); }
    std::wstring reportLine(int r)
    {
        return buildCord.gridCord->GetCellText(r, 1) + L" - " + buildCord.gridCord->GetCellText(r, 2);
    }
    int messageCount() { return int(world().messages.size()); }
    // Every part switched off is switched on again afterwards, the document ends switched on, and
    // every in-place edit begun is ended.
    void expectBalancedLog()
    {
        std::map<std::wstring, int> parts;
        for (const auto& c : world().calls("SetUpdateEnabled")) {
            if (c.object != "Part")
                continue;
            const bool on = c.arguments.back() == L'1';
            const std::wstring key = c.arguments.substr(0, c.arguments.size() - 2);
            // Switching on again what is on already is harmless.
            parts[key] = on ? 0 : parts[key] + 1;
        }
        for (const auto& [key, off] : parts)
            EXPECT_EQ(off, 0) << "left off: " << QString::fromStdWString(key).toStdString();
        std::wstring lastDocument = L"1";
        for (const auto& c : world().calls("SetUpdateEnabled"))
            if (c.object == "Document")
                lastDocument = c.arguments;
        EXPECT_EQ(lastDocument, L"1");
        EXPECT_EQ(world().calls("BeginEdit").size(), world().calls("EndEdit").size());
    }
};

