#pragma once
// Templates: object trees loaded once from assets/templates/NAME.json and kept as inactive
// prototypes; instantiate() copies one into the scene.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/game_object.h"

namespace lf {

class world;

/// A field naming a template; scene files write the template's name.
struct template_ref {
    std::string name;
    object_ref prototype;
    explicit operator bool() const { return static_cast<bool>(prototype); }
    game_object* get() const { return prototype.get(); }
};

template <> struct field_traits<template_ref> : plain_field<template_ref> {
    static constexpr const char* name = "template";
    static void load(const nlohmann::json& j, template_ref& v, load_context& c);
    static nlohmann::json dump(const template_ref& v);
    static void referents(const template_ref& v, referent_list& out) { out.push_back(v.get()); }
};

class template_store {
public:
    explicit template_store(world& w);
    /// The prototype of template `name`, loaded on first use; throws scene_error.
    game_object& get(std::string_view name);
    /// The prototype loaded under `name`, or nullptr (nothing is loaded).
    game_object* cached(std::string_view name) const;
    /// Registers an object tree made in code as template `name` (tests, tools).
    game_object& adopt(std::string name, game_object& root);
    /// A copy of `prototype` at a world position and rotation, optionally under `parent`.
    game_object& instantiate(const game_object& prototype, vec3 position, quat rotation,
                             game_object* parent = nullptr);
    /// A copy keeping the prototype's local pose.
    game_object& instantiate(const game_object& prototype, game_object* parent = nullptr);
    /// Whether `o` is part of a prototype.
    bool holds(const game_object& o) const;
    /// A copy whose root is left inactive (for loaders that set fields before activation).
    game_object& copy_inactive(const game_object& prototype, game_object* parent);

private:
    game_object& holder();
    game_object& copy_tree(const game_object& original, game_object* parent, clone_map& map);


    world& world_;
    object_ref holder_;
    std::map<std::string, object_ref, std::less<>> loaded_;
    /// Templates being loaded, outermost first.
    std::vector<std::string> loading_;
    /// Templates inside templates, at most this deep.
    static constexpr size_t max_nesting = 16;
};

/// Instantiates template `t` (see template_store::instantiate); nullptr if `t` is none.
game_object* instantiate(const template_ref& t, vec3 position, quat rotation, game_object* parent = nullptr);

}  // namespace lf
