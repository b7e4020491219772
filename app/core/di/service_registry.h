#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/di/lifecycle.h"

namespace zorbel {

// Holds every store, service and controller as one instance per registered type.
// Eager entries are permanent. Lazy entries are built on first lookup; one first looked up while
// a pushed screen was current is disposed (onClose, then destroyed) when that screen is removed,
// and the next lookup builds a fresh one.
class ServiceRegistry {
public:
    using ScopeId = const void*;

    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;
    ~ServiceRegistry();

    // Registers an owned instance for good and runs its init hook.
    template <typename T> T& put(std::unique_ptr<T> instance) {
        T* raw = instance.get();
        Entry& entry = add(typeid(T), nameOf<T>());
        entry.instance = std::shared_ptr<void>(std::shared_ptr<T>(std::move(instance)));
        entry.pointer = raw;
        entry.lifecycle = lifecycleOf(raw);
        entry.permanent = true;
        built(typeid(T), entry);
        return *raw;
    }

    // Registers an instance owned elsewhere (created before the registry) for good. Its init hook
    // is not run again.
    template <typename T> T& putExisting(T& instance) {
        Entry& entry = add(typeid(T), nameOf<T>());
        entry.pointer = &instance;
        entry.permanent = true;
        return instance;
    }

    // Registers a factory; the instance is built, and its init hook run, at the first lookup.
    template <typename T> void putFactory(std::function<std::unique_ptr<T>()> factory) {
        Entry& entry = add(typeid(T), nameOf<T>());
        entry.factory = [factory = std::move(factory)](Entry& e) {
            std::unique_ptr<T> made = factory();
            T* raw = made.get();
            e.instance = std::shared_ptr<void>(std::shared_ptr<T>(std::move(made)));
            e.pointer = raw;
            e.lifecycle = lifecycleOf(raw);
        };
    }

    template <typename T> T& find() { return *static_cast<T*>(resolve(typeid(T), nameOf<T>())); }
    template <typename T> bool isRegistered() const { return _entries.count(typeid(T)) != 0; }
    // For what a configuration may leave out (no idle source, no restart to stage).
    template <typename T> T* findOrNull() { return isRegistered<T>() ? &find<T>() : nullptr; }
    // Whether a lazy entry currently holds an instance (eager entries always do).
    template <typename T> bool isBuilt() const {
        auto it = _entries.find(typeid(T));
        return it != _entries.end() && it->second.pointer != nullptr;
    }

    // The navigator reports the screen on top; lookups are attributed to it.
    void setCurrentScope(ScopeId scope) { _currentScope = scope; }
    ScopeId currentScope() const { return _currentScope; }
    // Disposes, newest first, the lazy instances first looked up under the removed screen.
    void disposeScope(ScopeId scope);

private:
    struct Entry {
        std::string name;
        std::shared_ptr<void> instance;
        void* pointer = nullptr;
        Lifecycle* lifecycle = nullptr;
        bool permanent = false;
        ScopeId scope = nullptr;
        std::function<void(Entry&)> factory;
    };

    template <typename T> static Lifecycle* lifecycleOf(T* p) {
        if constexpr (std::is_base_of_v<Lifecycle, T>)
            return p;
        else if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<Lifecycle*>(p);
        else
            return nullptr;
    }
    template <typename T> static std::string nameOf() { return typeid(T).name(); }

    Entry& add(std::type_index type, std::string name);
    void* resolve(std::type_index type, const std::string& name);
    void built(std::type_index type, Entry& entry);

    std::unordered_map<std::type_index, Entry> _entries;
    std::vector<std::type_index> _buildOrder;  // live instances, oldest first
    ScopeId _currentScope = nullptr;
};

class ServiceNotRegistered : public std::logic_error {
public:
    explicit ServiceNotRegistered(const std::string& name) : std::logic_error("not registered: " + name) {}
};

}  // namespace zorbel
