#include "host/engine_window.h"

#include <chrono>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

#include "host/idle_power_bridge.h"
#include "host/platform_process.h"

namespace zorbel::host {
namespace {

// How often a deletion that arrived inside a nested event loop looks again, and for how long.
constexpr std::chrono::milliseconds kUnwindRetry{50};
constexpr int kUnwindAttempts = 60;

// A modal dialog's exec() or a menu runs an event loop of its own on top of the main one. A
// deletion of the window delivered in there would free dialogs that someone's stack still owns.
bool insideNestedLoop() {
    return QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget() ||
           QApplication::activePopupWidget();
}

// Menus close and dialogs give the answer "cancelled", so the loops they run return.
void closeModalWidgets() {
    for (QWidget* popup = QApplication::activePopupWidget(); popup;) {
        popup->close();
        QWidget* next = QApplication::activePopupWidget();
        popup = next != popup ? next : nullptr;
    }
    for (QWidget* modal = QApplication::activeModalWidget(); modal;) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QWidget* next = QApplication::activeModalWidget();
        modal = next != modal ? next : nullptr;
    }
}

}  // namespace

EngineWindow::EngineWindow(engine::Project project) : _project(std::move(project)) {
    // A closed window is a destroyed window: the application decides whether closing hides
    // (by intercepting the close) or ends the program (by letting it through).
    setAttribute(Qt::WA_DeleteOnClose);
}

EngineWindow::~EngineWindow() {
    beforeDestroy();
    if (_quitWhenClosed) QCoreApplication::quit();
}

bool EngineWindow::open(const QString& title, QPoint origin, QSize size) {
    setWindowTitle(title);
    setGeometry(QRect(origin, size));
    winId();  // create the native window now; it stays hidden until the first frame
    _titleBarTheme = createTitleBarTheme(this);
    return afterCreate();
}

bool EngineWindow::afterCreate() {
    _viewController = engine::ViewController::create(width(), height(), _project, &_error);
    if (!_viewController) return false;
    _bridge = std::make_unique<IdlePowerBridge>(_viewController->hostMessenger(), createIdleSource(), nullptr);
    _bridge->makePowerEventsOnFirstListen([this] { return createPowerEventSource(this); });
    attachContent(_viewController->view());
    _viewController->setNextFrameCallback([this] {
        // Only the very first show is ours; once the application has shown the window, hiding
        // it again (to the tray) is its decision, which a late frame must not undo.
        if (!_shownOnce) showNormal();
    });
    _viewController->forceRedraw();
    return true;
}

void EngineWindow::attachContent(QWidget* content) {
    _content = content;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
    content->setFocus();
}

void EngineWindow::beforeDestroy() {
    // The bridge ends its system subscriptions first, then its channels, and both go before the
    // engine, so no call or event reaches a handler of a half-destroyed window.
    _bridge.reset();
    _viewController.reset();
    _titleBarTheme.reset();
    _content = nullptr;
}

bool EngineWindow::event(QEvent* event) {
    // A quit (from the tray, or a termination signal) may come while a dialog or menu runs its
    // own event loop: those are closed first, and the window goes once control is back in the
    // main loop. A loop that will not return (a desktop's own file dialog that ignores the
    // cancel) is left by ending every loop; main() then deletes the window.
    if (event->type() == QEvent::DeferredDelete && insideNestedLoop()) {
        closeModalWidgets();
        if (++_deletionPostponed < kUnwindAttempts)
            QTimer::singleShot(kUnwindRetry, this, &QObject::deleteLater);
        else
            QCoreApplication::exit(0);
        return true;
    }
    return QWidget::event(event);
}

void EngineWindow::closeEvent(QCloseEvent* event) { event->accept(); }

void EngineWindow::showEvent(QShowEvent* event) {
    // Sent before the native window is mapped, whoever shows it: by now the application has
    // applied its theme, and the X server fills the window with its background colour (rather
    // than black) until the first paint lands.
    if (!_shownOnce) setNativeWindowBackground(this, QApplication::palette().color(QPalette::Window));
    _shownOnce = true;
    QWidget::showEvent(event);
}

void EngineWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_content) _content->setGeometry(rect());
}

}  // namespace zorbel::host
