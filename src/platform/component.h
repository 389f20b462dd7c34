#pragma once
// Base of every behaviour attached to a scene object. Hooks are empty; a component overrides
// only the ones it uses, and the frame loop calls per-frame hooks only for those overriding them.
#include <cstdint>
#include <type_traits>

#include "platform/math.h"
#include "platform/object_pool.h"
#include "platform/routine.h"

namespace lf {

class game_object;
class collider2d;
class collider3d;
class field_visitor;

/// Where a pointer (finger or mouse) is, for pointer callbacks.
struct pointer_event {
    vec2 screen;  ///< pixels, origin at the bottom left
    vec3 world;   ///< the screen point through the main camera
};

/// Declares the type name a scene file uses for a component class. The address of `type` is
/// unique to the class, which lets lookups of final classes skip dynamic_cast.
#define LF_COMPONENT(NAME)                                                  \
public:                                                                     \
    static constexpr const char* type = #NAME;                              \
    const char* type_name() const override { return type; }                 \
    const void* type_key() const override { return &type; }

class component : public pooled {
public:
    virtual ~component() = default;
    virtual const char* type_name() const = 0;
    /// Unique per class declaring its type name.
    virtual const void* type_key() const = 0;

    /// Once, when the object is first active (also when the component is disabled).
    virtual void awake() {}
    /// Each time the component becomes active and enabled.
    virtual void on_enable() {}
    /// Each time it stops being active and enabled (and before on_destroy).
    virtual void on_disable() {}
    /// Once, before the first update and the first fixed_update.
    virtual void start() {}
    virtual void update() {}
    /// Each physics step of 0.02 s of game time, before the simulation.
    virtual void fixed_update() {}
    /// After every component's update.
    virtual void late_update() {}
    /// When the object is destroyed (end of frame).
    virtual void on_destroy() {}
    virtual void on_trigger_enter(collider2d& /*other*/) {}
    virtual void on_trigger_stay(collider2d& /*other*/) {}
    virtual void on_trigger_exit(collider2d& /*other*/) {}
    virtual void on_trigger_enter_3d(collider3d& /*other*/) {}
    virtual void on_trigger_exit_3d(collider3d& /*other*/) {}
    virtual void on_pointer_down(const pointer_event&) {}
    virtual void on_pointer_up(const pointer_event&) {}
    virtual void on_pointer_click(const pointer_event&) {}
    virtual void on_pointer_drag(const pointer_event&) {}
    /// After a scene has been loaded, on every active component.
    virtual void on_scene_loaded(int /*build_index*/) {}
    /// Names the fields that scene files set; one list serves loading, the dump and copies.
    virtual void describe(field_visitor&) {}

    game_object& object() const { return *owner_; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const;
    /// Runs `r` now up to its first wait; it ends when this object is deactivated or destroyed.
    void start_routine(routine r);

    /// The hook_bits of the hooks this component's class overrides.
    uint32_t hooks() const { return hooks_; }
    /// Active, enabled and started: the per-frame hooks run.
    bool ready() const { return live_ && started_; }

private:
    friend class game_object;
    friend class world;
    friend class frame_list;
    game_object* owner_ = nullptr;
    bool enabled_ = true, awoken_ = false, started_ = false, live_ = false;
    uint32_t hooks_ = 0;
    uint32_t frame_slots_[3] = {};  // where it stands in the world's update, fixed and late lists
};

enum hook_bits : uint32_t {
    hook_update = 1,
    hook_fixed_update = 2,
    hook_late_update = 4,
    hook_trigger_enter = 8,
    hook_trigger_stay = 16,
    hook_trigger_exit = 32,
    hook_trigger_enter_3d = 64,
    hook_trigger_exit_3d = 128,
};

/// Which per-frame and trigger hooks T overrides, so the loop and the trigger reports can skip
/// the rest.
template <class T>
constexpr uint32_t hooks_of() {
    using plain = void (component::*)();
    using touch2d = void (component::*)(collider2d&);
    using touch3d = void (component::*)(collider3d&);
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), plain>) m |= hook_update;
    if constexpr (!std::is_same_v<decltype(&T::fixed_update), plain>) m |= hook_fixed_update;
    if constexpr (!std::is_same_v<decltype(&T::late_update), plain>) m |= hook_late_update;
    if constexpr (!std::is_same_v<decltype(&T::on_trigger_enter), touch2d>) m |= hook_trigger_enter;
    if constexpr (!std::is_same_v<decltype(&T::on_trigger_stay), touch2d>) m |= hook_trigger_stay;
    if constexpr (!std::is_same_v<decltype(&T::on_trigger_exit), touch2d>) m |= hook_trigger_exit;
    if constexpr (!std::is_same_v<decltype(&T::on_trigger_enter_3d), touch3d>) m |= hook_trigger_enter_3d;
    if constexpr (!std::is_same_v<decltype(&T::on_trigger_exit_3d), touch3d>) m |= hook_trigger_exit_3d;
    return m;
}

}  // namespace lf
