/*
 * Mirrors the tracking state into the tray icon, its tooltip and one menu entry, and passes a
 * click on that entry back to the tracking controller. A status change refreshes all three, while
 * elapsed-time, target and board signals reach only the tooltip. Both icons are prepared once at
 * construction, so a status change merely swaps them. The minute last written to the tooltip is
 * remembered, which lets ticks within the same minute end early.
 */
#include "shell/tracking_tray.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>

#include "core/l10n/app_localizations.h"
#include "core/platform/tray_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/utils/format_hms.h"
#include "features/projects/application/project_board_controller.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {
namespace {

const QString kToggleKey = QStringLiteral("toggle");

}  // namespace

TrackingTray::TrackingTray(TrayService& tray, TrackingController& tracking, ProjectBoardController& board,
                           QObject* parent)
    : QObject(parent),
      _tray(tray),
      _tracking(tracking),
      _board(board),
      _plain(tray.icon()),
      _recording(withDot(_plain)),
      _toggle(tray.prependMenuItem({kToggleKey, QString()})) {
    // The signal carries the key of whichever entry was clicked, so other keys are ignored here.
    connect(&tray, &TrayService::menuItemClicked, this, [this](const QString& key) {
        if (key == kToggleKey) startDetached(_tracking.toggle(), "toggling tracking from the tray");
    });
    connect(&tracking, &TrackingController::statusChanged, this, &TrackingTray::_showStatus);
    // Names are looked up again when the board reloads (a rename or a delete).
    connect(&tracking, &TrackingController::activeElapsedChanged, this, [this] {
        // An empty _shownMinute differs from any count, so the first tick after a stop writes the
        // tooltip. At 125 s the minute is 2, and ticks up to 179 s change nothing; 180 s gives 3
        // and refreshes.
        if (_shownMinute != std::chrono::duration_cast<std::chrono::minutes>(_tracking.activeElapsed()).count())
            _showToolTip();
    });
    connect(&tracking, &TrackingController::currentTargetChanged, this, &TrackingTray::_showToolTip);
    connect(&board, &ProjectBoardController::projectsChanged, this, &TrackingTray::_showToolTip);
    connect(&board, &ProjectBoardController::tasksChanged, this, &TrackingTray::_showToolTip);
    // The entry was added with an empty label; this first call gives it its text and sets the
    // matching icon.
    _showStatus();
}

QIcon TrackingTray::withDot(const QIcon& plain) {
    if (plain.isNull()) return plain;
    QIcon result;
    // An icon that lists no sizes of its own is rendered once at 64 by 64.
    const QList<QSize> sizes = plain.availableSizes().isEmpty() ? QList<QSize>{QSize(64, 64)} : plain.availableSizes();
    for (const QSize& size : sizes) {
        QPixmap pixmap = plain.pixmap(size);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 64-pixel pixmap gets a dot 24.32 wide starting at 38.68, one pixel short of the right
        // and bottom edges.
        const qreal d = pixmap.width() * 0.38;
        const QRectF dot(pixmap.width() - d - 1, pixmap.height() - d - 1, d, d);
        painter.setPen(QPen(QColor::fromRgba(AppTheme::Color::background), pixmap.width() * 0.05));
        painter.setBrush(QColor::fromRgba(kDotColor));
        painter.drawEllipse(dot);
        // Painting must end before the pixmap is copied into the icon.
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

void TrackingTray::_showStatus() {
    const bool tracking = _tracking.isRunning();
    const AppLocalizations& english = lookupAppLocalizations(QStringLiteral("en"));
    _toggle->setText(tracking ? english.stop() : english.startTracking());
    if (!_plain.isNull()) _tray.setIcon(tracking ? _recording : _plain);
    _showToolTip();
}

void TrackingTray::_showToolTip() {
    // Without an icon there is no tray entry to hover.
    if (_plain.isNull()) return;
    if (!_tracking.isRunning()) {
        _shownMinute.reset();
        _tray.setToolTip(QStringLiteral("Zorbel"));
        return;
    }
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(_tracking.activeElapsed());
    _shownMinute = minutes.count();
    QString elapsed = formatHms(minutes);
    elapsed.chop(3);  // the seconds
    QString text = QStringLiteral("Zorbel · ") + elapsed;
    QStringList names;
    // A task is looked up only under its project. An id the board doesn't list adds no name,
    // leaving the time alone.
    if (const auto projectId = _tracking.currentProjectId()) {
        for (const Project& project : _board.projects())
            if (project.id == *projectId) names << project.name;
        if (const auto taskId = _tracking.currentTaskId()) {
            for (const Task& task : _board.tasksOf(*projectId))
                if (task.id == *taskId) names << task.name;
        }
    }
    if (!names.isEmpty()) text += u'\n' + names.join(QStringLiteral(" · "));
    _tray.setToolTip(text);
}

}  // namespace zorbel
