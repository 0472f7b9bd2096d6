// Lets only the listed columns be edited and reports each edit of them with the text before and after.
#pragma once

#include <QList>
#include <QStyledItemDelegate>

class EditableColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit EditableColumnDelegate(QList<int> editableColumns = {}, QObject* parent = nullptr);
    ~EditableColumnDelegate() override;

    void setEditableColumns(const QList<int>& columns) { m_editableColumns = columns; }
    const QList<int>& editableColumns() const { return m_editableColumns; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // Emitted after every commit in a listed column, also when the text did not change.
    void dataChanged(QModelIndex index, QString oldValue, QString newValue) const;

private:
    QList<int> m_editableColumns;
};
