/*
 * Gathers the game modules' registrations behind one function, which can be handed to the engine
 * as a callback.
 */
#include "app/game_components.h"

#include "ads/ads_components.h"
#include "bots/bots_components.h"
#include "combat/combat_components.h"
#include "level/level_components.h"
#include "net/net_components.h"
#include "platform/component_registry.h"
#include "player/player_components.h"
#include "progression/progression_components.h"
#include "sandbox/sandbox_components.h"
#include "shop/shop_components.h"
#include "ui/ui_components.h"

namespace lf::app {

// The functions called share one name and differ only by namespace, so each call is qualified; a
// new module needs both its include and its call here.
void register_game_components(component_registry& r) {
    player::register_components(r);
    combat::register_components(r);
    bots::register_components(r);
    level::register_components(r);
    progression::register_components(r);
    shop::register_components(r);
    ui::register_components(r);
    ads::register_components(r);
    net::register_components(r);
    sandbox::register_components(r);
}

}  // namespace lf::app
