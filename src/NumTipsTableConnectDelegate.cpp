#include "src/NumTipsTableConnectDelegate.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// No leading zero, at most seven digits: 1 to 9999999.
const QString countPattern = QStringLiteral(R"(^[1-9]\d{0,6}$)");

} // namespace

NumTipsTableConnectDelegate::~NumTipsTableConnectDelegate() = default;

QWidget* NumTipsTableConnectDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                   const QModelIndex& index) const
{
    if (!isEditable(index))
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setValidator(new QRegularExpressionValidator(QRegularExpression(countPattern), editor));
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor->setFrame(false);
    return editor;
}

void NumTipsTableConnectDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                               const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || !isEditable(index))
        return;
    const QString oldValue = index.data(Qt::DisplayRole).toString();
    const QString text = line->text().trimmed();
    // The editor's own rule, checked again here: a text set without typing ("01", "+5") would
    // otherwise pass as a number.
    static const QRegularExpression count(countPattern);
    if (!count.match(text).hasMatch())
        return;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 1 || value > 9999999)
        return;
    model->setData(index, value, Qt::EditRole);
    emit dataChanged(index, oldValue, index.data(Qt::DisplayRole).toString());
}
