/*
 * Passes the kept value through QUuid, so an id stored with braces or in capitals comes back in
 * the same lowercase, unbraced form newSyncIdentity gives a fresh one; the stored text stays as it
 * was.
 */
#include "database/device_identity.h"

#include <QUuid>

#include "core/platform/preferences_store.h"
#include "database/outbox.h"

namespace zorbel {

QString syncDeviceId(PreferencesStore& preferences) {
    const QString key = QString::fromLatin1(kSyncDeviceIdKey);
    if (const std::optional<QString> stored = preferences.getString(key)) {
        const QUuid id = QUuid::fromString(*stored);
        if (!id.isNull()) return id.toString(QUuid::WithoutBraces);
    }
    const QString id = newSyncIdentity();
    if (!preferences.setString(key, id))
        qWarning("zorbel: cannot keep this computer's id in %s", qPrintable(preferences.filePath()));
    return id;
}

}  // namespace zorbel
