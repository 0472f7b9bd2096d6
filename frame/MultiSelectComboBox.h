// A combo box offering texts with a check box each; its line always shows the placeholder and the
// checked texts are read with selectedItems().
#pragma once

#include <QComboBox>
#include <QStringList>
#include <QStyledItemDelegate>

class QStandardItem;
class QStandardItemModel;

class MultiSelectComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit MultiSelectComboBox(QWidget* parent = nullptr);
    ~MultiSelectComboBox() override;

    void addCheckableItem(const QString& text, bool checked);
    // The user data is not kept: items carry only their text and check state.
    void addItem(const QString& text, const QVariant& userData = QVariant());
    void addItems(const QStringList& texts);
    QStringList selectedItems() const;
    void clearAll();
    // An empty text keeps the current placeholder.
    void setPlaceholderText(const QString& text);
    void updateText();

signals:
    void selectionChanged();

public slots:
    void onTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void togglePopup();

    QStandardItemModel* m_model = nullptr;
    QString m_placeholder;
    QStringList m_allItems;
    bool m_popupVisible = false;
};

// Paints and toggles the check boxes of the multi-select popup. A row whose user data is
// "separator" is left blank.
class CheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
