#pragma once
// A scene object: name, tag, layer, active flag, place in the hierarchy, transform, components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object_pool.h"

namespace lf {

class world;

class game_object : public pooled {
public:
    game_object(const game_object&) = delete;
    game_object& operator=(const game_object&) = delete;
    ~game_object();

    const std::string& name() const { return name_; }
    void set_name(std::string name);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    /// Layer 0..31; colliders take their object's layer.
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    /// Own flag and every ancestor's.
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    game_object* parent() const { return parent_; }
    /// Reparents; keeps the world pose when `keep_world` is true.
    void set_parent(game_object* parent, bool keep_world = true);
    const std::vector<object_ref>& children() const { return children_; }
    /// Path from the root, names joined by '/'.
    std::string path() const;
    /// The descendant at `path` below this object ("model/gun"), or null; "" is this object.
    game_object* descendant(std::string_view path);
    object_id id() const { return id_; }
    /// Increases once per created object; orders lookups by creation.
    uint64_t serial() const { return serial_; }
    bool destroy_pending() const { return destroy_pending_; }

    // Transform. Local values are relative to the parent.
    vec3 local_position() const { return local_position_; }
    void set_local_position(vec3 p);
    quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(quat q);
    /// Euler degrees in [0, 360); exactly what was set when set as Euler angles.
    vec3 local_euler_angles() const;
    void set_local_euler_angles(vec3 degrees);
    vec3 local_scale() const { return local_scale_; }
    void set_local_scale(vec3 s);

    /// Where the object is in the world, in one walk up its parents.
    struct pose {
        vec3 position;
        quat rotation;
        vec3 scale;  ///< lossy, as lossy_scale()
    };
    // A root answers inline (bodies, cameras, bullets); objects below a parent walk up it.
    pose world_pose() const { return parent_ ? pose_below_parent() : pose{local_position_, local_rotation_, local_scale_}; }
    vec3 position() const { return parent_ ? position_below_parent() : local_position_; }
    void set_position(vec3 p);
    quat rotation() const { return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_; }
    void set_rotation(quat q);
    vec3 euler_angles() const;
    void set_euler_angles(vec3 degrees);
    /// World scale, ignoring shear from rotated parents.
    vec3 lossy_scale() const;
    /// Moves by `delta` in world space.
    void translate(vec3 delta) { set_position(position() + delta); }
    /// Rotates by Euler degrees about the object's own axes.
    void rotate(vec3 degrees) { set_local_rotation(local_rotation_ * quat::euler(degrees)); }
    /// Turns the forward (+z) axis toward `target`, keeping world up as up.
    void look_at(vec3 target, vec3 up = {0, 1, 0});
    /// Counts every change of this object's local transform (for systems that mirror it).
    uint32_t transform_version() const { return transform_version_; }

    /// Adds a component of type T; its awake and on_enable run now if the object is active.
    template <class T>
    T& add_component() {
        auto owned = std::make_unique<T>();
        T& c = *owned;
        attach(std::move(owned), hooks_of<T>());
        return c;
    }
    /// First component of type T (or derived), or nullptr.
    template <class T>
    T* get_component() const {
        if constexpr (exact_lookup<T>) {
            // The keys lie side by side: no component is touched but the one found.
            for (size_t i = 0; i < component_keys_.size(); ++i)
                if (component_keys_[i] == &T::type) return static_cast<T*>(components_[i].get());
        } else {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<component>>& components() const { return components_; }
    /// First component whose type name (as scene files write it) is `type`, or nullptr.
    component* component_named(std::string_view type) const;
    /// The hook_bits that any of the components overrides.
    uint32_t component_hooks() const { return component_hooks_; }
    /// Adds a component made elsewhere (the registry); same lifecycle as add_component.
    component& attach(std::unique_ptr<component> c, uint32_t hooks);

private:
    friend class world;
    game_object(world& w, std::string name);

    /// A final class declaring its own type name: only that exact class can match.
    template <class T>
    static constexpr bool exact_lookup =
        std::is_final_v<T> && std::is_same_v<decltype(&T::type_key), const void* (T::*)() const>;

    pose pose_below_parent() const;
    vec3 position_below_parent() const;
    void refresh_active(bool parent_active);
    void touch_transform();

    // What every frame reads of many objects comes first. The first cache line holds what the
    // physics' change checks, a root's position and a trigger report read (the parent chain,
    // the counts, the flags, the position, the components); the second the rest of the
    // transform and what a move tells the world (every body and gun moves every frame); the
    // type keys, names and lists after.
    game_object* parent_ = nullptr;  // cleared when the parent is freed
    uint64_t serial_ = 0;
    uint32_t transform_version_ = 0;
    uint32_t component_hooks_ = 0;
    uint8_t layer_ = 0;  // 0..31
    bool active_self_ = true, active_in_hierarchy_ = false, destroy_pending_ = false;
    bool kept_across_loads_ = false, euler_exact_ = true;
    vec3 local_position_;
    std::vector<std::unique_ptr<component>> components_;
    quat local_rotation_;
    vec3 local_scale_{1, 1, 1}, local_euler_;
    world& world_;
    uint64_t* tag_changes_ = nullptr;  // the world's change count of this object's tag
    std::vector<const void*> component_keys_;  // type_key() of each component, in the same order
    object_id id_;
    std::string name_, tag_ = "Untagged";
    std::vector<object_ref> children_;
    std::vector<uint32_t> routine_slots_;
};

template <class T>
ref<T>::ref(T* c) : owner_(c ? &c->object() : nullptr), ptr_(c) {}

}  // namespace lf

#include "platform/component_ref_field.h"
