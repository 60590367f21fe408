/*
 * Moves an object along a smooth curve through its supplied points, turning elapsed time through
 * an easing function into a place on the curve. Play picks the easing, puts the object on the
 * first point, builds the padded control points and settles the total time. After that, Update
 * adds time and applies the eased position each frame until the percentage reaches 1. Positions
 * are read and written in local or world space according to isLocal, so the points must be given
 * in that same space. On arrival the component switches itself off, then sends the named message
 * if a receiver is set.
 */
#include "ui/toolkit/tween/nTween.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/Fields.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace qx {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// The easings share one form: s is the start, e the end, v the progress, nominally 0 to 1. Only
// linear and spring clamp v themselves; the others compute with what they are given.
float linear(float s, float e, float v) { return s + (e - s) * Clamp01(v); }
float spring(float s, float e, float v) {
    v = Clamp01(v);
    // At v = 1 the power term is 0 and the last factor is 1, so the swing has died out exactly at
    // e.
    v = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1 - v, 2.2f) + v) *
        (1 + 1.2f * (1 - v));
    return s + (e - s) * v;
}
float easeInQuad(float s, float e, float v) { return (e - s) * v * v + s; }
float easeOutQuad(float s, float e, float v) { return -(e - s) * v * (v - 2) + s; }
float easeInOutQuad(float s, float e, float v) {
    float c = e - s;
    // Doubling v gives each half its own run: 0.25 becomes 0.5 and yields 0.125 of the change;
    // 0.75 becomes 1.5, then 0.5, and yields 0.875. The cubic, quart and quint forms below
    // subtract 2 instead, because their second half is written for -1 to 0.
    v /= 0.5f;
    if (v < 1) return c / 2 * v * v + s;
    v -= 1;
    return -c / 2 * (v * (v - 2) - 1) + s;
}
float easeInCubic(float s, float e, float v) { return (e - s) * v * v * v + s; }
float easeOutCubic(float s, float e, float v) {
    v -= 1;
    return (e - s) * (v * v * v + 1) + s;
}
float easeInOutCubic(float s, float e, float v) {
    float c = e - s;
    v /= 0.5f;
    if (v < 1) return c / 2 * v * v * v + s;
    v -= 2;
    return c / 2 * (v * v * v + 2) + s;
}
float easeInQuart(float s, float e, float v) { return (e - s) * v * v * v * v + s; }
float easeOutQuart(float s, float e, float v) {
    v -= 1;
    return -(e - s) * (v * v * v * v - 1) + s;
}
float easeInOutQuart(float s, float e, float v) {
    float c = e - s;
    v /= 0.5f;
    if (v < 1) return c / 2 * v * v * v * v + s;
    v -= 2;
    return -c / 2 * (v * v * v * v - 2) + s;
}
float easeInQuint(float s, float e, float v) { return (e - s) * v * v * v * v * v + s; }
float easeOutQuint(float s, float e, float v) {
    v -= 1;
    return (e - s) * (v * v * v * v * v + 1) + s;
}
float easeInOutQuint(float s, float e, float v) {
    float c = e - s;
    v /= 0.5f;
    if (v < 1) return c / 2 * v * v * v * v * v + s;
    v -= 2;
    return c / 2 * (v * v * v * v * v + 2) + s;
}
float easeInSine(float s, float e, float v) {
    float c = e - s;
    return -c * std::cos(v * (kPi / 2)) + c + s;
}
float easeOutSine(float s, float e, float v) { return (e - s) * std::sin(v * (kPi / 2)) + s; }
float easeInOutSine(float s, float e, float v) {
    return -(e - s) / 2 * (std::cos(kPi * v) - 1) + s;
}
float easeInExpo(float s, float e, float v) { return (e - s) * std::pow(2.f, 10 * (v - 1)) + s; }
float easeOutExpo(float s, float e, float v) { return (e - s) * (-std::pow(2.f, -10 * v) + 1) + s; }
float easeInOutExpo(float s, float e, float v) {
    float c = e - s;
    v /= 0.5f;
    if (v < 1) return c / 2 * std::pow(2.f, 10 * (v - 1)) + s;
    v -= 1;
    return c / 2 * (-std::pow(2.f, -10 * v) + 2) + s;
}
float easeInCirc(float s, float e, float v) { return -(e - s) * (std::sqrt(1 - v * v) - 1) + s; }
float easeOutCirc(float s, float e, float v) {
    v -= 1;
    return (e - s) * std::sqrt(1 - v * v) + s;
}
float easeInOutCirc(float s, float e, float v) {
    float c = e - s;
    v /= 0.5f;
    if (v < 1) return -c / 2 * (std::sqrt(1 - v * v) - 1) + s;
    v -= 2;
    return c / 2 * (std::sqrt(1 - v * v) + 1) + s;
}
float easeOutBounce(float s, float e, float v) {
    float c = e - s;
    // Four parabolas of equal steepness that meet at the end value. The last three dip at their
    // middle to 0.75, 0.9375 and 0.984375 of the change, so each bounce is smaller than the one
    // before.
    if (v < 0.36363637f) return c * (7.5625f * v * v) + s;
    if (v < 0.72727275f) {
        v -= 0.54545456f;
        return c * (7.5625f * v * v + 0.75f) + s;
    }
    if (v < 0.9090909090909091f) {
        v -= 0.8181818f;
        return c * (7.5625f * v * v + 0.9375f) + s;
    }
    v -= 0.95454544f;
    return c * (7.5625f * v * v + 0.984375f) + s;
}
float easeInBounce(float s, float e, float v) {
    float c = e - s;
    // The out curve run backwards and turned over, so the smallest bounces come first.
    return c - easeOutBounce(0, c, 1 - v) + s;
}
float easeInOutBounce(float s, float e, float v) {
    float c = e - s;
    if (v < 0.5f) return easeInBounce(0, c, v * 2) * 0.5f + s;
    return easeOutBounce(0, c, v * 2 - 1) * 0.5f + c * 0.5f + s;
}
float easeInBack(float s, float e, float v) {
    // With this factor the curve first moves back past s by about 10% of the change, near v =
    // 0.42, before it heads for e.
    constexpr float o = 1.70158f;
    return (e - s) * v * v * ((o + 1) * v - o) + s;
}
float easeOutBack(float s, float e, float v) {
    constexpr float o = 1.70158f;
    v -= 1;
    return (e - s) * (v * v * ((o + 1) * v + o) + 1) + s;
}
float easeInOutBack(float s, float e, float v) {
    constexpr float o = 2.5949094f;
    float c = e - s;
    v /= 0.5f;
    if (v < 1) return c / 2 * (v * v * ((o + 1) * v - o)) + s;
    v -= 2;
    return c / 2 * (v * v * ((o + 1) * v + o) + 2) + s;
}
// Elastic: period 0.3, phase a quarter of it, amplitude the change.
constexpr float kPeriod = 0.3f;
constexpr float kPhase = kPeriod / 4;
float easeInElastic(float s, float e, float v) {
    float c = e - s;
    // Both ends are returned exactly. At v = 0 the formula alone would leave a remainder of about
    // 0.0005 of the change.
    if (v == 0) return s;
    if (v == 1) return s + c;
    v -= 1;
    return -(c * std::pow(2.f, 10 * v) * std::sin((v - kPhase) * (2 * kPi) / kPeriod)) + s;
}
float easeOutElastic(float s, float e, float v) {
    float c = e - s;
    if (v == 0) return s;
    if (v == 1) return s + c;
    return c * std::pow(2.f, -10 * v) * std::sin((v - kPhase) * (2 * kPi) / kPeriod) + c + s;
}
float easeInOutElastic(float s, float e, float v) {
    float c = e - s;
    if (v == 0) return s;
    v /= 0.5f;
    if (v == 2) return s + c;
    if (v < 1) {
        v -= 1;
        return -0.5f * (c * std::pow(2.f, 10 * v) * std::sin((v - kPhase) * (2 * kPi) / kPeriod)) +
               s;
    }
    v -= 1;
    return c * std::pow(2.f, -10 * v) * std::sin((v - kPhase) * (2 * kPi) / kPeriod) * 0.5f + c + s;
}

