#pragma once

#include <QObject>

namespace zorbel {

class AppLocalizations;
class GoalNotice;
class Notifier;

// Tells the user that the daily goal is reached: words the goal notice in the language in force
// and shows it as a desktop notification.
class GoalNotifier : public QObject {
    Q_OBJECT

public:
    // The notifier must outlive this object.
    GoalNotifier(GoalNotice& notice, Notifier& notifications, QObject* parent = nullptr);

    // Handed over at every build of the home screen, so the notification follows a language
    // change at once; nothing is shown before the first. Catalogues live as long as the program.
    void setLocalizations(const AppLocalizations& localizations) { _l10n = &localizations; }

private:
    void _show();

    Notifier& _notifications;
    const AppLocalizations* _l10n = nullptr;
};

}  // namespace zorbel
