// The role's per-frame update, the action timeline it plays piece by piece, motion commands and
// the shot's recoil.
#include <algorithm>
#include <cmath>

#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/role/RoleMath.h"
#include "battle/engine/skill/QXFSkillObject.h"
#include "battle/engine/tables/BattleRecordRules.h"
#include "battle/engine/tables/QXFActionMgr.h"
#include "battlerecords/QXFActionData.h"
#include "battlerecords/QXFRTActionData.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"

namespace qx::battle {

using engine::Ref;
using engine::Vector3;
using Ext = QXFActionEventExtension;

namespace {

constexpr float kShotTurnSpeed = 60.0f;

std::string RoleName(QXFAIRole& role) {
    return "QXFAIRole " + std::to_string(role.Data()->InstanceId);
}

}  // namespace

void QXFAIRole::OnUpdate(float deltaTime) {
    // A NaN added to _actionTime would make every later time comparison false, and the action
    // would never end.
    if (!std::isfinite(deltaTime) || deltaTime < 0) {
        XLogger::LogWarning(RoleName(*this) + ": frame time " + std::to_string(deltaTime) +
                            " is not a time; the frame is skipped");
        return;
    }
    if (_moveFlag) OnUpdateMove(deltaTime);
    if (_actionFlag) OnUpdateAction(deltaTime);
    // Limits how long a role can stay busy: past kBusyLimit its links are dropped and it is freed,
    // even if whatever held it never reported an end.
    if (!free_) {
        busyTime_ += deltaTime;
        if (busyTime_ > kBusyLimit) {
            links_.clear();
            SetIsFree(true);
        }
    }
}

// The event is handed over for good: if the action is not found, it is released here.
void QXFAIRole::ActiveAction(int32_t actionId, int32_t pieceSize, QXFActionEvent::Ptr actionEvent,
                             std::shared_ptr<msg::FightActionResponse> response) {
    auto action = QXFActionMgr::Instance().GetItem(actionId);
    if (!action) {
        if (actionEvent) QXFActionEvent::Release(std::move(actionEvent));
        return;
    }
    ActiveAction(std::move(action), pieceSize, std::move(actionEvent), std::move(response));
}

void QXFAIRole::ActiveAction(std::shared_ptr<msg::QXFAction> action, int32_t pieceSize,
                             QXFActionEvent::Ptr actionEvent,
                             std::shared_ptr<msg::FightActionResponse> response) {
    if (!action) {
        if (actionEvent) QXFActionEvent::Release(std::move(actionEvent));
        return;
    }
    // The runtime copy is made for this call, so it is passed as owned and DropAction releases it
    // later.
    StartAction(QXFActionMgr::GetRuntimeData(action, pieceSize, response), pieceSize,
                std::move(actionEvent), true);
}

// The runtime action belongs to the caller, so it is played as not owned and is not released here.
void QXFAIRole::ActiveAction(std::shared_ptr<msg::QXFRTAction> action, int32_t pieceSize,
                             QXFActionEvent::Ptr actionEvent) {
    StartAction(std::move(action), pieceSize, std::move(actionEvent), false);
}

// Replaces the current action with this one. The checks come before DropAction, so a refused
// action leaves the one now playing undisturbed.
void QXFAIRole::StartAction(std::shared_ptr<msg::QXFRTAction> action, int32_t pieceSize,
                            QXFActionEvent::Ptr actionEvent, bool owned) {
    const bool same = action && action == _action;
    if (!action || !action->get_Items() || action->get_Items()->empty()) {
        XLogger::LogWarning(RoleName(*this) + ": an action without pieces is not played");
        if (actionEvent) QXFActionEvent::Release(std::move(actionEvent));
        // A refused copy has to be released here, unless it is the one still being played.
        if (owned && action && !same) QXFActionMgr::ReleaseRuntimeData(action);
        return;
    }
    // The same copy handed in again keeps whoever owned it.
    const bool keepOwner = same && ownsAction_;
    // Hides the action from DropAction, which would otherwise release the very copy about to be
    // replayed.
    if (same) _action = nullptr;
    DropAction();
    SetIsFree(false);
    const auto count = static_cast<int32_t>(action->get_Items()->size());
    // Asking 5 pieces of an action with 3 plays 3. A smaller count ends the action early, though
    // the first piece plays in any case.
    if (pieceSize > count) {
        XLogger::LogWarning(RoleName(*this) + ": " + std::to_string(pieceSize) +
                            " pieces asked of an action with " + std::to_string(count));
        pieceSize = count;
    }
    _actionFlag = true;
    _action = std::move(action);
    ownsAction_ = owned || keepOwner;
    _actionTime = 0;
    pieceIndex_ = 0;
    pieceSize_ = pieceSize;
    // Read after DropAction has raised it. If it differs later, a callback has started or dropped
    // an action, and this call must not touch the new state.
    const uint64_t serial = actionSerial_;
    if (const auto& first = _action->get_Items()->front()) StartPiece(*first);
    if (actionEvent) {
        // Stored before CallActive, so if the callback replaces the action, DropAction finds the
        // event and releases it.
        actionEvent_ = actionEvent;
        Ext::CallActive(actionEvent, Self());
        if (serial != actionSerial_) return;
    }
    // A step of zero time runs the data with no delay at once instead of on the next frame.
    OnUpdateAction(0);
}

// Ends the action without calling CallStop, which is kept for an action that plays to its end.
// Raising the serial tells code still on the stack that its action has gone.
void QXFAIRole::DropAction() {
    ++actionSerial_;
    _actionFlag = false;
    if (actionEvent_) QXFActionEvent::Release(std::move(actionEvent_));
    actionEvent_ = nullptr;
    if (_action && ownsAction_) QXFActionMgr::ReleaseRuntimeData(_action);
    _action = nullptr;
    ownsAction_ = false;
}

// Sets the Target and HarmList that the piece's motions and buffers work on. Without queued harm
// both keep their earlier values.
void QXFAIRole::StartPiece(const msg::QXFRTActionPiece& piece) {
    if (harms_.empty()) return;
    Target = FindBattleRole(piece.get_TargetInstanceId());
    HarmList.clear();
    auto it = harms_.find(piece.get_Index());
    if (it == harms_.end() || it->second.empty()) {
        XLogger::LogWarning(RoleName(*this) + ": no harm queued for piece " +
                            std::to_string(piece.get_Index()) + "; the piece hits no one");
        return;
    }
    // Only looked at, not removed: this is the hit the next ProcessHarm call for the piece will
    // take.
    const auto& hit = it->second.front();
    if (!hit) return;
    for (const auto& entry : *hit) {
        if (!entry) continue;
        if (auto role = FindBattleRole(entry->get_TargetObjectID()))
            HarmList.insert_or_assign(role, entry);
    }
}

// Runs the data of the current piece that have fallen due, then moves on once its duration has
// passed. It advances at most one piece per call.
void QXFAIRole::OnUpdateAction(float deltaTime) {
    const uint64_t serial = actionSerial_;
    _actionTime += deltaTime;
    const auto pieces = _action ? _action->get_Items() : nullptr;
    if (!pieces || pieceIndex_ < 0 || pieceIndex_ >= static_cast<int32_t>(pieces->size())) {
        _actionFlag = false;
        return;
    }
    const auto cur = (*pieces)[static_cast<size_t>(pieceIndex_)];
    // Time is kept in seconds, while delays and durations are in milliseconds. At 0.25 s, now is
    // 250, so a delay of 200 has fallen due and one of 300 waits.
    const float now = _actionTime * 1000.0f;
    // Held here: a datum may replace the action, whose lists then go back to their pools.
    const auto items = cur ? cur->get_Items() : nullptr;
    for (size_t i = 0; items && i < items->size(); ++i) {
        const auto datum = (*items)[i];
        if (!datum || datum->get_Processed() || !datum->get_Data()) continue;
        const auto data = datum->get_Data();
        if (!(now >= static_cast<float>(data->get_Delay()))) continue;
        // Marked before it runs, so a nested update that reaches the same datum does not run it
        // twice.
        datum->set_Processed(true);
        RunDatum(*data, *cur);
        // The index, time and event now belong to another action, so nothing more may be changed
        // here.
        if (serial != actionSerial_) return;
    }
    // A null piece lasts 0 ms, so it is passed over in a single update.
    const float duration = cur ? static_cast<float>(cur->get_Duration()) : 0.0f;
    if (!(now >= duration)) return;
    ++pieceIndex_;
    if (pieceIndex_ < pieceSize_ && pieceIndex_ < static_cast<int32_t>(pieces->size())) {
        // Time beyond the duration is not carried over: a 1000 ms piece left at 1050 ms starts the
        // next one at 0.
        _actionTime = 0;
        if (const auto& next = (*pieces)[static_cast<size_t>(pieceIndex_)]) StartPiece(*next);
        return;
    }
    _actionFlag = false;
    // Moved out of the member before CallStop, so an action started by the callback cannot release
    // the same event through DropAction. _action itself stays set until the next DropAction.
    if (auto e = std::move(actionEvent_)) {
        actionEvent_ = nullptr;
        Ext::CallStop(e, Self());
        QXFActionEvent::Release(std::move(e));
    }
}

// Motion, skill and buffers can each lead to a new action, so the serial is checked after each of
// them and the rest of a replaced datum is dropped.
void QXFAIRole::RunDatum(const msg::QXFActionData& data, const msg::QXFRTActionPiece& piece) {
    const uint64_t serial = actionSerial_;
    if (const auto& motion = data.get_Motion()) PlayMotionCommand(*motion);
    if (serial != actionSerial_) return;
    if (const auto& anim = data.get_CameraAnim()) {
        if (auto camera = QXServices::Instance().GetService<IQXFBattleCamera>())
            camera->PlayCameraAnimation(*anim, Ref<engine::Transform>(&transform()));
    }
    if (const auto& skill = data.get_Skill())
        QXFSkillObject::Lanuch(Self(), QXFActionMgr::GetRuntimeData(skill, piece.get_Index()));
    if (serial != actionSerial_) return;
    if (const auto& trigger = data.get_Buffer()) TriggerBuffers(*trigger);
    if (serial != actionSerial_) return;
    if (data.__isset.audioId) PlayAudio(data.get_AudioId());
    if (auto scale = TimeScaleOf(data)) OrvStudioTimeScale::set_Scale(*scale);
}

void QXFAIRole::TriggerBuffers(const msg::QXFBufferTrigger& trigger) {
    using Step = BufferTriggerStep;
    for (const auto& step : TriggerSteps(trigger)) {
        // Target is the one StartPiece found, and it may be null. Just that step is then skipped,
        // and the steps on the attacker still run.
        Ref<QXFAIRole> role = step.on == Step::On::Attacker ? Self() : Target;
        if (!role) {
            XLogger::LogWarning(RoleName(*this) + ": no target for buffer " +
                                std::to_string(step.bufferId) + "; skipped");
            continue;
        }
        if (step.op == Step::Op::Activate) {
            role->ActiveBuffer(step.bufferId, QXFBufferType::Normal);
        } else {
            role->CancelBuffer(step.bufferId);
        }
    }
}

void QXFAIRole::PlayMotionCommand(const msg::QXFMotion& motion) {
    // The roles are gathered before any command runs, so a command that changes HarmList cannot
    // break the loop over it.
    std::vector<Ref<QXFAIRole>> selected;
    const auto kind = MotionTargetOf(motion);
    switch (kind) {
        case QXFTargetType::Attacker:
            selected.push_back(Self());
            break;
        case QXFTargetType::Target:
            if (Target) selected.push_back(Target);
            break;
        case QXFTargetType::TeamAttacker:
        case QXFTargetType::TeamTarget: {
            const int32_t team = TeamId();
            // Both team kinds choose among the roles in HarmList alone: TeamAttacker takes those
            // on this role's side, TeamTarget the others. A role that the current hit does not
            // name is not moved.
            const bool sameSide = kind == QXFTargetType::TeamAttacker;
            for (const auto& [role, harm] : HarmList)
                if (role && (role->TeamId() == team) == sameSide) selected.push_back(role);
            break;
        }
        default:
            break;
    }
    for (const auto& role : selected) ApplyMotionCommand(motion, role);
}

// Applies the command to this role without looking at the target kind the motion names.
void QXFAIRole::ProcessQXFMotion(const msg::QXFMotion& motion) {
    ApplyMotionCommand(motion, Self());
}

void QXFAIRole::ApplyMotionCommand(const msg::QXFMotion& motion, const Ref<QXFAIRole>& selected) {
    if (!selected) return;
    // An id takes precedence, and the state is read only when no id is set. Speed and scale follow
    // in either case. The shot is fired by this role, even when another one is selected.
    if (motion.__isset.id) {
        if (motion.get_Id() == kShotMotionId) {
            Shot();
        } else if (auto m = selected->Data()->GetMotion(motion.get_Id())) {
            selected->PlayMotion(m, nullptr, false, 1, false);
        }
    } else if (motion.__isset.state) {
        if (auto m = selected->Data()->GetMotion(MotionStateOf(motion.get_State())))
            selected->PlayMotion(m, nullptr, false, 1, false);
    }
    // Playing the motion or the shot may have destroyed the role, so it is tested again before its
    // animator and transform are used.
    if (!selected) return;
    if (auto speed = AnimationSpeedOf(motion)) {
        if (auto animator = selected->CharacterAnimator()) {
            animator->speed = *speed;
        } else {
            XLogger::LogWarning(RoleName(*selected) +
                                ": no animation controller; the motion's speed is skipped");
        }
    }
    if (!motion.__isset.scale) return;
    if (!gameObject().activeInHierarchy()) return;
    Ref<engine::Transform> part(&selected->transform());
    // Scale is in thousandths of the present size: 1500 on a local scale of 2 aims at 3. The goal
    // is fixed once, so the repeated steps approach it and do not multiply it again.
    const Vector3 goal = part->localScale() * (static_cast<float>(motion.get_Scale()) / 1000.0f);
    StartRoutineRepeatWaitEndOfFrame(
        [part, goal] {
            if (!part) return;
            const Vector3 now = part->localScale();
            // Covers a share of the remaining distance each frame: 0.2 of it at 0.02 s. The clamp
            // lets a frame of 0.1 s or longer land on the goal and not beyond it.
            const float f = std::clamp(engine::Time::deltaTime() * 10.0f, 0.0f, 1.0f);
            part->set_localScale(now + (goal - now) * f);
        },
        [part, goal] {
            // Stops when the magnitudes are within 0.1, or when the transform has gone. The scale
            // is not snapped to the goal at the end.
            return !part || std::fabs(goal.magnitude() - part->localScale().magnitude()) <= 0.1f;
        },
        nullptr);
}

// Aims at shotTarget, then the data's ShotTarget, then the piece's Target, and shoots without
// turning when none is there.
void QXFAIRole::Shot() {
    Ref<QXFAIRole> aim = shotTarget ? shotTarget : Data()->ShotTarget();
    if (!aim) aim = Target;
    if (!aim) {
        Shoot();
        return;
    }
    // Turning takes time, so the callback keeps a Ref and tests it, because the role may be
    // destroyed before the turn ends.
    auto self = Self();
    LookAtAsync(aim,
                Callback<void()>(self.Token(),
                                 [self] {
                                     if (self) self->Shoot();
                                 }),
                kShotTurnSpeed);
}

void QXFAIRole::Shoot() {
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(ShootRoutine());
}

engine::Routine QXFAIRole::ShootRoutine() {
    auto turret = Turret();
    if (!turret) co_return;
    auto& body = transform();
    // Reads the rotation anew on each call, so the turret must be tested after every wait before
    // this is used.
    auto forward = [&turret] { return rolemath::Forward(turret->rotation()); };
    turret->set_position(turret->position() - forward());
    co_await engine::WaitForSeconds(0.1f);
    if (!turret) co_return;
    body.set_position(body.position() - forward() * 0.3f);
    for (int i = 0; i < 10; ++i) {
        if (!turret) co_return;
        turret->set_position(turret->position() + forward() * 0.1f);
        co_await engine::WaitForSeconds(0.03f);
    }
    for (int i = 0; i < 10; ++i) {
        if (!turret) co_return;
        body.set_position(body.position() + forward() * 0.03f);
        co_await engine::WaitForSeconds(0.05f);
    }
    // Reached only when the recoil has run to its end. The exits above leave the role's busy state
    // as it is, and OnUpdate's limit still applies to it.
    SetIsFree(true);
}

}  // namespace qx::battle
