/*
 * Small helpers that start table animations and position tweens and compare positions for the tip
 * dialogs.
 */
#include "ui/framework/TipDialogSupport.h"

#include "ui/framework/QXRefDataExtension.h"
#include "widgets/EventDelegate.h"
#include "widgets/TweenKinds.h"

namespace qx::tips {

void PlayGroup(IQXRefData& table, int id, bool reset, std::function<void()> onFinish) {
    QXRefDataExtension::OnFinish callback;
    if (onFinish) callback = QXRefDataExtension::OnFinish(std::move(onFinish));
    QXRefDataExtension::StartAnimation(table, id, true, reset, std::move(callback), 1);
}

void MoveLocal(engine::GameObject& go, engine::Vector3 to, float duration,
               std::function<void()> onFinish) {
    auto tw = go.GetOrAddComponent<widgets::TweenPosition>();
    tw->worldSpace = false;
    // Starting from the current position lets a second call in mid-move carry on without a jump.
    tw->from = go.transform().localPosition();
    tw->to = to;
    tw->duration = duration;
    tw->delay = 0;
    tw->style = widgets::TweenStyle::Once;
    tw->method = widgets::TweenMethod::Linear;
    tw->PlayForward();
    tw->ResetToBeginning();
    // The tweener is reused between calls, so a callback left from an earlier move must be
    // replaced or removed.
    if (onFinish)
        tw->SetOnFinished(widgets::EventDelegate(std::move(onFinish)));
    else
        tw->RemoveAllOnFinished();
}

bool SamePosition(engine::Vector3 a, engine::Vector3 b) {
    // The limit is a distance of 0.00001: an offset of 0.000005 gives 2.5e-11 and matches, 0.00002
    // gives 4e-10 and does not.
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
}

}  // namespace qx::tips
