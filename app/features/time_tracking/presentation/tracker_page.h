#pragma once

#include <QWidget>

namespace zorbel {

class AppLocalizations;
class TrackingController;
class UpdateChecker;

// The home screen: the running time, the tracking status, today's total and the button that
// starts and stops tracking. Each region redraws on its own when the value it shows changes.
class TrackerPage : public QWidget {
    Q_OBJECT
public:
    TrackerPage(const AppLocalizations& l10n, TrackingController& tracking, UpdateChecker& updates,
                QWidget* parent = nullptr);
};

}  // namespace zorbel
