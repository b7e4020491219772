#pragma once

#include <QString>

namespace zorbel {

// A restored database waits beside the live one under this name until the next start.
QString stagedRestorePath(const QString& databasePath);
// Where that start keeps the database the restore replaced.
QString keptBeforeRestorePath(const QString& databasePath);

// Run at start-up before anything opens or checks the database: when a restore is staged, the
// current database (with its journal, if a crash left one) is kept as "<name>.before-restore" and
// the staged file takes its place. A swap that cannot be made is undone, said on the console, and
// tried again at the next start.
void applyStagedRestore(const QString& databasePath);

}  // namespace zorbel
