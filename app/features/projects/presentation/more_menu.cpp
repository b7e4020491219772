#include "features/projects/presentation/more_menu.h"

#include <QMenu>

#include "core/widgets/material_icon.h"

namespace zorbel {

MoreMenu::MoreMenu(std::vector<MenuEntry> entries, const QString& owner, QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("moreMenu"));
    setIcon(materialIcon(MaterialIcon::moreVert, QColor::fromRgba(0xB3FFFFFF), 20));
    setIconSize(QSize(20, 20));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setPopupMode(QToolButton::InstantPopup);
    // The three dots say it opens a menu; no second arrow.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(this);
    QStringList labels;
    for (MenuEntry& entry : entries) {
        labels << entry.label;
        QAction* action = menu->addAction(entry.label);
        // Queued: an entry may delete the card that holds this menu.
        connect(action, &QAction::triggered, this, [run = std::move(entry.action)] { run(); }, Qt::QueuedConnection);
    }
    setMenu(menu);
    setToolTip(labels.join(QStringLiteral(", ")));
    setAccessibleName(toolTip());
    setAccessibleDescription(owner);
}

}  // namespace zorbel
