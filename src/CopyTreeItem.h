// Deep copy of a tree-widget item: texts, icons, data of every role up to Qt::UserRole, flags and
// all children. The caller owns the returned item (without parent); null for a null source.
#pragma once

class QTreeWidgetItem;

QTreeWidgetItem* copyTreeItem(QTreeWidgetItem* source);
