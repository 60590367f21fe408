/*
 * Keeps a commander one row beyond the living generals it follows, on the low side for team 1 and
 * on the high side otherwise. FollowTeam picks the cell and starts the run; the stop event brings
 * the cell back to OnEndMoveInFighting, which makes it the role's grid, idles and turns to the
 * next target. The chosen row and column are remembered between calls.
 */
#include "battle/presentation/field/QXFAIPlayer.h"

#include <optional>

#include "battle/engine/creation/QXFBattleRoles.h"
#include "battle/engine/loader/camera/CameraMath.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "network/GameEventConst.h"

namespace qx::battle::presentation::field {

engine::Ref<QXFAIRole> QXFAIPlayer::Role() {
    if (!role_) role_ = gameObject().GetComponent<QXFAIRole>();
    return role_;
}

void QXFAIPlayer::FollowTeam() {
    // The list is kept between calls and fetched again while it is empty or marked as changed.
    if (generals.empty() || IsGeneralChange)
        generals = QXFBattleRoles::HasInstance() ? QXFBattleRoles::Instance().GetGenerals(0)
                                                 : std::vector<engine::Ref<QXFAIRole>>{};
    engine::Vector2 size = QXFBattlePosition::GetCellSize();
    const int32_t w = camera::ToInt32(size.x) * blockRowSize;
    const int32_t h = camera::ToInt32(size.y);
    auto self = Role();
    if (!self || w <= 0) return;
    const bool attacker = self->TeamId() == 1;
    std::optional<int32_t> front;
    for (const auto& g : generals) {
        if (!g || g->Data()->IsDead()) continue;
        int32_t grid = g->Grid();
        if (!front || (attacker ? grid < *front : grid > *front)) front = grid;
    }
    if (!front) return;
    // With 12 cells a row and 10 rows, a lowest grid of 30 gives 18, row 1, for team 1; a highest
    // grid of 90 gives 102, row 8, for the other side. A lowest grid of 5 gives -7, off the board,
    // and the commander stays. The 64-bit sum cannot overflow.
    int64_t index = attacker ? int64_t{*front} - w : int64_t{*front} + w;
    if (attacker ? index < 0 : index >= int64_t{w} * h) return;
    const int32_t r = static_cast<int32_t>(index / w);
    // An unchanged row starts no new run; otherwise the random column below could send the
    // commander sideways on every call.
    if (r == y) return;
    const int32_t c = w / 2 + engine::Random::Range(-1, 1);
    y = r;
    x = c;
    const int32_t cell = c + r * w;
    auto target = QXFBattlePosition::GetFightPosition(cell);
    if (!target) return;
    auto e = QXFActionEvent::Create();
    auto me = engine::Ref<QXFAIPlayer>(this);
    QXFActionEventExtension::AddStopEvent(
        e,
        {me.Token(),
         [me](engine::Ref<IQXFAIRole> host, const QXFActionArgs& args) {
             if (me) me->OnEndMoveInFighting(host, args);
         }},
        {cell});
    // Speed 0 takes the role's own run speed.
    self->Move(target, std::move(e), false, false, false, QXFMotionState::Run, 0, kStopDistance);
}

void QXFAIPlayer::OnEndMoveInFighting(engine::Ref<IQXFAIRole>, const QXFActionArgs& args) {
    auto self = Role();
    if (!self) return;
    // The argument is the cell that FollowTeam attached to the stop event. The pointer form of
    // any_cast yields null for another type, and the grid then stays as it was.
    if (!args.empty())
        if (const auto* index = std::any_cast<int32_t>(&args[0])) self->SetGrid(*index);
    self->Idle(0);
    if (!QXFBattleRoles::HasInstance()) return;
    if (auto next = QXFBattleRoles::Instance().FindNextTarget(self)) self->LookAt(next);
}

void QXFAIPlayer::OnSkillFinish() { Raise(GameEventConst::FINGHT_SKILL_FINISH, true); }

void QXFAIPlayer::OnBlessingSkillFinish() {
    Raise(GameEventConst::FINGHT_BLESSING_SKILL_FINISH, true);
}

void QXFAIPlayer::UpdateVisiable() {
    // Switches off the renderers alone; the object itself is not deactivated, so its role logic
    // can go on.
    for (const auto& r : gameObject().GetComponentsInChildren<engine::Renderer>(true))
        if (r) r->set_enabled(false);
}

}  // namespace qx::battle::presentation::field
