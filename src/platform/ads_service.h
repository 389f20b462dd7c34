#pragma once
// Rewarded video advertisements as the game asks for them. A phone build binds the vendor's SDK
// to this interface; the desktop build uses the local stand-in of ads_standin.h.
#include <functional>
#include <memory>
#include <string>

namespace lf {

/// What a load asks the network for; the default request carries no targeting.
struct ad_request {};

/// One rewarded advertisement unit: loaded, then shown, as often as the game likes.
class rewarded_ad {
public:
    virtual ~rewarded_ad() = default;
    /// `handler` runs once for every showing watched long enough to earn the reward, and only
    /// while this handle exists.
    virtual void on_user_earned_reward(std::function<void()> handler) = 0;
    /// Starts a load; a load already under way or finished is kept. Completion shows only
    /// through is_loaded().
    virtual void load(const ad_request& request) = 0;
    /// An advertisement is ready to show.
    virtual bool is_loaded() const = 0;
    /// Shows the loaded advertisement over the game and uses it up; nothing when none is ready.
    virtual void show() = 0;
};

class ads_service {
public:
    virtual ~ads_service() = default;
    /// Makes the service usable; `on_done` runs once it is.
    virtual void initialize(std::function<void()> on_done) = 0;
    /// A handle for the advertising unit `unit_id`.
    virtual std::unique_ptr<rewarded_ad> create_rewarded(const std::string& unit_id) = 0;
    /// A request with no targeting.
    virtual ad_request build_request() const { return {}; }
    /// The rewarded unit identifier this build is configured with.
    virtual const std::string& rewarded_unit() = 0;
};

}  // namespace lf
