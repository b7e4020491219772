#include "core/platform/private_files.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "core/platform/unfinished_writes.h"
#include "core/utils/scope_exit.h"

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zorbel {
namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& why) {
    throw std::runtime_error(QStringLiteral("cannot write \"%1\": %2").arg(path, why).toStdString());
}

}  // namespace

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

QString temporaryNameFor(const QString& path) { return path + QStringLiteral(".XXXXXX.part"); }

bool isTemporaryName(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^.+\\.[A-Za-z0-9]{6}\\.part$"));
    return pattern.match(fileName).hasMatch();
}

void syncToDisk(QFile& file, const QString& name) {
#ifdef Q_OS_WIN
    const bool synced = _commit(file.handle()) == 0;
#else
    const bool synced = ::fsync(file.handle()) == 0;
#endif
    if (!synced) {
        const std::error_code why(errno, std::generic_category());
        throw std::runtime_error(QStringLiteral("cannot flush \"%1\" to the disk: %2")
                                     .arg(name, QString::fromStdString(why.message()))
                                     .toStdString());
    }
}

void writePrivateFile(const QString& path, const QByteArray& content, UnfinishedWrites* unfinished) {
    // QSaveFile was not enough: it reports success when its buffer cannot be flushed at the end
    // (a full disk leaves an empty file under the name) and ignores a failing sync.
    const QFileInfo chosen(path);
    // A link keeps pointing where it did; what it leads to is replaced.
    const QString target = chosen.isSymLink() && !chosen.canonicalFilePath().isEmpty() ? chosen.canonicalFilePath()
                                                                                       : chosen.absoluteFilePath();
    if (QFileInfo(target).exists() && !QFileInfo(target).isWritable()) cannotWrite(path, QStringLiteral("read-only"));
    // Created open to the user alone.
    QTemporaryFile part(temporaryNameFor(target));
    if (!part.open()) cannotWrite(path, part.errorString());
    if (unfinished) unfinished->begin(part.fileName());
    // Gone before it is forgotten: a kill in between leaves nothing the next start would miss.
    const ScopeExit forget([unfinished, &part, name = part.fileName()] {
        if (part.autoRemove()) part.remove();
        if (unfinished) unfinished->end(name);
    });
    if (part.write(content) != content.size() || !part.flush()) cannotWrite(path, part.errorString());
    syncToDisk(part, path);
    if (part.size() != content.size()) cannotWrite(path, QStringLiteral("the file holds less than was written"));
    part.close();
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(part.fileName().toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error) cannotWrite(path, QString::fromStdString(error.message()));
    part.setAutoRemove(false);  // it is the file now
}

}  // namespace zorbel
