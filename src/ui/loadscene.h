#pragma once
// Sends a fresh profile once to the first-run scene "loading".
#include "platform/component.h"

namespace lf::ui {

class loadscene final : public component {
    LF_COMPONENT(loadscene)
public:
    void start() override;
};

}  // namespace lf::ui
