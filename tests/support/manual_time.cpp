/*
 * Fires timers in virtual time. Starting a timer stores an entry due on the monotonic clock and
 * hands back a handle whose destruction removes it; advance() then steps the clock from one due
 * time to the next, running each callback at its own instant. Handles refer back to the scheduler,
 * so they must be destroyed before it.
 */
#include "manual_time.h"

namespace zorbel::testing {

class ManualScheduler::Handle final : public TimerHandle {
public:
    Handle(ManualScheduler& owner, long id) : _owner(owner), _id(id) {}
    ~Handle() override { _owner._timers.erase(_id); }

private:
    ManualScheduler& _owner;
    long _id;
};

std::unique_ptr<TimerHandle> ManualScheduler::periodic(Duration interval, std::function<void()> callback) {
    const long id = _nextId++;
    _timers.emplace(id, Entry{_clock.monotonic() + interval, interval, std::move(callback)});
    return std::make_unique<Handle>(*this, id);
}

std::unique_ptr<TimerHandle> ManualScheduler::oneShot(Duration delay, std::function<void()> callback) {
    const long id = _nextId++;
    _timers.emplace(id, Entry{_clock.monotonic() + delay, Duration::zero(), std::move(callback)});
    return std::make_unique<Handle>(*this, id);
}

void ManualScheduler::advance(Duration d) {
    const Duration end = _clock.monotonic() + d;
    for (;;) {
        auto next = _timers.end();
        for (auto it = _timers.begin(); it != _timers.end(); ++it) {
            // The strict comparison leaves equal due times to the lowest id.
            if (it->second.due <= end && (next == _timers.end() || it->second.due < next->second.due)) next = it;
        }
        if (next == _timers.end()) break;
        _clock.advance(next->second.due - _clock.monotonic());
        auto callback = next->second.callback;  // the callback may cancel its own timer
        // The map is settled before the callback runs. The next due time counts from the old one:
        // a 10 s timer fires at 10 and 20 when advanced by 25 s.
        if (next->second.interval > Duration::zero())
            next->second.due = next->second.due + next->second.interval;
        else
            _timers.erase(next);
        callback();
    }
    _clock.advance(end - _clock.monotonic());
}

}  // namespace zorbel::testing
