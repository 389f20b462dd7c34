#include "platform/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "platform/body_geometry2d.h"
#include "platform/collider2d.h"
#include "platform/frozen_clock.h"
#include "platform/log.h"
#include "platform/object_pool.h"
#include "platform/prefetch.h"
#include "platform/rigidbody2d.h"
#include "platform/scene_manager.h"
#include "platform/shape_overlap.h"

namespace lf {
using namespace geometry2d;

/// A Box2D body and the object whose pose it follows.
struct physics2d::body_entry : pooled {
    rigidbody2d* rb = nullptr;  // null: the static body of one collider
    game_object* object = nullptr;
    b2Body* body = nullptr;     // null until made
    uint64_t stamp = 0;         // chain_stamp of the object when the body last matched it
    quat rotation;              // the object's world rotation and scale the fixtures fit
    vec3 scale;
    b2Vec2 position{0, 0};      // the pose last set or written back
    float angle = 0;
    std::vector<collider_entry*> colliders;
    size_t slot = 0;            // index in bodies_
    bool refitted = false;      // a solid fixture was reshaped in place this sync
    float still_time = 0;       // how long a loose body has been still (see step_loose)
};

struct physics2d::collider_entry : pooled {
    // What the step's passes over every collider read comes first, side by side: the sweep's
    // questions, then what a sync asks of the colliders it watches.
    collider2d* collider = nullptr;
    // While attached: the fixture's shape or the trigger's and the host's Box2D body.
    b2Shape* shape = nullptr;
    const b2Body* body = nullptr;
    b2Shape* trigger_shape = nullptr;  // &box or &circle while attached as a trigger
    uint64_t id = 0;                   // the collider's
    uint8_t layer = 0;                 // the object's (0..31), kept up to date by object_relayered
    bool fixed = false;                // the host is static
    uint32_t shape_version = 0;        // counts every fit of the shape
    static constexpr uint32_t unswept = UINT32_MAX;
    uint32_t sweep_slot = unswept;
    // Read and written by every move of the body, so beside what the sweep's checks read.
    static constexpr uint32_t unlisted = UINT32_MAX;
    uint32_t hear_slot = unlisted;     // index in to_hear_
    /// What the trigger sweep last heard, to tell it only of colliders that changed.
    struct heard {
        const b2Shape* shape = nullptr;
        const b2Body* body = nullptr;
        b2Transform at;
        uint32_t shape_version = 0, layer_bit = 0, touches = 0;
        bool trigger = false, fixed = false;
        bool operator==(const heard& o) const {
            return shape == o.shape && body == o.body && at.p == o.at.p && at.q.s == o.at.q.s && at.q.c == o.at.q.c &&
                   shape_version == o.shape_version && layer_bit == o.layer_bit && touches == o.touches &&
                   trigger == o.trigger && fixed == o.fixed;
        }
    } swept;
    geometry2d::body_box outline;      // of the swept shape, fitted as swept says
    game_object* object = nullptr;     // the collider's (a component keeps its object)
    body_entry* host = nullptr;        // null while waiting to be attached
    uint64_t stamp = 0;                // chain_stamp from the object up to the host's object
    uint64_t links = 0;                // chain_links of the same chain
    b2Fixture* fixture = nullptr;      // a solid collider's, while attached
    void let_go() {
        host = nullptr;
        fixture = nullptr;
        trigger_shape = shape = nullptr;
        body = nullptr;
    }
    bool pending = false;
    size_t slot = 0;                  // index in colliders_
    static constexpr size_t unwatched = SIZE_MAX;
    size_t watch_slot = unwatched;    // index in watched_
    std::unique_ptr<body_entry> own;  // the host, when the collider is static
    // Triggers never enter Box2D: their shape, in the host body's frame, is tested by us.
    b2PolygonShape box;
    b2CircleShape circle;
};

namespace {
collider2d* collider_of(b2Fixture* f) {
    return reinterpret_cast<collider2d*>(f->GetUserData().pointer);
}

bool on_layers(const collider2d& c, uint32_t mask) {
    return (mask & layer_bit(c.object().layer())) != 0;
}

template <class T>
void swap_remove(std::vector<std::unique_ptr<T>>& v, T* e) {
    size_t i = e->slot;
    if (i != v.size() - 1) {
        v[i] = std::move(v.back());
        v[i]->slot = i;
    }
    v.pop_back();
}

b2AABB box_around(b2Vec2 p, float r) {
    b2AABB box;
    box.lowerBound = p - b2Vec2(r, r);
    box.upperBound = p + b2Vec2(r, r);
    return box;
}

/// Front-to-back order of colliders under a point.
struct front_key {
    float z;
    uint64_t serial, id;
    collider2d* collider;
    explicit front_key(collider2d* c)
        : z(c->object().position().z), serial(c->object().serial()), id(c->id()), collider(c) {}
    bool operator<(const front_key& o) const {
        if (z != o.z) return z < o.z;
        if (serial != o.serial) return serial > o.serial;
        return id > o.id;
    }
};

/// Writes the shape of `col` in the frame of its body's transform `xf`. The shape is a circle
/// exactly when the collider is one (build_fixture chose it so), which spares a type check in
/// every refit of a turning gun's sight.
void fit_shape(const collider2d& col, b2Shape& shape, const b2Transform& xf) {
    basis bs = basis_of(col.object());
    if (shape.GetType() == b2Shape::e_circle)
        circle_shape(static_cast<b2CircleShape&>(shape), bs, col.offset(),
                     static_cast<const circle_collider2d&>(col).radius(), xf);
    else
        box_shape(static_cast<b2PolygonShape&>(shape), bs, col.offset(),
                  static_cast<const box_collider2d&>(col).size(), xf);
}

constexpr float rad_to_deg = 180.0f / std::numbers::pi_v<float>;
// Box2D rays are segments; "no limit" becomes this long, and long hits are measured again on a
// short segment, since a fraction of a long segment loses precision.
constexpr float longest_ray = 1e5f, precise_ray = 100.0f;
}  // namespace

/// Keeps pairs of layers that do not touch out of Box2D's contacts.
struct physics2d::layer_filter : b2ContactFilter {
    const physics2d* owner = nullptr;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (!owner->touch(*collider_of(a), *collider_of(b))) return false;
        return b2ContactFilter::ShouldCollide(a, b);
    }
};

