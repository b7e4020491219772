#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace zorbel {

// A task always belongs to one project; `id` is absent for a task not yet stored.
struct Task {
    std::optional<std::int64_t> id;
    std::int64_t projectId = 0;
    QString name;
    bool archived = false;
};

}  // namespace zorbel
