/*
 * Shows a tray icon and turns clicks on it and on its menu entries into signals. Each clickable
 * entry carries a key, which menuItemClicked reports. setMenu replaces the whole menu, so an entry
 * from prependMenuItem has to be added again afterwards.
 */
#include "core/platform/tray_service.h"

#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

namespace zorbel {

TrayService::TrayService(QObject* parent) : QObject(parent) {
    connect(&_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) Q_EMIT leftPressed();
    });
}

TrayService::~TrayService() = default;

bool TrayService::setIcon(const QString& imagePath) {
    const QPixmap image(imagePath);
    if (image.isNull()) return false;
    _icon.setIcon(QIcon(image));
    // Without a tray the result is also false, though the icon has already been set.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    _icon.show();
    return true;
}

void TrayService::setIcon(const QIcon& icon) { _icon.setIcon(icon); }

QAction* TrayService::prependMenuItem(const TrayMenuItem& item) {
    if (!_menu) setMenu({});
    auto* action = new QAction(item.label, _menu.get());
    action->setObjectName(item.key);
    connect(action, &QAction::triggered, this, [this, key = item.key] { Q_EMIT menuItemClicked(key); });
    const QList<QAction*> existing = _menu->actions();
    // With a null position insertAction appends, which covers an empty menu.
    _menu->insertAction(existing.isEmpty() ? nullptr : existing.front(), action);
    return action;
}

bool TrayService::setToolTip(const QString& text) {
    _icon.setToolTip(text);
    return true;
}

void TrayService::setMenu(const std::vector<TrayMenuItem>& items) {
    auto menu = std::make_unique<QMenu>();
    for (const TrayMenuItem& item : items) {
        if (item.key.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.label);
        action->setObjectName(item.key);
        // The key is captured by value because the caller's items may be gone when the click
        // comes.
        connect(action, &QAction::triggered, this, [this, key = item.key] { Q_EMIT menuItemClicked(key); });
    }
    // setContextMenu takes no ownership. The new menu is attached before the assignment below
    // deletes the old one.
    _icon.setContextMenu(menu.get());
    _menu = std::move(menu);
}

}  // namespace zorbel
