#include "frame/warnings.h"

#include "frame/ChangeWidgetTextsUI.h"

#include <QMessageBox>

void ShowSettingsWarning(QWidget* parent, const QString& text, const QString& caption)
{
    QMessageBox::warning(parent, caption.isEmpty() ? translateTextToQString(L"Внимание!") : caption, text);
}
