/*
 * Owns the game objects and drives their components through life, frame and destruction. Objects
 * sit in slots named by index and generation, and are also indexed by name and tag in creation
 * order. begin_life() and end_life() pair the enable and disable callbacks, and begin_life()
 * enters components in the update lists and in pending_starts_, which frame() works through in
 * fixed stages. destroy() only queues or schedules; flush_destroys() runs the last callbacks,
 * takes the components off those lists and then frees the objects, so pointers stay valid until
 * that point.
 */
#include "platform/world.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ads_standin.h"
#include "platform/audio_device.h"
#include "platform/component_registry.h"
#include "platform/physics2d.h"
#include "platform/prefetch.h"
#include "platform/profile_store.h"
#include "platform/scene_manager.h"
#include "platform/template_store.h"
#include "platform/trigger_world3d.h"

namespace lf {
world::world()
    : registry_(std::make_unique<component_registry>()),
      templates_(std::make_unique<template_store>(*this)),
      scenes_(std::make_unique<scene_manager>(*this)),
      physics_(std::make_unique<physics2d>()),
      triggers3d_(std::make_unique<trigger_world3d>()),
      ads_(std::make_unique<ads_standin>(*this)) {
    if (current_world) throw std::logic_error("only one world may exist at a time");
    current_world = this;
    add_service(*physics_);
    add_service(*triggers3d_);
    add_service(*ads_);
    // Index 0 is never used, and its generation is none: a zeroed id is none.
    objects_.emplace_back();
    generations_.push_back(0);
    publish_slots();
}

world::~world() {
    // Destroy everything with the usual callbacks while the world is still current.
    for (auto& o : objects_)
        if (o && !o->parent()) destroy(*o);
    flush_destroys();
    templates_.reset();
    current_world = nullptr;
    live_slots = {};
}


game_object& world::create(std::string name, game_object* parent) {
    uint32_t index;
    if (!free_slots_.empty()) {
        // A freed slot is reused with the generation free_object() gave it. If slot 5 was freed at
        // generation 1, its next object is 5 with generation 2, and the old id no longer matches.
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<uint32_t>(objects_.size());
        objects_.emplace_back();
        generations_.push_back(1);
        // Growth may move the vectors' storage, so the slots are published again; reusing a slot
        // needs no such step.
        publish_slots();
    }
    objects_[index].reset(new game_object(*this, std::move(name)));
    game_object& o = *objects_[index];
    o.id_ = {index, generations_[index]};
    // The serial must be set before the object is indexed, since both indexes are ordered by it.
    o.serial_ = next_serial_++;
    o.active_in_hierarchy_ = true;
    index_insert(by_name_, o.name_, &o);
    join_tag(o);
    if (parent) o.set_parent(parent, false);
    return o;
}


void world::destroy(game_object& o, double delay) {
    if (delay > 0) {
        // With the clock at 10 and a delay of 2.5, the object is queued at the end of the first
        // frame whose time reaches 12.5.
        timed_destroys_.push_back({clock_.now() + delay, &o});
        return;
    }
    // A second call for an object already queued or dying does nothing.
    if (o.destroy_pending_) return;
    o.destroy_pending_ = true;
    destroy_queue_.push_back(&o);
}

void world::keep_across_loads(game_object& o) {
    game_object* root = &o;
    while (root->parent()) root = root->parent();
    // The mark goes on the root because clear_scene() looks at roots only, and a subtree is kept
    // or destroyed whole.
    root->kept_across_loads_ = true;
}

void world::index_insert(index_map& map, const std::string& key, game_object* o) {
    auto& v = map[key];
    // A new object has the highest serial and lands at the end. One renamed or retagged later goes
    // back to its place by age: serial 5 enters 3, 7, 9 between 3 and 7.
    auto at = std::upper_bound(v.begin(), v.end(), o->serial(),
                               [](uint64_t s, game_object* x) { return s < x->serial(); });
    v.insert(at, o);
}

void world::index_erase(index_map& map, const std::string& key, game_object* o) {
    auto it = map.find(key);
    if (it == map.end()) return;
    // In serial order, as index_insert keeps it: one search, not a scan of every object so named
    // or tagged (a battle's "Untagged" list holds most of its objects).
    std::vector<game_object*>& v = it->second;
    auto at = std::lower_bound(v.begin(), v.end(), o->serial(),
                               [](game_object* x, uint64_t s) { return x->serial() < s; });
    // The search gives only the place where o would be, so the object there is compared before it
    // is erased.
    if (at != v.end() && *at == o) v.erase(at);
    if (v.empty()) map.erase(it);
}

game_object* world::first_active(const index_map& map, std::string_view key) {
    auto it = map.find(std::string(key));
    if (it == map.end()) return nullptr;
    // The list is in creation order, so the oldest active object wins when several share a key.
    for (game_object* o : it->second)
        if (o->active_in_hierarchy()) return o;
    return nullptr;
}

game_object* world::find(std::string_view name) const { return first_active(by_name_, name); }

game_object* world::find_with_tag(std::string_view tag) const { return first_active(by_tag_, tag); }

std::vector<game_object*> world::find_all_with_tag(std::string_view tag) const {
    std::vector<game_object*> out;
    for_each_with_tag(tag, [&](game_object* o) { out.push_back(o); });
    return out;
}

std::vector<game_object*> world::all_objects() const {
    std::vector<game_object*> out;
    for (auto& o : objects_)
        if (o) out.push_back(o.get());
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->serial() < b->serial(); });
    return out;
}

