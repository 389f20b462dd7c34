#pragma once
// A scene button: loads a named scene after a delay (optionally charging experience, 100 per
// level above the first), or only closes a group of objects.
#include <string>
#include <vector>

#include "platform/collider2d.h"
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/handle.h"
#include "platform/text_label.h"

namespace lf::ui {

class gotoscene final : public component {
    LF_COMPONENT(gotoscene)
public:
    std::string scenename;
    /// Only hides `toclose`; loads nothing.
    bool isclosing = false;
    std::vector<object_ref> toclose;
    /// Game seconds from the press to the load.
    float time = 0;
    /// Experience charged per use; a non-zero value marks a charging button.
    int cost = 0;
    ref<text_label> costtext;
    /// What the last touch test hit (a run-time record, not laid out).
    ref<collider2d> ray_1;
    /// Also activated by a single finger resting on the button.
    bool needthis = false;
    /// A load routine is waiting.
    bool loading = false;

    void describe(field_visitor& v) override;
    void update() override;
    void on_pointer_down(const pointer_event&) override;

    /// Waits `time`, then loads `scenename`.
    routine loadscene();

private:
    void begin_load();
};

}  // namespace lf::ui
