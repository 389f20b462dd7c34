#pragma once
// The league badge of the current level: badge i belongs to level i + 1.
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/sprite_renderer.h"

namespace lf::progression {

class leaguemanager final : public component {
    LF_COMPONENT(leaguemanager)
public:
    /// Carries the sprite renderer that shows the badge.
    object_ref leagueicon;
    std::vector<sprite_ref> leagues;

    void describe(field_visitor& v) override { v("leagueicon", leagueicon)("leagues", leagues); }
    void update() override;

private:
    bool warned_ = false;
};

}  // namespace lf::progression
