#pragma once

#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <memory>
#include <vector>

namespace zorbel {

struct TrayMenuItem {
    QString key;  // empty for a separator
    QString label;
};

// The system tray icon with its tooltip and keyed menu. The menu opens at the pointer on a
// right click by itself, without raising the main window.
class TrayService : public QObject {
    Q_OBJECT
public:
    explicit TrayService(QObject* parent = nullptr);
    ~TrayService() override;

    // False when the image cannot be loaded; nothing is shown then.
    bool setIcon(const QString& imagePath);
    // The image already loaded, for a state drawn over it.
    void setIcon(const QIcon& icon);
    bool setToolTip(const QString& text);
    QString toolTip() const { return _icon.toolTip(); }
    QIcon icon() const { return _icon.icon(); }
    // Adds an entry before all others, kept until the menu is replaced.
    QAction* prependMenuItem(const TrayMenuItem& item);
    void setMenu(const std::vector<TrayMenuItem>& items);
    bool isShown() const { return _icon.isVisible(); }
    // Whether the desktop has a system tray right now (asked each time: one may come or go).
    static bool isAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }
    QMenu* menu() const { return _menu.get(); }

Q_SIGNALS:
    void leftPressed();
    void menuItemClicked(const QString& key);

private:
    QSystemTrayIcon _icon;
    std::unique_ptr<QMenu> _menu;
};

}  // namespace zorbel
