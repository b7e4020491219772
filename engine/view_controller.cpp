#include "engine/view_controller.h"

#include <cstdio>

#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace zorbel::engine {

Project Project::fromDataFolder(const QString& dataFolder) {
    const QDir data(dataFolder);
    // A base name: QLibrary finds libapp.so here and app.dll on Windows.
    return Project{data.filePath(QStringLiteral("assets")),
                   data.filePath(QStringLiteral("icudtl.dat")),
                   data.filePath(QStringLiteral("app")),
                   {}};
}

EngineView::EngineView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void EngineView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    Q_EMIT framePainted();
}

std::unique_ptr<ViewController> ViewController::create(int width, int height, const Project& project, QString* error) {
    // The library stays loaded for the life of the process: its Qt types and statics outlive the view.
    QLibrary library(project.appLibraryPath);
    library.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!library.load()) {
        if (error)
            *error = QStringLiteral("cannot load the application library %1: %2")
                         .arg(project.appLibraryPath, library.errorString());
        return nullptr;
    }
    auto entry = reinterpret_cast<AppEntryPoint>(library.resolve(kAppEntryPointSymbol));
    if (!entry) {
        if (error)
            *error = QStringLiteral("the application library %1 has no entry point %2")
                         .arg(project.appLibraryPath, QLatin1String(kAppEntryPointSymbol));
        return nullptr;
    }
    std::unique_ptr<ViewController> controller(new ViewController(project, entry));
    controller->_view->resize(width, height);
    return controller;
}

ViewController::ViewController(const Project& project, AppEntryPoint entry)
    : _project(project), _entry(entry), _view(new EngineView) {
    auto [host, app] = BinaryMessenger::createPair();
    _hostMessenger = std::move(host);
    _appMessenger = std::move(app);
    QObject::connect(_view, &EngineView::framePainted, _view, [this] { onFramePainted(); });
    QTimer::singleShot(0, _view, [this] { _entry(*this); });
}

ViewController::~ViewController() {
    // Deleting the view deletes everything the application built under it.
    delete _view;
}

void ViewController::setNextFrameCallback(std::function<void()> callback) {
    _frameCallbacks.push_back(std::move(callback));
}

void ViewController::forceRedraw() {
    if (_view->isVisible()) {
        _view->update();
        return;
    }
    // A hidden widget is never painted, so a host waiting for a frame before it shows its window
    // would wait for ever. Draw the frame off screen instead, after the entry point (queued at
    // construction) has filled the view.
    QTimer::singleShot(0, _view, [view = _view] {
        if (!view->isVisible()) view->grab();
    });
}

void ViewController::onFramePainted() {
    if (!_firstFrameReported) {
        _firstFrameReported = true;
        // Measurement hook for the start-up benchmark; silent unless asked for.
        if (qEnvironmentVariableIsSet("ZORBEL_REPORT_FIRST_FRAME")) std::fprintf(stderr, "zorbel: first frame\n");
    }
    if (_frameCallbacks.empty()) return;
    auto callbacks = std::move(_frameCallbacks);
    _frameCallbacks.clear();
    // Run after the paint has been flushed to the window, outside the paint event.
    QTimer::singleShot(0, _view, [callbacks = std::move(callbacks)] {
        for (const auto& callback : callbacks) callback();
    });
}

}  // namespace zorbel::engine
