#include "features/projects/presentation/project_board_list.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/widgets/load_error_view.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/widget_style.h"
#include "features/projects/application/project_board_controller.h"
#include "features/projects/presentation/project_card.h"
#include "features/projects/presentation/task_row_view.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {
namespace {

constexpr int kGap = 8;
// Up to this many cards and task rows, the whole board is built: it costs less than a frame's
// worth of bookkeeping, and every row is there for a screen reader at once.
constexpr int kBuildWholeBelow = 100;
constexpr int kFilterFromProjects = 10;

// Without case or accents, so "ete" finds "Été".
QString folded(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) out.append(c);
    return out.toCaseFolded();
}

}  // namespace

ProjectBoardList::ProjectBoardList(bool embedded, const AppLocalizations& l10n, ProjectBoardController& board,
                                   TrackingController& tracking, QWidget* parent)
    : QWidget(parent),
      _embedded(embedded),
      _l10n(l10n),
      _board(board),
      _tracking(tracking),
      _filter(new QLineEdit(this)),
      _message(new QWidget),
      _messageLayout(new QVBoxLayout(_message)),
      _cards(new QWidget) {
    setObjectName(QStringLiteral("projectBoardList"));
    _filter->setObjectName(QStringLiteral("boardFilter"));
    _filter->setPlaceholderText(l10n.filterProjectsAndTasks());
    _filter->setAccessibleName(l10n.filterProjectsAndTasks());
    _filter->setClearButtonEnabled(true);
    _filter->setFont(AppTheme::font(TextRole::bodyMedium));
    _filter->addAction(materialIcon(MaterialIcon::search, QColor::fromRgba(AppTheme::Color::icon), 18),
                       QLineEdit::LeadingPosition);
    // A text field as the dialogs draw theirs, the keyboard in it ringed as everywhere else.
    _filter->setStyleSheet(
        AppTheme::sheet(u"QLineEdit { color: {onSurface}; background: {fieldFill}; border: 1px solid transparent;"
                        " border-radius: {radius.field}; padding: 4px 6px; min-height: 22px; }"
                        "QLineEdit:hover { background: {fieldFillHover}; }"
                        "QLineEdit:focus { border: 1px solid {focusRing}; }"));
    _filter->hide();
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        if (!_filter->isVisible()) return;
        _filter->setFocus(Qt::ShortcutFocusReason);
        _filter->selectAll();
    });
    connect(_filter, &QLineEdit::textChanged, this, &ProjectBoardList::_showProjects);
    _messageLayout->setContentsMargins(0, 0, 0, 0);
    _cards->installEventFilter(this);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(_message);
    contentLayout->addWidget(_cards);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
    layout->addWidget(_filter);
    if (embedded) {
        content->setParent(this);
        layout->addWidget(content);
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("boardScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* holder = new QWidget;
        holder->setAutoFillBackground(false);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->addWidget(content);
        holderLayout->addStretch(1);
        scroll->setWidget(holder);
        makeTransparent(*scroll);
        layout->addWidget(scroll);
    }
    _showProjects();
    connect(&board, &ProjectBoardController::projectsChanged, this, &ProjectBoardList::_showProjects);
    connect(&board, &ProjectBoardController::loadErrorChanged, this, &ProjectBoardList::_showProjects);
    // Matches by task name, and the estimates of expanded cards, follow the tasks.
    connect(&board, &ProjectBoardController::tasksChanged, this, [this] {
        if (!_filter->text().trimmed().isEmpty()) {
            _showProjects();
        } else {
            // Cards built before the tasks came are a header tall; with their tasks most of them
            // fall out of view, so the view's cards are built again rather than each of the old
            // ones building rows nobody sees, all in this one event.
            if (_builtBeforeTasks) {
                for (Entry& entry : _entries) entry.measured = false;
                _clearCards();
            }
            _update();
            _scrollToRunning();
        }
    });
    connect(&tracking, &TrackingController::currentTargetChanged, this, &ProjectBoardList::_scrollToRunning);
    _focusFollower = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A window left for another keeps its focus widget: only a move inside this window frees
        // the card kept for the keyboard.
        if (!_kept || !now || now->window() != window() || _kept->isAncestorOf(now)) return;
        _discard(_kept);
        _kept = nullptr;
    });
    connect(&tracking, &TrackingController::statusChanged, this, &ProjectBoardList::_scrollToRunning);
}

void ProjectBoardList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _watchScrollArea();
    _scheduleUpdate();
    QTimer::singleShot(0, this, &ProjectBoardList::_scrollToRunning);
}

