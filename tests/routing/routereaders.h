// Readers of the route contours and tubes of a harness part, and of the host's switch log, shared
// by the tests that build routes.
#pragma once

#include "journal/attributes.h"
#include "host/scene.h"
#include "host/world.h"

#include <gtest/gtest.h>

#include <map>

class RouteReaders {
protected:
    static std::vector<qxapi::IModelObjectPtr> objects(const qxhost::PartBuilder& part, int type)
    {
        return part.part()->GetModelContainer()->GetObjects(type);
    }
    static std::vector<qxapi::IModelObjectPtr> contours(const qxhost::PartBuilder& part)
    {
        return objects(part, qxapi::qx3d_Contour3D);
    }
    static std::vector<qxapi::IModelObjectPtr> tubes(const qxhost::PartBuilder& part)
    {
        return objects(part, qxapi::qx3d_PipeElement);
    }
    static QString row(const qxapi::IModelObjectPtr& o, const QString& key)
    {
        QString value;
        ReadRowAttribute(qxapi::IQuorixAPIObjectPtr(o), 0, key, &value);
        return value;
    }
    // The contour carrying the route id; empty when there is none.
    static qxapi::IModelObjectPtr routeOf(const QString& id, const qxhost::PartBuilder& part)
    {
        for (const auto& c : contours(part))
            if (row(c, "trassa_id") == id)
                return c;
        return {};
    }
    // The tube swept along the contour.
    static qxapi::IPipeElementPtr tubeOf(const qxapi::IModelObjectPtr& contour, const qxhost::PartBuilder& part)
    {
        for (const auto& t : tubes(part)) {
            const auto trajectory = qxapi::IPipeElementPtr(t)->GetTrajectory();
            if (trajectory.size() == 1 && qxapi::SameObject(trajectory.front(), contour))
                return qxapi::IPipeElementPtr(t);
        }
        return {};
    }
    // The route contours of the part, at most one, each carrying the id and its tube, and no other
    // tube: what a build of one connection may leave when the host refused one of its writes.
    static std::vector<qxapi::IModelObjectPtr> wholeRoutes(const qxhost::PartBuilder& part, const QString& id)
    {
        const auto laid = contours(part);
        EXPECT_LE(laid.size(), 1u);
        for (const auto& contour : laid) {
            EXPECT_EQ(row(contour, "trassa_id"), id);
            EXPECT_TRUE(tubeOf(contour, part));
        }
        EXPECT_EQ(tubes(part).size(), laid.size());
        return laid;
    }
    // Every part switched off is switched on again afterwards, the document ends switched on, and
    // every in-place edit begun is ended.
    static void expectBalancedLog(qxhost::World& world)
    {
        std::map<std::wstring, int> parts;
        for (const auto& c : world.calls("SetUpdateEnabled")) {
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
        for (const auto& c : world.calls("SetUpdateEnabled"))
            if (c.object == "Document")
                lastDocument = c.arguments;
        EXPECT_EQ(lastDocument, L"1");
        EXPECT_EQ(world.calls("BeginEdit").size(), world.calls("EndEdit").size());
    }
};
