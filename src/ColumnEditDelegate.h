// Common ground of the delegates that edit only some columns of a view and report each edit with
// the cell's text before and after.
#pragma once

#include <QList>
#include <QStyledItemDelegate>

class ColumnEditDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ColumnEditDelegate(QList<int> editableColumns = {}, QObject* parent = nullptr);
    ~ColumnEditDelegate() override;

    void setEditableColumns(const QList<int>& columns) { m_editableColumns = columns; }
    const QList<int>& editableColumns() const { return m_editableColumns; }

signals:
    void dataChanged(QModelIndex index, QString oldValue, QString newValue) const;

protected:
    bool isEditable(const QModelIndex& index) const { return m_editableColumns.contains(index.column()); }

    QList<int> m_editableColumns;
};
