/*
 * Builds one task's row from left to right: marker, name, today's time, start/stop and the menu.
 * The row holds no tracking state of its own; the time and the button ask the tracking controller
 * and the board through the functions given to them here. Those functions keep references to both
 * controllers, which therefore have to outlive the row.
 */
#include "features/projects/presentation/task_row_view.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/refused_change.h"
#include "features/projects/application/project_board_controller.h"
#include "features/projects/presentation/elapsed_text.h"
#include "features/projects/presentation/more_menu.h"
#include "features/projects/presentation/play_button.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {

TaskRowView::TaskRowView(const Task& task, const AppLocalizations& l10n, ProjectBoardController& board,
                         TrackingController& tracking, QWidget* parent)
    : QWidget(parent), _task(task) {
    setObjectName(QStringLiteral("taskRow"));
    setAccessibleName(task.name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    auto* marker = new QLabel(this);
    marker->setPixmap(
        materialIcon(MaterialIcon::subdirectoryArrowRight, QColor::fromRgba(AppTheme::Color::iconFaint), 16)
            .pixmap(16, 16));
    marker->setFixedSize(16, 16);
    row->addWidget(marker);
    auto* name = new ElidedLabel(task.name, this);
    name->setObjectName(QStringLiteral("taskName"));
    name->setFont(AppTheme::font(TextRole::bodyMedium));
    // The name alone stretches, so it takes the width the fixed parts leave and pushes them to the
    // right edge.
    row->addWidget(name, 1);
    // Time and tracking are looked up by the task's id; a row without one keeps only its marker,
    // name and menu.
    if (task.id) {
        // Plain copies for the lambdas, which run long after the constructor's reference to the
        // task may have ended.
        const std::int64_t projectId = task.projectId;
        const std::int64_t taskId = *task.id;
        // Shared by the time and the button, so both judge by the same project and task whether
        // this row is running.
        const auto isTracked = [&tracking, projectId, taskId] { return tracking.isTrackingTarget(projectId, taskId); };
        auto* elapsed = new ElapsedText(
            isTracked, [&board, taskId] { return board.taskToday(taskId); }, tracking, board, this);
        elapsed->setAccessibleDescription(task.name);
        row->addWidget(elapsed);
        auto* play = new PlayButton(
            isTracked,
            [&board, projectId, taskId] { startDetached(board.playTask(projectId, taskId), "playing a task"); },
            l10n.startTracking(), l10n.stop(), tracking, this);
        play->setAccessibleDescription(task.name);
        row->addWidget(play);
    }
    // The menu entry needs the whole task for deleteTask. The card passes an element of its
    // _shownTasks, which the next rebuild replaces, so a reference would not last.
    const Task copy = task;
    const auto remove = [this, &l10n, &board, copy] {
        startChange(*this, l10n, board.deleteTask(copy), "deleting a task");
    };
    row->addWidget(new MoreMenu({{l10n.deleteItem(), remove}}, task.name, l10n.moreActionsFor(task.name), this));
}

}  // namespace zorbel
