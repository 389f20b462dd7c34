#pragma once
// Scene buttons, pause, the scrolling panel and music, for scene files.
namespace lf {
class component_registry;
}

namespace lf::ui {

void register_components(component_registry& r);

}  // namespace lf::ui
