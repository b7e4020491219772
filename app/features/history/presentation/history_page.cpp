/*
 * Shows a period's sessions in a scrolling list and lets the user add, correct, delete and restore
 * them. The handlers change no rows themselves: they start a coroutine on the controller, and the
 * model and _showState() follow when its signals fire. The menu button, right click and keyboard
 * all meet in _openMenu(), _edit() and _delete(). Menus, dialogs and changes outlast the call that
 * starts them, so what they need of a session is copied first. The list gives way to a message in
 * _stateBox when there is nothing to list.
 */
#include "features/history/presentation/history_page.h"

#include <algorithm>

#include <QDateTime>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/l10n/date_labels.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/widgets/computer_filter_box.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/load_error_view.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_dialog.h"
#include "core/widgets/page_header.h"
#include "core/widgets/popup_menu.h"
#include "core/widgets/refused_change.h"
#include "core/widgets/widget_style.h"
#include "features/history/presentation/history_controller.h"
#include "features/history/presentation/history_list.h"
#include "features/history/presentation/session_dialog.h"

namespace zorbel {
namespace {

// How long, in milliseconds, an undo bar stays before it removes itself.
constexpr int kUndoMs = 5000;
constexpr int kMaxWidth = 520;

// The colour is written as #AARRGGBB, so a translucent theme colour keeps its alpha in the style
// sheet. A null parent is fine for a label that is then put in a layout, which gives it one.
QLabel* text(const QString& value, TextRole role, QWidget* parent, const QColor& color) {
    auto* label = new QLabel(value, parent);
    label->setFont(AppTheme::font(role));
    label->setStyleSheet(QStringLiteral("color: %1").arg(color.name(QColor::HexArgb)));
    return label;
}

}  // namespace

HistoryPage::HistoryPage(const AppLocalizations& l10n, HistoryController& history, std::function<void()> back,
                         QWidget* parent)
    : QWidget(parent), _l10n(l10n), _history(&history) {
    setObjectName(QStringLiteral("historyPage"));

    auto* add = materialIconButton(MaterialIcon::add, l10n.addSession(), QStringLiteral("addSessionButton"), nullptr);
    // A new session goes through the same dialog and save as a correction. Pressed at 10:30, it
    // opens with 09:30 to 10:30 and one hour of active time.
    connect(add, &QToolButton::clicked, this, [this] {
        const DateTime now = _history->now();
        // An hour ending now, to be corrected to the time actually worked, on the project the
        // list is filtered to.
        _edit(WorkSession{
            std::nullopt, now - std::chrono::hours(1), now, std::chrono::hours(1), {}, _history->projectFilter(), {}});
    });
    // Beside the add button: whose sessions are listed, once another computer is known.
    auto* actions = new QWidget;
    auto* actionsRow = new QHBoxLayout(actions);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    actionsRow->setSpacing(4);
    auto* computers = new ComputerFilterBox(l10n, actions);
    // As the controller stands (it may have loaded already), before any choice is heard.
    computers->setComputers(history.otherComputers(), history.computerFilter().key());
    // The box is the connection's context, so the updates end when the box is destroyed.
    connect(&history, &HistoryController::changed, computers, [computers, &history] {
        computers->setComputers(history.otherComputers(), history.computerFilter().key());
    });
    connect(computers, &ComputerFilterBox::chosen, this, [this](const QString& key) {
        const ComputerFilter computer = ComputerFilter::fromKey(key);
        // Choosing the filter already in force reads nothing again. Otherwise the filter is set
        // before load() is started, so that this load goes by it.
        if (computer == _history->computerFilter()) return;
        _history->setComputerFilter(computer);
        startDetached(_history->load(), "loading the session history");
    });
    actionsRow->addWidget(computers);
    actionsRow->addWidget(add);
    QWidget* bar = pageHeader(l10n.back(), QString(), std::move(back), actions);
    // Found by object name, so the header must keep a label called "title"; _showState() uses the
    // pointer without a check. The header is given an empty title because _showState() fills it
    // in.
    _title = bar->findChild<ElidedLabel*>(QStringLiteral("title"));

    _model = new HistoryListModel(l10n, history, this);
    _view = new QListView;
    _view->setObjectName(QStringLiteral("sessionList"));
    _view->setAccessibleName(l10n.sessionHistory());
    _view->setModel(_model);
    // The view is made its parent because setItemDelegate() does not take ownership.
    auto* delegate = new SessionRowDelegate(_view);
    _view->setItemDelegate(delegate);
    _view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _view->setSelectionMode(QAbstractItemView::SingleSelection);
    _view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _view->setContextMenuPolicy(Qt::CustomContextMenu);
    _view->setFrameShape(QFrame::NoFrame);
    // Without tracking, the view hears of mouse moves only while a button is held. The delegate
    // needs the hover state to be current to fill the card under the pointer.
    _view->setMouseTracking(true);
    _view->viewport()->setAttribute(Qt::WA_Hover);
    _view->setAutoFillBackground(false);
    _view->viewport()->setAutoFillBackground(false);
    _view->verticalScrollBar()->setStyleSheet(AppTheme::scrollBarSheet(Qt::Vertical));
    // The page sees the list's keys before the list does, see eventFilter().
    _view->installEventFilter(this);
    connect(delegate, &SessionRowDelegate::moreRequested, this, &HistoryPage::_openMenu);
    // The position is in the viewport's coordinates, as indexAt() and _openMenu() both expect. The
    // one pixel rectangle stands in for the button, so the menu is placed by the pointer. A click
    // below the last row has no index and opens nothing.
    connect(_view, &QListView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = _view->indexAt(at);
        if (index.isValid()) _openMenu(index, QRect(at, QSize(1, 1)));
    });
    // A correction reads the list again: the user stays where they were in it, on the same row.
    connect(_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Read before the reset, because the scroll bar's range follows the content and its value
        // can be lost with the rows.
        _scrolledTo = _view->verticalScrollBar()->value();
        const WorkSession* current = _sessionAt(_view->currentIndex());
        _currentId = current ? current->id : std::nullopt;
    });
    connect(_model, &QAbstractItemModel::modelReset, this, [this] {
        // The view was connected to the model in setModel(), so its own reset has run by now and
        // dropped the current row. The layout is forced here because the scroll bar limits a value
        // to its range, and the range is not known until the rows are laid out.
        _view->doItemsLayout();
        _view->verticalScrollBar()->setValue(_scrolledTo);
        if (!_currentId) return;
        const auto& sessions = _history->sessions();
        const auto found = std::find_if(sessions.begin(), sessions.end(),
                                        [this](const WorkSession& s) { return s.id == _currentId; });
        // A session not found gives end(), and so a row equal to the session count: with 40
        // sessions, row 40 against a rowCount() of 40. The same test covers a load error, when
        // rowCount() is 0.
        const int row = static_cast<int>(found - sessions.begin());
        if (row >= _model->rowCount()) return;
        // Put back as it was, taking the keyboard from nobody.
        _restoringCurrent = true;
        // selectionChanged fires inside this call, so the flag has to stay set until it returns;
        // otherwise the handler below would pull the focus to the list after each reload.
        _view->selectionModel()->setCurrentIndex(_model->index(row, 0), QItemSelectionModel::ClearAndSelect);
        _restoringCurrent = false;
    });
    // A row chosen from outside (a screen reader's select action) takes the keyboard, so its keys
    // (Enter, Delete, Menu) act on it.
    connect(_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // A selection that is merely cleared reports nothing newly selected and must not
                // move the focus.
                if (selected.indexes().isEmpty() || _restoringCurrent) return;
                const QModelIndex index = selected.indexes().first();
                // The keys act on the current row, not the selected one, so the two are brought
                // together. NoUpdate moves the current row and leaves the selection alone, so this
                // handler is not called again from within itself.
                if (index != _view->currentIndex())
                    _view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                _view->setFocus(Qt::OtherFocusReason);
            });
    _menu = new QMenu(_view);
    _menu->setObjectName(QStringLiteral("sessionMenuPopup"));

    _stateBox = new QVBoxLayout;
    _undoBars = new QVBoxLayout;
    _undoBars->setSpacing(6);

    auto* column = new QWidget;
    column->setMaximumWidth(kMaxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(bar);
    layout->addLayout(_stateBox);
    // The state widget is added with the same stretch, and only one of the two is visible at a
    // time, so whichever shows fills the space between the header and the undo bars.
    layout->addWidget(_view, 1);
    layout->addLayout(_undoBars);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addWidget(column, 1);

    // Slots run in the order they were connected, and the model connected in its constructor
    // above. It has been reset by the time _showState() runs, so the list is up to date when it is
    // shown again.
    connect(_history, &HistoryController::changed, this, &HistoryPage::_showState);
    connect(_history, &HistoryController::loadErrorChanged, this, &HistoryPage::_showState);
    // Called once by hand, since the signals tell only of later changes: the title and the loading
    // text are there before the first load answers.
    _showState();
    startDetached(_history->load(), "loading the session history");
}

