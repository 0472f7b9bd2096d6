// Forming tests: the harness panel over W1 with the settings kd 1, kr 2 and colour 255, and readers
// of the routes, tubes, grid marks, messages and the host's switch log.
#pragma once

#include "harnesspanelfixture.h"
#include "routereaders.h"
#include "frame/funcAppConfig.h"

class FormingFixture : public HarnessPanelFixture, protected RouteReaders {
protected:
    void SetUp() override
    {
        HarnessPanelFixture::SetUp();
        dataConfig = QStringList(settingsEntryCount, QString());
        dataConfig[cfgColor] = "255";
        dataConfig[cfgKd] = "1";
        dataConfig[cfgKr] = "2";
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
            buildCord.ReadCord(Typed(records));
            return;
        }
        std::vector<std::wstring> stored;
        for (const QString& r : records)
            stored.push_back(r.toStdWString());
        storeRecords(stored);
        buildCord.CreatePanel();
    }
    std::wstring mark(int r) { return grid()->GetCellText(r, 0); }
    std::wstring reportLine(int r)
    {
        return grid()->GetCellText(r, 1) + L" - " + grid()->GetCellText(r, 2);
    }
    int messageCount() { return int(world().messages.size()); }
    void expectBalancedLog() { RouteReaders::expectBalancedLog(world()); }
};

