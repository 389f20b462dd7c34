/*
 * Exposes the three layout numbers by name to the field visitor.
 */
#include "player/platformscript.h"

namespace lf {

void platformscript::describe(field_visitor& v) {
    v("level", level)("index", index)("cameralevel", cameralevel);
}

}  // namespace lf
