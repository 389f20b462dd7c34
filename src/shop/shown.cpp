#include "shop/shown.h"

#include "platform/game_object.h"

namespace lf::shop {

void set_shown(const std::vector<object_ref>& objects, bool shown) {
    for (const object_ref& o : objects) set_shown(o, shown);
}

void set_shown(const object_ref& object, bool shown) {
    if (object) object->set_active(shown);
}

}  // namespace lf::shop
