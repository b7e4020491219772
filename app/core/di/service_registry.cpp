/*
 * Controls the lifetime of registered instances through one build-order list. A dependency first
 * resolved inside a factory enters the list before the object that asked for it, so walking
 * backwards destroys dependents first. Borrowed instances never enter the list.
 */
#include "core/di/service_registry.h"

#include <algorithm>

namespace zorbel {

ServiceRegistry::~ServiceRegistry() {
    // Tear down newest first, so nothing outlives what it was built from.
    for (auto it = _buildOrder.rbegin(); it != _buildOrder.rend(); ++it) {
        auto entry = _entries.find(*it);
        if (entry != _entries.end()) entry->second.instance.reset();
    }
}

ServiceRegistry::Entry& ServiceRegistry::add(std::type_index type, std::string name) {
    auto [it, inserted] = _entries.try_emplace(type);
    if (!inserted) throw std::logic_error("registered twice: " + name);
    it->second.name = std::move(name);
    return it->second;
}

void* ServiceRegistry::resolve(std::type_index type, const std::string& name) {
    auto it = _entries.find(type);
    if (it == _entries.end()) throw ServiceNotRegistered(name);
    Entry& entry = it->second;
    if (!entry.pointer) {
        // The factory may resolve or add other entries meanwhile; unordered_map keeps references
        // to elements valid across a rehash, so entry still holds.
        entry.factory(entry);
        entry.scope = _currentScope;
        built(type, entry);
    }
    return entry.pointer;
}

void ServiceRegistry::built(std::type_index type, Entry& entry) {
    _buildOrder.push_back(type);
    if (entry.lifecycle) entry.lifecycle->onInit();
}

void ServiceRegistry::disposeScope(ScopeId scope) {
    // A null scope marks instances built with no screen current, which must stay.
    if (!scope) return;
    for (auto it = _buildOrder.rbegin(); it != _buildOrder.rend();) {
        Entry& entry = _entries.at(*it);
        if (entry.permanent || entry.scope != scope || !entry.pointer) {
            ++it;
            continue;
        }
        if (entry.lifecycle) entry.lifecycle->onClose();
        entry.instance.reset();
        entry.pointer = nullptr;
        entry.lifecycle = nullptr;
        entry.scope = nullptr;
        // With A, B, C and B erased, erase returns C's position, and the reversed iterator
        // continues at A.
        it = std::make_reverse_iterator(_buildOrder.erase(std::next(it).base()));
    }
}

}  // namespace zorbel
