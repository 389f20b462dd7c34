/*
 * Loads a template on first use, keeps it as a prototype under an inactive holder object, and
 * makes live objects by copying it. get() returns the cached prototype or loads the file; loading
 * can come back into get() for a template inside the template, so loading_ is the stack of names
 * in progress. A copy is built in a fixed order: objects, then components, then field values, then
 * activation, so that no lifecycle call meets a half-filled object.
 */
#include "platform/template_store.h"

#include <algorithm>
#include <unordered_map>

#include "platform/asset_paths.h"
#include "platform/component_registry.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace lf {

void field_traits<template_ref>::load(const nlohmann::json& j, template_ref& v, load_context& c) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string()) throw field_error("expected a template name (a string) or null");
    v.name = j.get<std::string>();
    v.prototype = &c.template_named(v.name);
}

nlohmann::json field_traits<template_ref>::dump(const template_ref& v) {
    return v.name.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.name);
}

template_store::template_store(world& w) : world_(w) {}

game_object& template_store::holder() {
    // Made on first need, and again if the reference no longer yields an object.
    if (game_object* h = holder_.get()) return *h;
    // An inactive root keeps prototypes out of lookups and the frame loop.
    game_object& h = world_.create("templates");
    h.set_active(false);
    world_.keep_across_loads(h);
    holder_ = &h;
    return h;
}

bool template_store::holds(const game_object& o) const {
    const game_object* root = &o;
    while (root->parent()) root = root->parent();
    // While there is no holder the right side is null, which no root equals, so the answer is
    // false. The holder itself counts as held.
    return root == holder_.get();
}

game_object& template_store::get(std::string_view name) {
    if (game_object* o = cached(name)) return *o;
    // A template met again while it loads would load itself without end.
    std::string chain;
    // If a is loading b and b asks for a, loading_ is {a, b} and the message ends in "a -> b ->
    // a".
    for (const std::string& outer : loading_) chain += outer + " -> ";
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
        throw scene_error("template '" + std::string(name) + "' contains itself: " + chain +
                          std::string(name));
    if (loading_.size() >= max_nesting)
        throw scene_error("templates nested more than " + std::to_string(max_nesting) +
                          " deep: " + chain + std::string(name));
    auto path = asset_paths::template_file(name);
    // Pushed after the path is resolved, so a refused name leaves loading_ as it was; from here
    // both ways out pop it. A failed load caches nothing, so the next call tries again.
    loading_.emplace_back(name);
    try {
        game_object& root = load_template_file(world_, path, holder());
        loading_.pop_back();
        loaded_[std::string(name)] = &root;
        return root;
    } catch (...) {
        loading_.pop_back();
        throw;
    }
}

game_object* template_store::cached(std::string_view name) const {
    auto it = loaded_.find(name);
    // An entry whose reference yields null counts as not loaded, and get() then loads the file
    // again.
    return it == loaded_.end() ? nullptr : it->second.get();
}

game_object& template_store::adopt(std::string name, game_object& root) {
    root.set_parent(&holder(), false);
    // A name already present leads to the new root from now on.
    loaded_[std::move(name)] = &root;
    return root;
}

namespace {
// Sends references to objects inside the copied tree to their copies and leaves those pointing
// outside it as they are. in_order lists parents before their children, an order the hash map does
// not keep.
class tree_map : public clone_map {
public:
    std::unordered_map<const game_object*, game_object*> copies;
    std::vector<std::pair<const game_object*, game_object*>> in_order;
    game_object* map(game_object* original) const override {
        auto it = copies.find(original);
        return it == copies.end() ? original : it->second;
    }
};

void copy_transform(const game_object& from, game_object& to) {
    to.set_local_position(from.local_position());
    // Angles are handed on as angles only when they rebuild the rotation exactly; otherwise the
    // quaternion is copied, so the pose does not drift.
    if (vec3 e = from.local_euler_angles(); quat::euler(e) == from.local_rotation())
        to.set_local_euler_angles(e);
    else
        to.set_local_rotation(from.local_rotation());
    to.set_local_scale(from.local_scale());
}
}  // namespace

game_object& template_store::copy_tree(const game_object& original, game_object* parent, clone_map& m) {
    // The map passed in must be a tree_map, as the one from copy_inactive is; the cast does not
    // check.
    auto& map = static_cast<tree_map&>(m);
    game_object& copy = world_.create(original.name(), parent);
    if (!parent) copy.set_active(false);  // no lifecycle until every field is in place
    map.copies[&original] = &copy;
    map.in_order.push_back({&original, &copy});
    copy.set_tag(original.tag());
    copy.set_layer(original.layer());
    copy_transform(original, copy);
    // A child takes its own active flag at once, while the inactive root above still holds it
    // back.
    for (auto& child : original.children())
        if (game_object* c = child.get()) copy_tree(*c, &copy, m).set_active(c->active_self());
    return copy;
}

game_object& template_store::copy_inactive(const game_object& prototype, game_object* parent) {
    tree_map map;
    game_object& root = copy_tree(prototype, nullptr, map);
    if (parent) root.set_parent(parent, false);
    // Components: create all first so that component references inside the copy resolve.
    auto& registry = world_.registry();
    std::vector<std::pair<component*, component*>> pairs;
    for (auto [original, copy] : map.in_order)
        for (auto& c : original->components()) {
            component* made = registry.create_on(*copy, c->type_name());
            if (!made) throw field_error(std::string("unknown component type ") + c->type_name());
            pairs.push_back({c.get(), made});
        }
    for (auto [from, to] : pairs) {
        auto a = fields_of(*from), b = fields_of(*to);
        // Both sides are the same component type, so index i is the same field in each. The whole
        // tree exists by now, so a reference may point to an object copied later than its owner.
        for (size_t i = 0; i < a.size(); ++i) a[i].ops->copy(a[i].address, b[i].address, map);
        if (!from->enabled()) to->set_enabled(false);
    }
    return root;
}

game_object& template_store::instantiate(const game_object& prototype, game_object* parent) {
    game_object& root = copy_inactive(prototype, parent);
    // This is the prototype's own flag, which the inactive holder above it does not change.
    root.set_active(prototype.active_self());
    return root;
}

game_object& template_store::instantiate(const game_object& prototype, vec3 position, quat rotation,
                                         game_object* parent) {
    game_object& root = copy_inactive(prototype, parent);
    // Placed before activation, so awake sees the final pose.
    root.set_position(position);
    root.set_rotation(rotation);
    root.set_active(prototype.active_self());
    return root;
}

game_object* instantiate(const template_ref& t, vec3 position, quat rotation, game_object* parent) {
    game_object* p = t.get();
    if (!p) return nullptr;
    return &world::current().templates().instantiate(*p, position, rotation, parent);
}

}  // namespace lf
