#include "host/agent.h"

#include "host/application.h"
#include "host/contours.h"
#include "host/curves.h"
#include "host/docruntime.h"
#include "host/document.h"
#include "host/panel.h"
#include "host/part.h"
#include "host/process.h"
#include "host/world.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>

namespace qxhost {

namespace {

using Kind = Step::Kind;

Step make(Kind kind)
{
    Step s;
    s.kind = kind;
    return s;
}

bool isQtKind(Kind k) { return k == Kind::Qt || k == Kind::Answer || k == Kind::OpenFile; }

bool isProcessKind(Kind k)
{
    return k == Kind::Pick || k == Kind::Command || k == Kind::HostEnd || k == Kind::HostStop || k == Kind::MouseMove ||
           k == Kind::MouseDown || k == Kind::Repaint;
}

bool isPanelKind(Kind k)
{
    switch (k) {
    case Kind::PressButton:
    case Kind::PressControl:
    case Kind::ChooseItem:
    case Kind::SetCheck:
    case Kind::TypeText:
    case Kind::CheckItem:
    case Kind::SelectCell:
    case Kind::TypeCell:
    case Kind::Notify:
        return true;
    default:
        return false;
    }
}

std::string narrow(const std::wstring& s) { return qs(s).toStdString(); }

QWidget* activeModal()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::activeModalWidget();
}

// An open top-level window named by its title or object name (the library's modeless windows).
QWidget* windowNamed(const std::wstring& target)
{
    const QString name = QString::fromStdWString(target);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowTitle() == name || w->objectName() == name))
            return w;
    return nullptr;
}

// The model indexes of a view, depth first, whose cell in column shows text.
QModelIndexList rowsShowing(QAbstractItemView* view, int column, const QString& text)
{
    QModelIndexList found;
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return found;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex cell = model->index(r, column, parent);
            if (cell.isValid() && cell.data(Qt::DisplayRole).toString() == text)
                found << cell;
            const QModelIndex first = model->index(r, 0, parent);
            if (model->hasChildren(first))
                walk(first);
        }
    };
    walk(QModelIndex());
    return found;
}

// The row of a view at a path of row indexes (the top-level row, then the row under it, and so on);
// invalid when the path leads nowhere.
QModelIndex rowAt(QAbstractItemView* view, const std::vector<int>& path)
{
    QAbstractItemModel* model = view ? view->model() : nullptr;
    QModelIndex row;
    if (!model || path.empty())
        return {};
    for (int index : path) {
        if (index < 0 || index >= model->rowCount(row))
            return {};
        row = model->index(index, 0, row);
    }
    return row;
}

// Selects exactly rows, whole, in a view, as one selection (rows that follow each other one range):
// the view tells one change, as a drag over the rows does. As with a click, the first also becomes
// the current one.
bool selectExactly(QAbstractItemView* view, const QModelIndexList& rows)
{
    if (!view || !view->selectionModel() || rows.isEmpty())
        return false;
    QItemSelection selection;
    qsizetype first = 0;
    for (qsizetype k = 1; k <= rows.size(); ++k)
        if (k == rows.size() || rows[k].parent() != rows[k - 1].parent() || rows[k].row() != rows[k - 1].row() + 1) {
            selection.select(rows[first], rows[k - 1]);
            first = k;
        }
    view->clearSelection();
    view->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->setCurrentIndex(rows.first(), QItemSelectionModel::NoUpdate);
    return true;
}

std::string describeWidget(QWidget* w)
{
    if (!w)
        return "nothing";
    return std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\" (" +
           w->objectName().toStdString() + ")";
}

QMessageBox::StandardButton messageButton(int answer)
{
    switch (answer) {
    case qxapi::qxAnswerYes:
        return QMessageBox::Yes;
    case qxapi::qxAnswerNo:
        return QMessageBox::No;
    case 2:
        return QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

int hostAnswer(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return qxapi::qxAnswerOk;
    case QMessageBox::Yes:
        return qxapi::qxAnswerYes;
    case QMessageBox::No:
        return qxapi::qxAnswerNo;
    case QMessageBox::Cancel:
        return 2;
    default:
        return 0;
    }
}

// A Qt message box's icon as the host's message type, so that both kinds of box read alike.
int hostMessageType(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
        return qxapi::qxMessageInformation;
    case QMessageBox::Warning:
        return qxapi::qxMessageWarning;
    case QMessageBox::Critical:
        return qxapi::qxMessageError;
    case QMessageBox::Question:
        return qxapi::qxMessageQuestion;
    default:
        return 0;
    }
}

// Grids of either kind.
template <class F>
bool withGrid(ControlState* c, F&& f)
{
    if (auto* g = dynamic_cast<GridImpl<qxapi::IPropertyGrid>*>(c))
        return f(*g);
    if (auto* g = dynamic_cast<GridImpl<qxapi::IPropertyParamGrid>*>(c))
        return f(*g);
    return false;
}

} // namespace

// ---------------------------------------------------------------- steps

Step Step::pick(const qxapi::IQuorixAPIObjectPtr& object)
{
    Step s = make(Kind::Pick);
    s.object = object;
    return s;
}

Step Step::pressButton(int button)
{
    Step s = make(Kind::PressButton);
    s.number = button;
    return s;
}

Step Step::pressControl(int id)
{
    Step s = make(Kind::PressControl);
    s.id = id;
    return s;
}

Step Step::pressControl(int id, int code)
{
    Step s = pressControl(id);
    s.code = code;
    s.hasCode = true;
    return s;
}

