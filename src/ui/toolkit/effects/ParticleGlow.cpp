/*
 * Builds outline paths as lists of points and walks objects along them. GlowPaths turns a radius
 * or a rectangle and a step share into points round the origin. A mover keeps such a list in
 * positions, and OnUpdate places particleRoot at the point for its share of the lap.
 * ParticleMoveShinny passes centre, size and percent to its movers in Fit, which also rebuilds
 * their paths, and drives them from LateUpdate. ResizeCamera stands apart: it enlarges an
 * orthographic camera's view on narrow screens.
 */
#include "ui/toolkit/effects/ParticleGlow.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "framework/SceneExtensions.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx {

using engine::Ref;
using engine::Vector2;
using engine::Vector3;

namespace {

float Length(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return a + (b - a) * t;
}

// Spherical interpolation of two vectors: the direction turns at an even rate and the length
// goes linearly from one to the other.
Vector3 Slerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    const float la = Length(a), lb = Length(b);
    if (la == 0 || lb == 0) return Lerp(a, b, t);
    const Vector3 ua = a * (1 / la), ub = b * (1 / lb);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float dot = std::clamp(ua.x * ub.x + ua.y * ub.y + ua.z * ub.z, -1.f, 1.f);
    const float theta = std::acos(dot);
    const float s = std::sin(theta);
    // With s almost zero the division would blow up, so the unit vectors are blended straight
    // instead.
    Vector3 dir = s < 1e-6f ? Lerp(ua, ub, t)
                            : ua * (std::sin((1 - t) * theta) / s) + ub * (std::sin(t * theta) / s);
    return dir * (la + (lb - la) * t);
}

// The integer part of 1 / p in single precision.
int Steps(float p) { return static_cast<int>(1.0f / p); }

}  // namespace

// ---- paths

std::vector<Vector3> GlowPaths::Circle(float r, float p, bool tr) {
    std::vector<Vector3> out;
    if (r <= 0 || p <= 0) return out;
    // Single precision matters here: 1 / 0.05f rounds to 20, which gives 80 points 4.5 degrees
    // apart. If 1 / p isn't whole, the last step of a quarter is longer: 0.3 gives points at 0,
    // 0.3 and 0.6, then the quarter's end.
    const int c = Steps(p);
    const Vector3 E(r, 0, 0), N(0, r, 0), W(-r, 0, 0), S(0, -r, 0);
    auto arc = [&](Vector3 a, Vector3 b, int from) {
        for (int i = from; i <= c - 1; ++i) out.push_back(Slerp(a, b, p * static_cast<float>(i)));
    };
    // The lower half begins one step after W and stops one step before E, because the upper half
    // holds both of those points. Either order thus closes the lap without a doubled point, and tr
    // only decides where it begins.
    auto lower = [&] {
        if (c >= 2) {
            arc(W, S, 1);
            out.push_back(S);
            arc(S, E, 1);
        } else {
            out.push_back(S);
        }
    };
    auto upper = [&] {
        arc(E, N, 0);
        out.push_back(N);
        arc(N, W, 1);
        out.push_back(W);
    };
    if (tr) {
        upper();
        lower();
    } else {
        lower();
        upper();
    }
    return out;
}

std::vector<Vector3> GlowPaths::EvenRect(Vector2 rect, float p, bool tr) {
    std::vector<Vector3> out;
    const float w = rect.x, h = rect.y;
    if (w == 0 || h == 0 || p <= 0) return out;
    const int c = Steps(p);
    const Vector3 A(-w / 2, -h / 2, 0), B(w / 2, -h / 2, 0), C(w / 2, h / 2, 0),
        D(-w / 2, h / 2, 0);
    auto edge = [&](Vector3 a, Vector3 b, int from) {
        for (int i = from; i <= c - 1; ++i) out.push_back(Lerp(a, b, p * static_cast<float>(i)));
    };
    // This order has A at both ends, so the lap ends where it began. The other one begins one step
    // past C, ends on C and holds A twice in a row.
    if (tr) {
        edge(A, B, 0), out.push_back(B);
        edge(B, C, 1), out.push_back(C);
        edge(C, D, 1), out.push_back(D);
        edge(D, A, 1), out.push_back(A);
    } else {
        edge(C, D, 1), out.push_back(D);
        edge(D, A, 1), out.push_back(A);
        edge(A, B, 0), out.push_back(B);
        edge(B, C, 1), out.push_back(C);
    }
    return out;
}

