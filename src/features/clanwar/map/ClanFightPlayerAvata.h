#pragma once
// The figure that marches across the war map from one point to another: the player's own when
// the station changes, pooled copies for other players' moves. It appears, walks straight at the
// speed that makes every march last the template's duration, turned to face its goal, and tells
// its arrival.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Transform.h"
#include "framework/QXBaseBehaviour.h"
#include "rx/Disposable.h"
#include "ui/toolkit/QXRoleSeams.h"

namespace qx::features::clanwar {

class ClanFightPlayerAvata : public QXRefBehaviour {
  public:
    static constexpr int32_t kBody = 2, kFacing = 3, kDuration = 6, kArrival = 7, kAppear = 8,
                             kHide = 9;
    using Done = std::function<void()>;

    bool mLoaded = false;
    // Role models carried while marching; the map's avatars carry none and show their template.
    std::vector<IQXFAIRole*> roles;

    // March from the world position of `from` to `to`; `onFinish` on arrival, not when either
    // end went away on the road.
    void MoveTo(engine::Ref<engine::Transform> from, engine::Ref<engine::Transform> to,
                Done onFinish);
    void HideAvata(Done onFinish);
    // Marches under way (a second march on the same avatar steers it too).
    int32_t Marching() const { return marching_; }

    // The step of one frame: from `at` towards `goal` by `step`, never beyond it.
    static engine::Vector3 Step(engine::Vector3 at, engine::Vector3 goal, float step);

  private:
    void march(engine::Ref<engine::Transform> from, engine::Ref<engine::Transform> to,
               Done onFinish);
    void motion(QXFMotionState state);
    int32_t marching_ = 0;
};

void RegisterAvata();

}  // namespace qx::features::clanwar
