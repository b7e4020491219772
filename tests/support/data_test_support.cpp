/*
 * Helpers for tests that move data in and out of files: file access that throws on failure,
 * dialogs with prepared answers, a job that blocks the database worker, and a guard that gives up
 * the right to bypass file permissions. The last two undo their effect in their destructors, so a
 * test that ends early leaves neither behind.
 */
#include "data_test_support.h"

#include <stdexcept>
#include <thread>

#include <QFile>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "await.h"

namespace zorbel::testing {
namespace {

// Both capability numbers are below 32, so their bits lie in the first of the two data structs.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Version 3 of the interface fills two structs, hence the array of two; pid 0 means the calling
// thread.
bool capabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

DateTime exportNow() { return DateTime::fromLocal({2026, 12, 14}, 12); }

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void execFixture(const QString& path, const QString& fixtureName) {
    const QString sql = QString::fromUtf8(
        readFile(QStringLiteral(ZORBEL_SOURCE_DIR "/tests/data_management/") + fixtureName));
    execDirect(path, {sql});
}

QCoro::Task<std::optional<QString>> FakeFileDialogs::saveFile(QString suggestedName) {
    // Recorded before the answer is taken, so a dialog that fails is still listed.
    asked << suggestedName;
    co_return _next();
}

QCoro::Task<std::optional<QString>> FakeFileDialogs::openFile() {
    asked << QStringLiteral("open");
    co_return _next();
}

std::optional<QString> FakeFileDialogs::_next() {
    // An empty queue is a failure, unlike a queued empty optional, which stands for a cancelled
    // dialog.
    if (answers.empty()) throw std::runtime_error("the dialog failed");
    std::optional<QString> answer = answers.front();
    answers.pop_front();
    return answer;
}

WorkerHold::WorkerHold(AppDatabase& database)
    : _job(database.run([released = _released](SQLite::Database&) {
          while (!released->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      })) {}

WorkerHold::~WorkerHold() { release(); }

void WorkerHold::release() {
    if (!_job) return;
    // The flag has to be set before waiting, or the job would never end and await would time out.
    _released->store(true);
    await(std::move(*_job));
    _job.reset();
}

void DataStack::open() { await(database.execute(QStringLiteral("SELECT 1;"))); }

FilePermissionsEnforced::FilePermissionsEnforced() {
    __user_cap_data_struct data[2]{};
    if (!capabilities(data)) throw std::runtime_error("capget failed");
    // With nothing to lower, _lowered stays false and the destructor raises nothing.
    if ((data[0].effective & kOverrides) == 0) return;
    // Only the effective set changes; the permitted set still allows the destructor to raise the
    // bits again.
    data[0].effective &= ~kOverrides;
    if (!setCapabilities(data)) throw std::runtime_error("capset failed");
    _lowered = true;
}

FilePermissionsEnforced::~FilePermissionsEnforced() {
    if (!_lowered) return;
    __user_cap_data_struct data[2]{};
    if (capabilities(data)) {
        data[0].effective |= kOverrides;
        setCapabilities(data);
    }
}

}  // namespace zorbel::testing