void ProjectBoardList::_watchScrollArea() {
    if (_scroll) return;
    for (QWidget* w = _cards->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            _scroll = area;
            break;
        }
    }
    if (!_scroll) return;
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ProjectBoardList::_update);
    _viewport = _scroll->viewport();
    _viewport->installEventFilter(this);
}

bool ProjectBoardList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _cards && event->type() == QEvent::Resize) _place();
    // The viewport is compared as it was when watched: events also come while the scroll area is
    // being destroyed, when it can no longer be asked for its viewport.
    else if (_viewport && watched == _viewport.data() && event->type() == QEvent::Resize)
        _scheduleUpdate();
    else if (event->type() == QEvent::LayoutRequest && qobject_cast<ProjectCard*>(watched))
        _scheduleUpdate();  // a card grew or shrank: the cards below it move
    return QWidget::eventFilter(watched, event);
}

void ProjectBoardList::_clearMessage() {
    while (QLayoutItem* item = _messageLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

ProjectBoardList::~ProjectBoardList() { disconnect(_focusFollower); }

void ProjectBoardList::_discard(ProjectCard* card) {
    // Gone already for the board: it may be emitting now, and a card on its way out builds nothing.
    disconnect(&_board, nullptr, card, nullptr);
    card->removeEventFilter(this);
    card->hide();
    card->deleteLater();
}

void ProjectBoardList::_drop(int index) {
    ProjectCard* card = _built[std::size_t(index - _builtFrom)];
    // Scrolled away from, the card that holds the keyboard stays where it is, out of view: the
    // keyboard goes on from it as it would on a board built whole.
    if (QWidget* focus = QApplication::focusWidget(); focus && card->isAncestorOf(focus)) {
        if (_kept) _discard(_kept);
        _kept = card;
        _keptIndex = index;
        return;
    }
    _discard(card);
}

void ProjectBoardList::_clearCards() {
    _builtBeforeTasks = false;
    for (ProjectCard* card : _built) _discard(card);
    _built.clear();
    if (_kept) _discard(_kept);
    _kept = nullptr;
}

void ProjectBoardList::_showProjects() {
    _clearMessage();
    _clearCards();
    _entries.clear();
    _filter->setVisible(_board.loadError().isEmpty() && _board.projects().size() > kFilterFromProjects);
    if (!_board.loadError().isEmpty()) {
        auto* failed = new LoadErrorView(
            _l10n.couldNotReadSessions(), _l10n.retry(),
            [this] { startDetached(_board.load(), "loading the project board"); }, _message);
        failed->setReason(_board.loadError());
        _messageLayout->addWidget(failed);
        _place();
        return;
    }
    if (_board.projects().empty()) {
        auto* none = new QLabel(_l10n.noProjectsYet(), _message);
        none->setObjectName(QStringLiteral("noProjects"));
        none->setAlignment(Qt::AlignCenter);
        none->setFont(AppTheme::font(TextRole::bodyMedium));
        none->setContentsMargins(16, 16, 16, 16);
        setTextColor(*none, AppTheme::Color::caption);
        _messageLayout->addWidget(none);
        _place();
        return;
    }
    const QString wanted = !_filter->isHidden() ? folded(_filter->text().trimmed()) : QString();
    for (const Project& project : _board.projects()) {
        if (!wanted.isEmpty() && !folded(project.name).contains(wanted)) {
            const std::vector<Task> tasks = project.id ? _board.tasksOf(*project.id) : std::vector<Task>{};
            if (std::none_of(tasks.begin(), tasks.end(),
                             [&](const Task& task) { return folded(task.name).contains(wanted); }))
                continue;
        }
        _entries.push_back(Entry{project});
    }
    _filter->setAccessibleDescription(QString());
    if (_entries.empty() && !wanted.isEmpty()) _showNoMatch(_filter->text().trimmed());
    _update();
    _scrollToRunning();
}

void ProjectBoardList::_showNoMatch(const QString& typed) {
    auto* none = new QLabel(_message);
    none->setObjectName(QStringLiteral("noBoardMatch"));
    none->setAlignment(Qt::AlignCenter);
    none->setWordWrap(true);
    none->setFont(AppTheme::font(TextRole::bodyMedium));
    none->setContentsMargins(16, 16, 16, 16);
    setTextColor(*none, AppTheme::Color::caption);
    // A word too long to wrap would widen the board past its window: what was typed is cut to a
    // part of a narrow window's width, and the whole sentence is in the tooltip.
    const QString full = _l10n.noBoardMatch(typed);
    const QString cut = _l10n.noBoardMatch(QFontMetrics(none->font()).elidedText(typed, Qt::ElideRight, 160));
    none->setText(cut);
    if (cut != full) none->setToolTip(full);
    none->setAccessibleName(full);
    // Said where the keyboard is: a screen reader in the field hears why the board went empty.
    _filter->setAccessibleDescription(full);
    _messageLayout->addWidget(none);
}

bool ProjectBoardList::_isExpanded(const Entry& entry) const {
    const QString wanted = folded(_filter->text().trimmed());
    // Found by one of its tasks: the card opens on it.
    if (!_filter->isHidden() && !wanted.isEmpty() && !folded(entry.project.name).contains(wanted)) return true;
    return !entry.project.id || _board.isExpanded(*entry.project.id);
}

int ProjectBoardList::_estimate(const Entry& entry) const {
    if (!_isExpanded(entry)) return _headerHeight;
    const int rows = std::max<int>(1, entry.project.id ? int(_board.tasksOf(*entry.project.id).size()) : 0);
    return _headerHeight + 8 + rows * _rowHeight + (rows - 1) * 2;
}

ProjectCard* ProjectBoardList::_build(int index) {
    if (_kept && _keptIndex == index) {
        ProjectCard* card = _kept;
        _kept = nullptr;
        return card;
    }
    const Project& project = _entries[index].project;
    std::function<bool(const Task&)> taskShown;
    const QString wanted = !_filter->isHidden() ? folded(_filter->text().trimmed()) : QString();
    if (!wanted.isEmpty() && !folded(project.name).contains(wanted))
        taskShown = [wanted](const Task& task) { return folded(task.name).contains(wanted); };
    auto* card = new ProjectCard(project, _isExpanded(_entries[index]), _l10n, _board, _tracking, _cards,
                                 std::move(taskShown));
    if (!_board.hasLoaded()) _builtBeforeTasks = true;
    if (project.id) {
        const std::int64_t id = *project.id;
        connect(card, &ProjectCard::expandedChanged, this, [this, id](bool on) {
            _board.setExpanded(id, on);
            _scheduleUpdate();
        });
    }
    card->installEventFilter(this);
    card->show();
    return card;
}

void ProjectBoardList::_place() {
    _tops.resize(_entries.size());
    int y = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        _tops[i] = y;
        y += _entries[i].height + kGap;
    }
    _cards->setFixedHeight(_entries.empty() ? 0 : y - kGap);
    for (std::size_t i = 0; i < _built.size(); ++i) {
        const std::size_t index = _builtFrom + i;
        _built[i]->setGeometry(0, _tops[index], _cards->width(), _entries[index].height);
    }
    if (_kept) _kept->setGeometry(0, _tops[_keptIndex], _cards->width(), _entries[_keptIndex].height);
}

void ProjectBoardList::_update() {
    _updateQueued = false;
    // Up to three passes: what a built card measures may move the cards in view.
    for (int pass = 0; pass < 3; ++pass) {
        int rows = 0;
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            Entry& entry = _entries[i];
            if (!entry.measured) entry.height = _estimate(entry);
            rows += 1 + (entry.height > _headerHeight ? std::max(1, (entry.height - _headerHeight) / _rowHeight) : 0);
        }
        for (std::size_t i = 0; i < _built.size(); ++i) {
            ProjectCard* card = _built[i];
            Entry& entry = _entries[_builtFrom + i];
            entry.height = card->sizeHint().height();
            entry.measured = true;
        }
        if (_kept) {
            _entries[_keptIndex].height = _kept->sizeHint().height();
            _entries[_keptIndex].measured = true;
        }
        _place();
        if (_entries.empty()) return;

        // The span of the board, in its own coordinates, that should be built.
        int from = 0;
        int to = _tops.back() + _entries.back().height;
        if (rows > kBuildWholeBelow && _scroll) {
            const int viewHeight = std::max(1, _scroll->viewport()->height());
            const int top = _scroll->isVisible() ? -_cards->mapTo(_scroll->viewport(), QPoint(0, 0)).y() : 0;
            from = top - viewHeight;
            to = top + 2 * viewHeight;
        }
        const int first = int(std::upper_bound(_tops.begin(), _tops.end(), from) - _tops.begin()) - 1;
        const int a = std::max(0, first);
        const int b = int(std::lower_bound(_tops.begin(), _tops.end(), to) - _tops.begin());
        if (a >= b) return;

        const int builtTo = _builtFrom + int(_built.size());
        bool built = false;
        if (_built.empty() || a < _builtFrom || a >= builtTo) {
            // Cards are built in the board's order, so the keyboard goes through them in it.
            for (int i = _builtFrom; i < builtTo; ++i) _drop(i);
            _built.clear();
            _builtFrom = a;
            for (int i = a; i < b; ++i) _built.push_back(_build(i));
            built = true;
        } else {
            for (int i = builtTo; i < b; ++i) {
                _built.push_back(_build(i));
                built = true;
            }
        }
        // Cards well out of view go, so memory follows the view rather than how far it went.
        const std::size_t keep = std::size_t(3 * (b - a));
        while (_built.size() > keep && _builtFrom < a) {
            _drop(_builtFrom);
            _built.pop_front();
            ++_builtFrom;
        }
        while (_built.size() > keep && _builtFrom + int(_built.size()) > b) {
            _drop(_builtFrom + int(_built.size()) - 1);
            _built.pop_back();
        }
        if (built) {
            // The first card's header and a task row give the heights of the cards not built.
            ProjectCard* sample = _built.front();
            if (QLayoutItem* header = sample->layout()->itemAt(0)) {
                const QMargins m = sample->layout()->contentsMargins();
                _headerHeight = header->sizeHint().height() + m.top() + m.bottom();
            }
            for (ProjectCard* card : _built)
                if (auto* row = card->findChild<TaskRowView*>()) {
                    _rowHeight = row->sizeHint().height();
                    break;
                }
        }
        if (!built) break;
    }
}

