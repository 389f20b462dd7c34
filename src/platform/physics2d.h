#pragma once
// 2D physics on Box2D: bodies and colliders of scene objects, the simulation step, trigger
// reports and queries. One per world (world::physics()). Units are world units, seconds and
// kilograms; gravity is (0, -9.81). See docs/physics.md for what reports when.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/trigger_pairs.h"
#include "platform/trigger_sweep.h"
#include "platform/world.h"

class b2World;
class b2Body;
struct b2AABB;
struct b2Transform;

namespace lf {

class collider2d;
class rigidbody2d;

/// Layer masks: bit n stands for layer n.
constexpr uint32_t layer_bit(int layer) { return 1u << layer; }
constexpr uint32_t all_layers = 0xffffffffu;

struct raycast_hit {
    collider2d* collider = nullptr;
    vec2 point;
    vec2 normal;  ///< points out of the collider hit; (0, 0) for a ray starting inside it
    float distance = 0;
};

class physics2d : public world_service {
public:
    physics2d();
    ~physics2d() override;

    vec2 gravity() const;
    void set_gravity(vec2 g);

    /// The collider containing `p` on a layer in `mask` (the frontmost: smallest world z, then
    /// the object created last, then the collider enabled last), or nullptr.
    collider2d* overlap_point(vec2 p, uint32_t mask = all_layers);
    /// Every collider containing `p` on a layer in `mask`, frontmost first.
    std::vector<collider2d*> overlap_point_all(vec2 p, uint32_t mask = all_layers);
    /// The nearest collider along the ray within `max_distance` (infinity for no limit). A ray
    /// starting inside colliders hits the frontmost of them at distance 0; a zero direction
    /// only looks at the origin. Ties go to the collider enabled first.
    std::optional<raycast_hit> raycast(vec2 origin, vec2 direction, float max_distance,
                                       uint32_t mask = all_layers, bool hit_triggers = true);
    /// Every collider overlapping the circle, once per collider, in enabling order.
    std::vector<collider2d*> overlap_circle(vec2 centre, float radius, uint32_t mask = all_layers);

    /// Moves bodies to the transforms game code has set since the last step (queries see the
    /// poses of the last step until this runs; it also runs before pointer callbacks).
    void sync_transforms();
    void physics_step(float dt) override;
    void pointer_stage() override;
    void object_relayered(game_object& o) override;
    void object_hooks_added(game_object& o, uint32_t hooks) override;

    /// Which layers the colliders of `layer` make contacts and trigger reports with: two
    /// colliders touch only when each one's layer lists the other's. Every layer touches every
    /// layer unless the scene's settings say otherwise ("layer_touches": {"13": [2]}).
    void set_layer_touches(int layer, uint32_t mask);
    /// Layers that touch nothing: found only by queries (on-screen controls); the other layers
    /// touch every layer. Scene settings: "contactless_layers": [9, 10].
    void set_contactless_layers(uint32_t mask);
    uint32_t contactless_layers() const;
    bool touch(const collider2d& a, const collider2d& b) const;

    /// Pairs that are reported as touching now (for tools and tests).
    size_t touching_pairs() const { return pairs_.size(); }

    // Used by the components.
    struct body_entry;
    struct collider_entry;
    void add(rigidbody2d& rb);
    void remove(rigidbody2d& rb);
    void add(collider2d& c);
    void remove(collider2d& c);
    /// The Box2D body of `rb`, made now if it was waiting; nullptr while `rb` is not enabled.
    b2Body* body_of(const rigidbody2d& rb);
    /// The body `c` moves with, or nullptr when it is static.
    rigidbody2d* rigidbody_of(const collider2d& c);
    /// Applies the body settings of `rb` (type, mass, gravity scale, damping, rotation lock).
    void settings_changed(rigidbody2d& rb);
    /// Rebuilds the shape of `c` after a change of size, offset or friction.
    void reshape(collider2d& c);
    /// Applies the trigger flag of `c`.
    void retrigger(collider2d& c);

private:
    void flush();
    void build_body(body_entry& b);
    void refresh(body_entry& b);
    void claim_subtree(body_entry& b, game_object& o);
    body_entry* nearest_body(game_object& o) const;
    void attach(collider_entry& c);
    void detach(collider_entry& c);
    void unwatch(collider_entry& c);
    void build_fixture(collider_entry& c);
    void rebuild_fixture(collider_entry& c);
    /// Fits the shape of `c` again where its chain, stamped `stamp`, now puts it.
    void refit_fixture(collider_entry& c, const b2Transform& xf, uint64_t stamp);
    void rehome(collider_entry& c);
    void move(body_entry& b, uint64_t stamp);
    /// Follows a watched collider that moved apart from its body (refit, rehome or move).
    void follow(collider_entry& c);
    void wake_around(const std::optional<b2AABB>& before, const collider_entry& c);
    void step_loose(body_entry& b, float dt);
    void write_back(float dt);
    void find_touching();
    /// Tells the sweep of `c` if it changed since it last did.
    void hear(collider_entry& c);
    /// Lists `c` for the next find_touching.
    void to_hear(collider_entry& c);
    /// Lists every collider of `b`, which moved.
    void to_hear(const body_entry& b);
    template <class F>
    void query_point(vec2 p, uint32_t mask, F&& found);
    template <class F>
    void for_each_trigger(uint32_t mask, F&& visit);
    void follow_scene();
    void set_all_touches(const std::array<uint32_t, 32>& touches);
    struct layer_filter;
    struct side_contacts;

    std::unique_ptr<layer_filter> filter_;
    std::unique_ptr<side_contacts> sides_;
    std::unique_ptr<b2World> world_;
    std::vector<std::unique_ptr<body_entry>> bodies_;
    std::vector<std::unique_ptr<collider_entry>> colliders_;
    std::vector<body_entry*> pending_bodies_;
    std::vector<collider_entry*> pending_colliders_;
    std::vector<body_entry*> refitted_;
    /// A watched collider and what tells whether it moved since it was last found in place:
    /// the stamp of the chain from its object up to its body's object (up to the root when its
    /// body is its own, static one). A sync reads these side by side and looks at the collider
    /// itself only when its chain has changed.
    struct watch {
        collider_entry* entry;
        const game_object* object;
        const game_object* stop;
        uint64_t in_place_at;
    };
    /// Attached colliders that can move apart from their body: static ones, and those below
    /// their body's object. The others need no look in a sync.
    std::vector<watch> watched_;
    /// Bodies whose object has a parent, as of the last sync: all that a write-back of the
    /// others can move.
    std::vector<body_entry*> bodies_below_parents_;
    /// Colliders that may have moved or changed since find_touching last looked (null: gone).
    std::vector<collider_entry*> to_hear_;
    /// The world's move count when every body and collider last matched its objects, apart
    /// from the bodies below parents; none once anything else has moved since.
    static constexpr uint64_t unsettled = UINT64_MAX;
    uint64_t settled_moves_ = unsettled;
    std::vector<keyed> touching_;  // this step's, as the sweep lists them
    trigger_sweep sweep_;
    trigger_pairs<collider2d> pairs_;
    uint64_t next_id_ = 1;
    std::array<uint32_t, 32> touches_ = filled_touches();
    nlohmann::json followed_ = {nullptr, nullptr};  ///< the scene's last layer settings (none yet)
    static std::array<uint32_t, 32> filled_touches() {
        std::array<uint32_t, 32> t;
        t.fill(all_layers);
        return t;
    }
};

}  // namespace lf
