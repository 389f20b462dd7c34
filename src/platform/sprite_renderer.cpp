/*
 * Hands a sprite's path, size, flip and tint to the renderer on each draw, and checks the path
 * while the field loads, so a bad one fails there.
 */
#include "platform/sprite_renderer.h"

#include "platform/asset_paths.h"
#include "platform/renderer.h"

namespace lf {

void field_traits<sprite_ref>::load(const nlohmann::json& j, sprite_ref& v, load_context&) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string()) throw field_error("expected a sprite path below assets/ (a string) or null");
    std::string path = j.get<std::string>();
    if (!path.empty()) {
        try {
            // Called only for its check: the result is dropped and the path kept as written. The
            // rethrow makes a refusal a field error like the one above.
            asset_paths::resolve(path);
        } catch (const std::invalid_argument& e) {
            throw field_error(e.what());
        }
    }
    v = {std::move(path)};
}

nlohmann::json field_traits<sprite_ref>::dump(const sprite_ref& v) {
    return v.path.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.path);
}

void sprite_renderer::describe(field_visitor& v) {
    v("sprite", sprite_)("color", color_)("sort_order", sort_order)("flip_x", flip_x)("size", size);
}

void sprite_renderer::draw(renderer& r) { r.draw_sprite(object(), sprite_, size, flip_x, color_); }

}  // namespace lf
