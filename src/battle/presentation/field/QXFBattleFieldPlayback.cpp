// The battle field controller's play-back: one action at a time, harm and deaths, advancing,
// and the end of the fight (result, skip, replay, exit).

#include <algorithm>

#include "base/Format.h"
#include "battle/engine/creation/QXFBattleRoles.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/role/RoleMath.h"
#include "battle/presentation/field/QXFBattleFieldController.h"
#include "engine/GameObject.h"
#include "framework/QXRefThriftBehaviour.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"
#include "ui/toolkit/language/LanguageHelper.h"

namespace qx::battle::presentation {

// Told when an action starts to play, opening skills included, before its attacker acts.
Callback<void(const msg::FightActionResponse&)> QXFBattleFieldObserver::onAction;
// Carries the reason as text; for an action that was started first, it follows onAction for the
// same action.
Callback<void(const msg::FightActionResponse&, const std::string&)>
    QXFBattleFieldObserver::onSkipped;
// Told after the role has taken the harm but before Death runs, so a listener sees a fatal hit
// ahead of the fall.
Callback<void(engine::Ref<QXFAIRole>, const msg::HarmTargetResponse&)>
    QXFBattleFieldObserver::onHarm;
// True when the watchdog ends a silent fight, false when the result screen is being opened. A
// fight ended by force goes on to the result screen, so there true is followed by false.
Callback<void(bool)> QXFBattleFieldObserver::onResult;

// The callbacks are static and outlive a single fight, so a listener stays attached until it is
// replaced or cleared here.
void QXFBattleFieldObserver::Clear() {
    onAction = nullptr;
    onSkipped = nullptr;
    onHarm = nullptr;
    onResult = nullptr;
}

}  // namespace qx::battle::presentation

