#pragma once

#include <memory>

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

class QFile;
class QTemporaryFile;

namespace zorbel {

class UnfinishedWrites;

// What we keep is the user's alone, whatever the umask: our folders are 0700 and our files 0600,
// as the XDG base-directory convention asks.
inline constexpr QFileDevice::Permissions privateFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the folder `path` and every missing folder above it, each open to the user alone;
// folders that exist already keep their permissions (they may be the user's own choice). Returns
// an empty string when the folder is there afterwards, otherwise why it is not.
QString makePrivateFolders(const QString& path);

// Creates an empty file at `path` open to the user alone, unless something is there already.
// Returns whether something is at `path` afterwards.
bool createPrivateFile(const QString& path);

// Replaces the file at `path` with `content`, open to the user alone, once all of it is on the
// disk: it is written to a temporary file beside it (temporaryNameFor), synced, and renamed over
// it. A write that does not complete (a full disk, a file too large for the file system) leaves
// the old file, or nothing, under the name and throws std::runtime_error naming the path and the
// cause. `unfinished`, when given, remembers the temporary file while it exists, so the next
// start removes it if the process is killed half-way.
void writePrivateFile(const QString& path, const QByteArray& content, UnfinishedWrites* unfinished = nullptr);

// The same replacement written a piece at a time, for a file too large to hold in memory. Made
// on the thread that owns `unfinished` (its temporary file is created and remembered there);
// write, commit and discard may then run on another thread, one at a time. Nothing reaches `path`
// before commit; destroyed without a commit, it removes the temporary file and forgets it.
class PrivateFileWriter {
public:
    // Throws std::runtime_error when the temporary file cannot be made beside `path`.
    explicit PrivateFileWriter(const QString& path, UnfinishedWrites* unfinished = nullptr);
    ~PrivateFileWriter();
    PrivateFileWriter(const PrivateFileWriter&) = delete;
    PrivateFileWriter& operator=(const PrivateFileWriter&) = delete;

    // Throws when not all of `bytes` could be written.
    void write(QByteArrayView bytes);
    // Flushes and syncs what was written, checks that the file holds all of it and renames it over
    // `path`; throws, leaving `path` as it was, when any of that fails.
    void commit();
    // Removes the temporary file now, on the thread that writes (a large one takes a while).
    void discard();
    const QString& temporaryPath() const { return _partName; }

private:
    QString _path;
    QString _target;
    std::unique_ptr<QTemporaryFile> _part;
    QString _partName;
    qint64 _written = 0;
    UnfinishedWrites* _unfinished;
};

// The template of the temporary files written beside `path`: its name, six random characters
// and ".part" ("zorbel-export.csv.a1B2c3.part"), a pattern only our writes use.
QString temporaryNameFor(const QString& path);
// Whether `fileName` has the shape temporaryNameFor gives.
bool isTemporaryName(const QString& fileName);

// Asks the system to put what was written to `file` on the disk; throws std::runtime_error
// naming `name` and the cause when it reports that it could not (a full disk shows here on file
// systems that allocate late).
void syncToDisk(QFile& file, const QString& name);

}  // namespace zorbel
