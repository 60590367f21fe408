/*
 * Opens a fight step by step and turns the machines' bus reports into progress. Control runs as a
 * chain of continuations: HUD, scene, roles, opening skills, an optional run onto the field, then
 * the first recorded action, with tutorial gates between some links that can hold the next one.
 * Steps that depend on an answer name it in waitingFor_ through Expect; the matching handler
 * clears the name and goes on, or GiveUpWait does so after kReportTimeout. The counters for
 * opening skills and runners must be set before the roles start, because the handlers compare
 * against them.
 */
#include "battle/presentation/field/QXFBattleFieldController.h"

#include <algorithm>
#include <utility>

#include "base/Format.h"
#include "battle/engine/creation/QXFBattleRoles.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/loader/camera/CameraMath.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/presentation/field/QXFCameraAnimationController.h"
#include "data/ConstDict.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "shell/login/UILoadLevel.h"
#include "shell/tutorial/GuideManager.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"
#include "update/CacheMgr.h"

namespace qx::battle::presentation::field {

namespace {

QXFightLoader& Loader() { return QXFightLoader::Instance(); }
QXFBattleRoles& Roles() { return QXFBattleRoles::Instance(); }

// The phase travels as the event's single parameter: 0 when the opening starts, 1 before the run
// onto the field, 3 when the recorded actions are about to begin.
void RaiseLoadPhase(int32_t phase) {
    GameEventManager::Instance().Dispatch(
        GameEventConst::FINGHT_LOAD_LOADED,
        std::make_shared<InputEventParam>(std::vector<std::any>{phase}));
}

// Without camera data for this id, or without an animator, nothing happens and onFinish is dropped
// uncalled, so no step of the fight may depend on it.
void StartCamera(int32_t id, const engine::Ref<engine::Transform>& target,
                 std::function<void()> onFinish = {}) {
    auto data = Loader().GetCameraData(id);
    auto* camera = QXFCameraAnimationController::Instance();
    if (!data || !camera) return;
    camera->StartAnimation(*data, target, std::move(onFinish));
}

}  // namespace

void QXFBattleFieldController::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("mCamera", mCamera);
    v.Field("sceneRoot", sceneRoot);
    v.Field("teamCenter", teamCenter);
}

// ---- awakening and teardown

void QXFBattleFieldController::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    StartLoad();
    QXTickHelper::Update(QXTickHelper::DeltaAction(Token(), [this](float dt) { OnUpdate(dt); }),
                         static_cast<IDisposableOnDestroy*>(this));
    RegisterHandlers(true);
}

void QXFBattleFieldController::_OnDestroy() {
    // Only this controller's handlers go: others listening to the same ids keep theirs.
    RegisterHandlers(false);
    fightTimers_->Dispose();
    auto& loader = Loader();
    // Another controller may have registered with the loader by now; clearing the slot without
    // this test would cut that one off.
    if (loader.Controller().Get() == static_cast<IQXFBattleFieldController*>(this))
        loader.SetController({});
    QXRefBehaviour::_OnDestroy();
}

// A lambda cannot be compared, so key carries the handler's identity: the object built here for
// UnRegister is a new one and is matched to the registered one by it.
GameEventHandler QXFBattleFieldController::Handler(
    OutPtr (QXFBattleFieldController::*member)(const InputPtr&), const void* key) {
    return GameEventHandler(
        Token(), [this, member](const InputPtr& in) { return (this->*member)(in); }, key);
}

