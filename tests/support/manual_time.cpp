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
    _timers.emplace(id, Entry{_clock.now() + interval, interval, std::move(callback)});
    return std::make_unique<Handle>(*this, id);
}

std::unique_ptr<TimerHandle> ManualScheduler::oneShot(Duration delay, std::function<void()> callback) {
    const long id = _nextId++;
    _timers.emplace(id, Entry{_clock.now() + delay, Duration::zero(), std::move(callback)});
    return std::make_unique<Handle>(*this, id);
}

void ManualScheduler::advance(Duration d) {
    const DateTime end = _clock.now() + d;
    for (;;) {
        auto next = _timers.end();
        for (auto it = _timers.begin(); it != _timers.end(); ++it) {
            if (it->second.due <= end && (next == _timers.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == _timers.end()) break;
        _clock.set(next->second.due);
        auto callback = next->second.callback;  // the callback may cancel its own timer
        if (next->second.interval > Duration::zero())
            next->second.due = next->second.due + next->second.interval;
        else
            _timers.erase(next);
        callback();
    }
    _clock.set(end);
}

}  // namespace zorbel::testing
