#include "frame/NoScrollComboBox.h"

#include <QWheelEvent>

// Left unaccepted, the event goes on to the parent, e.g. the table holding the combo box.
void NoScrollComboBox::wheelEvent(QWheelEvent* event) { event->ignore(); }
