#include "src/ColumnFit.h"

#include <QAbstractItemModel>
#include <QHashFunctions>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <algorithm>

namespace {

// Characters below this are the Latin and Cyrillic letters, digits and signs of designations.
constexpr int cachedCharacters = 0x530;
// Texts kept per column that may be the widest.
constexpr std::size_t keptCandidates = 64;

// An estimate, the sum of the characters' own advances, is off from the laid-out width by kerning
// only: a text whose estimate falls this far behind the best cannot be the widest.
int widthThreshold(int best) { return best - std::max(4, best / 8); }

} // namespace

WidestTexts::WidestTexts(const QFont& font, int columns)
    : metrics_(font), advances_(cachedCharacters, -1), columns_(std::size_t(std::max(columns, 0)))
{
}

int WidestTexts::estimate(QStringView text)
{
    int width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < cachedCharacters) {
            int& advance = advances_[u];
            if (advance < 0)
                advance = metrics_.horizontalAdvance(c);
            width += advance;
        } else {
            width += metrics_.horizontalAdvance(c);
        }
    }
    return width;
}

void WidestTexts::add(int row, int column, QStringView text)
{
    if (column < 0 || std::size_t(column) >= columns_.size())
        return;
    Column& kept = columns_[std::size_t(column)];
    const int e = estimate(text);
    if (e < widthThreshold(kept.best))
        return;
    // A full list takes only a text estimated wider than its least: among many texts of the same
    // estimate, as designations of equally wide digits are, the first ones stand for the rest.
    const bool full = kept.candidates.size() >= keptCandidates;
    if (full && e <= kept.least)
        return;
    if (e > kept.best) {
        kept.best = e;
        const int threshold = widthThreshold(e);
        std::erase_if(kept.candidates, [threshold](const Candidate& c) { return c.estimate < threshold; });
    }
    // Texts of one estimate are often many distinct designations: told apart by their hashes first.
    const std::size_t hash = qHash(text);
    for (const Candidate& c : kept.candidates)
        if (c.estimate == e && c.hash == hash && c.text == text)
            return;
    const auto byEstimate = [](const Candidate& a, const Candidate& b) { return a.estimate < b.estimate; };
    if (kept.candidates.size() >= keptCandidates)
        kept.candidates.erase(std::min_element(kept.candidates.begin(), kept.candidates.end(), byEstimate));
    kept.candidates.push_back({text.toString(), e, row, hash});
    if (kept.candidates.size() >= keptCandidates)
        kept.least = std::min_element(kept.candidates.begin(), kept.candidates.end(), byEstimate)->estimate;
}

QList<int> WidestTexts::rows(int column) const
{
    QList<int> out;
    if (column < 0 || std::size_t(column) >= columns_.size())
        return out;
    // The few candidates are laid out as a whole; the view measures those within rounding of the widest.
    std::vector<std::pair<int, int>> widths; // laid-out width, row
    int widest = 0;
    for (const Candidate& c : columns_[std::size_t(column)].candidates) {
        widths.emplace_back(metrics_.horizontalAdvance(c.text), c.row);
        widest = std::max(widest, widths.back().first);
    }
    for (const auto& [width, row] : widths)
        if (width >= widest - 2)
            out.append(row);
    return out;
}

void FitColumnsToWidestTexts(QTableView* view, const WidestTexts& texts)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    view->ensurePolished();
    QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
        if (header->isSectionHidden(c))
            continue;
        int content = 0;
        for (int r : texts.rows(c))
            content = std::max(content, view->sizeHintForIndex(model->index(r, c, view->rootIndex())).width());
        if (view->showGrid())
            ++content;
        header->resizeSection(
            c, std::clamp(std::max(content, header->sectionSizeHint(c)), header->minimumSectionSize(),
                          std::max(header->minimumSectionSize(), header->maximumSectionSize())));
    }
}

void FitColumnsToWidestTexts(QTableWidget* table)
{
    table->ensurePolished();
    WidestTexts texts(table->font(), table->columnCount());
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->isRowHidden(r))
            continue;
        for (int c = 0; c < table->columnCount(); ++c)
            if (const QTableWidgetItem* item = table->item(r, c))
                texts.add(r, c, item->text());
    }
    FitColumnsToWidestTexts(table, texts);
}
