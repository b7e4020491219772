/*
 * Checks how period figures become what the screen shows: axis tops, bar values, labels, range
 * texts and heatmap colours. Tables of cases call the helpers of the chart, body and heatmap card
 * directly, without showing a widget. The figures come from `statsOf`, which takes its range and
 * buckets from the repository's own rules, so a bucket index means the same as in real figures.
 * Locales are passed in, which keeps the expected English and French texts independent of the
 * machine's language.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <gtest/gtest.h>

#include "core/l10n/app_localizations.h"
#include "features/statistics/data/stats_repository_impl.h"
#include "features/statistics/presentation/heatmap_card.h"
#include "features/statistics/presentation/range_label.h"
#include "features/statistics/presentation/stats_body.h"
#include "features/statistics/presentation/stats_chart.h"

namespace zorbel {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;

const QLocale kEn(QStringLiteral("en"));
const QLocale kFr(QStringLiteral("fr"));

// Empty figures of the period containing `day`, with one bucket given some active time.
PeriodStats statsOf(StatsPeriod period, LocalDate day, int busyBucket = -1, Duration active = minutes(30)) {
    PeriodStats stats;
    stats.period = period;
    // Noon lies well inside the local day, so neither midnight nor a clock change in the night can
    // tip the range into a neighbouring day.
    std::tie(stats.start, stats.end) = StatsRepositoryImpl::_range(period, DateTime::fromLocal(day, 12));
    for (DateTime start : StatsRepositoryImpl::_bucketStarts(period, DateTime::fromLocal(day, 12))) {
        stats.buckets.push_back({start, {}});
    }
    // Without a busy bucket, the total, the session count and `busiest` keep their defaults.
    // `busiest` is a copy, so the active time has to be stored in the bucket first. The index must
    // exist in the period: 0 to 6 for a week.
    if (busyBucket >= 0) {
        stats.buckets[static_cast<std::size_t>(busyBucket)].active = active;
        stats.busiest = stats.buckets[static_cast<std::size_t>(busyBucket)];
        stats.totalActive = active;
        stats.sessionCount = 1;
    }
    return stats;
}

TEST(StatsChartTest, AxisTopAndLabelsFollowTheGreatestBar) {
    struct Case {
        double max;
        double top;
        QString half;
        QString full;
    };
    // The top leaves a fifth of headroom, so 50 gives 60, while a maximum of 0 gives 1 and the
    // axis keeps a height. The unit follows the greatest bar, not the value labelled: with a
    // maximum of 120, the half mark of 72 minutes reads 1h.
    const Case cases[] = {
        {50, 60, QStringLiteral("30m"), QStringLiteral("60m")},
        {200, 240, QStringLiteral("2h"), QStringLiteral("4h")},
        {119, 142.8, QStringLiteral("71m"), QStringLiteral("143m")},  // minutes up to 119
        {120, 144, QStringLiteral("1h"), QStringLiteral("2h")},  // hours from 120, rounded half away
        {0, 1, QStringLiteral("1m"), QStringLiteral("1m")},  // sessions without active time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        const double top = StatsChart::axisTop(c.max);
        EXPECT_DOUBLE_EQ(top, c.top);
        EXPECT_EQ(StatsChart::_leftLabel(top / 2, c.max), c.half);
        EXPECT_EQ(StatsChart::_leftLabel(top, c.max), c.full);
    }
    // Zero and below get no label, so the foot of the axis stays bare.
    EXPECT_EQ(StatsChart::_leftLabel(0, 50), QString());
    EXPECT_EQ(StatsChart::_leftLabel(-3, 50), QString());
    // Halves round away from zero; rounding them to even would give 2m.
    EXPECT_EQ(StatsChart::_leftLabel(2.5, 50), QStringLiteral("3m"));
    EXPECT_EQ(StatsChart::_leftLabel(150, 200), QStringLiteral("3h"));  // 2.5 hours
}

TEST(StatsChartTest, BarValuesAreWholeSecondsInMinutes) {
    PeriodStats stats = statsOf(StatsPeriod::day, {2026, 12, 14});
    // Parts of a second are dropped before the division: 90'999 ms counts as 90 s, or 1.5 minutes,
    // where exact division would give about 1.517.
    stats.buckets[3].active = milliseconds(90'999);
    const std::vector<double> values = StatsChart::values(stats);
    ASSERT_EQ(values.size(), 24u);
    EXPECT_DOUBLE_EQ(values[3], 1.5);
    EXPECT_DOUBLE_EQ(values[4], 0);
    EXPECT_EQ(StatsChart::barWidth(StatsPeriod::week), 18);
    EXPECT_EQ(StatsChart::barWidth(StatsPeriod::day), 6);
    EXPECT_EQ(StatsChart::barWidth(StatsPeriod::month), 6);
}

TEST(StatsChartTest, BottomLabelsPerPeriod) {
    const PeriodStats day = statsOf(StatsPeriod::day, {2026, 12, 14});
    QStringList dayLabels;
    // Runs from one before the first bucket to one past the last, as an index outside the figures
    // must give an empty label. That makes 26 entries, with text at hours 0, 6, 12 and 18.
    for (int i = -1; i <= 24; ++i) dayLabels << StatsChart::_bottomLabel(day, i, kEn);
    EXPECT_EQ(dayLabels.join(QLatin1Char(',')), QStringLiteral(",0,,,,,,6,,,,,,12,,,,,,18,,,,,,"));

    const PeriodStats week = statsOf(StatsPeriod::week, {2026, 12, 16});
    QStringList en, fr;
    for (int i = 0; i < 7; ++i) {
        en << StatsChart::_bottomLabel(week, i, kEn);
        fr << StatsChart::_bottomLabel(week, i, kFr);
    }
    EXPECT_EQ(en.join(QLatin1Char(' ')), QStringLiteral("Mon Tue Wed Thu Fri Sat Sun"));
    EXPECT_EQ(fr.join(QLatin1Char(' ')), QStringLiteral("lun. mar. mer. jeu. ven. sam. dim."));
    EXPECT_EQ(StatsChart::_bottomLabel(week, 7, kEn), QString());

    const PeriodStats month = statsOf(StatsPeriod::month, {2026, 12, 1});
    QStringList monthLabels;
    for (int i = 0; i < 31; ++i) {
        // Labels are day numbers, one more than the bucket index: index 4 reads 5. The first day
        // and the multiples of five are labelled, so the 31st stays empty beside the 30th.
        if (const QString label = StatsChart::_bottomLabel(month, i, kEn); !label.isEmpty()) monthLabels << label;
    }
    EXPECT_EQ(monthLabels.join(QLatin1Char(' ')), QStringLiteral("1 5 10 15 20 25 30"));
}

TEST(RangeLabelTest, RangeLabelsInBothLanguages) {
    struct Case {
        StatsPeriod period;
        LocalDate day;
        QString en;
        QString fr;
    };
    // A range ends at an exclusive midnight, so a week's label has to name the day before it: the
    // week of Sunday 20 December ends as the 21st begins and reads Dec 20. The day given may lie
    // anywhere in its period.
    const Case cases[] = {
        {StatsPeriod::day, {2026, 12, 14}, QStringLiteral("Monday 14 December"), QStringLiteral("lundi 14 décembre")},
        {StatsPeriod::day, {2026, 3, 14}, QStringLiteral("Saturday 14 March"), QStringLiteral("samedi 14 mars")},
        {StatsPeriod::week, {2026, 12, 20}, QStringLiteral("Dec 14 – Dec 20"), QStringLiteral("14 déc. – 20 déc.")},
        {StatsPeriod::week, {2026, 3, 11}, QStringLiteral("Mar 9 – Mar 15"), QStringLiteral("9 mars – 15 mars")},
        // A week across the turn of the year and the spring change.
        {StatsPeriod::week, {2026, 12, 31}, QStringLiteral("Dec 28 – Jan 3"), QStringLiteral("28 déc. – 3 janv.")},
        {StatsPeriod::week, {2026, 3, 29}, QStringLiteral("Mar 23 – Mar 29"), QStringLiteral("23 mars – 29 mars")},
        {StatsPeriod::month, {2026, 12, 31}, QStringLiteral("December 2026"), QStringLiteral("décembre 2026")},
        {StatsPeriod::month, {2026, 3, 1}, QStringLiteral("March 2026"), QStringLiteral("mars 2026")},
    };
    for (const Case& c : cases) {
        const PeriodStats stats = statsOf(c.period, c.day);
        EXPECT_EQ(rangeLabel(stats, kEn), c.en);
        EXPECT_EQ(rangeLabel(stats, kFr), c.fr);
    }
}

TEST(StatsBodyTest, BusiestLabels) {
    struct Case {
        PeriodStats stats;
        QString en;
        QString fr;
    };
    // The label comes from the busiest bucket's start, so index 9 reads 9h on a day but the 10th
    // in a month. Without a busiest bucket a dash takes its place.
    const Case cases[] = {
        {statsOf(StatsPeriod::day, {2026, 12, 14}, 14), QStringLiteral("14h"), QStringLiteral("14h")},
        {statsOf(StatsPeriod::day, {2026, 12, 14}, 9), QStringLiteral("9h"), QStringLiteral("9h")},
        {statsOf(StatsPeriod::day, {2026, 12, 14}), QStringLiteral("—"), QStringLiteral("—")},
        {statsOf(StatsPeriod::week, {2026, 12, 14}, 0), QStringLiteral("Mon"), QStringLiteral("lun.")},
        {statsOf(StatsPeriod::month, {2026, 12, 14}, 9), QStringLiteral("Dec 10"), QStringLiteral("10 déc.")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatsBody::_busiestLabel(c.stats, kEn), c.en);
        EXPECT_EQ(StatsBody::_busiestLabel(c.stats, kFr), c.fr);
    }
}

TEST(StatsBodyTest, SaysHowManyStoredSessionsItLeftOut) {
    struct Case {
        int unreadable;
        const char* en;
        const char* fr;
    };
    for (const Case& c :
         {Case{0, "", ""}, Case{1, "1 stored session could not be read", "1 session enregistrée n’a pas pu être lue"},
          Case{3, "3 stored sessions could not be read", "3 sessions enregistrées n’ont pas pu être lues"}}) {
        for (const char* language : {"en", "fr"}) {
            StatsBody body(lookupAppLocalizations(QLatin1String(language)));
            PeriodStats stats;
            stats.unreadable = c.unreadable;
            body.setStats(stats, QLocale(QLatin1String(language)));
            // Found by object name, so renaming the label in the widget breaks this lookup.
            auto* label = body.findChild<QLabel*>(QStringLiteral("unreadableSessions"));
            ASSERT_NE(label, nullptr);
            // Wrapping one side in std::string compares the text; two `const char*` would compare
            // addresses.
            const QString expected = QString::fromUtf8(language == std::string("en") ? c.en : c.fr);
            // The body is never shown, so `isVisible` would be false throughout; `isVisibleTo`
            // tells whether the label itself was hidden. A hidden label counts as empty text,
            // which is what 0 sessions expect.
            EXPECT_EQ(label->isVisibleTo(&body) ? label->text() : QString(), expected) << language << c.unreadable;
        }
    }
}

TEST(HeatmapCardTest, ColoursStepTowardWhiteByShareOfThePeak) {
    struct Case {
        const char* name;
        Duration active;
        Duration peak;
        QColor expected;
    };
    const QColor empty(0x1E, 0x1E, 0x22);
    // For 1 h of 8, red goes from 30 to 30 + 0.3 × 225 = 97.5, rounded to 98, and blue from 34 to
    // 34 + 0.3 × 221 = 100.3, so 100. A share exactly on a quarter, a half or three quarters takes
    // the higher step. A peak under a second stands apart: 300 of 500 ms is a share of 0.6, yet
    // white.
    const Case cases[] = {
        {"nothing", {}, hours(8), empty},
        {"no peak", hours(1), {}, empty},
        {"1 h of 8: 30 %", hours(1), hours(8), QColor(98, 98, 100)},
        {"just under a quarter", minutes(119), hours(8), QColor(98, 98, 100)},
        {"a quarter: 50 %", hours(2), hours(8), QColor(143, 143, 145)},
        {"3 h of 8: 50 %", hours(3), hours(8), QColor(143, 143, 145)},
        {"4 h of 8: 75 %", hours(4), hours(8), QColor(199, 199, 200)},
        {"6 h of 8: white", hours(6), hours(8), QColor(Qt::white)},
        {"the peak itself", hours(8), hours(8), QColor(Qt::white)},
        {"peak under a second", milliseconds(300), milliseconds(500), QColor(Qt::white)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HeatmapCard::_color(c.active, c.peak), c.expected);
    }
}

TEST(HeatmapCardTest, GridOfWeeksEndsWithTheWeekOfTheLastDay) {
    // 371 days ending on Wednesday 16 December 2026.
    const LocalDate last{2026, 12, 16};
    ASSERT_EQ(last.dayOfWeek(), 3);
    std::vector<DayActivity> days;
    // Oldest day first, so `back()` is the last day.
    for (int i = 370; i >= 0; --i) days.push_back({DateTime::startOfLocalDay(last.addDays(-i)), {}});
    // 8 hours is the peak and the 1 hour before it an eighth of that, so the last column shows
    // white, the 30 % step and the empty colour in three cells.
    days.back().active = hours(8);
    days[days.size() - 2].active = hours(1);

    const HeatmapCard::Grid grid = HeatmapCard::grid(days);
    const LocalDate first = last.addDays(-370);  // Thursday 11 December 2025
    EXPECT_EQ(grid.firstMonday, (LocalDate{2025, 12, 8}));
    // Three blank cells before Thursday and 371 days make 374 cells: 53 full weeks and 3 cells
    // over, hence a 54th column.
    EXPECT_EQ(grid.columns, 54);
    // First column: Monday to Wednesday before the first day are transparent.
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(grid.colorAt(0, row).has_value(), grid.dateAt(0, row) >= first) << row;
    }
    // Last column: Monday to Wednesday drawn, Thursday to Sunday transparent, and nothing after.
    const int lastColumn = grid.columns - 1;
    EXPECT_EQ(grid.dateAt(lastColumn, 2), last);
    EXPECT_EQ(grid.colorAt(lastColumn, 2), QColor(Qt::white));
    EXPECT_EQ(grid.colorAt(lastColumn, 1), QColor(98, 98, 100));
    EXPECT_EQ(grid.colorAt(lastColumn, 0), QColor(0x1E, 0x1E, 0x22));
    for (int row = 3; row < 7; ++row) EXPECT_FALSE(grid.colorAt(lastColumn, row).has_value()) << row;
    EXPECT_EQ(HeatmapCard::_key(last), QStringLiteral("2026-12-16"));
    // Neither month nor day is padded with a zero, so the keys do not sort by date as text.
    EXPECT_EQ(HeatmapCard::_key({2026, 3, 9}), QStringLiteral("2026-3-9"));

    // An empty list has no first or last day to count from; the grid then has no columns.
    EXPECT_EQ(HeatmapCard::grid({}).columns, 0);
}

}  // namespace
}  // namespace zorbel
