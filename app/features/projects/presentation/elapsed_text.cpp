/*
 * Shows a time that follows the tracking controller and the board: their signals all lead to one
 * refresh, which asks both callbacks afresh and sets colour and text.
 */
#include "features/projects/presentation/elapsed_text.h"

#include "core/theme/app_theme.h"
#include "core/utils/format_hms.h"
#include "features/projects/application/project_board_controller.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {

ElapsedText::ElapsedText(std::function<bool()> isTracked, std::function<Duration()> base, TrackingController& tracking,
                         ProjectBoardController& board, QWidget* parent)
    : TabularLabel(parent), _isTracked(std::move(isTracked)), _base(std::move(base)), _tracking(tracking) {
    setObjectName(QStringLiteral("elapsed"));
    setTextFont(AppTheme::font(TextRole::bodyMedium));
    setTextColor(QColor::fromRgba(AppTheme::Color::bodyText));
    // Runs both callbacks at once, so they must be usable during construction. `_tracked` starts
    // false, matching the colour set above, so a target already being tracked turns green and
    // starts ticking here.
    _refresh();
    connect(&tracking, &TrackingController::statusChanged, this, &ElapsedText::_refresh);
    connect(&tracking, &TrackingController::currentTargetChanged, this, &ElapsedText::_refresh);
    connect(&board, &ProjectBoardController::todayChanged, this, &ElapsedText::_refresh);
}

void ElapsedText::_refresh() {
    const bool tracked = _isTracked();
    // Only a flip touches the tick connection: connecting on every refresh would stack duplicates,
    // each running this slot again per tick.
    if (tracked != _tracked) {
        _tracked = tracked;
        setTextColor(QColor::fromRgba(tracked ? AppTheme::Color::tracked : AppTheme::Color::bodyText));
        if (tracked)
            _ticking = connect(&_tracking, &TrackingController::activeElapsedChanged, this, &ElapsedText::_refresh);
        else
            disconnect(_ticking);
    }
    setText(formatHms(tracked ? _base() + _tracking.activeElapsed() : _base()));
}

}  // namespace zorbel
