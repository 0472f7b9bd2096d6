#include "src/DialogCallables.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

void expandTreeItemsNamed(QTreeWidget* tree, const QStringList& texts)
{
    if (!tree)
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        item->setExpanded(texts.contains(item->text(0), Qt::CaseSensitive));
    }
    tree->update();
    tree->viewport()->repaint();
}

void scheduleExpandTreeItems(QObject* context, QTreeWidget* tree, const QStringList& texts)
{
    QTimer::singleShot(0, context, [tree = QPointer<QTreeWidget>(tree), texts] {
        if (tree)
            expandTreeItemsNamed(tree, texts);
    });
}

void waitForStopFlag(const std::atomic<int>& stop)
{
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (stop == 1)
            loop.quit();
    });
    timer.start();
    loop.exec();
}
