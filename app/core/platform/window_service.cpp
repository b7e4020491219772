#include "core/platform/window_service.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace zorbel {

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

void WindowService::focus() {
    if (!_window) return;
    _window->raise();
    _window->activateWindow();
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
