#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>

#include "engine/project.h"
#include "host/engine_window.h"
#include "host/platform_guard.h"
#include "host/platform_process.h"

int main(int argc, char** argv) {
    zorbel::host::preparePlatformProcess();
    zorbel::host::failCleanlyWithoutDisplay();

    QApplication app(argc, argv);
    zorbel::host::endDisplayGuard();
    zorbel::host::platformApplicationCreated();
    // Qt's raster engine splits every fill taller than about a hundred lines across the global
    // thread pool, one thread per core: in a window this size that saves no visible time, wakes
    // every pool thread at each full repaint and has them all expire again half a minute later.
    // One thread, kept, takes those pieces in turn.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    zorbel::host::guardDisplayConnection();
    QApplication::setApplicationName(QStringLiteral("zorbel"));
    // The installed desktop entry's name: the Wayland app_id, so docks match the window to it.
    QApplication::setDesktopFileName(QStringLiteral("dev.zorbel.Zorbel"));
    // The window decides when the program ends; hiding to the tray must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // The real path of the executable (on Linux from /proc/self/exe), so a bin/zorbel link
    // elsewhere still finds the data folder installed beside the program itself.
    zorbel::engine::Project project = zorbel::engine::Project::fromDataFolder(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")));
    project.entryPointArguments = zorbel::host::collectEntryPointArguments();

    auto* window = new zorbel::host::EngineWindow(project);
    if (!window->open(QStringLiteral("Zorbel"), QPoint(10, 10), QSize(1280, 720))) {
        std::fprintf(stderr, "zorbel: %s\n", qPrintable(window->errorString()));
        delete window;
        return 1;
    }
    window->setQuitWhenClosed(true);
    // The same orderly end as a quit from the tray: the window and the application under it are
    // torn down, and the application keeps what was tracked up to now.
    QPointer<zorbel::host::EngineWindow> mainWindow = window;
    const auto termination = zorbel::host::watchTerminationRequests([mainWindow] {
        if (mainWindow)
            mainWindow->deleteLater();
        else
            QCoreApplication::quit();
    });
    const int code = QApplication::exec();
    // Still here only when the loops were ended without it (see EngineWindow::event).
    delete mainWindow.data();
    zorbel::host::finishPlatformProcess();
    return code;
}
