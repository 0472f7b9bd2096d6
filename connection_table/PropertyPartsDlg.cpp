#include "connection_table/PropertyPartsDlg.h"

#include "ui_propertypartsdlg.h"

#include "connections/pathparams.h"
#include "connections/usableroutes.h"
#include "frame/AdviseAppEvent.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/Vivev.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "src/LongTexts.h"

#include <QEvent>

#include <utility>
#include <vector>

using namespace qxapi;

namespace {


QString asText(const std::wstring& text) { return QString::fromStdWString(text); }

} // namespace

PropertyPartsDlg::PropertyPartsDlg(QWidget* parent) : QDialog(parent), ui(new Ui::PropertyPartsDlg)
{
    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    ui->textEdit->clear();
    ui->textEdit->setReadOnly(false);
    setWindowTitle(translateTextToQString(L"Информация"));
}

PropertyPartsDlg::~PropertyPartsDlg()
{
    ui->textEdit->clear();
    ModelessDialogClosed(windowTitle(), false);
    delete ui;
}

bool PropertyPartsDlg::event(QEvent* e)
{
    // Stays above the model while the user picks in it.
    if (m_activateEvent && e->type() == QEvent::WindowDeactivate)
        raise();
    return QDialog::event(e);
}

void PropertyPartsDlg::TakeSelectionManager()
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const ISelectionManagerPtr manager = doc ? doc->GetSelectionManager() : ISelectionManagerPtr();
    if (!SameOrBothEmpty(select, manager))
        select = manager;
}

void PropertyPartsDlg::SetInitText(QString text)
{
    TakeSelectionManager();
    ui->textEdit->setPlainText(text);
}

QString PropertyPartsDlg::Report(const IQuorixAPIObjectPtr& object)
{
    TakeSelectionManager();
    if (select)
        select->UnselectAll();

    FoundPart block, cord, part;
    GetBlockCordAndPart(object, block, cord, part);
    const QVector<IModelObjectPtr> contours = GetContours(cord.first, IModelObjectPtr(object));

    // A harness inside a block (or a block inside a harness) is reported as the harness.
    QString report;
    if (cord.first)
        report = GetConnectorPropertys(cord, part);
    else if (block.first)
        report = GetConnectorPropertys(block, part);
    if (contours.isEmpty())
        return report;

    const IPipeElementPtr tube(contours.back());
    const IQuorixAPIObjectPtr tubeObject(tube);
    const auto selectObject = [this](const IQuorixAPIObjectPtr& o) {
        if (select && o)
            select->Select({o});
    };
    if (tube && GetCountAttributes(tubeObject) > 0) {
        report += asText(translateTextToWString(L"Материал")) + u' ' + asText(IModelObjectPtr(tube)->GetName()) + reportLineEnd;
        report += ReportSeparator();
        selectObject(tubeObject);
    }
    // A route its record cannot use is no route: the connection is shown without one, and without
    // a length. The routes shown are asked once.
    const std::vector<bool> usable =
        contours.size() > 1 ? UsableInActiveAssembly(cord.first, std::vector<IModelObjectPtr>(contours.begin(), contours.end() - 1))
                            : std::vector<bool>();
    for (int i = 0; i + 1 < contours.size(); ++i) {
        const IContour3DPtr contour(contours[i]);
        const std::vector<QString> params = GetConnectionPathParams(contour);
        if (params.size() <= std::size_t(pathCordEndField))
            continue;
        const IQuorixAPIObjectPtr contourObject(contour);
        selectObject(contourObject);
        const bool built = std::size_t(i) < usable.size() && usable[std::size_t(i)];
        report += QStringLiteral("Трасса ") + params[pathBeginField] + u'_' + params[pathEndField] + QStringLiteral(" (") +
                  params[pathCordBeginField] + u'_' + params[pathCordEndField] + u')' +
                  (built ? QString() : QStringLiteral(": трасса не построена")) + reportLineEnd;
        if (built) {
            const IMathCurve3DPtr curve = IModelObjectPtr(contour)->GetMathCurve();
            const double length = curve ? curve->GetLength(qxLUnMM) : 0.0;
            report += QStringLiteral("Длина, мм ") + QString::number(length, 'f', 3) + reportLineEnd;
        } else {
            report += QStringLiteral("Длина, мм —") + reportLineEnd;
        }
        if (tube) {
            QString wires = QStringLiteral("Провода ");
            const int tables = GetCountAttributes(contourObject);
            for (int k = 1; k < tables; ++k) {
                QString name, count;
                ReadRowAttribute(contourObject, k, QStringLiteral("cable_name"), &name);
                ReadRowAttribute(contourObject, k, QStringLiteral("n_cable"), &count);
                wires += name + u'(' + count + QStringLiteral(");");
            }
            report += wires + reportLineEnd;
            selectObject(tubeObject);
        }
        report += ReportSeparator();
    }
    return report;
}

void PropertyPartsDlg::Propertys(IQuorixAPIObjectPtr object)
{
    const QString report = Report(object);
    ui->textEdit->setPlainText(ui->textEdit->toPlainText() + report);
    ui->textEdit->setEnabled(true);
    ui->textEdit->setReadOnly(false);
    ui->textEdit->setFocus();
}

void funcPropertyPartsDlg()
{
    auto* dialog = new PropertyPartsDlg();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    adviseAppEvent = CAdviseAppEvent();
    flStartNoModalDlg = true;
    dialog->SetInitText(QString());
    // Without its document the window, greyed when a report reads another document, would never
    // come back.
    activeDocumentForDialog = ActiveDocument3D();
    CAdviseAppEvent::setDialog(dialog);
    // The host's own windows stay usable: the user picks in the model while the window reports.
    ShowModelessDialog(dialog, false);
}

void ReportSelection(QDialog* dialog, const IQuorixAPIObjectPtr& object)
{
    if (auto* window = qobject_cast<PropertyPartsDlg*>(dialog))
        window->Propertys(object);
}
