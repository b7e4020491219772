#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace zorbel {

class AppDatabase;
class UnfinishedWrites;

// Copies of the whole database: a backup written through the open connection, and a restore that
// checks the chosen file and stages it to replace the database at the next start.
class BackupService {
public:
    // `unfinished`, when given, remembers the backup's temporary file while it is written.
    explicit BackupService(AppDatabase& database, UnfinishedWrites* unfinished = nullptr)
        : _database(database), _unfinished(unfinished) {}

    // Writes a complete, consistent copy of the database to `path`, creating its folder and
    // replacing a file already there once the copy is complete and on the disk. A failure, or the
    // end of the process half-way, leaves at `path` what was there before.
    QCoro::Task<void> backupTo(QString path);
    // Checks that the file at `path` is a database this version can use and stages a copy of it
    // beside the live one; the next start puts it in place. The live file is never touched, and
    // from then on nothing more is written through the open connection. A file that fails the
    // check fails the restore and changes nothing.
    QCoro::Task<void> restoreFrom(QString path);

private:
    QString _databaseFile() const;

    AppDatabase& _database;
    UnfinishedWrites* _unfinished;
};

}  // namespace zorbel
