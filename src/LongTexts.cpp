#include "src/LongTexts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace {

// Characters a combo box of stored texts is sized by once its longest item is longer.
constexpr int storedComboLength = 24;

QString cutAt(const QString& text, qsizetype length)
{
    // A character of two code units is kept whole.
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QRect availableScreen(const QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// A combo box whose longest item is longer than a few characters is sized by those few.
void boundCombo(QComboBox* combo, qsizetype longest)
{
    if (longest <= storedComboLength || combo->sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon)
        return;
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(storedComboLength);
}

// The views under the window that paint with the plain delegate paint with one that cuts, and no
// column is fitted wider than half the screen.
void cutInPlainViews(QWidget* window)
{
    const int widest = std::max(availableScreen(window->screen()).width() / 2, 100);
    for (QHeaderView* header : window->findChildren<QHeaderView*>())
        if (header->orientation() == Qt::Horizontal && header->maximumSectionSize() > widest)
            header->setMaximumSectionSize(widest);
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (qobject_cast<QHeaderView*>(view))
            continue;
        QAbstractItemDelegate* delegate = view->itemDelegate();
        if (delegate && delegate->metaObject() == &QStyledItemDelegate::staticMetaObject &&
            !dynamic_cast<CutLongTexts<QStyledItemDelegate>*>(delegate))
            view->setItemDelegate(new CutLongTexts<QStyledItemDelegate>(view));
    }
}

} // namespace

QString ShownText(const QString& text)
{
    if (text.size() <= shownTextLength)
        return text;
    return cutAt(text, shownTextLength) + QChar(0x2026);
}

QString WholeTextTip(const QString& text)
{
    if (text.size() <= shownTextLength)
        return {};
    const QRect screen = availableScreen(nullptr);
    const QFontMetrics metrics(QToolTip::font());
    const int widest = std::max({metrics.maxWidth(), metrics.horizontalAdvance(QChar(u'Ж')), 1});
    const qsizetype perLine = std::max(20, screen.width() * 4 / 5 / widest);
    const qsizetype lines = std::max(1, screen.height() * 4 / 5 / std::max(metrics.lineSpacing(), 1) - 1);
    QStringList rows;
    qsizetype at = 0;
    while (at < text.size() && rows.size() < lines) {
        const QString row = cutAt(text.mid(at, perLine + 1), perLine);
        rows << row;
        at += row.size();
    }
    if (at < text.size())
        rows.last() = cutAt(rows.last(), rows.last().size() - 1) + QChar(0x2026);
    // Plain text, whatever marks it holds, on the lines made here.
    return Qt::convertFromPlainText(rows.join(u'\n'), Qt::WhiteSpacePre);
}

void AddStoredTextItems(QComboBox* combo, const QStringList& texts)
{
    qsizetype longest = 0;
    for (const QString& text : texts) {
        combo->addItem(ShownText(text), text);
        if (text.size() > shownTextLength)
            combo->setItemData(combo->count() - 1, WholeTextTip(text), Qt::ToolTipRole);
        longest = std::max(longest, text.size());
    }
    boundCombo(combo, longest);
}

QString CurrentStoredText(const QComboBox* combo)
{
    const QVariant whole = combo->currentData(Qt::UserRole);
    return whole.typeId() == QMetaType::QString ? whole.toString() : combo->currentText();
}

void KeepWithinScreen(QWidget* window)
{
    if (!window)
        return;
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        qsizetype longest = 0;
        for (int i = 0; i < combo->count() && longest <= storedComboLength; ++i)
            longest = std::max(longest, combo->itemText(i).size());
        boundCombo(combo, longest);
    }
    cutInPlainViews(window);
    const QRect screen = availableScreen(window->screen());
    const QSize bounded = window->size().boundedTo(screen.size());
    if (bounded != window->size())
        window->resize(bounded);
}

namespace {

class ShowWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            KeepWithinScreen(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void KeepWithinScreenWhenShown(QWidget* window)
{
    if (!window)
        return;
    // Before the first fill fits any column to its texts.
    cutInPlainViews(window);
    window->installEventFilter(new ShowWatch(window));
}
