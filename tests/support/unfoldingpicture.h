// The branches of an unfolding as its picture lays them out (the stand-in solves no mates; its
// picture follows them), and whether two of them lie on one another.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <vector>

struct PictureBranch {
    QString name;
    std::array<double, 2> from{}, to{};
};

// The branch polylines of the picture, each with the name its label gives it, in drawing order.
inline std::vector<PictureBranch> pictureBranches(const QString& svg)
{
    std::vector<PictureBranch> out;
    static const QRegularExpression line(
        QStringLiteral(R"re(<polyline class="branch" points="([-\d.e+]+),([-\d.e+]+) ([-\d.e+]+),([-\d.e+]+)"/>\s*<text class="branch"[^>]*>([^<]*) [-\d.e+]+</text>)re"));
    for (auto it = line.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.push_back({m.captured(5), {m.captured(1).toDouble(), m.captured(2).toDouble()}, {m.captured(3).toDouble(), m.captured(4).toDouble()}});
    }
    return out;
}

// A leader of the picture and its text: where the leader starts, where the text stands (its first
// baseline's left end) and its rows.
struct PictureLabel {
    std::array<double, 2> anchor{}, at{};
    QStringList rows;
};

// The leaders with their texts, in drawing order.
inline std::vector<PictureLabel> pictureLabels(const QString& svg)
{
    std::vector<PictureLabel> out;
    static const QRegularExpression leader(QStringLiteral(
        R"re(<line class="leader" x1="([-\d.e+]+)" y1="([-\d.e+]+)" x2="([-\d.e+]+)" y2="([-\d.e+]+)"/>\s*<text class="[a-z]+"[^>]*>(.*?)</text>)re"));
    static const QRegularExpression row(QStringLiteral(R"re(<tspan[^>]*>([^<]*)</tspan>)re"));
    for (auto it = leader.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        PictureLabel label{{m.captured(1).toDouble(), m.captured(2).toDouble()}, {m.captured(3).toDouble(), m.captured(4).toDouble()}, {}};
        for (auto r = row.globalMatch(m.captured(5)); r.hasNext();)
            label.rows << r.next().captured(1);
        out.push_back(label);
    }
    return out;
}

// True when the two branches lie on one line and share a stretch longer than tolerance.
inline bool branchesOverlap(const PictureBranch& a, const PictureBranch& b, double tolerance = 0.01)
{
    const double dx = a.to[0] - a.from[0], dy = a.to[1] - a.from[1];
    const double length = std::hypot(dx, dy);
    if (length < tolerance || std::hypot(b.to[0] - b.from[0], b.to[1] - b.from[1]) < tolerance)
        return false;
    // b's ends off a's line, then both measured along it.
    const auto off = [&](const std::array<double, 2>& p) { return std::fabs((p[0] - a.from[0]) * dy - (p[1] - a.from[1]) * dx) / length; };
    if (off(b.from) > tolerance || off(b.to) > tolerance)
        return false;
    const auto along = [&](const std::array<double, 2>& p) { return ((p[0] - a.from[0]) * dx + (p[1] - a.from[1]) * dy) / length; };
    const double b0 = std::min(along(b.from), along(b.to)), b1 = std::max(along(b.from), along(b.to));
    return std::min(length, b1) - std::max(0.0, b0) > tolerance;
}

// The names of every two branches that lie on one another, "A / B".
inline QStringList overlappingBranches(const std::vector<PictureBranch>& branches)
{
    QStringList out;
    for (std::size_t i = 0; i < branches.size(); ++i)
        for (std::size_t j = i + 1; j < branches.size(); ++j)
            if (branchesOverlap(branches[i], branches[j]))
                out << branches[i].name + " / " + branches[j].name;
    return out;
}

// The angle between two branches' lines, in degrees within [0, 90].
inline double angleBetween(const PictureBranch& a, const PictureBranch& b)
{
    const double pi = std::acos(-1.0);
    double d = std::fabs(std::atan2(a.to[1] - a.from[1], a.to[0] - a.from[0]) - std::atan2(b.to[1] - b.from[1], b.to[0] - b.from[0])) *
               180.0 / pi;
    d = std::fmod(d, 180.0);
    return d > 90.0 ? 180.0 - d : d;
}
