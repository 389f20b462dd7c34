/*
 * Every frame the whole tree below the window is walked, and a text label found on an object is
 * switched by its vertical distance from the window's centre. The limit is inclusive: with height
 * 2 and the window at y 5, a label at 6 is drawn and one at 6.1 is not.
 */
#include "ui/lineclip.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/text_label.h"

namespace lf::ui {
namespace {
void clip_below(game_object& o, float centre, float half) {
    for (const object_ref& child : o.children()) {
        game_object* c = child.get();
        if (!c) continue;
        if (auto* line = c->get_component<text_label>())
            line->set_enabled(std::abs(c->position().y - centre) <= half);
        clip_below(*c, centre, half);
    }
}
}  // namespace

// After the frame's scrolling, before drawing.
void lineclip::late_update() {
    clip_below(object(), object().position().y, height / 2);
}

}  // namespace lf::ui
