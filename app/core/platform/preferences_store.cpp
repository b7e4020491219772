#include "core/platform/preferences_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zorbel {

PreferencesStore::PreferencesStore(const QString& filePath) : _settings(filePath, QSettings::IniFormat) {
    QDir().mkpath(QFileInfo(filePath).absolutePath());
}

QString PreferencesStore::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("preferences.ini"));
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
    const QVariant value = _settings.value(key);
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // The INI format keeps no types: booleans come back as the words we wrote.
    const QString text = value.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
    const QVariant value = _settings.value(key);
    if (!value.isValid() || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::QStringList)
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<QString> PreferencesStore::getString(const QString& key) const {
    const QVariant value = _settings.value(key);
    if (!value.isValid() || value.typeId() == QMetaType::QStringList) return std::nullopt;
    return value.toString();
}

bool PreferencesStore::setBool(const QString& key, bool value) { return write({{key, value}}); }

bool PreferencesStore::setInt(const QString& key, qint64 value) { return write({{key, value}}); }

bool PreferencesStore::setString(const QString& key, const QString& value) { return write({{key, value}}); }

bool PreferencesStore::remove(const QString& key) { return write({}, {key}); }

bool PreferencesStore::write(const std::vector<std::pair<QString, QVariant>>& values, const QStringList& removals) {
    for (const auto& [key, value] : values) _settings.setValue(key, value);
    for (const QString& key : removals) _settings.remove(key);
    return flush();
}

bool PreferencesStore::flush() {
    _settings.sync();
    return _settings.status() == QSettings::NoError;
}

}  // namespace zorbel
