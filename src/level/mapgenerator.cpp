#include "level/mapgenerator.h"

#include <array>

#include "level/scenery_slots.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/world.h"

namespace lf::level {
namespace {
constexpr std::array<template_ref mapgenerator::*, slot_count> slots{
    &mapgenerator::a, &mapgenerator::b, &mapgenerator::c, &mapgenerator::d, &mapgenerator::e,
    &mapgenerator::f, &mapgenerator::g, &mapgenerator::h, &mapgenerator::i, &mapgenerator::j};
}  // namespace

void mapgenerator::describe(field_visitor& v) {
    v("a", a)("b", b)("c", c)("d", d)("e", e)("f", f)("g", g)("h", h)("i", i)("j", j);
    v("spawnumber", spawnumber)("minsize", minsize)("maxsize", maxsize)("parent", parent);
}

// Both draws are made whatever the slot holds, so every generator uses the same share of
// the random sequence and a seeded battle lays out the same scenery again.
void mapgenerator::awake() {
    spawnumber = draw_slot_number();
    const float size = random::range(minsize, maxsize);
    const game_object& self = object();
    const template_ref& drawn = this->*slots[static_cast<size_t>(spawnumber - 1)];
    if (game_object* piece = instantiate(drawn, self.position(), self.rotation(), parent.get()))
        piece->set_local_scale({size, size, 1});
    world::current().destroy(object());
}

}  // namespace lf::level
