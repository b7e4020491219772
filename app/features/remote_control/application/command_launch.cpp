/*
 * Starts the program, repeats a command until the new instance takes it, and reports success only
 * once that instance says it is tracking. One deadline covers both the asking and the wait for
 * tracking. An empty answer and an InstanceUnreachableError are kept apart throughout: the first
 * counts as nobody there, the second as an instance that cannot answer yet.
 */
#include "features/remote_control/application/command_launch.h"

#include <QDeadlineTimer>
#include <QThread>

#include "features/remote_control/domain/tracker_status.h"

namespace zorbel {
namespace {

constexpr unsigned long kPollMs = 100;
constexpr std::chrono::seconds kLeaveWait{5};

// What the instance says of its tracking; none while it cannot say (not listening yet, busy).
std::optional<TrackerStatus> statusOf(SingleInstance& instance) {
    try {
        const auto answer = instance.ask(RemoteCommand::status);
        if (answer && answer->ok) return TrackerStatus::fromJson(answer->text.toUtf8());
    } catch (const InstanceUnreachableError&) {}
    return std::nullopt;
}

bool nothingRuns(SingleInstance& instance, qint64 pid) {
    if (!processIsRunning(pid)) return true;
    try {
        // No answer at all means the instance has gone; an unreachable one still counts as
        // running, so the caller goes on waiting.
        return !instance.ask(RemoteCommand::status);
    } catch (const InstanceUnreachableError&) {
        return false;
    }
}

}  // namespace

LaunchOutcome launchAndAsk(SingleInstance& instance, RemoteCommand command, const QString& argument,
                           const std::function<std::optional<qint64>()>& spawn, std::chrono::milliseconds patience) {
    const std::optional<qint64> pid = spawn();
    if (!pid) return {1, QStringLiteral("Zorbel could not be started")};
    const QDeadlineTimer deadline(patience);
    QString lastProblem;
    const auto tooLate = [&] {
        // The cast cuts to whole seconds: a patience of 1500 ms is reported as 1 s.
        QString problem = QStringLiteral("Zorbel was started but did not take the request within %1 s")
                              .arg(std::chrono::duration_cast<std::chrono::seconds>(patience).count());
        return LaunchOutcome{1, lastProblem.isEmpty() ? problem : problem + QStringLiteral(": ") + lastProblem};
    };
    std::optional<CommandAnswer> answer;
    // An answer marked later is not final, so the same command is sent again after a pause.
    while (!answer || answer->later) {
        if (deadline.hasExpired()) return tooLate();
        try {
            answer = instance.ask(command, argument);
        } catch (const InstanceUnreachableError& e) {
            // Still starting: it drops the request it did not take in time; ask again.
            lastProblem = QString::fromUtf8(e.what());
            answer.reset();
            QThread::msleep(kPollMs);
            continue;
        }
        // The process is checked only when nobody answered, so an answer counts even if the
        // started process has already ended.
        if (!answer && !processIsRunning(*pid)) return {1, QStringLiteral("Zorbel could not start")};
        if (!answer || answer->later) QThread::msleep(kPollMs);
    }
    if (!answer->ok) {
        // After a refusal, waits up to kLeaveWait for the started program to go before returning.
        // The refusal's text is returned either way.
        const QDeadlineTimer gone(kLeaveWait);
        while (!gone.hasExpired() && !nothingRuns(instance, *pid)) QThread::msleep(kPollMs);
        return {1, answer->text};
    }
    // A taken command is not yet a running one, so the status is polled for what is left of the
    // patience: if 4 of 10 seconds went on asking, 6 remain.
    while (!deadline.hasExpired()) {
        if (const auto status = statusOf(instance); status && status->tracking) return {};
        QThread::msleep(kPollMs);
    }
    return tooLate();
}

}  // namespace zorbel