/// Side contacts of a moving body. A body pressed against a side slides along it: friction
/// there, against a body that is pushed into it every step, would hold it up in mid-air. And boxes
/// laid end to end make one smooth floor: a body sliding on top of one box would catch on the next
/// box's corner (Box2D sees the side of that box), so such side contacts are dropped.
struct physics2d::side_contacts : b2ContactListener {
    static constexpr float seam_height = 0.05f;  ///< steps this low are walked over
    /// The upward part of the contact normal, as b2WorldManifold finds it (up to its sign)
    /// without the contact points, which are not needed here.
    static float normal_y(const b2Contact& contact) {
        const b2Manifold& m = *contact.GetManifold();
        const b2Transform& xa = contact.GetFixtureA()->GetBody()->GetTransform();
        const b2Transform& xb = contact.GetFixtureB()->GetBody()->GetTransform();
        if (m.type == b2Manifold::e_faceA) return b2Mul(xa.q, m.localNormal).y;
        if (m.type == b2Manifold::e_faceB) return b2Mul(xb.q, m.localNormal).y;
        b2Vec2 between = b2Mul(xb, m.points[0].localPoint) - b2Mul(xa, m.localPoint);
        if (b2Dot(between, between) <= b2_epsilon * b2_epsilon) return 0;
        between.Normalize();
        return between.y;
    }
    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        if (std::fabs(normal_y(*contact)) > 0.7f) {  // standing on it or bumping its underside
            contact->ResetFriction();
            return;
        }
        contact->SetFriction(0);
        b2Fixture *mover = contact->GetFixtureA(), *ground = contact->GetFixtureB();
        if (mover->GetBody()->GetType() == b2_staticBody) std::swap(mover, ground);
        if (ground->GetBody()->GetType() != b2_staticBody || mover->GetBody()->GetType() != b2_dynamicBody) return;
        if (mover->GetAABB(0).lowerBound.y > ground->GetAABB(0).upperBound.y - seam_height) contact->SetEnabled(false);
    }
};

physics2d::physics2d()
    : filter_(std::make_unique<layer_filter>()),
      sides_(std::make_unique<side_contacts>()),
      world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      pairs_({&component::on_trigger_enter, hook_trigger_enter}, {&component::on_trigger_stay, hook_trigger_stay},
             {&component::on_trigger_exit, hook_trigger_exit}) {
    filter_->owner = this;
    world_->SetContactFilter(filter_.get());
    world_->SetContactListener(sides_.get());
}

bool physics2d::touch(const collider2d& a, const collider2d& b) const {
    const int la = a.object().layer(), lb = b.object().layer();
    return (touches_[la] & layer_bit(lb)) && (touches_[lb] & layer_bit(la));
}

void physics2d::set_layer_touches(int layer, uint32_t mask) {
    std::array<uint32_t, 32> touches = touches_;
    touches.at(static_cast<size_t>(layer)) = mask;
    set_all_touches(touches);
}

void physics2d::set_contactless_layers(uint32_t mask) {
    std::array<uint32_t, 32> touches;
    for (int layer = 0; layer < 32; ++layer)
        touches[static_cast<size_t>(layer)] = mask & layer_bit(layer) ? 0 : all_layers;
    set_all_touches(touches);
}

void physics2d::set_all_touches(const std::array<uint32_t, 32>& touches) {
    if (touches == touches_) return;
    touches_ = touches;
    // Box2D asks the filter only for new pairs; refiltering drops or restores the old ones.
    for (auto& c : colliders_) {
        if (c->fixture) c->fixture->Refilter();
        to_hear(*c);
    }
}