void world::object_relayered(game_object& o) {
    for (auto* s : services_) s->object_relayered(o);
}

void world::object_hooks_added(game_object& o, uint32_t hooks) {
    for (auto* s : services_) s->object_hooks_added(o, hooks);
}

void world::object_renamed(game_object& o, const std::string& old_name) {
    // o.name_ already holds the new name here, so the old one is passed in to find the list to
    // leave.
    index_erase(by_name_, old_name, &o);
    index_insert(by_name_, o.name_, &o);
}

void world::object_retagged(game_object& o, const std::string& old_tag) {
    index_erase(by_tag_, old_tag, &o);
    // The pointer still leads to the old tag's counter. join_tag() then turns it to the new tag's
    // and raises that too, so the kept grids of both tags go stale.
    ++*o.tag_changes_;
    join_tag(o);
}

void world::join_tag(game_object& o) {
    index_insert(by_tag_, o.tag_, &o);
    o.tag_changes_ = &tag_changes_[o.tag_];  // a map's values stay where they are
    ++*o.tag_changes_;
}

uint64_t world::tag_changes(std::string_view tag) const {
    auto it = tag_changes_.find(std::string(tag));
    return it == tag_changes_.end() ? 0 : it->second;
}

const tag_grid& world::grid_of_tag(std::string_view tag) {
    const std::string key(tag);
    const uint64_t changes = tag_changes_[key];
    kept_grid& kept = grids_[key];
    // The grid is reused while the tag's counter stands still and, if any gathered object has a
    // parent, while moves_ does too. `built` is needed because a tag never used has a count of 0,
    // which would not tell a new entry from a current one.
    if (kept.built && kept.changes == changes && (!kept.parented || kept.moves == moves_)) return kept.grid;
    gathered_.clear();
    for_each_with_tag(tag, [&](game_object* o) { gathered_.push_back(o); });
    // A child moves with its ancestors, whose changes its tag does not count.
    kept.parented = std::any_of(gathered_.begin(), gathered_.end(), [](game_object* o) { return o->parent(); });
    kept.grid.build(gathered_);
    kept.built = true;
    kept.changes = changes;
    kept.moves = moves_;
    return kept.grid;
}

void world::remove_service(world_service& s) { std::erase(services_, &s); }

profile_store& world::profile() const {
    if (!profile_) throw std::logic_error("no profile store is attached to the world");
    return *profile_;
}

ads_service& world::ads() { return *ads_; }

audio_device& world::audio() {
    if (audio_) return *audio_;
    if (!silent_audio_) silent_audio_ = audio_device::open(false);
    return *silent_audio_;
}

void world::detach_routine(game_object& o, uint32_t slot) {
    auto& v = o.routine_slots_;
    auto it = std::find(v.begin(), v.end(), slot);
    // The last slot fills the gap, so removal shifts nothing and the order of the slots is not
    // kept.
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}

// Lifecycle ---------------------------------------------------------------------------------

void world::component_attached(component& c) {
    if (c.owner_->active_in_hierarchy()) begin_life(c);
}

