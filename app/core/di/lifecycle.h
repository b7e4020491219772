#pragma once

namespace zorbel {

// Hooks the service registry runs: onInit when it builds the instance (start asynchronous work
// there without waiting for it), onClose when a screen-scoped instance is disposed.
class Lifecycle {
public:
    virtual ~Lifecycle() = default;
    virtual void onInit() {}
    virtual void onClose() {}
};

}  // namespace zorbel
