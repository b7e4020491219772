/*
 * Turns an offer of time away into one desktop notification while the window is hidden. Each
 * timeAwayChanged signal runs _follow, which drops stretches that are counted, already announced
 * or visible in the window, and hands the rest to _offer as a detached task. The button's callback
 * goes back to the controller with the same stretch.
 */
#include "features/time_tracking/presentation/time_away_notifier.h"

#include <QPointer>

#include "core/l10n/app_localizations.h"
#include "core/platform/notifier.h"
#include "core/utils/async.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "features/time_tracking/presentation/time_away_text.h"

namespace zorbel {

TimeAwayNotifier::TimeAwayNotifier(TrackingController& tracking, Notifier& notifications, QObject* parent)
    : QObject(parent), _tracking(tracking), _notifications(notifications) {
    connect(&tracking, &TrackingController::timeAwayChanged, this, &TimeAwayNotifier::_follow);
}

void TimeAwayNotifier::setLocalizations(const AppLocalizations& localizations, std::function<bool()> windowShown) {
    _l10n = &localizations;
    _windowShown = std::move(windowShown);
}

void TimeAwayNotifier::_follow() {
    const std::optional<TimeAway>& away = _tracking.timeAway();
    if (!away || away->counted || away->id == _announced || !_l10n || (_windowShown && _windowShown())) return;
    // Set only once the other checks pass, so an offer skipped because the window shows can still
    // be announced by a later change.
    _announced = away->id;
    startDetached(_offer(*away), "time away notification");
}

QCoro::Task<void> TimeAwayNotifier::_offer(TimeAway stretch) {
    // The button may be pressed after the controller is gone.
    QPointer<TrackingController> tracking = &_tracking;
    auto job = _notifications.showNotificationWithAction(_l10n->appTitle(), _l10n->awayFor(minutesAway(stretch.idle)),
                                                         _l10n->countAsWork(), [tracking, stretch] {
                                                             if (tracking) tracking->countAwayAsActive(stretch);
                                                         });
    // Where the desktop shows no buttons, nothing was shown: the offer waits in the window's bar.
    co_await job;
}

}  // namespace zorbel
