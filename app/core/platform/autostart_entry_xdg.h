#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "core/platform/autostart_entry.h"

namespace zorbel {

// The freedesktop autostart entry: <config home>/autostart/<name>.desktop, read by every
// XDG-compliant session at login. The user's session settings switch it off by adding
// Hidden=true or X-GNOME-Autostart-enabled=false to the file rather than deleting it.
class XdgAutostartEntry final : public AutostartEntry {
public:
    XdgAutostartEntry(const QString& appName, const QString& executablePath, const QString& autostartDir);

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that is unset or not absolute.
    static QString defaultAutostartDir();

    QString filePath() const { return _filePath; }

    bool isEnabled() const override;
    void enable() override;
    void disable() override;

    // The Exec value that starts exactly this program, quoted and escaped for a desktop file.
    static QString execValue(const QString& executablePath);
    // The arguments of an Exec value as written in the file; no answer when its quoting is broken.
    static std::optional<QStringList> parseExec(const QString& value);

private:
    QString _appName;
    QString _executablePath;
    QString _filePath;
};

}  // namespace zorbel
