#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QStringList>

class QColor;
class QWidget;

namespace zorbel::host {

// What the operating system needs before anything else runs: on Windows the console of the
// starting prompt and COM for the main thread; on X11, repaints sent over the socket.
void preparePlatformProcess();
// Once the application object exists: what preparePlatformProcess() set in the environment for
// the toolkit alone is taken back, so the programs this one starts inherit the user's.
void platformApplicationCreated();
// Undoes preparePlatformProcess() on a clean exit.
void finishPlatformProcess();

// Ends the program in order (as `onTermination` does) when the system asks it to terminate;
// nullptr where the toolkit already does so (Windows sends the end of session to the windows).
std::unique_ptr<QObject> watchTerminationRequests(std::function<void()> onTermination);

// Ends the program in order, with one line on stderr and exit code 1, when the display server's
// connection breaks where the toolkit would otherwise end it at once.
void guardDisplayConnection();

// Fills the native window with `colour` wherever nothing has been painted yet, so a window
// mapped before its first paint shows the application's background, not black.
void setNativeWindowBackground(QWidget* window, const QColor& colour);

// The program's arguments after its own name, as the system hands them over.
QStringList collectEntryPointArguments();

// Keeps the main window's title bar in the system's light or dark app mode where the toolkit
// does not; nullptr where there is nothing to do.
std::unique_ptr<QObject> createTitleBarTheme(QWidget* window);

}  // namespace zorbel::host
