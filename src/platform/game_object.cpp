/*
 * Each local setter returns early when the value is unchanged, and otherwise stores it and then
 * tells the world, which therefore sees the object in its new state. World positions, rotations
 * and scales are not stored: they are computed by walking up the parents, and the world setters
 * convert to local values and go through the local setters. The combined active flag is stored, so
 * set_active and set_parent both end in refresh_active, which pushes a change down the children.
 */
#include "platform/game_object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/world.h"

namespace lf {

object_ref::object_ref(const game_object* object) : id_(object ? object->id() : object_id{}) {}

game_object::game_object(world& w, std::string name) : world_(w), name_(std::move(name)) {}

game_object::~game_object() = default;

void game_object::set_name(std::string name) {
    if (name == name_) return;
    // The old name is kept aside because the world is told after the change and gets both: the new
    // one through the object, the old one as an argument.
    std::string old = std::move(name_);
    name_ = std::move(name);
    world_.object_renamed(*this, old);
}

void game_object::set_tag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    world_.object_retagged(*this, old);
}

void game_object::set_layer(int layer) {
    // Checked before the narrowing cast below, where 256 would otherwise silently become layer 0.
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must be 0..31");
    if (layer == layer_) return;
    layer_ = static_cast<uint8_t>(layer);
    world_.object_relayered(*this);
}

void game_object::set_active(bool active) {
    if (active == active_self_) return;
    active_self_ = active;
    // A root counts as having an active parent, so its own flag alone decides.
    refresh_active(parent() ? parent()->active_in_hierarchy() : true);
}

void game_object::refresh_active(bool parent_active) {
    bool now = active_self_ && parent_active;
    // An unchanged result ends the walk, since children depend on this object only through this
    // value. A child switched off itself stays inactive when its parent wakes, and nothing below
    // it is visited.
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    world_.activation_changed(*this, now);
    // Children may be added or removed by the callbacks: walk a copy.
    auto kids = children_;
    // A callback may have destroyed a child, which makes its handle read null, or moved it to
    // another parent; both are skipped. The member is passed rather than `now`, because a callback
    // may also have switched this object again.
    for (auto& child : kids)
        if (game_object* c = child.get(); c && c->parent() == this) c->refresh_active(active_in_hierarchy_);
}

void game_object::set_parent(game_object* parent, bool keep_world) {
    if (parent == this->parent()) return;
    // The walk starts at the new parent itself, so parenting an object to itself is refused too.
    // It runs before anything changes, so a throw leaves the hierarchy as it was.
    for (game_object* p = parent; p; p = p->parent())
        if (p == this) throw std::invalid_argument("an object cannot be parented to its own descendant");
    // The world pose must be read now: it is computed through parent_, which is about to change.
    vec3 pos = position();
    quat rot = rotation();
    vec3 scale = lossy_scale();
    if (game_object* old = this->parent())
        std::erase_if(old->children_, [this](const object_ref& r) { return r.get() == this; });
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    world_.object_moved(*this);
    if (keep_world) {
        // The new parent is already in place, so these setters convert into its space. A world
        // scale of 2 under a parent of scale 4 becomes a local scale of 0.5.
        set_position(pos);
        set_rotation(rot);
        vec3 ps = parent ? parent->lossy_scale() : vec3{1, 1, 1};
        set_local_scale({scale.x / ps.x, scale.y / ps.y, scale.z / ps.z});
    }
    // Done last, so activation callbacks find the new parent and the final pose.
    refresh_active(parent ? parent->active_in_hierarchy() : true);
}

std::string game_object::path() const {
    return parent() ? parent()->path() + "/" + name_ : name_;
}

