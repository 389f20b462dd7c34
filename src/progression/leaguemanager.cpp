/*
 * Works out a badge index from the stored level on each update and sets that sprite on the icon
 * object's renderer. Without a renderer or any badges it does nothing.
 */
#include "progression/leaguemanager.h"

#include <algorithm>

#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/world.h"

namespace lf::progression {

void leaguemanager::update() {
    sprite_renderer* icon = leagueicon ? leagueicon->get_component<sprite_renderer>() : nullptr;
    if (!icon || leagues.empty()) return;
    // Widened to 64 bits before subtracting, so the lowest stored level cannot overflow. With 5
    // badges, level 7 gives index 6, held to 4.
    const int64_t index = int64_t(world::current().profile().read(core::keys::level)) - 1;
    const int64_t last = int64_t(leagues.size()) - 1;
    // Level 0 (experience below zero) and levels past the last badge show the nearest badge.
    const int64_t shown = std::clamp<int64_t>(index, 0, last);
    if (shown != index && !warned_) {
        warned_ = true;
        log::error("leaguemanager on '" + object().path() + "': no badge for level " +
                   std::to_string(index + 1) + "; showing the nearest one");
    }
    icon->set_sprite(leagues[static_cast<size_t>(shown)]);
}

}  // namespace lf::progression