// One table serves both directions, so a row added to it is registered and removed alike.
void QXFBattleFieldController::RegisterHandlers(bool add) {
    using C = QXFBattleFieldController;
    struct Row {
        int32_t id;
        OutPtr (C::*member)(const InputPtr&);
        const void* key;
    };
    // Harm and immediate effects share a handler but not an identity, so each id keeps its own.
    static const Row rows[] = {
        {GameEventConst::FINGHT_READY_FINISH, &C::OnReadyFinish, MemberKey<&C::OnReadyFinish>()},
        {GameEventConst::FINGHT_SKILL_FINISH, &C::OnSkillFinish, MemberKey<&C::OnSkillFinish>()},
        {GameEventConst::FINGHT_MOVE_FINISH, &C::OnMoveFinish, MemberKey<&C::OnMoveFinish>()},
        {GameEventConst::FINGHT_EXECUTE_EVENT, &C::OnExecuteEvent, MemberKey<&C::OnExecuteEvent>()},
        {GameEventConst::FINGHT_HURT_PROCESS, &C::OnHurtProcess, MemberKey<&C::OnHurtProcess>()},
        {GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER, &C::OnHurtProcess,
         MemberKey<&C::OnHurtProcess>()},
        {GameEventConst::FINGHT_HURT_PROCESS_TEAM, &C::OnHurtProcessTeam,
         MemberKey<&C::OnHurtProcessTeam>()},
        {GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER_TEAM, &C::OnHurtProcessTeam,
         MemberKey<&C::OnHurtProcessTeam>()},
        {GameEventConst::FINGHT_BLESSING_SKILL_FINISH, &C::OnBlessingSkillFinish,
         MemberKey<&C::OnBlessingSkillFinish>()},
    };
    auto& bus = GameEventManager::Instance();
    for (const auto& r : rows) {
        if (add)
            bus.Register(r.id, Handler(r.member, r.key));
        else
            bus.UnRegister(r.id, Handler(r.member, r.key));
    }
}

// ---- timers and the watchdog

void QXFBattleFieldController::After(float seconds, std::function<void()> action, bool realTime) {
    // The group is captured now rather than read from the member later: Replay swaps in a new one,
    // and an action scheduled before the swap must see its own group disposed and stay silent.
    auto timers = fightTimers_;
    auto handle =
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                   [timers, action = std::move(action)] {
                                                       if (!timers->IsDisposed()) action();
                                                   }),
                              seconds, static_cast<IDisposableOnDestroy*>(this), realTime);
    if (handle) timers->Add(handle);
}

// There is one wait at a time: a new name replaces the old one and restarts the clock.
// silentWaits_ is left alone, because starting a wait is no sign of life.
void QXFBattleFieldController::Expect(const std::string& what) {
    waitingFor_ = what;
    silence_ = 0;
}

// A sign of life, so both the clock and the run of silent waits start over. The name in
// waitingFor_ stays, since some waits, such as one for three movers, need several reports before
// they end.
void QXFBattleFieldController::Reported() {
    silence_ = 0;
    silentWaits_ = 0;
}

// Stands in for the missing report: the branch for the wait puts the state where the fight can go
// on and then continues. The name is taken out first, because the continuation may call Expect for
// the next wait, and clearing it afterwards would erase that.
void QXFBattleFieldController::GiveUpWait() {
    const std::string what = std::exchange(waitingFor_, std::string());
    silence_ = 0;
    XLogger::LogWarning(Format("Battle field: no {0} within {1} s; going on", what,
                               static_cast<int32_t>(kReportTimeout)));
    // Loads that never answer are the content's fault, not the machines'.
    const bool machine = what != "fight HUD" && what != "roles" && what != "entering roles";
    // Two silent machine waits in a row are bridged; the third, after some 3 x 10 s of waiting
    // without a report, ends the fight by force. A load wait given up neither adds to the run nor
    // breaks it.
    if (machine && ++silentWaits_ >= kSilentWaitsToEnd) {
        XLogger::LogError("Battle field: the fight's machines stay silent; ending the fight");
        _isFightEnd = true;
        InvokeGuarded(QXFBattleFieldObserver::onResult, true);
        CallFightResult(true, true);
        return;
    }
    if (what == "fight HUD") {
        // Set by hand so that a HUD arriving later returns early in OnHudLoaded and does not load
        // the scene a second time.
        hudDone_ = true;
        LoadScene([this] { LoadRoles(); });
    } else if (what == "roles") {
        StartFight();
    } else if (what == "ready report") {
        // Runners still under way count as arrived. The exchange leaves the continuation empty, so
        // their late reports cannot run it again.
        moveToFightCount = moveToFightSum;
        isInFightPosition = true;
        if (auto next = std::exchange(onFightReadyFinish, nullptr)) next();
    } else if (what == "opening skill report") {
        cmdSkillCount = cmdSkillSum;
        EndCmdSkill();
    } else if (what == "entering roles") {
        // Zero makes onEnterRole ignore roles that still arrive, and lifts the block that
        // AdvanceOnce keeps while roles are entering.
        enterRoleSize = 0;
        if (currentAction) SkipAction(*currentAction, "entering roles did not load");
    } else if (what == "move report") {
        // _moveToCell stays true, so AdvanceOnce does not start the same move again but asks the
        // loader about the next action.
        _moveSum = 0;
        CallNextAction(false);
    } else if (what == "skill report") {
        if (auto action = currentAction) {
            // The record is the only source of HP and deaths: its harm lands even when the
            // machine that should have carried it stays silent.
            LandHarmOfSkillGivenUp(action);
            // Comes after the harm: advancing may start the next skill, and doFightAction then
            // clears landed_, from which the harm still due is worked out.
            SkipAction(*action, "no skill-finish report");
        }
    }
}

