#pragma once

#include <functional>

#include <QObject>

namespace zorbel {

// A restart the running program needs before a change takes effect (a restore staged for the next
// start). Once needed it stays needed for the rest of the process; the screens offer it, and
// restartNow() ends this process in order and starts the program again.
class PendingRestart : public QObject {
    Q_OBJECT
public:
    // `restart` carries the restart out; without one, restartNow() does nothing.
    explicit PendingRestart(std::function<void()> restart, QObject* parent = nullptr)
        : QObject(parent), _restart(std::move(restart)) {}

    bool isNeeded() const { return _needed; }
    void setNeeded() {
        if (_needed) return;
        _needed = true;
        Q_EMIT neededChanged();
    }
    void restartNow() {
        if (_needed && _restart) _restart();
    }

Q_SIGNALS:
    void neededChanged();

private:
    std::function<void()> _restart;
    bool _needed = false;
};

}  // namespace zorbel
