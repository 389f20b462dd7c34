#pragma once
// A reward case: each time its object is shown it spends one case of its kind, plays the
// opening clip, pays one prize drawn at random from its list and shows that prize's display
// 0.3 s later. The four prize arrays are parallel: entry i of each describes prize i.
#include <string>
#include <vector>

#include "platform/animation_player.h"
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"

namespace lf::progression {

class chestcase final : public component {
    LF_COMPONENT(chestcase)
public:
    /// Prize i's display.
    std::vector<object_ref> prize;
    /// Prize i's profile key.
    std::vector<std::string> value;
    /// True adds prize_int[i] to the key, false sets the key to it.
    std::vector<bool> plus;
    /// Its default clip is the opening.
    ref<animation_player> anim;
    std::vector<int> prize_int;
    /// The profile key counting unopened cases of this kind ("rankchest", "adchest").
    std::string chestname;

    void describe(field_visitor& v) override;
    void on_enable() override;

private:
    /// Why this case cannot open now, or nothing when it can.
    std::string refusal() const;
    routine open(size_t drawn);
};

}  // namespace lf::progression
