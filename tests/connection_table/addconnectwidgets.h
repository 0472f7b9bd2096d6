// The widgets of the add-connection dialog, found by the object names its form gives them.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QTableWidget>

namespace addconnect {

inline QComboBox* combo(const QWidget* dialog, const char* name) { return dialog->findChild<QComboBox*>(name); }
// Push, tool and radio buttons and check boxes.
inline QAbstractButton* button(const QWidget* dialog, const char* name) { return dialog->findChild<QAbstractButton*>(name); }
inline QTableWidget* table(const QWidget* dialog, const char* name) { return dialog->findChild<QTableWidget*>(name); }
inline QWidget* widget(const QWidget* dialog, const char* name) { return dialog->findChild<QWidget*>(name); }

} // namespace addconnect
