// A stand-in assembly for the table of connections: blocks A1 and A2 with connector X1 each;
// harness W1 with XS1 and XS2, whose pins 1 and 2 are joined by the route curves s1 and s2 carrying
// the route contours of connections 1 (two contours) and 2; harness W2 with its own XS1 and XS2 and
// the route of connection 3. Suites add tubes, link lines and settings files of their own.
#pragma once

#include "connection_table/TableConnectDlg.h"
#include "frame/globals.h"
#include "journal/storages.h"

#include "support/filebytes.h"
#include "support/libraryfixture.h"

#include <QDir>
#include <QList>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <memory>

class TwoHarnessTable : public LibraryTest {
protected:
    static inline const std::wstring storage = L"Таблица соединений";

    void SetUp() override
    {
        using qxhost::PartBuilder;
        LibraryTest::SetUp();
        settingsDir = world().root() + "/settings";
        QDir().mkpath(settingsDir);
        writeBytes(settingsDir + "/vuror3U_colours.loa", QString("Белый\tБ\t255,255,255\nКрасный\tК\t255,0,0").toUtf8());
        writeBytes(settingsDir + "/vuror3U.ini", "<Root dopmData=\"0.1\" pData=\"5\"/>");

        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
        for (const wchar_t* block : {L"A1", L"A2"}) {
            PartBuilder b = top->block(std::wstring(L"Блок ") + block, block);
            b.connector(L"X1", {L"pin_1", L"pin_2"}).designate(block, L"X1");
        }
        w1 = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут 1", L"W1"));
        xs1 = std::make_unique<PartBuilder>(w1->connector(L"XS1", {L"pin_1", L"pin_2"}));
        xs1->designate(L"W1", L"XS1");
        xs2 = std::make_unique<PartBuilder>(w1->connector(L"XS2", {L"pin_1", L"pin_2"}).origin(0, 100, 0));
        xs2->designate(L"W1", L"XS2");
        s1 = w1->splineBetween(L"s1", xs1->contact(L"pin_1"), xs2->contact(L"pin_1"), {{2.5, 50, 0}});
        s2 = w1->splineBetween(L"s2", xs1->contact(L"pin_2"), xs2->contact(L"pin_2"), {{5, 50, 0}});
        route1 = w1->route(L"Трасса 1", {s1}, L"1");
        route1b = w1->route(L"Трасса 1б", {s1}, L"1");
        route2 = w1->route(L"Трасса 2", {s2}, L"2");

        w2 = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут 2", L"W2"));
        ys1 = std::make_unique<PartBuilder>(w2->connector(L"XS1", {L"pin_1"}));
        ys1->designate(L"W2", L"XS1");
        ys2 = std::make_unique<PartBuilder>(w2->connector(L"XS2", {L"pin_1"}).origin(0, 50, 0));
        ys2->designate(L"W2", L"XS2");
        s3 = w2->splineBetween(L"s3", ys1->contact(L"pin_1"), ys2->contact(L"pin_1"));
        route3 = w2->route(L"Трасса 3", {s3}, L"3");
    }
    void TearDown() override
    {
        dialog.reset();
        for (qxhost::Ref<qxhost::ModelObj>* r : {&s1, &s2, &s3, &route1, &route1b, &route2, &route3})
            r->reset();
        for (std::unique_ptr<qxhost::PartBuilder>* p : {&xs1, &xs2, &ys1, &ys2, &w1, &w2, &top})
            p->reset();
        activeDocumentForDialog = {};
        titlesDialog.clear();
        flStartNoModalDlg = false;
        LibraryTest::TearDown();
    }

    std::vector<QString> stored() { return GetStoragesData(qxapi::IQuorixDocument3DPtr(), storage); }
    // The dialog opened on what the storage holds, with the host's call log cleared.
    TableConnectDlg& openDialog()
    {
        dialog = std::make_unique<TableConnectDlg>();
        dialog->show();
        world().clearCalls();
        return *dialog;
    }
    QTreeWidget* tree() const { return dialog->findChild<QTreeWidget*>("treeWidget"); }
    QTreeWidgetItem* harnessRow(const QString& harness) const
    {
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            if (tree()->topLevelItem(i)->text(0) == harness)
                return tree()->topLevelItem(i);
        return nullptr;
    }
    QTreeWidgetItem* row(const QString& harness, int child) const
    {
        QTreeWidgetItem* parent = harnessRow(harness);
        return parent ? parent->child(child) : nullptr;
    }
    // As the program selects them: harness rows too, which the user cannot select.
    void select(const QList<QTreeWidgetItem*>& items)
    {
        tree()->clearSelection();
        for (QTreeWidgetItem* item : items) {
            item->setFlags(item->flags() | Qt::ItemIsSelectable);
            item->setSelected(true);
        }
    }
    void click(const char* name) { dialog->findChild<QPushButton*>(name)->click(); }

    std::unique_ptr<qxhost::PartBuilder> top, w1, w2, xs1, xs2, ys1, ys2;
    qxhost::Ref<qxhost::ModelObj> s1, s2, s3, route1, route1b, route2, route3;
    std::unique_ptr<TableConnectDlg> dialog;
};
