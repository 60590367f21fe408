/*
 * Declares the settings of a path movement together with the state that Play derives from them.
 * Fill suppliedPath and the settings first, then call Play; Update does nothing until a path of at
 * least two points has been built. A subclass can replace ApplyMoveToPathTargets to change what a
 * step does with the percentage.
 */
#pragma once
// Movement of an object along a Catmull-Rom path through given points, at a speed or in a total
// time, shaped by an easing function, optionally facing its way, with a named end message.

#include <any>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace qx {

class nTween : public engine::Behaviour {
  public:
    // The values index the table in GetEasingFunction. A new easing needs the same position in
    // both, and punch must stay past the table's end.
    enum class EaseType {
        easeInQuad = 0,
        easeOutQuad,
        easeInOutQuad,
        easeInCubic,
        easeOutCubic,
        easeInOutCubic,
        easeInQuart,
        easeOutQuart,
        easeInOutQuart,
        easeInQuint,
        easeOutQuint,
        easeInOutQuint,
        easeInSine,
        easeOutSine,
        easeInOutSine,
        easeInExpo,
        easeOutExpo,
        easeInOutExpo,
        easeInCirc,
        easeOutCirc,
        easeInOutCirc,
        linear,
        spring,
        easeInBounce,
        easeOutBounce,
        easeInOutBounce,
        easeInBack,
        easeOutBack,
        easeInOutBack,
        easeInElastic,
        easeOutElastic,
        easeInOutElastic,
        punch,
    };
    using EaseFunction = float (*)(float start, float end, float value);

    class CRSpline {
      public:
        CRSpline() = default;
        explicit CRSpline(std::vector<engine::Vector3> points) : pts(std::move(points)) {}
        std::vector<engine::Vector3> pts;
        // t runs from 0 to 1 over the whole path, with an equal share for each section whatever
        // its length.
        engine::Vector3 Interp(float t) const { return nTween::Interp(pts, t); }
    };

    CRSpline path;
    // The points as given; vector3s holds them with the added end control points.
    std::vector<engine::Vector3> suppliedPath;
    std::vector<engine::Vector3> vector3s;
    float speed = 2;
    float runningTime = 0;
    // Seconds for the whole path: worked out from speed, or the total passed to Play.
    float time = 0;
    engine::Vector3 preUpdate;
    engine::Vector3 postUpdate;
    // Progress before easing; it can pass 1 on the last update.
    float percentage = 0;
    EaseFunction ease = nullptr;
    float lastRealTime = 0;
    bool useRealTime = false;
    EaseType easeType = EaseType::linear;
    bool lookAt = true;
    bool lookAtFrozeX = false;
    bool lookAtFrozeY = false;
    bool lookAtFrozeZ = false;
    bool isLocal = false;
    engine::Ref<engine::Transform> pathTransform;
    std::any extraData;
    engine::Ref<engine::GameObject> EventReceiver;
    std::string CallFunctionName;
    bool isOpenRandom = false;

    void Play(bool reset, float progress, float totalTime);
    void OpenRandom(bool isOpen) { isOpenRandom = isOpen; }
    void RandomRunningTime();
    // Uses the present time value, so call it after Play; the object moves with the next update.
    void SetPercentage(float progress) { runningTime = time * progress; }
    engine::Vector3 Interp_(float t) const;
    float easeT() const;

    static float PathLength(engine::Transform* transform,
                            const std::vector<engine::Vector3>& points, bool isLocal);
    // The result has two more entries than points, one added at each end.
    static std::vector<engine::Vector3> PathControlPointGenerator(
        engine::Transform* transform, const std::vector<engine::Vector3>& points, bool isLocal,
        bool isEditor);
    static engine::Vector3 Interp(const std::vector<engine::Vector3>& pts, float t);

    // The easing function of a type; null for punch, which has no (start, end, value) form.
    static EaseFunction GetEasingFunction(EaseType type);
    static float punch(float amplitude, float value);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Update() override;
    void UpdatePercentage();
    // Also responsible for ending the movement: it disables the component and sends the message.
    virtual void ApplyMoveToPathTargets();

  private:
    void GenerateMoveToPathTargets();
    engine::Vector3 CurrentPosition() const;
    void Place(engine::Vector3 p);
};

}  // namespace qx