Step Step::chooseItem(int id, const std::wstring& item)
{
    Step s = make(Kind::ChooseItem);
    s.id = id;
    s.text = item;
    s.flag = true;
    return s;
}

Step Step::chooseItem(int id, int index)
{
    Step s = make(Kind::ChooseItem);
    s.id = id;
    s.index = index;
    return s;
}

Step Step::setCheck(int id, bool checked)
{
    Step s = make(Kind::SetCheck);
    s.id = id;
    s.flag = checked;
    return s;
}

Step Step::typeText(int id, const std::wstring& value)
{
    Step s = make(Kind::TypeText);
    s.id = id;
    s.text = value;
    return s;
}

Step Step::checkItem(int id, int index, bool checked)
{
    Step s = make(Kind::CheckItem);
    s.id = id;
    s.index = index;
    s.flag = checked;
    return s;
}

Step Step::selectCell(int id, int row, int column)
{
    Step s = make(Kind::SelectCell);
    s.id = id;
    s.row = row;
    s.column = column;
    return s;
}

Step Step::typeCell(int id, int row, int column, const std::wstring& value)
{
    Step s = selectCell(id, row, column);
    s.kind = Kind::TypeCell;
    s.text = value;
    return s;
}

Step Step::notify() { return make(Kind::Notify); }

Step Step::command(int number)
{
    Step s = make(Kind::Command);
    s.number = number;
    return s;
}

Step Step::hostEnd() { return make(Kind::HostEnd); }
Step Step::hostStop() { return make(Kind::HostStop); }

Step Step::mouseMove(int x, int y)
{
    Step s = make(Kind::MouseMove);
    s.row = x;
    s.column = y;
    return s;
}

Step Step::mouseDown(int x, int y)
{
    Step s = mouseMove(x, y);
    s.kind = Kind::MouseDown;
    return s;
}

Step Step::repaint() { return make(Kind::Repaint); }
Step Step::deactivateFrame() { return make(Kind::DeactivateFrame); }

Step Step::select(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects)
{
    Step s = make(Kind::Select);
    s.objects = objects;
    return s;
}

Step Step::activate(const qxapi::IQuorixDocumentPtr& doc)
{
    Step s = make(Kind::Activate);
    s.document = doc;
    return s;
}

Step Step::open(const std::wstring& path, bool visible)
{
    Step s = make(Kind::Open);
    s.text = path;
    s.flag = visible;
    return s;
}

Step Step::close(const qxapi::IQuorixDocumentPtr& doc, int options)
{
    Step s = make(Kind::Close);
    s.document = doc;
    s.number = options;
    return s;
}

Step Step::editObject(const qxapi::IModelObjectPtr& object)
{
    Step s = make(Kind::EditObject);
    s.modelObject = object;
    return s;
}

Step Step::moveVertex(const qxapi::IModelObjectPtr& curve, int vertex, double x, double y, double z)
{
    Step s = make(Kind::MoveVertex);
    s.modelObject = curve;
    s.index = vertex;
    s.point = {x, y, z};
    return s;
}

Step Step::answer(int button)
{
    Step s = make(Kind::Answer);
    s.number = button;
    return s;
}

Step Step::openFile(const std::wstring& path)
{
    Step s = make(Kind::OpenFile);
    s.text = path;
    return s;
}

Step Step::cancelFile()
{
    Step s = make(Kind::OpenFile);
    s.cancel = true;
    return s;
}

Step Step::qt(std::function<bool(QWidget*)> fn, std::string what)
{
    Step s = make(Kind::Qt);
    s.fn = std::move(fn);
    s.what = std::move(what);
    return s;
}

Step Step::qtSetText(const QString& objectName, const QString& value)
{
    return qt(
        [objectName, value](QWidget* w) {
            auto* child = w->findChild<QWidget*>(objectName);
            if (auto* e = qobject_cast<QLineEdit*>(child))
                e->setText(value);
            else if (auto* p = qobject_cast<QPlainTextEdit*>(child))
                p->setPlainText(value);
            else if (auto* t = qobject_cast<QTextEdit*>(child))
                t->setPlainText(value);
            else if (auto* c = qobject_cast<QComboBox*>(child))
                c->isEditable() ? c->setEditText(value) : c->setCurrentText(value);
            else if (auto* i = qobject_cast<QSpinBox*>(child))
                i->setValue(value.toInt());
            else if (auto* d = qobject_cast<QDoubleSpinBox*>(child))
                d->setValue(value.toDouble());
            else
                return false;
            return true;
        },
        "set the text of " + objectName.toStdString() + " to \"" + value.toStdString() + "\"");
}

Step Step::qtTypeText(const QString& objectName, const QString& text)
{
    return qt(
        [objectName, text](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>(objectName);
            if (!edit || !edit->isEnabled() || edit->isReadOnly())
                return false;
            edit->setFocus();
            edit->selectAll();
            auto key = [edit](int code, const QString& typed) {
                QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, typed);
                QApplication::sendEvent(edit, &press);
                QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, typed);
                QApplication::sendEvent(edit, &release);
            };
            // The old text goes first, as the user's Backspace over the selection takes it.
            if (edit->hasSelectedText())
                key(Qt::Key_Backspace, QString());
            for (const QChar c : text)
                key(Qt::Key_unknown, QString(c));
            // The keys were typed: what the field shows of them is the dialog's (a validator that
            // lets none through, a handler that writes "0" into a field left empty on the way).
            return true;
        },
        "type \"" + text.toStdString() + "\" into " + objectName.toStdString());
}