bool Same(engine::Vector3 a, engine::Vector3 b) {
    engine::Vector3 d = a - b;
    // Compares the squared distance, so points closer than about 0.00001 units count as one.
    return d.x * d.x + d.y * d.y + d.z * d.z < 9.9999994e-11f;
}

// End control points: the path continues straight at both ends, or, closed, runs through the
// join smoothly.
void FillEnds(std::vector<engine::Vector3>& v) {
    // Needs at least four entries, with the real points in 1 to n - 2. Two points at x = 0 and x =
    // 10 get the ends -10 and 20.
    size_t n = v.size();
    v[0] = v[1] + (v[1] - v[2]);
    v[n - 1] = v[n - 2] + (v[n - 2] - v[n - 3]);
    if (Same(v[1], v[n - 2])) {
        v[0] = v[n - 3];
        v[n - 1] = v[2];
    }
}

// The rotation that faces `forward` with the world's up kept up.
engine::Quaternion LookRotation(engine::Vector3 f) {
    // Only yaw and pitch are derived, so there is no roll. A direction of (1, 0, 0) gives yaw 90
    // and pitch 0; straight up gives pitch -90, as a negative pitch looks up.
    float h = std::sqrt(f.x * f.x + f.z * f.z);
    float yaw = std::atan2(f.x, f.z) * 180 / kPi;
    float pitch = std::atan2(-f.y, h) * 180 / kPi;
    return engine::Quaternion::Euler(pitch, yaw, 0);
}

}  // namespace

