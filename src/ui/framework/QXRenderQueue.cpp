/*
 * Puts one render queue number on the materials of the renderers at and below its object, on
 * waking or after a delay in seconds. Awake picks the path, and both meet in setRenderQueue, which
 * walks the hierarchy through SetQueue.
 */
#include "ui/framework/QXRenderQueue.h"

#include "engine/Assets.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace qx {
namespace {

// Every renderer below, inactive ones too: while a template wakes, its children are not yet
// active in the hierarchy.
void SetQueue(engine::Transform& t, int queue) {
    for (auto& r : t.gameObject().GetComponents<engine::Renderer>()) {
        for (auto& m : r->materials()) {
            if (m) m->set_renderQueue(queue);
        }
    }
    for (int i = 0; i < t.childCount(); ++i) SetQueue(*t.GetChild(i), queue);
}

}  // namespace

void RenderQueueSetting::Awake() {
    if (delay <= 0) {
        setRenderQueue();
    } else {
        StartRoutine(ApplyLater(delay));
    }
}

engine::Routine RenderQueueSetting::ApplyLater(float delay) {
    co_await engine::WaitForSeconds(delay);
    setRenderQueue();
}

void RenderQueueSetting::setRenderQueue() {
    // A queue of zero or less counts as unset. While the object is switched off, _rendQ keeps its
    // old value, so a later call can still apply the number.
    if (rendQ <= 0 || rendQ == _rendQ || !gameObject().activeSelf()) return;
    _rendQ = rendQ;
    SetQueue(transform(), rendQ);
}

void RenderQueueSetting::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("rendQ", rendQ);
    v.Field("delay", delay);
}

}  // namespace qx
