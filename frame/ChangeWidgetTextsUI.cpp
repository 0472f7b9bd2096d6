#include "frame/ChangeWidgetTextsUI.h"

#include "frame/CopyWorkingFiles.h"
#include "frame/DebugLog.h"

#include "frame/globals.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <optional>

std::wstring translateTextToWString(std::wstring text)
{
    if (!dictionary)
        return text;
    return dictionary->Translate(text);
}

QString translateTextToQString(std::wstring text) { return QString::fromStdWString(translateTextToWString(std::move(text))); }

namespace {

// What a pass does with one non-empty text: the translators return the text to set back, the
// collectors return nothing and leave the widget alone.
using TextVisitor = std::function<std::optional<QString>(const QString&)>;

void visitText(const QString& text, const TextVisitor& visit, const std::function<void(const QString&)>& set)
{
    if (text.isEmpty())
        return;
    if (auto result = visit(text))
        set(*result);
}

void visitActions(const QList<QAction*>& actions, const TextVisitor& visit)
{
    for (QAction* action : actions) {
        if (!action || action->isSeparator())
            continue;
        visitText(action->text(), visit, [action](const QString& t) { action->setText(t); });
    }
}

// The three passes over a form: widgets, menus, tool bars. logButtons writes push-button texts to
// the debug log, as the translator does.
void walkWidgetTexts(QWidget* parent, const TextVisitor& visit, bool logButtons)
{
    if (!parent)
        return;
    for (QWidget* w : parent->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w)) {
            visitText(label->text(), visit, [label](const QString& t) { label->setText(t); });
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            if (logButtons)
                qCDebug(vivevLog) << push->text();
            visitText(push->text(), visit, [push, logButtons](const QString& t) {
                if (logButtons)
                    qCDebug(vivevLog) << t;
                push->setText(t);
            });
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            visitText(group->title(), visit, [group](const QString& t) { group->setTitle(t); });
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            visitText(button->text(), visit, [button](const QString& t) { button->setText(t); });
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                visitText(combo->itemText(i), visit, [combo, i](const QString& t) { combo->setItemText(i, t); });
            if (combo->isEditable())
                visitText(combo->currentText(), visit, [combo](const QString& t) { combo->setEditText(t); });
        }
    }
    for (QMenu* menu : parent->findChildren<QMenu*>()) {
        visitText(menu->title(), visit, [menu](const QString& t) { menu->setTitle(t); });
        visitActions(menu->actions(), visit);
    }
    for (QToolBar* bar : parent->findChildren<QToolBar*>()) {
        visitText(bar->windowTitle(), visit, [bar](const QString& t) { bar->setWindowTitle(t); });
        visitActions(bar->actions(), visit);
    }
}

TextVisitor translator()
{
    return [](const QString& text) -> std::optional<QString> { return translateTextToQString(text.toStdWString()); };
}

TextVisitor collector(QStringList& lines)
{
    return [&lines](const QString& text) -> std::optional<QString> {
        const QString line = dictionaryLine(text);
        if (!lines.contains(line))
            lines.append(line);
        return std::nullopt;
    };
}

} // namespace

void setWidgetTextsUI(QWidget* parent) { walkWidgetTexts(parent, translator(), true); }

void getWidgetTextsUI(QWidget* parent, QStringList& lines) { walkWidgetTexts(parent, collector(lines), false); }

void ChangeWidgetTextsUI(QWidget* parent, QStringList& lines, bool change)
{
    TakeDictionary(CurrentLibraryEntry());
    if (!change)
        getWidgetTextsUI(parent, lines);
}

QString dictionaryLine(const QString& text) { return QStringLiteral("\"%1\"=\"%1\"").arg(text); }