// ---- per frame

void QXFBattleFieldController::OnUpdate(float deltaTime) {
    // One event goes out per frame, in order of arrival. The entry is taken out before it is sent,
    // since the machine may raise another event in response and OnExecuteEvent would then grow the
    // vector under a live reference.
    if (!_executeFsms.empty()) {
        ExecuteFsm next = std::move(_executeFsms.front());
        _executeFsms.erase(_executeFsms.begin());
        if (next.ExecuteFsmInstance) next.ExecuteFsmInstance->SendEvent(next.ExecuteEventName);
    }
    // The clock stands still once the result is being shown, as no report is due then.
    if (!waitingFor_.empty() && !isShowFightResult) {
        silence_ += deltaTime;
        if (silence_ >= kReportTimeout) GiveUpWait();
    }
    // Refreshes the centre about once a second. With frames of 0.3 s the fourth brings the sum to
    // 1.2; the surplus 0.2 is dropped, not carried over.
    updateFrameTime += deltaTime;
    if (updateFrameTime >= 1.0f) {
        updateTeamCenter();
        updateFrameTime = 0;
    }
}

// Tracks the centre for whichever team id is followed, but zooms for id 0 alone, which
// ProcessAction sets when an action plays. Until then the camera moves of the opening run
// undisturbed.
void QXFBattleFieldController::updateTeamCenter() {
    auto& loader = Loader();
    loader.UpdateTeamCenter(teamCenterPosition, teamSize, followCamTeamId);
    if (teamCenter) teamCenter->set_position(teamCenterPosition);
    if (followCamTeamId != 0) return;
    auto data = loader.GetCameraData(3);
    if (!data || !data->get_EnableZoom()) return;
    auto& consts = ConstDict::Instance();
    const int32_t divisorX = consts.GetI32(kZoomWidth, 0);
    const int32_t divisorZ = consts.GetI32(kZoomDepth, 0);
    // The larger share wins, so the tighter axis decides: a team 10 wide and 8 deep against
    // divisors of 20 and 10 gives 0.5 and 0.8, hence 0.8.
    teamSizePercent = std::max(teamSize.x / static_cast<float>(divisorX),
                               teamSize.z / static_cast<float>(divisorZ));
    const int32_t previous = data->get_ZoomValue();
    const int32_t zoom = camera::TeamZoom(teamSize, previous, divisorX, divisorZ,
                                          consts.GetI32(kZoomMin, 0), consts.GetI32(kZoomMax, 0));
    // The computed zoom is lent to the camera record for this one start and taken back below;
    // otherwise a later reader of the record, the next pass included, would find this result in
    // place of the record's own value.
    data->set_ZoomValue(zoom);
    if (auto* cam = QXFCameraAnimationController::Instance())
        cam->StartAnimation(*data, teamCenter);
    data->set_ZoomValue(previous);
}

// ---- loading

