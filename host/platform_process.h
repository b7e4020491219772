#pragma once

#include <memory>

#include <QObject>
#include <QStringList>

class QWidget;

namespace zorbel::host {

// What the operating system needs before anything else runs: on Windows the console of the
// starting prompt and COM for the main thread; nothing elsewhere.
void preparePlatformProcess();
// Undoes preparePlatformProcess() on a clean exit.
void finishPlatformProcess();

// The program's arguments after its own name, as the system hands them over.
QStringList collectEntryPointArguments();

// Keeps the main window's title bar in the system's light or dark app mode where the toolkit
// does not; nullptr where there is nothing to do.
std::unique_ptr<QObject> createTitleBarTheme(QWidget* window);

}  // namespace zorbel::host
