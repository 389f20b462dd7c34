#pragma once
// Scene-file form of a component reference: the path of the object that carries it. A reference
// to a component of any type also names the type: "path:TYPE".
#include <algorithm>

#include "platform/fields.h"
#include "platform/game_object.h"

namespace lf {

template <class T>
struct field_traits<ref<T>> {
    static constexpr const char* name = "component reference";
    static void load(const nlohmann::json& j, ref<T>& v, load_context& c) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) throw field_error("expected the path of an object (a string) or null");
        game_object& o = c.object_at(j.get<std::string>());
        T* found = o.get_component<T>();
        if (!found)
            throw field_error("object '" + o.path() + "' has no " + T::type + " component");
        v = found;
    }
    static nlohmann::json dump(const ref<T>& v) {
        return v ? nlohmann::json(v->object().path()) : nlohmann::json(nullptr);
    }
    static void referents(const ref<T>& v, referent_list& out) {
        out.push_back(v ? &v->object() : nullptr);
    }
    static void copy(const ref<T>& from, ref<T>& to, const clone_map& m) {
        T* c = from.get();
        if (!c) {
            to = nullptr;
            return;
        }
        game_object* target = m.map(&c->object());
        if (target == &c->object()) {
            to = from;
            return;
        }
        // Same place among the components of that type on the copy.
        auto originals = c->object().template get_components<T>();
        auto copies = target->template get_components<T>();
        auto at = std::find(originals.begin(), originals.end(), c) - originals.begin();
        to = static_cast<size_t>(at) < copies.size() ? copies[static_cast<size_t>(at)] : nullptr;
    }
};

/// A component of any type, written "path:TYPE" (the first TYPE on that object), or null.
template <> struct field_traits<ref<component>> {
    static constexpr const char* name = "component reference";
    static void load(const nlohmann::json& j, ref<component>& v, load_context& c);
    static nlohmann::json dump(const ref<component>& v);
    static void copy(const ref<component>& from, ref<component>& to, const clone_map& m);
};

}  // namespace lf
