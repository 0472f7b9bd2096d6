#include "qxequip/equipment.h"

#include "standin_internal.h"

template <class T>
T& Singleton<T>::Instance()
{
    static T instance;
    return instance;
}

template class Singleton<SessionHolder>;
template class Singleton<DRSessionHolder>;

BaseDravonFuncs::~BaseDravonFuncs() = default;
BaseDRIntegrator::~BaseDRIntegrator() = default;

std::shared_ptr<BaseDravonFuncs> SessionHolder::GetDravon() const { return m_funcs; }

std::shared_ptr<BaseDRIntegrator> DRSessionHolder::GetIntegrator()
{
    if (!m_integrator)
        m_integrator = qxequip::standin::detail::NewIntegrator();
    return m_integrator;
}

void DRSessionHolder::Reset() { m_integrator.reset(); }
