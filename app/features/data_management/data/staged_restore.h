#pragma once

#include <QString>

namespace zorbel {

// A restored database waits beside the live one under this name until the next start.
QString stagedRestorePath(const QString& databasePath);
// Where that start keeps the database the restore replaced.
QString keptBeforeRestorePath(const QString& databasePath);

// The file system steps of the swap, so that a test can stop it between any two of them. Each
// answers whether it succeeded.
class SwapFileOperations {
public:
    virtual ~SwapFileOperations() = default;
    virtual bool exists(const QString& path) = 0;
    // Whether both names lead to the same file on the disk.
    virtual bool sameFile(const QString& a, const QString& b) = 0;
    // Replaces whatever is at `to`, in one step.
    virtual bool rename(const QString& from, const QString& to) = 0;
    // A second name for the file at `existing`.
    virtual bool link(const QString& existing, const QString& newName) = 0;
    virtual bool remove(const QString& path) = 0;
};

// The real ones, on the disk.
class DiskFileOperations final : public SwapFileOperations {
public:
    bool exists(const QString& path) override;
    bool sameFile(const QString& a, const QString& b) override;
    bool rename(const QString& from, const QString& to) override;
    bool link(const QString& existing, const QString& newName) override;
    bool remove(const QString& path) override;
};

// Run at start-up before anything opens or checks the database: when a restore is staged, the
// current database (with its journal, if a crash left one) is kept as "<name>.before-restore" and
// the staged file takes its place. The swap can be stopped at any step and the next start carries
// it on; a step that fails is said on the console and the swap waits for the next start, with
// the database in place either way. Also clears what a restore stopped half-way left behind.
void applyStagedRestore(const QString& databasePath);
void applyStagedRestore(const QString& databasePath, SwapFileOperations& files);

}  // namespace zorbel
