#pragma once

#include <functional>
#include <memory>

#include "core/platform/file_dialog_service.h"
#include "core/platform/pending_restart.h"

namespace zorbel {

class AppDatabase;
class Clock;
class DataManagementController;
class ProjectRepository;
class SessionRepository;
class UnfinishedWrites;

// Backup, restore and the exports: the file dialogs, the restart a restore waits for, and the
// controller of the Data actions, made for the screen that shows them.
class DataManagementModule {
public:
    // `restart` ends the program in order and starts it again (see PendingRestart).
    DataManagementModule(AppDatabase& database, SessionRepository& sessions, ProjectRepository& projects,
                         const Clock& clock, std::unique_ptr<FileDialogService> dialogs,
                         std::function<void()> restart = {}, UnfinishedWrites* unfinished = nullptr);

    std::unique_ptr<DataManagementController> makeController();

    const std::unique_ptr<FileDialogService> dialogs;
    PendingRestart pendingRestart;

private:
    AppDatabase& _database;
    SessionRepository& _sessions;
    ProjectRepository& _projects;
    const Clock& _clock;
    UnfinishedWrites* _unfinished;
};

}  // namespace zorbel