void world::begin_life(component& c) {
    // Awake runs once, even for a disabled component, as soon as its object is active. The flag is
    // set first, so if awake toggles the component and leads back here it does not run again.
    if (!c.awoken_) {
        c.awoken_ = true;
        if (c.hooks_ & hook_update) updates_.add(c);
        if (c.hooks_ & hook_fixed_update) fixed_updates_.add(c);
        if (c.hooks_ & hook_late_update) late_updates_.add(c);
        c.awake();
    }
    // awake may have deactivated the object or disabled the component.
    if (c.enabled_ && c.owner_->active_in_hierarchy() && !c.live_) {
        // Set before on_enable, so that a component disabling itself there still gets its
        // on_disable from end_life().
        c.live_ = true;
        // Being disabled and enabled again before its start enters a component twice; run_starts()
        // starts it only once.
        if (!c.started_) pending_starts_.push_back(&c);
        c.on_enable();
    }
}

void world::end_life(component& c) {
    if (!c.live_) return;
    c.live_ = false;
    c.on_disable();
}

void world::activation_changed(game_object& o, bool now_active) {
    ++*o.tag_changes_;
    if (now_active) {
        // Callbacks may add components or deactivate the object, so the size and the active state
        // are read again each time round.
        for (size_t i = 0; i < o.components_.size() && o.active_in_hierarchy(); ++i)
            begin_life(*o.components_[i]);
    } else {
        // The object's routines end before any of its components hears on_disable.
        routines_.end_all_of(o);
        for (size_t i = 0; i < o.components_.size(); ++i) end_life(*o.components_[i]);
    }
}

void world::component_enabled_changed(component& c) {
    // Before awake, or on an inactive object, the change needs no callback: begin_life() reads
    // enabled_ when the object becomes active.
    if (!c.awoken_ || !c.owner_->active_in_hierarchy()) return;
    if (c.enabled_)
        begin_life(c);
    else
        end_life(c);
}

// The frame ---------------------------------------------------------------------------------

void world::run_starts() {
    // A start may bring further components to life. They join the emptied list and are started by
    // the next round, before this returns.
    while (!pending_starts_.empty()) {
        auto batch = std::move(pending_starts_);
        pending_starts_.clear();
        for (component* c : batch)
            if (c->live_ && !c->started_) {
                c->started_ = true;
                c->start();
            }
    }
}

namespace {
// Components added while a list runs wait for the next pass: the size is read once.
// Only started ones run, so nothing is updated before its start.
template <void (component::*Hook)()>
void run_list(const frame_list& components) {
    const std::vector<component*>& list = components.items();
    // Items are reached by index because a hook may add to the list and move its storage.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        if (i + prefetch_ahead / 2 < n) prefetch(list[i + prefetch_ahead / 2]);
        component* c = list[i];
        if (c && c->ready()) (c->*Hook)();
    }
}
}  // namespace

void world::frame(double real_dt) {
    // One frame may hold several fixed steps or none: with 2, the loop below runs starts, fixed
    // updates and physics twice; with 0, not at all.
    int steps = clock_.begin_frame(real_dt);
    routines_.set_now(clock_.now());
    audio().advance(clock_.unscaled_delta());  // sounds run in real time, whatever the time scale
    // Another copy of the game may have changed the profile; held writes are retried.
    if (profile_) profile_->refresh();
    // 1. input
    input_.begin_frame();
    // Two passes, so every service has sampled its input before the first one claims any.
    for (auto* s : services_) s->sample_input();
    for (auto* s : services_) s->claim_input();
    // 2. physics steps
    for (int i = 0; i < steps; ++i) {
        run_starts();
        clock_.enter_fixed_step();
        run_list<&component::fixed_update>(fixed_updates_);
        for (auto* s : services_) s->physics_step(static_cast<float>(game_clock::fixed_step));
        clock_.leave_fixed_step();
    }
    // 3. pointer callbacks, starts, updates
    for (auto* s : services_) s->pointer_stage();
    run_starts();
    run_list<&component::update>(updates_);
    // 4. routines whose waits ended
    routines_.resume_due(clock_.now());
    // 5.
    run_list<&component::late_update>(late_updates_);
    // 6.
    for (auto* s : services_) s->draw();
    // 7.
    routines_.resume_end_of_frame();
    // 8. deferred destroys, then a requested scene change
    double now = clock_.now();
    for (size_t i = 0; i < timed_destroys_.size();) {
        if (timed_destroys_[i].first <= now) {
            if (game_object* o = timed_destroys_[i].second.get()) destroy(*o);
            // The last entry fills the gap and i stays, so that entry is checked as well. At time
            // 3, due times 1, 5, 2 become 2, 5 and then 5.
            timed_destroys_[i] = timed_destroys_.back();
            timed_destroys_.pop_back();
        } else {
            ++i;
        }
    }
    flush_destroys();
    // Comes after the flush, so objects due to die this frame are gone before the scene changes.
    scenes_->carry_out_request();
}

