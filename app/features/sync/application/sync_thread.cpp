/*
 * Does the folder work on one thread of its own by posting closures to a context object that lives
 * there. Opening a folder replaces the journal object, drops the old watches and sets new ones. A
 * notification first re-arms the watcher on that thread, then queues the callback to the home
 * object. While the thread runs, the folder, watcher and root path are touched only there, so they
 * need no lock.
 */
#include "features/sync/application/sync_thread.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include "features/sync/files/journal_folder.h"

namespace zorbel {

SyncThread::SyncThread(QObject* home, std::function<void()> changed) : _home(home), _changed(std::move(changed)) {
    _thread.setObjectName(QStringLiteral("zorbel-sync"));
    _context = new Context;
    // A queued call runs on the thread its receiver lives in; without this move the jobs would run
    // on the thread that built the object.
    _context->moveToThread(&_thread);
    _thread.start();
}

SyncThread::~SyncThread() {
    // The watcher's notifier and the folder are let go on the thread that made them.
    Context* context = _context;
    // Queued behind the jobs already posted, so those run first. It blocks, so it must not be
    // called from the sync thread, which would then wait for itself.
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
        if (!context->watcher) {
            context->watcher = new QFileSystemWatcher(context);
            const auto notify = [this, home, changed] {
                _rewatch();
                QMetaObject::invokeMethod(home, changed, Qt::QueuedConnection);
            };
            QObject::connect(context->watcher, &QFileSystemWatcher::directoryChanged, context, notify);
            QObject::connect(context->watcher, &QFileSystemWatcher::fileChanged, context, notify);
        }
        // _rewatch only adds paths, so the watches of the previous folder have to go here.
        if (const QStringList watched = context->watcher->files() + context->watcher->directories(); !watched.isEmpty())
            context->watcher->removePaths(watched);
        _rewatch();
    });
}

// Sync thread only. The watcher follows the Zorbel folder and every computer folder in it, and
// is re-armed as computers appear (a folder that was missing is picked up by the poll).
void SyncThread::_rewatch() {
    QFileSystemWatcher* watcher = _context->watcher;
    if (!watcher || _context->root.isEmpty()) return;
    // A root holding two computer folders gives three paths; a missing root gives none, and
    // nothing is added.
    QStringList paths;
    const QDir root(_context->root);
    if (root.exists()) {
        paths << root.absolutePath();
        for (const QFileInfo& entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            paths << entry.absoluteFilePath();
    }
    const QStringList watched = watcher->directories();
    QStringList added;
    for (const QString& path : paths)
        if (!watched.contains(path)) added << path;
    if (!added.isEmpty()) watcher->addPaths(added);
}

}  // namespace zorbel
