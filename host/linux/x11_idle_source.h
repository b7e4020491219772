#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "host/idle_source.h"

struct xcb_connection_t;

namespace zorbel::host {

// Idle time from the X server, over a connection of its own, so that neither its requests nor its
// events wake Qt's event reader.
//
// While the user keeps working, no request reaches the server. An alarm on the SYNC extension's
// IDLETIME counter fires when input stops for kInputWindow; its event waits in the socket until
// the next question reads it, so it wakes nobody. Until it fires, the answer is the time since the
// last input the source knows of, which is never less than the truth and, once input is known to
// have come since then, at most kInputWindow. Once the alarm has fired (the user is away, or
// returning), and whenever the answer would be a guess, the MIT-SCREEN-SAVER extension is asked
// for the exact value. Without the SYNC counter, every question asks the server.
class X11IdleSource final : public IdleSource {
public:
    // Input that stops for longer than this is noticed by the alarm. Longer than the one second
    // between the tracker's questions, so steady work sets no alarm off at all.
    static constexpr std::chrono::milliseconds kInputWindow{1200};

    // nullptr when the application does not run on X11, runs under a Wayland compositor (whose
    // X server sees only the input of X clients) or the server lacks the screen saver extension.
    static std::unique_ptr<X11IdleSource> create();
    ~X11IdleSource() override;

    void idleSeconds(std::function<void(double)> done) override;

    // Questions that went to the server so far.
    std::uint64_t requestsSent() const { return _requests; }

private:
    using Clock = std::chrono::steady_clock;

    X11IdleSource(xcb_connection_t* connection, unsigned root);
    void _watchIdleCounter();
    void _arm(bool forPause);
    void _readAlarms();
    double _ask();

    xcb_connection_t* _connection;
    unsigned _root;
    unsigned _alarm = 0;
    int _alarmNotify = -1;
    // The alarm waits for input to stop (rather than for it to come back).
    bool _watchingForPause = false;
    // Since the alarm was set to wait for a pause: the last input the source has timed, and
    // whether input is known to have come after it.
    std::optional<Clock::time_point> _lastInput;
    bool _inputSince = false;
    std::uint64_t _requests = 0;
    bool _warned = false;
    bool _reported = false;
};

}  // namespace zorbel::host