void QXFBattleFieldController::StartLoad() {
    Loader().SetController(engine::Ref<IQXFBattleFieldController>(this));
    StartRoutineWaitEndOfFrame(
        [self = Self()] {
            if (!self) return;
            auto fight = Loader().Response();
            if (!fight) {
                self->FailLoad("no fight is held");
                return;
            }
            CacheMgr::Instance().Cache(fight, [self] {
                if (!self) return;
                const int32_t hud = Loader().IsChildFight() ? kChildFightHud : kFightHud;
                // The clock starts before the request. A viewer that comes back null does not
                // reach OnHudLoaded, so the wait runs out and the fight goes on without a HUD.
                self->Expect("fight HUD");
                SceneMgr::Instance().LoadAsync(
                    hud, IQXSceneViewer::OnLoaded([self](SceneMgr::Viewer viewer) {
                        if (self && viewer) self->OnHudLoaded(viewer.As<IQXFightView>());
                    }),
                    false, false);
            });
        },
        1);
}

// Does its work once per controller, since hudDone_ is also set when the watchdog gives the HUD
// up. A view of another kind arrives as null and is not handed to the loader, but the scene is
// loaded either way.
void QXFBattleFieldController::OnHudLoaded(engine::Ref<IQXFightView> hud) {
    if (hudDone_) return;
    hudDone_ = true;
    waitingFor_.clear();
    Reported();
    if (hud) Loader().SetUI(hud);
    UILoadLevel::SetProgress(0.9f);
    LoadScene([this] { LoadRoles(); });
}

// Success leads to onFinish. Failure can come in two ways, as an error passed to the callback or
// as an exception from the load call itself, and both end in FailLoad.
void QXFBattleFieldController::LoadScene(std::function<void()> onFinish) {
    UILoadLevel::SetProgress(0.95f);
    const int32_t scene = Loader().Response() ? Loader().Response()->get_Scene() : 0;
    auto placed = [self = Self(), scene, onFinish = std::move(onFinish)](
                      engine::Ref<engine::GameObject> go, bool error) {
        // The controller went away while the scene was loading, so the new object has no field to
        // belong to and is destroyed here.
        if (!self) {
            if (go) engine::Destroy(go);
            return;
        }
        if (error || !go) {
            XLogger::LogError(Format("Load Fight Scene error {0}", scene));
            self->FailLoad("the fight scene did not load");
            return;
        }
        auto& t = go->transform();
        // Parented without keeping its world pose and then reset, so the scene lies exactly on
        // sceneRoot whatever pose it was stored with.
        if (self->sceneRoot) {
            t.SetParent(self->sceneRoot.Get(), false);
            go->set_layer(self->sceneRoot->gameObject().layer());
        }
        t.set_localPosition(engine::Vector3::zero());
        t.set_localRotation(engine::Quaternion::identity());
        t.set_localScale(engine::Vector3::one());
        self->scenePlaced_ = true;
        UILoadLevel::SetProgress(0.97f);
        if (onFinish) onFinish();
    };
    try {
        QXLoader::Load<engine::GameObject>(
            scene, QXLResType::TemplateScene, engine::Vector3::zero(),
            engine::Quaternion::identity(), sceneRoot ? sceneRoot.Get() : nullptr,
            QXLoader::OnLoaded<engine::GameObject>(Token(), std::move(placed)), {},
            QXLoader::DefaultPrority, true, false);
    } catch (const std::exception& e) {
        XLogger::LogError(Format("Load Fight Scene error {0}", scene));
        XLogger::LogException(e);
        FailLoad("the fight scene did not load");
    }
}

// The way back from a load that cannot go on. Both HUD ids are removed because this path does not
// ask which one was opened. The loader's ClearAll has to stay the last step: no member may be
// touched after it.
void QXFBattleFieldController::FailLoad(const std::string& why) {
    XLogger::LogError("Battle field: " + why + "; back to the screens before the fight");
    auto& loader = Loader();
    loader.IsFighting = false;
    waitingFor_.clear();
    UILoadLevel::FadeOut(nullptr, true);
    auto& screens = SceneMgr::Instance();
    screens.Remove(kFightHud, false, false);
    screens.Remove(kChildFightHud, false, false);
    screens.RevertScenes();
    // Destroys this controller's object too.
    loader.ClearAll(false);
}

