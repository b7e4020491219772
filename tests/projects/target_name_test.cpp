/*
 * Checks how typed text becomes a project id and an optional task id, and how a name is cut to its
 * greatest length. Resolution is a plain function of the text, the projects and the tasks by
 * project id, so the tests pass lists built in memory. It accepts either one string with a slash
 * between project and task or the two parts given apart, and reports a problem value when there is
 * no single match. The same problem value is then turned into a line of text for the user.
 */
#include <gtest/gtest.h>

#include "features/projects/domain/target_name.h"

namespace zorbel {
namespace {

using Problem = TargetName::Problem;

// Ids are given by hand so that the tests can name the expected match; the optional third field
// has no part in these tests and stays null.
Project project(std::int64_t id, const char* name, bool archived = false) {
    return {id, QString::fromUtf8(name), std::nullopt, archived};
}

Task task(std::int64_t id, std::int64_t projectId, const char* name, bool archived = false) {
    return {id, projectId, QString::fromUtf8(name), archived};
}

// Projects 1..6 and their tasks, with the names that make resolution hard.
struct Board {
    // Names are matched trimmed and without regard to case, so projects 4 and 5 collide, as do
    // tasks 40 and 41 below. Project 2's name reads like project 3 followed by a task.
    std::vector<Project> projects{
        project(1, "Writing"),   project(2, "Client/Acme"),  // holds the separator
        project(3, "Client"),    project(4, "Twin"),
        project(5, "twin "),  // the same name once trimmed and folded
        project(6, "Old", true),
    };
    // The key repeats the project id held in each task. Projects 5 and 6 have no entry, so a
    // lookup has to cope with a missing key.
    std::map<std::int64_t, std::vector<Task>> tasks{
        {1, {task(10, 1, "Chapter 3"), task(11, 1, "Notes/Draft"), task(12, 1, "Gone", true)}},
        {2, {task(20, 2, "Invoice")}},
        {3, {task(30, 3, "Acme/Invoice")}},
        {4, {task(40, 4, "Same"), task(41, 4, "same")}},
    };
};

struct Case {
    const char* typed;
    Problem problem;
    std::int64_t projectId = 0;
    std::optional<std::int64_t> taskId = std::nullopt;
};

TEST(TargetName, ResolvesWhatATerminalTypes) {
    const Board board;
    // Each slash is a possible split. Client/Acme/Invoice can be Client with task 30 or
    // Client/Acme with task 20, and since both exist neither is preferred. Writing/Notes/Draft has
    // just one split that finds something, Writing with task 11, so it resolves.
    const Case cases[] = {
        {"Writing", Problem::none, 1, std::nullopt},
        {"  wRITING ", Problem::none, 1, std::nullopt},
        {"Writing/Chapter 3", Problem::none, 1, 10},
        {" writing / chapter 3 ", Problem::none, 1, 10},
        {"Writing/Notes/Draft", Problem::none, 1, 11},  // a task holding the separator
        {"Client/Acme", Problem::none, 2, std::nullopt},  // the whole project before any split
        {"Client/Acme/Invoice", Problem::ambiguous, 0, std::nullopt},  // project 2's task and project 3's task
        {"Twin", Problem::ambiguous, 0, std::nullopt},
        {"Twin/Same", Problem::ambiguous, 0, std::nullopt},
        {"Writing/Gone", Problem::unknown, 0, std::nullopt},  // archived task
        {"Old", Problem::unknown, 0, std::nullopt},  // archived project
        {"Nothing", Problem::unknown, 0, std::nullopt},
        {"Writing/", Problem::unknown, 0, std::nullopt},
        {"/Chapter 3", Problem::unknown, 0, std::nullopt},
        {"Writing/Chapter 4", Problem::unknown, 0, std::nullopt},
        {"", Problem::empty, 0, std::nullopt},
        {"   ", Problem::empty, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const TargetName target = TargetName::resolve(QString::fromUtf8(c.typed), board.projects, board.tasks);
        EXPECT_EQ(target.problem, c.problem);
        // The ids are meaningful only when there is no problem, so for the other rows they are not
        // compared.
        if (c.problem != Problem::none) continue;
        EXPECT_EQ(target.projectId, c.projectId);
        EXPECT_EQ(target.taskId, c.taskId);
    }
}

TEST(TargetName, AVeryLongNameIsRefusedWithoutASearch) {
    const Board board;
    const QString longName(TargetName::maxLength + 1, u'a');
    EXPECT_EQ(TargetName::resolve(longName, board.projects, board.tasks).problem, Problem::tooLong);
    // Writing alone would resolve, so the refusal here can only come from the length of the task
    // part.
    EXPECT_EQ(TargetName::resolve(QStringLiteral("Writing"), longName, board.projects, board.tasks).problem,
              Problem::tooLong);
    EXPECT_TRUE(TargetName::describe(Problem::tooLong, longName).contains(QString::number(TargetName::maxLength)));
}

// The longest names there can be, each half of "Project/Task" up to the limit: the whole is
// longer than one name and still one target.
TEST(TargetName, TwoNamesOfTheLongestLengthMakeOneTarget) {
    // One UTF-16 unit but three bytes in UTF-8, so a limit counted in bytes would refuse this
    // name.
    const QString longest(TargetName::maxLength, u'\u65e5');
    const std::vector<Project> projects{{1, longest, std::nullopt, false}};
    const std::map<std::int64_t, std::vector<Task>> tasks{{1, {{10, 1, longest, false}}}};
    // The text is twice the limit plus three units for the spaced slash. The limit therefore has
    // to apply to each half and not to the whole.
    const TargetName target = TargetName::resolve(longest + QStringLiteral(" / ") + longest, projects, tasks);
    EXPECT_EQ(target.problem, Problem::none);
    EXPECT_EQ(target.taskId, 10);
    // One unit more in the project half is enough to refuse the target, even though the task half
    // fits.
    EXPECT_EQ(TargetName::resolve(longest + u'x' + u'/' + longest, projects, tasks).problem, Problem::tooLong);
}

TEST(NameCap, CutsAtTheLimitAndNeverInsideACharacter) {
    const QString rocket = QStringLiteral("\U0001F680");  // two UTF-16 units
    // The limit counts UTF-16 units, and a rocket takes two. After limit - 1 letters a cut at the
    // limit would keep half of it, so the whole rocket goes and the result is one unit short.
    // After limit - 2 letters it fits exactly and stays.
    const struct {
        QString name;
        qsizetype size;
    } cases[] = {
        {QString(kMaxNameLength, u'a'), kMaxNameLength},
        {QString(kMaxNameLength + 1, u'a'), kMaxNameLength},
        {QString(kMaxNameLength - 1, u'a') + rocket, kMaxNameLength - 1},
        {QString(kMaxNameLength - 2, u'a') + rocket, kMaxNameLength},
        {QStringLiteral("Writing"), 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        const QString capped = cappedName(c.name);
        EXPECT_EQ(capped.size(), c.size);
        EXPECT_TRUE(c.name.startsWith(capped));
        // A high surrogate at the end would be the first half of a split pair. Calling back needs
        // a non-empty string, which holds because the shortest case has seven units.
        EXPECT_FALSE(capped.back().isHighSurrogate());
    }
}

TEST(TargetName, ResolvesAProjectAndATaskGivenApart) {
    const Board board;
    const auto apart = [&](const char* project, const char* task) {
        return TargetName::resolve(QString::fromUtf8(project), QString::fromUtf8(task), board.projects, board.tasks);
    };
    // An empty task part means the project alone and is no error.
    EXPECT_EQ(apart("writing", "").projectId, 1);
    EXPECT_EQ(apart("Writing", " chapter 3").taskId, 10);
    // Joined by a slash these words are ambiguous in the table above; given apart, each part is
    // matched whole and task 30 is the one answer.
    EXPECT_EQ(apart("Client", "Acme/Invoice").taskId, 30);  // no split when the parts come apart
    EXPECT_EQ(apart("Client/Acme", "Invoice").taskId, 20);
    // A task is not searched for across projects: without a project part the request counts as
    // empty, although Chapter 3 exists once.
    EXPECT_EQ(apart("", "Chapter 3").problem, Problem::empty);
    EXPECT_EQ(apart("Twin", "").problem, Problem::ambiguous);
    EXPECT_EQ(apart("Writing", "Gone").problem, Problem::unknown);
}

TEST(TargetName, EachProblemIsOneLineThatNamesIt) {
    EXPECT_TRUE(TargetName::describe(Problem::none, QStringLiteral("x")).isEmpty());
    for (const Problem problem : {Problem::empty, Problem::tooLong, Problem::unknown, Problem::ambiguous}) {
        // The typed name ends in a line break, which must not reach the message, since each
        // problem has to stay on one line.
        const QString line = TargetName::describe(problem, QStringLiteral("Nowhere\n"));
        EXPECT_FALSE(line.isEmpty());
        EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();
    }
    EXPECT_TRUE(
        TargetName::describe(Problem::unknown, QStringLiteral(" Nowhere ")).contains(QStringLiteral("\"Nowhere\"")));
}

}  // namespace
}  // namespace zorbel
