// The modal windows (message boxes, palettes, folder choosers, sub-dialogs) that a dialog opens
// while a test drives it, answered in order by the stand-in's scripted user; what they showed is
// kept for the test to check.
#pragma once

#include "host/agent.h"
#include "host/world.h"

#include <QColor>
#include <QColorDialog>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

struct ShownMessage {
    QString title;
    QString text;
};

class ModalScript {
public:
    explicit ModalScript(qxhost::World& world) : agent_(world.agent()), seen_(std::make_shared<Seen>()) {}
    ~ModalScript() { EXPECT_EQ(agent_.pending(), 0u) << "expected modal window(s) never came up"; }

    // Any step of the scripted user, in its turn.
    ModalScript& then(qxhost::Step step)
    {
        agent_ << std::move(step);
        return *this;
    }
    // A message box: noted in messages, then its OK pressed.
    ModalScript& answerMessage()
    {
        auto seen = seen_;
        return then(
            [seen](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box)
                    return false;
                seen->messages.push_back({box->windowTitle(), box->text()});
                box->buttons().value(0)->click();
                return true;
            },
            "answer a message box");
    }
    ModalScript& pickColour(const QColor& colour)
    {
        auto seen = seen_;
        return then(
            [seen, colour](QWidget* w) {
                auto* dialog = qobject_cast<QColorDialog*>(w);
                if (!dialog)
                    return false;
                seen->titles.append(dialog->windowTitle());
                seen->startColours.push_back(dialog->currentColor());
                dialog->setCurrentColor(colour);
                dialog->accept();
                return true;
            },
            "pick a colour");
    }
    ModalScript& pickFolder(const QString& folder)
    {
        auto seen = seen_;
        then(
            [seen](QWidget* w) {
                seen->titles.append(w->windowTitle());
                return true;
            },
            "note the folder chooser");
        // The chooser stays open for the next step, which types the folder.
        return then(qxhost::Step::openFile(folder.toStdWString()));
    }
    // Any dialog closed as cancelled.
    ModalScript& cancel()
    {
        auto seen = seen_;
        return then(
            [seen](QWidget* w) {
                seen->titles.append(w->windowTitle());
                if (auto* dialog = qobject_cast<QDialog*>(w))
                    dialog->reject();
                return true;
            },
            "cancel");
    }
    // A sub-dialog of the given class, handed to act (which closes it).
    template <class Dialog>
    ModalScript& inDialog(std::function<void(Dialog&)> act)
    {
        return then(
            [act](QWidget* w) {
                auto* dialog = qobject_cast<Dialog*>(w);
                if (!dialog)
                    return false;
                act(*dialog);
                return true;
            },
            std::string("act in ") + Dialog::staticMetaObject.className());
    }

    const std::vector<ShownMessage>& messages() const { return seen_->messages; }
    const QStringList& titles() const { return seen_->titles; }
    const std::vector<QColor>& startColours() const { return seen_->startColours; }

private:
    struct Seen {
        std::vector<ShownMessage> messages;
        QStringList titles;
        std::vector<QColor> startColours;
    };

    ModalScript& then(std::function<bool(QWidget*)> act, std::string what)
    {
        return then(qxhost::Step::qt(std::move(act), std::move(what)));
    }

    qxhost::UserAgent& agent_;
    std::shared_ptr<Seen> seen_;
};
