#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace zorbel {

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

// Replaces the file at `path` with `content` at once (QSaveFile), open to the user alone: a
// failure leaves the old file as it was. Throws std::runtime_error naming the path and the cause.
void writePrivateFile(const QString& path, const QByteArray& content);

}  // namespace zorbel
