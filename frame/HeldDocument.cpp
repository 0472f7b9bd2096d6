#include "frame/HeldDocument.h"

#include "frame/PlantedFaults.h"
#include "frame/globals.h"

#include <QWidget>

#include <utility>

using namespace qxapi;

HeldDocument::HeldDocument() : document_(ActiveDocument3D()) {}

HeldDocument::HeldDocument(IQuorixDocument3DPtr document) : document_(std::move(document)) {}

bool HeldDocument::stillOpen() const
{
    const IDocumentsPtr documents = document_ && quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    for (int i = 0; documents && i < documents->GetCount(); ++i)
        if (SameObject(documents->GetItem(i), document_))
            return true;
    return false;
}

bool HeldDocument::bringForward() const
{
    if (!stillOpen())
        return false;
    if (!SameObject(ActiveDocument3D(), document_) && !PlantedFault("dialogOnActiveDocument"))
        document_->Activate();
    return true;
}

bool ActInHeldDocument(QWidget* window, const HeldDocument& held)
{
    if (held.bringForward())
        return true;
    if (window)
        window->close();
    return false;
}
