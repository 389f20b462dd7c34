#pragma once
// Creates components by the type name that scene files use.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace lf {

class game_object;

class component_registry {
public:
    component_registry();
    /// Makes T creatable under T::type (declared with LF_COMPONENT).
    template <class T>
    void add() {
        entries_[T::type] = {[] { return std::unique_ptr<component>(new T()); }, hooks_of<T>()};
    }
    bool knows(std::string_view type) const { return entries_.find(type) != entries_.end(); }
    /// Adds a component of `type` to `o`; nullptr when the type is unknown.
    component* create_on(game_object& o, std::string_view type) const;
    std::vector<std::string> names() const;

private:
    struct entry {
        std::function<std::unique_ptr<component>()> make;
        uint32_t hooks;
    };
    std::map<std::string, entry, std::less<>> entries_;
};

/// The engine's own components (camera, sprites, physics, sound ...), in one list.
void register_engine_components(component_registry& r);

}  // namespace lf