uint32_t physics2d::contactless_layers() const {
    uint32_t mask = 0;
    for (int layer = 0; layer < 32; ++layer)
        if (touches_[static_cast<size_t>(layer)] == 0) mask |= layer_bit(layer);
    return mask;
}

namespace {
/// The layer mask a list of layers names, or none when it is not a list of layers 0 to 31.
std::optional<uint32_t> layer_mask(const nlohmann::json& layers) {
    if (!layers.is_array()) return std::nullopt;
    uint32_t mask = 0;
    for (const auto& layer : layers) {
        if (!layer.is_number_integer() || layer.get<int>() < 0 || layer.get<int>() > 31) return std::nullopt;
        mask |= layer_bit(layer.get<int>());
    }
    return mask;
}

/// What each layer touches by the settings "contactless_layers": [L, ...] and
/// "layer_touches": {"L": [M, ...]}; every layer touches every layer unless they say otherwise.
std::array<uint32_t, 32> layer_touches_of(const nlohmann::json& settings, const std::string& scene) {
    std::array<uint32_t, 32> touches;
    touches.fill(all_layers);
    auto complain = [&](const char* what) {
        log::error("scene '" + scene + "': " + what + ": expected lists of layers 0 to 31");
    };
    if (auto it = settings.find("contactless_layers"); it != settings.end()) {
        if (auto mask = layer_mask(*it)) {
            for (int layer = 0; layer < 32; ++layer)
                if (*mask & layer_bit(layer)) touches[static_cast<size_t>(layer)] = 0;
        } else {
            complain("contactless_layers");
        }
    }
    if (auto it = settings.find("layer_touches"); it != settings.end()) {
        if (!it->is_object()) return complain("layer_touches"), touches;
        for (const auto& [key, list] : it->items()) {
            auto mask = layer_mask(list);
            int layer = -1;
            if (key.find_first_not_of("0123456789") == std::string::npos && !key.empty() && key.size() < 3)
                layer = std::stoi(key);
            if (!mask || layer < 0 || layer > 31) {
                complain("layer_touches");
                continue;
            }
            touches[static_cast<size_t>(layer)] = *mask;
        }
    }
    return touches;
}
}  // namespace

void physics2d::follow_scene() {
    // Runs every step, so it only compares, copying the settings when they change.
    static const nlohmann::json none;
    world& w = world::current();
    const nlohmann::json& settings = w.scenes().settings();
    auto setting = [&](const char* key) -> const nlohmann::json& {
        auto it = settings.find(key);
        return it == settings.end() ? none : *it;
    };
    const nlohmann::json &contactless = setting("contactless_layers"), &touches = setting("layer_touches");
    if (contactless == followed_[0] && touches == followed_[1]) return;
    followed_ = {contactless, touches};
    set_all_touches(layer_touches_of(settings, w.scenes().current_name()));
}

physics2d::~physics2d() {
    for (auto& b : bodies_) {
        b->rb->entry_ = nullptr;
        b->rb->body_ = nullptr;
    }
    for (auto& c : colliders_) c->collider->entry_ = nullptr;
}

vec2 physics2d::gravity() const { return to_vec2(world_->GetGravity()); }
void physics2d::set_gravity(vec2 g) { world_->SetGravity(to_b2(g)); }

// Registration ------------------------------------------------------------------------------

void physics2d::add(rigidbody2d& rb) {
    auto e = std::make_unique<body_entry>();
    e->rb = &rb;
    e->object = &rb.object();
    e->slot = bodies_.size();
    rb.entry_ = e.get();
    pending_bodies_.push_back(e.get());
    bodies_.push_back(std::move(e));
}

void physics2d::remove(rigidbody2d& rb) {
    body_entry* b = rb.entry_;
    if (!b) return;
    rb.entry_ = nullptr;
    rb.body_ = nullptr;
    std::erase(pending_bodies_, b);
    // Its colliders find their new body (or become static) at the next flush.
    for (collider_entry* c : b->colliders) {
        unwatch(*c);
        c->let_go();  // its fixture is freed with the body
        c->pending = true;
        pending_colliders_.push_back(c);
    }
    if (b->body) world_->DestroyBody(b->body);
    std::erase(bodies_below_parents_, b);
    swap_remove(bodies_, b);
}

void physics2d::add(collider2d& c) {
    auto e = std::make_unique<collider_entry>();
    e->collider = &c;
    e->object = &c.object();
    e->layer = static_cast<uint8_t>(c.object().layer());
    e->slot = colliders_.size();
    e->pending = true;
    c.entry_ = e.get();
    c.id_ = e->id = next_id_++;
    pending_colliders_.push_back(e.get());
    colliders_.push_back(std::move(e));
}

