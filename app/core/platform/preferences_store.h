#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QSettings>
#include <QString>
#include <QVariant>

namespace zorbel {

// The key-value preferences file (INI). One instance per process, shared by the settings,
// the checkpoint and the weekly report. A value of the wrong type (a hand-edited file) reads as
// absent, so every reader falls back to its default.
class PreferencesStore {
public:
    explicit PreferencesStore(const QString& filePath);
    // The per-user file: <config dir>/zorbel/preferences.ini.
    static QString defaultFilePath();

    QString filePath() const { return _settings->fileName(); }

    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    bool contains(const QString& key) const { return _inPlace.contains(key) || _settings->contains(key); }
    // The keys directly under "group/", without the group.
    QStringList keysInGroup(const QString& group) const;

    // Each write goes to disk before it returns (atomically: the file is replaced whole) and
    // reports whether it got there. A write that failed stays pending in memory (reads see it)
    // and goes out with the next write that succeeds.
    bool setBool(const QString& key, bool value);
    bool setInt(const QString& key, qint64 value);
    bool setString(const QString& key, const QString& value);
    bool remove(const QString& key);
    // Several keys written and removed with one trip to the disk.
    bool write(const std::vector<std::pair<QString, QVariant>>& values, const QStringList& removals = {});

private:
    bool flush();
    void reopen();
    bool writeIntegersInPlace(const std::vector<std::pair<QString, QVariant>>& values, const QStringList& removals);
    void handOverInPlaceValues();

    QString _filePath;
    std::unique_ptr<QSettings> _settings;
    // Integers rewritten in the file's own lines (the checkpoint, every ten seconds) and not yet
    // handed to QSettings, whose every write takes a lock file and two syncs. They shadow what
    // QSettings still holds for those keys.
    std::map<QString, qint64> _inPlace;
};

}  // namespace zorbel
