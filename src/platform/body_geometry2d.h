#pragma once
// How scene objects map onto Box2D bodies: a transform projected on the xy plane, collider
// shapes in a body's frame, change stamps of transform chains, and body mass.
#include <box2d/box2d.h>

#include <cstdint>

#include "platform/game_object.h"

namespace lf::geometry2d {

inline b2Vec2 to_b2(vec2 v) { return {v.x, v.y}; }
inline vec2 to_vec2(b2Vec2 v) { return {v.x, v.y}; }

/// An object's transform projected on the xy plane: its origin and the images of its x and y
/// axes with scale (a turn of 180 degrees about y mirrors ax).
struct basis {
    b2Vec2 origin, ax, ay;
    b2Vec2 apply(vec2 local) const { return origin + local.x * ax + local.y * ay; }
};
basis basis_of(const game_object& o);
/// The angle of the body that stands for an object with this basis.
float body_angle(const basis& b);
/// A hash of the chain from `o` up to `stop` (exclusive): each object's serial, and its
/// transform version when `with_transforms`. Inline: a step asks it of every body and watched
/// collider, most of them one or two objects deep.
template <bool with_transforms>
uint64_t chain_hash(const game_object* o, const game_object* stop) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    for (; o && o != stop; o = o->parent()) {
        mix(o->serial());
        if constexpr (with_transforms) mix(o->transform_version());
    }
    mix(o == stop ? 1 : 2);
    return h;
}
/// Changes when the transform of `o` or of any ancestor below `stop` changes, or when that chain
/// is rebuilt; `stop` null walks up to the root.
inline uint64_t chain_stamp(const game_object* o, const game_object* stop) { return chain_hash<true>(o, stop); }
/// Changes when that chain is rebuilt (an object on it reparented), not when its objects move.
inline uint64_t chain_links(const game_object* o, const game_object* stop) { return chain_hash<false>(o, stop); }
/// Whether `to` differs from `from` by a turn about the z axis only.
bool turned_about_z(quat from, quat to);
/// A box of `size` centred on `offset` in object space, in the frame of `xf`.
void box_shape(b2PolygonShape& out, const basis& b, vec2 offset, vec2 size, const b2Transform& xf);
/// A circle centred on `offset`; its radius follows the larger of the two axis scales.
void circle_shape(b2CircleShape& out, const basis& b, vec2 offset, float radius,
                  const b2Transform& xf);
/// Gives a dynamic body the total `mass`, spread like its solid fixtures' areas (triggers weigh
/// nothing).
void set_body_mass(b2Body& body, float mass);

}  // namespace lf::geometry2d
