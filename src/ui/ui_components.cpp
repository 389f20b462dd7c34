/*
 * Adds the component types of this folder to the registry it is given, including the two markers
 * that have no behaviour. The header only forward-declares the registry, so its full definition is
 * included here for the add calls.
 */
#include "ui/ui_components.h"

#include "platform/component_registry.h"
#include "ui/animonclick.h"
#include "ui/autopress.h"
#include "ui/gotoscene.h"
#include "ui/lineclip.h"
#include "ui/loadscene.h"
#include "ui/log.h"
#include "ui/markers.h"
#include "ui/music.h"
#include "ui/pause.h"
#include "ui/presssound.h"

namespace lf::ui {

void register_components(component_registry& r) {
    r.add<gotoscene>();
    r.add<loadscene>();
    r.add<pause>();
    r.add<log>();
    r.add<animonclick>();
    r.add<click>();
    r.add<refillbutton>();
    r.add<music>();
    r.add<autopress>();
    r.add<presssound>();
    r.add<lineclip>();
}

}  // namespace lf::ui
