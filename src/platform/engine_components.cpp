#include "platform/camera.h"
#include "platform/component_registry.h"
#include "platform/sound_source.h"

namespace lf {

void register_engine_components(component_registry& r) {
    r.add<camera>();
    r.add<sound_source>();
}

}  // namespace lf
