// Command 400: a detail being edited is the component itself; in an assembly the user picks one.
#include "components/CSpecifyComponent.h"
#include "components/DlgContactChains.h"
#include "journal/attributes.h"
#include "frame/globals.h"

#include <utility>

using namespace qxapi;

void funcDlgContactChains(const IQuorixDocument3DPtr& docActive)
{
    if (!docActive)
        return;
    IPartPtr part = docActive->GetPartInEdit();
    if (!part || !part->IsDetail()) {
        CSpecifyComponent specify({QString(), true, {}});
        specify.CreatePanel();
        part = specify.Result();
    }
    if (!part)
        return;

    ContactChainsInput input;
    ReadRowAttribute(IQuorixAPIObjectPtr(part), 0, "refdes_1", &input.block);
    ReadRowAttribute(IQuorixAPIObjectPtr(part), 0, "refdes_2", &input.connector);
    // A designated component is found by its designations; only an undesignated one is handed over.
    if (input.block.isEmpty())
        input.part = part;
    DlgContactChains dialog(std::move(input));
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(false);
    dialog.exec();
    dialog.close();
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(true);
}
