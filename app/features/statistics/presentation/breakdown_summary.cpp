/*
 * Turns a period's split into the words and numbers shown to the user: row names, percentages,
 * plain text and CSV. Both text() and csv() walk the projects in the order given, writing each
 * project's line before those of its tasks, and nothing is sorted here. Names go through
 * projectName() and taskName() and shares through sharePercent(), so the two outputs agree. No
 * state is kept between calls.
 */
#include "features/statistics/presentation/breakdown_summary.h"

#include <cmath>

#include "core/l10n/app_localizations.h"
#include "core/utils/csv_field.h"
#include "core/utils/format_hms.h"

namespace zorbel::breakdown_summary {
namespace {

// Whole seconds, as the panel shows them.
std::int64_t secondsOf(Duration d) { return std::chrono::floor<std::chrono::seconds>(d).count(); }

// The fields must stay in the order of the header that csv() writes. The hours derive from the
// already floored seconds, so both columns describe the same amount: 5400 seconds gives 1.50.
QByteArray csvLine(const PeriodBreakdown& breakdown, const QString& project, const QString& task, Duration active) {
    const std::int64_t seconds = secondsOf(active);
    // The period's end is exclusive, so one day is taken off to name the last day covered: a week
    // ending at Monday the 8th is written as Sunday the 7th.
    QByteArray line = breakdown.start.localDate().toIsoString().toUtf8() + ',' +
                      breakdown.end.localDate().addDays(-1).toIsoString().toUtf8() + ',' + csvField(project) + ',' +
                      csvField(task) + ',' + QByteArray::number(static_cast<qlonglong>(seconds)) + ',' +
                      // QByteArray::number writes a dot whatever the locale.
                      QByteArray::number(static_cast<double>(seconds) / 3600.0, 'f', 2) + ',' +
                      QByteArray::number(sharePercent(active, breakdown.total)) + "\n";
    return line;
}

}  // namespace

QString projectName(const ProjectShare& share, const AppLocalizations& l10n) {
    return share.projectId ? share.name : l10n.noProject();
}

QString taskName(const TaskShare& share, const AppLocalizations& l10n) {
    return share.taskId ? share.name : l10n.noTask();
}

// Each share is rounded on its own, with halves going up, so a column need not add up to 100:
// three equal parts give 33 each. The early return keeps an empty period from dividing by zero.
int sharePercent(Duration part, Duration total) {
    if (total <= Duration::zero()) return 0;
    return static_cast<int>(
        std::lround(100.0 * static_cast<double>(part.count()) / static_cast<double>(total.count())));
}

QString timeAndShare(Duration part, Duration total) {
    return QStringLiteral("%1 (%2 %)").arg(formatHms(part)).arg(sharePercent(part, total));
}

QString text(const PeriodBreakdown& breakdown, const QString& heading, const AppLocalizations& l10n) {
    QString out = heading + QLatin1Char('\n');
    const auto line = [&](const QString& indent, const QString& name, Duration active) {
        out += indent + name + QStringLiteral(" — ") + timeAndShare(active, breakdown.total) + QLatin1Char('\n');
    };
    for (const ProjectShare& project : breakdown.projects) {
        line({}, projectName(project, l10n), project.active);
        // A task's share is also taken of the whole period, not of its project: 30 minutes in a
        // project of 60, within a total of 120, reads 25 %.
        for (const TaskShare& task : project.tasks) line(QStringLiteral("    "), taskName(task, l10n), task.active);
    }
    return out;
}

QByteArray csv(const PeriodBreakdown& breakdown, const AppLocalizations& l10n) {
    QByteArray out("period_start,period_end,project,task,active_seconds,active_hours,share_percent\n");
    for (const ProjectShare& project : breakdown.projects) {
        const QString name = projectName(project, l10n);
        out += csvLine(breakdown, name, {}, project.active);
        for (const TaskShare& task : project.tasks) out += csvLine(breakdown, name, taskName(task, l10n), task.active);
    }
    return out;
}

}  // namespace zorbel::breakdown_summary
