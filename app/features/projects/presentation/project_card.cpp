/*
 * Builds one project's card, whose header is made once in the constructor while the task rows are
 * made and replaced by _showTasks. Both opening the card and the board's tasksChanged signal lead
 * there, and _tasksShown records whether the rows are up to date. A folded card only clears that
 * flag and leaves the work to the next opening. The buttons and menu entries change nothing on the
 * card itself: they call the board, and the rows follow when it signals.
 */
#include "features/projects/presentation/project_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/refused_change.h"
#include "core/widgets/widget_style.h"
#include "features/projects/application/project_board_controller.h"
#include "features/projects/presentation/elapsed_text.h"
#include "features/projects/presentation/more_menu.h"
#include "features/projects/presentation/play_button.h"
#include "features/projects/presentation/single_field_dialog.h"
#include "features/projects/presentation/task_row_view.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {
namespace {

// The lengths are compared too, and order counts: A, B differs from B, A and from A alone. Only id
// and name decide, so a change to another field of a task leaves the rows, and the Task copies
// they hold, as they were.
bool sameTasks(const std::vector<Task>& a, const std::vector<Task>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Task& x, const Task& y) { return x.id == y.id && x.name == y.name; });
}

}  // namespace

ProjectCard::ProjectCard(const Project& project, bool expanded, const AppLocalizations& l10n,
                         ProjectBoardController& board, TrackingController& tracking, QWidget* parent,
                         std::function<bool(const Task&)> taskShown)
    : QFrame(parent),
      _project(project),
      _expanded(expanded),
      _l10n(l10n),
      _board(board),
      _tracking(tracking),
      _expandButton(new QToolButton(this)),
      _tasksBox(new QWidget(this)),
      _tasksLayout(new QVBoxLayout(_tasksBox)),
      _taskShown(std::move(taskShown)) {
    setObjectName(QStringLiteral("projectCard"));
    setAccessibleName(project.name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 8, 8);
    layout->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    _expandButton->setObjectName(QStringLiteral("expandButton"));
    _expandButton->setAutoRaise(true);
    _expandButton->setIconSize(QSize(20, 20));
    _expandButton->setCursor(Qt::PointingHandCursor);
    // Checked while expanded, so a screen reader reads the state the arrow shows.
    _expandButton->setCheckable(true);
    _expandButton->setAccessibleName(project.name);
    // The arrow alone shows the state; one per card, so its style sheet stays cheap.
    _expandButton->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    _expandButton->setToolTip(project.name);
    // A checkable button flips its own state before it emits clicked. setExpanded then flips
    // _expanded to match, so its setChecked call finds the button already right.
    connect(_expandButton, &QToolButton::clicked, this, [this] { setExpanded(!_expanded); });
    header->addWidget(_expandButton);
    auto* name = new ElidedLabel(project.name, this);
    name->setObjectName(QStringLiteral("projectName"));
    name->setFont(AppTheme::font(TextRole::bodyLarge));
    header->addWidget(name, 1);
    // Time, start/stop and the menu all work by the project's id, so a project without one shows
    // just the arrow and its name.
    if (project.id) {
        const std::int64_t id = *project.id;
        // The project's time runs while any of its targets runs, its own button only for itself.
        auto* elapsed = new ElapsedText(
            [&tracking, id] { return tracking.isRunning() && tracking.currentProjectId() == id; },
            [&board, id] { return board.projectToday(id); }, tracking, board, this);
        elapsed->setAccessibleDescription(project.name);
        header->addWidget(elapsed);
        auto* play = new PlayButton([&tracking, id] { return tracking.isTrackingTarget(id, std::nullopt); },
                                    [&board, id] { startDetached(board.playProject(id), "playing a project"); },
                                    l10n.startTracking(), l10n.stop(), tracking, this);
        play->setAccessibleDescription(project.name);
        header->addWidget(play);
        // The submit function holds the board and the id, not the card, so creating the task does
        // not need the card to exist still when the dialog closes.
        auto addTask = [this, id] {
            startChange(*this, _l10n,
                        showSingleFieldDialog(
                            *this, _l10n.cancel(), _l10n.add(), _l10n.taskName(),
                            [board = &_board, id](QString text) { return board->createTask(id, std::move(text)); },
                            _l10n.addTask()),
                        "adding a task");
        };
        // The project is captured by copy, because the constructor's reference may no longer be
        // valid when the menu entry is chosen.
        auto remove = [this, &board, project] {
            startChange(*this, _l10n, board.deleteProject(project), "deleting a project");
        };
        header->addWidget(new MoreMenu({{l10n.addTask(), addTask}, {l10n.deleteItem(), remove}}, project.name,
                                       l10n.moreActionsFor(project.name), this));
    }
    layout->addLayout(header);

    _tasksLayout->setContentsMargins(28, 0, 0, 4);
    _tasksLayout->setSpacing(2);
    layout->addWidget(_tasksBox);
    connect(&board, &ProjectBoardController::tasksChanged, this, &ProjectCard::_showTasks);
    // setExpanded returns early when nothing changes, so the field is first set to the opposite
    // value. The call then sets the arrow, the checked state and the visibility, and builds the
    // rows of an open card. Nobody can be connected to expandedChanged yet, so the signal goes
    // unheard here.
    _expanded = !expanded;
    setExpanded(expanded);
}

