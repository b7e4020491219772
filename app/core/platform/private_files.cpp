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
    PrivateFileWriter file(path, unfinished);
    file.write(content);
    file.commit();
}

PrivateFileWriter::PrivateFileWriter(const QString& path, UnfinishedWrites* unfinished)
    : _path(path), _unfinished(unfinished) {
    // QSaveFile was not enough: it reports success when its buffer cannot be flushed at the end
    // (a full disk leaves an empty file under the name) and ignores a failing sync.
    const QFileInfo chosen(path);
    // A link keeps pointing where it did; what it leads to is replaced.
    _target = chosen.isSymLink() && !chosen.canonicalFilePath().isEmpty() ? chosen.canonicalFilePath()
                                                                          : chosen.absoluteFilePath();
    if (QFileInfo(_target).exists() && !QFileInfo(_target).isWritable()) cannotWrite(path, QStringLiteral("read-only"));
    // Created open to the user alone.
    _part = std::make_unique<QTemporaryFile>(temporaryNameFor(_target));
    if (!_part->open()) cannotWrite(path, _part->errorString());
    _partName = _part->fileName();
    if (_unfinished) _unfinished->begin(_partName);
}

PrivateFileWriter::~PrivateFileWriter() {
    // Gone before it is forgotten: a kill in between leaves nothing the next start would miss.
    discard();
    _part.reset();
    if (_unfinished) _unfinished->end(_partName);
}

void PrivateFileWriter::write(QByteArrayView bytes) {
    if (_part->write(bytes.data(), bytes.size()) != bytes.size()) cannotWrite(_path, _part->errorString());
    _written += bytes.size();
}

void PrivateFileWriter::commit() {
    if (!_part->flush()) cannotWrite(_path, _part->errorString());
    syncToDisk(*_part, _path);
    if (_part->size() != _written) cannotWrite(_path, QStringLiteral("the file holds less than was written"));
    _part->close();
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(_partName.toStdU16String()),
                            std::filesystem::path(_target.toStdU16String()), error);
    if (error) cannotWrite(_path, QString::fromStdString(error.message()));
    _part->setAutoRemove(false);  // it is the file now
}

void PrivateFileWriter::discard() {
    if (!_part->autoRemove()) return;
    // Closed first: QFile::remove gives up when the close it makes fails to flush (a full disk).
    _part->close();
    _part->remove();
    _part->setAutoRemove(false);
}

}  // namespace zorbel