game_object* game_object::descendant(std::string_view path) {
    game_object* at = this;
    // Each round consumes one name: "model/gun" looks for "model" among the children, then for
    // "gun" below it. The first child with a matching name is taken, without going back to try a
    // later namesake, and a missing name makes `at` null and ends the loop.
    while (at && !path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        game_object* next = nullptr;
        for (auto& child : at->children())
            if (child && child->name() == part) {
                next = child.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

// Setting a transform to what it already is changes nothing: bodies and colliders that follow
// the transform are rebuilt only on real changes.
void game_object::touch_transform() {
    ++transform_version_;
    world_.object_moved(*this);
}

void game_object::set_local_position(vec3 p) {
    if (p == local_position_) return;
    local_position_ = p;
    touch_transform();
}

void game_object::set_local_rotation(quat q) {
    if (q == local_rotation_) return;
    local_rotation_ = q;
    // The stored angles no longer describe this rotation, so local_euler_angles() must derive them
    // from the quaternion.
    euler_exact_ = false;
    touch_transform();
}

vec3 game_object::local_euler_angles() const {
    return euler_exact_ ? local_euler_ : local_rotation_.to_euler();
}

void game_object::set_local_euler_angles(vec3 d) {
    const vec3 wrapped{wrap_degrees(d.x), wrap_degrees(d.y), wrap_degrees(d.z)};
    // Equal angles count as no change only while the stored ones are in force; after a quaternion
    // was set they are stale and must be applied again.
    if (euler_exact_ && wrapped == local_euler_) return;
    local_euler_ = wrapped;
    local_rotation_ = quat::euler(d);
    euler_exact_ = true;
    touch_transform();
}

void game_object::set_local_scale(vec3 s) {
    if (s == local_scale_) return;
    local_scale_ = s;
    touch_transform();
}

// Requires a parent, which world_pose() checks before calling. With an unrotated parent at x = 10
// and scale 2, a local x of 1 lands at 10 + 2 * 1 = 12.
game_object::pose game_object::pose_below_parent() const {
    // Each of the three asked apart walks up the parents again, and a position asks all three
    // of its parent: deep objects (a gun's muzzle) paid for it with the square of their depth.
    const pose up = parent_->world_pose();
    return {up.position + up.rotation * scale_by(up.scale, local_position_), up.rotation * local_rotation_,
            scale_by(up.scale, local_scale_)};
}

vec3 game_object::position_below_parent() const {
    const pose up = parent_->world_pose();
    return up.position + up.rotation * scale_by(up.scale, local_position_);
}

void game_object::set_position(vec3 pos) {
    const game_object* p = parent();
    if (!p) return set_local_position(pos);
    const pose up = p->world_pose();
    // Undoes position_below_parent() in reverse order: subtract the position, undo the rotation,
    // then divide by the scale. World x = 12 under a parent at 10 with scale 2 gives 2 / 2 = 1.
    vec3 local = up.rotation.inverse() * (pos - up.position);
    set_local_position({local.x / up.scale.x, local.y / up.scale.y, local.z / up.scale.z});
}

void game_object::set_rotation(quat q) {
    const game_object* p = parent();
    // World rotation is parent * local, so the parent's inverse has to be multiplied from the
    // left.
    set_local_rotation(p ? p->rotation().inverse() * q : q);
}

vec3 game_object::euler_angles() const {
    const game_object* p = parent();
    if (!p || p->rotation() == quat::identity()) return local_euler_angles();
    return rotation().to_euler();
}

void game_object::set_euler_angles(vec3 d) {
    const game_object* p = parent();
    // Under an unrotated parent the angles are kept exactly as given.
    if (!p || p->rotation() == quat::identity()) return set_local_euler_angles(d);
    set_rotation(quat::euler(d));
}

vec3 game_object::lossy_scale() const {
    const game_object* p = parent();
    return p ? scale_by(p->lossy_scale(), local_scale_) : local_scale_;
}

void game_object::look_at(vec3 target, vec3 up) {
    vec3 dir = target - position();
    // A target practically at the object's own position gives no usable direction, so the rotation
    // is kept.
    if (length(dir) < 1e-6f) return;
    set_rotation(quat::look_rotation(dir, up));
}

component* game_object::component_named(std::string_view type) const {
    for (auto& c : components_)
        if (type == c->type_name()) return c.get();
    return nullptr;
}

component& game_object::attach(std::unique_ptr<component> c, uint32_t hooks) {
    component& ref = *c;
    c->owner_ = this;
    c->hooks_ = hooks;
    // Must grow in step with components_: get_component() finds an index in the keys and uses it
    // on the components.
    component_keys_.push_back(c->type_key());
    component_hooks_ |= hooks;
    components_.push_back(std::move(c));
    // The component is already in the lists here, so code run by the world's calls can find it on
    // the object.
    if (hooks) world_.object_hooks_added(*this, hooks);
    world_.component_attached(ref);
    return ref;
}

void component::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    world::current().component_enabled_changed(*this);
}

bool component::is_active_and_enabled() const { return enabled_ && owner_->active_in_hierarchy(); }

void component::start_routine(routine r) {
    if (!owner_->active_in_hierarchy()) return;  // an inactive object runs no routines
    world::current().routines().start(std::move(r), *owner_);
}

}  // namespace lf
