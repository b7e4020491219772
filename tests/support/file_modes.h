#pragma once

#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <sys/types.h>

namespace zorbel::testing {

// While it lives, the process creates files under `mask` (by default 022, the usual one, which
// leaves new files readable by every user).
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask = 022) : _previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(_previous); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t _previous;
};

// The permission bits of what is at `path` (-1 when nothing is), for comparison with 0600 or 0700.
inline int modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 0777);
}

}  // namespace zorbel::testing
