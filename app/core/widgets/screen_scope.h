#pragma once

#include <concepts>
#include <memory>
#include <utility>
#include <vector>

#include <QObject>

#include "core/di/lifecycle.h"

namespace zorbel {

// What one pushed screen owns beyond its widgets: the controllers it was opened with. They are
// made once, when the screen is pushed, outlive every rebuild of its widgets (a language change)
// and go with the screen, newest first, each told before it is destroyed.
class ScreenScope : public QObject {
public:
    explicit ScreenScope(QObject* parent = nullptr) : QObject(parent) {}
    ScreenScope(const ScreenScope&) = delete;
    ScreenScope& operator=(const ScreenScope&) = delete;

    ~ScreenScope() override {
        for (auto it = _owned.rbegin(); it != _owned.rend(); ++it) {
            if (it->lifecycle) it->lifecycle->onClose();
            delete it->object;
        }
    }

    // Takes the controller, runs its init hook, and keeps it until the screen is removed.
    template <std::derived_from<QObject> T> T& own(std::unique_ptr<T> controller) {
        T* raw = controller.release();
        raw->setParent(this);
        Lifecycle* lifecycle = nullptr;
        if constexpr (std::derived_from<T, Lifecycle>) lifecycle = raw;
        _owned.push_back({raw, lifecycle});
        if (lifecycle) lifecycle->onInit();
        return *raw;
    }

private:
    struct Owned {
        QObject* object;
        Lifecycle* lifecycle;
    };
    std::vector<Owned> _owned;
};

}  // namespace zorbel
