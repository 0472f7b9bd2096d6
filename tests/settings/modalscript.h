// Answers, in order, the modal windows (message boxes, palettes, folder choosers, sub-dialogs)
// that a dialog opens while a test drives it. A window nobody expected fails the test and is
// closed, so a test never hangs on it.
#pragma once

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

struct ShownMessage {
    QString title;
    QString text;
};

class ModalScript : public QObject {
public:
    using Step = std::function<void(QWidget*)>;

    ModalScript()
    {
        poller_.setInterval(2);
        connect(&poller_, &QTimer::timeout, this, &ModalScript::poll);
        poller_.start();
    }
    ~ModalScript() override
    {
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " expected modal window(s) never came up";
    }

    // Acts on the next modal window.
    ModalScript& then(Step step)
    {
        steps_.push_back(std::move(step));
        return *this;
    }
    // A message box: noted in messages, then its first button pressed.
    ModalScript& answerMessage()
    {
        return then([this](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(box) << "expected a message box, got " << w->metaObject()->className();
            messages.push_back({box->windowTitle(), box->text()});
            box->buttons().value(0)->click();
        });
    }
    ModalScript& pickColour(const QColor& colour)
    {
        return then([this, colour](QWidget* w) {
            auto* dialog = qobject_cast<QColorDialog*>(w);
            ASSERT_TRUE(dialog) << "expected a palette, got " << w->metaObject()->className();
            titles.push_back(dialog->windowTitle());
            startColours.push_back(dialog->currentColor());
            dialog->setCurrentColor(colour);
            dialog->accept();
        });
    }
    ModalScript& pickFolder(const QString& folder)
    {
        return then([this, folder](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(dialog) << "expected a folder chooser, got " << w->metaObject()->className();
            titles.push_back(dialog->windowTitle());
            dialog->setDirectory(folder);
            static_cast<QDialog*>(dialog)->accept();
        });
    }
    // Any dialog closed as cancelled.
    ModalScript& cancel()
    {
        return then([this](QWidget* w) {
            titles.push_back(w->windowTitle());
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
        });
    }
    // A sub-dialog of the given class, handed to act (which closes it).
    template <class Dialog>
    ModalScript& inDialog(std::function<void(Dialog&)> act)
    {
        return then([act](QWidget* w) {
            auto* dialog = qobject_cast<Dialog*>(w);
            ASSERT_TRUE(dialog) << "expected " << Dialog::staticMetaObject.className() << ", got "
                                << w->metaObject()->className();
            act(*dialog);
        });
    }

    std::vector<ShownMessage> messages;
    QStringList titles;
    std::vector<QColor> startColours;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        for (const QPointer<QWidget>& done : handled_)
            if (done == modal)
                return;
        handled_.push_back(modal);
        if (steps_.empty()) {
            ADD_FAILURE() << "unexpected modal window \"" << modal->windowTitle().toStdString() << "\" ("
                          << modal->metaObject()->className() << ")";
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                ADD_FAILURE() << "  saying \"" << box->text().toStdString() << "\"";
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        // Run outside this timer's slot, so that windows the step opens are answered as well.
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, this, [step, target] {
            if (target)
                step(target);
        });
    }

    QTimer poller_;
    std::deque<Step> steps_;
    std::vector<QPointer<QWidget>> handled_;
};
