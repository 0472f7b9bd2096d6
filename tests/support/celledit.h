// A cell of a tree edited in place, as the user does it: the cell made current, its delegate's
// editor opened, the text typed and confirmed with Enter.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

inline void EditCellInPlace(QTreeWidget* tree, QTreeWidgetItem* item, int column, const QString& text)
{
    tree->setCurrentItem(item, column);
    tree->editItem(item, column);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : tree->viewport()->findChildren<QLineEdit*>())
        if (!e->isHidden())
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits in a queued call; the closed editor goes now, so that the next edit
    // finds its own.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
