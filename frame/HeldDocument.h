// The document a library window was opened on. The window's actions and its OK work in it and in no
// other: each makes it the active document first, and once it has closed the window closes.
#pragma once

#include <qxapi/qxapi.h>

class QWidget;

class HeldDocument {
public:
    // The active 3D document, as the window opens.
    HeldDocument();
    explicit HeldDocument(qxapi::IQuorixDocument3DPtr document);

    const qxapi::IQuorixDocument3DPtr& document() const { return document_; }
    // Whether the application still has it open.
    bool stillOpen() const;
    // Makes it the active document unless it is; false when it has closed (or there was none).
    bool bringForward() const;

private:
    qxapi::IQuorixDocument3DPtr document_;
};

// Before an action of window: its document made active. Where that document has closed, the window
// closes and the action does not run: false.
bool ActInHeldDocument(QWidget* window, const HeldDocument& held);
