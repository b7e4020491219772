#include "core/platform/preferences_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/platform/private_files.h"

namespace zorbel {

PreferencesStore::PreferencesStore(const QString& filePath) : _filePath(filePath) {
    makePrivateFolders(QFileInfo(filePath).absolutePath());
    _settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

QString PreferencesStore::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("preferences.ini"));
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
    const QVariant value = _settings->value(key);
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // The INI format keeps no types: booleans come back as the words we wrote.
    const QString text = value.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
    const QVariant value = _settings->value(key);
    if (!value.isValid() || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::QStringList)
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<QString> PreferencesStore::getString(const QString& key) const {
    const QVariant value = _settings->value(key);
    if (!value.isValid() || value.typeId() == QMetaType::QStringList) return std::nullopt;
    return value.toString();
}

QStringList PreferencesStore::keysInGroup(const QString& group) const {
    _settings->beginGroup(group);
    const QStringList keys = _settings->childKeys();
    _settings->endGroup();
    return keys;
}

bool PreferencesStore::setBool(const QString& key, bool value) { return write({{key, value}}); }

bool PreferencesStore::setInt(const QString& key, qint64 value) { return write({{key, value}}); }

bool PreferencesStore::setString(const QString& key, const QString& value) { return write({{key, value}}); }

bool PreferencesStore::remove(const QString& key) { return write({}, {key}); }

bool PreferencesStore::write(const std::vector<std::pair<QString, QVariant>>& values, const QStringList& removals) {
    // QSettings keeps the first error it meets for the rest of its life, so after one failed
    // write every later one would read as failed too. A fresh object starts clean.
    if (_settings->status() != QSettings::NoError) reopen();
    for (const auto& [key, value] : values) _settings->setValue(key, value);
    for (const QString& key : removals) _settings->remove(key);
    return flush();
}

bool PreferencesStore::flush() {
    // QSettings replaces the file keeping its permissions, but makes a new one open to every
    // user: it finds one of ours already there.
    createPrivateFile(_filePath);
    _settings->sync();
    // A file that was malformed when it was read reports a format error although the write
    // itself went through (and replaced it with a well-formed one); only access decides here.
    return _settings->status() != QSettings::AccessError;
}

void PreferencesStore::reopen() {
    // Objects over the same file in one process share its contents, values still waiting for
    // the disk included; creating the new one before dropping the old keeps those alive, and
    // its first sync already retries them.
    auto fresh = std::make_unique<QSettings>(_filePath, QSettings::IniFormat);
    _settings.swap(fresh);
}

}  // namespace zorbel
