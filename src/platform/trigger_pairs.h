#pragma once
// The pairs of colliders that touch from one physics step to the next, and the enter, stay and
// exit reports they cause. Shared by the 2D and the 3D trigger worlds. C names a collider class
// with `uint64_t id()` (unique, in enabling order) and `object()`.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/pair_keys.h"
#include "platform/prefetch.h"
#include "platform/touching_pair.h"
#include "platform/trigger_partners.h"

namespace lf {

template <class C>
class trigger_pairs {
public:
    /// A report and the hook bit of the components that override it.
    struct hook {
        void (component::*call)(C&) = nullptr;
        uint32_t bit = 0;
    };
    /// `stay` may be empty (the 3D world reports enter and exit only).
    trigger_pairs(hook enter, hook stay, hook exit) : enter_(enter), stay_(stay), exit_(exit) {}

    /// Takes the pairs touching after a step (each once, any order) and reports, in pair order:
    /// enters of new pairs, stays of continuing ones, then exits of ended ones.
    void update(const std::vector<touching_pair<C>>& touching);
    /// The same for pairs as their finder lists them: the key of each pair's ids as `keys` packs
    /// them (any key when they do not fit), and `sides(k)` giving the pair `k` stands for, read
    /// for new pairs only (and for every pair when the ids do not fit). `found` is reordered.
    template <class Sides>
    void update(const pair_keys& keys, std::vector<keyed>& found, const Sides& sides);
    /// Ends every pair of `c` at once; both sides that were told of the enter are told of the exit.
    void drop(const C& c);
    /// A component that listens to stays joined `c`'s object.
    void listener_joined(const C& c);
    size_t size() const { return pairs_.size() - dropped_; }

private:
    /// Two colliders' ids, lower first: the order of pairs and reports.
    struct ids {
        uint64_t lo, hi;
        bool operator<(const ids& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool operator==(const ids& o) const { return lo == o.lo && hi == o.hi; }
    };
    using listeners = trigger_listeners;
    static constexpr listeners everyone{0, listeners::to_the_end};
    struct pair : ids {
        C *a = nullptr, *b = nullptr;  // a has id lo
        bool told_a = false, told_b = false;
        bool entered = false;  // new in the last update
        bool dropped = false;  // ended by drop(): left in place until the next update
        // Which components of a's and b's objects listen to stays: a stay need not look at
        // the other sides (most) or components (looking costs a cache miss each).
        listeners stays_a{}, stays_b{};
    };
    void read_hooks(pair& p) const {
        p.stays_a = stays_of(*p.a);
        p.stays_b = stays_of(*p.b);
    }
    listeners stays_of(const C& c) const {
        const trigger_partners<C>& known = c;
        if (!known.stays_known_) {
            known.stays_ = listeners_of(c.object(), stay_.bit);
            known.stays_known_ = true;
        }
        return known.stays_;
    }
    static listeners listeners_of(const game_object& o, uint32_t bit);
    static void prefetch_listeners(const pair& p, bool objects) {
        if (p.stays_a) prefetch(objects ? static_cast<const void*>(&p.a->object()) : p.a);
        if (p.stays_b) prefetch(objects ? static_cast<const void*>(&p.b->object()) : p.b);
    }
    /// The pair of `key`'s ids while it lives, or null.
    pair* find(const ids& key);
    static std::vector<const C*>& partners(const C& c) {
        return static_cast<const trigger_partners<C>&>(c).partners_;
    }
    static void link(const pair& p);
    static void unlink(const C& c, const C* partner);
    static ids ids_of(const touching_pair<C>& t) { return {std::min(t.id_a, t.id_b), std::max(t.id_a, t.id_b)}; }
    /// Puts `found` in (lo, hi) order, each pair once.
    template <class Sides>
    void order(const pair_keys& keys, std::vector<keyed>& found, const Sides& sides);
    /// Calls `h(other)` on every active, enabled component of `self`'s object (of those `where`
    /// says) while `live` is not dropped (or always, when `live` is null).
    void tell(C& self, C& other, const hook& h, const pair* live, listeners where = everyone);

