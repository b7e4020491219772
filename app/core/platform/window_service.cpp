#include "core/platform/window_service.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace zorbel {
namespace {

// How long the compositor or window manager may take to hand the window focus.
constexpr std::chrono::milliseconds kActivationGrace{750};

}  // namespace

WindowService::WindowService(QWidget* window, QObject* parent) : QObject(parent), _window(window) {
    if (_window) _window->installEventFilter(this);
}

WindowService::~WindowService() {
    if (_window) _window->removeEventFilter(this);
}

void WindowService::prepare(const WindowOptions& options) {
    if (!_window) return;
    const Qt::WindowStates states = _window->windowState();
    if (states & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
        _window->setWindowState(states & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    _window->setWindowTitle(options.title);
    _window->setMinimumSize(options.minimumSize);
    _window->resize(options.size);
    if (options.centerOnPointerScreen) {
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(0, 0), options.size);
            frame.moveCenter(screen->availableGeometry().center());
            _window->move(frame.topLeft());
        }
    }
}

void WindowService::show() {
    if (!_window) return;
    if (_window->isMinimized()) _window->setWindowState(_window->windowState() & ~Qt::WindowMinimized);
    _window->show();
}

void WindowService::hide() {
    if (_window) _window->hide();
}

void WindowService::minimize() {
    if (_window) _window->showMinimized();
}

void WindowService::focus(const QString& activationToken) {
    if (!_window) return;
    _window->raise();
    // Qt's Wayland plugin reads the token for its activation request from this variable and
    // clears it once used; a token it did not use (no xdg-activation in the compositor) is not
    // left behind for the processes this one starts.
    const bool handOver = !activationToken.isEmpty() &&
                          QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (handOver) qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    _window->activateWindow();
    if (handOver) qunsetenv("XDG_ACTIVATION_TOKEN");
    // Without a token, with one the compositor refused, or under a focus-stealing policy.
    QTimer::singleShot(kActivationGrace, _window, [window = _window] {
        if (window && !window->isActiveWindow()) QApplication::alert(window);
    });
}

void WindowService::destroy() {
    _preventClose = false;
    // Deleted from the event loop, so no caller on the stack outlives its window.
    if (_window) _window->deleteLater();
}

bool WindowService::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Close && _preventClose) {
        event->ignore();
        Q_EMIT closeRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zorbel
