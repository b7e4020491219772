#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "features/sync/domain/journal_line.h"

namespace zorbel {

// Where one journal file of one computer has been read up to.
struct JournalCursor {
    QString device;  // the computer id (its folder name)
    QString file;  // the file name inside that folder, e.g. "journal-0001.log" or a sync-conflict copy
    qint64 offset = 0;  // bytes consumed (whole lines)
    bool operator==(const JournalCursor&) const = default;
};

struct FolderProblem {
    enum class Kind { FolderMissing, FolderNotWritable, UnreadableFile, CorruptLine, ForeignLinesInOwnJournal };
    Kind kind;
    QString device;  // the computer concerned, empty for the folder itself
    QString file;
    QString detail;  // for the status line and the log: what and where
};

struct OthersRead {
    std::vector<std::pair<QString, JournalEntry>> entries;  // (device, entry), in file order
    std::vector<JournalCursor> cursors;  // every cursor after this read (unchanged ones too)
    std::vector<FolderProblem> problems;
    bool more = false;  // a byte cap was reached: call again with the new cursors
};

// <folder>/Zorbel/<device>/status.json, rewritten whole (temp file + rename).
struct ComputerStatus {
    QString device, name;  // name = sync_device_name
    std::int64_t writtenAt = 0;  // epoch ms
    std::optional<QString> projectName, taskName;  // the running session, if any
    std::optional<std::int64_t> runningSince;  // epoch ms
    std::int64_t activeMs = 0;
    bool operator==(const ComputerStatus&) const = default;
};

// One computer's view of the sync folder:
//
//   <sync folder>/Zorbel/<computer id>/journal-0001.log, journal-0002.log, ...   its operations
//   <sync folder>/Zorbel/<computer id>/status.json                               its running session
//
// Each computer writes only into the folder named by its own id (a lowercase UUID) and reads the
// others'. Not tied to a thread, but meant for the sync thread only: it does blocking file I/O,
// and remembers which odd entries of the folder it has reported already.
//
// Anyone could write into the sync folder, so: paths are made only from the folder given, this
// computer's id and directory entries whose names have the expected shape, never from what a file
// holds; links (and Windows junctions) are not followed, and a folder or file that is one is left
// out and reported once; every listing and every read is capped.
class JournalFolder {
public:
    // A journal file that passes this size is left for a new one, so no file grows forever.
    static constexpr qint64 kDefaultRotateBytes = 64 * 1024 * 1024;
    // At most this many entries are looked at in the Zorbel folder and in each computer's.
    static constexpr int kMaxListing = 4096;
    static constexpr qint64 kMaxStatusBytes = 16 * 1024;

    JournalFolder(QString syncFolder, QString ownDevice, qint64 rotateBytes = kDefaultRotateBytes);

    // The sync folder missing, not a directory, or not writable.
    std::optional<FolderProblem> check() const;
    // This computer's journal: the highest seq written there (0 when none), read from its tail.
    // A last line not yet whole (a crash mid-write) does not count.
    std::int64_t lastOwnSeq() const;
    // Appends `lines` (seq, operation JSON as the outbox holds it; seqs increasing, above
    // lastOwnSeq()) to this computer's journal, flushed and fsynced; false with `error` set on
    // failure (lastOwnSeq() then says how far it got). A last line left unfinished by a crash is
    // cut off first, so that it never joins the next line into one that no reader accepts.
    bool append(const std::vector<std::pair<std::int64_t, QByteArray>>& lines, QString* error);
    // Every other computer's journal files (and Syncthing's *.sync-conflict-* copies of them, read
    // as more operations of the same computer), from the given cursors, at most about `maxBytes`
    // this call (always at least one line's worth, so a read makes progress). Cursors of files not
    // found this time are handed back unchanged (a share unmounted for a while reads on from where
    // it was); a file now shorter than its cursor was replaced, and is read again from its start.
    OthersRead readOthers(const std::vector<JournalCursor>& from, qint64 maxBytes = 8 * 1024 * 1024) const;
    // Lines of this computer's own journal files (its conflict copies included) that it did not
    // write: a copy of its home folder writing under the same id. `written` maps seq -> operation
    // JSON as this computer wrote it (the outbox's text), for every seq appended from its lowest
    // on; it may hold only the recent ones: lines below its lowest seq are checked only for the
    // computer that made them. Reads the whole of this computer's journal: for a start, not for
    // every sync.
    std::optional<FolderProblem> foreignLinesInOwnJournal(const std::map<std::int64_t, QByteArray>& written) const;
    // Replaces this computer's status.json. The temporary file is named ".syncthing.zorbel-status-
    // XXXXXX.tmp": Syncthing takes names beginning with ".syncthing." for its own temporary files,
    // never sends them, and removes one left for a day; other engines may carry it, harmlessly,
    // since readers read status.json alone.
    bool writeStatus(const ComputerStatus& status, QString* error);
    // Every other computer's status, validated (at most kMaxStatusBytes, every field's type and
    // range, the device its folder's); one that cannot be read is left out, and said in `problems`.
    std::vector<ComputerStatus> readStatuses(std::vector<FolderProblem>* problems = nullptr) const;

    // The folder of the computers: <sync folder>/Zorbel.
    QString computersFolder() const;
    // This computer's own folder in it.
    QString ownFolder() const;

private:
    struct JournalFile {
        QString name;
        int number = 0;
        bool conflictCopy = false;
    };
    std::vector<JournalFile> journalFiles(const QString& folder, const QString& device,
                                          std::vector<FolderProblem>* problems) const;
    std::vector<QString> otherDevices(std::vector<FolderProblem>* problems) const;
    void reportOnce(std::vector<FolderProblem>* problems, FolderProblem problem) const;
    bool ensureOwnFolder(QString* error);

    QString _syncFolder;
    QString _ownDevice;
    qint64 _rotateBytes;
    // What was reported once already ("device/file: why"); the sync thread alone touches it.
    mutable std::set<QString> _reported;
};

}  // namespace zorbel
