// The library's warning box over one of its dialogs.
#pragma once

#include <QString>

class QWidget;

// A warning with a single OK button over parent; the caption is "Внимание!" (translated) unless given.
void ShowSettingsWarning(QWidget* parent, const QString& text, const QString& caption = {});
