#pragma once

#include <cstdint>
#include <optional>

#include <QIcon>
#include <QObject>

#include "core/theme/app_theme.h"

class QAction;

namespace zorbel {

class ProjectBoardController;
class TrackingController;
class TrayService;

// The tray while tracking: the tooltip gives the running time to the minute and what is
// tracked (to the minute, so the tray host is not asked to refetch it every second), the icon
// carries a small green dot, and the menu's first entry starts or stops tracking. Stopped, the
// tooltip and icon are plain again. The menu is in English whatever the interface's language,
// this entry as the shell's "Zorbel" and "Quit" below it: one language in one menu.
class TrackingTray : public QObject {
    Q_OBJECT
public:
    static constexpr QRgb kDotColor = AppTheme::Color::tracked;

    TrackingTray(TrayService& tray, TrackingController& tracking, ProjectBoardController& board,
                 QObject* parent = nullptr);

    // The plain icon with the recording dot at its bottom right.
    static QIcon withDot(const QIcon& plain);

private:
    void _showToolTip();
    void _showStatus();

    TrayService& _tray;
    TrackingController& _tracking;
    ProjectBoardController& _board;
    QIcon _plain;
    QIcon _recording;
    QAction* _toggle;
    std::optional<std::int64_t> _shownMinute;
};

}  // namespace zorbel
