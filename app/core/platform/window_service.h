#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

namespace zorbel {

struct WindowOptions {
    QSize size;
    QSize minimumSize;
    QString title;
    bool centerOnPointerScreen = true;
};

// The application's handle on the host's main window: size, position, title, show, hide,
// focus, close interception and destruction.
class WindowService : public QObject {
    Q_OBJECT
public:
    explicit WindowService(QWidget* window, QObject* parent = nullptr);
    ~WindowService() override;

    // Brings a full-screen, maximised or minimised window back to normal, then sizes,
    // centres and titles it.
    void prepare(const WindowOptions& options);
    void show();
    void hide();
    // To the taskbar or dock.
    void minimize();
    // Raises and activates the window. On Wayland the compositor decides: `activationToken` (from
    // the launcher of a later launch) is what lets it agree. Where the window still is not active
    // shortly after, it asks for attention instead.
    void focus(const QString& activationToken = QString());
    bool isVisible() const { return _window && _window->isVisible(); }
    // While on, the close button only emits closeRequested.
    void setPreventClose(bool prevent) { _preventClose = prevent; }
    bool isPreventClose() const { return _preventClose; }
    // Destroys the window; the host ends when it is gone.
    void destroy();

    QWidget* window() const { return _window; }

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> _window;
    bool _preventClose = false;
};

}  // namespace zorbel
