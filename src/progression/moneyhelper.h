#pragma once
// The money display: the balance on the label of the object named "moneylog".
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/text_label.h"

namespace lf::progression {

class moneyhelper final : public component {
    LF_COMPONENT(moneyhelper)
public:
    ref<text_label> moneylog;

    void describe(field_visitor& v) override { v("moneylog", moneylog); }
    void start() override;
    void update() override;
};

}  // namespace lf::progression
