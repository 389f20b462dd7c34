#pragma once
// A component that writes every hook it receives into a shared journal, for order tests.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/game_object.h"

namespace lf::testing {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

/// The label the next probe takes (so that its awake is already labelled).
inline std::string& next_label() {
    static std::string l = "p";
    return l;
}

class probe : public component {
    LF_COMPONENT(probe)
public:
    std::string label = next_label();
    int count = 0;
    float speed = 1;
    object_ref target;
    void describe(field_visitor& v) override {
        v("label", label)("count", count)("speed", speed)("target", target);
    }
    void note(const char* what) { journal().push_back(label + "." + what); }
    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void on_disable() override { note("on_disable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixed_update() override { note("fixed_update"); }
    void late_update() override { note("late_update"); }
    void on_destroy() override { note("on_destroy"); }
    void on_scene_loaded(int index) override { note(("loaded" + std::to_string(index)).c_str()); }
};

}  // namespace lf::testing
