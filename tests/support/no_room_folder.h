#pragma once

#include <sys/resource.h>

#include <QString>

namespace zorbel::testing {

// A folder where writing more than a few bytes fails as it does on a full disk. As root, a small
// tmpfs is mounted over it and, at fill(), filled to the last byte (writes fail with ENOSPC, the
// real thing). Otherwise fill() sets this process's file-size limit to nothing, so every write
// of a byte fails, with EFBIG, through the same calls. Files put there before fill() are the ones a failed write must
// leave as they were.
class NoRoomFolder {
public:
    explicit NoRoomFolder(QString folder);
    ~NoRoomFolder();
    NoRoomFolder(const NoRoomFolder&) = delete;
    NoRoomFolder& operator=(const NoRoomFolder&) = delete;

    bool isFullFileSystem() const { return _mounted; }
    void fill();
    // The folder's entries, hidden ones included, without the filler.
    QStringList entries() const;

private:
    QString _folder;
    bool _mounted = false;
    bool _limited = false;
    rlimit _previous{};
};

}  // namespace zorbel::testing
