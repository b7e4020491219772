#include "features/data_management/data/staged_restore.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zorbel {
namespace {

namespace fs = std::filesystem;

// SQLite's own companions of a database file, named after it.
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

QString companion(const QString& file, const char* suffix) { return file + QLatin1String(suffix); }

void report(const char* what, const QString& path) {
    std::fprintf(stderr, "zorbel: staged restore: cannot %s \"%s\"; the next start tries again\n", what,
                 qPrintable(path));
}

// The names of one swap. The swap keeps two things true whenever it stops: the old data is in the
// folder (as the database or as the kept copy) and so is the restored data (as the staged file or
// as the database). The database's name is never empty on the way: the kept copy starts as a
// second name of the database, and the staged file then replaces the database in one rename. A
// journal belongs to the file it was written for and moves with it. The steps, each recognised
// on the disk by the next start, which carries on from there:
//  1. A kept copy from an earlier restore (".before-restore" as a file of its own, not a second
//     name of the database) is set aside as ".before-restore.old": companions first, the file
//     last, so while it is still in place everything under its name is its own.
//  2. The database gets ".before-restore" as its second name.
//  3. The database's companions move to the kept copy's names.
//  4. The staged file replaces the database: the restore is done.
//  5. The set-aside copy is deleted, companions first. It is deleted only once the kept copy is a
//     file of its own again, i.e. after a finished swap; a copy set aside and found while the
//     earlier kept copy is still in place is older than both (a swap that could not delete it).
class Swap {
public:
    Swap(const QString& databasePath, SwapFileOperations& files)
        : _files(files),
          _database(databasePath),
          _staged(stagedRestorePath(databasePath)),
          _kept(keptBeforeRestorePath(databasePath)),
          _setAside(_kept + QStringLiteral(".old")) {}

    void run() {
        // What a restore stopped while copying left behind: it was never staged.
        const QString part = _staged + QStringLiteral(".part");
        if (_files.exists(part) && !_files.remove(part)) report("remove", part);
        if (!_files.exists(_staged)) {
            _dropSupersededCopy();  // the last step of a swap stopped just before it
            return;
        }
        const bool hadDatabase = _files.exists(_database);
        if (hadDatabase) {
            if (!_setAsideEarlierCopy() || !_keepDatabase()) return;
            if (!_moveCompanions(_database, _kept)) return _putBackCompanions();
        } else {
            // A journal without its database was written for no file that is left.
            for (const char* suffix : kCompanions) {
                if (!_removeIfPresent(companion(_database, suffix))) return;
            }
        }
        if (!_files.rename(_staged, _database)) {
            report("rename", _staged);
            if (hadDatabase) _putBackCompanions();
            return;
        }
        _dropSupersededCopy();
    }

private:
    bool _removeIfPresent(const QString& path) {
        if (!_files.exists(path) || _files.remove(path)) return true;
        report("remove", path);
        return false;
    }

    bool _keptIsItsOwnFile() { return _files.exists(_kept) && !_files.sameFile(_kept, _database); }

    bool _dropSupersededCopy() {
        if (!_files.exists(_setAside) || !_keptIsItsOwnFile()) return true;
        for (const char* suffix : kCompanions) {
            if (!_removeIfPresent(companion(_setAside, suffix))) return false;
        }
        return _removeIfPresent(_setAside);
    }

    bool _moveCompanions(const QString& from, const QString& to) {
        for (const char* suffix : kCompanions) {
            const QString source = companion(from, suffix);
            if (_files.exists(source) && !_files.rename(source, companion(to, suffix))) {
                report("rename", source);
                return false;
            }
        }
        return true;
    }

    bool _setAsideEarlierCopy() {
        if (!_keptIsItsOwnFile()) return true;
        if (!_dropSupersededCopy() || !_moveCompanions(_kept, _setAside)) return false;
        if (_files.rename(_kept, _setAside)) return true;
        report("rename", _kept);
        return false;
    }

    bool _keepDatabase() {
        if (_files.exists(_kept)) return true;  // already its second name
        // Companions whose kept copy is gone would be taken for the new copy's own.
        for (const char* suffix : kCompanions) {
            if (!_removeIfPresent(companion(_kept, suffix))) return false;
        }
        if (_files.link(_database, _kept)) return true;
        report("keep a second name of", _database);
        return false;
    }

    // The swap waits for the next start, and until then the database is used as it is: with its
    // own journal beside it.
    void _putBackCompanions() {
        if (!_files.sameFile(_kept, _database)) return;
        for (const char* suffix : kCompanions) {
            const QString moved = companion(_kept, suffix);
            if (_files.exists(moved) && !_files.exists(companion(_database, suffix)))
                _files.rename(moved, companion(_database, suffix));
        }
    }

    SwapFileOperations& _files;
    const QString _database;
    const QString _staged;
    const QString _kept;
    const QString _setAside;
};

fs::path native(const QString& path) { return fs::path(path.toStdU16String()); }

}  // namespace

bool DiskFileOperations::exists(const QString& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(native(path), error));
}

bool DiskFileOperations::sameFile(const QString& a, const QString& b) {
    std::error_code error;
    return fs::equivalent(native(a), native(b), error) && !error;
}

bool DiskFileOperations::rename(const QString& from, const QString& to) {
    std::error_code error;
    fs::rename(native(from), native(to), error);
    return !error;
}

bool DiskFileOperations::link(const QString& existing, const QString& newName) {
    std::error_code error;
    fs::create_hard_link(native(existing), native(newName), error);
    return !error;
}

bool DiskFileOperations::remove(const QString& path) {
    std::error_code error;
    fs::remove(native(path), error);
    return !error;
}

QString stagedRestorePath(const QString& databasePath) { return databasePath + QStringLiteral(".restore"); }

QString keptBeforeRestorePath(const QString& databasePath) { return databasePath + QStringLiteral(".before-restore"); }

void applyStagedRestore(const QString& databasePath, SwapFileOperations& files) { Swap(databasePath, files).run(); }

void applyStagedRestore(const QString& databasePath) {
    DiskFileOperations files;
    applyStagedRestore(databasePath, files);
}

}  // namespace zorbel
