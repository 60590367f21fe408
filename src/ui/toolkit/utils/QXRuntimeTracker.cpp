/*
 * Measures frame rates from the engine's frame counter and unscaled clock and writes them to a
 * label. Awake sets the starting marks, OnEnable starts a routine, and that routine calls Sample
 * and waits, over and over. Sample moves the marks for the current rate forward but leaves the
 * start marks, which the average needs.
 */
#include "ui/toolkit/utils/QXRuntimeTracker.h"

#include <cstdio>
#include <exception>
#include <string>

#include "base/Format.h"
#include "base/StaticReset.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "framework/QXLoader.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {
namespace {

std::string TwoDecimals(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}

}  // namespace

void QXRuntimeTracker::Load(engine::Ref<engine::Transform> root) {
    Utils::LoadComponent<engine::GameObject>(
        TemplateId, root,
        [](engine::Ref<engine::GameObject> go) {
            engine::DontDestroyOnLoad(engine::Ref<engine::Object>(go));
        },
        QXLResType::TemplateScene);
}

// Returned by reference so that callers can both read and set the flag; the registered reset turns
// it off again.
bool& QXRuntimeTracker::Asked() {
    static bool asked = false;
    static StaticResetRegistration reset([] { asked = false; });
    return asked;
}

void QXRuntimeTracker::Awake() {
    startFrames = frames = engine::Time::frameCount();
    startTime = duration = engine::Time::unscaledTime();
}

// The handle check keeps a second routine from starting beside one that still runs.
void QXRuntimeTracker::OnEnable() {
    // Routines stop while the object is inactive; sampling goes on when it comes back.
    if (!running_) running_ = StartRoutine(Run());
}

engine::Routine QXRuntimeTracker::Run() {
    for (;;) {
        Sample();
        co_await engine::WaitForSeconds(interval);
    }
}

void QXRuntimeTracker::Sample() {
    const int32_t c = engine::Time::frameCount();
    const float now = engine::Time::unscaledTime();
    // Guards both divisions below: startTime is never later than duration after Awake. 30 frames
    // in 0.5 seconds give 60.00.
    if (!(now - duration > 0)) return;
    try {
        fps = static_cast<float>(c - frames) / (now - duration);
        averageFps = static_cast<float>(c - startFrames) / (now - startTime);
        frames = c;
        duration = now;
        if (labelInfo)
            labelInfo->set_text(Format(S_T_FPS, TwoDecimals(fps), TwoDecimals(averageFps)));
    } catch (const std::exception&) {
        // A failed format blanks the label rather than ending the routine; the marks have already
        // moved on by then.
        if (labelInfo) labelInfo->set_text(std::string());
    }
}

void QXRuntimeTracker::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("labelInfo", labelInfo);
    v.Field("interval", interval);
    v.Field("fps", fps);
    v.Field("averageFps", averageFps);
    v.Field("startFrames", startFrames);
    v.Field("frames", frames);
    v.Field("duration", duration);
    v.Field("startTime", startTime);
}

}  // namespace qx