void ProjectBoardList::_scheduleUpdate() {
    if (_updateQueued) return;
    _updateQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (_updateQueued) _update();
    });
}

void ProjectBoardList::_scrollToRunning() {
    if (!_tracking.isRunning()) {
        _shownRunning.reset();
        return;
    }
    const std::optional<std::int64_t> running = _tracking.currentProjectId();
    if (!running || running == _shownRunning) return;
    auto* area = qobject_cast<QScrollArea*>(_scroll.data());
    // Before the tasks are in, every card's height is a guess a row tall.
    if (!area || !area->widget() || !isVisible() || !_board.hasLoaded()) return;
    const auto it = std::find_if(_entries.begin(), _entries.end(),
                                 [&](const Entry& entry) { return entry.project.id == running; });
    // Not on show yet (the board still loading, or filtered out): tried again when it is.
    if (it == _entries.end()) return;
    _shownRunning = running;
    const std::size_t index = std::size_t(it - _entries.begin());
    // The heights follow the tasks as they are now (the start may come before this list heard of
    // them), and the cards built on the way measure themselves and move the ones below: aimed
    // again until the row stays where it was aimed at.
    _update();
    for (int pass = 0; pass < 3; ++pass) {
        const int cardTop = _tops[index];
        int y = cardTop;
        int height = _headerHeight;
        if (const std::optional<std::int64_t> task = _tracking.currentTaskId(); task && _isExpanded(*it)) {
            const std::vector<Task> tasks = _board.tasksOf(*running);
            const auto at = std::find_if(tasks.begin(), tasks.end(), [&](const Task& t) { return t.id == task; });
            if (at != tasks.end()) {
                y += _headerHeight + 4 + int(at - tasks.begin()) * (_rowHeight + 2);
                height = _rowHeight;
            }
        }
        // The board's new height must reach the scroll area first, or the scroll stops short of it.
        // Each layout between here and the scroll area posts the request to the next one up.
        for (QWidget* w = _cards; w && w != area; w = w->parentWidget())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QPoint inWidget = _cards->mapTo(area->widget(), QPoint(0, y + height / 2));
        area->ensureVisible(0, inWidget.y(), 0, height);
        _update();
        if (_tops[index] == cardTop) break;
    }
    // Built by now: its own row, where it really is.
    if (index < std::size_t(_builtFrom) || index >= _builtFrom + _built.size()) return;
    ProjectCard* card = _built[index - std::size_t(_builtFrom)];
    QWidget* row = card;
    for (TaskRowView* taskRow : card->findChildren<TaskRowView*>())
        if (taskRow->task().id == _tracking.currentTaskId() && taskRow->isVisibleTo(card)) row = taskRow;
    area->ensureWidgetVisible(row, 0, 0);
}

}  // namespace zorbel
