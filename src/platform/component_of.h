#pragma once
// A component of the object a handle names, looked up again only when the handle names another
// object: searching an object's components in every frame costs a read from memory or two in
// a large battle. Components are never taken off a living object, and a later one of the same
// type comes after the first, so the one found stays the first for as long as it lives.
#include "platform/game_object.h"
#include "platform/handle.h"

namespace lf {

template <class T>
class component_of {
public:
    /// As `o->get_component<T>()`, or nullptr when `o` names nothing alive.
    T* get(const object_ref& o) {
        if (T* known = found_.get(); known && o.id() == of_) return known;
        // Not found before is asked again: the component may have been added since.
        game_object* object = o.get();
        found_ = object ? object->get_component<T>() : nullptr;
        of_ = o.id();
        return found_.get();
    }

private:
    object_id of_;
    ref<T> found_;
};

}  // namespace lf
