#include "features/sync/application/sync_thread.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include "features/sync/files/journal_folder.h"

namespace zorbel {
namespace {

// Caps on what the watcher follows, so a folder full of entries costs no more than these; what is
// left out is still read by the poll.
constexpr int kMaxWatchedComputers = 64;
constexpr int kMaxWatchedFilesPerComputer = 16;

}  // namespace

SyncThread::SyncThread(QObject* home, std::function<void()> changed) : _home(home), _changed(std::move(changed)) {
    _thread.setObjectName(QStringLiteral("zorbel-sync"));
    _context = new Context;
    _context->moveToThread(&_thread);
    _thread.start();
}

SyncThread::~SyncThread() {
    // The watcher's notifier and the folder are let go on the thread that made them.
    Context* context = _context;
    QMetaObject::invokeMethod(
        context,
        [context] {
            delete context->watcher;
            context->watcher = nullptr;
            context->folder.reset();
        },
        Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
    delete _context;
}

void SyncThread::_post(std::function<void()> work) {
    QMetaObject::invokeMethod(_context, std::move(work), Qt::QueuedConnection);
}

void SyncThread::open(const QString& folder, const QString& device) {
    Context* context = _context;
    QObject* home = _home;
    std::function<void()> changed = _changed;
    _post([this, context, folder, device, home, changed] {
        context->folder = std::make_unique<JournalFolder>(folder, device);
        context->root = QDir(folder).filePath(QStringLiteral("Zorbel"));
        context->device = device;
        if (!context->watcher) {
            context->watcher = new QFileSystemWatcher(context);
            const auto notify = [this, home, changed] {
                _rewatch();
                QMetaObject::invokeMethod(home, changed, Qt::QueuedConnection);
            };
            QObject::connect(context->watcher, &QFileSystemWatcher::directoryChanged, context, notify);
            QObject::connect(context->watcher, &QFileSystemWatcher::fileChanged, context, notify);
        }
        if (const QStringList watched = context->watcher->files() + context->watcher->directories(); !watched.isEmpty())
            context->watcher->removePaths(watched);
        _rewatch();
    });
}

void SyncThread::rewatch() {
    _post([this] { _rewatch(); });
}

// Sync thread only. The watcher follows the Zorbel folder, every other computer's folder in it
// (a new journal file, a status file replaced) and their journal files (an append changes no
// folder), and is re-armed as computers and files appear; a folder that was missing is picked up
// by the poll. Its own folder is left out: this computer knows what it wrote.
void SyncThread::_rewatch() {
    QFileSystemWatcher* watcher = _context->watcher;
    if (!watcher || _context->root.isEmpty()) return;
    QStringList directories;
    QStringList files;
    const QDir root(_context->root);
    // Until the Zorbel folder is made, the sync folder itself, to see it come.
    if (!root.exists()) {
        const QString parent = QFileInfo(_context->root).path();
        if (QFileInfo(parent).isDir()) directories << QFileInfo(parent).absoluteFilePath();
    }
    if (root.exists()) {
        directories << root.absolutePath();
        const QFileInfoList computers = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QFileInfo& computer : computers.mid(0, kMaxWatchedComputers)) {
            if (computer.fileName() == _context->device) continue;
            directories << computer.absoluteFilePath();
            const QFileInfoList journals = QDir(computer.absoluteFilePath())
                                               .entryInfoList({QStringLiteral("journal-*.log")},
                                                              QDir::Files | QDir::NoSymLinks, QDir::Name);
            for (const QFileInfo& journal : journals.mid(0, kMaxWatchedFilesPerComputer))
                files << journal.absoluteFilePath();
        }
    }
    const QStringList watchedDirectories = watcher->directories();
    const QStringList watchedFiles = watcher->files();
    QStringList added;
    for (const QString& path : directories)
        if (!watchedDirectories.contains(path)) added << path;
    for (const QString& path : files)
        if (!watchedFiles.contains(path)) added << path;
    if (!added.isEmpty()) watcher->addPaths(added);
}

}  // namespace zorbel
