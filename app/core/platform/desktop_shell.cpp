#include "core/platform/desktop_shell.h"

#include "core/platform/shell_settings.h"
#include "core/utils/assets.h"

namespace zorbel {

DesktopShell::DesktopShell(ShellSettings& settings, WindowService& window, TrayService& tray, QString assetsPath,
                           QObject* parent)
    : QObject(parent), _settings(settings), _window(window), _tray(tray), _assetsPath(std::move(assetsPath)) {}

void DesktopShell::initialize() {
    _window.prepare(WindowOptions{.size = QSize(440, 720),
                                  .minimumSize = QSize(380, 600),
                                  .title = QStringLiteral("Zorbel"),
                                  .centerOnPointerScreen = true});
    showAndFocus();
    _window.setPreventClose(true);
    connect(&_window, &WindowService::closeRequested, this, &DesktopShell::onWindowClose);
    connect(&_tray, &TrayService::leftPressed, this, &DesktopShell::onTrayLeftPressed);
    connect(&_tray, &TrayService::menuItemClicked, this, &DesktopShell::onTrayMenuItemClicked);

    // Without an icon there is no tray entry to hover, so the tooltip is skipped too.
    if (_tray.setIcon(assetFilePath(_assetsPath, kAppIconAsset)))
        _tray.setToolTip(QStringLiteral("Zorbel"));
    else
        qWarning("zorbel: no tray icon (image missing or no system tray)");

    // The same in every language.
    _tray.setMenu({{QStringLiteral("show"), QStringLiteral("Zorbel")},
                   {QString(), QString()},
                   {QStringLiteral("quit"), QStringLiteral("Quit")}});
}

void DesktopShell::onWindowClose() {
    if (!_settings.closeToTray()) {
        quit();
    } else if (TrayService::isAvailable()) {
        _window.hide();
    } else {
        // Hidden without a tray, the window could never be brought back (GNOME without its
        // tray extension): it goes to the taskbar or dock instead, and the program keeps running.
        _window.minimize();
    }
}

void DesktopShell::onTrayLeftPressed() { showAndFocus(); }

void DesktopShell::onTrayMenuItemClicked(const QString& key) {
    if (key == QLatin1String("show"))
        showAndFocus();
    else if (key == QLatin1String("quit"))
        quit();
}

void DesktopShell::showAndFocus() {
    _window.show();
    _window.focus();
}

void DesktopShell::quit() { _window.destroy(); }

}  // namespace zorbel