Step Step::qtClick(const QString& objectName)
{
    return qt(
        [objectName](QWidget* w) {
            auto* b = w->findChild<QAbstractButton*>(objectName);
            if (!b || !b->isEnabled())
                return false;
            b->click();
            return true;
        },
        "click " + objectName.toStdString());
}

Step Step::qtAccept()
{
    return qt(
        [](QWidget* w) {
            auto* d = qobject_cast<QDialog*>(w);
            if (!d)
                return false;
            d->accept();
            return true;
        },
        "accept");
}

Step Step::qtSelectRows(const QString& viewName, int column, const QStringList& texts)
{
    return qt(
        [viewName, column, texts](QWidget* w) {
            auto* view = w->findChild<QAbstractItemView*>(viewName);
            QModelIndexList rows;
            for (const QString& text : texts)
                rows << rowsShowing(view, column, text);
            return selectExactly(view, rows);
        },
        "select the rows " + texts.join(", ").toStdString() + " of " + viewName.toStdString());
}

Step Step::qtSelectRowsAt(const QString& viewName, const std::vector<std::vector<int>>& paths)
{
    std::string where;
    for (const std::vector<int>& path : paths) {
        where += where.empty() ? "[" : ", [";
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (i)
                where += '.';
            where += std::to_string(path[i]);
        }
        where += "]";
    }
    return qt(
        [viewName, paths](QWidget* w) {
            auto* view = w->findChild<QAbstractItemView*>(viewName);
            QModelIndexList rows;
            for (const std::vector<int>& path : paths) {
                const QModelIndex row = rowAt(view, path);
                // Every row asked for must be there: a path past the rows is a script that does not fit.
                if (!row.isValid())
                    return false;
                rows << row;
            }
            return selectExactly(view, rows);
        },
        "select the rows at " + where + " of " + viewName.toStdString());
}

Step Step::qtEditCell(const QString& viewName, const QString& rowText, int column, const QString& text)
{
    return qt(
        [viewName, rowText, column, text](QWidget* w) {
            auto* view = w->findChild<QAbstractItemView*>(viewName);
            // The first such cell that can be edited: a row shown again under another, read-only,
            // is not the one the user types into.
            QModelIndex cell;
            for (const QModelIndex& c : rowsShowing(view, column, rowText))
                if (c.flags() & Qt::ItemIsEditable) {
                    cell = c;
                    break;
                }
            if (!cell.isValid())
                return false;
            view->setCurrentIndex(cell);
            view->edit(cell);
            QLineEdit* editor = nullptr;
            for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
                if (!e->isHidden())
                    editor = e;
            if (!editor)
                return false;
            editor->setText(text);
            // Enter, as the user confirms an edit; the delegate stores it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(editor, &press);
            // The delegate stores the text in a queued call.
            QApplication::processEvents();
            return true;
        },
        "edit \"" + rowText.toStdString() + "\" to \"" + text.toStdString() + "\" in " + viewName.toStdString());
}

Step Step::qtChooseInCell(const QString& viewName, const QString& rowText, int textColumn, int column,
                          const QString& text)
{
    return qt(
        [viewName, rowText, textColumn, column, text](QWidget* w) {
            auto* view = w->findChild<QAbstractItemView*>(viewName);
            const QModelIndexList cells = rowsShowing(view, textColumn, rowText);
            if (cells.isEmpty())
                return false;
            auto* combo = qobject_cast<QComboBox*>(view->indexWidget(cells.first().siblingAtColumn(column)));
            const int index = combo ? combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
            if (index < 0)
                return false;
            combo->setCurrentIndex(index);
            return true;
        },
        "choose \"" + text.toStdString() + "\" in row \"" + rowText.toStdString() + "\" of " + viewName.toStdString());
}

Step Step::qtTrigger(const QString& actionName)
{
    return qt(
        [actionName](QWidget* w) {
            auto* action = w->findChild<QAction*>(actionName);
            if (!action || !action->isEnabled())
                return false;
            action->trigger();
            return true;
        },
        "trigger " + actionName.toStdString());
}

Step Step::qtCheckCell(const QString& viewName, int row, int column, bool checked)
{
    return qt(
        [viewName, row, column, checked](QWidget* w) {
            auto* view = w->findChild<QAbstractItemView*>(viewName);
            QAbstractItemModel* model = view ? view->model() : nullptr;
            const QModelIndex cell = model ? model->index(row, column) : QModelIndex();
            const Qt::ItemFlags flags = cell.isValid() ? model->flags(cell) : Qt::ItemFlags();
            if (!flags.testFlag(Qt::ItemIsUserCheckable) || !flags.testFlag(Qt::ItemIsEnabled))
                return false;
            // What the view's delegate does on a click: the new state goes through the model.
            return model->setData(cell, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        },
        std::string(checked ? "tick" : "untick") + " row " + std::to_string(row) + ", column " +
            std::to_string(column) + " of " + viewName.toStdString());
}

Step Step::qtClickRow(const QString& viewName, int column, const QString& text)
{
    return qt(
        [viewName, column, text](QWidget* w) {
            auto* view = w->findChild<QAbstractItemView*>(viewName);
            const QModelIndexList cells = rowsShowing(view, column, text);
            if (cells.isEmpty() || !view->isVisible())
                return false;
            if (auto* tree = qobject_cast<QTreeView*>(view))
                for (QModelIndex up = cells.first().parent(); up.isValid(); up = up.parent())
                    tree->expand(up);
            view->scrollTo(cells.first());
            const QPoint at = view->visualRect(cells.first()).center();
            const QPointF local(at);
            const QPointF global(view->viewport()->mapToGlobal(at));
            QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &press);
            QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &release);
            return view->currentIndex().row() == cells.first().row();
        },
        "click \"" + text.toStdString() + "\" in " + viewName.toStdString());
}

