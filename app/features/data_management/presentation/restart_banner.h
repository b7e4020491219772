#pragma once

#include <QWidget>

namespace zorbel {

class AppLocalizations;
class PendingRestart;

// "Restart Zorbel to finish the restore" with a "Restart now" button, shown only while a restart
// is needed.
class RestartBanner : public QWidget {
    Q_OBJECT
public:
    RestartBanner(const AppLocalizations& l10n, PendingRestart& restart, QWidget* parent = nullptr);
};

}  // namespace zorbel
