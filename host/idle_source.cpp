/*
 * Names the idle-time source in use on stderr when the environment variable is set, even to an
 * empty value.
 */
#include "host/idle_source.h"

#include <cstdio>

#include <QtGlobal>

namespace zorbel::host {

void reportIdleSource(const char* name) {
    if (qEnvironmentVariableIsSet("ZORBEL_REPORT_IDLE_SOURCE"))
        std::fprintf(stderr, "zorbel: idle time from %s\n", name);
}

}  // namespace zorbel::host