void QXFBattleFieldController::LoadRoles() {
    Expect("roles");
    Roles().Load([self = Self()] {
        // The name doubles as a ticket: if the watchdog has already given the roles up and started
        // the fight, this late answer finds another name, or none, and must not start it again.
        if (!self || self->waitingFor_ != "roles") return;
        self->waitingFor_.clear();
        self->Reported();
        self->StartFight();
    });
}

// ---- the opening

void QXFBattleFieldController::StartFight() {
    // An id other than 0 keeps updateTeamCenter from zooming. The centre is refreshed first
    // because the camera is set on it immediately afterwards.
    followCamTeamId = 10;
    updateTeamCenter();
    if (auto data = Loader().GetCameraData(1))
        if (auto* cam = QXFCameraAnimationController::Instance())
            cam->SetImmediately(*data, teamCenter);
    auto go = [self = Self()] {
        if (!self) return;
        RaiseLoadPhase(0);
        self->GuideGate(4, 10, [self] {
            if (self) self->startFightActiveCmdSkill();
        });
    };
    // Without a loading overlay nothing would ever fade out: the fight starts at once.
    if (UILoadLevel::IsValid())
        UILoadLevel::FadeOut(go, false);
    else
        go();
}

void QXFBattleFieldController::startFightActiveCmdSkill() {
    // After a replay from the result screen the flag is still set, and while it is, both the
    // watchdog and AdvanceOnce stand still.
    isShowFightResult = false;
    StartCamera(2, teamCenter);
    ActiveCmdSkill();
}

// Starts the opening skills half a second apart and leaves it to OnBlessingSkillFinish to count
// their ends. Three skills start at 0, 0.5 and 1.0 s, and the third report closes the opening.
void QXFBattleFieldController::ActiveCmdSkill() {
    auto actions = Loader().GetCmdSkillActions();
    if (!actions || actions->empty()) {
        EndCmdSkill();
        return;
    }
    // One opening skill per attacker: a later one's harm joins the first one's first target.
    std::vector<Action> merged;
    // With skills of attackers 7, 9 and 7, merged keeps the first two, and the harm of the third
    // is appended to the first target of the first.
    for (const auto& a : *actions) {
        if (!a) continue;
        auto first = std::find_if(merged.begin(), merged.end(), [&](const Action& m) {
            return m->get_AttackerObjectID() == a->get_AttackerObjectID();
        });
        if (first == merged.end()) {
            merged.push_back(a);
            continue;
        }
        const auto& into = (*first)->get_AttackTargetList();
        if (!into || into->empty() || !into->front() || !a->get_AttackTargetList()) continue;
        auto& target = *into->front();
        if (!target.get_HarmTargetList())
            target.set_HarmTargetList(std::make_shared<std::vector<HarmRecord>>());
        for (const auto& t : *a->get_AttackTargetList())
            if (t && t->get_HarmTargetList())
                target.get_HarmTargetList()->insert(target.get_HarmTargetList()->end(),
                                                    t->get_HarmTargetList()->begin(),
                                                    t->get_HarmTargetList()->end());
    }
    *actions = merged;
    // Sum and wait are fixed before a skill starts, because one that cannot play is counted from
    // within StartCmdSkill; against a sum still at 0 that count would never match.
    cmdSkillCount = 0;
    cmdSkillSum = static_cast<int32_t>(merged.size());
    Expect("opening skill report");
    for (size_t i = 0; i < merged.size(); ++i) {
        auto action = merged[i];
        if (i == 0)
            StartCmdSkill(action);
        else
            After(0.5f * static_cast<float>(i), [this, action] { StartCmdSkill(action); });
    }
}

void QXFBattleFieldController::StartCmdSkill(const Action& action) {
    auto attacker = Roles().GetRole(action->get_AttackerObjectID());
    bool started = false;
    // Told as every action is when it starts, whether it plays or is skipped below.
    InvokeGuarded(QXFBattleFieldObserver::onAction, *action);
    if (attacker) {
        attacker->Data()->SetDander(action->get_AttackerDander());
        AddFightLog(*action);
        started = doFightAction(attacker, action);
    }
    if (const auto& cells = action->get_MoveToCell())
        for (const auto& [id, grid] : *cells)
            if (auto role = Roles().GetRole(id))
                role->Data()->moveToPosition = QXFBattlePosition::GetFightPosition(grid);
    // An opening skill that cannot play would never report: count it as finished.
    if (!started) {
        // Logs and tells the observer but does not advance play-back, since opened_ is still false
        // during the opening.
        SkipAction(*action, attacker ? "the opening skill has no skill id"
                                     : "the opening skill's attacker is missing");
        OnBlessingSkillFinish(nullptr);
    }
}

