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

void ReportUnroutedConnections(const std::vector<std::pair<QString, QStringList>>& harnesses)
{
    std::vector<const std::pair<QString, QStringList>*> told;
    for (const auto& harness : harnesses)
        if (!harness.second.isEmpty())
            told.push_back(&harness);
    if (told.empty() || !quorixApp)
        return;
    QString text = translateTextToQString(L"Не у всех соединений жгута есть трассы:");
    // Several harnesses: each one's rows under its name.
    for (const auto* harness : told) {
        if (told.size() > 1)
            text += u'\n' + harness->first + u':';
        for (const QString& line : harness->second)
            text += u'\n' + line;
    }
    quorixApp->MessageBox(text.toStdWString(), captionMessage.toStdWString(), qxMessageWarning, qxButtonSetOk, 1);
}
