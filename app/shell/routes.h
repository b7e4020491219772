#pragma once

#include <cstdint>
#include <optional>

#include "core/utils/date_time.h"
#include "features/sessions/domain/session_repository.h"

namespace zorbel {

class AppModules;
class Navigator;

// Every way from one screen to another. Screens only say what the user asked for; which screen
// answers, and with which controllers, is decided here. A screen's own controllers are made
// as it opens, kept across its rebuilds and disposed when it closes.
class Routes {
public:
    explicit Routes(AppModules& modules) : _modules(modules) {}

    void openProjectBoard(Navigator& navigator);
    void openStatistics(Navigator& navigator);
    void openSettings(Navigator& navigator);
    // The sessions of [from, to) with that project filter.
    void openHistory(Navigator& navigator, DateTime from, DateTime to, std::optional<std::int64_t> projectFilter,
                     ComputerFilter computer = {});

private:
    AppModules& _modules;
};

}  // namespace zorbel