// Reached from the last report, from the watchdog, or at once when there are no opening skills, so
// the name is cleared only where it is still this wait.
void QXFBattleFieldController::EndCmdSkill() {
    if (waitingFor_ == "opening skill report") waitingFor_.clear();
    StartCamera(6, teamCenter);
    GuideGate(4, 12, [self = Self()] {
        if (self) self->afterCmdSkill();
    });
}

void QXFBattleFieldController::afterCmdSkill() {
    if (Loader().IsRunToEnter) {
        RaiseLoadPhase(1);
        MoveToFight([self = Self()] {
            if (self) self->StartFightHandle();
        });
    } else {
        StartFightHandle();
    }
}

// Counts all runners before the first EnterReady. A runner that reports at once would otherwise
// meet a sum still growing: with one of three counted, its report gives 1 >= 1 and opens the fight
// too early.
void QXFBattleFieldController::MoveToFight(std::function<void()> onFinish) {
    isInFightPosition = false;
    moveToFightCount = 0;
    moveToFightSum = 0;
    auto& roles = Roles();
    roles.EnableTankSmokeing();
    onFightReadyFinish = std::move(onFinish);
    std::vector<RoleRef> runners;
    for (const auto& role : roles.Roles()) {
        auto data = role->Data();
        if (!data || !data->Response() || data->Response()->get_State() < 2) continue;
        runners.push_back(role);
        // The avatar general runs along but adds nothing to the sum: with four runners, one of
        // them the avatar, three reports are enough.
        if (data->GeneralId != QXFBattleRoles::kAvatarGeneralId) ++moveToFightSum;
    }
    // Nobody to wait for: the field is ready now.
    if (moveToFightSum == 0) {
        isInFightPosition = true;
        if (auto next = std::exchange(onFightReadyFinish, nullptr)) next();
        return;
    }
    Expect("ready report");
    for (const auto& role : runners)
        if (role) role->EnterReady();
}

void QXFBattleFieldController::StartFightHandle() {
    GuideGate(4, 11, [self = Self()] {
        if (self) self->beginFight();
    });
}

void QXFBattleFieldController::beginFight() {
    followCamTeamId = 1;
    StartCamera(3, teamCenter);
    RaiseLoadPhase(3);
    // No run onto the field was played: the field is in position now rather than at the first
    // ready report, which might never come.
    if (!Loader().IsRunToEnter) isInFightPosition = true;
    // From here on SkipAction may advance play-back. It has to be set before the first action
    // below, which may itself be skipped.
    opened_ = true;
    auto hud = Hud();
    for (const auto& role : Roles().Roles())
        if (hud) hud->ShowRoleBar(role);
    if (hud) hud->TweenVisable(true, false, nullptr);
    // The current action may be null; ProcessFightActionHandle then asks for more actions or shows
    // the result.
    ProcessFightAction(Loader().CurrentAction());
}

// ---- the guide gate

void QXFBattleFieldController::GuideGate(int8_t conditionType, int32_t advanceValue,
                                         std::function<void()> next, bool always) {
    auto& loader = Loader();
    // With always set the guide is asked even in a fight that contains none; the result screen's
    // gate uses this.
    if (!always && !loader.IsContainGuide()) {
        next();
        return;
    }
    const int32_t general = loader.Response() ? loader.Response()->get_General_id() : 0;
    auto& guides = shell::tutorial::GuideManager::Instance();
    const auto advance = static_cast<int8_t>(advanceValue);
    if (!guides.UpdateGuideCondition(conditionType, general, advance, 0, 0, false, true)) {
        next();
        return;
    }
    // Continuation and freeze are in place before the second call, so an ExitGuide arriving during
    // it finds something to release. There is room for one held continuation.
    guideOp = std::move(next);
    OrvStudioTimeScale::set_Frozen(true);
    guides.UpdateGuideCondition(conditionType, general, advance, 0, 0, false, false);
}

