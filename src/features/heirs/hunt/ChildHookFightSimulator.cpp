/*
 * Runs a small mock battle in which children and bandits walk at each other, strike and are
 * replaced by new waves. StartSimulate reads the formations, loads both sides asynchronously and
 * starts two repeating timers: StepPass moves each role's state machine on, and WaveTick brings
 * more bandits. A role holds no pointer to the simulator, only callbacks set in attachRole,
 * through which it searches for targets, reports kills and asks to be removed. Two roles are tied
 * by weak links: mTarget on the hunter and mAttack on the hunted, which must be changed together.
 * Clear ends a run and must come before another StartSimulate can take effect.
 */
#include "features/heirs/hunt/ChildHookFightSimulator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "battle/engine/loader/formation/Formation.h"
#include "battle/engine/skill/QXFSkillObject.h"
#include "battle/engine/tables/QXFActionMgr.h"
#include "battle/presentation/field/QXRoleLoader.h"
#include "battle/presentation/hud/QXFBloodUI.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Layers.h"
#include "engine/Random.h"
#include "features/heirs/children/ChildrenManger.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "state/generals/GeneralMgr.h"
#include "widgets/FollowTarget.h"

namespace qx::features::heirs {

namespace {
using battle::QXFAIRole;
using engine::Ref;
using engine::Vector3;
using RolePtr = ChildHookFightSimulateRole::Ptr;

// Straight-line distance with height included, so a difference in y counts against the stop,
// revert and hurt ranges too.
float Distance(Vector3 a, Vector3 b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// Both bounds included.
int32_t RandomInt(int32_t min, int32_t max) {
    // An empty or reversed range gives min. The engine's integer range leaves its upper end out,
    // hence the + 1 below: RandomInt(0, 2) can give 0, 1 or 2.
    if (max <= min) return min;
    return engine::Random::Range(min, max + 1);
}

// Wraps a member function as an action event that holds the role weakly. An event that fires after
// the role is gone does nothing, and a pending event does not keep the role alive.
QXFActionEvent::OnActionEvent Hook(const std::weak_ptr<ChildHookFightSimulateRole>& weak,
                                   void (ChildHookFightSimulateRole::*member)()) {
    return QXFActionEvent::OnActionEvent([weak, member](Ref<IQXFAIRole>, const QXFActionArgs&) {
        if (auto self = weak.lock()) ((*self).*member)();
    });
}

// A battle role's own give-back only resets it in place; the skirmish's roles then go back to
// their pool (or away), so the dead do not pile up on the field.
void GiveBack(const Ref<QXFAIRole>& role) {
    // The hit hook and the target are dropped before pooling, so a reused battle role does not
    // call into an old fight. The qualified call below bypasses the override that only resets in
    // place, and the reference is tested again because the reset ran in between.
    if (!role) return;
    role->onHarmExtend = nullptr;
    role->Target = nullptr;
    role->PoolPush();
    if (role) role->QXBaseRefPoolBehaviour::PoolPush();
}
}  // namespace

// ---- one role

Vector3 ChildHookFightSimulateRole::Position() const {
    // During a pass this is the place noted at its start, so the result does not depend on which
    // role is stepped first. Otherwise the transform is read, and a role without a battle role
    // reports the origin.
    if (slot_ != kNoSlot) return passPosition_;
    return Role ? Role->transform().position() : Vector3{};
}

// mTarget may still point at a role that died or left the field; this filters such targets out, so
// callers can use the result's Role directly.
RolePtr ChildHookFightSimulateRole::liveTarget() const {
    auto t = mTarget.lock();
    if (!t || !t->Live() || !t->Role || t->removed) return nullptr;
    return t;
}

// Asks the simulator for a target. The answer is more than a yes or no: FindTarget has by then
// also set mTarget and the claim on the target, which liveTarget reads afterwards.
bool ChildHookFightSimulateRole::search() {
    auto self = shared_from_this();
    if (!FindTarget) return false;
    auto found = FindTarget(self);
    return found && found->Live() && found->Role;
}

// Shifts the point on the ground plane, with noisy.x as the lower and noisy.y as the upper bound
// for both axes. With noisy {1, 1} the shift is exactly 1 on each: (3, 0, 4) becomes (4, 0, 5).
// Height is kept.
Vector3 ChildHookFightSimulateRole::noisyPoint(Vector3 at) const {
    at.x += engine::Random::Range(noisy.x, noisy.y);
    at.z += engine::Random::Range(noisy.x, noisy.y);
    return at;
}

// The two kinds of move differ in how they end. A walk home ends in OnEndRevert, which frees the
// busy flag; a chase only falls back to the idle motion, since it never set the flag and the next
// step may already choose something else.
void ChildHookFightSimulateRole::moveTo(Vector3 point, bool revert) {
    if (!Role) return;
    auto e = QXFActionEvent::Create();
    std::weak_ptr<ChildHookFightSimulateRole> weak = weak_from_this();
    if (revert) {
        QXFActionEventExtension::AddStopEvent(e,
                                              Hook(weak, &ChildHookFightSimulateRole::OnEndRevert));
    } else {
        QXFActionEventExtension::AddStopEvent(
            e, QXFActionEvent::OnActionEvent([weak](Ref<IQXFAIRole>, const QXFActionArgs&) {
                if (auto self = weak.lock())
                    if (self->Role && self->Live())
                        self->Role->PlayMotion(QXFMotionState::Idle, nullptr, true, 1, false);
            }));
    }
    // The move itself keeps the role turning towards the point (its look-at flag); an attack
    // turns it at once.
    Role->Move(point, std::move(e), true, false, true, QXFMotionState::Run, moveSpeed,
               stopDistance);
}

// Gathers what the role sees into a tick, lets the state table choose an action, carries it out
// and only then takes over the next state.
void ChildHookFightSimulateRole::Step() {
    if (!Role || removed) return;
    auto target = liveTarget();
    // The target's distance is 0 when there is no target, so it means something only together with
    // the flag before it.
    SkirmishTick tick{mState,
                      isBusy,
                      Distance(Position(), bornPosition),
                      target != nullptr,
                      target ? Distance(Position(), target->Position()) : 0.f,
                      false};
    auto step = StepSkirmishRole(tick, stopDistance, revertDistance);
    if (step.searched) {
        // The table searches here: the search claims what it finds.
        tick.searchFinds = search();
        // The table is asked a second time with the search's result filled in; the other tick
        // values stay as they were before the search. The target is read again because the search
        // may have replaced it.
        step = StepSkirmishRole(tick, stopDistance, revertDistance);
        target = liveTarget();
    }
    switch (step.action) {
        case SkirmishAction::ClearBusy:
            isBusy = false;
            break;
        case SkirmishAction::PlayIdle:
            if (Role->IsMoving()) Role->StopMove(false);
            Role->PlayMotion(QXFMotionState::Idle, nullptr, true, 1, false);
            break;
        case SkirmishAction::Attack:
            // The table decided from the tick, but a target can be missing by now, so both target
            // actions check once more.
            if (target) startAttack(target);
            break;
        case SkirmishAction::ChaseTarget:
            if (target) moveTo(noisyPoint(target->Position()), false);
            break;
        case SkirmishAction::WalkHome:
            // Stays set until OnEndRevert clears it, which tells the table on later steps that the
            // walk is still under way.
            isBusy = true;
            moveTo(bornPosition, true);
            break;
        default:
            break;
    }
    // Only a real change is reported, and a role removed while its action ran keeps the state it
    // left with.
    if (!removed && mState != step.next) {
        mState = step.next;
        changed();
    }
}

int32_t ChildHookFightSimulateRole::GetSkillId() const {
    if (skillIds.empty()) return ChildHookFightSimulator::kDefaultAction;
    if (skillIds.size() == 1) return skillIds.front();
    // With three actions the index is drawn from 0 to 2, each strike anew.
    return skillIds[static_cast<size_t>(RandomInt(0, static_cast<int32_t>(skillIds.size()) - 1))];
}

// Starts one strike. An action id unknown to the table falls back to kDefaultAction; if that is
// missing too, the method returns before the busy flag is set, so the role is not stuck waiting
// for an end event.
void ChildHookFightSimulateRole::startAttack(const RolePtr& target) {
    auto& table = battle::QXFActionMgr::Instance();
    auto action = table.GetItem(GetSkillId());
    if (!action) action = table.GetItem(ChildHookFightSimulator::kDefaultAction);
    if (!action) {
        XLogger::LogWarning("ChildHookFightSimulator: no action " +
                            std::to_string(ChildHookFightSimulator::kDefaultAction) +
                            " in the action table; the role does not strike");
        return;
    }
    isBusy = true;
    Role->LookAt(target->Role);
    // Earlier events are cleared before the hit hook, the target and the stop event of this strike
    // are put in place.
    Role->ClearEvents();
    std::weak_ptr<ChildHookFightSimulateRole> weak = weak_from_this();
    Role->onHarmExtend = Callback<void()>([weak] {
        if (auto self = weak.lock()) self->OnHarm();
    });
    Role->Target = target->Role;
    auto e = QXFActionEvent::Create();
    QXFActionEventExtension::AddStopEvent(e, Hook(weak, &ChildHookFightSimulateRole::OnEndAttack));
    Role->ActiveAction(action, 1, std::move(e), nullptr);
}

// Ends a strike for either team. A role that died in mid-strike gets no idle motion over its death
// motion, but the flag is still cleared and the reward point still reported.
void ChildHookFightSimulateRole::OnEndAttack() {
    if (!Role) return;
    Role->Target = nullptr;
    if (Live()) Role->PlayMotion(QXFMotionState::Idle, nullptr, true, 1, false);
    isBusy = false;
    if (onReward) onReward(Position());
}

void ChildHookFightSimulateRole::OnEndRevert() {
    // A dead role is left alone: a late stop event must not turn Dead back into Idle.
    if (!Role || !Live()) return;
    mState = State::Idle;
    changed();
    Role->PlayMotion(QXFMotionState::Idle, nullptr, true, 1, false);
    isBusy = false;
}

// One hit is one death; no health is kept. The blood number is requested first, while the victim
// still has its battle role to follow.
void ChildHookFightSimulateRole::kill(const RolePtr& victim) {
    // A role already dead has its number and its removal under way.
    if (!victim || !victim->Live() || victim->removed) return;
    if (onBlood) onBlood(victim);
    victim->CallDeath();
}

void ChildHookFightSimulateRole::OnHarm() {
    // Bandits' blows harm nobody: children never fall.
    if (team != ChildHookFightSimulator::kChildTeam) return;
    auto target = mTarget.lock();
    if (!target) return;
    kill(target);
    // The draw has 101 possible values. With a rate of 50, the draws 0 to 49 spread the hit to the
    // target's neighbours; with 0 no draw does.
    if (RandomInt(0, 100) >= mutliHurtRate || !FindHurtTargets) return;
    for (const auto& other : FindHurtTargets(target)) kill(other);
}

// Marks the role dead, frees its claim and leaves the body lying until the timer asks for removal.
// The role stays in the simulator's list until then.
void ChildHookFightSimulateRole::CallDeath() {
    // Set before the move is stopped below: both move endings check Live(), so a stop event fired
    // by StopMove finds the role dead and changes nothing.
    mState = State::Dead;
    isBusy = false;
    changed();
    // The claim is released only if it is still this role's own, as another hunter may have taken
    // it over. The target then reports the change, so searches later in the same pass see it as
    // free.
    if (auto t = mTarget.lock())
        if (t->mAttack.lock().get() == this) {
            t->mAttack.reset();
            t->changed();
        }
    mTarget.reset();
    if (Role) {
        if (Role->IsMoving()) Role->StopMove(false);
        Role->PlayMotion(QXFMotionState::Dead, nullptr, false, 1, false);
    }
    // A second call replaces the pending removal instead of adding another one.
    if (deleteTimer_) deleteTimer_->Dispose();
    std::weak_ptr<ChildHookFightSimulateRole> weak = weak_from_this();
    deleteTimer_ = QXTickHelper::Waitfor(QXTickHelper::Action([weak] {
                                             auto self = weak.lock();
                                             if (self && self->onDelete) self->onDelete(self);
                                         }),
                                         dispearDuration);
}

void ChildHookFightSimulateRole::DisposeTimer() {
    if (deleteTimer_) deleteTimer_->Dispose();
    deleteTimer_ = nullptr;
}

// ---- the simulator

std::vector<engine::Vector2> ChildHookFightSimulator::Offsets(const SimulateFormationSetting& s,
                                                              int32_t count, bool facingDown) {
    using battle::Formation;
    // A negative count becomes 0 and 500 becomes 200, before the generator allocates anything.
    const int32_t n = std::clamp(count, 0, kMaxFormationCount);
    // The grid distance is given in thousandths: 1500 spaces the roles 1.5 apart. A null result,
    // for a refused shape, turns into an empty list below.
    auto made = Formation::CreateFormation(
        static_cast<Formation::FormationTypes>(s.formationType), n,
        static_cast<float>(s.gridDistance) / 1000.f, s.secondParameter,
        facingDown ? Formation::FormationDirect::Down : Formation::FormationDirect::Up);
    return made ? std::move(*made) : std::vector<engine::Vector2>{};
}

// Only settings are offered here; run state such as roles, formations and cameras is not. The keys
// repeat the members' spelling, odd letters included.
void ChildHookFightSimulator::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("stopDistance", stopDistance);
    v.Field("moveSpeed", moveSpeed);
    v.Field("roundDuration", roundDuration);
    v.Field("revertDistance", revertDistance);
    v.Field("dispearDuration", dispearDuration);
    v.Field("maxEnemyCount", maxEnemyCount);
    v.Field("maxForrmationDValue", maxForrmationDValue);
    v.Field("hurtDistance", hurtDistance);
    v.Field("maxHurtCount", maxHurtCount);
    v.Field("noisy", noisy);
    v.Field("mutliHurtRate", mutliHurtRate);
    v.Field("fovDistance", fovDistance);
    v.Field("childrenCount", childrenCount);
}

// False also when only a parent object is switched off. Both timers keep running then, but their
// ticks return at once, so the fight pauses and later goes on.
bool ChildHookFightSimulator::active() const { return gameObject().activeInHierarchy(); }

void ChildHookFightSimulator::SetLayers(float uiDepth) {
    auto t = RefData();
    if (!t) return;
    const auto layerOf = [](std::string_view name) {
        // A name without a layer gives a negative number, which is raised to layer 0.
        return std::max(0, engine::LayerMask::NameToLayer(name));
    };
    // The whole object comes first and the panel second, so the panel's own layer is the one that
    // remains.
    SceneObjectExtension::SetLayer(Ref<engine::GameObject>(&gameObject()), layerOf("Default"));
    if (auto panel = t->GetEngineElementSceneObject(kPanel))
        SceneObjectExtension::SetLayer(panel, layerOf("UI-8"));
    const auto depth = [&t](int32_t id, float d) {
        auto go = t->GetEngineElementSceneObject(id);
        if (auto camera = go ? go->GetComponent<engine::Camera>() : Ref<engine::Camera>())
            camera->depth = d;
    };
    depth(kGameCamera, uiDepth + 1);
    depth(kUICamera, uiDepth + 2);
}

void ChildHookFightSimulator::StartSimulate() {
    // Running() looks at the step timer, which stays set until Clear, so a second start does not
    // add roles or timers.
    if (Running()) return;
    // Formations already present, from an earlier run or set from outside, are used as they are.
    // The constant is parsed only when there are none.
    if (formations.empty()) {
        const auto& text = ConstDict::Instance().Get(kFormationConst);
        if (!text.empty())
            if (auto parsed = ParseFormationSettings(text)) formations = std::move(*parsed);
    }
    // Nothing has been started yet, so Running() stays false and a later call can try again.
    if (formations.empty()) return;
    if (auto t = RefData()) {
        auto camera = [&t](int32_t id) {
            auto go = t->GetEngineElementSceneObject(id);
            return go ? go->GetComponent<engine::Camera>() : Ref<engine::Camera>();
        };
        gameCamera = camera(kGameCamera);
        uiCamera = camera(kUICamera);
    }
    roles.clear();
    // The children come first because loadChildren sets realChildCount, from which loadEnemyModels
    // picks formations of a fitting size.
    loadChildren();
    loadEnemyModels();
    Ref<ChildHookFightSimulator> self(this);
    // The first pass comes after 0.5 and the next ones every 0.2. Roles join as their loads
    // finish, so early passes may see only some of them.
    dispatcher_ = QXTickHelper::Repeat(QXTickHelper::Action([self] {
                                           if (self) self->StepPass();
                                       }),
                                       kStepDelay, kStepPeriod, this);
    // The first bandits were requested above, so this timer waits a full round before it asks for
    // more.
    dispatchLanucher_ = QXTickHelper::Repeat(QXTickHelper::Action([self] {
                                                 if (self) self->WaveTick();
                                             }),
                                             roundDuration, roundDuration, this);
}

void ChildHookFightSimulator::loadChildren() {
    const auto children = GeneralMgr::Instance().GetGenerals(kChildType);
    // Without any children the configured count stands in, with a negative one taken as 0, and the
    // models are drawn at random below.
    realChildCount =
        children.empty() ? std::max(0, childrenCount) : static_cast<int32_t>(children.size());
    const auto setting = ChildFormationSetting(formations, realChildCount);
    if (!setting) return;
    const auto offsets = Offsets(*setting, realChildCount, true);
    // Fewer offsets than children: the ones past the last stay off the field.
    const size_t placed = std::min(offsets.size(), static_cast<size_t>(realChildCount));
    for (size_t i = 0; i < placed; ++i) {
        int32_t model = 0;
        std::vector<int32_t> actions;
        if (!children.empty()) {
            const auto& g = children[i];
            // An empty entry leaves a gap: the others keep their own offsets, and realChildCount
            // still counts it.
            if (!g) continue;
            model = GeneralMgr::GetAttributeI32(
                *g, static_cast<int32_t>(GeneralAttribute::fight_image));
            // Without a fight image of its own, a child gets the boy model for a nonzero sex
            // attribute and the girl model for zero.
            if (model == 0)
                model = GeneralMgr::GetAttributeI32(
                            *g, static_cast<int32_t>(GeneralAttribute::sex)) != 0
                            ? kBoyModel
                            : kGirlModel;
            if (auto list = GeneralMgr::GetAttributeI32List(
                    *g, static_cast<int32_t>(GeneralAttribute::fight_skill_ids)))
                actions = *list;
        } else {
            // Of the eleven values 0 to 10, the six from 0 to 5 give the girl model. The action
            // list stays empty, so these roles strike with kDefaultAction.
            model = RandomInt(0, 10) < 6 ? kGirlModel : kBoyModel;
        }
        load(model, kChildrenParent, offsets[i], kChildTeam, std::move(actions));
    }
}

void ChildHookFightSimulator::loadEnemyModels() {
    // The engine's time scale is the fights' own: the skirmish leaves it as it is.
    const auto candidates =
        EnemyFormationCandidates(formations, realChildCount, maxForrmationDValue);
    if (candidates.empty()) return;
    const auto& s =
        candidates[static_cast<size_t>(RandomInt(0, static_cast<int32_t>(candidates.size()) - 1))];
    // One setting is drawn for the whole wave and repeated under each group parent, 200 to 202. A
    // setting with 10 roles thus brings 30 bandits.
    const auto offsets = Offsets(s, s.count, false);
    for (int32_t g = 0; g < kGroups; ++g)
        for (const auto& offset : offsets)
            load(s.modelId, kGroupParent + g, offset, kBanditTeam, {s.skillId});
}

void ChildHookFightSimulator::load(int32_t roleId, int32_t parent, engine::Vector2 offset,
                                   int32_t team, std::vector<int32_t> actions) {
    auto t = RefData();
    auto mount = t ? t->GetEngineElementTransform(parent) : Ref<engine::Transform>();
    if (!mount) {
        XLogger::LogWarning("ChildHookFightSimulator: no group parent " + std::to_string(parent));
        return;
    }
    Ref<ChildHookFightSimulator> self(this);
    // Noted when the load is requested. Clear raises serial_, so a role that arrives afterwards
    // carries an old number and is given back instead of joining the next run.
    const uint64_t serial = serial_;
    battle::presentation::field::QXRoleLoader::Load(
        roleId, mount.Get(),
        battle::presentation::field::QXRoleLoader::OnFinish(
            [self, serial, offset, team, actions](Ref<QXFAIRole> role) {
                if (!role) return;
                // A load that lands after the skirmish ended goes straight back.
                if (!self || self->serial_ != serial) {
                    GiveBack(role);
                    return;
                }
                if (auto parent = role->transform().parent())
                    SceneObjectExtension::SetLayer(Ref<engine::GameObject>(&role->gameObject()),
                                                   parent->gameObject().layer());
                role->PlayMotion(QXFMotionState::Idle, nullptr, true, 1, false);
                // The formation's second axis becomes the field's x and its first becomes z:
                // offset (2, 5) lands at (5, 0, 2). This must precede attachRole, which records
                // the resulting world position as the role's home.
                role->transform().set_localPosition({offset.y, 0, offset.x});
                self->attachRole(role, team, actions);
            }));
}

void ChildHookFightSimulator::attachRole(Ref<QXFAIRole> role, int32_t team,
                                         std::vector<int32_t> actions) {
    role->SetTeamId(team);
    auto r = std::make_shared<ChildHookFightSimulateRole>();
    r->Role = role;
    r->team = team;
    r->bornPosition = role->transform().position();
    // The settings are copied when the role joins, so changing them on the component affects only
    // roles that arrive later.
    r->stopDistance = stopDistance;
    r->moveSpeed = moveSpeed;
    r->revertDistance = revertDistance;
    r->dispearDuration = dispearDuration;
    r->noisy = noisy;
    r->mutliHurtRate = mutliHurtRate;
    r->skillIds = std::move(actions);
    Ref<ChildHookFightSimulator> self(this);
    // Each callback checks that the simulator still exists and otherwise gives an empty answer or
    // does nothing.
    r->FindTarget = [self](const RolePtr& s) { return self ? self->FindTarget(s) : nullptr; };
    r->FindHurtTargets = [self](const RolePtr& k) {
        return self ? self->FindHurtTargets(k) : std::vector<RolePtr>{};
    };
    r->onBlood = [self](const RolePtr& k) {
        if (self) self->OnBlood(k);
    };
    r->onReward = [self](Vector3 p) {
        if (self) self->OnReward(p);
    };
    r->onDelete = [self](const RolePtr& d) {
        if (self) self->OnDelete(d);
    };
    r->onChanged = [self](ChildHookFightSimulateRole& c) {
        if (self) self->refreshView(c);
    };
    // If this happens during a pass, roles no longer equals passRoles_ and searches stop relying
    // on the prepared view.
    roles.push_back(std::move(r));
}

void ChildHookFightSimulator::StepPass() {
    if (!active()) return;
    // Over a copy: roles that join during the pass wait for the next one, roles that leave are
    // not stepped after leaving, and none is stepped twice.
    pass_.assign(roles.begin(), roles.end());
    // Nobody moves within a pass (moves run on the frames): each role's place is read once a
    // pass, and the searches' view of all roles is built once and then kept current, instead of
    // once a search (the square of the roles).
    passRoles_ = roles;
    views_.clear();
    for (size_t i = 0; i < roles.size(); ++i) {
        if (!roles[i]) {
            views_.push_back(deadView());
            continue;
        }
        auto& r = *roles[i];
        // Reset first, because Position() would otherwise return the cached place instead of
        // reading the transform. The new slot is set only once the fresh place is stored.
        r.slot_ = ChildHookFightSimulateRole::kNoSlot;
        r.passPosition_ = r.Position();
        r.slot_ = i;
        views_.push_back(viewOf(r, r.passPosition_));
    }
    inPass_ = true;
    for (const auto& r : pass_) {
        if (!r || r->removed || !r->Role) continue;
        // One role's failure is logged and the rest still take their step. It also lets control
        // reach the lines below that end the pass.
        try {
            r->Step();
        } catch (const std::exception& e) {
            XLogger::LogError(std::string("ChildHookFightSimulator: a role's step failed: ") +
                              e.what());
        }
    }
    inPass_ = false;
    // Goes over the list from the start of the pass, not roles, so a role removed meanwhile also
    // stops using its cached place.
    for (const auto& r : passRoles_)
        if (r) r->slot_ = ChildHookFightSimulateRole::kNoSlot;
    pass_.clear();
    passRoles_.clear();
}

// Fills the place of an empty entry, so that an index in the view stays the same index in the role
// list.
SkirmishRoleView ChildHookFightSimulator::deadView() {
    SkirmishRoleView v;
    v.state = SkirmishState::Dead;
    return v;
}

SkirmishRoleView ChildHookFightSimulator::viewOf(const ChildHookFightSimulateRole& r, Vector3 at) {
    SkirmishRoleView v;
    v.team = r.team;
    // A role that has left or lost its battle role is shown as dead whatever its own state says,
    // which keeps it from being found.
    v.state = (r.removed || !r.Role) ? SkirmishState::Dead : r.mState;
    v.position = at;
    v.claimed = !r.mAttack.expired();
    return v;
}

void ChildHookFightSimulator::refreshView(ChildHookFightSimulateRole& r) {
    // Outside a pass the slot is kNoSlot, the largest size_t, and fails the range test. The
    // identity check then makes sure the slot really belongs to this role before its entry is
    // overwritten.
    if (!inPass_ || r.slot_ >= views_.size() || r.slot_ >= passRoles_.size() ||
        passRoles_[r.slot_].get() != &r)
        return;
    views_[r.slot_] = viewOf(r, r.passPosition_);
}

void ChildHookFightSimulator::WaveTick() {
    // With 35 roles, 5 of them children, and a limit of 30, no wave comes. With 34 a whole wave is
    // loaded, so the limit can be passed; loads still on their way are not counted.
    if (!active()) return;
    // Dead roles waiting for removal count as well.
    if (static_cast<int32_t>(roles.size()) - realChildCount >= maxEnemyCount) return;
    loadEnemyModels();
    // Old skill objects are cleared only on ticks that also send a wave.
    battle::QXFSkillObject::ClearByTime(kSkillObjectAge);
}

// Drops the searcher's old target, finds a new one and ties the two together. Even a search that
// finds nobody leaves the searcher without its former target.
RolePtr ChildHookFightSimulator::FindTarget(const RolePtr& searcher) {
    if (!searcher) return nullptr;
    // The searcher lets go of its old target (only its own claim).
    if (auto old = searcher->mTarget.lock())
        if (old->mAttack.lock() == searcher) {
            old->mAttack.reset();
            refreshView(*old);
        }
    searcher->mTarget.reset();
    // An index equal to the list's size means that the searcher's place is not known yet; the
    // second half below runs only in that case.
    size_t me = roles.size();
    std::optional<size_t> found;
    // Within a pass the view stands ready; a battle role gone meanwhile (its object destroyed)
    // is not in it as dead, so such a find is searched again over a fresh view.
    if (passView() && searcher->slot_ < roles.size() && roles[searcher->slot_] == searcher) {
        me = searcher->slot_;
        found = FindSkirmishTarget(views_, me, fovDistance);
        if (!found) return nullptr;
        // The view was built at the start of the pass and cannot know that a battle role was
        // destroyed since. Its entry is refreshed for later searches, and resetting me sends this
        // one to the full rebuild.
        if (!roles[*found]->Role) {
            refreshView(*roles[*found]);
            found.reset();
            me = roles.size();
        }
    }
    if (me == roles.size()) {
        // Outside a pass one list is kept for every search; the pass's own view stays as it is.
        std::vector<SkirmishRoleView> fresh;
        // Within a pass views_ is indexed by the pass's slots, so a rebuild there goes into a
        // local list.
        auto& views = inPass_ ? fresh : views_;
        views.clear();
        for (size_t i = 0; i < roles.size(); ++i) {
            const auto& r = roles[i];
            if (r == searcher) me = i;
            views.push_back(r ? viewOf(*r, r->Position()) : deadView());
        }
        // The searcher is no longer on the field, so it may not claim anybody.
        if (me == roles.size()) return nullptr;
        found = FindSkirmishTarget(views, me, fovDistance);
        if (!found) return nullptr;
    }
    auto target = roles[*found];
    // The newest claim replaces an older one. The earlier hunter keeps its mTarget, which is why a
    // claim is released only after checking whose it is.
    target->mAttack = searcher;
    searcher->mTarget = target;
    refreshView(*target);
    return target;
}

std::vector<RolePtr> ChildHookFightSimulator::FindHurtTargets(const RolePtr& killed) {
    std::vector<RolePtr> out;
    if (!killed) return out;
    const Vector3 at = killed->Position();
    for (const auto& r : roles) {
        // At most maxHurtCount neighbours are taken, in list order and not by nearness. The count
        // is a float: 3 stops after three, and 2.5 does so as well.
        if (static_cast<float>(out.size()) >= maxHurtCount) break;
        if (r == killed || r->team != killed->team || !r->Live() || r->removed || !r->Role)
            continue;
        // A role exactly at hurtDistance is still hit.
        if (Distance(r->Position(), at) <= hurtDistance) out.push_back(r);
    }
    return out;
}

void ChildHookFightSimulator::OnBlood(const RolePtr& killed) {
    auto t = RefData();
    if (!t || !killed || !killed->Role || bloodTypes.empty()) return;
    // Only for show: the number is drawn, not computed from the strike.
    const int32_t value = RandomInt(-50000, -10000);
    // The drawn type is added to the template base: 401 gives the template 501061401.
    const int32_t type =
        bloodTypes[static_cast<size_t>(RandomInt(0, static_cast<int32_t>(bloodTypes.size()) - 1))];
    Ref<engine::Transform> target(&killed->Role->transform());
    auto camera = gameCamera;
    // Successive numbers rise by 0, 32, 64 and 96 units, then start at 0 again.
    const float rise = kBloodRowHeight * static_cast<float>(bloodRow);
    bloodRow = (bloodRow + 1) % kBloodRows;
    using battle::presentation::hud::QXFBloodUI;
    QXRefDataBaseExtension::InstantiatePoolUnit<QXFBloodUI>(
        *t, kBloodParent, kBloodTemplateBase + type, QXLResType::TemplateUIComponent,
        Callback<void(Ref<QXFBloodUI>)>([target, camera, value, rise](Ref<QXFBloodUI> w) {
            if (!w) return;
            if (auto parent = w->transform().parent())
                SceneObjectExtension::SetLayer(Ref<engine::GameObject>(&w->gameObject()),
                                               parent->gameObject().layer());
            // A pooled widget may already carry this component from earlier use, so target, camera
            // and offset are all set anew.
            auto follow = w->gameObject().GetOrAddComponent<widgets::FollowTarget>();
            follow->target = target;
            follow->gameCamera = camera;
            follow->uiOffset = {0, rise, 0};
            // Over its role from its first frame: a number made after this frame's placing
            // would otherwise show once at the field's middle.
            follow->UpdatePosition();
            w->SetData(value, "", nullptr, 0);
        }));
}

void ChildHookFightSimulator::OnReward(Vector3 position) {
    if (!onDropItem || !gameCamera || !uiCamera) return;
    // Goes through viewport coordinates, which both cameras share: a point in the middle of the
    // game camera's picture lands in the middle of the UI camera's.
    Vector3 viewport = gameCamera->WorldToViewportPoint(position);
    // On the UI camera's own plane.
    viewport.z = 0;
    onDropItem(uiCamera->ViewportToWorldPoint(viewport));
}

void ChildHookFightSimulator::OnDelete(const RolePtr& role) {
    if (!role) return;
    role->DisposeTimer();
    // The battle role goes back to its pool and may serve another fight, so this role drops its
    // reference right after. The removed flag keeps a running pass from stepping it.
    GiveBack(role->Role);
    role->Role = nullptr;
    role->removed = true;
    for (const auto& r : roles)
        if (r->mAttack.lock() == role) r->mAttack.reset();
    // The list now differs from passRoles_, so further searches in a running pass build a fresh
    // view.
    std::erase(roles, role);
}

void ChildHookFightSimulator::Clear() {
    // The timers stop first, so no tick starts work on roles that are being given back. Setting
    // them to null below makes Running() false and allows a new start.
    if (dispatcher_) dispatcher_->Dispose();
    if (dispatchLanucher_) dispatchLanucher_->Dispose();
    dispatcher_ = dispatchLanucher_ = nullptr;
    ++serial_;
    for (const auto& r : roles) {
        r->DisposeTimer();
        // Marked as removed because others may still hold the role after the list lets go of it.
        // The formations are kept for the next start.
        r->removed = true;
        GiveBack(r->Role);
        r->Role = nullptr;
    }
    roles.clear();
}

void ChildHookFightSimulator::_OnDestroy() {
    // Ends the run before the base class is torn down; loads still on their way are then given
    // back on arrival.
    Clear();
    QXRefBehaviour::_OnDestroy();
}

void RegisterSkirmish() {
    engine::ComponentTypes::RegisterOnce<ChildHookFightSimulator>("ChildHookFightSimulator");
}

}  // namespace qx::features::heirs
