/*
 * Keeps the paths of temporary files in one preferences entry, stored as a compact JSON array.
 * Each change reads the whole list, alters it and stores it again, with no copy kept in memory.
 * The cleanup goes through the same list, deletes the files that pass its checks and then drops
 * the entry.
 */
#include "core/platform/unfinished_writes.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "core/platform/preferences_store.h"
#include "core/platform/private_files.h"

namespace zorbel {

// A missing entry, text that is not JSON and JSON that is not an array all read as an empty list.
QStringList UnfinishedWrites::_remembered() const {
    // A list in one string: paths may hold any character but a NUL.
    const QJsonArray paths =
        QJsonDocument::fromJson(_preferences.getString(QLatin1String(kKey)).value_or(QString()).toUtf8()).array();
    QStringList out;
    for (const auto& path : paths) {
        if (path.isString()) out << path.toString();
    }
    return out;
}

void UnfinishedWrites::_remember(const QStringList& paths) {
    if (paths.isEmpty()) {
        _preferences.remove(QLatin1String(kKey));
        return;
    }
    _preferences.setString(
        QLatin1String(kKey),
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact)));
}

void UnfinishedWrites::begin(const QString& temporaryPath) {
    QStringList paths = _remembered();
    paths << temporaryPath;
    _remember(paths);
}

void UnfinishedWrites::end(const QString& temporaryPath) {
    QStringList paths = _remembered();
    if (paths.removeAll(temporaryPath) > 0) _remember(paths);
}

QStringList UnfinishedWrites::removeLeftovers() {
    const QStringList paths = _remembered();
    QStringList removed;
    for (const QString& path : paths) {
        // isFile follows a symbolic link to its target, so links are ruled out separately.
        const QFileInfo info(path);
        // A name that is not ours was not written by this program, whatever the file says.
        if (!isTemporaryName(info.fileName()) || !info.isFile() || info.isSymLink()) continue;
        if (QFile::remove(path))
            removed << path;
        else
            qWarning("zorbel: cannot remove the unfinished file \"%s\"", qPrintable(path));
    }
    // Paths skipped or not deleted above are forgotten too, so each is tried once.
    if (!paths.isEmpty()) _remember({});
    return removed;
}

}  // namespace zorbel