std::vector<Vector3> GlowPaths::ProportionalRect(Vector2 rect, float p, bool tr) {
    std::vector<Vector3> out;
    const float w = rect.x, h = rect.y;
    if (w == 0 || h == 0 || p <= 0) return out;
    const float m = std::trunc(std::max(w, h));
    // A rectangle under one unit has no steps at all: only its corners.
    int cx = -1, cy = -1;
    if (m != 0) {
        // The longer side gets about 1 / p steps and the shorter one its share, which keeps the
        // steps equally long: 200 by 100 with p 0.05 gives cx 20 and cy 10, so 10 units a step on
        // both.
        cx = static_cast<int>((w / m) / p);
        cy = static_cast<int>((h / m) / p);
    }
    const float ex = 1.0f / static_cast<float>(cx), ey = 1.0f / static_cast<float>(cy);
    const Vector3 A(-w / 2, -h / 2, 0), B(w / 2, -h / 2, 0), C(w / 2, h / 2, 0),
        D(-w / 2, h / 2, 0);
    auto edge = [&](Vector3 a, Vector3 b, float e, int from, int to) {
        for (int i = from; i <= to; ++i) out.push_back(Lerp(a, b, e * static_cast<float>(i)));
    };
    if (tr) {
        // Running up to cx and cy inclusive already lands on B and C, which are then pushed again.
        // That is why 200 by 100 with p 0.05 gives 63 points here and 61 in the other order.
        edge(A, B, ex, 0, cx), out.push_back(B);
        edge(B, C, ey, 1, cy), out.push_back(C);
        edge(C, D, ex, 1, cx - 1), out.push_back(D);
        edge(D, A, ey, 1, cy - 1), out.push_back(A);
    } else {
        edge(C, D, ex, 1, cx - 1), out.push_back(D);
        edge(D, A, ey, 1, cy - 1), out.push_back(A);
        edge(A, B, ex, 0, cx - 1), out.push_back(B);
        edge(B, C, ey, 1, cy - 1), out.push_back(C);
    }
    return out;
}

Vector3 GlowPaths::Point(const std::vector<Vector3>& path, Vector3 center, float t) {
    if (path.empty()) return Vector3(0, 0, 0);
    t = std::clamp(t, 0.f, 1.f);
    const size_t n = path.size();
    // Nothing is blended between points: with 80 points and t 0.5 the product is 39.5 and point 39
    // is taken.
    const auto index = std::min(static_cast<size_t>(t * static_cast<float>(n - 1)), n - 1);
    return center + path[index];
}

// ---- movers

void ParticleMover::OnUpdate(float deltaTime) {
    InitializeIfNeeded();
    time += deltaTime;
    // The overrun is dropped, so a new lap starts exactly at the first point. A duration of 0
    // brings time back to 0 on each call, and the root stays at the first point.
    if (time >= duration) time = 0;
    if (particleRoot) particleRoot->set_localPosition(GetPoint(duration > 0 ? time / duration : 0));
}

void GlowPathBehaviour::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("center", center);
    v.Field("percent", percent);
    v.Field("TR", TR);
    // If a visitor fills positions, InitializeIfNeeded keeps that path and doesn't build one from
    // the other fields.
    v.Field("positions", positions);
}

void ParticleMover::VisitFields(engine::FieldVisitor& v) {
    GlowPathBehaviour::VisitFields(v);
    v.Field("particleRoot", particleRoot);
    v.Field("duration", duration);
    v.Field("time", time);
}

void ParticleMoveCircle::VisitFields(engine::FieldVisitor& v) {
    ParticleMover::VisitFields(v);
    v.Field("radius", radius);
}

void ParticleMoveLine::VisitFields(engine::FieldVisitor& v) {
    ParticleMover::VisitFields(v);
    v.Field("rect", rect);
}

// ---- coordinator

void ParticleMoveShinny::OnStart(Ref<engine::Transform> root) {
    if (!root) {
        ResetParticles();
        return;
    }
    OnStart(root, widgets::CalculateRelativeWidgetBounds(*root, *root));
}

void ParticleMoveShinny::OnStart(Ref<engine::Transform> root, const widgets::Bounds& rootBounds) {
    // For the root it already has, new bounds are ignored and only the glow restarts; SetBounds
    // refits in that case.
    if (root && root != mRoot) {
        mRoot = root;
        bounds = rootBounds;
        TransformExtension::Default(Ref<engine::Transform>(&transform()), root, true);
        const Vector3 c = rootBounds.center(), s = rootBounds.size();
        Fit(Vector3(c.x, c.y, 0), Vector3(s.x, s.y, 0));
    }
    ResetParticles();
}