Step Step::qtReject()
{
    return qt(
        [](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
            return true;
        },
        "reject");
}

Step Step::qtEsc()
{
    return qt(
        [](QWidget* w) {
            // The key goes where the focus is; what does not take it passes it up to the dialog.
            QWidget* focus = w->focusWidget();
            QPointer<QWidget> to = focus && focus->window() == w ? focus : w;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(to, &press);
            if (to) {
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(to, &release);
            }
            return true;
        },
        "press Esc");
}

Step Step::qtCloseWindow()
{
    return qt(
        [](QWidget* w) {
            // As the window system's close button: a spontaneous close event the window may refuse.
            if (QWindow* handle = w->windowHandle())
                handle->close();
            else
                w->close();
            return true;
        },
        "close the window");
}

std::string Step::describe() const
{
    std::string s;
    switch (kind) {
    case Kind::Pick: s = "pick"; break;
    case Kind::Select: s = "select " + std::to_string(objects.size()) + " object(s)"; break;
    case Kind::PressButton: s = "pressButton(" + std::to_string(number) + ")"; break;
    case Kind::PressControl: s = "pressControl(" + std::to_string(id) + ")"; break;
    case Kind::ChooseItem: s = "chooseItem(" + std::to_string(id) + ", " + (flag ? "\"" + narrow(this->text) + "\"" : std::to_string(index)) + ")"; break;
    case Kind::SetCheck: s = "setCheck(" + std::to_string(id) + ", " + (flag ? "true" : "false") + ")"; break;
    case Kind::TypeText: s = "typeText(" + std::to_string(id) + ", \"" + narrow(this->text) + "\")"; break;
    case Kind::CheckItem: s = "checkItem(" + std::to_string(id) + ", " + std::to_string(index) + ")"; break;
    case Kind::SelectCell: s = "selectCell(" + std::to_string(id) + ", " + std::to_string(row) + ", " + std::to_string(column) + ")"; break;
    case Kind::TypeCell: s = "typeCell(" + std::to_string(id) + ", " + std::to_string(row) + ", " + std::to_string(column) + ")"; break;
    case Kind::Notify: s = "notify"; break;
    case Kind::Command: s = "command(" + std::to_string(number) + ")"; break;
    case Kind::MouseMove: s = "mouse move"; break;
    case Kind::MouseDown: s = "mouse down"; break;
    case Kind::Repaint: s = "repaint"; break;
    case Kind::DeactivateFrame: s = "deactivateFrame"; break;
    case Kind::Activate: s = "activate"; break;
    case Kind::Open: s = "open \"" + narrow(this->text) + "\""; break;
    case Kind::Close: s = "close"; break;
    case Kind::EditObject: s = "editObject"; break;
    case Kind::MoveVertex: s = "moveVertex(" + std::to_string(index) + ")"; break;
    case Kind::HostEnd: s = "hostEnd"; break;
    case Kind::HostStop: s = "hostStop"; break;
    case Kind::Answer: s = "answer(" + std::to_string(number) + ")"; break;
    case Kind::OpenFile: s = cancel ? "cancel the file dialog" : "openFile(\"" + narrow(this->text) + "\")"; break;
    case Kind::Qt: s = "qt: " + what; break;
    }
    if (!target.empty())
        s += " on \"" + narrow(target) + "\"";
    return s;
}

// ---------------------------------------------------------------- the agent

// Posts the agent's looks and sees Qt windows shown and hidden, wherever they are.
class Waker : public QObject {
public:
    explicit Waker(UserAgent& agent) : agent_(agent) { QCoreApplication::instance()->installEventFilter(this); }

    static QEvent::Type lookType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    bool event(QEvent* e) override
    {
        if (e->type() != lookType())
            return QObject::event(e);
        agent_.look();
        return true;
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            agent_.wake();
        return false;
    }

private:
    UserAgent& agent_;
};

UserAgent::UserAgent(World& world) : world_(world), start_(std::chrono::steady_clock::now())
{
    if (!QCoreApplication::instance())
        return;
    baseLoopLevel_ = busyLevel_ = QThread::currentThread()->loopLevel();
    waker_ = std::make_unique<Waker>(*this);
    // Only a guard: the user's steps follow the looks, never this clock.
    guard_ = new QTimer(waker_.get());
    guard_->setInterval(200);
    QObject::connect(guard_, &QTimer::timeout, waker_.get(), [this] { guard(); });
    guard_->start();
}

UserAgent::~UserAgent() = default;

void UserAgent::rebase()
{
    if (QCoreApplication::instance())
        baseLoopLevel_ = busyLevel_ = QThread::currentThread()->loopLevel();
}

void UserAgent::wake()
{
    if (!waker_ || lookPosted_ || finished_)
        return;
    lookPosted_ = true;
    // Behind whatever the library posted: the user sees the state its events leave.
    QCoreApplication::postEvent(waker_.get(), new QEvent(Waker::lookType()), Qt::LowEventPriority);
}

UserAgent& UserAgent::queue(Step step)
{
    startScript();
    steps_.push_back(std::move(step));
    wake();
    return *this;
}

UserAgent& UserAgent::queue(std::vector<Step> steps)
{
    startScript();
    for (auto& s : steps)
        steps_.push_back(std::move(s));
    wake();
    return *this;
}

