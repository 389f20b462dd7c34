/*
 * Plays house advertisements in place of a network's. A handle's load sets a ready time on the
 * world's clock; its show passes the handle to the service, which builds an overlay. From then on
 * claim_input takes the input each frame, tests the close button and counts down, while draw keeps
 * the overlay on the camera. finish removes the overlay and pays the handle if it still exists.
 * Handles keep a reference to the service, so the service must outlive them.
 */
#include "platform/ads_standin.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/asset_paths.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/key_bindings.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "platform/text_format.h"
#include "platform/text_label.h"

namespace lf {

class standin_ad final : public rewarded_ad {
public:
    standin_ad(ads_standin& host, std::string unit) : host_(host), unit_(std::move(unit)) {}
    // Clears the service's pointer to this handle; a showing can outlast it and would otherwise
    // pay a destroyed object.
    ~standin_ad() override { host_.forget(*this); }

    void on_user_earned_reward(std::function<void()> handler) override {
        handlers_.push_back(std::move(handler));
    }
    void load(const ad_request&) override {
        // Counted before any check, so repeated loads and loads that never fill are in the total
        // too.
        host_.count_load();
        const ads_settings& s = host_.settings();
        // A ready time that is set means loading or loaded; setting it again would push the
        // advertisement back.
        if (ready_at_ || s.no_fill) return;
        if (unit_ != s.rewarded_unit) {
            if (!warned_)
                log::error("advertisements: unit '" + unit_ +
                           "' is not this build's; it never fills");
            warned_ = true;
            return;
        }
        // With a fill_delay of 1.5, a load at 20.0 is ready from 21.5 on.
        ready_at_ = host_.now() + s.fill_delay;
    }
    bool is_loaded() const override { return ready_at_ && host_.now() >= *ready_at_; }
    void show() override {
        // One showing at a time across all handles. A refused show keeps ready_at_, so the
        // advertisement can still be shown later.
        if (!is_loaded() || host_.showing()) return;
        ready_at_.reset();  // an advertisement shows once
        host_.begin_showing(*this);
    }
    void earn() const {
        for (const auto& h : handlers_)
            if (h) h();
    }

private:
    ads_standin& host_;
    std::string unit_;
    std::vector<std::function<void()>> handlers_;
    std::optional<double> ready_at_;
    bool warned_ = false;
};

namespace {
// The overlay is laid out for a view 7.2 units high and scaled to the camera's view.
constexpr float layout_half_height = 3.6f;
constexpr vec2 layout_view{12.8f, 7.2f};
constexpr float close_size = 0.7f;
// Above anything a scene draws.
constexpr int overlay_order = 30000;

template <class T>
void read_field(const nlohmann::json& doc, const char* name, T& into, const std::string& file) {
    // A missing or wrongly typed field leaves `into` as it was, so the caller's initial value is
    // the default.
    if (!doc.contains(name)) return;
    try {
        into = doc.at(name).get<T>();
    } catch (const nlohmann::json::exception&) {
        log::error("advertisement settings '" + file + "': '" + name +
                   "' has the wrong type; the default is used");
    }
}

game_object& overlay_part(world& w, game_object& parent, const char* name, vec2 at) {
    game_object& o = w.create(name, &parent);
    o.set_local_position({at.x, at.y, 0});
    return o;
}

text_label& overlay_text(world& w, game_object& parent, const char* name, vec2 at, float size,
                         text_align align, std::string text) {
    auto& label = overlay_part(w, parent, name, at).add_component<text_label>();
    label.font_size = size;
    label.alignment = align;
    label.sort_order = overlay_order + 1;
    label.set_text(std::move(text));
    return label;
}

game_object& overlay_sprite(world& w, game_object& parent, const char* name, vec2 at, vec2 size,
                            std::string art) {
    auto& s = overlay_part(w, parent, name, at).add_component<sprite_renderer>();
    s.size = size;
    s.sort_order = overlay_order;
    s.set_sprite({std::move(art)});
    return s.object();
}

std::string countdown_text(double left) {
    // Rounds up: 4.2 seconds left reads 5, and a negative rest reads 0.
    return "Reward in " + to_text(static_cast<int32_t>(std::ceil(std::max(left, 0.0))));
}
}  // namespace

ads_settings read_ads_settings(const std::filesystem::path& file) {
    ads_settings s;
    // Holds until the file has proved to be a JSON object, so both early returns give settings
    // that never fill.
    s.no_fill = true;
    std::ifstream in(file);
    if (!in) {
        log::error("advertisement settings '" + file.string() +
                   "' do not open: no advertisement fills");
        return s;
    }
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object and
    // ends in the branch below.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) {
        log::error("advertisement settings '" + file.string() +
                   "' are not a JSON object: no advertisement fills");
        return s;
    }
    // Cleared before the fields are read, so a file without "no_fill" does fill.
    s.no_fill = false;
    read_field(doc, "rewarded_unit", s.rewarded_unit, file.string());
    read_field(doc, "fill_delay", s.fill_delay, file.string());
    read_field(doc, "length", s.length, file.string());
    read_field(doc, "no_fill", s.no_fill, file.string());
    if (!(s.fill_delay >= 0) || !(s.length >= 0)) {
        log::error("advertisement settings '" + file.string() +
                   "': delays cannot be negative; 0 is used");
        s.fill_delay = std::max(s.fill_delay, 0.0);
        s.length = std::max(s.length, 0.0);
    }
    if (doc.contains("house_ads") && doc["house_ads"].is_array())
        for (const auto& a : doc["house_ads"])
            if (a.is_object())
                s.house_ads.push_back(
                    {a.value("picture", std::string()), a.value("caption", std::string())});
    return s;
}

