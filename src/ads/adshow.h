#pragma once
// The free-case button: a press asks the advertising service for a rewarded advertisement,
// shows the waiting indicator, retries once a frame until one is ready and shows it; watching
// it to the end leaves one advertisement case ("adchest" = 1) to open.
#include <memory>

#include "platform/ads_service.h"
#include "platform/component.h"
#include "platform/fields.h"

namespace lf::ads {

class adshow final : public component {
    LF_COMPONENT(adshow)
public:
    /// The waiting indicator, shown from a press until an advertisement shows.
    object_ref loading;

    void describe(field_visitor& v) override { v("loading", loading); }
    void awake() override;
    void on_pointer_down(const pointer_event&) override;

    /// The handle of this button's rewarded advertisement, made on creation.
    rewarded_ad* advertisement() const { return ad_.get(); }

private:
    /// Requests a load and shows the advertisement if one is ready; true when it showed.
    bool load_and_show();
    routine again();

    std::unique_ptr<rewarded_ad> ad_;
    bool retrying_ = false;
};

}  // namespace lf::ads
