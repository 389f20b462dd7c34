#pragma once
// A loot chest: the hero's first touch opens it and draws one of eleven equally likely contents,
// a pickup laid just above it for the swap button, or a bot that jumps out in its place.
#include "platform/collider2d.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/template_store.h"

namespace lf::combat {

class chestscript final : public component {
    LF_COMPONENT(chestscript)
public:
    /// The content drawn at opening, 1 to 11 in the chest's own numbering (not battle slots).
    int gun = 0;
    /// Weapon pickups; the ump is laid out but never comes out.
    template_ref pushka, ump, minigun, awm, scorpion;
    /// Laid out, never spawned.
    template_ref include;
    /// The ammunition and the medicine pickups.
    template_ref bullets;
    template_ref med;
    template_ref vss, ak, granade_launcher, rpg;
    /// The bot that may jump out instead of an item.
    template_ref bot;
    /// Whoever opened the chest (the hero); kept for the record only.
    object_ref plsdelete;

    void describe(field_visitor& v) override;
    void on_trigger_enter(collider2d& other) override;

private:
    /// The chest has been opened.
    bool one = false;

    void open(game_object& opener);
    void spawn_content();
};

}  // namespace lf::combat