HistoryPage::~HistoryPage() = default;

void HistoryPage::_showState() {
    const QLocale locale(_l10n.languageName());
    _title->setFullText(_titleText(locale));
    delete _state;
    _state = nullptr;
    // The error is tested first, so a failed load shows its reason and a retry button even when
    // there are no sessions either.
    if (!_history->loadError().isEmpty()) {
        auto* failed = new LoadErrorView(_l10n.couldNotReadSessions(), _l10n.retry(),
                                         [this] { startDetached(_history->load(), "loading the session history"); });
        failed->setReason(_history->loadError());
        _state = failed;
    } else if (_history->sessions().empty()) {
        // Until the first load answers, an empty list says nothing about the period.
        auto* empty = text(_history->loaded() ? _l10n.noSessionsInPeriod() : _l10n.loading(), TextRole::bodyMedium,
                           nullptr, QColor::fromRgba(AppTheme::Color::caption));
        empty->setObjectName(QStringLiteral("emptyHistory"));
        empty->setAlignment(Qt::AlignCenter);
        _state = empty;
    }
    if (_state) _stateBox->addWidget(_state, 1);
    // The list is visible exactly when no message stands in its place.
    _view->setVisible(!_state);
}

// Null for an index that is invalid or past the rows, which includes any index during a load
// error. The pointer leads into the controller's own list and holds only until that list changes,
// so code that waits has to copy the session.
const WorkSession* HistoryPage::_sessionAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= _model->rowCount()) return nullptr;
    return &_history->sessions()[static_cast<std::size_t>(index.row())];
}

