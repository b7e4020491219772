#pragma once

#include <functional>

#include <QWidget>

class QToolButton;

namespace zorbel {

class AppLocalizations;
class ServiceRegistry;

// A screen with the data actions alone, reached from the home screen until the settings screen
// gives them their place under its "Data" heading.
class DataPage : public QWidget {
    Q_OBJECT
public:
    DataPage(const AppLocalizations& l10n, ServiceRegistry& registry, std::function<void()> back,
             QWidget* parent = nullptr);
};

// Pushes the data screen onto the navigator that shows `from`; its controller is built now and
// disposed when it closes.
void openDataPage(QWidget& from);

// The home screen's button that opens the data screen.
QToolButton* dataPageButton(const AppLocalizations& l10n, QWidget* parent);

}  // namespace zorbel
