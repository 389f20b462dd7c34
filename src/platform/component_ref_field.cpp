/*
 * Loads, dumps and copies a reference to a component whose class is unknown at compile time. The
 * text form holds an object path and a type name but no index, so two components of one type on an
 * object dump alike; copying goes by position and keeps them apart.
 */
#include "platform/component_ref_field.h"

#include <string>

namespace lf {

void field_traits<ref<component>>::load(const nlohmann::json& j, ref<component>& v,
                                        load_context& c) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    const std::string text = j.is_string() ? j.get<std::string>() : "";
    // Splitting at the last colon lets the path itself hold colons: "a:b:TYPE" gives "a:b" and
    // "TYPE".
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        throw field_error(
            "expected \"path:TYPE\" (the object and the type of its component) or null");
    game_object& o = c.object_at(std::string_view(text).substr(0, colon));
    component* found = o.component_named(std::string_view(text).substr(colon + 1));
    if (!found)
        throw field_error("object '" + o.path() + "' has no " + text.substr(colon + 1) +
                          " component");
    v = found;
}

nlohmann::json field_traits<ref<component>>::dump(const ref<component>& v) {
    return v ? nlohmann::json(v->object().path() + ":" + v->type_name()) : nlohmann::json(nullptr);
}

void field_traits<ref<component>>::copy(const ref<component>& from, ref<component>& to,
                                        const clone_map& m) {
    component* c = from.get();
    game_object* target = c ? m.map(&c->object()) : nullptr;
    if (!c || target == &c->object()) {
        to = from;
        return;
    }
    // Same place among the components of that type on the copy.
    size_t at = 0;
    for (auto& other : c->object().components()) {
        if (other.get() == c) break;
        if (other->type_key() == c->type_key()) ++at;
    }
    to = nullptr;
    // The countdown runs only on matching types: with at 1 the first match is passed over and the
    // second taken. Too few matches leave null.
    for (auto& other : target->components())
        if (other->type_key() == c->type_key() && at-- == 0) {
            to = other.get();
            return;
        }
}

}  // namespace lf
