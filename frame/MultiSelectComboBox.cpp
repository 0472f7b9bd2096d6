#include "frame/MultiSelectComboBox.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "src/CustomListView.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace {

QStandardItem* newCheckableItem(const QString& text, Qt::CheckState state)
{
    auto* item = new QStandardItem(text);
    // Not selectable: a click toggles the check box and leaves the popup open.
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setData(state, Qt::CheckStateRole);
    return item;
}

} // namespace

MultiSelectComboBox::MultiSelectComboBox(QWidget* parent)
    : QComboBox(parent),
      m_model(new QStandardItemModel(this)),
      m_placeholder(translateTextToQString(L"Выбрать..."))
{
    setModel(m_model);
    setView(new CustomListView(this));

    setEditable(true);
    lineEdit()->setReadOnly(true);
    lineEdit()->setEnabled(false);
    lineEdit()->setStyleSheet("QLineEdit { background: #f0f0f0; }");

    setItemDelegate(new CheckBoxDelegate(this));

    connect(m_model, &QStandardItemModel::dataChanged, this, &MultiSelectComboBox::updateText);
    connect(lineEdit(), &QLineEdit::textEdited, this, &MultiSelectComboBox::onTextChanged);

    lineEdit()->installEventFilter(this);
    view()->installEventFilter(this);

    view()->setSelectionMode(QAbstractItemView::NoSelection);
    view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    updateText();
}

MultiSelectComboBox::~MultiSelectComboBox() = default;

void MultiSelectComboBox::addCheckableItem(const QString& text, bool checked)
{
    m_model->appendRow(newCheckableItem(text, checked ? Qt::Checked : Qt::Unchecked));
    m_allItems.append(text);
    // The combo box puts the first item's text in the line when it arrives.
    updateText();
}

void MultiSelectComboBox::addItem(const QString& text, const QVariant& userData)
{
    Q_UNUSED(userData);
    addCheckableItem(text, false);
}

void MultiSelectComboBox::addItems(const QStringList& texts)
{
    for (const QString& text : texts)
        addCheckableItem(text, false);
}

QStringList MultiSelectComboBox::selectedItems() const
{
    QStringList result;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem* item = m_model->item(row);
        if (item && item->isCheckable() && item->checkState() == Qt::Checked)
            result.append(item->text());
    }
    return result;
}

void MultiSelectComboBox::clearAll()
{
    m_model->clear();
    m_allItems.clear();
    updateText();
}

void MultiSelectComboBox::setPlaceholderText(const QString& text)
{
    if (!text.isEmpty())
        m_placeholder = text;
    updateText();
}

void MultiSelectComboBox::updateText() { lineEdit()->setText(m_placeholder); }

void MultiSelectComboBox::onTextChanged(const QString& text)
{
    // Check states are not carried over: the filtered list starts unchecked.
    m_model->clear();
    for (const QString& candidate : std::as_const(m_allItems))
        if (candidate.contains(text, Qt::CaseInsensitive))
            m_model->appendRow(newCheckableItem(candidate, Qt::Unchecked));
    showPopup();
}

void MultiSelectComboBox::togglePopup()
{
    const bool wasVisible = m_popupVisible;
    m_popupVisible = !m_popupVisible;
    if (wasVisible)
        hidePopup();
    else
        showPopup();
}

bool MultiSelectComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) {
        togglePopup();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void MultiSelectComboBox::mousePressEvent(QMouseEvent* event)
{
    togglePopup();
    QComboBox::mousePressEvent(event);
}

void CheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(Qt::UserRole).toString() == QLatin1String("separator"))
        return;
    QStyleOptionViewItem opt(option);
    opt.checkState = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    if (opt.state & QStyle::State_MouseOver)
        opt.state |= QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, opt, index);
}

bool CheckBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return QStyledItemDelegate::editorEvent(event, model, option, index);

    const auto state = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);

    if (auto* combo = qobject_cast<MultiSelectComboBox*>(parent())) {
        emit combo->selectionChanged();
        combo->updateText();
    }
    return true;
}
