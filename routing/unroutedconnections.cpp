#include "routing/unroutedconnections.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/attributes.h"
#include "frame/globals.h"
#include "routing/cordlisting.h"

using namespace qxapi;

QSet<int> RoutedConnectionIds(const IPartPtr& part)
{
    QSet<int> routed;
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    for (const IModelObjectPtr& contour : container ? container->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>()) {
        QString strId;
        if (ReadRowAttribute(IQuorixAPIObjectPtr(contour), 0, QStringLiteral("trassa_id"), &strId) && !strId.isEmpty())
            routed.insert(ConnectionIdValue(strId));
    }
    return routed;
}

namespace {

using HarnessLines = std::vector<std::pair<QString, QStringList>>;

// The heading and the lines of every harness that has some, each harness's under its name when there
// are several; after most lines (0: no limit), how many more there are.
QString ConnectionsText(const wchar_t* heading, const HarnessLines& harnesses, qsizetype most)
{
    std::vector<const std::pair<QString, QStringList>*> told;
    for (const auto& harness : harnesses)
        if (!harness.second.isEmpty())
            told.push_back(&harness);
    if (told.empty())
        return {};
    QString text = translateTextToQString(heading);
    qsizetype shown = 0, left = 0;
    for (const auto* harness : told) {
        if (most > 0 && shown >= most) {
            left += harness->second.size();
            continue;
        }
        if (told.size() > 1)
            text += u'\n' + harness->first + u':';
        for (const QString& line : harness->second) {
            if (most > 0 && shown >= most) {
                ++left;
                continue;
            }
            text += u'\n' + line;
            ++shown;
        }
    }
    if (left > 0)
        text += u'\n' + translateTextToQString(L"и ещё %1").arg(left);
    return text;
}

void ShowWarning(const QString& text)
{
    if (!text.isEmpty() && quorixApp)
        quorixApp->MessageBox(text.toStdWString(), captionMessage.toStdWString(), qxMessageWarning, qxButtonSetOk, 1);
}

} // namespace

void ReportUnroutedConnections(const HarnessLines& harnesses)
{
    ShowWarning(ConnectionsText(L"Не у всех соединений жгута есть трассы:", harnesses, 0));
}

QString NumberFaultsMessage(const HarnessLines& harnesses)
{
    // A message box holds a few records; the rest are counted.
    constexpr qsizetype shownRecords = 10;
    return ConnectionsText(L"Недопустимые числа в записях соединений:", harnesses, shownRecords);
}

void ReportNumberFaults(const HarnessLines& harnesses) { ShowWarning(NumberFaultsMessage(harnesses)); }