void UserAgent::startScript()
{
    // The time budget is a script's: a test that plays many scripts in turn (one per refused write)
    // gives each its own, however slow the machine.
    if (steps_.empty())
        start_ = std::chrono::steady_clock::now();
}

bool UserAgent::improvise(Asked asked, const std::wstring& what)
{
    if (steps_.empty() && onRunOut_ && !failed())
        onRunOut_(asked, what);
    return !steps_.empty();
}

bool UserAgent::play(Step step)
{
    if (failed())
        return false;
    return performAt(step, Where::Play);
}

bool UserAgent::performAt(const Step& step, Where where)
{
    const int outer = busyLevel_;
    if (QCoreApplication::instance())
        busyLevel_ = QThread::currentThread()->loopLevel();
    const bool done = perform(step, where);
    busyLevel_ = outer;
    return done;
}

std::vector<std::string> UserAgent::takeFailures() { return std::exchange(failures_, {}); }

void UserAgent::fail(const std::string& message)
{
    failures_.push_back(message);
    trace_.push_back("failure: " + message);
    steps_.clear();
}

Step UserAgent::takeStep()
{
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (onAct_ && step.kind != Step::Kind::Answer && step.kind != Step::Kind::OpenFile)
        onAct_();
    return step;
}

bool UserAgent::mismatch(const Step& step, const std::string& why)
{
    fail("step " + step.describe() + ": " + why);
    return false;
}

bool UserAgent::overBudget()
{
    if (failed())
        return true;
    if (played_ >= budget_.maxSteps)
        fail("the script exceeded its budget of " + std::to_string(budget_.maxSteps) + " steps");
    else if (std::chrono::steady_clock::now() - start_ > budget_.maxTime)
        fail("the script exceeded its time budget");
    return failed();
}

bool UserAgent::enterFire(const std::string& source)
{
    if (++fireDepth_ > budget_.maxFireDepth) {
        if (!failed() || failures_.back().rfind("event fire depth", 0) != 0)
            fail("event fire depth exceeded (" + source + ")");
        return false;
    }
    return true;
}

void UserAgent::leaveFire() { --fireDepth_; }

void UserAgent::finish()
{
    // The world is going: no look reaches it any more.
    finished_ = true;
    if (guard_)
        guard_->stop();
    if (!steps_.empty() && !failed())
        fail(std::to_string(steps_.size()) + " scripted step(s) never played, the first: " + steps_.front().describe());
    for (const auto& f : failures_)
        reportFailure("scripted user: " + f);
    failures_.clear();
    steps_.clear();
}

void UserAgent::drive(Process& process)
{
    Ref<Process> keep(&process);
    trace_.push_back("run " + process.describe());
    while (process.running()) {
        if (overBudget()) {
            trace_.push_back("host end (unwinding) " + process.describe());
            process.hostEnd();
            break;
        }
        if (!improvise(Asked::Process, process.caption())) {
            if (strict_) {
                fail("the script ran out while " + process.describe() + " runs");
                continue;
            }
            trace_.push_back("host end (script ran out) " + process.describe());
            process.hostEnd();
            break;
        }
        Step step = takeStep();
        performAt(step, Where::Run);
        if (!process.document().closed()) {
            DocumentFrame& frame = *process.document().runtime().frame;
            if (frame.repaintPending && process.running())
                frame.paint();
        }
    }
}

bool UserAgent::takeAnswer(const std::wstring& message, const std::wstring& caption, int& answer)
{
    trace_.push_back("message \"" + narrow(caption) + "\": " + narrow(message));
    if (failed())
        return false;
    improvise(Asked::Message, message);
    if (!steps_.empty() && steps_.front().kind == Kind::Answer && (steps_.front().target.empty() || steps_.front().target == caption)) {
        answer = steps_.front().number;
        steps_.pop_front();
        ++played_;
        return true;
    }
    if (world_.hooks().strictMessages)
        fail("a message box without a scripted answer: \"" + narrow(message) + "\"");
    return false;
}

bool UserAgent::takeFile(std::wstring& path, const std::wstring& filter)
{
    if (failed())
        return false;
    improvise(Asked::File, filter);
    if (!steps_.empty() && steps_.front().kind == Kind::OpenFile) {
        path = steps_.front().cancel ? std::wstring() : steps_.front().text;
        steps_.pop_front();
        ++played_;
        return true;
    }
    if (world_.hooks().strictMessages)
        fail("a file dialog without a scripted answer");
    return false;
}

// The panel a step acts on: the one it names, else the innermost running process's; from a look
// (an event-loop wait) only free-standing panels take steps.
PanelBase* UserAgent::panelFor(const Step& step, Where where)
{
    auto& processes = world_.app().processes();
    const auto& panels = world_.registry()->panels;
    if (!step.target.empty()) {
        for (auto it = processes.rbegin(); it != processes.rend(); ++it) {
            ProcessParam* p = (*it)->params();
            if (p && ((*it)->caption() == step.target || p->caption == step.target))
                return p;
        }
        for (auto it = panels.rbegin(); it != panels.rend(); ++it)
            if ((*it)->freeStanding() && (*it)->open() && (*it)->caption == step.target)
                return *it;
        return nullptr;
    }
    if (Process* p = world_.app().innermostProcess(); p && where != Where::Wake)
        return p->params();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if ((*it)->freeStanding() && (*it)->open())
            return *it;
    return nullptr;
}

