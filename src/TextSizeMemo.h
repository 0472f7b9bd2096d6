// A delegate that remembers the size of each plain text cell. Fitting columns to their contents
// measures up to a thousand rows per column, and in large tables the texts repeat from row to row
// and from one fill to the next; each text is laid out once while the look of the view stays.
#pragma once

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QModelIndex>
#include <QSize>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <tuple>

template <class Delegate>
class TextSizeMemo : public Delegate {
public:
    using Delegate::Delegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QModelRoleData roles[] = {QModelRoleData(Qt::SizeHintRole), QModelRoleData(Qt::FontRole),
                                  QModelRoleData(Qt::CheckStateRole), QModelRoleData(Qt::DecorationRole),
                                  QModelRoleData(Qt::DisplayRole)};
        index.multiData(roles);
        const QVariant& display = roles[4].data();
        // A given size, a font of its own, a check box, an icon or no text: measured every time.
        if (roles[0].data().isValid() || roles[1].data().isValid() || roles[2].data().isValid() ||
            roles[3].data().isValid() || display.typeId() != QMetaType::QString || display.isNull())
            return Delegate::sizeHint(option, index);

        // Anything besides the text that could change a size starts the memory afresh.
        const Look now{option.font,
                       option.fontMetrics,
                       // Wrapped text depends on the width it is given.
                       option.features.testFlag(QStyleOptionViewItem::WrapText) ? option.rect : QRect(),
                       option.features,
                       option.decorationSize,
                       option.displayAlignment,
                       option.widget,
                       option.widget ? option.widget->style() : QApplication::style()};
        if (!(now == m_look) || m_sizes.size() > maxRemembered) {
            m_look = now;
            m_sizes.clear();
        }
        const Key key{display.toString(), int(option.state), int(option.viewItemPosition),
                      int(option.decorationPosition)};
        const auto found = m_sizes.constFind(key);
        if (found != m_sizes.cend())
            return *found;
        const QSize size = Delegate::sizeHint(option, index);
        m_sizes.insert(key, size);
        return size;
    }

private:
    struct Look {
        QFont font;
        QFontMetrics metrics{QFont()};
        QRect rect;
        QStyleOptionViewItem::ViewItemFeatures features;
        QSize decorationSize;
        Qt::Alignment displayAlignment;
        const QWidget* widget = nullptr;
        const QStyle* style = nullptr;
        bool operator==(const Look& other) const
        {
            return std::tie(font, metrics, rect, features, decorationSize, displayAlignment, widget, style) ==
                   std::tie(other.font, other.metrics, other.rect, other.features, other.decorationSize,
                            other.displayAlignment, other.widget, other.style);
        }
    };
    struct Key {
        QString text;
        int state;
        int position;
        int decoration;
        bool operator==(const Key& other) const
        {
            return std::tie(text, state, position, decoration) ==
                   std::tie(other.text, other.state, other.position, other.decoration);
        }
        friend size_t qHash(const Key& key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.text, key.state, key.position, key.decoration);
        }
    };

    static constexpr qsizetype maxRemembered = 100000;
    mutable Look m_look;
    mutable QHash<Key, QSize> m_sizes;
};
