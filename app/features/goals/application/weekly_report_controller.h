#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "core/utils/date_time.h"
#include "core/utils/qcoro_task.h"

namespace zorbel {

class Clock;
class Notifier;
class PreferencesStore;
class SettingsRepository;
class StatsRepository;

// Once per calendar week, at the first start of the program in that week, a notification sums
// up the week before: its active total and its number of sessions.
class WeeklyReportController {
public:
    static constexpr const char* kLastWeekKey = "weekly_report_last";
    // The text of the notification from last week's active total and session count.
    using BodyOf = std::function<QString(Duration total, std::int64_t sessions)>;

    WeeklyReportController(SettingsRepository& settings, StatsRepository& stats, Notifier& notifications,
                           PreferencesStore& preferences, const Clock& clock);

    // Only the first call of the process does anything; later ones complete at once.
    QCoro::Task<void> maybeSend(QString title, BodyOf bodyOf);

    // The key of the week that contains `day`: its Monday as "2026-3-9".
    static QString weekKey(const LocalDate& day);

private:
    SettingsRepository& _settings;
    StatsRepository& _stats;
    Notifier& _notifications;
    PreferencesStore& _preferences;
    const Clock& _clock;
    bool _attempted = false;
};

}  // namespace zorbel
