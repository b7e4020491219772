#pragma once

#include <optional>

#include <QObject>

#include "features/break_reminder/domain/pomodoro_phase.h"

namespace zorbel {

// What the tracker screen's reminder line shows of the break reminders: the Pomodoro phase and
// the seconds left of a running eye-rest look-away. The break reminder controller implements it
// and is registered under it; until one is registered the line stays empty.
class ReminderStatus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual PomodoroPhase phase() const = 0;
    // Whether the eye-rest reminder (rather than Pomodoro or none) is the mode in force.
    virtual bool eyeRestMode() const = 0;
    // Whole seconds left of the look-away, or none while no look-away runs.
    virtual std::optional<int> lookAwaySecondsLeft() const = 0;

Q_SIGNALS:
    // The phase or the countdown changed.
    void changed();
};

}  // namespace zorbel
