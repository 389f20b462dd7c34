#pragma once
// The hero's armour: a second pool of points that soaks part of each enemy hit; when it is
// used up its visible parts are removed and it stops.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/handle.h"
#include "platform/slider.h"
#include "platform/text_label.h"

namespace lf::combat {

class armorhp final : public component {
    LF_COMPONENT(armorhp)
public:
    /// Laid out as the base value; scaled by the armour grade on creation.
    float maxhp = 0;
    float currhp = 0;
    ref<slider> hpslider;
    ref<text_label> hptext;
    /// Placed between the current and the full points in hptext.
    std::string enter;
    /// Removed when the armour breaks.
    std::vector<object_ref> todestr;

    void describe(field_visitor& v) override;
    void awake() override;
    void update() override;

    /// Removes the armour once its points are used up, checked every 0.2 s.
    routine breakcheck();
};

}  // namespace lf::combat
