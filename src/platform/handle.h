#pragma once
// Weak handles: what game code holds instead of pointers. A handle reads as none once its
// target has been destroyed, even if the slot has been reused since (generations).
#include <cstdint>
#include <memory>

namespace lf {

class game_object;
class component;

/// Slot index plus generation; generation 0 is never issued, so a default id is none.
struct object_id {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend constexpr bool operator==(object_id, object_id) = default;
};

/// The running world's object slots, kept up to date by the world (none while no world
/// exists): handles resolve inline, and whether a target lives is one read of four bytes.
struct object_slots {
    const uint32_t* generations = nullptr;  // apart from the objects, side by side
    const std::unique_ptr<game_object>* objects = nullptr;
    uint32_t count = 0;
};
inline object_slots live_slots;

/// Weak reference to a scene object.
class object_ref {
public:
    object_ref() = default;
    object_ref(std::nullptr_t) {}
    object_ref(const game_object* object);
    /// The object, or nullptr once it is destroyed (or when none was set).
    game_object* get() const { return alive() ? live_slots.objects[id_.index].get() : nullptr; }
    game_object* operator->() const { return get(); }
    game_object& operator*() const { return *get(); }
    explicit operator bool() const { return alive(); }
    /// Whether the object lives: as get() != nullptr, without following the handle.
    bool alive() const {
        return id_.generation != 0 && id_.index < live_slots.count && live_slots.generations[id_.index] == id_.generation;
    }
    object_id id() const { return id_; }
    friend bool operator==(const object_ref& a, const object_ref& b) { return a.get() == b.get(); }

private:
    object_id id_;
};

/// Weak reference to a component; valid exactly while its object exists.
template <class T>
class ref {
public:
    ref() = default;
    ref(std::nullptr_t) {}
    ref(T* c);
    T* get() const { return owner_.alive() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const ref& a, const ref& b) { return a.get() == b.get(); }

private:
    object_ref owner_;
    T* ptr_ = nullptr;
};

}  // namespace lf
