#pragma once

#include <QObject>
#include <QString>

#include "core/platform/tray_service.h"
#include "core/platform/window_service.h"

namespace zorbel {

class ShellSettings;

// Binds the application to the desktop: the main window's size, place and title, closing to
// the tray, and the tray icon with its menu.
class DesktopShell : public QObject {
    Q_OBJECT
public:
    DesktopShell(ShellSettings& settings, WindowService& window, TrayService& tray, QString assetsPath,
                 QObject* parent = nullptr);

    void initialize();
    void onWindowClose();
    void onTrayLeftPressed();
    void onTrayMenuItemClicked(const QString& key);

private:
    void showAndFocus();
    void quit();

    ShellSettings& _settings;
    WindowService& _window;
    TrayService& _tray;
    QString _assetsPath;
};

}  // namespace zorbel
