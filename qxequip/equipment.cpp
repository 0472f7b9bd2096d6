#include "qxequip/equipment.h"

#include "holders_internal.h"

#include <utility>

template <class T>
T& Singleton<T>::Instance()
{
    static T instance;
    return instance;
}

template class Singleton<SessionHolder>;
template class Singleton<DRSessionHolder>;

namespace {

qxequip::detail::IntegratorMaker& integratorMaker()
{
    static qxequip::detail::IntegratorMaker maker;
    return maker;
}

} // namespace

void qxequip::detail::SetIntegratorMaker(IntegratorMaker maker) { integratorMaker() = std::move(maker); }

BaseDravonFuncs::~BaseDravonFuncs() = default;
BaseDRIntegrator::~BaseDRIntegrator() = default;

std::shared_ptr<BaseDravonFuncs> SessionHolder::GetDravon() const { return m_funcs; }

std::shared_ptr<BaseDRIntegrator> DRSessionHolder::GetIntegrator()
{
    if (!m_integrator && integratorMaker())
        m_integrator = integratorMaker()();
    return m_integrator;
}

void DRSessionHolder::Reset() { m_integrator.reset(); }