Process* UserAgent::processFor(const Step& step)
{
    auto& processes = world_.app().processes();
    for (auto it = processes.rbegin(); it != processes.rend(); ++it) {
        if (!(*it)->running())
            continue;
        if (step.target.empty())
            return *it;
        ProcessParam* p = (*it)->params();
        if ((*it)->caption() == step.target || (p && p->caption == step.target))
            return *it;
    }
    return nullptr;
}

bool UserAgent::unwindQt()
{
    if (QWidget* modal = activeModal()) {
        trace_.push_back("unwinding: close " + describeWidget(modal));
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
        return true;
    }
    for (PanelBase* p : std::vector<PanelBase*>(world_.registry()->panels)) {
        auto* panel = dynamic_cast<PropertyManager*>(p);
        if (!panel || !panel->open() ||
            std::find(unwoundPanels_.begin(), unwoundPanels_.end(), panel) != unwoundPanels_.end())
            continue;
        unwoundPanels_.push_back(panel);
        trace_.push_back("unwinding: close " + panel->describePanel());
        Ref<PropertyManager> keep(panel);
        panel->hostClose();
        return true;
    }
    return false;
}

bool UserAgent::waiting() const
{
    const auto& panels = world_.registry()->panels;
    return activeModal() || std::any_of(panels.begin(), panels.end(), [](PanelBase* p) { return p->freeStanding() && p->open(); });
}

void UserAgent::guard()
{
    if (finished_ || QThread::currentThread()->loopLevel() <= busyLevel_)
        return;
    if (!failed())
        overBudget();
    // A wait whose look the loop took while a step of the same loop ran is looked at again.
    if (failed() || waiting())
        wake();
}

void UserAgent::look()
{
    lookPosted_ = false;
    // The base loop is the runner's own; a loop a step runs in is the step's until it ends.
    if (finished_ || QThread::currentThread()->loopLevel() <= busyLevel_)
        return;
    if (failed()) {
        if (unwindQt())
            wake();
        return;
    }
    if (overBudget()) {
        wake();
        return;
    }
    QWidget* modal = activeModal();
    const auto& panels = world_.registry()->panels;
    const bool panelOpen = std::any_of(panels.begin(), panels.end(), [](PanelBase* p) { return p->freeStanding() && p->open(); });
    if (modal || panelOpen)
        improvise(Asked::Window, {});

    bool deliverable = false;
    if (!steps_.empty()) {
        const Step& head = steps_.front();
        if (modal)
            deliverable = head.kind == Kind::Qt || (head.kind == Kind::Answer && qobject_cast<QMessageBox*>(modal)) ||
                          (head.kind == Kind::OpenFile && qobject_cast<QFileDialog*>(modal));
        else if (isQtKind(head.kind) || isProcessKind(head.kind))
            deliverable = false;
        else if (isPanelKind(head.kind))
            deliverable = panelOpen && panelFor(head, Where::Wake) && panelFor(head, Where::Wake)->freeStanding();
        else
            deliverable = panelOpen;
    }
    if (!deliverable) {
        // Everything pending has run and the user is still asked for what the script does not give.
        if (modal || panelOpen) {
            const std::string waits = modal ? describeWidget(modal) : std::string("a free-standing panel");
            if (steps_.empty())
                fail("the script ran out while " + waits + " waits");
            else
                mismatch(steps_.front(), "does not fit what is open (" + waits + ")");
            wake();
        }
        return;
    }
    Step step = takeStep();
    performAt(step, Where::Wake);
    // The next step once what this one posted has run.
    wake();
}

bool UserAgent::performQt(const Step& step, QWidget* modal)
{
    if (!modal && step.kind == Kind::Qt && !step.target.empty())
        modal = windowNamed(step.target);
    if (!modal)
        return mismatch(step, "no Qt dialog is open");
    if (!step.target.empty() && modal->objectName() != qs(step.target) && modal->windowTitle() != qs(step.target))
        return mismatch(step, "the open dialog is " + describeWidget(modal));
    // A message box is noted with the button that answered it, whichever step pressed it.
    if (QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(modal)) {
        const bool done = performQtOn(step, modal);
        if (box && box->clickedButton())
            world_.qtMessages.push_back(
                {ws(box->text()), ws(box->windowTitle()), hostMessageType(box->icon()), 0, 0,
                 hostAnswer(box->standardButton(box->clickedButton()))});
        return done;
    }
    return performQtOn(step, modal);
}

bool UserAgent::performQtOn(const Step& step, QWidget* modal)
{
    switch (step.kind) {
    case Kind::Answer: {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return mismatch(step, "the open dialog is " + describeWidget(modal) + ", not a message box");
        QAbstractButton* button = box->button(messageButton(step.number));
        if (!button)
            return mismatch(step, "the message box has no such button");
        trace_.push_back("answer \"" + box->text().toStdString() + "\"");
        button->click();
        return true;
    }
    case Kind::OpenFile: {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return mismatch(step, "the open dialog is " + describeWidget(modal) + ", not a file dialog");
        if (step.cancel) {
            dialog->reject();
        } else {
            // Typed as a user would: the folder, then the name in the file name field.
            const QFileInfo info(qs(step.text));
            dialog->setDirectory(info.absolutePath());
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(info.fileName());
            else
                dialog->selectFile(info.absoluteFilePath());
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        }
        return true;
    }
    default:
        if (!step.fn || !step.fn(modal))
            return mismatch(step, "could not be done on " + describeWidget(modal));
        return true;
    }
}

