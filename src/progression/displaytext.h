#pragma once
// Shows one profile value as a number, bare or behind an "X" (a count shown as a multiplier).
#include <string>

#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/text_label.h"

namespace lf::progression {

class displaytext final : public component {
    LF_COMPONENT(displaytext)
public:
    std::string parametrname;
    ref<text_label> text;
    /// True shows the bare number.
    bool dontneedx = false;

    void describe(field_visitor& v) override {
        v("parametrname", parametrname)("text", text, required)("dontneedx", dontneedx);
    }
    void update() override;
};

}  // namespace lf::progression