// Paints without calling QFrame's own paintEvent, so a frame style set on the card would not show.
void ProjectCard::paintEvent(QPaintEvent*) {
    // The same dark card for every project: the project's colour is not shown.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(AppTheme::Color::cardSurface));
    painter.drawRoundedRect(QRectF(rect()), AppTheme::Radius::projectCard, AppTheme::Radius::projectCard);
}

void ProjectCard::setExpanded(bool expanded) {
    if (expanded == _expanded) return;
    // Set before _showTasks runs, since that returns without building rows while the field is
    // false.
    _expanded = expanded;
    _expandButton->setIcon(materialIcon(expanded ? MaterialIcon::expandMore : MaterialIcon::chevronRight,
                                        QColor::fromRgba(AppTheme::Color::icon), 20));
    _expandButton->setChecked(expanded);
    _tasksBox->setVisible(expanded);
    // Rows that are still current are just made visible again; they are built at the first
    // opening, or when the tasks changed while the card was folded.
    if (expanded && !_tasksShown) _showTasks();
    // Emitted last, so a listener that measures or reads the card finds its rows already in place.
    Q_EMIT expandedChanged(expanded);
}

void ProjectCard::_showTasks() {
    // A collapsed card builds its rows when it is next opened.
    if (!_expanded) {
        // The old rows stay in the hidden box until then. If A and B were shown and C is added
        // while the card is folded, the cleared flag makes the next opening build A, B and C.
        _tasksShown = false;
        return;
    }
    std::vector<Task> tasks = _project.id ? _board.tasksOf(*_project.id) : std::vector<Task>{};
    // Filtered before the comparison, so a change to a task the filter hides does not rebuild the
    // visible rows.
    if (_taskShown) std::erase_if(tasks, [this](const Task& task) { return !_taskShown(task); });
    // _shownTasks starts empty and would equal an empty task list, so without the flag a project
    // with no tasks would never get its "no tasks" label.
    if (_tasksShown && sameTasks(tasks, _shownTasks)) return;
    _tasksShown = true;
    _shownTasks = std::move(tasks);
    // takeAt hands over the layout item but not its widget, which remains a child of _tasksBox, so
    // each is disposed of separately.
    while (QLayoutItem* item = _tasksLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The widget lives on until the event loop deletes it, and would otherwise stay
            // visible among the new rows. Deleting it later also keeps a row alive if the rebuild
            // was set off from its own menu.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Reached as well when the filter accepts none of the project's tasks.
    if (_shownTasks.empty()) {
        auto* none = new QLabel(_l10n.noTasksYet(), _tasksBox);
        none->setObjectName(QStringLiteral("noTasks"));
        none->setFont(AppTheme::font(TextRole::bodyMedium));
        setTextColor(*none, AppTheme::Color::caption);
        _tasksLayout->addWidget(none);
        return;
    }
    for (const Task& task : _shownTasks)
        _tasksLayout->addWidget(new TaskRowView(task, _l10n, _board, _tracking, _tasksBox));
}

}  // namespace zorbel