bool UserAgent::performOnPanel(const Step& step, PanelBase& panel)
{
    Ref<PanelEvents> events = panel.events;
    if (step.kind == Kind::PressButton) {
        trace_.push_back("panel button " + std::to_string(step.number) + " on " + panel.describePanel());
        auto* param = dynamic_cast<ProcessParam*>(&panel);
        if (param && param->runningProcess)
            param->runningProcess->pressButton(step.number);
        else
            events->askButton(step.number);
        return true;
    }
    if (step.kind == Kind::Notify) {
        events->fireNotify();
        return true;
    }
    const qxapi::IPropertyControlPtr handle = step.caption.empty() ? panel.control(step.id) : panel.control(step.caption);
    ControlState* c = controlState(handle);
    if (!c)
        return mismatch(step, "no control with this id on " + panel.describePanel());
    if (!c->visible || !c->enabled)
        return mismatch(step, c->describeControl() + " is hidden or disabled");
    // A read-only drop-down list takes no typed text, but its items can still be chosen.
    const bool chooses = step.kind == Kind::ChooseItem && c->kind == qxapi::qxControlListStr;
    const bool edits = step.kind != Kind::PressControl && step.kind != Kind::SelectCell && !chooses;
    if (edits && c->readOnly)
        return mismatch(step, c->describeControl() + " is read-only");
    switch (step.kind) {
    case Kind::PressControl:
        events->fireControlCommand(handle, step.hasCode ? step.code : c->id);
        return true;
    case Kind::ChooseItem: {
        if (auto* list = dynamic_cast<ListControl*>(c)) {
            const int i = step.flag ? list->IndexOf(step.text) : step.index;
            if (i < 0 || i >= list->GetCount())
                return mismatch(step, c->describeControl() + " has no such item");
            list->SetCurrent(i);
        } else if (auto* editList = dynamic_cast<EditListControl*>(c)) {
            int i = step.index;
            if (step.flag)
                for (i = editList->GetCount() - 1; i >= 0 && editList->GetItemText(i) != step.text; --i) {
                }
            if (!editList->inside(i))
                return mismatch(step, c->describeControl() + " has no such item");
            for (int k = 0; k < editList->GetCount(); ++k)
                editList->SetItemSelected(k, k == i);
        } else {
            return mismatch(step, c->describeControl() + " is not a list");
        }
        events->fireValueChanged(handle);
        return true;
    }
    case Kind::SetCheck:
        if (auto* box = dynamic_cast<CheckBoxControl*>(c))
            box->checked = step.flag;
        else if (auto* ebox = dynamic_cast<EditCheckBoxControl*>(c))
            ebox->checkState = step.flag ? qxapi::qxCheckCurrent : qxapi::qxCheckUndefined;
        else
            return mismatch(step, c->describeControl() + " is not a check box");
        events->fireValueChanged(handle);
        return true;
    case Kind::TypeText:
        if (auto* edit = dynamic_cast<EditControl*>(c))
            edit->text = step.text;
        else if (auto* ebox = dynamic_cast<EditCheckBoxControl*>(c))
            ebox->text = step.text;
        else if (auto* spin = dynamic_cast<SpinEditControl*>(c))
            spin->SetValue(qs(step.text).toDouble());
        else if (auto* elist = dynamic_cast<EditListControl*>(c))
            elist->text = step.text;
        else
            return mismatch(step, c->describeControl() + " takes no text");
        events->fireValueChanged(handle);
        return true;
    case Kind::CheckItem: {
        auto* elist = dynamic_cast<EditListControl*>(c);
        if (!elist || !elist->inside(step.index))
            return mismatch(step, c->describeControl() + " has no such item");
        elist->SetItemChecked(step.index, step.flag);
        events->fireCheckItem(handle, step.index, step.flag);
        return true;
    }
    case Kind::SelectCell:
    case Kind::TypeCell: {
        const bool done = withGrid(c, [&](auto& grid) {
            if (!grid.inside(step.row, step.column))
                return false;
            if (step.kind == Kind::TypeCell) {
                grid.cell(step.row, step.column) = step.text;
            } else {
                grid.currentRow = step.row;
                grid.currentColumn = step.column;
            }
            return true;
        });
        if (!done)
            return mismatch(step, c->describeControl() + " has no such cell");
        if (step.kind == Kind::SelectCell)
            events->fireSelectCell(handle, step.row, step.column);
        return true;
    }
    default:
        return false;
    }
}

