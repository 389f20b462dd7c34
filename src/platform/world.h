#pragma once
// The running game: every scene object, the frame loop in its fixed order, time, routines,
// lookups, scene loading and the services (physics, input, drawing, sound, profile).
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/frame_list.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/input_state.h"
#include "platform/routine_scheduler.h"
#include "platform/tag_grid.h"

namespace lf {

class ads_service;
class ads_standin;
class audio_device;
class component_registry;
class profile_store;
class template_store;
class scene_manager;
class physics2d;
class trigger_world3d;

/// A part of the engine that joins the frame at fixed stages (physics, input, drawing, sound).
class world_service {
public:
    virtual ~world_service() = default;
    /// Stage 1: sample the input devices for this frame.
    virtual void sample_input() {}
    /// Stage 1, once every service has sampled: a layer over the game may take the fingers.
    virtual void claim_input() {}
    /// Stage 2, after every fixed_update of one step: simulate and report triggers.
    virtual void physics_step(float /*dt*/) {}
    /// Stage 3, before updates: pointer press, release, click and drag callbacks.
    virtual void pointer_stage() {}
    /// Stage 6.
    virtual void draw() {}
    /// Called with every object just before it is freed.
    virtual void object_destroyed(game_object&) {}
    /// Called when an object's layer changes.
    virtual void object_relayered(game_object&) {}
    /// Called when a component that overrides hooks (`hooks`, hook_bits) joins an object.
    virtual void object_hooks_added(game_object&, uint32_t /*hooks*/) {}
};

class world {
public:
    world();
    ~world();
    world(const world&) = delete;
    world& operator=(const world&) = delete;
    /// The world being run; exactly one exists at a time.
    static world& current() {
        if (!current_world) throw std::logic_error("no world exists");
        return *current_world;
    }
    static bool exists() { return current_world != nullptr; }

    /// A new active object at the root (or under `parent`).
    game_object& create(std::string name, game_object* parent = nullptr);
    /// Destroys at the end of this frame, or `delay` game seconds from now.
    void destroy(game_object& object, double delay = 0);
    /// Keeps a root object (and its children) when another scene loads.
    void keep_across_loads(game_object& object);
    /// Undoes keep_across_loads for a root object.
    void release_kept(game_object& root) { root.kept_across_loads_ = false; }
    /// First active object with this name (in creation order), or nullptr.
    game_object* find(std::string_view name) const;
    game_object* find_with_tag(std::string_view tag) const;
    std::vector<game_object*> find_all_with_tag(std::string_view tag) const;
    /// Calls `visit(game_object*)` on each object find_all_with_tag would list, in its order,
    /// without making the list. `visit` must not change tags.
    template <class F>
    void for_each_with_tag(std::string_view tag, F&& visit) const {
        auto it = by_tag_.find(std::string(tag));
        if (it == by_tag_.end()) return;
        for (game_object* o : it->second)
            if (o->active_in_hierarchy()) visit(o);
    }
    /// The active objects with `tag` by where they stand, for searches near a point. Built again
    /// only when one of them has moved, changed tag or activity, or was destroyed since.
    const tag_grid& grid_of_tag(std::string_view tag);
    /// Grows with every change to the objects of `tag`: one joining or leaving it, changing
    /// activity, moving, or destroyed. Equal counts mean find_all_with_tag lists the same.
    uint64_t tag_changes(std::string_view tag) const;
    /// Every live object in creation order (for the dump and tools).
    std::vector<game_object*> all_objects() const;

    /// Runs one frame of `real_dt` unscaled seconds through every stage.
    void frame(double real_dt);
    game_clock& clock() { return clock_; }
    routine_scheduler& routines() { return routines_; }
    input_state& input() { return input_; }

    void add_service(world_service& s) { services_.push_back(&s); }
    void remove_service(world_service& s);
    void set_profile(profile_store* p) { profile_ = p; }
    /// The profile store; throws when none is attached.
    profile_store& profile() const;
    bool has_profile() const { return profile_ != nullptr; }
    /// The attached sound device, else a silent one the world makes on first use and owns.
    audio_device& audio();
    /// Attaches the device sounds play on (not owned; it must outlive the world), before any plays.
    void set_audio(audio_device* device) { audio_ = device; }
    component_registry& registry() { return *registry_; }
    template_store& templates() { return *templates_; }
    scene_manager& scenes() { return *scenes_; }
    physics2d& physics() { return *physics_; }
    trigger_world3d& triggers3d() { return *triggers3d_; }
    /// Rewarded advertisements (the desktop's local stand-in).
    ads_service& ads();

