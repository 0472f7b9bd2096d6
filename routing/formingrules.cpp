#include "routing/formingrules.h"

#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/DisjointSets.h"
#include "frame/funcAppConfig.h"
#include "frame/geometry.h"
#include "frame/tolerances.h"
#include "routing/cordlisting.h"

#include <algorithm>
#include <cmath>

namespace {

bool Listed(const CordGridRows& rows, int row) { return row >= 1 && row <= int(rows.records.size()); }

// A stored id as a decimal number; none for an empty text or one that is no number.
std::optional<int> NumericId(const QString& text)
{
    bool ok = false;
    const int id = text.toInt(&ok, 10);
    return ok ? std::optional<int>(id) : std::nullopt;
}

} // namespace

const ConnectionRecord* RowRecord(const CordGridRows& rows, const std::vector<ConnectionRecord>& table, int row)
{
    if (!Listed(rows, row))
        return nullptr;
    const int record = rows.records[std::size_t(row - 1)];
    return record >= 0 && record < int(table.size()) ? &table[std::size_t(record)] : nullptr;
}

QStringList RowFaults(const CordGridRows& rows, int row)
{
    return Listed(rows, row) && std::size_t(row - 1) < rows.faults.size() ? rows.faults[std::size_t(row - 1)] : QStringList();
}

std::optional<RowConnection> RowConnectionOf(const CordGridRows& rows, const std::vector<ConnectionRecord>& table, int row)
{
    const ConnectionRecord* record = RowRecord(rows, table, row);
    if (!record || record->isEmpty())
        return std::nullopt;
    RowConnection connection{GetConnectionAdress(*record), GetConnectionParams(*record)};
    if (int(connection.adress.size()) < adressCount || int(connection.params.size()) < recordParamCount)
        return std::nullopt;
    return connection;
}

bool IsJumperRow(const CordGridRows& rows, const std::vector<ConnectionRecord>& table, int row)
{
    const ConnectionRecord* record = RowRecord(rows, table, row);
    return record && IsJumper(GetConnectionAdress(*record));
}

int RowOfConnection(const CordGridRows& rows, const std::vector<ConnectionRecord>& table, const ConnectionRecord& record)
{
    const QString& id = record.id;
    const int value = ConnectionIdValue(id);
    // A record without an id is found by its stored text.
    const QString text = id.isEmpty() ? FormatConnectionRecord(record) : QString();
    for (std::size_t r = 0; r < rows.records.size() && r < rows.ids.size(); ++r) {
        const int at = rows.records[r];
        if (at < 0 || at >= int(table.size()))
            continue;
        const ConnectionRecord& listed = table[std::size_t(at)];
        if (id.isEmpty() ? FormatConnectionRecord(listed) == text : rows.ids[r] == value && listed.id == id)
            return int(r) + 1;
    }
    return 0;
}

bool CarriesConnection(const QString& routeId, const QString& connectionId)
{
    return !connectionId.isEmpty() && routeId == connectionId;
}

std::vector<int> RowsOfRouteId(const CordGridRows& rows, const std::vector<ConnectionRecord>& table, const QString& routeId)
{
    std::vector<int> found;
    const std::optional<int> id = NumericId(routeId);
    if (!id)
        return found;
    for (int r = 1; r <= int(rows.ids.size()) && r <= int(rows.records.size()); ++r)
        if (const ConnectionRecord* record = RowRecord(rows, table, r);
            record && NumericId(record->id) == id && rows.ids[std::size_t(r - 1)] == *id)
            found.push_back(r);
    return found;
}

std::vector<bool> RowsRoutedBefore(const CordGridRows& rows, const std::vector<ConnectionRecord>& table,
                                   const std::vector<std::wstring>& marks)
{
    std::vector<bool> routed(marks.size(), false);
    for (std::size_t r = 1; r < marks.size(); ++r)
        routed[r] = !IsJumperRow(rows, table, int(r)) && marks[r].empty();
    return routed;
}

