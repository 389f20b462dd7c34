#include "platform/drawable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/game_object.h"

namespace lf {
namespace {
std::vector<drawable*> live_list;
uint64_t next_serial = 1;
constexpr size_t not_live = static_cast<size_t>(-1);
}  // namespace

bool draws_before(const draw_key& a, const draw_key& b) {
    if (a.sort_order != b.sort_order) return a.sort_order < b.sort_order;
    if (a.z != b.z) return a.z > b.z;
    return a.serial < b.serial;
}

void sort_for_drawing(std::vector<draw_item>& items) {
    std::stable_sort(items.begin(), items.end(), [](const draw_item& a, const draw_item& b) {
        return draws_before(a.key, b.key);
    });
}

drawable::drawable() : serial_(next_serial++) {}

draw_key drawable::key() const { return {sort_order, object().position().z, serial_}; }

const std::vector<drawable*>& drawable::live() { return live_list; }

void drawable::on_enable() {
    if (live_index_ != not_live) return;
    live_index_ = live_list.size();
    live_list.push_back(this);
}

void drawable::on_disable() {
    if (live_index_ == not_live) return;
    drawable* last = live_list.back();
    live_list[live_index_] = last;
    last->live_index_ = live_index_;
    live_list.pop_back();
    live_index_ = not_live;
}

screen_quad project(const game_object& o, vec2 offset, vec2 size, bool flip_x,
                    const view_transform& v) {
    // The object's local x and y axes in the world, scaled; only their x-y parts show.
    const game_object::pose w = o.world_pose();
    const quat r = w.rotation;
    const vec3 s = w.scale;
    vec3 ax = r * vec3{1, 0, 0}, ay = r * vec3{0, 1, 0};
    float sx = flip_x ? -s.x : s.x;
    vec2 cx{ax.x * sx, ax.y * sx}, cy{ay.x * s.y, ay.y * s.y};
    vec3 p = w.position;
    vec2 c{p.x + cx.x * offset.x + cy.x * offset.y - v.camera.x,
           p.y + cx.y * offset.x + cy.y * offset.y - v.camera.y};

    screen_quad q;
    q.center = {v.picture.x * 0.5f + c.x * v.pixels_per_unit,
                v.picture.y * 0.5f - c.y * v.pixels_per_unit};
    float lx = length(cx), ly = length(cy);
    q.size = {lx * std::fabs(size.x) * v.pixels_per_unit, ly * std::fabs(size.y) * v.pixels_per_unit};
    q.mirrored = cx.x * cy.y - cx.y * cy.x < 0;
    // Counter-clockwise turn of the quad's up axis (a mirrored quad is flipped first); a quad
    // of no height is not drawn, so its angle does not matter.
    float turn = ly > 1e-6f ? std::atan2(-cy.x, cy.y) : 0.0f;
    q.angle = -turn * 180.0f / std::numbers::pi_v<float>;
    if (q.angle == 0) q.angle = 0;  // no negative zero
    return q;
}

}  // namespace lf
