// The popup list of the multi-select combo box.
#pragma once

#include <QListView>

class CustomListView : public QListView {
    Q_OBJECT

public:
    using QListView::QListView;

protected:
    // A double click counts as a plain press, so it never opens an editor nor closes the popup.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
