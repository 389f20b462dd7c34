#pragma once
// Flips a tab's content between two pages with a next and a previous hold button. The page not
// shown is parked out of sight, not deactivated, so its components keep running.
#include <vector>

#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "player/movebotton.h"

namespace lf::shop {

class pageswitcher final : public component {
    LF_COMPONENT(pageswitcher)
public:
    /// Where page 1's and page 2's objects stand, by index, recorded before the first frame.
    std::vector<vec3> startpos;
    std::vector<vec3> startpos_2;
    std::vector<object_ref> page_first;
    std::vector<object_ref> page_second;
    ref<movebotton> next;
    ref<movebotton> previous;
    /// 1 or 2.
    int page = 1;
    /// A request (from the tab) to return to page 1.
    bool again = false;

    void describe(field_visitor& v) override;
    void start() override;
    void update() override;

private:
    void record(const std::vector<object_ref>& objects, std::vector<vec3>& positions,
                const char* field);
};

}  // namespace lf::shop
