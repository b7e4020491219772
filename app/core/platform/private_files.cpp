#include "core/platform/private_files.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zorbel {

QString makePrivateFolders(const QString& path) {
    namespace fs = std::filesystem;
    const fs::path target = fs::absolute(fs::path(path.toStdU16String()));
    std::error_code error;
    // Created from the top down, each made private before anything can be put in it.
    fs::path at;
    for (const fs::path& part : target) {
        at /= part;
        if (fs::is_directory(at, error)) continue;
        if (!fs::create_directory(at, error)) {
            if (error) break;
            continue;  // made meanwhile by someone else
        }
        fs::permissions(at, fs::perms::owner_all, fs::perm_options::replace, error);
        if (error) break;
    }
    if (error) return QString::fromStdString(error.message());
    return fs::is_directory(target, error) ? QString() : QStringLiteral("not a folder");
}

bool createPrivateFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, privateFilePermissions) || QFileInfo::exists(path);
}

void writePrivateFile(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    // The new file would take the old one's permissions, or be readable by every user.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(privateFilePermissions) ||
        file.write(content) != content.size() || !file.commit()) {
        throw std::runtime_error(QStringLiteral("cannot write \"%1\": %2").arg(path, file.errorString()).toStdString());
    }
}

}  // namespace zorbel
