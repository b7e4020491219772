/*
 * Prepares the folders the application writes to, as a list of named steps that are run in order.
 * A step reports failure by throwing; the runner turns that into a console line and an entry in
 * the returned list, leaving the caller to decide what it means.
 */
#include "core/platform/platform_registrar.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include <QStandardPaths>

#include "core/platform/private_files.h"

namespace zorbel {
namespace {

void ensureWritableLocation(QStandardPaths::StandardLocation location, const char* what) {
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty()) throw std::runtime_error(std::string("no ") + what + " directory");
    // An empty answer means the folder is there, so one that existed before passes with its
    // permissions unchanged.
    if (const QString why = makePrivateFolders(path); !why.isEmpty())
        throw std::runtime_error(std::string("cannot create the ") + what + " directory " + path.toStdString() + ": " +
                                 why.toStdString());
}

}  // namespace

std::vector<std::string> registerPlatformServices(const std::vector<PlatformRegistration>& registrations) {
    std::vector<std::string> failed;
    for (const PlatformRegistration& registration : registrations) {
        try {
            registration.registerService();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zorbel: platform service \"%s\" failed to register: %s\n", registration.name.c_str(),
                         e.what());
            failed.push_back(registration.name);
        } catch (...) {
            // A thrown value outside std::exception carries no text to print, but must not end the
            // loop either.
            std::fprintf(stderr, "zorbel: platform service \"%s\" failed to register\n", registration.name.c_str());
            failed.push_back(registration.name);
        }
    }
    return failed;
}

// Creates nothing itself: the folders are made when registerPlatformServices() calls the lambdas.
std::vector<PlatformRegistration> defaultPlatformRegistrations() {
    return {
        {"application-support directory",
         [] { ensureWritableLocation(QStandardPaths::AppDataLocation, "application-support"); }},
        {"preferences", [] { ensureWritableLocation(QStandardPaths::AppConfigLocation, "preferences"); }},
    };
}

}  // namespace zorbel