void physics2d::object_relayered(game_object& o) {
    for (auto& comp : o.components())
        if (auto* c = dynamic_cast<collider2d*>(comp.get()); c && c->entry_) {
            c->entry_->layer = static_cast<uint8_t>(o.layer());
            to_hear(*c->entry_);
        }
}

void physics2d::object_hooks_added(game_object& o, uint32_t hooks) {
    if (!(hooks & hook_trigger_stay)) return;  // pairs keep only which of their sides hear stays
    for (auto& comp : o.components())
        if (auto* c = dynamic_cast<collider2d*>(comp.get())) pairs_.listener_joined(*c);
}

void physics2d::remove(collider2d& c) {
    collider_entry* e = c.entry_;
    if (!e) return;
    c.entry_ = nullptr;
    if (e->pending) std::erase(pending_colliders_, e);
    detach(*e);
    if (e->sweep_slot != collider_entry::unswept) sweep_.remove(e->sweep_slot);
    if (e->hear_slot != collider_entry::unlisted) to_hear_[e->hear_slot] = nullptr;
    swap_remove(colliders_, e);
    // The collider is out of the simulation and the queries before anyone hears of the exit.
    pairs_.drop(c);
}

b2Body* physics2d::body_of(const rigidbody2d& rb) {
    if (!rb.entry_) return nullptr;
    if (!rb.entry_->body) flush();
    return rb.entry_->body;
}

rigidbody2d* physics2d::rigidbody_of(const collider2d& c) {
    if (!c.entry_) return nullptr;
    if (c.entry_->pending) flush();
    return c.entry_->host ? c.entry_->host->rb : nullptr;
}

// Building ----------------------------------------------------------------------------------

void physics2d::flush() {
    while (!pending_bodies_.empty() || !pending_colliders_.empty()) {
        auto bodies = std::move(pending_bodies_);
        pending_bodies_.clear();
        for (body_entry* b : bodies) {
            build_body(*b);
            claim_subtree(*b, *b->object);
        }
        auto colliders = std::move(pending_colliders_);
        pending_colliders_.clear();
        for (collider_entry* c : colliders) attach(*c);
    }
}

void physics2d::build_body(body_entry& b) {
    game_object& o = *b.object;
    basis bs = basis_of(o);
    b2BodyDef d;
    d.position = bs.origin;
    d.angle = body_angle(bs);
    if (b.rb) d.type = b2_dynamicBody;  // refresh() settles the type
    d.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b.body = world_->CreateBody(&d);
    if (b.rb) b.rb->body_ = b.body;
    b.stamp = chain_stamp(&o, nullptr);
    b.rotation = o.rotation();
    b.scale = o.lossy_scale();
    b.position = d.position;
    b.angle = d.angle;
    if (b.rb) refresh(b);
}

void physics2d::claim_subtree(body_entry& b, game_object& o) {
    for (auto& comp : o.components())
        if (auto* c = dynamic_cast<collider2d*>(comp.get()); c && c->entry_) {
            collider_entry& e = *c->entry_;
            if (e.pending || e.host == &b) continue;
            detach(e);
            e.pending = true;
            pending_colliders_.push_back(&e);
        }
    for (auto& child : o.children()) {
        game_object* k = child.get();
        if (!k) continue;
        // Below another body, colliders stay with it.
        auto* rb = k->get_component<rigidbody2d>();
        if (!rb || !rb->entry_) claim_subtree(b, *k);
    }
}

physics2d::body_entry* physics2d::nearest_body(game_object& o) const {
    // A turning gun's refit asks this in every step: the object's list of type keys answers
    // without touching its components, unless its first body is switched off.
    for (game_object* p = &o; p; p = p->parent()) {
        const rigidbody2d* first = p->get_component<rigidbody2d>();
        if (!first) continue;
        if (first->entry_) return first->entry_;
        for (auto& comp : p->components())
            if (comp->type_key() == &rigidbody2d::type)
                if (auto* rb = static_cast<rigidbody2d*>(comp.get()); rb->entry_) return rb->entry_;
    }
    return nullptr;
}

void physics2d::attach(collider_entry& c) {
    c.pending = false;
    game_object& o = *c.object;
    body_entry* h = nearest_body(o);
    if (!h) {
        c.own = std::make_unique<body_entry>();
        c.own->object = &o;
        build_body(*c.own);
        h = c.own.get();
    }
    c.host = h;
    c.body = h->body;
    c.fixed = h->rb == nullptr;
    h->colliders.push_back(&c);
    // A collider on its body's own object moves with the body; the others are watched.
    const bool watched = !h->rb || &o != h->object;
    build_fixture(c);
    if (watched) {
        c.watch_slot = watched_.size();
        // In place as built: the stamp follow() compares with.
        watched_.push_back({&c, &o, h->rb ? h->object : nullptr, h->rb ? c.stamp : h->stamp});
    }
    if (!h->rb) wake_around(std::nullopt, c);
}

