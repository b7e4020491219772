#pragma once

#include <QComboBox>

namespace zorbel {

class AppLocalizations;
class StatsController;

// The computer choice beside the project filter: every computer, this one, or each other one.
// Hidden while only this computer is known, so a single computer's screen is as it was. The
// computers are few: a plain list, opened and chosen from the keyboard like any combo box.
class ComputerFilterBox : public QComboBox {
    Q_OBJECT
public:
    ComputerFilterBox(StatsController& stats, const AppLocalizations& l10n, QWidget* parent = nullptr);

private:
    void _refill();

    StatsController& _stats;
    const AppLocalizations& _l10n;
};

}  // namespace zorbel
