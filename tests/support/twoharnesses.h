// An assembly with two harness parts placed differently, W1 at (100, 0, 0) and W2 at (0, 50, 5),
// the point "anchor" at W1's origin, and W1's five-vertex route as the curve tools' tests take it.
#pragma once

#include "support/libraryfixture.h"

#include <qxapi/qxapi.h>

#include <memory>
#include <string>

class TwoHarnessesTest : public LibraryTest {
protected:
    void SetUpHarnesses(const QString& fileName)
    {
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly(fileName));
        w1 = std::make_unique<qxhost::PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
        w1->origin(100, 0, 0);
        w2 = std::make_unique<qxhost::PartBuilder>(top->harnessPart(L"Жгут", L"W2"));
        w2->origin(0, 50, 5);
        anchor = mo(w1->point(L"anchor", {0, 0, 0}));
    }
    void TearDown() override
    {
        anchor = {};
        w1.reset();
        w2.reset();
        top.reset();
        LibraryTest::TearDown();
    }
    // A route of W1 through five vertices, radius k + 0.5 on inner vertex k, its first vertex
    // bound to "anchor".
    qxhost::Ref<qxhost::ModelObj> routeWithRadii(const std::wstring& name)
    {
        qxhost::Ref<qxhost::ModelObj> made = w1->spline(name, {{0, 0, 0}, {10, 0, 0}, {20, 5, 0}, {30, 5, 0}, {40, 0, 0}});
        const qxapi::ISpline3DPtr s(mo(made));
        for (int k = 1; k <= 3; ++k) {
            double x = 0, y = 0, z = 0, r = 0;
            qxapi::ICurveVertexParamPtr vp = s->GetVertexParam(k);
            vp->GetPoint(x, y, z, r);
            vp->SetPoint(x, y, z, k + 0.5);
            vp->Commit();
        }
        s->GetVertexParam(0)->SetAssociatedObject(anchor);
        s->GetVertexParam(0)->Commit();
        mo(made)->Update();
        return made;
    }

    std::unique_ptr<qxhost::PartBuilder> top, w1, w2;
    qxapi::IModelObjectPtr anchor;
};
