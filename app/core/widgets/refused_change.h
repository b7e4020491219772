#pragma once

#include <functional>

#include <QCoro/QCoroTask>

class QWidget;

namespace zorbel {

class AppLocalizations;

// Starts a change the user asked for (a project added, a session corrected) without waiting. When
// the database refuses it because a restore waits for the restart, the window that holds `on`
// says so in its message bar and `onRefused` (if any) undoes what the screen showed in advance;
// any other failure is reported on the console with `what`, as startDetached does.
void startChange(QWidget& on, const AppLocalizations& l10n, QCoro::Task<> change, const char* what,
                 std::function<void()> onRefused = {});

}  // namespace zorbel
