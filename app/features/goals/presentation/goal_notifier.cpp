/*
 * Turns the goalReached signal into a desktop notification, worded from the localizations held at
 * that moment. A goal reached before any were set is dropped, not queued.
 */
#include "features/goals/presentation/goal_notifier.h"

#include "core/l10n/app_localizations.h"
#include "core/platform/notifier.h"
#include "core/utils/async.h"
#include "features/time_tracking/application/goal_notice.h"

namespace zorbel {

GoalNotifier::GoalNotifier(GoalNotice& notice, Notifier& notifications, QObject* parent)
    : QObject(parent), _notifications(notifications) {
    connect(&notice, &GoalNotice::goalReached, this, &GoalNotifier::_show);
}

void GoalNotifier::_show() {
    if (!_l10n) return;
    // Started without waiting, as a slot has nobody to await the task.
    startDetached(_notifications.showNotification(_l10n->goalReachedTitle(), _l10n->goalReachedBody()),
                  "daily goal notification");
}

}  // namespace zorbel