void physics2d::unwatch(collider_entry& c) {
    if (c.watch_slot == collider_entry::unwatched) return;
    watched_[c.watch_slot] = watched_.back();
    watched_[c.watch_slot].entry->watch_slot = c.watch_slot;
    watched_.pop_back();
    c.watch_slot = collider_entry::unwatched;
}

void physics2d::detach(collider_entry& c) {
    body_entry* h = c.host;
    if (!h) return;
    unwatch(c);
    if (h == c.own.get()) {
        world_->DestroyBody(h->body);
        c.own.reset();
    } else {
        if (c.fixture) h->body->DestroyFixture(c.fixture);
        std::erase(h->colliders, &c);
        refresh(*h);
    }
    c.let_go();
}

void physics2d::build_fixture(collider_entry& c) {
    body_entry& h = *c.host;
    collider2d& col = *c.collider;
    b2Shape& shape = dynamic_cast<circle_collider2d*>(&col) ? static_cast<b2Shape&>(c.circle) : c.box;
    fit_shape(col, shape, h.body->GetTransform());
    ++c.shape_version;
    if (col.is_trigger()) {
        c.trigger_shape = c.shape = &shape;
    } else {
        b2FixtureDef d;
        d.shape = &shape;
        d.density = 1;
        d.friction = col.friction();
        d.userData.pointer = reinterpret_cast<uintptr_t>(&col);
        c.fixture = h.body->CreateFixture(&d);
        c.shape = c.fixture->GetShape();
    }
    c.stamp = chain_stamp(&col.object(), h.object);
    c.links = chain_links(&col.object(), h.object);
    to_hear(c);
    if (h.rb) {
        refresh(h);
        h.body->SetAwake(true);
    }
}

void physics2d::refit_fixture(collider_entry& c, const b2Transform& xf, uint64_t stamp) {
    // In place: a new fixture would lose its contacts and make Box2D search its pairs again.
    fit_shape(*c.collider, *c.shape, xf);
    ++c.shape_version;
    c.stamp = stamp;
    to_hear(c);
    if (c.host->rb && c.fixture) refresh(*c.host);  // the mass follows solid shapes
}

void physics2d::rebuild_fixture(collider_entry& c) {
    std::optional<b2AABB> before;
    if (c.fixture) {
        before = c.fixture->GetAABB(0);
        c.host->body->DestroyFixture(c.fixture);
    }
    c.fixture = nullptr;
    c.trigger_shape = c.shape = nullptr;
    build_fixture(c);
    if (!c.host->rb) wake_around(before, c);
}

void physics2d::rehome(collider_entry& c) {
    detach(c);
    c.pending = true;
    pending_colliders_.push_back(&c);
}

void physics2d::wake_around(const std::optional<b2AABB>& before, const collider_entry& c) {
    // Box2D leaves sleeping bodies alone when a static solid moves or changes under them.
    struct waker : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            f->GetBody()->SetAwake(true);
            return true;
        }
    } w;
    std::optional<b2AABB> box = before;
    if (c.fixture) {
        const b2AABB& now = c.fixture->GetAABB(0);
        if (box) box->Combine(*box, now);
        else box = now;
    }
    if (box) world_->QueryAABB(&w, *box);
}

// Settings ----------------------------------------------------------------------------------

void physics2d::settings_changed(rigidbody2d& rb) {
    body_entry* b = rb.entry_;
    if (!b || !b->body) return;  // read when the body is made
    refresh(*b);
    b->body->SetAwake(true);
}

void physics2d::refresh(body_entry& b) {
    rigidbody2d& rb = *b.rb;
    b2BodyType type = rb.is_kinematic() ? b2_kinematicBody : b2_dynamicBody;
    if (b.body->GetType() != type) b.body->SetType(type);
    if (b.body->IsFixedRotation() != rb.fixed_rotation()) b.body->SetFixedRotation(rb.fixed_rotation());
    // A kinematic body with no solid fixture meets nothing in Box2D, which would still solve it
    // as an island of its own every step: it is left out there and moved by step_loose.
    const bool loose = type == b2_kinematicBody && !b.body->GetFixtureList();
    if (b.body->IsEnabled() == loose) b.body->SetEnabled(!loose);
    b.body->SetGravityScale(rb.gravity_scale());
    b.body->SetLinearDamping(rb.linear_damping());
    set_body_mass(*b.body, rb.mass());
}

void physics2d::reshape(collider2d& c) {
    collider_entry* e = c.entry_;
    if (e && e->shape) rebuild_fixture(*e);
}

void physics2d::retrigger(collider2d& c) {
    // A trigger lives outside Box2D and a solid inside it: a change moves the collider across.
    collider_entry* e = c.entry_;
    if (!e || !e->shape || (e->trigger_shape != nullptr) == c.is_trigger()) return;
    rebuild_fixture(*e);
}

// The step ----------------------------------------------------------------------------------

