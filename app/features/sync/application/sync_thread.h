#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include <QObject>
#include <QString>
#include <QThread>

#include "core/utils/qcoro_task.h"

class QFileSystemWatcher;

namespace zorbel {

class JournalFolder;

// The thread the sync folder is read and written on, with the one JournalFolder of the folder
// and the watcher of `<folder>/Zorbel`. A slow or vanished share stalls this thread, never the
// screens or the database. Built and destroyed on the UI thread.
class SyncThread {
public:
    // `changed` is called on the UI thread (through `home`) when the watcher sees the folder move.
    SyncThread(QObject* home, std::function<void()> changed);
    // Waits for the job under way; jobs not started are dropped with their callers.
    ~SyncThread();
    SyncThread(const SyncThread&) = delete;
    SyncThread& operator=(const SyncThread&) = delete;

    // Points the thread at `folder` as the computer `device` (a new JournalFolder, the watcher
    // moved); runs after the jobs already asked for.
    void open(const QString& folder, const QString& device);

    // Runs fn(folder) on the thread and resumes the caller on the UI thread with its result.
    template <typename Fn> auto run(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn&, JournalFolder&>>;

private:
    class Hop;
    struct Context;
    void _post(std::function<void()> work);
    void _rewatch();

    QObject* _home;
    std::function<void()> _changed;
    QThread _thread;
    // Lives on the thread: the folder, the watcher.
    Context* _context = nullptr;
};

struct SyncThread::Context : QObject {
    std::unique_ptr<JournalFolder> folder;
    QFileSystemWatcher* watcher = nullptr;
    QString root;  // <folder>/Zorbel
};

// Suspends the caller until `work` has run on the thread, then resumes it on the home object's
// thread. When the home object is gone by then, the caller is never resumed.
class SyncThread::Hop {
public:
    Hop(SyncThread& thread, std::function<void()> work) : _thread(thread), _work(std::move(work)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller) {
        QObject* home = _thread._home;
        _thread._post([work = std::move(_work), home, caller] {
            work();
            QMetaObject::invokeMethod(
                home, [caller] { caller.resume(); }, Qt::QueuedConnection);
        });
    }
    void await_resume() const noexcept {}

private:
    SyncThread& _thread;
    std::function<void()> _work;
};

template <typename Fn> auto SyncThread::run(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn&, JournalFolder&>> {
    using R = std::invoke_result_t<Fn&, JournalFolder&>;
    std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> result;
    std::exception_ptr error;
    Context* context = _context;
    co_await Hop(*this, [&fn, &result, &error, context] {
        try {
            if (!context->folder) throw std::runtime_error("the sync folder is not open");
            if constexpr (std::is_void_v<R>) {
                fn(*context->folder);
                result.emplace(true);
            } else {
                result.emplace(fn(*context->folder));
            }
        } catch (...) {
            error = std::current_exception();
        }
    });
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*result);
}

}  // namespace zorbel
