#pragma once

#include <cstdint>
#include <functional>

#include <QObject>

#include "core/utils/qcoro_task.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {

class AppLocalizations;
class Notifier;

// While the window is hidden in the tray, the time away offered on return comes as a desktop
// notification with a "Count as work" button. Where the desktop shows no buttons, the offer waits
// in the window's bar.
class TimeAwayNotifier : public QObject {
    Q_OBJECT

public:
    // The controller and the notifier must outlive this object.
    TimeAwayNotifier(TrackingController& tracking, Notifier& notifications, QObject* parent = nullptr);

    // Handed over at every build of the home screen, with how to tell whether its window shows;
    // nothing is shown before the first. Catalogues live as long as the program.
    void setLocalizations(const AppLocalizations& localizations, std::function<bool()> windowShown);

private:
    void _follow();
    QCoro::Task<void> _offer(TimeAway stretch);

    TrackingController& _tracking;
    Notifier& _notifications;
    const AppLocalizations* _l10n = nullptr;
    std::function<bool()> _windowShown;
    // The stretch last announced, so a change of the same offer (counted, undone) says nothing.
    std::uint64_t _announced = 0;
};

}  // namespace zorbel