void physics2d::move(body_entry& b, uint64_t stamp) {
    game_object& o = *b.object;
    basis bs = basis_of(o);
    quat q = o.rotation();
    vec3 s = o.lossy_scale();
    bool refit = !(s == b.scale) || !turned_about_z(b.rotation, q);
    std::optional<b2AABB> before;
    if (!b.rb && b.colliders.front()->fixture) before = b.colliders.front()->fixture->GetAABB(0);
    b.position = bs.origin;
    b.angle = body_angle(bs);
    b.stamp = stamp;
    b.rotation = q;
    b.scale = s;
    if (refit)
        for (collider_entry* c : b.colliders)
            refit_fixture(*c, b2Transform(b.position, b2Rot(b.angle)), chain_stamp(c->object, b.object));
    b.body->SetTransform(b.position, b.angle);  // also brings the fixtures' broad-phase boxes up to date
    to_hear(b);
    if (b.rb)
        b.body->SetAwake(true);  // SetTransform does not wake; a sleeping body would ignore contacts
    else
        wake_around(before, *b.colliders.front());
}

void physics2d::follow(collider_entry& c) {
    body_entry* h = c.host;
    game_object& o = *c.object;
    if (!h->rb) {
        uint64_t s = chain_stamp(&o, nullptr);
        if (s == h->stamp) return;
        // Moved under a body's object: it joins that body.
        if (nearest_body(o)) rehome(c);
        else move(*h, s);
    } else if (const uint64_t s = chain_stamp(&o, h->object); s != c.stamp) {
        // Bodies added or taken away on the way hand their colliders over themselves; only a
        // rebuilt chain can lead to another body.
        const uint64_t links = chain_links(&o, h->object);
        const bool relinked = links != c.links;
        c.links = links;
        if (relinked && nearest_body(o) != h) {
            rehome(c);
        } else {
            refit_fixture(c, h->body->GetTransform(), s);
            // Box2D must see a solid's new shape; triggers are tested where they are.
            if (c.fixture && !h->refitted) {
                refitted_.push_back(h);
                h->refitted = true;
            }
        }
    }
}

void physics2d::sync_transforms() {
    flush();
    refitted_.clear();
    bodies_below_parents_.clear();
    for (size_t i = 0, n = bodies_.size(); i < n; ++i) {
        if (i + 2 * prefetch_ahead < n) prefetch(bodies_[i + 2 * prefetch_ahead].get());
        if (i + prefetch_ahead < n) prefetch(bodies_[i + prefetch_ahead]->object);
        body_entry& b = *bodies_[i];
        uint64_t s = chain_stamp(b.object, nullptr);
        if (s != b.stamp) move(b, s);
        if (b.object->parent()) bodies_below_parents_.push_back(&b);
    }
    // Only the watched colliders can have moved on their own. One rehomed leaves the list, and
    // the one put in its place is looked at next.
    for (size_t i = 0; i < watched_.size();) {
        if (i + prefetch_ahead < watched_.size()) prefetch(watched_[i + prefetch_ahead].object);
        watch& w = watched_[i];
        const uint64_t s = chain_stamp(w.object, w.stop);
        if (s == w.in_place_at) {
            ++i;
            continue;
        }
        collider_entry* c = w.entry;
        follow(*c);
        // Still here, it now matches its chain; rehomed, its record left the list.
        if (i < watched_.size() && watched_[i].entry == c) watched_[i++].in_place_at = s;
    }
    for (body_entry* h : refitted_) {
        h->refitted = false;
        h->body->SetTransform(h->position, h->angle);  // the boxes of its reshaped fixtures
        h->body->SetAwake(true);
    }
    flush();
    settled_moves_ = world::current().moves();
}

void physics2d::pointer_stage() {
    if (world::current().moves() != settled_moves_) {
        sync_transforms();
        return;
    }
    // Only the last write-back moved objects since the last sync: the bodies it moved are up to
    // date, their colliders move with them, and no collider without a body lies below one. Of
    // the rest only a body below a moved body's object can be out of place.
    flush();
    for (body_entry* b : bodies_below_parents_)
        if (const uint64_t s = chain_stamp(b->object, nullptr); s != b->stamp) move(*b, s);
}

void physics2d::step_loose(body_entry& b, float dt) {
    // As Box2D's island solver moves a kinematic body alone, to the same bits: the same speed
    // limit, then the same rest count before it sleeps. Nothing gives our bodies a turn rate.
    b2Body& body = *b.body;
    if (!body.IsAwake() || !(dt > 0)) {
        if (!body.IsAwake()) b.still_time = 0;
        return;
    }
    b2Vec2 v = body.GetLinearVelocity();
    const b2Vec2 translation = dt * v;
    if (b2Dot(translation, translation) > b2_maxTranslationSquared) {
        v *= b2_maxTranslation / translation.Length();
        body.SetLinearVelocity(v);
    }
    body.SetTransform(body.GetPosition() + dt * v, body.GetAngle());
    if (!body.IsSleepingAllowed() ||
        b2Dot(v, v) > b2_linearSleepTolerance * b2_linearSleepTolerance) {
        b.still_time = 0;
    } else if ((b.still_time += dt) >= b2_timeToSleep) {
        body.SetAwake(false);
        b.still_time = 0;
    }
}

