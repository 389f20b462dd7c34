#include "level/mapspawner.h"

#include <array>

#include "level/scenery_slots.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/world.h"

namespace lf::level {
namespace {
constexpr const char* hero_name = "Player";

/// A slot's piece with the world height and depth it is placed at.
struct slot {
    template_ref mapspawner::*piece;
    float mapspawner::*height;
    float mapspawner::*depth;
};
constexpr std::array<slot, slot_count> slots{{
    {&mapspawner::a, &mapspawner::a_y, &mapspawner::a_z},
    {&mapspawner::b, &mapspawner::b_y, &mapspawner::b_z},
    {&mapspawner::c, &mapspawner::c_y, &mapspawner::c_z},
    {&mapspawner::d, &mapspawner::d_y, &mapspawner::d_z},
    {&mapspawner::e, &mapspawner::e_y, &mapspawner::e_z},
    {&mapspawner::f, &mapspawner::f_y, &mapspawner::f_z},
    {&mapspawner::g, &mapspawner::g_y, &mapspawner::g_z},
    {&mapspawner::h, &mapspawner::h_y, &mapspawner::h_z},
    {&mapspawner::i, &mapspawner::i_y, &mapspawner::i_z},
    {&mapspawner::j, &mapspawner::j_y, &mapspawner::j_z},
}};
}  // namespace

void mapspawner::describe(field_visitor& v) {
    v("a", a)("b", b)("c", c)("d", d)("e", e)("f", f)("g", g)("h", h)("i", i)("j", j);
    v("spawnumber", spawnumber)("parent", parent)("firstpoint", firstpoint)("secondpoint", secondpoint);
    v("a_y", a_y)("b_y", b_y)("c_y", c_y)("d_y", d_y)("e_y", e_y);
    v("f_y", f_y)("g_y", g_y)("h_y", h_y)("i_y", i_y)("j_y", j_y);
    v("a_z", a_z)("b_z", b_z)("c_z", c_z)("d_z", d_z)("e_z", e_z);
    v("f_z", f_z)("g_z", g_z)("h_z", h_z)("i_z", i_z)("j_z", j_z);
    v("obj", obj)("Player", Player)("maxcopies", maxcopies);
}

void mapspawner::start() {
    Player = world::current().find(hero_name);
    start_routine(place_all());
}

// Runs until the spawner's object is deactivated or destroyed.
routine mapspawner::place_all() {
    for (;;) {
        place_one();
        co_await seconds(period);
    }
}

void mapspawner::place_one() {
    spawnumber = draw_slot_number();
    const slot& drawn = slots[static_cast<size_t>(spawnumber - 1)];
    if (const template_ref& piece = this->*drawn.piece; piece && copies_.allows(maxcopies)) {
        const float x = random::range(firstpoint, secondpoint);
        const vec3 at{x, this->*drawn.height, this->*drawn.depth};
        obj = instantiate(piece, at, object().rotation(), parent.get());
        copies_.add(obj.get());
    }
    keep_away_from_hero();
}

// Scenery must not pop up in sight: a piece landing near the hero is moved on once, unchecked.
// Until a first piece exists, or without a hero, there is nothing to test.
void mapspawner::keep_away_from_hero() {
    game_object* piece = obj.get();
    game_object* hero = Player.get();
    if (!piece || !hero) return;
    const vec3 at = piece->position();
    if (distance(at.xy(), hero->position().xy()) <= near_hero)
        piece->set_position({at.x + shift, at.y, at.z});
}

}  // namespace lf::level
