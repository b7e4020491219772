#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include <QObject>
#ifndef Q_MOC_RUN
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#endif

#include "core/platform/idle_detector.h"
#include "core/platform/notifier.h"
#include "core/utils/clock.h"
#include "features/sessions/domain/session_repository.h"
#include "features/settings/domain/settings_repository.h"
#include "features/time_tracking/domain/session_checkpoint_store.h"

namespace zorbel::testing {

// Holds asynchronous answers back until the test opens it.
class Latch : public QObject {
    Q_OBJECT
public:
    bool closed = false;
    QCoro::Task<void> pass() {
        if (closed) co_await qCoro(this, &Latch::opened);
    }
    void open() {
        closed = false;
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();
};

class FakeSettings final : public SettingsRepository {
public:
    Duration threshold = std::chrono::seconds(300);
    Duration goal{0};
    ReminderMode mode = ReminderMode::off;
    Duration eyeRest = std::chrono::minutes(20);
    Duration work = std::chrono::minutes(25);
    Duration pause = std::chrono::minutes(5);
    bool weeklyReport = false;
    bool askAway = true;

    Duration idleThreshold() const override { return threshold; }
    Duration dailyGoal() const override { return goal; }
    ReminderMode reminderMode() const override { return mode; }
    Duration eyeRestInterval() const override { return eyeRest; }
    Duration pomodoroWork() const override { return work; }
    Duration pomodoroBreak() const override { return pause; }
    bool weeklyReportEnabled() const override { return weeklyReport; }
    bool askAboutTimeAway() const override { return askAway; }
    bool globalHotkeyEnabled() const override { return false; }
    QString languageCode() const override { return QStringLiteral("system"); }
    bool closeToTray() const override { return false; }
    bool autostartEnabled() const override { return false; }
    bool setIdleThreshold(Duration value) override { return threshold = value, true; }
    bool setDailyGoal(Duration value) override { return goal = value, true; }
    bool setReminderMode(ReminderMode) override { return false; }
    bool setEyeRestInterval(Duration) override { return false; }
    bool setPomodoroWork(Duration) override { return false; }
    bool setPomodoroBreak(Duration) override { return false; }
    bool setWeeklyReportEnabled(bool) override { return false; }
    bool setAskAboutTimeAway(bool) override { return false; }
    bool setGlobalHotkeyEnabled(bool) override { return false; }
    bool setCloseToTray(bool) override { return false; }
    bool setAutostartEnabled(bool) override { return false; }
    bool setLanguageCode(const QString&) override { return false; }
    bool seedFirstRunDefaultsIfNeeded() override { return false; }
    bool revokeUnconsentedAutostartIfNeeded() override { return false; }
};

// Sessions kept in memory, with the store's day rule (a session belongs to the local day of
// its start). Saves can be held back or made to fail.
class MemorySessionRepository final : public SessionRepository {
public:
    std::vector<WorkSession> sessions;
    bool failSaves = false;
    Latch saveLatch;

    QCoro::Task<void> saveSession(WorkSession session) override;
    QCoro::Task<void> updateSession(WorkSession session) override;
    QCoro::Task<void> removeSession(std::int64_t id) override;
    QCoro::Task<void> restoreSession(WorkSession session) override;
    QCoro::Task<std::vector<WorkSession>> sessionsBetween(DateTime from, DateTime to) override;
    QCoro::Task<Duration> activeDurationForDay(DateTime day) override;
};

// Checkpoints in memory, for runs of many virtual hours where the file's flush would dominate.
class MemoryCheckpointStore final : public SessionCheckpointStore {
public:
    std::optional<SessionCheckpoint> stored;
    int saves = 0;
    bool failSaves = false;
    QCoro::Task<void> save(SessionCheckpoint checkpoint) override {
        if (failSaves) throw std::runtime_error("preferences file not writable");
        ++saves;
        stored = checkpoint;
        co_return;
    }
    QCoro::Task<std::optional<SessionCheckpoint>> read() override { co_return stored; }
    QCoro::Task<void> clear() override {
        stored.reset();
        co_return;
    }
    std::map<qint64, SessionCheckpoint> unsavedSessions;
    QCoro::Task<void> keepUnsaved(SessionCheckpoint session) override {
        unsavedSessions[session.startedAt.millisSinceEpochFloor()] = session;
        co_return;
    }
    QCoro::Task<std::vector<SessionCheckpoint>> unsaved() override {
        std::vector<SessionCheckpoint> result;
        for (const auto& [start, session] : unsavedSessions) result.push_back(session);
        co_return result;
    }
    QCoro::Task<void> forgetUnsaved(SessionCheckpoint session) override {
        unsavedSessions.erase(session.startedAt.millisSinceEpochFloor());
        co_return;
    }
    // Like a preferences file that cannot be written, failing checkpoints fail this too.
    QCoro::Task<void> keepStopped(SessionCheckpoint session) override {
        if (failSaves) throw std::runtime_error("preferences file not writable");
        unsavedSessions[session.startedAt.millisSinceEpochFloor()] = session;
        stored.reset();
        co_return;
    }
    // What was set aside, in order. (A non-const lvalue given to co_return is moved from: the
    // answers are copies.)
    QStringList setAside;
    QCoro::Task<QString> setAsideCheckpoint() override {
        stored.reset();
        setAside << QStringLiteral("checkpoint");
        co_return QString(setAside.back());
    }
    QCoro::Task<QString> setAsideUnsaved(SessionCheckpoint session) override {
        unsavedSessions.erase(session.startedAt.millisSinceEpochFloor());
        setAside << QStringLiteral("unsaved");
        co_return QString(setAside.back());
    }
    // Everything in memory can be understood.
    QCoro::Task<QStringList> setAsideUnreadableUnsaved() override { co_return QStringList(); }
    QString location() const override { return QStringLiteral("memory"); }
};

// The power stream with a count of its listeners, to see that subscriptions do not pile up.
class CountingPowerEventStream final : public PowerEventStream {
public:
    int listenerCount() const;
};

// Answers the idle query from a function of the test's choosing; the answer can be held back or
// replaced by a failure.
class ScriptedIdleDetector final : public IdleDetector {
public:
    std::function<double()> idle = [] { return 0.0; };
    bool failSynchronously = false;
    bool failAsynchronously = false;
    Latch queryLatch;
    int queries = 0;
    CountingPowerEventStream stream;

    QCoro::Task<double> idleSeconds() override {
        ++queries;
        if (failSynchronously) throw std::runtime_error("no idle source");
        return answer();
    }
    PowerEventStream& powerEvents() override { return stream; }

private:
    QCoro::Task<double> answer();
};

// Records the notifications instead of showing them.
class RecordingNotification final : public Notifier {
public:
    struct Shown {
        QString title;
        QString text;
    };
    std::vector<Shown> shown;
    QCoro::Task<void> showNotification(QString title, QString text) override {
        shown.push_back({title, text});
        co_return;
    }
};

}  // namespace zorbel::testing
