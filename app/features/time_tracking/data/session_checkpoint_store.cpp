#include "features/time_tracking/data/session_checkpoint_store.h"

#include <stdexcept>

#include "core/platform/preferences_store.h"

namespace zorbel {
namespace {

// Instants the local calendar can represent: years 1 to 9999.
constexpr qint64 kMinInstantMs = -62135596800000LL;
constexpr qint64 kMaxInstantMs = 253402300799999LL;

QString key(const char* name) { return QString::fromLatin1(name); }

// Absent keys give nullopt; a present key that is not an integer makes the whole checkpoint
// unreadable rather than silently reading as absent.
std::optional<qint64> readInteger(const PreferencesStore& preferences, const char* name) {
    const QString k = key(name);
    if (!preferences.contains(k)) return std::nullopt;
    const std::optional<qint64> value = preferences.getInt(k);
    if (!value) throw UnreadableCheckpointError(std::string(name) + " is not an integer");
    return value;
}

DateTime readInstant(qint64 ms, const char* name) {
    if (ms < kMinInstantMs || ms > kMaxInstantMs) throw UnreadableCheckpointError(std::string(name) + " is out of range");
    return DateTime::fromMillisSinceEpoch(ms);
}

Duration readDuration(std::optional<qint64> ms, const char* name) {
    if (!ms) return Duration::zero();
    if (*ms < 0 || *ms > kMaxInstantMs) throw UnreadableCheckpointError(std::string(name) + " is out of range");
    return std::chrono::milliseconds(*ms);
}

}  // namespace

void SharedPrefsSessionCheckpointStore::saveNow(const SessionCheckpoint& checkpoint) {
    std::vector<std::pair<QString, QVariant>> values{
        {key(kStartedAtKey), QVariant::fromValue<qint64>(checkpoint.startedAt.millisSinceEpochFloor())},
        {key(kUpdatedAtKey), QVariant::fromValue<qint64>(checkpoint.updatedAt.millisSinceEpochFloor())},
        {key(kActiveKey), QVariant::fromValue<qint64>(truncatedMillis(checkpoint.activeDuration))},
        {key(kIdleKey), QVariant::fromValue<qint64>(truncatedMillis(checkpoint.idleDuration))},
    };
    QStringList removals;
    if (checkpoint.projectId)
        values.emplace_back(key(kProjectIdKey), QVariant::fromValue<qint64>(*checkpoint.projectId));
    else
        removals << key(kProjectIdKey);
    if (checkpoint.taskId)
        values.emplace_back(key(kTaskIdKey), QVariant::fromValue<qint64>(*checkpoint.taskId));
    else
        removals << key(kTaskIdKey);
    if (!_preferences.write(values, removals)) throw std::runtime_error("the session checkpoint could not be written");
}

std::optional<SessionCheckpoint> SharedPrefsSessionCheckpointStore::readNow() const {
    const std::optional<qint64> startedAt = readInteger(_preferences, kStartedAtKey);
    const std::optional<qint64> updatedAt = readInteger(_preferences, kUpdatedAtKey);
    if (!startedAt || !updatedAt) return std::nullopt;
    SessionCheckpoint checkpoint;
    checkpoint.startedAt = readInstant(*startedAt, kStartedAtKey);
    checkpoint.updatedAt = readInstant(*updatedAt, kUpdatedAtKey);
    checkpoint.activeDuration = readDuration(readInteger(_preferences, kActiveKey), kActiveKey);
    checkpoint.idleDuration = readDuration(readInteger(_preferences, kIdleKey), kIdleKey);
    checkpoint.projectId = readInteger(_preferences, kProjectIdKey);
    checkpoint.taskId = readInteger(_preferences, kTaskIdKey);
    return checkpoint;
}

void SharedPrefsSessionCheckpointStore::clearNow() {
    const QStringList keys{key(kStartedAtKey), key(kUpdatedAtKey), key(kActiveKey),
                           key(kIdleKey),      key(kProjectIdKey), key(kTaskIdKey)};
    if (!_preferences.write({}, keys)) throw std::runtime_error("the session checkpoint could not be cleared");
}

QCoro::Task<void> SharedPrefsSessionCheckpointStore::save(SessionCheckpoint checkpoint) {
    saveNow(checkpoint);
    co_return;
}

QCoro::Task<std::optional<SessionCheckpoint>> SharedPrefsSessionCheckpointStore::read() { co_return readNow(); }

QCoro::Task<void> SharedPrefsSessionCheckpointStore::clear() {
    clearNow();
    co_return;
}

}  // namespace zorbel
