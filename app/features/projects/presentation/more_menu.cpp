/*
 * Builds a fresh popup from the stored entries on a click and runs the chosen entry's action
 * later, from the event loop.
 */
#include "features/projects/presentation/more_menu.h"

#include <QMenu>

#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/popup_menu.h"

namespace zorbel {

MoreMenu::MoreMenu(std::vector<MenuEntry> entries, const QString& owner, const QString& name, QWidget* parent)
    : QToolButton(parent), _entries(std::move(entries)) {
    setObjectName(QStringLiteral("moreMenu"));
    setIcon(materialIcon(MaterialIcon::moreVert, QColor::fromRgba(AppTheme::Color::icon), 20));
    setIconSize(QSize(20, 20));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    QStringList labels;
    for (const MenuEntry& entry : _entries) labels << entry.label;
    setToolTip(labels.join(QStringLiteral(", ")));
    setAccessibleName(name);
    setAccessibleDescription(owner);
    // Built when pressed: a board of hundreds of rows keeps no idle menus.
    connect(this, &QToolButton::clicked, this, &MoreMenu::_popUp);
}

void MoreMenu::_popUp() {
    // Not null until the menu is deleted, which comes after it closes, so a second press cannot
    // stack another menu.
    if (_open) return;
    auto* menu = new QMenu(this);
    // Without this, closed menus would pile up as children of the button until it is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        // The index stays valid because `_entries` is not changed after construction.
        QAction* action = menu->addAction(_entries[i].label);
        // Queued: an entry may delete the card that holds this button.
        connect(
            action, &QAction::triggered, this, [this, i] { _entries[i].action(); }, Qt::QueuedConnection);
    }
    _open = menu;
    popUpUnder(*menu, *this);
}

}  // namespace zorbel