bool UserAgent::perform(const Step& step, Where where)
{
    ++played_;
    trace_.push_back("step " + step.describe());
    Application& app = world_.app();

    if (isQtKind(step.kind)) {
        if (where == Where::Run && step.kind != Kind::Qt)
            return mismatch(step, step.kind == Kind::Answer ? "no message box is open" : "no file dialog is open");
        return performQt(step, where == Where::Run ? nullptr : activeModal());
    }
    if (isPanelKind(step.kind)) {
        PanelBase* panel = panelFor(step, where);
        if (!panel)
            return mismatch(step, "no panel of that name is open");
        if (!panel->open())
            return mismatch(step, panel->describePanel() + " is not open");
        return performOnPanel(step, *panel);
    }

    // The document the user works in: the running process's, else the active one.
    Process* process = processFor(step);
    Ref<Document> doc(process ? &process->document() : app.active());
    switch (step.kind) {
    case Kind::Pick: {
        if (!process)
            return mismatch(step, "no process runs");
        Ref<Process> keep(process);
        if (process->events().askPrePick(step.object)) {
            if (world_.hooks().pickSelects && step.object && !doc->closed())
                doc->runtime().selection->userAdd(step.object);
            process->events().firePicked(step.object);
        }
        return true;
    }
    case Kind::Command:
        if (!process)
            return mismatch(step, "no process runs");
        process->events().fireCommand(step.number);
        return true;
    case Kind::HostEnd:
    case Kind::HostStop:
        if (!process)
            return mismatch(step, "no process runs");
        process->hostEnd();
        return true;
    case Kind::MouseMove:
    case Kind::MouseDown:
    case Kind::Repaint:
    case Kind::DeactivateFrame: {
        if (!doc || doc->closed())
            return mismatch(step, "no document window is open");
        Ref<DocumentFrame> frame = doc->runtime().frame;
        const qxapi::IPressedKeysPtr keys(make<PressedKeys>().get());
        if (step.kind == Kind::MouseMove)
            frame->events->fireMouseMove(keys, step.row, step.column);
        else if (step.kind == Kind::MouseDown)
            frame->events->fireMouseDown(keys, step.row, step.column);
        else if (step.kind == Kind::Repaint)
            frame->paint();
        else
            frame->events->fireDeactivate();
        return true;
    }
    case Kind::Select: {
        if (!doc || doc->closed())
            return mismatch(step, "no document is open");
        // The user selects in the window of the objects' document: a click there, with no process
        // running, makes that document the active one first.
        Ref<Document> owner;
        for (const qxapi::IQuorixAPIObjectPtr& object : step.objects)
            for (const auto& d : app.documents())
                if (d->holds(object)) {
                    if (owner && owner.get() != d.get())
                        return mismatch(step, "the objects are of more than one document");
                    owner = d;
                }
        if (!owner)
            owner = doc;
        if (owner.get() != doc.get()) {
            if (process)
                return mismatch(step, "the objects are of another document than the process's");
            app.activateWithEvents(owner.get());
        }
        owner->runtime().selection->userSelect(step.objects);
        return true;
    }
    case Kind::Activate:
    case Kind::Close: {
        Ref<Document> target(dynamic_cast<Document*>(step.document.get()));
        if (!target || target->closed())
            return mismatch(step, "the document is not open");
        if (step.kind == Kind::Activate)
            app.activateWithEvents(target.get());
        else
            target->closeByUser(step.number);
        return true;
    }
    case Kind::Open:
        app.open(step.text, step.flag);
        return true;
    case Kind::EditObject: {
        const qxapi::IQuorixAPIObjectPtr object(step.modelObject);
        Ref<Document> owner;
        for (const auto& d : app.documents())
            if (d->holds(object))
                owner = d;
        if (!owner)
            return mismatch(step, "the object is not in an open document");
        const int type = step.modelObject->GetType();
        std::vector<Ref<ModelObjectEvents>> watchers;
        for (auto& [name, events] : owner->runtime().modelEvents)
            if (events->watches(type))
                watchers.push_back(events);
        bool all = true;
        for (auto& w : watchers)
            all = w->askBeginEdit(type, step.modelObject) && all;
        if (all) {
            for (auto& w : watchers)
                w->fireUpdate(step.modelObject);
            for (auto& w : watchers)
                w->fireEndEdit(type);
        }
        return true;
    }
    case Kind::MoveVertex: {
        const qxapi::IQuorixAPIObjectPtr object(step.modelObject);
        const auto owner = std::find_if(app.documents().begin(), app.documents().end(), [&object](const auto& d) { return d->holds(object); });
        if (owner == app.documents().end())
            return mismatch(step, "the curve is not in an open document");
        Ref<Document> ownerDoc(*owner);
        // Asked only below the count: a vertex asked at the count would be made.
        qxapi::ICurveVertexParamPtr vertex;
        if (const qxapi::ISpline3DPtr spline{step.modelObject}; spline && step.index >= 0 && step.index < spline->GetVertexCount())
            vertex = spline->GetVertexParam(step.index);
        else if (const qxapi::IPolyLinePtr line{step.modelObject}; line && step.index >= 0 && step.index < line->GetVertexCount())
            vertex = line->GetVertexParam(step.index);
        if (!vertex)
            return mismatch(step, "the curve has no such vertex");
        double x = 0, y = 0, z = 0, r = 0;
        vertex->GetPoint(x, y, z, r);
        vertex->SetPoint(step.point[0], step.point[1], step.point[2], r);
        // The user's drag is the host's own doing, not a write of the library's: a refusal armed
        // for the library's writes does not stop it halfway (a vertex moved on a curve not rebuilt).
        if (auto* curve = dynamic_cast<ModelObj*>(step.modelObject.get()))
            curve->rebuildCurve();
        // As after any drag, the host rebuilds what is built on the curve: bound curves, contours, pipes.
        rebuildCurves(*ownerDoc, true);
        rebuildContoursAndPipes(*ownerDoc, {}, true);
        world_.record("User", "MoveVertex",
                      step.modelObject->GetName() + L" " + std::to_wstring(step.index) + L" " + std::to_wstring(step.point[0]) +
                          L" " + std::to_wstring(step.point[1]) + L" " + std::to_wstring(step.point[2]));
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------- host dialogs

std::wstring ApplicationDialogs::OpenFile(std::uintptr_t parent, const std::wstring& defaultExt, const std::wstring& filter,
                                          const std::wstring& suggestedPath, int option1, int option2)
{
    world_.record("ApplicationDialogs", "OpenFile",
                  std::to_wstring(parent) + L" " + defaultExt + L" " + filter + L" " + suggestedPath + L" " +
                      std::to_wstring(option1) + L" " + std::to_wstring(option2));
    std::wstring path;
    world_.agent().takeFile(path, filter);
    return path;
}

} // namespace qxhost
