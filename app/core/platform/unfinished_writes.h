#pragma once

#include <QString>
#include <QStringList>

namespace zorbel {

class PreferencesStore;

// The temporary files of the writes under way (exports and backups, beside the files the user
// chose), remembered in the preferences while they exist. A process killed half-way leaves them
// behind; the next start removes them, and only them: a file is removed only when its exact path
// was remembered and its name has our temporary pattern, so nothing of the user's is ever taken
// for one of ours.
class UnfinishedWrites {
public:
    static constexpr const char* kKey = "unfinished_writes";

    explicit UnfinishedWrites(PreferencesStore& preferences) : _preferences(preferences) {}

    void begin(const QString& temporaryPath);
    void end(const QString& temporaryPath);
    // Removes the temporary files that earlier runs left and forgets them all; answers the
    // paths it removed. Only for the one instance, before any write of its own begins.
    QStringList removeLeftovers();

private:
    QStringList _remembered() const;
    void _remember(const QStringList& paths);

    PreferencesStore& _preferences;
};

}  // namespace zorbel
