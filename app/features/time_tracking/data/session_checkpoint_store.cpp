/*
 * Keeps session checkpoints in the preferences store in three places: the running one under fixed
 * keys, sessions waiting to be stored in a group keyed by their start, and text copies of
 * set-aside entries in a numbered group. A session moves between places by passing its new values
 * and the old keys to a single write call. Reading checks types and ranges: a damaged running
 * checkpoint throws, while a damaged waiting entry is skipped until it is set aside. The task
 * methods do their work without awaiting anything, and a failed write throws into the task.
 */
#include "features/time_tracking/data/session_checkpoint_store.h"

#include <stdexcept>

#include "core/platform/preferences_store.h"

namespace zorbel {
namespace {

// Instants the local calendar can represent: years 1 to 9999.
constexpr qint64 kMinInstantMs = -62135596800000LL;
// Also the ceiling readDuration puts on a stored duration.
constexpr qint64 kMaxInstantMs = 253402300799999LL;

// Serves as the label in range errors, which parseUnsaved catches; the keys themselves are built
// from kUnsavedGroup.
constexpr const char* kUnsavedGroupName = "session_unsaved";

QString key(const char* name) { return QString::fromLatin1(name); }

// Absent keys give nullopt; a present key that is not an integer makes the whole checkpoint
// unreadable rather than silently reading as absent.
std::optional<qint64> readInteger(const PreferencesStore& preferences, const char* name) {
    const QString k = key(name);
    if (!preferences.contains(k)) return std::nullopt;
    // The key is known to exist here, so an empty answer means a wrong type, not absence.
    const std::optional<qint64> value = preferences.getInt(k);
    if (!value) throw UnreadableCheckpointError(std::string(name) + " is not an integer");
    return value;
}

DateTime readInstant(qint64 ms, const char* name) {
    // Both ends are accepted: 253402300799999 passes and 253402300800000 throws. The check comes
    // before the conversion so that no DateTime is built from an instant out of range.
    if (ms < kMinInstantMs || ms > kMaxInstantMs)
        throw UnreadableCheckpointError(std::string(name) + " is out of range");
    return DateTime::fromMillisSinceEpoch(ms);
}

Duration readDuration(std::optional<qint64> ms, const char* name) {
    // A missing duration counts as zero, so a checkpoint holding just its two instants still
    // reads.
    if (!ms) return Duration::zero();
    if (*ms < 0 || *ms > kMaxInstantMs) throw UnreadableCheckpointError(std::string(name) + " is out of range");
    return std::chrono::milliseconds(*ms);
}

}  // namespace

void SharedPrefsSessionCheckpointStore::saveNow(const SessionCheckpoint& checkpoint) {
    // fromValue<qint64> fixes the stored type at 64 bits whatever the argument's own type. Parts
    // of a millisecond are dropped, so a checkpoint read back may differ slightly from the one
    // saved.
    std::vector<std::pair<QString, QVariant>> values{
        {key(kStartedAtKey), QVariant::fromValue<qint64>(checkpoint.startedAt.millisSinceEpochFloor())},
        {key(kUpdatedAtKey), QVariant::fromValue<qint64>(checkpoint.updatedAt.millisSinceEpochFloor())},
        {key(kActiveKey), QVariant::fromValue<qint64>(truncatedMillis(checkpoint.activeDuration))},
        {key(kIdleKey), QVariant::fromValue<qint64>(truncatedMillis(checkpoint.idleDuration))},
    };
    // An id that is now empty must have its key removed: after a save with project 7, a save
    // without a project would otherwise read back as project 7.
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
    // Both instants are read before either is tested, so a damaged update time throws even when
    // the start is absent.
    const std::optional<qint64> startedAt = readInteger(_preferences, kStartedAtKey);
    const std::optional<qint64> updatedAt = readInteger(_preferences, kUpdatedAtKey);
    if (!startedAt || !updatedAt) return std::nullopt;
    SessionCheckpoint checkpoint;
    checkpoint.startedAt = readInstant(*startedAt, kStartedAtKey);
    checkpoint.updatedAt = readInstant(*updatedAt, kUpdatedAtKey);
    checkpoint.activeDuration = readDuration(readInteger(_preferences, kActiveKey), kActiveKey);
    checkpoint.idleDuration = readDuration(readInteger(_preferences, kIdleKey), kIdleKey);
    // Ids get no range check; an absent key simply leaves the id empty.
    checkpoint.projectId = readInteger(_preferences, kProjectIdKey);
    checkpoint.taskId = readInteger(_preferences, kTaskIdKey);
    return checkpoint;
}

namespace {

// Clearing, keepStopped and setAsideCheckpoint all work from this list, so a key added to saveNow
// must be added here too or it would outlive its checkpoint. The order is also the order of the
// set-aside text.
QStringList checkpointKeys() {
    using Store = SharedPrefsSessionCheckpointStore;
    return {key(Store::kStartedAtKey), key(Store::kUpdatedAtKey), key(Store::kActiveKey),
            key(Store::kIdleKey),      key(Store::kProjectIdKey), key(Store::kTaskIdKey)};
}

}  // namespace

void SharedPrefsSessionCheckpointStore::clearNow() {
    if (!_preferences.write({}, checkpointKeys()))
        throw std::runtime_error("the session checkpoint could not be cleared");
}

namespace {

// A start at 1700000000000 ms gives "session_unsaved/1700000000000". Sessions starting within the
// same millisecond share one key.
QString unsavedKey(const SessionCheckpoint& session) {
    return QStringLiteral("%1/%2")
        .arg(QLatin1String(SharedPrefsSessionCheckpointStore::kUnsavedGroup))
        .arg(session.startedAt.millisSinceEpochFloor());
}

QString idText(std::optional<std::int64_t> id) { return id ? QString::number(*id) : QString(); }

// Empty text, text that is not a number and a number too large for 64 bits all give nullopt.
std::optional<qint64> parseInteger(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Nothing for an entry that cannot be understood.
std::optional<SessionCheckpoint> parseUnsaved(const QString& startText, const QString& value) {
    // Empty parts are kept by the split, so "1700000060000;50000;10000;7;" still has five parts,
    // the last one being an empty task id.
    const QStringList parts = value.split(u';');
    if (parts.size() != 5) return std::nullopt;
    const auto start = parseInteger(startText);
    const auto end = parseInteger(parts[0]);
    const auto active = parseInteger(parts[1]);
    const auto idle = parseInteger(parts[2]);
    if (!start || !end || !active || !idle) return std::nullopt;
    // The range errors of the helpers become an empty result here, so one bad entry does not stop
    // the listing of the others.
    try {
        SessionCheckpoint session;
        session.startedAt = readInstant(*start, kUnsavedGroupName);
        session.updatedAt = readInstant(*end, kUnsavedGroupName);
        session.activeDuration = readDuration(active, kUnsavedGroupName);
        session.idleDuration = readDuration(idle, kUnsavedGroupName);
        // Pairs each id text with the address of the field it fills.
        for (auto [text, id] : {std::pair{parts[3], &session.projectId}, std::pair{parts[4], &session.taskId}}) {
            if (text.isEmpty()) continue;
            *id = parseInteger(text);
            // An id that is present but not an integer rejects the whole entry instead of passing
            // it off as a session without that id.
            if (!*id) return std::nullopt;
        }
        return session;
    } catch (const UnreadableCheckpointError&) {
        return std::nullopt;
    }
}

// The start is left out because the key carries it. The order of the parts must match what
// parseUnsaved expects.
QString unsavedValue(const SessionCheckpoint& session) {
    return QStringLiteral("%1;%2;%3;%4;%5")
        .arg(session.updatedAt.millisSinceEpochFloor())
        .arg(truncatedMillis(session.activeDuration))
        .arg(truncatedMillis(session.idleDuration))
        .arg(idText(session.projectId), idText(session.taskId));
}

}  // namespace

QCoro::Task<void> SharedPrefsSessionCheckpointStore::keepUnsaved(SessionCheckpoint session) {
    if (!_preferences.write({{unsavedKey(session), unsavedValue(session)}}))
        throw std::runtime_error("the recovered session could not be kept in the preferences file");
    // Makes the function a coroutine, so the exception above reaches whoever awaits the task.
    co_return;
}

QCoro::Task<void> SharedPrefsSessionCheckpointStore::keepStopped(SessionCheckpoint session) {
    if (!_preferences.write({{unsavedKey(session), unsavedValue(session)}}, checkpointKeys()))
        throw std::runtime_error("the stopped session could not be kept in the preferences file");
    co_return;
}

QCoro::Task<std::vector<SessionCheckpoint>> SharedPrefsSessionCheckpointStore::unsaved() {
    std::vector<SessionCheckpoint> sessions;
    const QString group = QLatin1String(kUnsavedGroup);
    // The group's keys come without the group name, so each is the start in milliseconds as text.
    for (const QString& start : _preferences.keysInGroup(group)) {
        const std::optional<QString> value = _preferences.getString(group + u'/' + start);
        if (!value) continue;
        if (auto session = parseUnsaved(start, *value)) sessions.push_back(*session);
    }
    co_return sessions;
}

// The entry is found by its start alone; the other fields need not match what is stored.
QCoro::Task<void> SharedPrefsSessionCheckpointStore::forgetUnsaved(SessionCheckpoint session) {
    if (!_preferences.write({}, {unsavedKey(session)}))
        throw std::runtime_error("the recovered session could not be removed from the preferences file");
    co_return;
}

void SharedPrefsSessionCheckpointStore::_setAside(const QStringList& texts, const QStringList& removals) {
    const QString group = QLatin1String(kSetAsideGroup);
    // Read once, before anything is written; numbers given out within this call stay distinct
    // because n only grows.
    const QStringList taken = _preferences.keysInGroup(group);
    std::vector<std::pair<QString, QVariant>> values;
    int n = 0;
    for (const QString& text : texts) {
        // With 1 and 3 taken, two texts get 2 and 4.
        do ++n;
        while (taken.contains(QString::number(n)));
        values.emplace_back(group + u'/' + QString::number(n), text);
    }
    if (!_preferences.write(values, removals))
        throw std::runtime_error("the recovered session could not be set aside in the preferences file");
}

QCoro::Task<QString> SharedPrefsSessionCheckpointStore::setAsideCheckpoint() {
    QStringList present;
    QStringList parts;
    // Values are copied as text without being parsed, so this also works on a checkpoint that
    // readNow refuses.
    for (const QString& k : checkpointKeys()) {
        if (!_preferences.contains(k)) continue;
        present << k;
        parts << k + u'=' + _preferences.getString(k).value_or(QStringLiteral("(not text)"));
    }
    const QString text = parts.join(QStringLiteral("; "));
    _setAside({text}, present);
    co_return text;
}

QCoro::Task<QString> SharedPrefsSessionCheckpointStore::setAsideUnsaved(SessionCheckpoint session) {
    const QString k = unsavedKey(session);
    // The text comes from the disk, not from the session passed in, which just supplies the key.
    const QString text = k + u'=' + _preferences.getString(k).value_or(QString());
    _setAside({text}, {k});
    co_return text;
}

QCoro::Task<QStringList> SharedPrefsSessionCheckpointStore::setAsideUnreadableUnsaved() {
    const QString group = QLatin1String(kUnsavedGroup);
    QStringList texts;
    QStringList keys;
    for (const QString& start : _preferences.keysInGroup(group)) {
        const QString k = group + u'/' + start;
        const std::optional<QString> value = _preferences.getString(k);
        // The same test as in unsaved(), so an entry is either listed there or moved here, never
        // both.
        if (value && parseUnsaved(start, *value)) continue;
        keys << k;
        texts << k + u'=' + value.value_or(QStringLiteral("(not text)"));
    }
    // With nothing unreadable there is no write, and the answer is an empty list.
    if (!texts.isEmpty()) _setAside(texts, keys);
    co_return texts;
}

QString SharedPrefsSessionCheckpointStore::location() const { return _preferences.filePath(); }

// Takes its own copy of the checkpoint. A failure in saveNow ends up in the task here, while a
// direct caller of saveNow gets it thrown at the call.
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
