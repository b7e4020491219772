/*
 * Wraps a login-start entry so that platform errors become a missing answer or an ignored change,
 * with one warning in the log. setup() must run before the other calls have any effect.
 */
#include "features/settings/data/launch_at_startup_autostart_service.h"

#include <QCoreApplication>
#include <QtDebug>

namespace zorbel {

LaunchAtStartupAutostartService::LaunchAtStartupAutostartService(EntryFactory factory) : _factory(std::move(factory)) {}

void LaunchAtStartupAutostartService::setup() {
    setup(QStringLiteral("Zorbel"), QCoreApplication::applicationFilePath());
}

void LaunchAtStartupAutostartService::setup(const QString& appName, const QString& executablePath) {
    // The factory may return null, and _ready still becomes true, so isReady() does not prove that
    // an entry exists.
    _entry = _factory(appName, executablePath);
    _ready = true;
}

std::optional<bool> LaunchAtStartupAutostartService::isEnabled() {
    if (!_ready || !_entry) return std::nullopt;
    try {
        return _entry->isEnabled();
    } catch (const AutostartPlatformError& error) {
        _warnOnce("cannot read the login-start entry", error);
        return std::nullopt;
    }
}

void LaunchAtStartupAutostartService::setEnabled(bool enabled) {
    if (!_ready || !_entry) return;
    try {
        if (enabled)
            _entry->enable();
        else
            _entry->disable();
    } catch (const AutostartPlatformError& error) {
        _warnOnce("cannot change the login-start entry", error);
    }
}

void LaunchAtStartupAutostartService::_warnOnce(const char* what, const std::exception& error) {
    // exchange returns the old flag while setting it. Reads and changes share the flag, so a
    // failed read also silences a later failed change.
    if (std::exchange(_warned, true)) return;
    qWarning("autostart: %s: %s", what, error.what());
}

}  // namespace zorbel
