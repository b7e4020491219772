#pragma once

#include <functional>
#include <vector>

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QToolButton>

namespace zorbel {

// One entry of a three-dot menu: its label and what choosing it does.
struct MenuEntry {
    QString label;
    std::function<void()> action;
};

// A three-dot button whose popup lists its entries in order; closing it without a choice does
// nothing. Its accessible name says whose menu it is ("More actions for …"), its description
// names that owner alone, its tooltip lists what it offers.
class MoreMenu : public QToolButton {
    Q_OBJECT
public:
    MoreMenu(std::vector<MenuEntry> entries, const QString& owner, const QString& name, QWidget* parent = nullptr);

    // The popup while it is open, else null.
    QMenu* openMenu() const { return _open; }

private:
    void _popUp();

    std::vector<MenuEntry> _entries;
    // Cleared by Qt when the menu goes, also when it goes with this button's own destruction.
    QPointer<QMenu> _open;
};

}  // namespace zorbel
