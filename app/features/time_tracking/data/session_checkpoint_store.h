#pragma once

#include "features/time_tracking/domain/session_checkpoint_store.h"

namespace zorbel {

class PreferencesStore;

// The checkpoint as six "session_ckpt_" keys of the shared preferences file. All six are written
// with one flush, so the file never holds a half-written checkpoint.
class SharedPrefsSessionCheckpointStore final : public SessionCheckpointStore {
public:
    static constexpr const char* kStartedAtKey = "session_ckpt_started_at_ms";
    static constexpr const char* kUpdatedAtKey = "session_ckpt_updated_at_ms";
    static constexpr const char* kActiveKey = "session_ckpt_active_ms";
    static constexpr const char* kIdleKey = "session_ckpt_idle_ms";
    static constexpr const char* kProjectIdKey = "session_ckpt_project_id";
    static constexpr const char* kTaskIdKey = "session_ckpt_task_id";
    // One key per session waiting to be stored: "<group>/<start ms>" holds
    // "<end ms>;<active ms>;<idle ms>;<project id>;<task id>", ids empty when none.
    static constexpr const char* kUnsavedGroup = "session_unsaved";
    // Recovered sessions that could not be trusted: "<group>/<n>" holds the keys and values it
    // was found under, as "key=value" joined by "; ".
    static constexpr const char* kSetAsideGroup = "session_set_aside";

    explicit SharedPrefsSessionCheckpointStore(PreferencesStore& preferences) : _preferences(preferences) {}

    QCoro::Task<void> save(SessionCheckpoint checkpoint) override;
    QCoro::Task<std::optional<SessionCheckpoint>> read() override;
    QCoro::Task<void> clear() override;
    QCoro::Task<void> keepUnsaved(SessionCheckpoint session) override;
    QCoro::Task<std::vector<SessionCheckpoint>> unsaved() override;
    QCoro::Task<void> forgetUnsaved(SessionCheckpoint session) override;
    QCoro::Task<void> keepStopped(SessionCheckpoint session) override;
    QCoro::Task<QString> setAsideCheckpoint() override;
    QCoro::Task<QString> setAsideUnsaved(SessionCheckpoint session) override;
    QCoro::Task<QStringList> setAsideUnreadableUnsaved() override;
    QString location() const override;

    // The synchronous work behind the tasks above.
    void saveNow(const SessionCheckpoint& checkpoint);
    std::optional<SessionCheckpoint> readNow() const;
    void clearNow();

private:
    // Writes the texts under the next free set-aside keys and removes `removals`, in one write.
    void _setAside(const QStringList& texts, const QStringList& removals);

    PreferencesStore& _preferences;
};

}  // namespace zorbel
