// The information window of command 592, "Информация": at every selection change in the model it
// appends a plain-text report on the selected object (a connector, a device block, a harness or an
// object on one of its routes) and selects the tube and route contours it reports.
#pragma once

#include "frame/pickedobjects.h"

#include <qxapi/qxapi.h>

#include <QDialog>
#include <QString>
#include <QVector>

#include <vector>

// Lines of the properties report end as the host's text windows expect.
inline const QString reportLineEnd = QStringLiteral("\r\n");

namespace Ui {
class PropertyPartsDlg;
}

class PropertyPartsDlg : public QDialog {
    Q_OBJECT

public:
    explicit PropertyPartsDlg(QWidget* parent = nullptr);
    ~PropertyPartsDlg() override;

    // Binds the window to the selection of the active 3D document and replaces the text.
    void SetInitText(QString text);
    // Builds the report on the object, selects what it reports and appends the report to the text.
    void Propertys(qxapi::IQuorixAPIObjectPtr object);
    // The text of one report (both sections) as Propertys appends it; selects the tube and route
    // contours it describes.
    QString Report(const qxapi::IQuorixAPIObjectPtr& object);

    // The report on a connector of a block or harness (part set) or on the block or harness itself
    // (part empty): designations, contacts with chains, the stored connections through it. Empty
    // when block holds no part.
    static QString GetConnectorPropertys(FoundPart block, FoundPart part);
    // The route contours of the harness part that run through the object, followed by the tube it
    // was reached through (or an empty handle); empty when nothing was found.
    static QVector<qxapi::IModelObjectPtr> GetContours(qxapi::IPartPtr part, qxapi::IModelObjectPtr object);

    // The selection the window selects what it reports in: the active 3D document's when the text
    // was last set or a report made.
    const qxapi::ISelectionManagerPtr& boundSelection() const { return select; }

protected:
    bool event(QEvent* e) override;

    bool m_activateEvent = true;

private:
    void TakeSelectionManager();

    qxapi::ISelectionManagerPtr select;
    Ui::PropertyPartsDlg* ui = nullptr;
};

// Command 592: opens the information window, modeless, without locking the host's windows.
void funcPropertyPartsDlg();

// The information window's part of a selection change: dialog is the registered window.
void ReportSelection(QDialog* dialog, const qxapi::IQuorixAPIObjectPtr& object);

// The separator that ends every section of a report: 63 hyphens and CR LF.
QString ReportSeparator();
