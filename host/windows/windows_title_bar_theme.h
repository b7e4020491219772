#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <windows.h>

class QWidget;

namespace zorbel::host {

// Applies the system's app mode to the main window's title bar now and whenever it changes.
class WindowsTitleBarTheme final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit WindowsTitleBarTheme(QWidget* window);
    ~WindowsTitleBarTheme() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    HWND _window;
};

}  // namespace zorbel::host
