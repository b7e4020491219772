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
    // What toJson wrote; none for anything else.
    static std::optional<InstanceStatus> fromJson(const QByteArray& json);
    QString humanLine() const;
};

}  // namespace zorbel
