#pragma once

#include <utility>

namespace zorbel {

// Runs a function when the scope ends, also when it ends by an exception.
template <typename Fn> class ScopeExit {
public:
    explicit ScopeExit(Fn fn) : _fn(std::move(fn)) {}
    ~ScopeExit() { _fn(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Fn _fn;
};

}  // namespace zorbel
