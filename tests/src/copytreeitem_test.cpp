#include "src/CopyTreeItem.h"

#include <QIcon>
#include <QPixmap>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

QIcon swatch(Qt::GlobalColor colour)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

QTreeWidgetItem* item(const QString& name, int level, Qt::GlobalColor colour)
{
    auto* it = new QTreeWidgetItem(QStringList{name, name + "/1"});
    it->setIcon(0, swatch(colour));
    it->setData(0, Qt::UserRole, QString("id-%1").arg(name));
    it->setData(1, Qt::UserRole, level);
    it->setData(1, Qt::ToolTipRole, "tip " + name);
    it->setCheckState(0, level % 2 ? Qt::Checked : Qt::Unchecked);
    it->setFlags(level == 2 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    return it;
}

// Compares everything the copy carries, at every level.
void expectSame(const QTreeWidgetItem* copy, const QTreeWidgetItem* source)
{
    ASSERT_NE(copy, source);
    ASSERT_EQ(copy->columnCount(), source->columnCount());
    for (int column = 0; column < source->columnCount(); ++column) {
        EXPECT_EQ(copy->text(column), source->text(column));
        EXPECT_EQ(copy->icon(column).cacheKey(), source->icon(column).cacheKey());
        for (int role = 0; role <= Qt::UserRole; ++role) {
            if (role != Qt::DecorationRole) {
                EXPECT_EQ(copy->data(column, role), source->data(column, role)) << column << ' ' << role;
            }
        }
    }
    EXPECT_EQ(copy->flags(), source->flags());
    ASSERT_EQ(copy->childCount(), source->childCount());
    for (int i = 0; i < source->childCount(); ++i) {
        EXPECT_EQ(copy->child(i)->parent(), copy);
        expectSame(copy->child(i), source->child(i));
    }
}

TEST(CopyTreeItem, TwoLevelsAreCopiedDeeplyAndIndependently)
{
    std::unique_ptr<QTreeWidgetItem> source(item("A1", 0, Qt::red));
    QTreeWidgetItem* x1 = item("X1", 1, Qt::green);
    x1->addChild(item("1", 2, Qt::blue));
    x1->addChild(item("2", 2, Qt::yellow));
    source->addChild(x1);
    source->addChild(item("X2", 1, Qt::cyan));

    std::unique_ptr<QTreeWidgetItem> copy(copyTreeItem(source.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), nullptr);
    expectSame(copy.get(), source.get());

    // Changing the copy leaves the source alone, and the copy outlives its source.
    copy->child(0)->child(1)->setText(0, "changed");
    EXPECT_EQ(source->child(0)->child(1)->text(0), "2");
    source.reset();
    EXPECT_EQ(copy->child(0)->child(0)->data(0, Qt::UserRole).toString(), "id-1");
}

TEST(CopyTreeItem, NoSourceGivesNoCopy) { EXPECT_EQ(copyTreeItem(nullptr), nullptr); }

} // namespace
