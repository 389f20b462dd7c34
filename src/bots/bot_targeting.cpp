#include "bots/bot_targeting.h"

#include <cmath>

#include "bots/bot.h"
#include "combat/hp.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace lf::bots {
namespace {

constexpr std::string_view stair_tag = "Finish";
/// How near the gun's target must be for an enemy, and for a teammate, to follow it.
constexpr float enemy_follow_reach = 7;
constexpr float teammate_follow_reach = 8;
/// Stairs are climbed faster than the bot walks, and descended as fast.
constexpr float climb_boost = 3;

const combat::hp* health_of(const object_ref& fighter) {
    return fighter ? fighter->get_component<combat::hp>() : nullptr;
}

float flat_distance(const game_object& a, const game_object& c) {
    return distance(a.position().xy(), c.position().xy());
}

void chase(bot& b) {
    // A fighter removed after its death leaves nothing to chase until the hero is found again.
    if (!b.Player) return;
    b.target = {b.Player->position().x, b.object().position().y};
    b.alivetarget = b.Player;
    b.stoppingdistance = b.firedistance;
}

/// Walks to the chosen stair, or starts the climb when the stair sensor already touches it.
void apply_stair(bot& b, float climb_speed) {
    if (!b.mystep) return;
    if (b.mystep != b.curstep) {
        b.target = {b.mystep->position().x, b.object().position().y};
    } else {
        b.climb(climb_speed);
        b.target = {};
    }
    b.stoppingdistance = 0;
}

void search_stairs(bot& b, const std::string& name, vec2 from) {
    world& w = world::current();
    // A teammate searches in every step: the list is made again only when a stair came, went,
    // moved or changed activity, and the nearest is looked for among the stairs near `from`.
    if (const uint64_t changes = w.tag_changes(stair_tag); changes != b.steps_listed_at) {
        b.steps.clear();
        w.for_each_with_tag(stair_tag, [&](game_object* s) { b.steps.emplace_back(s); });
        b.steps_listed_at = changes;
    }
    const tag_grid& stairs = w.grid_of_tag(stair_tag);
    if (stairs.holds_all() && std::isfinite(from.x) && std::isfinite(from.y))
        b.mystep = stairs.nearest(from, [&](const game_object* s) { return s->name() == name; });
    else
        b.mystep = nearest_stair(b.steps, name, from);  // distances that are not numbers
}

/// The stair up from the bot's storey, nearest to the bot.
void go_up(bot& b) {
    search_stairs(b, stair_name(b.mylevel), b.object().position().xy());
    apply_stair(b, b.speed + climb_boost);
}

/// The stair down from the bot's storey, nearest to the fighter it follows.
void go_down(bot& b) {
    if (!b.Player) return;
    search_stairs(b, stair_name(b.mylevel - 1), b.Player->position().xy());
    apply_stair(b, -b.speed);
}

}  // namespace

bool fighter_alive(const object_ref& fighter) { return fighter_alive(health_of(fighter)); }

bool fighter_alive(const combat::hp* health) { return health && health->is_active_and_enabled(); }

bool is_hero(const object_ref& fighter) {
    const combat::hp* h = health_of(fighter);
    return h && !h->AI;
}

std::string stair_name(int lower) {
    return "steps " + std::to_string(lower) + "-" + std::to_string(lower + 1);
}

object_ref nearest_stair(const std::vector<object_ref>& stairs, std::string_view name, vec2 from) {
    game_object* nearest = nullptr;
    float nearest_distance = 0;
    for (const object_ref& ref : stairs) {
        game_object* s = ref.get();  // once: a lookup per use adds up over every stair and bot
        if (!s || s->name() != name) continue;
        const float d = distance(from, s->position().xy());
        if (!nearest || d < nearest_distance) {
            nearest = s;
            nearest_distance = d;
        }
    }
    return nearest;
}

void read_levels(bot& b) {
    const platformscript* ground = b.triggercomp->platform();
    if (ground) b.mylevel = ground->level;
    if (b.playerscript) {
        b.level = b.playerscript->mylevel;
        b.playerindex = b.playerscript->index;
    }
    if (ground) b.myindex = ground->index;
}

void route_decision(bot& b) {
    if (!b.playersteammate && !b.issmart) {
        chase(b);
        return;
    }
    if (b.mylevel == b.level) {
        const bool neighbour = b.myindex + 1 == b.playerindex || b.myindex == b.playerindex + 1;
        if (neighbour) {
            b.b = true;
            go_up(b);
        } else {
            chase(b);
        }
    } else if (b.mylevel < b.level) {
        go_up(b);
    } else {
        go_down(b);
    }
}

void teammate_targeting(bot& b) {
    const object_ref& aimed = b.rot_gun->Player;
    if (aimed) {
        const bool near_and_alive =
            flat_distance(*aimed, b.object()) <= teammate_follow_reach && fighter_alive(aimed);
        if (near_and_alive || is_hero(aimed)) b.Player = aimed;
    }
    b.b = false;
    b.alivetarget = nullptr;
    read_levels(b);
    route_decision(b);
}

void follow_gun_target(bot& b) {
    const object_ref& aimed = b.rot_gun->Player;
    if (aimed && flat_distance(*aimed, b.object()) <= enemy_follow_reach && fighter_alive(aimed))
        b.Player = aimed;
}

}  // namespace lf::bots
