#include "src/CustomListView.h"

void CustomListView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
