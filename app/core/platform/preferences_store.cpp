#include "core/platform/preferences_store.h"

#include <algorithm>
#include <stdexcept>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
    if (_inPlace.contains(key)) return std::nullopt;
    const QVariant value = _settings->value(key);
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // The INI format keeps no types: booleans come back as the words we wrote.
    const QString text = value.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
    if (const auto it = _inPlace.find(key); it != _inPlace.end()) return it->second;
    const QVariant value = _settings->value(key);
    if (!value.isValid() || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::QStringList)
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<QString> PreferencesStore::getString(const QString& key) const {
    if (const auto it = _inPlace.find(key); it != _inPlace.end()) return QString::number(it->second);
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
    if (writeIntegersInPlace(values, removals)) return true;
    if (_settings->status() != QSettings::NoError) reopen();
    handOverInPlaceValues();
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

namespace {

bool isInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

// A top-level key that QSettings writes as it stands, with nothing escaped.
bool isPlainKey(const QString& key) {
    return !key.isEmpty() && std::all_of(key.cbegin(), key.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

}  // namespace

// Integers of keys already in the file are written into their own lines: the file is replaced
// whole with one write and one sync (no lock file), and reads exactly as if QSettings had written it, which
// writes an integer as its digits. Anything else, or a file laid out other than QSettings lays
// it out, goes the ordinary way.
bool PreferencesStore::writeIntegersInPlace(const std::vector<std::pair<QString, QVariant>>& values,
                                            const QStringList& removals) {
    if (values.empty() || _settings->status() != QSettings::NoError) return false;
    for (const QString& key : removals)
        if (contains(key)) return false;
    std::map<QByteArray, qint64> wanted;
    for (const auto& [key, value] : values) {
        if (!isPlainKey(key) || !isInteger(value)) return false;
        wanted[key.toLatin1()] = value.toLongLong();
    }
    QFile file(_filePath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QDateTime lastChanged = file.fileTime(QFileDevice::FileModificationTime);
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // Top-level keys live in the [General] section.
    bool inGeneral = false;
    std::size_t found = 0;
    for (QByteArray& line : lines) {
        if (line.startsWith('[')) {
            inGeneral = line.trimmed() == "[General]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGeneral || equals <= 0) continue;
        const auto it = wanted.find(line.left(equals));
        if (it == wanted.end()) continue;
        const bool crlf = line.endsWith('\r');
        line = line.left(equals + 1) + QByteArray::number(it->second) + (crlf ? "\r" : "");
        ++found;
    }
    if (found != wanted.size()) return false;

    const QByteArray text = lines.join('\n');
    QSaveFile out(_filePath);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(privateFilePermissions) ||
        out.write(text) != text.size() || !out.flush())
        return false;  // the ordinary way reports it, and keeps the values for the next write
    // Another QSettings over this file (they share what they read) reads it again only when its
    // size or time changed: a rewrite to the same size within the same millisecond moves the
    // time on by one.
    if (lastChanged.isValid() && out.fileTime(QFileDevice::FileModificationTime) <= lastChanged)
        out.setFileTime(lastChanged.addMSecs(1), QFileDevice::FileModificationTime);
    if (!out.commit()) return false;
    for (const auto& [key, value] : wanted) _inPlace[QString::fromLatin1(key)] = value;
    return true;
}

// QSettings may not notice that the file changed under it (same size, same millisecond): the
// values written in place go to it as changes of its own, so its next write keeps them.
void PreferencesStore::handOverInPlaceValues() {
    for (const auto& [key, value] : _inPlace) _settings->setValue(key, value);
    _inPlace.clear();
}

void PreferencesStore::reopen() {
    // Objects over the same file in one process share its contents, values still waiting for
    // the disk included; creating the new one before dropping the old keeps those alive, and
    // its first sync already retries them.
    auto fresh = std::make_unique<QSettings>(_filePath, QSettings::IniFormat);
    _settings.swap(fresh);
}

}  // namespace zorbel
