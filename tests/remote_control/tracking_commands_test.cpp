#include <gtest/gtest.h>

#include "board_fixture.h"
#include "features/remote_control/application/tracking_commands.h"

namespace zorbel {
namespace {

using testing::await;
using TrackingCommandsTest = testing::BoardFixture;

// A later launch can ask before the running instance has read its board: an empty board would
// call every name unknown, so the answer is to try again, and nothing starts.
TEST_F(TrackingCommandsTest, ANameAskedBeforeTheBoardHasLoadedIsNotCalledUnknown) {
    await(board.createProject(QStringLiteral("Writing")));
    ProjectBoardController early{projectStore, taskStore, sessions, tracking, clock, scheduler};
    TrackingCommands commands{tracking, early};

    const CommandAnswer beforeLoad = commands.start(QStringLiteral("Writing"));
    EXPECT_FALSE(beforeLoad.ok);
    EXPECT_EQ(beforeLoad.text, QStringLiteral("Zorbel is still loading its projects: try again"));
    EXPECT_EQ(commands.start(QStringLiteral("Writing"), QString()), beforeLoad.text) << "the bus call alike";
    EXPECT_FALSE(tracking.isRunning());

    await(early.load());
    EXPECT_TRUE(commands.start(QStringLiteral(" writing ")).ok);
    EXPECT_TRUE(testing::waitUntil([&] { return tracking.isRunning(); }));
    EXPECT_EQ(commands.status().project, QStringLiteral("Writing"));
}

}  // namespace
}  // namespace zorbel
