#pragma once

namespace zorbel {

// Hooks of a controller: onInit once it is built (start asynchronous work there without
// waiting for it), onClose when the screen that owns it is removed.
class Lifecycle {
public:
    virtual ~Lifecycle() = default;
    virtual void onInit() {}
    virtual void onClose() {}
};

// Runs the init hook of one just built and hands it on, for a member built right after it.
template <typename T> T& initialised(T& object) {
    object.onInit();
    return object;
}

}  // namespace zorbel
