#include "features/data_management/data/staged_restore.h"

#include <cstdio>

#include <QFile>
#include <QFileInfo>

namespace zorbel {
namespace {

// SQLite's own companions of a database file, named after it.
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

bool exists(const QString& path) { return QFileInfo(path).exists(); }

bool removeIfPresent(const QString& path) { return !exists(path) || QFile::remove(path); }

void report(const char* what, const QString& path) {
    std::fprintf(stderr, "zorbel: the restored database was not put in place: cannot %s \"%s\"\n", what,
                 qPrintable(path));
}

}  // namespace

QString stagedRestorePath(const QString& databasePath) { return databasePath + QStringLiteral(".restore"); }

QString keptBeforeRestorePath(const QString& databasePath) {
    return databasePath + QStringLiteral(".before-restore");
}

void applyStagedRestore(const QString& databasePath) {
    const QString staged = stagedRestorePath(databasePath);
    if (!exists(staged)) return;
    const QString kept = keptBeforeRestorePath(databasePath);
    for (const QString& old : {kept, kept + QLatin1String(kCompanions[0]), kept + QLatin1String(kCompanions[1]),
                               kept + QLatin1String(kCompanions[2])}) {
        if (!removeIfPresent(old)) return report("remove", old);
    }
    const bool hadDatabase = exists(databasePath);
    if (hadDatabase && !QFile::rename(databasePath, kept)) return report("rename", databasePath);
    // A journal left beside the old file belongs to it: beside the restored one SQLite would play
    // it back into a file it was never written for.
    for (const char* companion : kCompanions) {
        const QString from = databasePath + QLatin1String(companion);
        if (exists(from) && !QFile::rename(from, kept + QLatin1String(companion))) {
            if (hadDatabase) QFile::rename(kept, databasePath);
            return report("rename", from);
        }
    }
    if (!QFile::rename(staged, databasePath)) {
        for (const char* companion : kCompanions) {
            if (exists(kept + QLatin1String(companion)))
                QFile::rename(kept + QLatin1String(companion), databasePath + QLatin1String(companion));
        }
        if (hadDatabase) QFile::rename(kept, databasePath);
        report("rename", staged);
    }
}

}  // namespace zorbel
