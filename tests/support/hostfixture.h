// A fresh stand-in world per test; failed host expectations become test failures.
#pragma once

#include "host/application.h"
#include "host/document.h"
#include "host/part.h"
#include "host/scene.h"
#include "host/world.h"
#include "host/writegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// The host object as the library's interface sees it.
inline qxapi::IModelObjectPtr mo(const qxhost::Ref<qxhost::ModelObj>& o)
{
    return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(o.get()));
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    qxhost::World& world() { return *world_; }
    qxhost::Scene scene() { return world_->scene(); }
    // Saves the document, copies its file into the documents folder, closes it without saving and
    // opens the copy: what a later session reads from the file. Empty (with a failure) when a step fails.
    qxapi::IQuorixDocument3DPtr reopenedCopy(qxapi::IQuorixDocument3DPtr doc);
    // A control of the panel of that caption, by the control's id or caption; empty while no such
    // panel (or control) is alive.
    qxapi::IPropertyControlPtr panelControl(const std::wstring& panel, int id) const;
    qxapi::IPropertyControlPtr panelControl(const std::wstring& panel, const std::wstring& caption) const;

    std::unique_ptr<qxhost::World> world_;
};
