#pragma once
// The game keeps its aspect ratio in any window: the picture is centred with bars on two sides.
// Window pixels have their origin at the top left (y down, as SDL reports them); game screen
// pixels have theirs at the bottom left of the picture (y up). Points in the bars map outside.
#include "platform/math.h"

namespace lf {

struct letterbox {
    vec2 window;          ///< drawable size of the window in pixels
    vec2 origin;          ///< top-left corner of the picture in window pixels
    vec2 size;            ///< size of the picture in pixels

    /// The largest picture of `aspect` (width / height) that fits `window`, centred.
    static letterbox fit(vec2 window, float aspect);
    vec2 window_to_screen(vec2 p) const { return {p.x - origin.x, size.y - (p.y - origin.y)}; }
    vec2 screen_to_window(vec2 s) const { return {s.x + origin.x, origin.y + size.y - s.y}; }
};

inline letterbox letterbox::fit(vec2 window, float aspect) {
    vec2 size{window.x, window.x / aspect};
    if (size.y > window.y) size = {window.y * aspect, window.y};
    return {window, {(window.x - size.x) * 0.5f, (window.y - size.y) * 0.5f}, size};
}

}  // namespace lf
