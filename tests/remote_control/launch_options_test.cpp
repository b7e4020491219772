/*
 * Tests the two plain values around the command line: the options parsed from the words typed, and
 * the tracker status as JSON and as a line to read. Parsing does not throw on bad input but leaves
 * a problem text in the result, which the tests compare word for word. The status is written by
 * the running instance and read back by the asking side, so each state is also sent through both
 * directions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "features/remote_control/domain/launch_options.h"
#include "features/remote_control/domain/tracker_status.h"

namespace zorbel {
namespace {

TEST(LaunchOptions, ReadsEachVerb) {
    // Builds the argument list from UTF-8 words, without a program name in front.
    const auto parse = [](const std::vector<const char*>& words) {
        QStringList arguments;
        for (const char* word : words) arguments << QString::fromUtf8(word);
        return LaunchOptions::parse(arguments);
    };
    EXPECT_TRUE(parse({"--toggle"}).toggle);
    EXPECT_EQ(parse({"--start", "Writing/Chapter 3"}).start, QStringLiteral("Writing/Chapter 3"));
    EXPECT_EQ(parse({"--start=Writing"}).start, QStringLiteral("Writing"));
    // Qt treats a null and an empty string as equal, so this holds for either. The parser lets the
    // empty name through without judging it.
    EXPECT_EQ(parse({"--start", ""}).start, QString());  // refused by the instance, which names why
    EXPECT_TRUE(parse({"--stop"}).stop);
    const LaunchOptions status = parse({"--status", "--json"});
    EXPECT_TRUE(status.status && status.json && !status.problem);
    EXPECT_TRUE(parse({"-h"}).help);
    // No words at all is a valid command line, the ordinary launch.
    EXPECT_FALSE(parse({}).problem);

    struct Refused {
        std::vector<const char*> words;
        const char* problem;
    };
    // Stop takes no value, so the word after it is reported as an unknown option. In the row with
    // A, start consumes A as its value, and the clash with stop is what remains to report.
    const Refused refused[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate' (zorbel --help lists the options)"},
        {{""}, "unknown option '' (zorbel --help lists the options)"},
        {{"--stop", "Writing"}, "unknown option 'Writing' (zorbel --help lists the options)"},
        {{"--start"}, "Missing value after '--start'."},
        {{"--start", "A", "--stop"}, "give one of --toggle, --start, --stop and --status"},
        {{"--toggle", "--status"}, "give one of --toggle, --start, --stop and --status"},
        {{"--json"}, "--json goes with --status"},
    };
    for (const Refused& r : refused) {
        const LaunchOptions options = parse(r.words);
        SCOPED_TRACE(r.problem);
        // The text is read through the optional on the next line, so the test has to end here if
        // there is none.
        ASSERT_TRUE(options.problem);
        EXPECT_EQ(options.problem->toStdString(), r.problem);
    }
}

TEST(TrackerStatus, EachStateAsJsonAndAsALine) {
    struct Case {
        TrackerStatus status;
        const char* json;
        const char* line;
    };
    // The last two numbers are the elapsed and today's seconds. 3723 is 1 h, 2 min and 3 s, shown
    // as 01:02:03, and 15000 is 4 h and 10 min, shown as 04:10:00. An absent project or task is
    // null in the JSON and left out of the line. The JSON is compared as text, so its keys must
    // stay in alphabetical order. In the last row the carriage return and the line separator each
    // become a space, which gives two between a and b.
    const Case cases[] = {
        {{},
         R"({"answering":false,"elapsed_seconds":0,"paused":false,"project":null,"running":false,"task":null,"today_seconds":0,"tracking":false})",
         "Zorbel is not running"},
        {TrackerStatus::notAnswering(),
         R"({"answering":false,"elapsed_seconds":0,"paused":false,"project":null,"running":true,"task":null,"today_seconds":0,"tracking":false})",
         "Zorbel is running but not answering"},
        {{true, true, false, false, {}, {}, 0, 15000},
         R"({"answering":true,"elapsed_seconds":0,"paused":false,"project":null,"running":true,"task":null,"today_seconds":15000,"tracking":false})",
         "Not tracking (today 04:10:00)"},
        {{true, true, true, false, QStringLiteral("Writing"), QStringLiteral("Chapter 3"), 3723, 15000},
         R"({"answering":true,"elapsed_seconds":3723,"paused":false,"project":"Writing","running":true,"task":"Chapter 3","today_seconds":15000,"tracking":true})",
         "Tracking Writing · Chapter 3 — 01:02:03 (today 04:10:00)"},
        {{true, true, true, true, QStringLiteral("Say \"hi\""), {}, 60, 60},
         R"({"answering":true,"elapsed_seconds":60,"paused":true,"project":"Say \"hi\"","running":true,"task":null,"today_seconds":60,"tracking":true})",
         "Tracking Say \"hi\" — 00:01:00 (paused; today 00:01:00)"},
        {{true, true, true, false, {}, {}, 5, 5},
         R"({"answering":true,"elapsed_seconds":5,"paused":false,"project":null,"running":true,"task":null,"today_seconds":5,"tracking":true})",
         "Tracking — 00:00:05 (today 00:00:05)"},
        // A name may hold a line break: the line stays one line, the JSON keeps the name.
        {{true, true, true, false, QStringLiteral("Two\nlines"), QStringLiteral("a\r\u2028b"), 1, 1},
         "{\"answering\":true,\"elapsed_seconds\":1,\"paused\":false,\"project\":\"Two\\nlines\",\"running\":true,"
         "\"task\":\"a\\r\u2028b\",\"today_seconds\":1,\"tracking\":true}",
         "Tracking Two lines · a  b — 00:00:01 (today 00:00:01)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.status.toJson().toStdString(), c.json);
        EXPECT_EQ(c.status.humanLine().toStdString(), c.line);
        // What the running instance sends reads back the same on the other side.
        const auto back = TrackerStatus::fromJson(c.status.toJson());
        ASSERT_TRUE(back);
        // Comparing the JSON again covers each field at once, so a field that is written but not
        // read back would show up here unless it held its default.
        EXPECT_EQ(back->toJson(), c.status.toJson());
    }
    // An older instance says nothing of answering: that it answered is the answer.
    const auto older = TrackerStatus::fromJson(
        R"({"elapsed_seconds":0,"paused":false,"project":null,"running":true,"task":null,"today_seconds":0,"tracking":false})");
    ASSERT_TRUE(older);
    EXPECT_TRUE(older->answering);
    // Four ways to be unreadable: nothing at all, text that is not JSON, JSON that is not an
    // object, and an object whose running is a string and not a boolean. Each must give no status,
    // not one filled with defaults.
    for (const char* garbage : {"", "ok", "[]", R"({"running":"yes"})"})
        EXPECT_FALSE(TrackerStatus::fromJson(garbage)) << garbage;
}

}  // namespace
}  // namespace zorbel