nTween::EaseFunction nTween::GetEasingFunction(EaseType type) {
    // Indexed by the EaseType value, so the order must follow the enum exactly. Punch is one past
    // the last entry and gives null, as does any other value outside the table.
    static constexpr EaseFunction table[] = {
        easeInQuad,      easeOutQuad,      easeInOutQuad, easeInCubic,    easeOutCubic,
        easeInOutCubic,  easeInQuart,      easeOutQuart,  easeInOutQuart, easeInQuint,
        easeOutQuint,    easeInOutQuint,   easeInSine,    easeOutSine,    easeInOutSine,
        easeInExpo,      easeOutExpo,      easeInOutExpo, easeInCirc,     easeOutCirc,
        easeInOutCirc,   linear,           spring,        easeInBounce,   easeOutBounce,
        easeInOutBounce, easeInBack,       easeOutBack,   easeInOutBack,  easeInElastic,
        easeOutElastic,  easeInOutElastic,
    };
    auto i = static_cast<size_t>(type);
    return i < std::size(table) ? table[i] : nullptr;
}

float nTween::punch(float amplitude, float value) {
    // A sine that decays around 0 rather than a move from start to end, hence exactly 0 at both
    // ends. Amplitude 10 at value 0.075 gives about 5.9, the first swing.
    if (value == 0 || value == 1) return 0;
    return amplitude * std::pow(2.f, -10 * value) * std::sin(value * (2 * kPi) / kPeriod);
}

