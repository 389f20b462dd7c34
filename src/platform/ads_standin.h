#pragma once
// The desktop's advertising service: no network and no vendor, so a load fills after a delay
// with one of our own house advertisements. Shown, it covers the picture with the picture and
// caption of a tip, counts down, and takes every touch; the close button ends it early and
// pays nothing, watching it to the end raises the earned-reward event once.
// Settings: assets/ads.json (see docs/ads.md).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_service.h"
#include "platform/handle.h"
#include "platform/world.h"

namespace lf {

struct ads_settings {
    /// The only unit the stand-in fills; loads for any other never fill.
    std::string rewarded_unit;
    /// Seconds (real time) from a load until the advertisement is ready.
    double fill_delay = 1.5;
    /// Seconds an advertisement runs before the reward is earned.
    double length = 5;
    /// Loads never fill, as on a phone without a network.
    bool no_fill = false;
    struct house_ad {
        std::string picture;  ///< a sprite below assets/, drawn over the whole view
        std::string caption;
    };
    /// Shown in turn, one per showing.
    std::vector<house_ad> house_ads;
};

/// Reads ads settings; a missing or bad file is logged and gives settings that never fill.
ads_settings read_ads_settings(const std::filesystem::path& file);

class standin_ad;

class ads_standin final : public ads_service, public world_service {
public:
    explicit ads_standin(world& w) : world_(w) {}

    void initialize(std::function<void()> on_done) override;
    std::unique_ptr<rewarded_ad> create_rewarded(const std::string& unit_id) override;
    const std::string& rewarded_unit() override { return settings().rewarded_unit; }

    /// The settings in use, read from assets/ads.json on first use.
    const ads_settings& settings();
    /// Loads asked for so far, by every handle.
    int loads_requested() const { return loads_; }
    bool showing() const { return show_.has_value(); }

    /// Takes the frame's fingers away from the game while an advertisement shows.
    void claim_input() override;
    /// Lays the advertisement over the main camera's view, just before drawing.
    void draw() override;

    // Used by the handles.
    double now() const;
    void count_load() { ++loads_; }
    void begin_showing(standin_ad& ad);
    void forget(const standin_ad& ad);

private:
    struct on_show {
        standin_ad* ad = nullptr;  ///< none once the handle is gone: nothing to pay then
        double started = 0;
        object_ref overlay, countdown, close;
    };
    void build_overlay(on_show& s, const ads_settings::house_ad& shown);
    /// Ends the showing; `earned` raises the reward.
    void finish(bool earned);
    bool on_close_button(vec2 screen) const;

    world& world_;
    std::optional<ads_settings> settings_;
    std::optional<on_show> show_;
    int loads_ = 0;
    size_t next_house_ad_ = 0;
};

}  // namespace lf
