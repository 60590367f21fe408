#include "features/gear/formation/CountUps.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace qx::features::gear {

namespace {
bool Near(double a, double b) {
    const double scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <
           std::max(scale * 1e-6, 8.0 * static_cast<double>(std::numeric_limits<float>::min()));
}
int64_t Truncate(double v) {
    constexpr double lo = static_cast<double>(std::numeric_limits<int64_t>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<int64_t>::max());
    if (!std::isfinite(v)) return 0;
    if (v <= lo) return std::numeric_limits<int64_t>::min();
    if (v >= hi) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(v);
}
}  // namespace

void CountUps::Start(int64_t from, int64_t to, One step, Done onFinish, Snap snap) {
    Run r;
    r.v[0] = static_cast<double>(from);
    r.to[0] = to;
    r.up[0] = to >= from;
    r.snap = snap;
    r.step = [step = std::move(step)](int64_t a, int64_t) {
        if (step) step(a);
    };
    r.onFinish = std::move(onFinish);
    // An equal start ends on its first step: nothing waits a frame for it.
    if (from == to) {
        stepRun(r);
        return;
    }
    started_.push_back(std::move(r));
}

void CountUps::Start(int64_t from, int64_t to, int64_t from1, int64_t to1, float share, Two step,
                     Done onFinish) {
    Run r;
    r.n = 2;
    r.v[0] = static_cast<double>(from);
    r.v[1] = static_cast<double>(from1);
    r.to[0] = to;
    r.to[1] = to1;
    r.up[0] = to >= from;
    r.up[1] = to1 >= from1;
    r.share = std::isfinite(share) ? std::clamp(static_cast<double>(share), 0.0, 1.0) : 0.0;
    r.step = std::move(step);
    r.onFinish = std::move(onFinish);
    started_.push_back(std::move(r));
}

bool CountUps::stepRun(Run& r) {
    bool done = true;
    for (int i = 0; i < r.n; ++i)
        if (r.n == 1 ? r.v[i] != static_cast<double>(r.to[i])
                     : !Near(r.v[i], static_cast<double>(r.to[i])))
            done = false;
    if (done) {
        if (r.step) r.step(r.to[0], r.to[1]);
        if (r.onFinish) r.onFinish();
        return true;
    }
    int64_t shown[2]{};
    for (int i = 0; i < r.n; ++i) {
        const double target = static_cast<double>(r.to[i]), before = r.v[i];
        r.v[i] += (target - r.v[i]) * r.share;
        // Far from zero a step can be below the value's precision: it arrives instead of stalling.
        if (r.v[i] == before) r.v[i] = target;
        // Rounding near the ends of the range never shows a value past the target.
        shown[i] =
            r.up[i] ? std::min(Truncate(r.v[i]), r.to[i]) : std::max(Truncate(r.v[i]), r.to[i]);
    }
    if (r.step) r.step(shown[0], shown[1]);
    for (int i = 0; i < r.n; ++i) {
        const double left = static_cast<double>(r.to[i]) - r.v[i];
        const bool snap = r.snap == Snap::Card
                              ? (left > 0 && left < 0.5) || (left <= 0 && left > -0.1)
                              : left >= -1 && left <= 1;
        // A share of 0 would never arrive: it takes the target at once.
        if (snap || r.share <= 0) r.v[i] = static_cast<double>(r.to[i]);
    }
    return false;
}

void CountUps::Step() {
    for (auto& r : started_) runs_.push_back(std::move(r));
    started_.clear();
    stepping_ = true;
    for (auto it = runs_.begin(); it != runs_.end();) {
        // A step may start runs (into started_) or clear everything (done after the step).
        const bool done = stepRun(*it);
        if (clearAfter_) {
            runs_.clear();
            break;
        }
        it = done ? runs_.erase(it) : std::next(it);
    }
    stepping_ = clearAfter_ = false;
}

void CountUps::Clear() {
    started_.clear();
    if (stepping_) {
        clearAfter_ = true;
        return;
    }
    runs_.clear();
}

}  // namespace qx::features::gear