namespace qx::battle::presentation::field {

namespace {

QXFightLoader& Loader() { return QXFightLoader::Instance(); }
QXFBattleRoles& Roles() { return QXFBattleRoles::Instance(); }

constexpr int8_t kOpEnter = 2;
constexpr int8_t kOpExit = 3;
constexpr int8_t kOpBufferEffect = 4;

// Compares by identity, not by content: two hits with equal numbers are two records, and one
// having landed must not hide the other.
bool Holds(const std::vector<HarmRecord>& records, const HarmRecord& harm) {
    return std::any_of(records.begin(), records.end(),
                       [&harm](const HarmRecord& r) { return r.get() == harm.get(); });
}

}  // namespace

// ---- playing an action

void QXFBattleFieldController::ProcessFightAction(Action action) {
    // A null action is valid and means that the loader has nothing to play; it passes the gate
    // with id 0 and is dealt with in ProcessFightActionHandle.
    currentAction = std::move(action);
    const int32_t id = currentAction ? currentAction->get_Action_id() : 0;
    GuideGate(8, id, [self = Self()] {
        if (self) self->ProcessFightActionHandle();
    });
}

void QXFBattleFieldController::ProcessFightActionHandle() {
    auto& loader = Loader();
    // With nothing to play, either the record is complete and the result follows, or more actions
    // are requested. _sendNextReq allows one open request; ProcessAction clears it when an action
    // arrives.
    if (!currentAction) {
        const auto& fight = loader.Response();
        if (fight && fight->get_Last_action()) {
            if (!isShowFightResult) CallFightResult(false, true);
        } else if (!_sendNextReq) {
            _sendNextReq = true;
            loader.RequestLastestAction();
        }
        return;
    }
    auto action = currentAction;
    const int8_t skillType = action->get_Skill_type();
    auto hud = Hud();
    // Only skill types 1 and 2 have a screen animation. Without a HUD nobody would call back after
    // it, so the action is then played directly.
    if (loader.IsCloseSkillUIAnimation() || (skillType != 1 && skillType != 2) || !hud) {
        ProcessAction(action);
        return;
    }
    // The action is captured by value, so what plays after the animation is the one it was shown
    // for, even if currentAction has changed.
    hud->PlaySkillUIAnimation(action,
                              Callback<void()>(Token(), [this, action] { ProcessAction(action); }));
}

void QXFBattleFieldController::AddFightLog(const msg::FightActionResponse& action) {
    auto hud = Hud();
    if (!hud) return;
    // The text in the current language wins. When the map lacks that language or its entry is
    // null, the plain list below is used instead.
    if (const auto& byLanguage = action.get_Fight_log_map(); byLanguage && !byLanguage->empty()) {
        auto it = byLanguage->find(LanguageHelper::Instance().CurrentUseLanguage());
        if (it != byLanguage->end() && it->second) {
            hud->AddLog(*it->second);
            return;
        }
    }
    if (action.__isset.fight_log_list && action.get_Fight_log_list())
        hud->AddLog(*action.get_Fight_log_list());
}

void QXFBattleFieldController::ProcessAction(Action action) {
    if (!action) return;
    // These flags belong to the action before. They are cleared ahead of the switch because a
    // branch may call CallNextAction at once, and AdvanceOnce would refuse to go on with
    // _nextAction still set.
    _moveToCell = false;
    _nextAction = false;
    _sendNextReq = false;
    // Hands the camera to the team zoom, which updateTeamCenter applies for id 0 alone.
    followCamTeamId = 0;
    InvokeGuarded(QXFBattleFieldObserver::onAction, *action);
    // The HUD is told when the number changes; an action without a round leaves the last one
    // standing.
    if (action->__isset.round && action->get_Round() != round) {
        round = action->get_Round();
        if (auto hud = Hud()) hud->SetRound(round);
    }
    AddFightLog(*action);
    auto& roles = Roles();
    auto updateMp = [](const RoleRef& commander, int32_t mp) {
        if (!commander) return;
        auto data = commander->Data();
        if (!data) return;
        if (auto listener = data->UIListener()) listener->UpdateMP(mp);
    };
    // Sides without a value in the action keep what the HUD shows. A side may also have no
    // commander or no listener, which updateMp passes over.
    if (action->__isset.attacker_mp) updateMp(roles.GetPlayer(true), action->get_Attacker_mp());
    if (action->__isset.target_mp) updateMp(roles.GetPlayer(false), action->get_Target_mp());

    switch (action->get_OpType()) {
        case kOpEnter:
            ProcessEnterAction(action);
            break;
        case kOpExit:
            ProcessExitAction(action);
            break;
        case kOpBufferEffect:
            ProcessBufferEffectAction(action);
            break;
        case QXFightLoader::kOpRevive:
            // Revival comes first, so that the skill and its harm meet a role that is standing
            // again.
            ReviveAction(action);
            normalFightAction(action);
            break;
        default:
            normalFightAction(action);
            break;
    }
}

// Common exit for an action that cannot be played or was given up. It goes on by itself, so a
// caller must not advance as well.
void QXFBattleFieldController::SkipAction(const msg::FightActionResponse& action,
                                          const std::string& why) {
    XLogger::LogWarning(
        Format("Battle field: action {0} skipped: {1}", action.get_Action_id(), why));
    InvokeGuarded(QXFBattleFieldObserver::onSkipped, action, why);
    // The wait is dropped before advancing, since the next action may name its own. Other waits,
    // such as the one for the opening skills, are kept.
    if (waitingFor_ == "skill report" || waitingFor_ == "entering roles") waitingFor_.clear();
    if (opened_) CallNextAction(false);
}

void QXFBattleFieldController::ProcessEnterAction(const Action& action) {
    const auto& attackers = action->get_Attackers();
    const auto& targets = action->get_Targets();
    // The full number is known before the first CreateRole, because a role that is ready at once
    // reports from within that call. Two attackers and one target give 3.
    enterRoleSize =
        static_cast<int32_t>((attackers ? attackers->size() : 0) + (targets ? targets->size() : 0));
    // Nothing enters: nothing would report.
    if (enterRoleSize == 0) {
        CallNextAction(false);
        return;
    }
    Expect("entering roles");
    auto& roles = Roles();
    auto onEnter = QXFBattleRoles::OnFinish(Token(), [this] { onEnterRole(); });
    for (const auto* side : {&attackers, &targets}) {
        if (!*side) continue;
        // The side is told apart by the address of its map: attackers join team 1, targets team 2.
        const int8_t team = side == &attackers ? 1 : 2;
        for (const auto& [grid, unit] : **side) roles.CreateRole(unit, team, grid, onEnter);
    }
}

void QXFBattleFieldController::onEnterRole() {
    // The watchdog sets the size to 0 when it gives up, so roles arriving after that are ignored
    // here.
    if (enterRoleSize < 1) return;
    // Tests the value before the decrement: with three roles entering, the reports see 3, 2 and 1,
    // and the third one goes on.
    if (enterRoleSize-- != 1) return;
    if (waitingFor_ == "entering roles") waitingFor_.clear();
    Reported();
    if (auto hud = Hud())
        for (const auto& role : Roles().Roles()) hud->ShowRoleBar(role);
    CallNextAction(false);
}

// Gives the leaving roles their start cell as destination and turns them towards it. It waits for
// no report, so play-back advances at once, and roles not found are passed over.
void QXFBattleFieldController::ProcessExitAction(const Action& action) {
    auto& roles = Roles();
    for (const auto* ids : {&action->get_AttackerObjectIDMap(), &action->get_TargetObjectIDMap()}) {
        if (!*ids) continue;
        for (const auto& [id, unused] : **ids) {
            (void)unused;
            auto role = roles.GetRole(id);
            if (!role) continue;
            auto start = QXFBattlePosition::GetStartPosition(role->TeamId(), role->Grid());
            role->Data()->moveToPosition = start;
            if (!start) continue;
            // Face the start cell, turning about the vertical axis only.
            engine::Vector3 to = start->position() - role->transform().position();
            // A start cell at a different height would otherwise tilt the role.
            to.y = 0;
            auto& t = role->transform();
            t.set_rotation(rolemath::LookRotation(to, t.rotation()));
        }
    }
    CallNextAction(false);
}

// Lands its harm without an attacker or a machine. Since no report will follow, it advances by
// itself once the last record is in.
void QXFBattleFieldController::ProcessBufferEffectAction(const Action& action) {
    const auto& targets = action->get_AttackTargetList();
    if (!targets || targets->empty()) {
        SkipAction(*action, "a buffer-effect action without targets");
        return;
    }
    auto& roles = Roles();
    for (const auto& target : *targets) {
        if (!target || !target->get_HarmTargetList()) continue;
        for (const auto& harm : *target->get_HarmTargetList())
            if (harm) ProcessHarmData(roles.GetRole(harm->get_TargetObjectID()), harm);
    }
    CallNextAction(false);
}

// A record not marked dead means that its target is alive after this action, so that target is
// revived; targets marked dead stay as they are.
void QXFBattleFieldController::ReviveAction(const Action& action) {
    const auto& targets = action->get_AttackTargetList();
    if (!targets) return;
    auto& roles = Roles();
    for (const auto& target : *targets) {
        if (!target || !target->get_HarmTargetList()) continue;
        for (const auto& harm : *target->get_HarmTargetList())
            if (harm && !harm->get_Dead())
                if (auto role = roles.GetRole(harm->get_TargetObjectID())) role->Revive();
    }
}

void QXFBattleFieldController::normalFightAction(const Action& action) {
    auto attacker = Roles().GetRole(action->get_AttackerObjectID());
    if (!attacker) {
        SkipAction(*action, Format("no role {0} attacks", action->get_AttackerObjectID()));
        return;
    }
    attacker->Data()->SetDander(action->get_AttackerDander());
    const int8_t skillType = action->get_Skill_type();
    // Types 1 and 2 are the ones announced on screen; their tag on the HUD is switched off for
    // team 1 alone.
    if ((skillType == 1 || skillType == 2) && attacker->TeamId() == 1)
        if (auto hud = Hud()) hud->SetSkillTagBuffer(attacker->Data()->InstanceId, false);
    if (!doFightAction(attacker, action)) SkipAction(*action, "SkilId is zero");
}

// Hands one skill to the attacker's machine and returns false, with nothing changed, when the
// action has no skill id. The caller then has to skip the action, as no report will come.
bool QXFBattleFieldController::doFightAction(const RoleRef& attacker, const Action& action) {
    if (action->get_SkillID() < 1) {
        XLogger::LogError("SkilId is zero");
        return false;
    }
    auto data = attacker->Data();
    // Set before PreSkillHarmData, which makes the harm copies for this skill;
    // LandHarmOfSkillGivenUp later compares the same field to know whose copies the role holds.
    data->CurrentSkillRunTimeData = action;
    attacker->PreSkillHarmData();
    landed_.clear();
    RoleRef target;
    if (const auto& list = action->get_AttackTargetList(); list && !list->empty() && list->front())
        target = Roles().GetRole(list->front()->get_TargetObjectID());
    // The first attack target gives the aim. It may be null when the list is empty or the role is
    // not on the field.
    data->SetShotTarget(target);
    // Set before UseSkill, because OnSkillFinish ignores a report that arrives while no skill is
    // awaited. Opening skills are left out: they share one wait, set by ActiveCmdSkill.
    if (action->get_OpType() != QXFightLoader::kOpCommandSkill) Expect("skill report");
    attacker->UseSkill(action->get_SkillID());
    return true;
}

// ---- harm

void QXFBattleFieldController::ProcessHarmData(
    RoleRef role, const std::shared_ptr<msg::HarmTargetResponse>& harm) {
    if (!role || !harm) return;
    // All harm of a skill given up has landed already, so an effect that still carries one of its
    // records must not take the HP a second time.
    if (Holds(givenUp_, harm)) {
        XLogger::LogWarning(Format("Battle field: harm on {0} from a skill given up came late",
                                   harm->get_TargetObjectID()));
        return;
    }
    // Noted before the effects run, so that the record counts as landed from here on.
    landed_.push_back(harm);
    if (harm->__isset.bufferList && harm->get_BufferList())
        role->HandleBuffer(*harm->get_BufferList(), QXFBufferType::Normal);
    // The role signals a fatal hit with code -1. The callback writes to this local, so it has to
    // be called before ProcessHarmData returns.
    bool dead = false;
    role->ProcessHarmData(*harm, Callback<void(RoleRef, int32_t)>([&dead](RoleRef, int32_t code) {
        if (code == -1) dead = true;
    }));
    InvokeGuarded(QXFBattleFieldObserver::onHarm, role, *harm);
    // The role is tested again because the harm or the observer may have removed it. The camps are
    // checked after Death, so that they see the fallen role as dead.
    if (dead && role) {
        role->Death();
        CheckDeadStateCamp(role);
    }
}

// Example: of two records on one target the machine has handed out the copy of the first. That
// copy is in landed_, so only the second lands now, and givenUp_ ends up with both records and
// both copies.
void QXFBattleFieldController::LandHarmOfSkillGivenUp(const Action& action) {
    auto& roles = Roles();
    auto attacker = roles.GetRole(action->get_AttackerObjectID());
    engine::Ref<QXFAIData> data = attacker ? attacker->Data() : engine::Ref<QXFAIData>();
    // Ended first, so that an attacker falling to this harm reports nothing.
    if (attacker) attacker->UseSkilling = false;
    // The copies PreSkillHarmData made, one per attack target present, are what the machine
    // hands out; an entry counts as landed when either it or its copy has.
    const bool hasCopies = data && data->CurrentSkillRunTimeData == action;
    std::vector<HarmRecord> records;
    size_t copyIndex = 0;
    if (const auto& targets = action->get_AttackTargetList()) {
        for (const auto& target : *targets) {
            if (!target) continue;
            HarmRecords copies;
            if (hasCopies && copyIndex < data->CurrentHarmData.size())
                copies = data->CurrentHarmData[copyIndex].Harms;
            // Advances for a target without harm too, but not for a null one, to keep step with
            // the copies. For the targets A, null, B the copies of A are at index 0 and those of B
            // at index 1.
            ++copyIndex;
            const auto& list = target->get_HarmTargetList();
            if (!list) continue;
            for (size_t i = 0; i < list->size(); ++i) {
                const auto& harm = (*list)[i];
                if (!harm) continue;
                // Record and copy are paired by position; a shorter list of copies leaves the
                // remaining records without one.
                HarmRecord copy = copies && i < copies->size() ? (*copies)[i] : nullptr;
                const bool landed = Holds(landed_, harm) || (copy && Holds(landed_, copy));
                if (!landed) ProcessHarmData(roles.GetRole(harm->get_TargetObjectID()), harm);
                records.push_back(harm);
                if (copy) records.push_back(std::move(copy));
            }
        }
    }
    // A later stage of the silent machine finds nothing left to hand out.
    if (hasCopies) {
        data->CurrentHarmData.clear();
        data->SplitHarmDatas();
    }
    // Assigned after the loop, because ProcessHarmData refuses what givenUp_ holds and would have
    // turned away the very harm landed above. The list replaces that of the skill given up before.
    givenUp_ = std::move(records);
    landed_.clear();
}

void QXFBattleFieldController::ProcessHarmData(const HarmGroups& harmDatas) {
    auto& roles = Roles();
    // The target is looked up for each record, as one group may hit several roles.
    for (const auto& group : harmDatas) {
        if (!group.Harms) continue;
        for (const auto& harm : *group.Harms)
            if (harm) ProcessHarmData(roles.GetRole(harm->get_TargetObjectID()), harm);
    }
}

// Reads the two lists as CheckDeadStateCamp last filled them. One living role keeps a camp in
// play, while null entries and roles without data do not.
bool QXFBattleFieldController::SomeCampAllDead() const {
    auto allDead = [](const std::vector<RoleRef>& camp) {
        for (const auto& r : camp)
            if (r && r->Data() && !r->Data()->IsDead()) return false;
        return true;
    };
    return allDead(campList1) || allDead(campList2);
}

void QXFBattleFieldController::CheckDeadStateCamp(const RoleRef& deathRole) {
    campList1.clear();
    campList2.clear();
    // Only a general's fall can wipe out a side: for any other unit the camps stay unsorted, and
    // two empty camps would read as a side wiped out and end a fight still in play.
    if (!deathRole || !deathRole->Data() || !deathRole->Data()->IsGeneral) return;
    const int32_t team = deathRole->TeamId();
    // campList1 is the side of the fallen general, whichever team that is, not team 1. Units of
    // all kinds are sorted in, so a side is out when its last unit is dead.
    for (const auto& r : Roles().Roles())
        (r->TeamId() == team ? campList1 : campList2).push_back(r);
    if (!SomeCampAllDead()) return;
    // Leaves three real seconds before the fight ends. The test is repeated then because a role
    // may have been revived meanwhile, or the fight ended by another path.
    After(
        3.0f,
        [this] {
            if (SomeCampAllDead() && !_isFightEnd) CallFightResult(false, true);
        },
        true);
}

// ---- advancing

void QXFBattleFieldController::CallNextAction(bool fromNetData) {
    (void)fromNetData;
    // Steps that finish at once call back in here; they run one after another rather than
    // nested, so a run of actions that need no report cannot deepen the stack.
    if (advancing_) {
        // Several calls during one step merge into a single further pass.
        advanceAgain_ = true;
        return;
    }
    advancing_ = true;
    do {
        advanceAgain_ = false;
        // The loop ends when a step has torn the controller down, even if another pass was asked
        // for.
        AdvanceOnce();
    } while (advanceAgain_ && !IsCalledDestroy());
    advancing_ = false;
}

// Starts the moves that go with an action and returns true if at least one role is now moving, in
// which case OnMoveFinish carries on. With four entries, one role dead and one already on its
// grid, _moveSum becomes 2.
bool QXFBattleFieldController::MoveToCells(const Action& action) {
    auto& cells = *action->get_MoveToCell();
    auto& roles = Roles();
    // The ids are gathered first because erasing from the map while walking it would break the
    // iteration. The dead are removed from the action's own map, not from a copy.
    _deadList.clear();
    for (const auto& [id, grid] : cells) {
        (void)grid;
        auto role = roles.GetRole(id);
        if (role && role->Data()->IsDead()) _deadList.push_back(id);
    }
    for (int32_t id : _deadList) cells.erase(id);
    _moveSum = 0;
    for (const auto& [id, grid] : cells) {
        auto role = roles.GetRole(id);
        if (!role || role->Grid() == grid) continue;
        ++_moveSum;
        auto cell = QXFBattlePosition::GetFightPosition(grid);
        auto data = role->Data();
        data->MoveDir = cell ? rolemath::Normalized(cell->position() - role->transform().position())
                             : engine::Vector3::zero();
        data->moveToPosition = cell;
        // The grid changes when the move starts, not when it ends, so others already see the role
        // on its new cell while it walks.
        role->SetGrid(grid);
        role->Move();
    }
    if (_moveSum <= 0) return false;
    // Two marks keep AdvanceOnce from starting this move again: this one on the action itself, and
    // _moveToCell for the time until the next action plays.
    action->set_Isplay(true);
    _moveToCell = true;
    Expect("move report");
    return true;
}

void QXFBattleFieldController::AdvanceOnce() {
    // Returning here loses nothing: the end of the run and the last entering role each lead back
    // into play-back, and after the result there is nothing to advance.
    if (!isInFightPosition || enterRoleSize >= 1 || isShowFightResult) return;
    auto& loader = Loader();
    auto action = loader.CurrentAction();
    // The moves of the action just played come before the next action, so that its roles start
    // from their new cells.
    if (action && action->get_MoveToCell() && !action->get_Isplay() && !_moveToCell)
        if (MoveToCells(action)) return;
    // -2 leads to the result or to a request for more actions, 0 starts the next action, and any
    // other value leaves the field as it is until CallNextAction is called again.
    switch (loader.RoleIsFreeInNextAction()) {
        case -2:
            if (_sendNextReq) return;
            _sendNextReq = true;
            if (loader.Response() && loader.Response()->get_Last_action()) {
                _isFightEnd = true;
                CallFightResult(false, true);
            } else {
                loader.RequestLastestAction();
            }
            return;
        case 0:
            // Keeps a second report from stepping the loader on twice; ProcessAction clears the
            // flag once the new action plays.
            if (_nextAction) return;
            _nextAction = true;
            NextAction();
            return;
        default:
            return;
    }
}

void QXFBattleFieldController::NextAction() {
    auto& loader = Loader();
    // The pause is tested first, so that the loader is not stepped on while paused. If there is no
    // step, _nextAction is cleared below and a later call may try again.
    if (!loader.IsPause && loader.Next()) {
        ProcessFightAction(loader.CurrentAction());
        return;
    }
    _nextAction = false;
}

// ---- the end of the fight

void QXFBattleFieldController::CallFightResult(bool isForce, bool sendReq) {
    // May be called from several places for the same end; each call schedules its own timer, and
    // CallFightResultWait lets the first one through.
    After(0.7f, [this, isForce, sendReq] { CallFightResultWait(isForce, sendReq); });
}

void QXFBattleFieldController::SendFightEnd(bool sendReq) {
    // A replay has been reported before, so its end is not sent again.
    if (sendReq && !Loader().IsReplay()) Loader().RequestFightEnd();
}

void QXFBattleFieldController::CallFightResultWait(bool isForce, bool sendReq) {
    if (isShowFightResult) return;
    // Set at once rather than when the screen opens: it stops the watchdog and AdvanceOnce and
    // turns away further calls during the delays below.
    isShowFightResult = true;
    waitingFor_.clear();
    auto& loader = Loader();
    const int8_t state = loader.Response() ? loader.Response()->get_Fight_state() : 0;
    // State 0 asks the guide with 2, state 2 with 6, and any other state with 1. Without a
    // response the state counts as 0.
    const int32_t advance = state == 0 ? 2 : state == 2 ? 6 : 1;
    auto gate = [self = Self(), advance] {
        if (self)
            self->GuideGate(
                4, advance,
                [self] {
                    if (self) self->LoadFightResult();
                },
                true);
    };
    // A forced end plays no closing scene. Time is released before the gate, because the gate may
    // freeze it again for a guide.
    if (isForce) {
        SendFightEnd(sendReq);
        Roles().HideALL();
        if (mCamera) mCamera->set_enabled(false);
        OrvStudioTimeScale::set_Frozen(false);
        gate();
        return;
    }
    // The last enemies may still be falling, so the field is polled every half second and Win runs
    // once all of team 2 is dead. The shared flag serves both the action and the stop condition,
    // so Win is not called twice.
    if (state == 1) {
        auto timers = fightTimers_;
        auto won = std::make_shared<bool>(false);
        auto handle = QXTickHelper::Repeat(
            QXTickHelper::Action(Token(),
                                 [won] {
                                     if (*won) return;
                                     auto& roles = Roles();
                                     for (const auto& r : roles.Roles())
                                         if (r->TeamId() == 2 && !r->Data()->IsDead()) return;
                                     *won = true;
                                     roles.Win(1);
                                 }),
            0.5f, 0.5f, QXTickHelper::Condition([won] { return *won; }),
            static_cast<IDisposableOnDestroy*>(this));
        if (handle) timers->Add(handle);
    }
    // The two delays add up to 2.5 s; with the 0.7 s of CallFightResult the result comes about 3.2
    // s after the end was called.
    After(0.5f, [this, sendReq, gate] {
        After(2.0f, [this, sendReq, gate] {
            SendFightEnd(sendReq);
            gate();
        });
    });
}

void QXFBattleFieldController::LoadFightResult() {
    XLogger::Log("End Fight");
    InvokeGuarded(QXFBattleFieldObserver::onResult, false);
    const int32_t screen = Loader().IsChildFight() ? kChildResultView : kResultPanel;
    SceneMgr::Instance().LoadAsync(
        screen, IQXSceneViewer::OnLoaded([self = Self()](SceneMgr::Viewer viewer) {
            // The roles and the camera go only when the result screen is there, so the field stays
            // visible while it loads.
            if (!self || !viewer) return;
            auto& roles = Roles();
            roles.HideALL();
            if (self->mCamera) self->mCamera->set_enabled(false);
            roles.RecoveryTank();
            if (auto data = viewer.As<QXBaseRefThriftBehaviour<msg::RpgFightResponse>>())
                data->SetQXThriftData(Loader().Response());
        }),
        false, false);
}

void QXFBattleFieldController::OnSkip() {
    if (isShowFightResult) return;
    auto& loader = Loader();
    // Without a current action there is nothing to skip, for instance before the first one has
    // been loaded.
    if (!loader.CurrentAction()) return;
    loader.RequestSkip();
}

// Starts the held fight over from the loading of the roles; the HUD and the scene stay as they
// are. The state is reset before LoadRoles, whose chain may go straight into the opening.
void QXFBattleFieldController::Replay() {
    // What the last play scheduled belongs to it alone.
    fightTimers_->Dispose();
    // A new group is needed because After drops actions whose group is disposed.
    fightTimers_ = std::make_shared<rx::CompositeDisposable>();
    currentAction = nullptr;
    _sendNextReq = false;
    moveToFightCount = 0;
    moveToFightSum = 0;
    isInFightPosition = false;
    _moveToCell = false;
    _nextAction = false;
    cmdSkillCount = 0;
    cmdSkillSum = 0;
    enterRoleSize = 0;
    _moveSum = 0;
    _executeFsms.clear();
    waitingFor_.clear();
    silentWaits_ = 0;
    // The opening runs again, and until beginFight a skipped opening skill must not advance
    // play-back.
    opened_ = false;
    // The replay lands the same records again.
    landed_.clear();
    givenUp_.clear();
    if (mCamera) mCamera->set_enabled(true);
    Loader().Replay();
    LoadRoles();
}

// Both HUD ids are removed without asking which one is open. The loader is cleared last, since
// that also takes down this controller.
void QXFBattleFieldController::OnExit() {
    auto& screens = SceneMgr::Instance();
    screens.Remove(kFightHud, false, true);
    screens.Remove(kChildFightHud, false, true);
    Loader().ClearAll(false);
}

}  // namespace qx::battle::presentation::field
