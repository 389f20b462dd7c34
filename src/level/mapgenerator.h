#pragma once
// A scenery placeholder: on creation it puts one piece, drawn from up to ten templates and
// scaled at random, at its own place under `parent`, then removes itself.
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/template_store.h"

namespace lf::level {

class mapgenerator final : public component {
    LF_COMPONENT(mapgenerator)
public:
    /// The pieces, slots 1 to 10 in this order; an empty slot places nothing.
    template_ref a, b, c, d, e, f, g, h, i, j;
    /// The slot drawn on creation.
    int spawnumber = 0;
    /// Range of the piece's size factor, both ends included.
    float minsize = 0, maxsize = 0;
    /// Where the piece goes in the hierarchy.
    object_ref parent;

    void describe(field_visitor& v) override;
    void awake() override;
};

}  // namespace lf::level
