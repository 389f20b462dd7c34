/*
 * Small helpers that accept empty references: the list form calls the single-object form for each
 * entry, so an empty one is skipped and the rest are still handled.
 */
#include "shop/shown.h"

#include "platform/animation_player.h"
#include "platform/game_object.h"

namespace lf::shop {

void set_shown(const std::vector<object_ref>& objects, bool shown) {
    for (const object_ref& o : objects) set_shown(o, shown);
}

void set_shown(const object_ref& object, bool shown) {
    if (object) object->set_active(shown);
}

void play_default_clip(const object_ref& object) {
    if (!object) return;
    if (auto* anim = object->get_component<animation_player>()) anim->play();
}

}  // namespace lf::shop
