#pragma once
// Components without behaviour: their objects are plain markers for the scenes.
#include "platform/component.h"

namespace lf::ui {

class click final : public component {
    LF_COMPONENT(click)
};

class refillbutton final : public component {
    LF_COMPONENT(refillbutton)
};

}  // namespace lf::ui
