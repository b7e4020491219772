#pragma once

#include <cstdint>
#include <optional>

#include <QIcon>
#include <QObject>

class QAction;

namespace zorbel {

class LanguageSwitcher;
class ProjectBoardController;
class TrackingController;
class TrayService;

// The tray while tracking: the tooltip gives the running time to the minute and what is
// tracked (to the minute, so the tray host is not asked to refetch it every second), the icon
// carries a small green dot, and the menu's first entry starts or stops tracking. Stopped, the
// tooltip and icon are plain again.
class TrackingTray : public QObject {
    Q_OBJECT
public:
    static constexpr QRgb kDotColor = 0xFF32D74B;

    TrackingTray(TrayService& tray, TrackingController& tracking, ProjectBoardController& board,
                 LanguageSwitcher& language, QObject* parent = nullptr);

    // The plain icon with the recording dot at its bottom right.
    static QIcon withDot(const QIcon& plain);

private:
    void _showToolTip();
    void _showStatus();

    TrayService& _tray;
    TrackingController& _tracking;
    ProjectBoardController& _board;
    LanguageSwitcher& _language;
    QIcon _plain;
    QIcon _recording;
    QAction* _toggle;
    std::optional<std::int64_t> _shownMinute;
};

}  // namespace zorbel
