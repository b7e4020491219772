#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace zorbel {

// What the running instance says of its tracking, to those outside its window: `zorbel --status`
// prints it for a person (one line) or a status bar (one JSON object), and the session bus shows
// it as the tracker's properties. A status bar polls it, so every state, Zorbel not running
// included, is an answer rather than a failure.
struct TrackerStatus {
    bool running = false;
    // The running instance answered. One that runs but does not (stopped, hung) says nothing of
    // its tracking: the fields below keep their defaults.
    bool answering = false;
    bool tracking = false;
    // The automatic pause of an open session (tracking stays true).
    bool paused = false;
    // Empty when the session has none.
    QString project;
    QString task;
    qint64 elapsedSeconds = 0;
    // Stored sessions and the running one.
    qint64 todaySeconds = 0;
    // On the bus, where a client counts the running time itself, so that nothing changes from
    // one second to the next: when it began (milliseconds since the epoch, 0 when stopped), and
    // today's stored sessions only.
    qint64 startedAtMs = 0;
    qint64 storedTodaySeconds = 0;

    bool operator==(const TrackerStatus&) const = default;

    // One line, without a newline.
    QByteArray toJson() const;
    // What toJson wrote (an older version's, without "answering", included); none for anything
    // else.
    static std::optional<TrackerStatus> fromJson(const QByteArray& json);
    // One line whatever the names hold.
    QString humanLine() const;
    // What is known of an instance that holds the lock but did not answer.
    static TrackerStatus notAnswering();
};

}  // namespace zorbel
