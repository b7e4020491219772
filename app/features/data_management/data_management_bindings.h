#pragma once

#include <functional>
#include <memory>

namespace zorbel {

class Clock;
class FileDialogService;
class ServiceRegistry;

// Registers the given file dialogs and the PendingRestart that a restore sets, carried out by
// `restart` (both permanent), and the data management controller, built by the screen that shows
// the data actions and disposed with it. Needs the database and the session and project
// repositories registered first.
void registerDataManagement(ServiceRegistry& registry, const Clock& clock, std::unique_ptr<FileDialogService> dialogs,
                            std::function<void()> restart = {});

}  // namespace zorbel
