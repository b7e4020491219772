#include "core/platform/platform_folders.h"

#include <cstdio>

#include <QStandardPaths>
#include <QString>

#include "core/platform/private_files.h"

namespace zorbel {
namespace {

// `service` names the check on the console, `what` the folder in the reason.
bool prepareFolder(QStandardPaths::StandardLocation location, const char* service, const char* what) {
    const QString path = QStandardPaths::writableLocation(location);
    QString failure;
    if (path.isEmpty())
        failure = QStringLiteral("no %1 directory").arg(QLatin1String(what));
    else if (const QString why = makePrivateFolders(path); !why.isEmpty())
        failure = QStringLiteral("cannot create the %1 directory %2: %3").arg(QLatin1String(what), path, why);
    if (failure.isEmpty()) return true;
    std::fprintf(stderr, "zorbel: platform service \"%s\" failed to register: %s\n", service, qPrintable(failure));
    return false;
}

}  // namespace

bool prepareApplicationSupportFolder() {
    return prepareFolder(QStandardPaths::AppDataLocation, "application-support directory", "application-support");
}

bool preparePreferencesFolder() {
    return prepareFolder(QStandardPaths::AppConfigLocation, "preferences", "preferences");
}

}  // namespace zorbel
