#include <algorithm>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "app_shell.h"
#include "await.h"
#include "core/l10n/language_switcher.h"
#include "core/utils/clock.h"
#include "features/projects/application/projects_controller.h"
#include "features/sessions/domain/session_repository.h"
#include "features/statistics/presentation/stats_controller.h"

namespace zorbel {
namespace {

using testing::await;
using testing::waitUntil;

// The whole application shell over real settings and a real database file: the home screen's
// statistics button opens the screen, and its controllers live exactly as long as it does.
class StatsScreenScopeTest : public ::testing::Test, protected testing::AppShell {
protected:
    void openStatistics(const QString& name) {
        auto* button = onTop<QToolButton>("statsButton");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->accessibleName(), name);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(app.navigator().topKind(), QStringLiteral("statistics"));
    }
};

TEST_F(StatsScreenScopeTest, ControllersAreBuiltWithTheScreenAndDisposedWhenItCloses) {
    EXPECT_EQ(app.findChild<StatsController*>(), nullptr);
    openStatistics(QStringLiteral("Statistics"));
    ASSERT_NE(app.findChild<StatsController*>(), nullptr);
    ASSERT_NE(app.findChild<ProjectsController*>(), nullptr);
    QPointer<StatsController> first = app.findChild<StatsController*>();
    ASSERT_TRUE(waitUntil([&] { return first->stats().has_value() && !first->loading(); }));
    EXPECT_FALSE(onTop<QLabel>("rangeLabel")->text().isEmpty());

    // Browsing, then a language change: the screen is rebuilt in French over the same controller.
    first->setPeriod(StatsPeriod::month);
    app.languages().apply(QStringLiteral("fr"));
    EXPECT_EQ(app.findChild<StatsController*>(), first.data());
    EXPECT_EQ(onTop<QPushButton>("monthSegment")->text(), QStringLiteral("Mois"));
    EXPECT_TRUE(onTop<QPushButton>("monthSegment")->isChecked());

    QTest::mouseClick(onTop<QToolButton>("backButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return app.navigator().depth() == 1; }));
    EXPECT_TRUE(first.isNull()) << "the statistics controller goes with its screen";
    EXPECT_EQ(app.findChild<StatsController*>(), nullptr);
    EXPECT_EQ(app.findChild<ProjectsController*>(), nullptr);

    // The next visit starts afresh: the day period of today.
    openStatistics(QStringLiteral("Statistiques"));
    EXPECT_EQ(app.findChild<StatsController*>()->period(), StatsPeriod::day);
    EXPECT_TRUE(onTop<QPushButton>("daySegment")->isChecked());
}

// A session removed in the history (pushed above the statistics) is gone from the figures when
// the user comes back, without changing the period.
TEST_F(StatsScreenScopeTest, FiguresFollowSessionsChangedInTheStore) {
    auto& store = modules().sessions.repository;
    const DateTime now = SystemClock().now();
    const DateTime start = std::max(DateTime::startOfLocalDay(now.localDate()), now - std::chrono::minutes(1));
    const Duration active = now - start;
    await(store.saveSession(WorkSession{std::nullopt, start, now, active, {}, {}, {}}));
    openStatistics(QStringLiteral("Statistics"));
    StatsController& stats = *app.findChild<StatsController*>();
    ASSERT_TRUE(waitUntil([&] { return stats.stats() && !stats.loading(); }));
    ASSERT_EQ(stats.stats()->sessionCount, 1);

    const WorkSession stored = await(store.sessionsBetween(start, now + std::chrono::seconds(1))).at(0);
    await(store.removeSession(*stored.id));
    EXPECT_TRUE(waitUntil([&] { return stats.stats()->sessionCount == 0 && !stats.loading(); }));
    EXPECT_EQ(stats.stats()->totalActive, Duration::zero());
}

}  // namespace
}  // namespace zorbel
