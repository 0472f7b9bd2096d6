// Editor for counts of the table of connections: whole numbers 1 to 9999999 in the listed columns.
#pragma once

#include <QList>
#include <QStyledItemDelegate>

class NumTipsTableConnectDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit NumTipsTableConnectDelegate(QList<int> editableColumns = {}, QObject* parent = nullptr);
    ~NumTipsTableConnectDelegate() override;

    void setEditableColumns(const QList<int>& columns) { m_editableColumns = columns; }
    const QList<int>& editableColumns() const { return m_editableColumns; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Writes the number and reports it; a text that is not such a number changes nothing.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    void dataChanged(QModelIndex index, QString oldValue, QString newValue) const;

private:
    QList<int> m_editableColumns;
};