    hook enter_, stay_, exit_;
    // Sorted by (lo, hi). Reports only mark pairs dropped, so the pairs stay where they are
    // while the reports of a step go out.
    std::vector<pair> pairs_;
    std::vector<pair> exits_;  // reused every step
    /// A new pair and how many kept pairs come before it.
    struct fresh_pair {
        pair p;
        size_t at;
    };
    std::vector<fresh_pair> fresh_;
    std::vector<uint32_t> entered_;   // where the new pairs are in pairs_
    std::vector<keyed> now_, sorted_;  // the keys of a list of touching pairs; the sort's other half
    size_t dropped_ = 0;  // pairs marked dropped since the last update
};

template <class C>
void trigger_pairs<C>::update(const std::vector<touching_pair<C>>& touching) {
    uint64_t lo_min = UINT64_MAX, lo_max = 0, hi_min = UINT64_MAX, hi_max = 0;
    for (const touching_pair<C>& t : touching) {
        const ids k = ids_of(t);
        lo_min = std::min(lo_min, k.lo);
        lo_max = std::max(lo_max, k.lo);
        hi_min = std::min(hi_min, k.hi);
        hi_max = std::max(hi_max, k.hi);
    }
    const pair_keys keys(lo_min, lo_max, hi_min, hi_max);
    now_.clear();
    for (uint32_t k = 0; k < touching.size(); ++k) {
        const ids id = ids_of(touching[k]);
        now_.push_back({keys.fits() ? keys.key(id.lo, id.hi) : 0, k});
    }
    update(keys, now_, [&](const keyed& k) -> const touching_pair<C>& { return touching[k.at]; });
}

template <class C>
template <class Sides>
void trigger_pairs<C>::update(const pair_keys& keys, std::vector<keyed>& found, const Sides& sides) {
    entered_.clear();
    exits_.clear();
    order(keys, found, sides);
    const std::vector<keyed>& now = found;
    auto ids_at = [&](size_t j) {
        return keys.fits() ? ids{keys.lo(now[j].key), keys.hi(now[j].key)} : ids_of(sides(now[j]));
    };
    // The last step's pairs are merged with this step's in place, so that a step touches one
    // list of pairs, not two: the ended ones are closed up going forward, then the new ones are
    // let in going back, each stretch between them moved at once.
    fresh_.clear();
    size_t w = 0;
    for (size_t r = 0, j = 0; r < pairs_.size() || j < now.size();) {
        if (r < pairs_.size() && pairs_[r].dropped) {  // its exit was told by drop()
            ++r;
            continue;
        }
        if (j == now.size()) {
            exits_.push_back(pairs_[r++]);
            continue;
        }
        const ids touching_now = ids_at(j);
        if (r < pairs_.size() && pairs_[r] < touching_now) {
            exits_.push_back(pairs_[r++]);
        } else if (r == pairs_.size() || touching_now < pairs_[r]) {
            const touching_pair<C> t = sides(now[j++]);
            pair p{touching_now};
            p.a = t.id_a < t.id_b ? t.a : t.b;
            p.b = t.id_a < t.id_b ? t.b : t.a;
            p.entered = true;
            read_hooks(p);
            fresh_.push_back({p, w});
        } else {
            if (w != r) pairs_[w] = pairs_[r];
            pairs_[w++].entered = false;
            ++r;
            ++j;
        }
    }
    pairs_.resize(w + fresh_.size());
    for (size_t k = fresh_.size(); k-- > 0;) {
        // The kept pairs from this new one's place to the next new one's move up by k + 1.
        const size_t from = fresh_[k].at, to = k + 1 < fresh_.size() ? fresh_[k + 1].at : w;
        std::move_backward(pairs_.begin() + static_cast<std::ptrdiff_t>(from),
                           pairs_.begin() + static_cast<std::ptrdiff_t>(to),
                           pairs_.begin() + static_cast<std::ptrdiff_t>(to + k + 1));
        pairs_[from + k] = fresh_[k].p;
    }
    for (size_t k = 0; k < fresh_.size(); ++k) entered_.push_back(static_cast<uint32_t>(fresh_[k].at + k));
    dropped_ = 0;
    for (uint32_t k : entered_) link(pairs_[k]);
    for (const pair& x : exits_) {
        unlink(*x.a, x.b);
        unlink(*x.b, x.a);
    }

    // A report may end pairs on the way (disable, deactivate): each is told while it lives.
    for (uint32_t k : entered_) {
        pair& p = pairs_[k];
        if (p.dropped) continue;
        p.told_a = true;
        tell(*p.a, *p.b, enter_, &p);
        if (p.dropped) continue;
        p.told_b = true;
        tell(*p.b, *p.a, enter_, &p);
    }
    if (stay_.call)
        for (size_t k = 0, n = pairs_.size(); k < n; ++k) {
            // A stay reads the listening side's collider, then its object.
            if (k + 2 * prefetch_ahead < n) prefetch_listeners(pairs_[k + 2 * prefetch_ahead], false);
            if (k + prefetch_ahead < n) prefetch_listeners(pairs_[k + prefetch_ahead], true);
            pair& p = pairs_[k];
            if (p.entered) continue;
            if (p.stays_a) tell(*p.a, *p.b, stay_, &p, p.stays_a);
            if (p.stays_b) tell(*p.b, *p.a, stay_, &p, p.stays_b);
        }
    for (const pair& x : exits_) {
        if (x.told_a) tell(*x.a, *x.b, exit_, nullptr);
        if (x.told_b) tell(*x.b, *x.a, exit_, nullptr);
    }
}

template <class C>
void trigger_pairs<C>::drop(const C& c) {
    // Who touches whom finds the pairs of `c` without a scan of every pair.
    const std::vector<const C*> touched = std::move(partners(c));
    partners(c).clear();
    std::vector<pair> gone;
    for (const C* other : touched) {
        unlink(*other, &c);
        const bool first = c.id() < other->id();
        pair* p = find({first ? c.id() : other->id(), first ? other->id() : c.id()});
        if (!p) continue;
        p->dropped = true;
        ++dropped_;
        gone.push_back(*p);
    }
    // In pair order, as a scan of every pair would meet them.
    std::sort(gone.begin(), gone.end());
    for (const pair& p : gone) {
        if (p.told_a) tell(*p.a, *p.b, exit_, nullptr);
        if (p.told_b) tell(*p.b, *p.a, exit_, nullptr);
    }
}

template <class C>
void trigger_pairs<C>::listener_joined(const C& c) {
    static_cast<const trigger_partners<C>&>(c).stays_known_ = false;
    for (const C* other : partners(c)) {
        const bool first = c.id() < other->id();
        if (pair* p = find({first ? c.id() : other->id(), first ? other->id() : c.id()}))
            read_hooks(*p);
    }
}

template <class C>
void trigger_pairs<C>::link(const pair& p) {
    partners(*p.a).push_back(p.b);
    partners(*p.b).push_back(p.a);
}

template <class C>
void trigger_pairs<C>::unlink(const C& c, const C* partner) {
    std::vector<const C*>& list = partners(c);
    if (auto at = std::find(list.begin(), list.end(), partner); at != list.end()) {
        *at = list.back();
        list.pop_back();
    }
}

template <class C>
template <class Sides>
void trigger_pairs<C>::order(const pair_keys& keys, std::vector<keyed>& found, const Sides& sides) {
    auto ids_of_found = [&](const keyed& p) { return ids_of(sides(p)); };
    if (keys.fits())
        sort_by_key(found, sorted_);
    else  // ids a world reaches only after billions of colliders
        std::sort(found.begin(), found.end(), [&](const keyed& p, const keyed& q) { return ids_of_found(p) < ids_of_found(q); });
    auto same = [&](const keyed& p, const keyed& q) { return keys.fits() ? p.key == q.key : ids_of_found(p) == ids_of_found(q); };
    found.erase(std::unique(found.begin(), found.end(), same), found.end());
}

template <class C>
typename trigger_pairs<C>::pair* trigger_pairs<C>::find(const ids& key) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const pair& p, const ids& k) { return static_cast<const ids&>(p) < k; });
    return it != pairs_.end() && it->lo == key.lo && it->hi == key.hi && !it->dropped ? &*it : nullptr;
}

template <class C>
typename trigger_pairs<C>::listeners trigger_pairs<C>::listeners_of(const game_object& o, uint32_t bit) {
    if (!(o.component_hooks() & bit)) return {};
    const auto& list = o.components();
    size_t first = list.size(), end = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->hooks() & bit) {
            first = std::min(first, i);
            end = i + 1;
        }
    if (end >= listeners::to_the_end) return everyone;
    return {static_cast<uint8_t>(first), static_cast<uint8_t>(end)};
}

template <class C>
void trigger_pairs<C>::tell(C& self, C& other, const hook& h, const pair* live, listeners where) {
    const game_object& o = self.object();
    if (!(o.component_hooks() & h.bit)) return;  // nobody there listens
    const auto& list = o.components();
    const size_t n = where.end == listeners::to_the_end ? list.size() : std::min<size_t>(where.end, list.size());
    for (size_t i = where.first; i < n; ++i) {
        if (live && live->dropped) return;
        component* c = list[i].get();
        if ((c->hooks() & h.bit) && c->is_active_and_enabled()) (c->*h.call)(other);
    }
}

}  // namespace lf
