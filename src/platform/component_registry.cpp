/*
 * Finds a type name's entry, makes the component and attaches it with its class's hook bits; an
 * unknown name attaches nothing and yields null.
 */
#include "platform/component_registry.h"

#include "platform/game_object.h"

namespace lf {

component_registry::component_registry() { register_engine_components(*this); }

component* component_registry::create_on(game_object& o, std::string_view type) const {
    auto it = entries_.find(type);
    if (it == entries_.end()) return nullptr;
    return &o.attach(it->second.make(), it->second.hooks);
}

// In sorted order, as the map keeps them.
std::vector<std::string> component_registry::names() const {
    std::vector<std::string> out;
    for (auto& [name, e] : entries_) out.push_back(name);
    return out;
}

}  // namespace lf