// The continuation is taken out before it runs, because it may reach another gate. Releasing gate
// 10 in a fight without opening skills runs on to gate 12 within the same call, which may store a
// new guideOp; clearing afterwards would lose it.
void QXFBattleFieldController::ExitGuide() {
    OrvStudioTimeScale::set_Frozen(false);
    if (auto op = std::exchange(guideOp, nullptr)) op();
}

// ---- event handlers

OutPtr QXFBattleFieldController::OnExecuteEvent(const InputPtr& input) {
    if (!input) return nullptr;
    auto machine = input->GetParam<engine::Ref<fsm::Machine>>(0);
    auto name = input->GetParam<std::string>(1);
    // Queued rather than sent, so a machine that raises this in the middle of its own event is not
    // re-entered; OnUpdate sends it from the frame tick.
    _executeFsms.push_back({machine, std::move(name)});
    return nullptr;
}

// Reports beyond the sum still raise the count but find no continuation left, so the fight is
// opened once.
OutPtr QXFBattleFieldController::OnReadyFinish(const InputPtr&) {
    Reported();
    ++moveToFightCount;
    if (moveToFightCount >= moveToFightSum) {
        isInFightPosition = true;
        if (waitingFor_ == "ready report") waitingFor_.clear();
        if (auto next = std::exchange(onFightReadyFinish, nullptr)) next();
    }
    return nullptr;
}

OutPtr QXFBattleFieldController::OnSkillFinish(const InputPtr& input) {
    // A report for an action no longer played (given up by the watchdog, or from a role that is
    // not the attacker of the one playing) must not start the next action early.
    if (waitingFor_ != "skill report") return nullptr;
    auto role = input ? input->GetParam<RoleRef>(0) : RoleRef();
    // A report that names no role is accepted; one that does must come from the very object that
    // attacks in the current action.
    if (role && currentAction &&
        Roles().GetRole(currentAction->get_AttackerObjectID()).Get() != role.Get())
        return nullptr;
    Reported();
    // Cleared before advancing, since the next action may set its own wait within the same call.
    waitingFor_.clear();
    CallNextAction(false);
    return nullptr;
}

OutPtr QXFBattleFieldController::OnMoveFinish(const InputPtr& input) {
    Reported();
    auto role = input ? input->GetParam<RoleRef>(0) : RoleRef();
    if (role) {
        role->Data()->SetShotTarget(Roles().FindNextTarget(role));
        role->LookTarget();
    }
    // The last mover sees 1 here: with three movers the values are 3, 2, 1, and the third report
    // advances. A report arriving at 0 or below starts nothing.
    const int32_t before = _moveSum--;
    if (before == 1) {
        if (waitingFor_ == "move report") waitingFor_.clear();
        CallNextAction(false);
    }
    return nullptr;
}

OutPtr QXFBattleFieldController::OnHurtProcess(const InputPtr& input) {
    if (!input) return nullptr;
    // A hit counts as a sign of life, so a long skill that keeps landing harm is not given up
    // after ten seconds.
    Reported();
    ProcessHarmData(input->GetParam<RoleRef>(0), input->GetParam<HarmRecord>(1));
    return nullptr;
}

OutPtr QXFBattleFieldController::OnHurtProcessTeam(const InputPtr& input) {
    if (!input) return nullptr;
    Reported();
    ProcessHarmData(input->GetParam<HarmGroups>(0));
    return nullptr;
}

OutPtr QXFBattleFieldController::OnBlessingSkillFinish(const InputPtr&) {
    Reported();
    ++cmdSkillCount;
    // Tests for equality, so reports beyond the sum, such as those after the watchdog has raised
    // the count, do not end the opening twice.
    if (cmdSkillCount == cmdSkillSum) EndCmdSkill();
    return nullptr;
}

// Null when the loader holds no view or one of another kind, so callers have to test the result.
engine::Ref<IQXFightHud> QXFBattleFieldController::Hud() const {
    return Loader().UI().As<IQXFightHud>();
}

}  // namespace qx::battle::presentation::field
