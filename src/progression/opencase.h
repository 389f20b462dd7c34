#pragma once
// Marks a case screen's open button; it has no behaviour of its own.
#include "platform/component.h"

namespace lf::progression {

class opencase final : public component {
    LF_COMPONENT(opencase)
};

}  // namespace lf::progression
