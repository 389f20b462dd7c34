#include "combat/blast.h"

#include "combat/hp.h"
#include "platform/collider2d.h"
#include "platform/game_object.h"
#include "platform/physics2d.h"
#include "platform/world.h"

namespace lf::combat {
namespace {

constexpr float blast_radius = 1.5f;

}  // namespace

std::vector<hp*> bodies_in_blast(vec2 centre) {
    physics2d& physics = world::current().physics();
    // Bodies placed by game code since the last step are counted where they now are.
    physics.sync_transforms();
    std::vector<hp*> bodies;
    for (collider2d* c : physics.overlap_circle(centre, blast_radius)) {
        if (c->object().tag() != body_tag) continue;
        if (hp* health = c->object().get_component<hp>()) bodies.push_back(health);
    }
    return bodies;
}

}  // namespace lf::combat
