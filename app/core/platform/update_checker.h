#pragma once

namespace zorbel {

// Asked after every frame in which the home screen was built. There is no update service:
// the check reads nothing, contacts nothing and shows nothing.
class UpdateChecker {
public:
    void check() {}
};

}  // namespace zorbel
