#pragma once
// What the renderer draws: the base of sprites, text labels and sliders, the order they are
// drawn in, and where an object's rectangle lands on the picture. All of it is plain data and
// arithmetic, so it works (and is tested) without a window.
#include <cstdint>
#include <vector>

#include "platform/component.h"

namespace lf {

class renderer;

/// Drawing order: lower sort order first, then farther (larger z) first, then older first.
struct draw_key {
    int sort_order = 0;
    float z = 0;
    uint64_t serial = 0;
};
bool draws_before(const draw_key& a, const draw_key& b);

class drawable;
struct draw_item {
    draw_key key;
    drawable* item = nullptr;
};
/// Sorts into drawing order; stable for equal keys.
void sort_for_drawing(std::vector<draw_item>& items);

class drawable : public component {
public:
    int sort_order = 0;

    /// Draws itself through `r`; only ever called when a window exists.
    virtual void draw(renderer& r) = 0;
    draw_key key() const;
    /// Unique per drawable, increasing in creation order.
    uint64_t serial() const { return serial_; }

    void on_enable() override;
    void on_disable() override;
    /// Every active and enabled drawable, in no particular order.
    static const std::vector<drawable*>& live();

protected:
    drawable();

private:
    uint64_t serial_;
    size_t live_index_ = static_cast<size_t>(-1);
};

/// How the main camera maps the world onto the picture.
struct view_transform {
    vec2 camera;            ///< world x, y at the centre of the picture
    float pixels_per_unit;  ///< picture pixels per world unit
    vec2 picture;           ///< picture size in pixels
};

/// A rectangle on the picture in SDL terms: y down, angle clockwise in degrees.
struct screen_quad {
    vec2 center;
    vec2 size;
    float angle = 0;
    bool mirrored = false;  ///< flip horizontally before rotating
};

/// Where a rectangle of `size` world units, centred at `offset` in the object's local x-y
/// plane, lands: world position, rotation (yaw 180 mirrors) and lossy scale (negative mirrors);
/// `flip_x` mirrors it once more.
screen_quad project(const game_object& o, vec2 offset, vec2 size, bool flip_x,
                    const view_transform& v);

}  // namespace lf