// Returning true keeps the key from the list; anything not handled here, such as the arrow keys,
// goes on to it. With no current row these keys do nothing special.
bool HistoryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = _view->currentIndex();
        const WorkSession* session = _sessionAt(current);
        if (session) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: _edit(*session); return true;
            case Qt::Key_Delete: _delete(*session); return true;
            case Qt::Key_Menu: _openMenu(current, _view->visualRect(current)); return true;
            case Qt::Key_F10:
                // Only Shift+F10 opens the menu, as the Menu key does; plain F10 is passed on.
                if (key->modifiers() & Qt::ShiftModifier) {
                    _openMenu(current, _view->visualRect(current));
                    return true;
                }
                break;
            default: break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryPage::_openMenu(const QModelIndex& index, const QRect& under) {
    const WorkSession* found = _sessionAt(index);
    if (!found) return;
    // Copied because the menu stays open after this function returns, and the list may be read
    // again before an action is chosen.
    const WorkSession session = *found;
    _view->setCurrentIndex(index);
    // The menu is reused for each row. Clearing it deletes the actions it owns and their
    // connections with them, so an earlier row's session can no longer be triggered.
    _menu->clear();
    QAction* edit = _menu->addAction(_l10n.editItem());
    QAction* remove = _menu->addAction(_l10n.deleteItem());
    connect(edit, &QAction::triggered, this, [this, session] {
        // After the menu has closed, so that the dialog takes the focus from it.
        QMetaObject::invokeMethod(
            this, [this, session] { _edit(session); }, Qt::QueuedConnection);
    });
    connect(remove, &QAction::triggered, this, [this, session] {
        QMetaObject::invokeMethod(
            this, [this, session] { _delete(session); }, Qt::QueuedConnection);
    });
    // Opened without a nested event loop, so a screen reader's press returns at once; the open
    // menu then has the keyboard, as menus do.
    const QWidget* window = _view->window();
    // The button, the menu's size and the window are all handed over in screen coordinates.
    // sizeHint() is used because the menu has not been shown yet and has no final size.
    const QRect global(_view->viewport()->mapToGlobal(under.topLeft()), under.size());
    _menu->popup(menuPosition(global, _menu->sizeHint(), QRect(window->mapToGlobal(QPoint(0, 0)), window->size())));
}

