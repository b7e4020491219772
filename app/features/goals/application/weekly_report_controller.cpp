#include "features/goals/application/weekly_report_controller.h"

#include <stdexcept>

#include "core/platform/notifier.h"
#include "core/platform/preferences_store.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "features/settings/domain/settings_repository.h"
#include "features/statistics/domain/stats_repository.h"

namespace zorbel {

WeeklyReportController::WeeklyReportController(SettingsRepository& settings, StatsRepository& stats,
                                               Notifier& notifications, PreferencesStore& preferences,
                                               const Clock& clock)
    : _settings(settings), _stats(stats), _notifications(notifications), _preferences(preferences), _clock(clock) {}

QString WeeklyReportController::weekKey(const LocalDate& day) {
    const LocalDate monday = day.addDays(1 - day.dayOfWeek());
    return QStringLiteral("%1-%2-%3").arg(monday.year).arg(monday.month).arg(monday.day);
}

QCoro::Task<void> WeeklyReportController::maybeSend(QString title, BodyOf bodyOf) {
    if (_attempted) co_return;
    _attempted = true;
    if (!_settings.weeklyReportEnabled()) co_return;

    const DateTime now = _clock.now();
    const QString key = weekKey(now.localDate());
    // Anything that is not this week's key (absent, another week, not a date at all) means
    // this week has not been handled yet.
    if (_preferences.getString(QLatin1String(kLastWeekKey)) == key) co_return;

    const LocalDate lastWeek = now.localDate().addDays(-7);
    auto query = _stats.statsFor(StatsPeriod::week, DateTime::startOfLocalDay(lastWeek));
    const PeriodStats stats = co_await query;
    if (stats.totalActive > Duration::zero())
        startDetached(_notifications.showNotification(title, bodyOf(stats.totalActive, stats.sessionCount)),
                      "weekly summary notification");
    // Marked as handled whether or not there was anything to say; a failed write means the
    // week may be summed up again at the next start.
    if (!_preferences.setString(QLatin1String(kLastWeekKey), key))
        throw std::runtime_error("the weekly summary's week could not be stored");
}

}  // namespace zorbel
