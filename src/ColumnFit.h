// Fitting the columns of a table to their widest texts over every row. Resizing to contents lays
// out up to a thousand rows per column, each text in full, and leaves the rows after those out; a
// width estimated from cached character advances picks the few texts that may be the widest, and
// only those are measured as the view measures them.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

class QTableView;
class QTableWidget;

class WidestTexts {
public:
    WidestTexts(const QFont& font, int columns);
    void add(int row, int column, QStringView text);
    // The rows to measure in a column: one per text that may be the widest.
    QList<int> rows(int column) const;

private:
    int estimate(QStringView text);

    struct Candidate {
        QString text;
        int estimate;
        int row;
        std::size_t hash;
    };
    struct Column {
        int best = 0;
        // The least estimate among the candidates once they are as many as are kept.
        int least = 0;
        std::vector<Candidate> candidates;
    };
    QFontMetrics metrics_;
    // The advances of the first characters, -1 until measured.
    std::vector<int> advances_;
    std::vector<Column> columns_;
};

// Sizes every column as resizing to contents would: the widest of the view's own size hints of the
// rows texts names and the header's hint, bounded by the header's least and greatest sizes.
void FitColumnsToWidestTexts(QTableView* view, const WidestTexts& texts);

// The same over the texts of every item of a table widget.
void FitColumnsToWidestTexts(QTableWidget* table);
