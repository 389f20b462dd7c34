#pragma once
// Small 2D physics scenes built in code: boxes and circles with or without bodies, and a
// component that writes every trigger report it gets into a shared list.
#include <string>
#include <vector>

#include "platform/trigger_world3d.h"
#include "platform/collider2d.h"
#include "platform/physics2d.h"
#include "platform/rigidbody2d.h"
#include "platform/world.h"

namespace lf::testing {

enum class body_kind { none, dynamic, kinematic };

struct report {
    int step;
    std::string what, self, other;
    friend bool operator==(const report&, const report&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const report& r) {
    return os << r.step << ":" << r.self << "." << r.what << "(" << r.other << ")";
}

/// Writes each trigger report (2D and 3D) as {step, hook, own object, other object}.
class trigger_log : public component {
    LF_COMPONENT(trigger_log)
public:
    std::vector<report>* out = nullptr;
    const int* step = nullptr;
    void note(const char* what, game_object& other) {
        out->push_back({*step, what, object().name(), other.name()});
    }
    void on_trigger_enter(collider2d& o) override { note("enter", o.object()); }
    void on_trigger_stay(collider2d& o) override { note("stay", o.object()); }
    void on_trigger_exit(collider2d& o) override { note("exit", o.object()); }
    void on_trigger_enter_3d(collider3d& o) override { note("enter3d", o.object()); }
    void on_trigger_exit_3d(collider3d& o) override { note("exit3d", o.object()); }
};

class physics_scene {
public:
    // Before the world: its teardown still reports exits into them.
    std::vector<report> reports;
    int step = 0;  // the physics step being run (one per frame of 0.02 s)
    world w;

    /// An object at `at` with a box collider of `size`, a body of `kind` (no gravity) and a log.
    game_object& box(const std::string& name, vec2 at, body_kind kind, bool trigger,
                     vec2 size = {1, 1}) {
        game_object& o = collider_object<box_collider2d>(name, at, kind, trigger);
        o.get_component<box_collider2d>()->set_size(size);
        return o;
    }
    game_object& circle(const std::string& name, vec2 at, body_kind kind, bool trigger, float r) {
        game_object& o = collider_object<circle_collider2d>(name, at, kind, trigger);
        o.get_component<circle_collider2d>()->set_radius(r);
        return o;
    }
    template <class Collider>
    game_object& collider_object(const std::string& name, vec2 at, body_kind kind, bool trigger) {
        game_object& o = w.create(name);
        o.set_position(at);
        add_body(o, kind);
        o.add_component<Collider>().set_trigger(trigger);
        log(o);
        return o;
    }
    static void add_body(game_object& o, body_kind kind) {
        if (kind == body_kind::none) return;
        auto& rb = o.add_component<rigidbody2d>();
        rb.set_kinematic(kind == body_kind::kinematic);
        rb.set_gravity_scale(0);
    }
    trigger_log& log(game_object& o) {
        auto& l = o.add_component<trigger_log>();
        l.out = &reports;
        l.step = &step;
        return l;
    }
    /// Runs `n` frames of one physics step each.
    void run(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++step;
            w.frame(0.02);
        }
    }
    /// The reports `self` got, as "what(other)" strings.
    std::vector<std::string> of(const std::string& self) const {
        std::vector<std::string> out;
        for (auto& r : reports)
            if (r.self == self) out.push_back(r.what + "(" + r.other + ")");
        return out;
    }
    int count(const std::string& self, const std::string& what) const {
        int n = 0;
        for (auto& r : reports) n += r.self == self && r.what == what;
        return n;
    }
};

}  // namespace lf::testing
