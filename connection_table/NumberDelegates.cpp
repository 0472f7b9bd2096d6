#include "connection_table/NumberDelegates.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>

namespace {

QLineEdit* intEditor(QWidget* parent, int bottom, int top)
{
    auto* editor = new QLineEdit(parent);
    editor->setValidator(new QIntValidator(bottom, top, editor));
    return editor;
}

} // namespace

DoubleNumberDelegate::~DoubleNumberDelegate() = default;
IntNumberDelegate::~IntNumberDelegate() = default;
IntNumberMoreZeroDelegate::~IntNumberMoreZeroDelegate() = default;

QWidget* DoubleNumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    auto* validator = new QDoubleValidator(0.0, 9999.99, 4, editor);
    // The point is the separator whatever the user's locale.
    validator->setLocale(QLocale(QLocale::English));
    editor->setValidator(validator);
    return editor;
}

QWidget* IntNumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return intEditor(parent, 0, 9999);
}

QWidget* IntNumberMoreZeroDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return intEditor(parent, 1, 9999);
}