// Destruction -------------------------------------------------------------------------------

namespace {
void collect_subtree(game_object& o, std::vector<game_object*>& out) {
    out.push_back(&o);
    for (auto& c : o.children())
        if (game_object* child = c.get()) collect_subtree(*child, out);
}
}  // namespace

void world::flush_destroys() {
    // Callbacks may destroy more objects; these gather in the emptied queue and are handled in
    // another round.
    while (!destroy_queue_.empty()) {
        auto queue = std::move(destroy_queue_);
        destroy_queue_.clear();
        std::vector<game_object*> dying;
        for (auto& r : queue)
            if (game_object* o = r.get()) collect_subtree(*o, dying);
        // Parents before children, in creation order.
        std::sort(dying.begin(), dying.end(), [](auto* a, auto* b) { return a->serial() < b->serial(); });
        // A child queued both by itself and through its parent appears twice. Serials are unique,
        // so sorting puts the copies side by side: 8, 4, 8 becomes 4, 8, 8 and then 4, 8.
        dying.erase(std::unique(dying.begin(), dying.end()), dying.end());
        // Leave the hierarchy's life first: exits, on_disable, then on_destroy.
        for (game_object* o : dying) {
            // Descendants are marked too, so destroying one from a callback below does not queue
            // it again.
            o->destroy_pending_ = true;
            if (o->active_in_hierarchy_) {
                o->active_in_hierarchy_ = false;
                activation_changed(*o, false);
            }
        }
        // A separate pass: every dying object is inactive before the first on_destroy runs, and
        // none has been freed yet.
        for (game_object* o : dying) {
            for (auto& c : o->components_)
                if (c->awoken_) c->on_destroy();
            for (auto* s : services_) s->object_destroyed(*o);
        }
        std::vector<component*> unstarted;
        for (game_object* o : dying)
            for (auto& c : o->components_) {
                if (!c->started_) unstarted.push_back(c.get());
                // Only an awoken component joined the lists of its hooks.
                if (!c->awoken_) continue;
                if (c->hooks_ & hook_update) updates_.remove(*c);
                if (c->hooks_ & hook_fixed_update) fixed_updates_.remove(*c);
                if (c->hooks_ & hook_late_update) late_updates_.remove(*c);
            }
        updates_.tidy();
        fixed_updates_.tidy();
        late_updates_.tidy();
        if (!unstarted.empty()) {
            // Sorted so that each waiting component is looked up by binary search; one left in
            // pending_starts_ would be a dangling pointer once freed.
            std::sort(unstarted.begin(), unstarted.end());
            std::erase_if(pending_starts_, [&](component* c) {
                return std::binary_search(unstarted.begin(), unstarted.end(), c);
            });
        }
        // Freed last, when the update and start lists no longer hold their components.
        for (game_object* o : dying) free_object(*o);
    }
}

void world::free_object(game_object& o) {
    // Only a surviving parent needs its child list mended. A dying one can still be here when the
    // child was created before it, and its list goes with it.
    if (game_object* p = o.parent(); p && !p->destroy_pending_)
        std::erase_if(p->children_, [&](const object_ref& r) { return r.get() == &o; });
    for (const object_ref& child : o.children_)
        if (game_object* c = child.get()) c->parent_ = nullptr;  // freed later in this pass
    index_erase(by_name_, o.name_, &o);
    index_erase(by_tag_, o.tag_, &o);
    // Makes a kept grid of this tag stale, as it may still hold the object.
    ++*o.tag_changes_;
    const uint32_t index = o.id_.index;
    // Raising the generation makes old ids of this slot fail to match. On wrapping round to 0 it
    // skips to 1, because 0 means none.
    if (++generations_[index] == 0) generations_[index] = 1;
    free_slots_.push_back(index);
    // This deletes o, so it comes last and uses the copied index, not o's own.
    objects_[index].reset();
}

void world::clear_scene() {
    // all_objects() returns a separate list that includes inactive objects. Queuing the roots is
    // enough, as their subtrees are collected in the flush below.
    for (game_object* o : all_objects())
        if (!o->parent() && !o->kept_across_loads_) destroy(*o);
    timed_destroys_.clear();
    flush_destroys();
}

}  // namespace lf