void physics2d::write_back(float dt) {
    const bool settled = world::current().moves() == settled_moves_;
    for (size_t i = 0, n = bodies_.size(); i < n; ++i) {
        if (i + 2 * prefetch_ahead < n) prefetch(bodies_[i + 2 * prefetch_ahead].get());
        if (i + prefetch_ahead < n) prefetch(bodies_[i + prefetch_ahead]->body);
        body_entry& b = *bodies_[i];
        if (!b.body->IsEnabled()) step_loose(b, dt);
        b2Vec2 p = b.body->GetPosition();
        float a = b.body->GetAngle();
        if (p == b.position && a == b.angle) continue;
        to_hear(b);
        game_object& o = *b.object;
        if (p != b.position) o.set_position({p.x, p.y, o.position().z});
        if (a != b.angle) {
            // Turn about z only, so a mirrored (yawed) object stays mirrored.
            o.set_rotation(quat::axis_angle({0, 0, 1}, (a - b.angle) * rad_to_deg) * o.rotation());
            b.rotation = o.rotation();
        }
        b.position = p;
        b.angle = a;
        b.stamp = chain_stamp(&o, nullptr);
    }
    settled_moves_ = settled ? world::current().moves() : unsettled;
}

void physics2d::to_hear(collider_entry& c) {
    if (c.hear_slot != collider_entry::unlisted) return;
    c.hear_slot = static_cast<uint32_t>(to_hear_.size());
    to_hear_.push_back(&c);
}

void physics2d::to_hear(const body_entry& b) {
    for (collider_entry* c : b.colliders) to_hear(*c);
}

void physics2d::hear(collider_entry& c) {
    const b2Shape* shape = c.shape;
    if (!shape) {
        if (c.sweep_slot != collider_entry::unswept) sweep_.remove(c.sweep_slot);
        c.sweep_slot = collider_entry::unswept;
        return;
    }
    const b2Body* body = c.body;
    const int layer = c.layer;
    const collider_entry::heard now{shape,
                                    body,
                                    body->GetTransform(),
                                    c.shape_version,
                                    layer_bit(layer),
                                    touches_[static_cast<size_t>(layer)],
                                    c.trigger_shape != nullptr,
                                    c.fixed};
    if (c.sweep_slot != collider_entry::unswept && now == c.swept) return;
    // Most colliders are boxes along their body's axes that only moved: placed from their
    // outline, their shape is not read.
    const bool refitted = shape != c.swept.shape || now.shape_version != c.swept.shape_version;
    if (c.sweep_slot == collider_entry::unswept || refitted) c.outline = body_box_of(*shape);
    c.swept = now;
    const b2Transform& xf = body->GetTransform();
    const trigger_sweep::item item{c.collider, c.id, place(c.outline, *shape, xf), body,
                                   now.layer_bit, now.touches, now.trigger, now.fixed};
    if (c.sweep_slot == collider_entry::unswept) c.sweep_slot = sweep_.add(item);
    else sweep_.update(c.sweep_slot, item);
}

void physics2d::find_touching() {
    // Box2D never sees triggers: every pair with one is found here, on the shapes where they
    // are after the step. The sweep hears only of colliders that moved or changed: statics and
    // sleeping bodies cost nothing.
    touching_.clear();
    for (size_t i = 0, n = to_hear_.size(); i < n; ++i) {
        // An entry's first two lines hold what is compared here.
        if (i + prefetch_ahead < n) prefetch(to_hear_[i + prefetch_ahead], 2);
        if (collider_entry* c = to_hear_[i]) {
            c->hear_slot = collider_entry::unlisted;
            hear(*c);
        }
    }
    to_hear_.clear();
    sweep_.find(touching_);
}

void physics2d::physics_step(float dt) {
    follow_scene();
    sync_transforms();
    {
        const frozen_clock profile_timers_unread;
        world_->Step(dt, 8, 3);
    }
    write_back(dt);
    find_touching();
    pairs_.update(sweep_.keys(), touching_, [this](const keyed& k) { return sweep_.sides(k); });
}

// Queries -----------------------------------------------------------------------------------

template <class F>
void physics2d::query_point(vec2 p, uint32_t mask, F&& found) {
    flush();
    struct finder : b2QueryCallback {
        b2Vec2 p;
        uint32_t mask;
        F& found;
        finder(b2Vec2 at, uint32_t m, F& f) : p(at), mask(m), found(f) {}
        bool ReportFixture(b2Fixture* f) override {
            collider2d* c = collider_of(f);
            if (on_layers(*c, mask) && f->TestPoint(p)) found(c, false);
            return true;
        }
    } q(to_b2(p), mask, found);
    world_->QueryAABB(&q, box_around(to_b2(p), b2_epsilon));
    for_each_trigger(mask, [&](collider2d* c, const b2Shape& shape, const b2Transform& xf) {
        if (shape.TestPoint(xf, to_b2(p))) found(c, true);
    });
}

