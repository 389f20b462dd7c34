#pragma once
// A battle world with the scenery components registered, pieces made in code as templates, a
// "scenery" object to hold the pieces, and map generators and spawners laid out before they wake.
#include <string>
#include <vector>

#include "level/mapgenerator.h"
#include "level/mapspawner.h"
#include "platform/template_store.h"
#include "support/game_fixture.h"

namespace lf::testing {

inline constexpr const char* slot_letters = "abcdefghij";

class level_fixture : public game_fixture {
protected:
    game_object& scenery = w.create("scenery");

    /// A piece made in code and kept as template `name`, with its own local scale.
    template_ref piece(const std::string& name, vec3 scale = {1, 1, 1}) {
        game_object& root = w.create(name);
        root.set_local_scale(scale);
        return {name, &w.templates().adopt(name, root)};
    }
    /// Ten pieces "piece_a" to "piece_j", one per slot letter.
    std::vector<template_ref> lettered_pieces() {
        std::vector<template_ref> out;
        for (int n = 0; n < 10; ++n) out.push_back(piece(std::string("piece_") + slot_letters[n]));
        return out;
    }
    /// An object whose components are laid out before it wakes (set_active(true)).
    game_object& asleep(const std::string& name, game_object* parent = nullptr) {
        game_object& o = w.create(name, parent);
        o.set_active(false);
        return o;
    }
    /// The slots of a generator or spawner, 1 to 10 in their order.
    template <class C>
    static std::vector<template_ref*> slots_of(C& c) {
        return {&c.a, &c.b, &c.c, &c.d, &c.e, &c.f, &c.g, &c.h, &c.i, &c.j};
    }
    /// Puts `t` into every slot.
    template <class C>
    static void fill(C& c, const template_ref& t) {
        for (template_ref* slot : slots_of(c)) *slot = t;
    }
    /// The pieces placed so far, oldest first.
    std::vector<game_object*> pieces() const {
        std::vector<game_object*> out;
        for (const object_ref& child : scenery.children())
            if (child) out.push_back(child.get());
        return out;
    }
};

}  // namespace lf::testing
