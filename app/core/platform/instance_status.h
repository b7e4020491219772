#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace zorbel {

// What `zorbel --status` reports of the running instance, for a person (one line) or a status
// bar (one JSON object). A status bar polls it, so every state, Zorbel not running included, is
// an answer rather than a failure.
struct InstanceStatus {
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

    // One line, without a newline.
    QByteArray toJson() const;
    // What toJson wrote (an older version's, without "answering", included); none for anything
    // else.
    static std::optional<InstanceStatus> fromJson(const QByteArray& json);
    // One line whatever the names hold.
    QString humanLine() const;
    // What is known of an instance that holds the lock but did not answer.
    static InstanceStatus notAnswering();
};

}  // namespace zorbel