    // Used by game_object, component and the scheduler.
    static void attach_routine(game_object& o, uint32_t slot) { o.routine_slots_.push_back(slot); }
    static void detach_routine(game_object& o, uint32_t slot);
    static std::vector<uint32_t> routines_of(game_object& o) { return o.routine_slots_; }
    void component_attached(component& c);
    void activation_changed(game_object& o, bool now_active);
    void component_enabled_changed(component& c);
    void object_renamed(game_object& o, const std::string& old_name);
    void object_relayered(game_object& o);
    void object_hooks_added(game_object& o, uint32_t hooks);
    void object_retagged(game_object& o, const std::string& old_tag);
    /// Any change of `o`'s transform or place in the hierarchy, for the grids of tags.
    void object_moved(game_object& o) {
        ++*o.tag_changes_;
        ++moves_;
    }
    /// How many such changes there have been: unchanged, nothing has moved.
    uint64_t moves() const { return moves_; }
    /// Destroys every object not kept across loads, now (between frames).
    void clear_scene();
    /// Carries out pending destroys now.
    void flush_destroys();

private:
    inline static world* current_world = nullptr;
    using index_map = std::unordered_map<std::string, std::vector<game_object*>>;

    void run_starts();
    void call_hook(uint32_t bit, void (component::*hook)());
    void begin_life(component& c);
    void end_life(component& c);
    void free_object(game_object& o);
    static void index_insert(index_map& map, const std::string& key, game_object* o);
    static void index_erase(index_map& map, const std::string& key, game_object* o);
    static game_object* first_active(const index_map& map, std::string_view key);

    // By slot: the object, and the generation its handles carry. The generations lie apart,
    // side by side, since handles are checked far more often than followed (see live_slots).
    std::vector<std::unique_ptr<game_object>> objects_;
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> free_slots_;
    /// Handles resolve through live_slots (handle.h).
    void publish_slots() {
        live_slots = {generations_.data(), objects_.data(), static_cast<uint32_t>(generations_.size())};
    }
    uint64_t next_serial_ = 1;
    index_map by_name_, by_tag_;
    /// Per tag, a count of changes to its objects' membership, activity and transforms; and a
    /// count of every transform change (the grid of a tag with a child object follows that).
    std::unordered_map<std::string, uint64_t> tag_changes_;
    uint64_t moves_ = 0;
    struct kept_grid {
        tag_grid grid;
        bool built = false, parented = false;
        uint64_t changes = 0, moves = 0;
    };
    std::unordered_map<std::string, kept_grid> grids_;
    std::vector<game_object*> gathered_;
    void join_tag(game_object& o);
    frame_list updates_{0}, fixed_updates_{1}, late_updates_{2};
    std::vector<component*> pending_starts_;
    std::vector<object_ref> destroy_queue_;
    std::vector<std::pair<double, object_ref>> timed_destroys_;
    game_clock clock_;
    routine_scheduler routines_;
    input_state input_;
    std::vector<world_service*> services_;
    profile_store* profile_ = nullptr;
    audio_device* audio_ = nullptr;
    std::unique_ptr<audio_device> silent_audio_;
    std::unique_ptr<component_registry> registry_;
    std::unique_ptr<template_store> templates_;
    std::unique_ptr<scene_manager> scenes_;
    std::unique_ptr<physics2d> physics_;
    std::unique_ptr<trigger_world3d> triggers3d_;
    std::unique_ptr<ads_standin> ads_;
};

/// Keeps a service in a world for the guard's lifetime, however the scope is left.
class scoped_service {
public:
    scoped_service(world& w, world_service& s) : world_(w), service_(s) { w.add_service(s); }
    ~scoped_service() { world_.remove_service(service_); }
    scoped_service(const scoped_service&) = delete;
    scoped_service& operator=(const scoped_service&) = delete;

private:
    world& world_;
    world_service& service_;
};

}  // namespace lf
