#pragma once

#include <vector>

#include <QDBusConnection>
#include <QString>

#include "host/power_event_source.h"

namespace zorbel::host {

// Sleep and wake from logind's PrepareForSleep, lock and unlock from the current logind
// session's Lock/Unlock (system bus) and from the screen savers' ActiveChanged (session bus).
class LinuxPowerEventSource final : public PowerEventSource {
    Q_OBJECT
public:
    explicit LinuxPowerEventSource(QDBusConnection systemBus = QDBusConnection::systemBus(),
                                   QDBusConnection sessionBus = QDBusConnection::sessionBus());
    ~LinuxPowerEventSource() override;

    // The logind session whose Lock/Unlock are followed; empty when logind did not name one.
    QString sessionPath() const { return _sessionPath; }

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

    QString _sessionPath;
    std::vector<Subscription> _subscriptions;
};

}  // namespace zorbel::host
