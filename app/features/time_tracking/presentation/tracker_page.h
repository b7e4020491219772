#pragma once

#include <QWidget>

namespace zorbel {

class AppLocalizations;

// The home screen: title, the running time and the tracking status.
class TrackerPage : public QWidget {
    Q_OBJECT
public:
    explicit TrackerPage(const AppLocalizations& l10n, QWidget* parent = nullptr);
};

}  // namespace zorbel
