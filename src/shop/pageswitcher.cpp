/*
 * Swaps two pages by moving their objects between recorded positions and a parking point. start()
 * records where everything stands and parks the second page; update() then polls the buttons and
 * the `again` request, with `page` telling which set is in place.
 */
#include "shop/pageswitcher.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/text_format.h"

namespace lf::shop {
namespace {

/// Where the hidden page waits.
constexpr vec3 parked{90, 90, 90};

void park(const std::vector<object_ref>& objects) {
    for (const object_ref& o : objects)
        if (o) o->set_position(parked);
}

// Pairs objects and positions by index, and the shorter list sets the limit.
void bring_back(const std::vector<object_ref>& objects, const std::vector<vec3>& positions) {
    const size_t n = std::min(objects.size(), positions.size());
    for (size_t i = 0; i < n; ++i)
        if (objects[i]) objects[i]->set_position(positions[i]);
}

}  // namespace

void pageswitcher::describe(field_visitor& v) {
    v("startpos", startpos)("startpos_2", startpos_2)("page_first", page_first);
    v("page_second", page_second)("next", next)("previous", previous)("page", page);
    v("again", again);
}

void pageswitcher::start() {
    record(page_first, startpos, "startpos");
    record(page_second, startpos_2, "startpos_2");
    // Must come after both recordings, otherwise the parking point would be stored as the second
    // page's home.
    park(page_second);
}

void pageswitcher::record(const std::vector<object_ref>& objects, std::vector<vec3>& positions,
                          const char* field) {
    // A laid-out list too short for its page would lose the objects past its end for good.
    if (!positions.empty() && positions.size() < objects.size())
        log::error("pageswitcher '" + object().path() + "': " + field + " holds " +
                   to_text(static_cast<int32_t>(positions.size())) + " positions for " +
                   to_text(static_cast<int32_t>(objects.size())) + " objects; it is lengthened");
    // Lengthens but never shortens, so the loop below can index every object. An empty reference
    // keeps the position laid out for it.
    positions.resize(std::max(positions.size(), objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]) positions[i] = objects[i]->position();
}

void pageswitcher::update() {
    // The page test makes a held button flip once instead of moving the objects every frame.
    if (next && next->isclicked && page == 1) {
        park(page_first);
        bring_back(page_second, startpos_2);
        page = 2;
    }
    // Runs after the step for next, so a request in the same frame wins and page 1 ends up
    // showing.
    if ((previous && previous->isclicked) || again) {
        if (page == 2) {
            park(page_second);
            bring_back(page_first, startpos);
            page = 1;
        }
        // Cleared even when page 1 is already showing, so an old request cannot undo a later flip
        // to page 2.
        again = false;
    }
}

}  // namespace lf::shop
