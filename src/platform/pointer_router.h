#pragma once
// Pointer callbacks, in stage 3 of the frame. The pointer is the first real finger down (the
// mouse included; key fingers never are). A press goes to the frontmost collider under it; the
// release goes to the object that got the press, wherever the pointer is then; a click is a
// release over the collider that got the press; drag comes in every frame after the press
// frame while the press lasts, also wherever the pointer is.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/world.h"

namespace lf {

class collider2d;
class game_object;

/// A tap on `o` without a finger: its press, release and click callbacks, at its position.
void tap(game_object& o);

class pointer_router : public world_service {
public:
    void pointer_stage() override;

private:
    struct press {
        int64_t finger = 0;
        object_ref target;  ///< none when the press began on no collider
        ref<collider2d> collider;
        vec2 last;  ///< where the finger was in the latest frame
    };
    void begin(world& w, const touch& t);
    void end(world& w);

    std::optional<press> press_;
    std::vector<int64_t> down_before_;  ///< fingers down in the previous frame
};

}  // namespace lf
