#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace zorbel {

// `id` is absent for a project not yet stored; `color` is carried through unchanged.
struct Project {
    std::optional<std::int64_t> id;
    QString name;
    std::optional<QString> color;
    bool archived = false;
};

}  // namespace zorbel