template <class F>
void physics2d::for_each_trigger(uint32_t mask, F&& visit) {
    for (auto& entry : colliders_)
        if (entry->trigger_shape && on_layers(*entry->collider, mask))
            visit(entry->collider, *entry->trigger_shape, entry->body->GetTransform());
}

collider2d* physics2d::overlap_point(vec2 p, uint32_t mask) {
    std::optional<front_key> best;
    query_point(p, mask, [&](collider2d* c, bool) {
        front_key k(c);
        if (!best || k < *best) best = k;
    });
    return best ? best->collider : nullptr;
}

std::vector<collider2d*> physics2d::overlap_point_all(vec2 p, uint32_t mask) {
    std::vector<front_key> keys;
    query_point(p, mask, [&](collider2d* c, bool) { keys.emplace_back(c); });
    std::sort(keys.begin(), keys.end());
    std::vector<collider2d*> out;
    for (auto& k : keys) out.push_back(k.collider);
    return out;
}

std::optional<raycast_hit> physics2d::raycast(vec2 origin, vec2 direction, float max_distance,
                                              uint32_t mask, bool hit_triggers) {
    std::optional<front_key> inside;
    query_point(origin, mask, [&](collider2d* c, bool trigger) {
        if (!hit_triggers && trigger) return;
        front_key k(c);
        if (!inside || k < *inside) inside = k;
    });
    if (inside) return raycast_hit{inside->collider, origin, {0, 0}, 0};
    float len = length(direction);
    if (!(len > 0) || !(max_distance > 0)) return std::nullopt;

    // The nearest hit; ties go to the collider enabled first.
    struct nearest {
        collider2d* collider = nullptr;
        const b2Shape* shape = nullptr;
        b2Transform xf;
        float fraction = 2;
        b2Vec2 normal;
        void offer(collider2d* c, const b2Shape& s, const b2Transform& at, float fr, b2Vec2 n) {
            if (fr < fraction || (fr == fraction && c->id() < collider->id())) *this = {c, &s, at, fr, n};
        }
    } best;
    struct caster : b2RayCastCallback {
        uint32_t mask;
        nearest* best;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2& n, float fr) override {
            if (!on_layers(*collider_of(f), mask)) return -1;
            best->offer(collider_of(f), *f->GetShape(), f->GetBody()->GetTransform(), fr, n);
            return fr;
        }
    } cast;
    cast.mask = mask;
    cast.best = &best;
    b2Vec2 p1 = to_b2(origin), d = (1 / len) * to_b2(direction);
    float reach = std::min(max_distance, longest_ray);
    b2RayCastInput ray{p1, p1 + reach * d, 1};
    world_->RayCast(&cast, ray.p1, ray.p2);
    if (hit_triggers)
        for_each_trigger(mask, [&](collider2d* c, const b2Shape& shape, const b2Transform& xf) {
            b2RayCastOutput out;
            if (shape.RayCast(&out, ray, xf, 0)) best.offer(c, shape, xf, out.fraction, out.normal);
        });
    if (!best.collider) return std::nullopt;
    float distance = best.fraction * reach;
    if (reach > precise_ray) {
        float shorter = distance + precise_ray;
        b2RayCastInput in{p1, p1 + shorter * d, 1};
        b2RayCastOutput out;
        if (best.shape->RayCast(&out, in, best.xf, 0)) {
            distance = out.fraction * shorter;
            best.normal = out.normal;
        }
    }
    return raycast_hit{best.collider, to_vec2(p1 + distance * d), to_vec2(best.normal), distance};
}

std::vector<collider2d*> physics2d::overlap_circle(vec2 centre, float radius, uint32_t mask) {
    flush();
    std::vector<collider2d*> out;
    if (!(radius >= 0)) return out;
    struct finder : b2QueryCallback {
        b2CircleShape probe;
        b2Transform at;
        uint32_t mask = 0;
        std::vector<collider2d*>* out = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            collider2d* c = collider_of(f);
            if (on_layers(*c, mask) &&
                b2TestOverlap(&probe, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform()))
                out->push_back(c);
            return true;
        }
    } q;
    q.probe.m_p = to_b2(centre);
    q.probe.m_radius = radius;
    q.at.SetIdentity();
    q.mask = mask;
    q.out = &out;
    world_->QueryAABB(&q, box_around(to_b2(centre), radius));
    for_each_trigger(mask, [&](collider2d* c, const b2Shape& shape, const b2Transform& xf) {
        if (b2TestOverlap(&q.probe, 0, &shape, 0, q.at, xf)) out.push_back(c);
    });
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
    return out;
}

}  // namespace lf
