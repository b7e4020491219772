#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace zorbel::engine {

class BinaryMessenger;

// What the engine hands the application library's entry point.
class AppContext {
public:
    virtual ~AppContext() = default;
    // The widget to fill; its window() is the host's main window.
    virtual QWidget* view() = 0;
    // The application's end of the host <-> application messenger.
    virtual BinaryMessenger& messenger() = 0;
    // The "assets" folder inside the data folder beside the executable.
    virtual QString assetsPath() const = 0;
    virtual QStringList arguments() const = 0;
};

using AppEntryPoint = void (*)(AppContext& context);
inline constexpr char kAppEntryPointSymbol[] = "zorbel_app_main";

}  // namespace zorbel::engine
