#include "connections/bundle.h"

#include "connections/records.h"
#include "frame/StoredNumbers.h"
#include "journal/attributes.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Members joined through the cables they share: a route that carries two cables joins their members.
class BundleMembers {
public:
    void add(const std::vector<int>& cables)
    {
        const int member = int(parent_.size());
        parent_.push_back(member);
        ++count_;
        for (int id : cables) {
            const auto [it, fresh] = memberOfCable_.try_emplace(id, member);
            if (!fresh)
                join(member, it->second);
        }
    }
    int count() const { return count_; }

private:
    int root(int member)
    {
        while (parent_[std::size_t(member)] != member)
            member = parent_[std::size_t(member)] = parent_[std::size_t(parent_[std::size_t(member)])];
        return member;
    }
    void join(int a, int b)
    {
        a = root(a);
        b = root(b);
        if (a != b) {
            parent_[std::size_t(a)] = b;
            --count_;
        }
    }

    std::vector<int> parent_;
    std::unordered_map<int, int> memberOfCable_;
    int count_ = 0;
};

} // namespace

BundleSize SharedBundle(const std::vector<BundleRoute>& routes, double kd)
{
    BundleMembers members;
    double sum = 0;
    for (const BundleRoute& route : routes) {
        sum += route.diam;
        members.add(route.cables);
    }
    BundleSize size;
    size.members = members.count();
    if (size.members > 0) {
        const double n = double(size.members);
        size.diameter = (kd * std::sqrt(n)) * sum / n;
        size.finite = std::isfinite(size.diameter);
        if (!size.finite)
            size.diameter = 0;
    }
    return size;
}

bool ReadBundleRoute(const qxapi::IQuorixAPIObjectPtr& contour, BundleRoute* route)
{
    QString diam;
    QStringList faults;
    if (!route || !ReadRowAttribute(contour, 0, QStringLiteral("diam"), &diam))
        return false;
    NoteDiameterFault(diam, &faults);
    if (!faults.isEmpty())
        return false;
    route->diam = StoredNumberValue(diam, StoredNumberKind::Double);
    route->cables.clear();
    for (const QStringList& cable : ReadRowsOfTables(contour, 1, {QStringLiteral("ID_Cable")}))
        if (const int id = SharedCableId(cable.value(0)); id > 0 && std::count(route->cables.begin(), route->cables.end(), id) == 0)
            route->cables.push_back(id);
    return true;
}
