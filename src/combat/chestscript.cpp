#include "combat/chestscript.h"

#include <array>
#include <string_view>

#include "platform/animation_player.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/world.h"

namespace lf::combat {
namespace {

constexpr std::string_view hero_name = "Player";
constexpr int first_content = 1;
constexpr int content_count = 11;
constexpr int bot_content = 10;
// Items lie just above the chest and in front of it; the bot stands where the chest stood.
constexpr float item_rise = 0.8f;
constexpr float item_depth = 1;

/// The template of each drawn content, entry n - 1 for content n.
constexpr std::array<template_ref chestscript::*, content_count> contents{
    &chestscript::bullets, &chestscript::pushka,           &chestscript::med,
    &chestscript::minigun, &chestscript::awm,              &chestscript::scorpion,
    &chestscript::vss,     &chestscript::ak,               &chestscript::granade_launcher,
    &chestscript::bot,     &chestscript::rpg,
};

}  // namespace

void chestscript::describe(field_visitor& v) {
    v("gun", gun)("pushka", pushka)("ump", ump)("minigun", minigun)("awm", awm);
    v("scorpion", scorpion)("include", include)("bullets", bullets)("med", med)("vss", vss);
    v("ak", ak)("granade_launcher", granade_launcher)("rpg", rpg)("bot", bot);
    v("plsdelete", plsdelete);
}

// Only the hero's own body opens a chest, and only once; bots and teammates pass by.
void chestscript::on_trigger_enter(collider2d& other) {
    game_object& toucher = other.object();
    if (toucher.name() != hero_name || one) return;
    open(toucher);
}

void chestscript::open(game_object& opener) {
    plsdelete = &opener;
    if (auto* clip = object().get_component<animation_player>()) clip->play();
    gun = random::range(first_content, first_content + content_count);
    spawn_content();
    one = true;
}

void chestscript::spawn_content() {
    const template_ref& drawn = this->*contents[static_cast<size_t>(gun - first_content)];
    const vec3 at = object().position();
    if (gun == bot_content) {
        instantiate(drawn, {at.x, at.y, 0}, quat::identity());
        world::current().destroy(object());
        return;
    }
    instantiate(drawn, {at.x, at.y + item_rise, item_depth}, quat::identity());
}

}  // namespace lf::combat