const ads_settings& ads_standin::settings() {
    if (!settings_) settings_ = read_ads_settings(asset_paths::resolve("ads.json"));
    return *settings_;
}

void ads_standin::initialize(std::function<void()> on_done) {
    // Reads the settings now, so that problems in the file are logged here and not at the first
    // load. on_done runs before this method returns.
    settings();
    if (on_done) on_done();
}

std::unique_ptr<rewarded_ad> ads_standin::create_rewarded(const std::string& unit_id) {
    return std::make_unique<standin_ad>(*this, unit_id);
}

double ads_standin::now() const {
    // Unscaled time, so a game that slows or pauses its own clock holds up neither a load nor the
    // countdown.
    return world_.clock().unscaled_now();
}

void ads_standin::begin_showing(standin_ad& ad) {
    const ads_settings& s = settings();
    ads_settings::house_ad shown{"art/ad_house.svg", ""};
    // The counter only grows and the remainder wraps it: three entries show as 0, 1, 2, 0. With an
    // empty list the built-in picture stays, without a caption.
    if (!s.house_ads.empty()) shown = s.house_ads[next_house_ad_++ % s.house_ads.size()];
    // Must be set before build_overlay, which writes its object references into it.
    show_ = on_show{&ad, now(), {}, {}, {}};
    build_overlay(*show_, shown);
    // Fingers down now belong to the press that asked for it; the game sees none until it ends.
    world_.input().release_all();
}

void ads_standin::build_overlay(on_show& s, const ads_settings::house_ad& shown) {
    game_object& root = world_.create("ad overlay");
    // A scene change during the showing must not remove the overlay, since claim_input ends a
    // showing without one unpaid.
    world_.keep_across_loads(root);
    overlay_sprite(world_, root, "ad picture", {}, layout_view, shown.picture);
    overlay_text(world_, root, "ad caption", {0, -2.75f}, 0.42f, text_align::center, shown.caption);
    overlay_text(world_, root, "ad badge", {-6.1f, 3.2f}, 0.3f, text_align::left, "Advertisement");
    // This is 6.4, so the close button is centred at x 5.85 and covers 5.5 to 6.2, and the
    // countdown is anchored at 5.35, just left of it.
    const float right = layout_view.x / 2;
    s.countdown = &overlay_text(world_, root, "ad countdown", {right - 1.05f, 3.2f}, 0.34f,
                                text_align::right, countdown_text(settings().length))
                       .object();
    s.close = &overlay_sprite(world_, root, "ad close", {right - 0.55f, 3.05f},
                              {close_size, close_size}, "art/icon_close.svg");
    s.overlay = &root;
}

void ads_standin::forget(const standin_ad& ad) {
    // The showing itself runs on to its end; only the payment is dropped.
    if (show_ && show_->ad == &ad) show_->ad = nullptr;
}

// Call only while show_ is set, as it is read unchecked.
bool ads_standin::on_close_button(vec2 screen) const {
    camera* cam = camera::main();
    game_object* close = show_->close.get();
    if (!cam || !close) return false;
    vec2 centre = cam->world_to_screen(close->position()).xy();
    // A little larger than drawn, so a fingertip at its edge still closes it.
    float reach = 0.6f * close_size * close->lossy_scale().x / cam->units_per_pixel();
    // Half the drawn side is 0.35 units and the reach 0.42: at scale 1 and 0.01 units per pixel, a
    // touch up to 42 pixels from the centre counts on each axis.
    return std::fabs(screen.x - centre.x) <= reach && std::fabs(screen.y - centre.y) <= reach;
}

void ads_standin::claim_input() {
    if (!show_) return;
    input_state& in = world_.input();
    bool closed = false;
    // The touches must be read before release_all takes them away. Fingers put down by keys are
    // left out, so a key binding cannot close the advertisement.
    for (const touch& t : in.touches())
        if (!is_key_finger(t.id) && on_close_button(t.position)) closed = true;
    in.release_all();
    // With a length of 5 and a start at 10.0, 2.6 seconds are left at 12.4. Closing is tested
    // before the time, so a close in the very frame the time runs out pays nothing.
    double left = settings().length - (now() - show_->started);
    if (closed || !show_->overlay) return finish(false);
    if (left <= 0) return finish(true);
    if (game_object* c = show_->countdown.get())
        if (auto* label = c->get_component<text_label>()) label->set_text(countdown_text(left));
}

void ads_standin::draw() {
    camera* cam = camera::main();
    game_object* root = show_ ? show_->overlay.get() : nullptr;
    if (!cam || !root) return;
    vec3 at = cam->object().position();
    root->set_position({at.x, at.y, at.z + 1});
    // A view_size of 5.4 gives 1.5, which makes the 7.2 unit layout 10.8 high. The close button's
    // reach follows this scale through lossy_scale.
    float k = cam->view_size / layout_half_height;
    root->set_local_scale({k, k, 1});
}

void ads_standin::finish(bool earned) {
    on_show s = *show_;
    // Cleared before the reward is paid, so a handler that shows another advertisement is not
    // refused because of this one; the copy above keeps what the rest needs.
    show_.reset();
    if (game_object* root = s.overlay.get()) world_.destroy(*root);
    if (earned && s.ad) s.ad->earn();
}

}  // namespace lf
