#pragma once

#include <cstdint>
#include <vector>

#include "battle/presentation/field/QXFAIFsmRole.h"

namespace qx::battle::presentation::field {

// A side's commander: invisible, it walks one row behind its team's front general and reports
// its skills' ends.
class QXFAIPlayer : public QXFAIFsmRole {
  public:
    using QXFAIRole::Move;

    static constexpr bool Visable = false;
    static constexpr int32_t blockRowSize = 1;
    static constexpr float kStopDistance = 0.5f;

    std::vector<engine::Ref<QXFAIRole>> generals;
    // Fetch the generals again on every step (scene content sets it).
    bool IsGeneralChange = false;
    int32_t x = 0;
    int32_t y = 0;

    engine::Ref<QXFAIRole> Role();
    // Walks to the middle of the row behind the front general of its side (team 1: the lowest
    // grid; the other side: the highest), one column left or not, when that row is new.
    void FollowTeam();
    void OnSkillFinish();
    // The commander plays opening skills too, and the controller counts their ends.
    void OnBlessingSkillFinish();
    void UpdateVisiable();
    void OnEndMoveInFighting(engine::Ref<IQXFAIRole> host, const QXFActionArgs& args);

  private:
    engine::Ref<QXFAIRole> role_;
};

}  // namespace qx::battle::presentation::field
