#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

namespace zorbel {

// The platform's dialogs for choosing a file to write or to read. No file-type filter, initial
// folder or button text is given, so any file can be chosen.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen full path, the suggested file name filled in; nothing when the user cancels.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString suggestedName) = 0;
    // The chosen file's path; nothing when the user cancels.
    virtual QCoro::Task<std::optional<QString>> openFile() = 0;
};

// QFileDialog: the desktop's portal or native dialog where there is one, Qt's own dialog
// elsewhere. Each is modal over the active window and awaited without a nested event loop
// (awaitDialog), so the window may go while it is open: that answers as a cancel.
class QtFileDialogService final : public FileDialogService {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName) override;
    QCoro::Task<std::optional<QString>> openFile() override;
};

// The platform's dialog for choosing an existing folder, as QtFileDialogService does it; nothing
// when the user cancels.
QCoro::Task<std::optional<QString>> chooseFolderDialog();

}  // namespace zorbel