void HistoryPage::_edit(const WorkSession& session) {
    // The lambda captures nothing on purpose: a coroutine keeps its own copies of its parameters,
    // but captures live in the lambda object, which is gone once _edit() returns. The QPointers
    // turn null if the page or the dialog is destroyed during the wait.
    auto editing = [](QPointer<HistoryPage> page, QPointer<SessionDialog> dialog) -> QCoro::Task<> {
        auto closing = awaitDialog(*dialog);
        const std::optional<int> result = co_await closing;
        // The page, and its controller with it, go with the window when the program quits.
        if (!page || !dialog) co_return;
        // The dialog is a child of the page and would otherwise stay until the page goes. Deletion
        // waits for the event loop, so dialog->session() can still be read below, as nothing is
        // awaited in between.
        dialog->deleteLater();
        // An empty result also differs from Accepted, so a dialog that ended without an answer
        // saves nothing.
        if (result != QDialog::Accepted) co_return;
        startChange(*page, page->_l10n, page->_history->save(dialog->session()), "saving a corrected session");
    };
    startDetached(editing(this, new SessionDialog(_l10n, *_history, session, this)), "editing a session");
}

// A period from 1 May 00:00 to 8 May 00:00 ends, one microsecond earlier, on 7 May, and both dates
// are shown. From 1 May to 2 May 00:00 both ends fall on 1 May, and the date appears once.
QString HistoryPage::_titleText(const QLocale& locale) const {
    const LocalDate first = _history->from().localDate();
    // The period ends at a midnight, which belongs to the next day.
    const LocalDate last = (_history->to() - std::chrono::microseconds(1)).localDate();
    QString title = _l10n.sessionHistory() + QStringLiteral(" · ") + DateLabels::monthDay(first, locale);
    if (last != first) title += QStringLiteral(" – ") + DateLabels::monthDay(last, locale);
    if (const auto filter = _history->projectFilter()) {
        const Project* project = _history->project(filter);
        // A project not found is called deleted only after a load has answered; before that it may
        // simply not have been read yet, and the title leaves it out.
        if (project)
            title += QStringLiteral(" · ") + project->name;
        else if (_history->loaded())
            title += QStringLiteral(" · ") + _l10n.deletedProject();
    }
    return title;
}

// Returns the bar so that _delete() can take it away again if the deletion fails.
QWidget* HistoryPage::_offerUndo(const WorkSession& session) {
    // One bar per deletion, each with its own five seconds, so a second deletion does not take
    // away the first one's undo.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("undoBar"));
    bar->setStyleSheet(AppTheme::sheet(u"#undoBar { background: {toastSurface}; border-radius: {radius.card}; }"));
    auto* row = new QHBoxLayout(bar);
    auto* message = text(_l10n.sessionDeleted(), TextRole::bodyMedium, bar,
                         QColor::fromRgba(AppTheme::Color::onSurface));
    message->setAccessibleName(_l10n.sessionDeleted());
    auto* undo = new QPushButton(_l10n.undo(), bar);
    undo->setObjectName(QStringLiteral("undoButton"));
    undo->setFlat(true);
    undo->setCursor(Qt::PointingHandCursor);
    row->addWidget(message, 1);
    row->addWidget(undo);
    _undoBars->addWidget(bar);
    // The bar is the timer's context, so if it is removed earlier the timer does nothing.
    QTimer::singleShot(kUndoMs, bar, &QObject::deleteLater);
    // The session is held by value, as the list no longer has to contain it when undo is pressed.
    // Deletion waits for the event loop, so the bar is hidden at once, which also prevents a
    // second press.
    connect(undo, &QPushButton::clicked, this, [this, bar, session] {
        bar->hide();
        bar->deleteLater();
        startChange(*this, _l10n, _history->undoRemove(session), "putting a session back");
    });
    return bar;
}

// The undo bar is put up before the removal has finished, so the user need not wait for it.
void HistoryPage::_delete(const WorkSession& session) {
    QPointer<QWidget> undoBar = _offerUndo(session);
    startChange(
        *this, _l10n,
        [](QPointer<HistoryPage> self, WorkSession s) -> QCoro::Task<void> {
            // A QCoro task starts running as soon as it is called, so the page is certainly alive
            // when `self` is used here, and it is not touched after the wait. The session is a
            // parameter by value because the caller's reference may lead into the controller's
            // list.
            auto job = self->_history->remove(s);
            co_await job;
        }(this, session),
        "deleting a session",
        // Nothing was deleted: there is nothing to undo.
        [undoBar] {
            // Already null if the five seconds ran out or undo was pressed before the failure came
            // back.
            if (!undoBar) return;
            undoBar->hide();
            undoBar->deleteLater();
        });
}

}  // namespace zorbel
