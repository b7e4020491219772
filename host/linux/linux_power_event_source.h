#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include <QDBusConnection>
#include <QString>

#include "host/power_event_source.h"

namespace zorbel::host {

// Sleep and wake from logind's PrepareForSleep, lock and unlock from the current logind
// session's Lock/Unlock (system bus) and from the screen savers' ActiveChanged (session bus).
//
// Some lockers take logind's Lock and never send an Unlock. While a lock is reported, input asks
// the session's LockedHint and the screen savers' GetActive (at most every kLockRecheck): when
// one of them says unlocked and none says locked, the unlock is reported then.
class LinuxPowerEventSource final : public PowerEventSource {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kLockRecheck{5};

    explicit LinuxPowerEventSource(QDBusConnection systemBus = QDBusConnection::systemBus(),
                                   QDBusConnection sessionBus = QDBusConnection::sessionBus());
    ~LinuxPowerEventSource() override;

    // The logind session whose Lock/Unlock are followed; empty when logind did not name one.
    QString sessionPath() const { return _sessionPath; }

    void inputSeen() override;
    // Questions about a reported lock that have been answered (or given up on) so far.
    std::uint64_t lockChecks() const { return _lockChecks; }

private Q_SLOTS:
    void onPrepareForSleep(bool start);
    void onSessionLock();
    void onSessionUnlock();
    void onScreenSaverActiveChanged(bool active);

private:
    struct Subscription {
        QDBusConnection bus;
        QString service, path, interface, name;
        const char* slot;
    };
    void subscribe(const QDBusConnection& bus, const char* service, const QString& path, const char* interface,
                   const char* name, const char* slot);
    void _setLocked(bool locked);

    QDBusConnection _systemBus, _sessionBus;
    QString _sessionPath;
    std::vector<Subscription> _subscriptions;
    bool _locked = false;
    // Counts the lock and unlock events, so a question asked before one is not believed after it.
    std::uint64_t _lockEvents = 0;
    bool _checking = false;
    std::optional<std::chrono::steady_clock::time_point> _lastCheck;
    std::uint64_t _lockChecks = 0;
};

}  // namespace zorbel::host
