#pragma once

#include <functional>

#include <QWidget>

#include "core/utils/date_time.h"

namespace zorbel {

class AppLocalizations;
class SettingsController;

// The settings screen: language, idle pause, daily goal, the four switches, the break reminder
// mode with its details, and the Data section. It holds no state; each tile follows the one
// controller value it shows, and each control calls one setter of the controller.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(const AppLocalizations& l10n, SettingsController& settings, std::function<void()> back,
                 QWidget* parent = nullptr);

    // "None" for no goal, else "30 min", "1h", "1h 30" (whole minutes, truncated).
    static QString _goalText(Duration goal, const AppLocalizations& l10n);
    // "1 min": whole minutes, truncated toward zero.
    static QString _minutesText(Duration value, const AppLocalizations& l10n);

    // The empty container under the "Data" heading, where the data actions go.
    QWidget* dataSection() const { return _dataSection; }

private:
    QWidget* _dataSection = nullptr;
};

}  // namespace zorbel