std::optional<int> KeptChainId(const CordGridRows& rows, const std::vector<bool>& routedBefore, int row)
{
    if (row < 1 || std::size_t(row) >= routedBefore.size() || !routedBefore[std::size_t(row)] || row > int(rows.ids.size()))
        return std::nullopt;
    return rows.ids[std::size_t(row - 1)];
}

bool ChainReachesEnds(const std::vector<CurveEnds>& chain, const FormingPoint& from, const FormingPoint& to)
{
    return ChainReaches(chain, from) && ChainReaches(chain, to);
}

bool FormsOneChain(const std::vector<CurveEnds>& curves, double tolerance)
{
    if (curves.empty())
        return false;
    // Each curve joined to the first reached over the ends that meet; an end meeting two is a branch.
    DisjointSets groups(curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i)
        for (const FormingPoint& end : curves[i]) {
            int met = 0;
            for (std::size_t j = 0; j < curves.size(); ++j)
                if (j != i && (PointsMeet(end, curves[j][0], tolerance) || PointsMeet(end, curves[j][1], tolerance))) {
                    ++met;
                    groups.join(j, i);
                }
            if (met > 1)
                return false;
        }
    for (std::size_t i = 1; i < curves.size(); ++i)
        if (groups.root(i) != groups.root(0))
            return false;
    return true;
}

FormingParams ReadFormingParams(const QStringList& config)
{
    FormingParams params;
    params.kd = config.value(cfgKd).toFloat();
    bool colourOk = false;
    params.color = config.value(cfgColor).toLong(&colourOk, 10);
    if (!colourOk)
        params.color = 0;
    params.kr = config.value(cfgKr).toDouble();
    return params;
}

void TakeWidestBundle(std::map<QString, double>* widest, const QString& id, double diameter)
{
    auto [it, inserted] = widest->emplace(id, diameter);
    if (!inserted && diameter > it->second)
        it->second = diameter;
}

std::optional<double> WidenedBendRadius(double diameter, double kr, double earlier)
{
    const double r = diameter * kr;
    return std::isfinite(r) && r > earlier ? std::optional<double>(r) : std::nullopt;
}

QString UnroutedRowsMessage(const QStringList& lines)
{
    if (lines.isEmpty())
        return {};
    QString text = QString::fromStdWString(translateTextToWString(L"Не созданы трассы"));
    for (const QString& line : lines)
        text += QLatin1Char('\n') + line;
    text += QLatin1Char('\n') +
            QString::fromStdWString(translateTextToWString(L"Проверьте разрывы или наложения траекторий в точках сопряжений"));
    return text;
}

QString ContactAddress(std::vector<QString> adress, bool from)
{
    if (int(adress.size()) < adressCount)
        adress.resize(adressCount);
    const QString& cord = adress[from ? adrCordBeginField : adrCordEndField];
    return cord.isEmpty() ? adress[from ? adrBeginField : adrEndField] : cord;
}

std::optional<RouteEnd> NearestFreeRouteEnd(const FormingPoint& pin, const std::vector<CurveEnds>& curves,
                                            const std::vector<FormingPoint>& listedPins, double farthest)
{
    // A route end at a listed pin is taken by that pin.
    const auto atListedPin = [&listedPins](const FormingPoint& end) {
        return std::any_of(listedPins.begin(), listedPins.end(),
                           [&end](const FormingPoint& p) { return PointsMeet(p, end, pointsCoincideTolerance); });
    };
    double nearest = farthest;
    std::optional<RouteEnd> found;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (atListedPin(curves[i][0]) || atListedPin(curves[i][1]))
            continue;
        for (int end = 0; end < 2; ++end) {
            const double l = PointDistance(pin, curves[i][std::size_t(end)]);
            if (l < nearest) {
                nearest = l;
                found = RouteEnd{i, end};
            }
        }
    }
    return found;
}
