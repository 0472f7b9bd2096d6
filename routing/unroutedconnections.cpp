#include "routing/unroutedconnections.h"

#include "connections/pathparams.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/globals.h"
#include "routing/cordlisting.h"

using namespace qxapi;

QString RouteRowLine(const std::vector<QString>& pathParams)
{
    if (pathParams.size() < std::size_t(pathParamCount))
        return {};
    const auto end = [&pathParams](PathParamIndex part, PathParamIndex harness, PathParamIndex block) {
        return pathParams[std::size_t(part)].isEmpty() ? pathParams[std::size_t(block)] : pathParams[std::size_t(harness)];
    };
    return end(pathCordBeginPart, pathCordBeginField, pathBeginField) + QStringLiteral(" - ") +
           end(pathCordEndPart, pathCordEndField, pathEndField);
}

namespace {

using HarnessLines = std::vector<std::pair<QString, QStringList>>;

// The heading and the lines of every harness that has some, each harness's under its name when there
// are several; after most lines (0: no limit), how many more there are.
QString ConnectionsText(const QString& heading, const HarnessLines& harnesses, qsizetype most)
{
    std::vector<const std::pair<QString, QStringList>*> told;
    for (const auto& harness : harnesses)
        if (!harness.second.isEmpty())
            told.push_back(&harness);
    if (told.empty())
        return {};
    QString text = heading;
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
    ShowWarning(ConnectionsText(translateTextToQString(L"Не у всех соединений жгута есть трассы:"), harnesses, 0));
}

// A message box holds a few records or materials; the rest are counted.
constexpr qsizetype shownFaults = 10;

QString NumberFaultsMessage(const HarnessLines& harnesses)
{
    return ConnectionsText(translateTextToQString(L"Недопустимые числа в записях соединений:"), harnesses, shownFaults);
}

void ReportNumberFaults(const HarnessLines& harnesses) { ShowWarning(NumberFaultsMessage(harnesses)); }

QString MarkConflictsMessage(const HarnessLines& harnesses)
{
    return ConnectionsText(translateTextToQString(L"Разные марки жил одного кабеля в записях соединений:"), harnesses, shownFaults);
}

void ReportMarkConflicts(const HarnessLines& harnesses) { ShowWarning(MarkConflictsMessage(harnesses)); }

QString MaterialFaultsMessage(const QString& harness, const QStringList& materials)
{
    return ConnectionsText(translateTextToQString(L"Недопустимые числа в материалах жгута %1:").arg(harness),
                           {{harness, materials}}, shownFaults);
}

void ReportMaterialFaults(const QString& harness, const QStringList& materials)
{
    ShowWarning(MaterialFaultsMessage(harness, materials));
}
