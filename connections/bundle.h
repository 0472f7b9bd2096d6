// The bundle of a stretch of a harness that several route contours run along: its members and its
// outer diameter, as forming lays the shared tube and as a material measured on the stretch covers it.
#pragma once

#include <qxapi/qxapi.h>

#include <vector>

// What one route contour brings to the bundles of the stretches it runs along.
struct BundleRoute {
    double diam = 0;        // its "diam" row: the bundle diameter of its connection
    std::vector<int> cables; // the cable ids it carries, each once; empty ids are left out
};

struct BundleSize {
    int members = 0;
    double diameter = 0; // kd·√n·Σd/n over the n members; 0 without any
    bool finite = true;  // false when that is no finite number (kd or the sum): diameter is then 0
};

// The routes of one cable (its cores entered contact by contact) are one member, as thick as the
// sum of their "diam" (the cable), however many routes carry it; a route without a cable id is a
// member of its own. So a stretch is sized the same however its cables were entered.
BundleSize SharedBundle(const std::vector<BundleRoute>& routes, double kd);

// The contour's part in the bundles; false (and nothing written) when it carries no "diam" row, or one
// that is no diameter its readers can use (NoteDiameterFault), and so takes no part.
bool ReadBundleRoute(const qxapi::IQuorixAPIObjectPtr& contour, BundleRoute* route);
