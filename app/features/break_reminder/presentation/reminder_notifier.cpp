/*
 * Turns due reminders into desktop notifications. The controller's reminderDue signal leads to
 * _show, which picks the title and body for the kind from the current translations and hands them
 * to the notifier.
 */
#include "features/break_reminder/presentation/reminder_notifier.h"

#include "core/l10n/app_localizations.h"
#include "core/platform/notifier.h"
#include "core/utils/async.h"
#include "features/break_reminder/presentation/break_reminder_controller.h"

namespace zorbel {

ReminderNotifier::ReminderNotifier(BreakReminderController& reminders, Notifier& notifications, QObject* parent)
    : QObject(parent), _notifications(notifications) {
    connect(&reminders, &BreakReminderController::reminderDue, this, &ReminderNotifier::_show);
}

void ReminderNotifier::_show(ReminderKind kind) {
    // Without translations the reminder is dropped, not queued; its sound is started by the
    // controller and does not depend on this.
    if (!_l10n) return;
    QString title;
    QString text;
    // A new ReminderKind needs its own case here, or its notification would go out with empty
    // title and text.
    switch (kind) {
    case ReminderKind::eyeRest:
        title = _l10n->eyeRestTitle();
        text = _l10n->eyeRestBody();
        break;
    case ReminderKind::breakStart:
        title = _l10n->breakStartTitle();
        text = _l10n->breakStartBody();
        break;
    case ReminderKind::focusStart:
        title = _l10n->focusStartTitle();
        text = _l10n->focusStartBody();
        break;
    }
    // Not waited for: a slow or missing desktop service never holds up the reminders.
    startDetached(_notifications.showNotification(title, text), "reminder notification");
}

}  // namespace zorbel
