#include "features/data_management/data/backup_service.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "core/platform/private_files.h"
#include "core/platform/unfinished_writes.h"
#include "core/utils/scope_exit.h"
#include "database/app_database.h"
#include "features/data_management/data/staged_restore.h"

namespace zorbel {
namespace {

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

bool sameFile(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// SQLite opens whatever it is given and waits on it: a FIFO would hold the database's worker
// until something writes to it, for good. Links are followed; only what they lead to counts.
void requireRegularFile(const QString& path) {
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::path(path.toStdU16String()), error);
    if (error) fail(QStringLiteral("cannot read \"%1\": %2").arg(path, QString::fromStdString(error.message())));
    if (status.type() != std::filesystem::file_type::regular)
        fail(QStringLiteral("\"%1\" is not a regular file").arg(path));
}

// Written completely and on the disk before it is given its final name.
void copyDurably(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read \"%1\": %2").arg(from, source.errorString()));
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate, privateFilePermissions))
        fail(QStringLiteral("cannot write \"%1\": %2").arg(to, target.errorString()));
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        if (target.write(chunk) != chunk.size())
            fail(QStringLiteral("cannot write \"%1\": %2").arg(to, target.errorString()));
    }
    if (source.error() != QFileDevice::NoError)
        fail(QStringLiteral("cannot read \"%1\": %2").arg(from, source.errorString()));
    if (!target.flush()) fail(QStringLiteral("cannot write \"%1\": %2").arg(to, target.errorString()));
    syncToDisk(target, to);
}

}  // namespace

QString BackupService::_databaseFile() const { return _database.filePath(); }

QCoro::Task<void> BackupService::backupTo(QString path) {
    const QString live = _databaseFile();
    // Deleting an existing file at the path would delete the database itself.
    for (const char* suffix : {"", "-journal", "-wal"}) {
        if (sameFile(path, live + QLatin1String(suffix))) fail(QStringLiteral("a backup cannot replace the database"));
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (const QString why = makePrivateFolders(folder); !why.isEmpty())
        fail(QStringLiteral("cannot create the folder \"%1\": %2").arg(folder, why));
    // The copy is written beside its final name and renamed over it once it is on the disk, so
    // whatever stops it half-way, the name holds the previous backup or nothing, never a part of a
    // copy. The temporary file starts empty and open to the user alone; SQLite copies into an
    // empty file and keeps its permissions. It is removed when anything fails.
    QTemporaryFile part(temporaryNameFor(QFileInfo(path).absoluteFilePath()));
    if (!part.open()) fail(QStringLiteral("cannot write in \"%1\": %2").arg(folder, part.errorString()));
    part.close();
    // A copy of a large database takes a while: a process killed meanwhile leaves the part for the
    // next start to remove.
    if (_unfinished) _unfinished->begin(part.fileName());
    const ScopeExit forget([this, &part, name = part.fileName()] {
        if (part.autoRemove()) part.remove();
        if (_unfinished) _unfinished->end(name);
    });
    auto job = _database.run([path, partPath = part.fileName()](SQLite::Database& db) {
        // After a restore the connection refuses writes; the copy writes only to its own file,
        // so it is let through, in the same job, so nothing else slips in meanwhile.
        const bool refusing = db.execAndGet("PRAGMA query_only;").getInt() != 0;
        if (refusing) db.exec("PRAGMA query_only = OFF;");
        const ScopeExit refuseAgain([&db, refusing] {
            try {
                if (refusing) db.exec("PRAGMA query_only = ON;");
            } catch (const std::exception& e) {
                // Only a connection past use fails here; the next one refuses writes anyway.
                qWarning("zorbel: cannot turn writes off again after the backup: %s", e.what());
            }
        });
        AppDatabase::executeOn(db, QStringLiteral("VACUUM INTO ?"), {SqlValue{partPath}});
        QFile written(partPath);
        if (!written.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read \"%1\": %2").arg(partPath, written.errorString()));
        syncToDisk(written, partPath);
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(partPath.toStdU16String()),
                                std::filesystem::path(path.toStdU16String()), error);
        if (error) fail(QStringLiteral("cannot replace \"%1\": %2").arg(path, QString::fromStdString(error.message())));
    });
    co_await job;
    part.setAutoRemove(false);  // it is the backup now
}

QCoro::Task<void> BackupService::restoreFrom(QString path) {
    const QString live = _databaseFile();
    const QString staged = stagedRestorePath(live);
    const QString part = staged + QStringLiteral(".part");
    auto job = _database.replaceAtNextStart([path, staged, part] {
        // Checked before anything is written anywhere, and once more as copied: the copy is what
        // the next start will open.
        requireRegularFile(path);
        AppDatabase::verifyRestorable(path);
        const ScopeExit dropPart([&part] { QFile::remove(part); });
        copyDurably(path, part);
        AppDatabase::verifyRestorable(part);
        if (QFileInfo(staged).exists() && !QFile::remove(staged))
            fail(QStringLiteral("cannot replace \"%1\"").arg(staged));
        if (!QFile::rename(part, staged)) fail(QStringLiteral("cannot rename \"%1\"").arg(part));
    });
    co_await job;
}

}  // namespace zorbel
