#include "src/DoubleDelegate.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

DoubleDelegate::~DoubleDelegate() = default;

QWidget* DoubleDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setValidator(new QRegularExpressionValidator(QRegularExpression(R"(\d*\.?\d*$)"), editor));
    return editor;
}

void DoubleDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(index.data(Qt::EditRole).toString());
}

void DoubleDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && line->hasAcceptableInput())
        model->setData(index, line->text(), Qt::EditRole);
}