engine::Vector3 nTween::Interp(const std::vector<engine::Vector3>& pts, float t) {
    // A segment needs four control points. With fewer, the middle one is returned: a single point
    // padded to three entries gives that point itself.
    if (pts.size() < 4) return pts.empty() ? engine::Vector3{} : pts[pts.size() / 2];
    int sections = static_cast<int>(pts.size()) - 3;
    // The curve runs from the second point to the last but one. Six points make 3 sections, so t =
    // 0.5 gives section 1 with u = 0.5. At t = 1 the floor would name a section that does not
    // exist; the limit picks the last one with u = 1.
    int i = std::min(static_cast<int>(std::floor(t * static_cast<float>(sections))), sections - 1);
    i = std::max(i, 0);
    float u = t * static_cast<float>(sections) - static_cast<float>(i);
    const auto& a = pts[i];
    const auto& b = pts[i + 1];
    const auto& c = pts[i + 2];
    const auto& d = pts[i + 3];
    return 0.5f * ((-1 * a + 3 * b - 3 * c + d) * (u * u * u) +
                   (2 * a - 5 * b + 4 * c - d) * (u * u) + (c - a) * u + 2 * b);
}

std::vector<engine::Vector3> nTween::PathControlPointGenerator(
    engine::Transform* transform, const std::vector<engine::Vector3>& points, bool local,
    bool isEditor) {
    // One free slot at each end for FillEnds. With fewer than two points no direction can be
    // derived and those slots stay zero. Points are transformed only when both local and isEditor
    // are set.
    std::vector<engine::Vector3> v(points.size() + 2);
    for (size_t i = 0; i < points.size(); ++i) {
        v[i + 1] =
            (local && isEditor && transform) ? transform->TransformPoint(points[i]) : points[i];
    }
    if (points.size() >= 2) FillEnds(v);
    return v;
}

float nTween::PathLength(engine::Transform* transform, const std::vector<engine::Vector3>& points,
                         bool local) {
    auto control = PathControlPointGenerator(transform, points, local, false);
    // Sums straight chords between 20 samples per point, so the result is slightly short on bends.
    // No points means no samples and a length of 0.
    int count = static_cast<int>(points.size()) * 20;
    float length = 0;
    engine::Vector3 prev = Interp(control, 0);
    for (int i = 1; i <= count; ++i) {
        engine::Vector3 p = Interp(control, static_cast<float>(i) / static_cast<float>(count));
        length += (p - prev).magnitude();
        prev = p;
    }
    return length;
}

engine::Vector3 nTween::CurrentPosition() const {
    return isLocal ? transform().localPosition() : transform().position();
}

void nTween::Place(engine::Vector3 p) {
    if (isLocal) {
        transform().set_localPosition(p);
    } else {
        transform().set_position(p);
    }
}

void nTween::Play(bool reset, float progress, float totalTime) {
    // The order matters throughout: the object is placed before the path is built from its
    // position, and the time must be final before a random or given progress is turned into
    // running time. Without reset, the running time of the previous play is kept.
    set_enabled(true);
    ease = GetEasingFunction(easeType);
    if (!ease) ease = linear;  // punch has no path form: move evenly
    if (!suppliedPath.empty()) Place(suppliedPath[0]);
    if (reset) {
        percentage = 0;
        runningTime = 0;
    }
    GenerateMoveToPathTargets();
    // Must follow the path building, which overwrites time with a value based on speed. A total of
    // 0 or less keeps that value.
    if (totalTime > 0) time = totalTime;
    // Otherwise the first real-time step would count all the time since the last update.
    lastRealTime = engine::Time::realtimeSinceStartup();
    if (isOpenRandom) {
        RandomRunningTime();
        UpdatePercentage();
        ApplyMoveToPathTargets();
    }
    // Replaces a random start as well: progress 0.25 of 8 seconds gives 2. Exactly 0 or 1 is
    // ignored.
    if (progress > 0 && progress < 1) runningTime = time * progress;
}

void nTween::RandomRunningTime() { runningTime = engine::Random::Range(0.f, time); }

