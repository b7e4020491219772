/*
 * Makes writes in a folder fail for lack of room, by one of two routes chosen at construction. If
 * the mount succeeded, fill() uses up its space with a filler file; if not, it lowers a
 * process-wide limit, which affects files outside the folder too. The destructor restores the
 * limit or detaches the mount.
 */
#include "no_room_folder.h"

#include <csignal>
#include <stdexcept>

#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace zorbel::testing {
namespace {

constexpr const char* kFiller = "zz-filler";

}  // namespace

NoRoomFolder::NoRoomFolder(QString folder) : _folder(std::move(folder)) {
    if (!QDir().mkpath(_folder)) throw std::runtime_error("cannot create the folder");
    _mounted = ::geteuid() == 0 &&
               ::mount("tmpfs", QFile::encodeName(_folder).constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
}

NoRoomFolder::~NoRoomFolder() {
    if (_limited) ::setrlimit(RLIMIT_FSIZE, &_previous);
    if (_mounted) ::umount2(QFile::encodeName(_folder).constData(), MNT_DETACH);
}

void NoRoomFolder::fill() {
    if (_mounted) {
        QFile filler(QDir(_folder).filePath(QLatin1String(kFiller)));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw std::runtime_error("cannot create the filler");
        // Blocks go in until one is cut short or refused, then single bytes take what is left.
        // Unbuffered mode makes each write() report the real result.
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size()) {}
        const QByteArray byte(1, 'f');
        while (filler.write(byte) == 1) {}
        return;
    }
    // Past the limit a write fails with EFBIG, and the signal that would end the process first is
    // ignored.
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &_previous);
    // Only the soft limit drops; the hard one stays, so the destructor can raise the soft limit
    // again without privileges.
    rlimit limited = _previous;
    limited.rlim_cur = 0;
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) throw std::runtime_error("cannot set the file-size limit");
    _limited = true;
}

QStringList NoRoomFolder::entries() const {
    QStringList names = QDir(_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.removeAll(QLatin1String(kFiller));
    return names;
}

}  // namespace zorbel::testing
