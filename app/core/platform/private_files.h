#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

class QFile;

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
