#include "src/CopyTreeItem.h"

#include <QTreeWidgetItem>

QTreeWidgetItem* copyTreeItem(QTreeWidgetItem* source)
{
    if (!source)
        return nullptr;
    auto* copy = new QTreeWidgetItem();
    for (int column = 0; column < source->columnCount(); ++column) {
        copy->setText(column, source->data(column, Qt::DisplayRole).toString());
        copy->setIcon(column, source->icon(column));
        for (int role = 0; role <= Qt::UserRole; ++role) {
            const QVariant value = source->data(column, role);
            if (!value.isNull())
                copy->setData(column, role, value);
        }
    }
    copy->setFlags(source->flags());
    for (int i = 0; i < source->childCount(); ++i)
        copy->addChild(copyTreeItem(source->child(i)));
    return copy;
}
