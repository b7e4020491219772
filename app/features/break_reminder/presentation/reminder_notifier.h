#pragma once

#include <QObject>

#include "features/break_reminder/domain/reminder_kind.h"

namespace zorbel {

class AppLocalizations;
class BreakReminderController;
class Notifier;

// Shows each break reminder as a desktop notification, worded in the language in force.
class ReminderNotifier : public QObject {
    Q_OBJECT

public:
    // The notifier must outlive this object.
    ReminderNotifier(BreakReminderController& reminders, Notifier& notifications, QObject* parent = nullptr);

    // Handed over at every build of the home screen, so the notifications follow a language
    // change at once; until the first, reminders only play their sound. Catalogues live as long
    // as the program.
    void setLocalizations(const AppLocalizations& localizations) { _l10n = &localizations; }

private:
    void _show(ReminderKind kind);

    Notifier& _notifications;
    const AppLocalizations* _l10n = nullptr;
};

}  // namespace zorbel
