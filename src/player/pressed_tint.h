#pragma once
// The look of a pressed button, shared by the battle's hold buttons and the shop's buttons.
#include "platform/math.h"

namespace lf::player {

/// A uniform grey that keeps the sprite's alpha.
constexpr color pressed_tint(color current) {
    constexpr float grey = 0.784f;
    return color{grey, grey, grey, current.a};
}

}  // namespace lf::player
