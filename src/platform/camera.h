#pragma once
// Orthographic camera: `view_size` is half the visible height in world units. The main camera
// is the first active one tagged "MainCamera" (else the first active camera).
#include "platform/component.h"
#include "platform/fields.h"

namespace lf {

class camera final : public component {
    LF_COMPONENT(camera)
public:
    float view_size = 3;
    color background{0.1f, 0.12f, 0.16f, 1};

    void describe(field_visitor& v) override {
        v("view_size", view_size)("background", background);
    }
    void awake() override { laid_out_view_ = view_size; }

    /// The view size as the scene laid it out, whatever zoom is applied now.
    float laid_out_view_size() const { return laid_out_view_; }

    /// Screen pixels (origin bottom left) to a world point at the camera's depth + `depth`.
    vec3 screen_to_world(vec3 screen) const;
    /// World point to screen pixels; z is the depth in front of the camera.
    vec3 world_to_screen(vec3 world) const;
    /// World units per screen pixel.
    float units_per_pixel() const;

    static camera* main();

private:
    float laid_out_view_ = 3;
};

/// The size of the game's screen in pixels (the window's drawable area inside letterboxing).
struct screen_size {
    static vec2 get();
    static void set(vec2 pixels);
};

}  // namespace lf