void nTween::GenerateMoveToPathTargets() {
    if (suppliedPath.size() < 2) {
        // Emptying the path is what keeps Update idle when there is nothing to travel.
        vector3s.clear();
        path = CRSpline();
        time = 0;
        return;
    }
    bool leadIn = !Same(CurrentPosition(), suppliedPath[0]);
    size_t offset = leadIn ? 2 : 1;
    // Leaves the first and last slot for FillEnds: three points without a lead-in make five
    // entries, with the points in 1 to 3.
    vector3s.assign(suppliedPath.size() + offset + 1, engine::Vector3{});
    if (leadIn) vector3s[1] = CurrentPosition();
    std::copy(suppliedPath.begin(), suppliedPath.end(),
              vector3s.begin() + static_cast<std::ptrdiff_t>(offset));
    FillEnds(vector3s);
    path = CRSpline(vector3s);
    time = PathLength(pathTransform ? pathTransform.Get() : nullptr, vector3s, isLocal) / speed;
}

engine::Vector3 nTween::Interp_(float t) const { return path.Interp(Clamp01(t)); }

float nTween::easeT() const { return ease ? ease(0, 1, percentage) : percentage; }

void nTween::UpdatePercentage() {
    float now = engine::Time::realtimeSinceStartup();
    runningTime += useRealTime ? now - lastRealTime : engine::Time::deltaTime();
    // A path of no length (or no time) is over at once.
    percentage = time > 0 ? runningTime / time : 1.f;
    // Kept current in both modes, so switching useRealTime on during a move does not add a jump.
    lastRealTime = now;
}

void nTween::ApplyMoveToPathTargets() {
    preUpdate = CurrentPosition();
    // Curves such as easeOutBack pass 1 on the way, about 1.08 at v = 0.7. The clamp holds the
    // object at the path's end during that swing.
    float t = Clamp01(easeT());
    engine::Vector3 point = Interp_(t);
    if (lookAt) {
        engine::Vector3 facing = point;
        // The facing direction is worked out in world space, so a local point goes through the
        // parent first. This happens before Place, while the object still stands at its old
        // position.
        if (isLocal && transform().parent()) facing = transform().parent()->TransformPoint(point);
        engine::Vector3 dir = facing - transform().position();
        // Without any movement there is no direction, and the present rotation stays.
        if (dir.magnitude() > 1e-6f) {
            engine::Quaternion world = LookRotation(dir);
            engine::Quaternion local =
                transform().parent() ? transform().parent()->rotation().Inverse() * world : world;
            engine::Vector3 e = local.eulerAngles();
            // A frozen axis is set to 0 in local angles; it does not keep its earlier angle.
            if (lookAtFrozeX) e.x = 0;
            if (lookAtFrozeY) e.y = 0;
            if (lookAtFrozeZ) e.z = 0;
            transform().set_localEulerAngles(e);
        }
    }
    Place(point);
    postUpdate = CurrentPosition();
    if (percentage >= 1) {
        // Switched off before the message, so a receiver that calls Play again leaves the
        // component running.
        set_enabled(false);
        if (EventReceiver && !CallFunctionName.empty()) {
            EventReceiver->SendMessage(CallFunctionName, std::any(engine::Ref<nTween>(this)),
                                       engine::SendMessageOptions::DontRequireReceiver);
        }
    }
}

void nTween::Update() {
    if (path.pts.size() < 4) return;  // never played, or fewer than two points
    UpdatePercentage();
    ApplyMoveToPathTargets();
}

void nTween::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    // The visited names are the keys of the stored settings. The built path, the percentage and
    // the running time are not among them.
    v.Field("suppliedPath", suppliedPath);
    v.Field("speed", speed);
    v.Field("useRealTime", useRealTime);
    v.Field("easeType", easeType);
    v.Field("lookAt", lookAt);
    v.Field("lookAtFrozeX", lookAtFrozeX);
    v.Field("lookAtFrozeY", lookAtFrozeY);
    v.Field("lookAtFrozeZ", lookAtFrozeZ);
    v.Field("isLocal", isLocal);
    v.Field("EventReceiver", EventReceiver);
    v.Field("CallFunctionName", CallFunctionName);
    v.Field("isOpenRandom", isOpenRandom);
}

}  // namespace qx
