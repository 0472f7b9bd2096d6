#include "host/agent.h"
#include "host/application.h"
#include "host/panel.h"

namespace qxhost {

qxapi::IApplicationEventsPtr Application::GetEvents() { return qxapi::IApplicationEventsPtr(events_.get()); }

qxapi::IProcessParamPtr Application::CreateProcessParam()
{
    world_.record("Application", "CreateProcessParam");
    return qxapi::IProcessParamPtr(make<ProcessParam>(world_).get());
}

qxapi::IPropertyManagerPtr Application::GetPropertyManager(int flag)
{
    world_.record("Application", "GetPropertyManager", std::to_wstring(flag));
    return qxapi::IPropertyManagerPtr(make<PropertyManager>(world_, flag).get());
}

qxapi::IApplicationDialogsPtr Application::GetApplicationDialogs() { return qxapi::IApplicationDialogsPtr(dialogs_.get()); }

} // namespace qxhost