void ParticleMoveShinny::SetBounds(const widgets::Bounds& b,
                                   const std::optional<NewTagInfo>& info) {
    Vector3 c = b.center(), s = b.size();
    if (info) {
        c = c + Vector3(info->boundsOffset.x, info->boundsOffset.y, 0);
        s = s + Vector3(info->boundsSize.x, info->boundsSize.y, 0);
    }
    c.z = 0;
    s.z = 0;
    Fit(c, s);
}

void ParticleMoveShinny::Fit(Vector3 centre, Vector3 size) {
    switch (mStyle) {
        case Style::Circle:
            for (auto& m : Elements<ParticleMoveCircle>()) {
                m->center = centre;
                m->percent = percent;
                // Half the longer side: a 200 by 100 button gets a radius of 100.
                m->radius = std::max(size.x, size.y) / 2;
                // Once positions is filled a mover doesn't rebuild it by itself, so without this
                // call it would stay on the old path.
                m->GeneratePath();
            }
            break;
        case Style::Rect:
            for (auto& m : Elements<ParticleMoveLine>()) {
                m->center = centre;
                m->rect = Vector2(size.x, size.y);
                m->percent = percent;
                m->GeneratePath();
            }
            break;
    }
}

// The movers' time isn't reset, so their lap goes on from where it stood.
void ParticleMoveShinny::ResetParticles() {
    gameObject().SetActive(true);
    for (auto& group : Elements<nTweenGroup>()) group->OnSafeStart(false, 1);
}

void ParticleMoveShinny::OnStop() {
    for (auto& group : Elements<nTweenGroup>()) {
        group->StopImmediate();
        group->Clear();
    }
    gameObject().SetActive(false);
}

void ParticleMoveShinny::LateUpdate() {
    const float dt = igoneTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    switch (mStyle) {
        case Style::Circle:
            for (auto& m : Elements<ParticleMoveCircle>()) m->OnUpdate(dt);
            break;
        case Style::Rect:
            for (auto& m : Elements<ParticleMoveLine>()) m->OnUpdate(dt);
            break;
    }
}

void ParticleMoveShinny::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("mStyle", mStyle);
    v.Field("percent", percent);
    v.Field("mRoot", mRoot);
    v.Field("igoneTimeScale", igoneTimeScale);
}

// ---- camera fit

void ResizeCamera::Awake() {
    curCamera = GetComponent<engine::Camera>();
    if (!curCamera) return;
    // Must be read before Resize overwrites the camera's size. A size of 5 with 1280 by 800 gives
    // an aspect of 1.6 and a DesignWidth of 8.
    DesignOrthographicSize = curCamera->orthographicSize;
    DesignAspect = DesignAspectWidth / DesignAspectHeight;
    DesignWidth = DesignOrthographicSize * DesignAspect;
    Resize();
}

void ResizeCamera::Resize() {
    if (!curCamera) return;
    const float aspect = curCamera->aspect();
    // A DesignWidth of 8 needs size 6 on a 4:3 screen, and 6 is used; at aspect 2 it needs only 4,
    // and the designed 5 wins. Starting from the stored design values keeps repeated calls from
    // drifting.
    const float fit = aspect > 0 ? DesignWidth / aspect : DesignOrthographicSize;
    curCamera->orthographicSize = std::max(DesignOrthographicSize, fit);
}

void ResizeCamera::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("DesignOrthographicSize", DesignOrthographicSize);
    v.Field("DesignAspect", DesignAspect);
    v.Field("DesignWidth", DesignWidth);
    v.Field("curCamera", curCamera);
    v.Field("DesignAspectHeight", DesignAspectHeight);
    v.Field("DesignAspectWidth", DesignAspectWidth);
}

void RegisterParticleGlowComponents() {
    using engine::ComponentTypes;
    ComponentTypes::Register<ParticleMoveCircle>("ParticleMoveCircle");
    ComponentTypes::Register<ParticleMoveLine>("ParticleMoveLine");
    ComponentTypes::Register<ParticleMoveShinny>("ParticleMoveShinny");
    ComponentTypes::Register<ResizeCamera>("ResizeCamera");
}

}  // namespace qx
