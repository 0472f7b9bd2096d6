// Stored texts of any length in the library's windows. A record field may hold a million characters:
// laid out whole it makes a widget, and the window around it, millions of pixels wide, and every
// paint lays the whole text out again. Such a text is shown cut with an ellipsis, its whole text is
// in the tooltip, and no window grows past its screen.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QToolTip>


// Characters of a stored text that a cell, an item, a label or a title shows before it is cut.
inline constexpr qsizetype shownTextLength = 120;

// The text as a cell, an item, a label or a title shows it: cut with an ellipsis past
// shownTextLength characters.
QString ShownText(const QString& text);

// The tooltip that reaches a text shown cut: the whole text in lines a tooltip shows on the screen,
// as much of it as the screen holds (then its length); empty for a text shown whole.
QString WholeTextTip(const QString& text);

// Items of a combo box that lists stored texts: each shown cut, its whole text kept as the item's
// data and tooltip; the box sized by a few characters, not by its longest item.
void AddStoredTextItems(QComboBox* combo, const QStringList& texts);
// The whole text of the current item of such a combo box (of any combo box).
QString CurrentStoredText(const QComboBox* combo);

// Keeps a window of stored texts within the available geometry of its screen: its combo boxes with
// long items take a width of a few characters, the views that paint with the plain delegate paint
// and measure their texts cut, no column is fitted wider than half the screen, and the window is no
// larger than the screen. A title made of stored texts is cut where it is made (ShownText): the
// library finds its windows by their titles.
void KeepWithinScreen(QWidget* window);
// The same each time the window is shown.
void KeepWithinScreenWhenShown(QWidget* window);

// A delegate of a view of stored texts: its cells painted and measured with the text cut, the whole
// text in the tooltip.
template <class Delegate>
class CutLongTexts : public Delegate {
public:
    using Delegate::Delegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event && event->type() == QEvent::ToolTip && !index.data(Qt::ToolTipRole).isValid()) {
            const QString tip = WholeTextTip(index.data(Qt::DisplayRole).toString());
            if (!tip.isEmpty()) {
                QToolTip::showText(event->globalPos(), tip, view);
                return true;
            }
        }
        return Delegate::helpEvent(event, view, option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        Delegate::initStyleOption(option, index);
        if (option->text.size() > shownTextLength)
            option->text = ShownText(option->text);
    }
};
