/*
 * Runs one battle role: its motions, movement, facing, soldiers, selection marker, floating
 * numbers and pool reset. Hooks such as Hurt and Dead lead to PlayMotion, which drops the previous
 * motion's event, starts the animation and sets a watch that ends in FinishMotionEvent. A move is
 * set up by StartMove, advanced by OnUpdateMove and closed by EndMove, with its own event apart
 * from the motion's. Numbers come from the QXFAIData component, scene parts from a table read by
 * element id. Callbacks that arrive later test the captured role first, and serials or generations
 * tell them when their work is out of date.
 */
#include "battle/engine/role/QXFAIRole.h"

#include <algorithm>
#include <cmath>

#include "app/IAudioCtrl.h"
#include "base/StaticReset.h"
#include "battle/engine/effect/QXFAnimationEventReceiver.h"
#include "battle/engine/role/QXFBattleRoleState.h"
#include "battle/engine/role/RoleMath.h"
#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "framework/CollectionPools.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "rx/MainThreadScheduler.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::battle {

// Gives an empty reference when the finder service is absent, so a caller has to test the result
// before using it.
engine::Ref<QXFAIRole> FindBattleRole(int32_t instanceId) {
    auto finder = QXServices::Instance().GetService<IQXFRoleFinder>();
    return finder ? finder->GetRole(instanceId) : engine::Ref<QXFAIRole>();
}

using engine::Quaternion;
using engine::Ref;
using engine::Vector3;
using Ext = QXFActionEventExtension;

namespace {

// Largest angle between the direction to the goal and the facing at which a move may end. Being
// close enough is not sufficient: OnUpdateMove keeps turning the role until this holds too.
constexpr float kArrivalAngle = 5.0f;

// A soldier is known only by its interface, so its scene object is reached by a cast to Component.
// One that is not a component gives an empty reference, which the callers treat as not active.
Ref<engine::GameObject> SoldierObject(const Ref<IQXFSoldier>& s) {
    if (!s) return {};
    auto* c = dynamic_cast<engine::Component*>(s.Get());
    return c ? Ref<engine::GameObject>(&c->gameObject()) : Ref<engine::GameObject>();
}

// The yaw alone of the local rotation that looks from t's place at `position`, computed without
// turning t there and back. The world rotation is read only when the point is t's own place.
Quaternion YawToward(const engine::Transform& t, Vector3 position) {
    constexpr Quaternion kNoTurn(0, 0, 0, 0);  // never a rotation a direction gives
    Quaternion look = rolemath::LookRotation(position - t.position(), kNoTurn);
    if (look.x == 0 && look.y == 0 && look.z == 0 && look.w == 0) look = t.rotation();
    const auto parent = t.parent();
    // Takes the parent's turn out of the world rotation, because the caller assigns the result as
    // a local one. With the parent at yaw 90 and the look at yaw 120, the local yaw is 30.
    const Quaternion local = parent ? parent->rotation().Inverse() * look : look;
    // fmod keeps the sign of its input, so a yaw of -30 stays -30 here and becomes 330 on the next
    // line.
    float yaw = std::fmod(local.eulerAngles().y, 360.0f);
    if (yaw < 0) yaw += 360.0f;
    return Quaternion::Euler(0, yaw, 0);
}

// The game clock as the scheduler's timers read it.
double GameNow() {
    // The free moments noted by FreeLater and the test in OnFreeDue must use this same clock, or
    // entries would come due early or late. Without a clock the time reads as 0.
    const auto* clock = rx::MainThreadScheduler::GetClock();
    return clock ? clock->GameTime() : 0.0;
}

}  // namespace

// These hooks are static, so one assignment serves all roles; the role concerned comes as the
// first argument.
QXFEventDelegate::RoleHook QXFEventDelegate::onDead;
QXFEventDelegate::RoleHook QXFEventDelegate::onReborn;
Callback<void(Ref<QXFAIRole>, int32_t)> QXFEventDelegate::onUIEvent;
Callback<void(Ref<QXFAIRole>, HarmRecord)> QXFEventDelegate::onHarm;
Callback<void(Ref<QXFAIRole>, bool)> QXFEventDelegate::onFree;

void QXFEventDelegate::Clear() {
    onDead = nullptr;
    onReborn = nullptr;
    onUIEvent = nullptr;
    onHarm = nullptr;
    onFree = nullptr;
}

namespace {
// The comma expression runs the registration while this constant is initialised and yields true
// just to have a value to store.
const bool kDelegateReset = (RegisterStaticReset([] { QXFEventDelegate::Clear(); }), true);
}

// The pool sits in a static holder built on first use, so its reset is registered once. A reset
// replaces the pool object itself, so fetch the reference anew for each use and do not keep it.
core::ObjectPool<QXFHint>& QXFAIRole::hintPool() {
    struct Holder {
        std::unique_ptr<core::ObjectPool<QXFHint>> pool =
            std::make_unique<core::ObjectPool<QXFHint>>();
        Holder() {
            RegisterStaticReset([this] { pool = std::make_unique<core::ObjectPool<QXFHint>>(); });
        }
    };
    static Holder holder;
    return *holder.pool;
}

int QXFAIRole::BloodCount() { return QXFBattleRoleState::Instance().BloodCount(); }

// ---- identity and parts

void QXFAIRole::_OnAwake() {
    QXRefPoolBehaviour::_OnAwake();
    cacheUObject_ = Ref<engine::GameObject>(&gameObject());
}

void QXFAIRole::_OnDisable() {
    QXRefPoolBehaviour::_OnDisable();
    // The pending hide goes with the role's timers; the marker must not stay up without it.
    if (_disp) CleanTween();
    ForceRaiseDispose();
    motionWatch_ = nullptr;
    // The free timer went with the others.
    freeTimer_ = nullptr;
    // The moments must go together with the timer: a later FreeLater would otherwise count calls
    // made before the role was disabled.
    freeDue_.clear();
    // Tells a loop running in OnFreeDue that the role was disabled by one of its listeners, which
    // ends the remaining SetIsFree calls.
    ++freeGeneration_;
}

// Finds the component on first use, or adds it, and then keeps it, so callers use the result
// without a test. Host is filled only when empty; a host set earlier stays.
Ref<QXFAIData> QXFAIRole::Data() {
    if (_data) return _data;
    _data = gameObject().GetComponent<QXFAIData>();
    if (!_data) _data = gameObject().AddComponent<QXFAIData>();
    if (!_data->Host) _data->Host = Self();
    return _data;
}

// Without a table the team reads as 0, which RestoreTeamTag takes for neither side, and SetTeamId
// stores nothing.
int32_t QXFAIRole::TeamId() {
    auto table = RefData();
    return table ? table->GetElement<int32_t>(kTeamElement) : 0;
}
void QXFAIRole::SetTeamId(int32_t team) {
    if (auto table = RefData()) table->SetElement(kTeamElement, team);
}
int32_t QXFAIRole::Grid() {
    auto table = RefData();
    return table ? table->GetElement<int32_t>(kGridElement) : 0;
}
void QXFAIRole::SetGrid(int32_t grid) {
    if (auto table = RefData()) table->SetElement(kGridElement, grid);
}

Ref<engine::Animator> QXFAIRole::CharacterAnimator() {
    auto table = RefData();
    if (table) {
        // The table is asked first; an animator found by the search below is written back, so
        // later calls skip the search. A role without a table searches on each call.
        if (auto stored = table->ProbeEngineElement<engine::Animator>(kAnimatorElement))
            return stored;
    }
    auto found = gameObject().GetComponentInChildren<engine::Animator>(true);
    if (found && table) table->SetElement(kAnimatorElement, found);
    return found;
}

void QXFAIRole::EnableAnimator(bool isEnable) {
    // CharacterAnimator has to run before the body is looked up: it may be the call that puts the
    // animator into the table the lookup reads.
    if (auto animator = CharacterAnimator()) animator->set_enabled(isEnable);
    auto table = RefData();
    if (!table) return;
    auto body = table->GetEngineElementSceneObject(kAnimatorElement);
    // A body on the role's own object stays: hiding it would hide the whole role.
    if (body && body.Get() != &gameObject()) body->SetActive(isEnable);
}

void QXFAIRole::EnableSmokeing(bool isShow) {
    auto table = RefData();
    if (!table) return;
    if (auto smoke = table->GetEngineElementSceneObject(kSmokeElement)) smoke->SetActive(isShow);
}

Ref<engine::Transform> QXFAIRole::Turret() { return GetCustomMuzzle(kTurretElement); }
Ref<engine::Transform> QXFAIRole::Muzzle() { return GetCustomMuzzle(kMuzzleElement); }
Ref<engine::Transform> QXFAIRole::GetCustomMuzzle(int posIndex) {
    auto table = RefData();
    return table ? table->GetEngineElementTransform(posIndex) : Ref<engine::Transform>();
}
bool QXFAIRole::IsTurretTurn() {
    auto table = RefData();
    return table && table->GetElement<bool>(kTurretTurnElement);
}

const OrderedMap<int, Ref<engine::Renderer>>& QXFAIRole::Renders() {
    // An empty map does not count as cached, so a role whose renderers were not there yet is
    // searched again on the next call. Once filled, the map is kept.
    if (renders_ && !renders_->empty()) return *renders_;
    auto table = RefData();
    renders_ = std::make_unique<OrderedMap<int, Ref<engine::Renderer>>>();
    if (table) *renders_ = table->GetElements<engine::Renderer>();
    if (renders_->empty()) {
        auto found = gameObject().GetComponentsInChildren<engine::Renderer>(true);
        for (size_t i = 0; i < found.size(); ++i) {
            // Found renderers get consecutive ids from the base, so the third one has base + 2.
            // The same id goes to the table and to the map, which keeps the two in step.
            int id = kRendererElementBase + static_cast<int>(i);
            if (table) table->SetElement(id, found[i]);
            renders_->insert_or_assign(id, found[i]);
        }
    }
    return *renders_;
}

void QXFAIRole::EnableRenders(bool isEnable) {
    for (const auto& [id, renderer] : Renders())
        if (renderer) renderer->set_enabled(isEnable);
}

// The bias is written to the texture itself, so other materials that use the same texture are
// affected as well.
void QXFAIRole::SetMipmapBias(float bias) {
    for (const auto& [id, renderer] : Renders()) {
        if (!renderer) continue;
        for (const auto& material : renderer->materials())
            if (material)
                if (auto texture = material->mainTexture()) texture->set_mipMapBias(bias);
    }
}

void QXFAIRole::InitAnimatorEvent() {
    auto animator = CharacterAnimator();
    if (!animator) return;
    auto& body = animator->gameObject();
    // An existing receiver is reused, so a second call replaces its handler instead of adding
    // another component that would report each event twice.
    auto receiver = body.GetComponent<QXFAnimationEventReceiver>();
    if (!receiver) receiver = body.AddComponent<QXFAnimationEventReceiver>();
    auto self = Self();
    receiver->onEvent = Callback<void(int32_t)>(self.Token(), [self](int32_t p) {
        if (self) self->OnAnimatorEventEndL(p);
    });
    // Gives each clip without events one at its end, for example at 1.2 seconds for a clip that
    // long. Clips that already have events are left alone, so running this again on the same clips
    // adds nothing.
    for (const auto& clip : animator->animationClips())
        if (clip && clip->events().empty())
            clip->AddEvent({clip->length(), AnimEventFunctionName, kAnimEventEndParameter});
}

void QXFAIRole::SetLayer(int layer) {
    SceneObjectExtension::SetLayer(Ref<engine::GameObject>(&gameObject()), layer);
    // Soldiers are separate objects and need the layer set on their own. Those switched off are
    // skipped and keep the layer they had.
    if (!soliders_) return;
    for (const auto& s : *soliders_) {
        auto go = SoldierObject(s);
        if (go && go->activeSelf()) SceneObjectExtension::SetLayer(go, layer);
    }
}

void QXFAIRole::PlayAudio(int32_t audioId) {
    auto audio = QXServices::Instance().GetService<IAudioCtrl>();
    if (audio) audio->Play(audioId, &transform(), QXAudioType::Sound, false, false);
}

// ---- selection marker

void QXFAIRole::ShowSelectItem(bool isShow) {
    // Noted before anything else, because the marker may still be loading: OnSelectItemLoaded
    // reads this wish when it arrives. Show followed by hide during the load therefore leaves the
    // marker hidden.
    selectWanted_ = isShow;
    if (isShow && !_selectGo) {
        if (selectLoading_) return;  // the marker on its way takes the latest wish
        selectLoading_ = true;
        auto self = Self();
        try {
            QXLoader::Load<engine::GameObject>(
                kSelectItemTemplate, QXLResType::TemplateScene, Vector3::zero(),
                Quaternion::identity(), &transform(),
                QXLoader::OnLoaded<engine::GameObject>(
                    self.Token(),
                    [self](Ref<engine::GameObject> go, bool error) {
                        if (self) self->OnSelectItemLoaded(std::move(go), error);
                    }),
                {}, QXLoader::DefaultPrority, true, false);
        } catch (const std::exception& e) {
            // A load that throws calls nobody back. With the flag left up, later calls would
            // return early and the marker would never be loaded.
            selectLoading_ = false;
            XLogger::LogException(e);
        }
        return;
    }
    if (_selectGo) _selectGo->SetActive(isShow);
    if (isShow) {
        if (_selectTween) nTweenGroup::StartAnimation(_selectTween, false, true, nullptr);
        ScheduleSelectHide();
    }
}

void QXFAIRole::OnSelectItemLoaded(Ref<engine::GameObject> go, bool error) {
    // Cleared before the error test, so after a failed load the next ShowSelectItem(true) tries
    // again.
    selectLoading_ = false;
    if (error || !go) return;
    _selectGo = go;
    _selectTween = go->GetComponentInChildren<nTweenGroup>(true);
    // Hidden (or given back) while it loaded: it stays hidden.
    go->SetActive(selectWanted_);
    if (!selectWanted_) return;
    if (_selectTween) nTweenGroup::StartAnimation(_selectTween, false, false, nullptr);
    ScheduleSelectHide();
}

void QXFAIRole::ScheduleSelectHide() {
    // Drops the earlier timer, so showing the marker again gives it the full time from the latest
    // call and the old timer cannot hide it early.
    if (_disp) _disp->Dispose();
    auto self = Self();
    _disp = QXTickHelper::Waitfor(QXTickHelper::Action(self.Token(),
                                                       [self] {
                                                           if (self) self->ShowSelectItem(false);
                                                       }),
                                  kSelectItemTime, this);
}

void QXFAIRole::CleanTween() {
    if (_disp) _disp->Dispose();
    _disp = nullptr;
    // A marker still loading obeys this as well: it arrives, finds the wish gone and stays hidden.
    selectWanted_ = false;
    if (_selectGo) _selectGo->SetActive(false);
}

// ---- free and busy, links, soldiers

void QXFAIRole::SetIsFree(bool value) {
    // Set before the hook runs, so a listener that asks this role sees the new value. The hook
    // fires on each call, even when the value did not change; listeners have to cope with repeats.
    free_ = value;
    if (!value) {
        XLogger::LogFormat("QXFAIRole::::IsFree:{0}, InstanceId={1}", value ? "True" : "False",
                           Data()->InstanceId);
        busyTime_ = 0;
    }
    InvokeGuarded(QXFEventDelegate::onFree, Self(), value);
}

// True when this role and its direct links are free. Links are asked for IsFree and not IsAllFree,
// so two roles linked to each other do not recurse without end. Empty links are passed over.
bool QXFAIRole::IsAllFree() const {
    if (!free_) return false;
    for (auto it = links_.rbegin(); it != links_.rend(); ++it)
        if (*it && !(*it)->IsFree()) return false;
    return true;
}

void QXFAIRole::AddLinkRole(Ref<QXFAIRole> role) {
    if (std::find(links_.begin(), links_.end(), role) == links_.end())
        links_.push_back(std::move(role));
}

void QXFAIRole::AddSolider(Ref<IQXFSoldier> s) {
    if (!soliders_) soliders_ = std::make_unique<std::vector<Ref<IQXFSoldier>>>();
    soliders_->push_back(std::move(s));
}

int QXFAIRole::SoliderTotalSize() const {
    return soliders_ ? static_cast<int>(soliders_->size()) : 0;
}

int QXFAIRole::SoliderRealSize() const {
    if (!soliders_) return 0;
    int n = 0;
    for (const auto& s : *soliders_) {
        auto go = SoldierObject(s);
        if (go && go->activeSelf()) ++n;
    }
    return n;
}

// Compares the wanted number with the active soldiers, not with the whole list. With 10 soldiers
// of which 7 are active, a value of 4 sends DIE with a sum of 3; a value of 7 sends nothing.
void QXFAIRole::SetSoliderSize(int value) {
    int real = SoliderRealSize();
    if (value == real) return;
    if (value < real) {
        SoliderEvent(SoliderAction::DIE, real - value);
    } else {
        SoliderEvent(SoliderAction::REBORN, value - real);
    }
}

void QXFAIRole::SoliderEvent(SoliderAction action, int sum) {
    if (!soliders_ || sum <= 0) return;
    // Counts soldiers that got the event, not places in the list. For DIE with a sum of 2 and the
    // list active, inactive, active, the first and the third are reached.
    int sent = 0;
    // A copy: a soldier's reaction may add or drop soldiers.
    auto list = *soliders_;
    for (const auto& s : list) {
        if (sent >= sum) break;
        if (!s) continue;
        auto go = SoldierObject(s);
        bool active = go && go->activeSelf();
        if (!active && action != SoliderAction::REBORN) continue;
        s->Event(action);
        ++sent;
    }
}

// ---- state hooks

void QXFAIRole::UseSkill(int32_t skillID) {
    // Stored before the state is triggered, so whatever the state runs on entry already finds the
    // id.
    Data()->UseSkillId = skillID;
    TriggerState("SKILL");
}

void QXFAIRole::Idle(int32_t motionId, QXFActionEvent::Ptr actionEvent) {
    if (motionId != 0) {
        // Only a non-zero id is remembered. OnEndIdleAction replays it, so an Idle(0) in between,
        // as after a hurt or a move, does not lose the chosen idle motion. OnPoolPush sets it back
        // to 0.
        cacheIdleId_ = motionId;
        PlayMotion(motionId, std::move(actionEvent), true, 1, false);
    } else {
        PlayMotion(QXFMotionState::Idle, std::move(actionEvent), true, 1, false);
    }
}

void QXFAIRole::Hurt(int32_t motionId, QXFActionEvent::Ptr actionEvent) {
    if (motionId != 0) {
        PlayMotion(motionId, std::move(actionEvent), false, 1, false);
    } else {
        PlayMotion(QXFMotionState::Hurt, std::move(actionEvent), false, 1, false);
    }
    SoliderEvent(SoliderAction::HURT, kAllSoldiers);
}

void QXFAIRole::Dead(int32_t motionId, QXFActionEvent::Ptr actionEvent) {
    const auto& config = Data()->Data();
    if (config && config->get_DeadAudioIds() && !config->get_DeadAudioIds()->empty()) {
        const auto& ids = *config->get_DeadAudioIds();
        // Picks one id at random. The index is valid only because Range leaves out its upper end
        // for whole numbers: with three ids it gives 0, 1 or 2.
        PlayAudio(ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))]);
    }
    if (motionId != 0) {
        PlayMotion(motionId, std::move(actionEvent), false, 1, false);
    } else {
        PlayMotion(QXFMotionState::Dead, std::move(actionEvent), false, 1, false);
    }
}

void QXFAIRole::Win() {
    PlayMotion(QXFMotionState::Win, nullptr, false, 1, false);
    SoliderEvent(SoliderAction::Win, kAllSoldiers);
}

void QXFAIRole::Respawn(int32_t motionId, QXFActionEvent::Ptr actionEvent) {
    if (motionId != 0) {
        PlayMotion(motionId, std::move(actionEvent), false, 1, false);
    } else {
        PlayMotion(QXFMotionState::Respawn, std::move(actionEvent), false, 1, false);
    }
}

void QXFAIRole::Reborn() {
    // The hook runs first, so its listeners still see the role as its death left it: marked for
    // deletion and untagged. The lines below then undo what OnActiveDeadAction did.
    InvokeGuarded(QXFEventDelegate::onReborn, Self());
    waitforDelete_ = false;
    RestoreTeamTag();
    Data()->UpdateDeadState(false);
}

void QXFAIRole::RestoreTeamTag() {
    // FindClosetTarget finds opponents by these tags, so a revived role can be targeted again only
    // after this. A team other than 1 or 2 keeps the tag it has.
    const int32_t team = TeamId();
    if (team == 1) gameObject().set_tag("Attacker");
    if (team == 2) gameObject().set_tag("Defender");
}

// Acts on the role passed as host, not on this one. The idle end replays the remembered motion,
// while the ends of hurt and respawn go to the Idle state's motion.
void QXFAIRole::OnEndIdleAction(Ref<IQXFAIRole> host, const QXFActionArgs&) {
    if (auto role = host.As<QXFAIRole>()) role->Idle(role->cacheIdleId_);
}
void QXFAIRole::OnEndHurtAction(Ref<IQXFAIRole> host, const QXFActionArgs&) {
    if (auto role = host.As<QXFAIRole>()) role->Idle(0);
}
void QXFAIRole::OnEndRespawnAction(Ref<IQXFAIRole> host, const QXFActionArgs&) {
    if (auto role = host.As<QXFAIRole>()) role->Idle(0);
}

void QXFAIRole::OnActiveDeadAction(Ref<IQXFAIRole>, const QXFActionArgs&) {
    waitforDelete_ = true;
    // A fallen role leaves the side searches.
    gameObject().set_tag("Untagged");
    // Raised after the tag is changed, so a listener that searches for a new target no longer
    // finds this role.
    InvokeGuarded(QXFEventDelegate::onDead, Self());
}

void QXFAIRole::OnEndDeadAction(Ref<IQXFAIRole>, const QXFActionArgs&) {
    FreeLater();
    HandleBuffer({}, QXFBufferType::All);
}

// ---- motions

void QXFAIRole::FreeLater() {
    // One timer serves all waiting calls. freeDue_ holds their moments in rising order, each with
    // its number of calls. With a delay of 1, calls at 10.0, 10.0 and 10.5 give the entries 11.0
    // with 2 calls and 11.5 with 1.
    if (freeTimer_ && !freeTimer_->IsDisposed() && !freeDue_.empty()) {
        // The timer already waits: this call only notes its moment, the one a timer of its own
        // would have fired at.
        const double at = GameNow() + static_cast<double>(FreeDelayTime);
        if (at == freeDue_.back().at) {
            ++freeDue_.back().calls;
        } else if (at > freeDue_.back().at) {
            freeDue_.push_back({at, 1});
        } else {
            // The clock went back: keep the moments in order, the timer on the earliest.
            auto it = std::lower_bound(freeDue_.begin(), freeDue_.end(), at,
                                       [](const FreeDue& d, double t) { return d.at < t; });
            if (it != freeDue_.end() && it->at == at) {
                ++it->calls;
            } else if (it == freeDue_.begin()) {
                // The new moment is earlier than the one the timer waits for, so the timer has to
                // be replaced. An insertion further back leaves the front, and so the timer, as it
                // is.
                freeDue_.insert(it, {at, 1});
                freeTimer_->Dispose();
                ArmFreeTimer(GameNow());
            } else {
                freeDue_.insert(it, {at, 1});
            }
        }
        return;
    }
    // The list must start empty here, because the entry added below has to be the front one, the
    // moment the new timer stands for.
    freeDue_.clear();
    auto self = Self();
    freeTimer_ = QXTickHelper::Waitfor(QXTickHelper::Action(self.Token(),
                                                            [self] {
                                                                if (self) self->OnFreeDue();
                                                            }),
                                       FreeDelayTime, this);
    freeDue_.push_back({GameNow() + static_cast<double>(FreeDelayTime), 1});
}

void QXFAIRole::ArmFreeTimer(double now) {
    // Needs at least one entry. The list is in rising order, so the front is the next moment due:
    // at 12.0 with a front of 12.5 the wait is 0.5.
    const double at = freeDue_.front().at;
    double due = at - now;
    // Never past the moment through rounding; waking a hair early finds nothing due and waits
    // again, which still lands on the first frame at or after it.
    while (due > 0 && now + due > at) due = std::nextafter(due, 0.0);
    auto self = Self();
    QXTickHelper::Action action(self.Token(), [self] {
        if (self) self->OnFreeDue();
    });
    freeTimer_ = RxDisposableExtension::AddTo(rx::MainThreadScheduler::Timer(due,
                                                                             [action] {
                                                                                 if (action)
                                                                                     action();
                                                                             }),
                                              this);
}

void QXFAIRole::OnFreeDue() {
    // Cleared before the hooks below run. A listener that calls FreeLater then does not mistake
    // the fired timer for a waiting one.
    freeTimer_ = nullptr;
    const double now = GameNow();
    // Takes the leading entries that are due and adds up their calls. At 10.6 with entries 10.0 (2
    // calls), 10.5 (1) and 11.0 (1), two entries go, three calls are owed and 11.0 stays.
    size_t reached = 0;
    int64_t calls = 0;
    while (reached < freeDue_.size() && freeDue_[reached].at <= now)
        calls += freeDue_[reached++].calls;
    freeDue_.erase(freeDue_.begin(), freeDue_.begin() + static_cast<std::ptrdiff_t>(reached));
    // Armed before the hooks run, so if a listener disables the role, this timer and the remaining
    // moments are dropped with everything else.
    if (!freeDue_.empty()) ArmFreeTimer(now);
    // Each call frees the role once, as its own timer did; a role disabled or gone meanwhile
    // would have lost the rest of those timers.
    auto self = Self();
    const uint64_t generation = freeGeneration_;
    for (int64_t i = 0; i < calls && self && generation == freeGeneration_; ++i) SetIsFree(true);
}

void QXFAIRole::PlayMotionOn(QXFAIRole& role, const std::shared_ptr<msg::QXFRoleMotion>& motion,
                             bool isIdle, float animSpeed) {
    PlayMotionOn(role, role.CharacterAnimator(), motion, isIdle, animSpeed);
}

void QXFAIRole::PlayMotionOn(QXFAIRole& role, const Ref<engine::Animator>& animator,
                             const std::shared_ptr<msg::QXFRoleMotion>& motion, bool isIdle,
                             float animSpeed) {
    if (!animator) {
        // A role without an animator still hands the motion to its child, which plays it with its
        // own animator. The role itself goes free after the delay, even when the motion is not an
        // idle one.
        if (role.ChildRole) role.PlayMotionOn(*role.ChildRole, motion, isIdle, animSpeed);
        role.FreeLater();
        return;
    }
    // Without a motion the id stays as it was, so the state played last starts again from its
    // beginning.
    if (motion) role.currentMotionId_ = motion->get_Id();
    animator->speed = animSpeed;
    if (role.gameObject().activeInHierarchy()) {
        // A state is named by the decimal text of the motion id, so motion 1203 plays the state
        // "1203". The text is rebuilt only when the id changes.
        if (role.currentStateNameId_ != role.currentMotionId_) {
            role.currentStateName_ = std::to_string(role.currentMotionId_);
            role.currentStateNameId_ = role.currentMotionId_;
        }
        const std::string& state = role.currentStateName_;
        // An id for which the animator has no state leaves the current animation running; the free
        // or busy change below happens regardless.
        if (animator->HasState(state)) animator->Play(state, -1, 0);
    }
    if (isIdle) {
        role.FreeLater();
    } else {
        role.SetIsFree(false);
    }
    if (role.ChildRole) role.PlayMotionOn(*role.ChildRole, motion, isIdle, animSpeed);
}

void QXFAIRole::PlayMotion(std::shared_ptr<msg::QXFRoleMotion> motion,
                           QXFActionEvent::Ptr actionEvent, bool isIdle, float animSpeed,
                           bool setEvent) {
    (void)setEvent;
    // Comes first, so the old motion's watch cannot finish the new event. It also happens when no
    // event is passed: any new motion ends the previous event.
    DropMotionEvent();
    auto animator = CharacterAnimator();
    bool hasAnimator = static_cast<bool>(animator);
    PlayMotionOn(*this, animator, motion, isIdle, animSpeed);
    if (!actionEvent) return;
    motionEvent_ = actionEvent;
    // The active callback may itself start a motion, which drops this event and raises the serial.
    // If this event got 7, the nested call makes it at least 8, the test below fails, and the
    // released event is not watched.
    uint64_t serial = ++motionSerial_;
    Ext::CallActive(actionEvent, Self());
    if (serial == motionSerial_) WatchMotion(std::move(actionEvent), hasAnimator);
}

void QXFAIRole::PlayMotion(QXFMotionState state, QXFActionEvent::Ptr actionEvent, bool isIdle,
                           float animSpeed, bool setEvent) {
    PlayMotion(Data()->GetMotion(state), std::move(actionEvent), isIdle, animSpeed, setEvent);
}

void QXFAIRole::PlayMotion(int32_t motionId, QXFActionEvent::Ptr actionEvent, bool isIdle,
                           float animSpeed, bool setEvent) {
    PlayMotion(Data()->GetMotion(motionId), std::move(actionEvent), isIdle, animSpeed, setEvent);
}

void QXFAIRole::WatchMotion(QXFActionEvent::Ptr, bool hasAnimator) {
    uint64_t serial = motionSerial_;
    auto self = Self();
    // With no animation to observe, a fixed wait takes the place of the motion's end, so the event
    // still gets its stop callbacks.
    if (!hasAnimator) {
        motionWatch_ =
            QXTickHelper::Waitfor(QXTickHelper::Action(self.Token(),
                                                       [self, serial] {
                                                           if (self)
                                                               self->FinishMotionEvent(serial);
                                                       }),
                                  FreeDelayTime, this);
        return;
    }
    // Copied now, because currentMotionId_ can change while the watch runs. The watch then sees
    // another state name and ends.
    std::string state = std::to_string(currentMotionId_);
    auto ended = [self, state] {
        if (!self) return true;
        auto animator = self->CharacterAnimator();
        if (!animator) return true;
        auto info = animator->GetCurrentAnimatorStateInfo(0);
        return !info.IsName(state) || info.normalizedTime >= 1.0f;
    };
    // The repeated action is empty; what matters is the condition, checked as it repeats, and the
    // final action. The motion counts as over when the animator has left the state or its
    // normalized time reaches 1, one full play.
    motionWatch_ = QXTickHelper::Repeat(QXTickHelper::Action([] {}), 1, FramePoint::UpdatePass,
                                        QXTickHelper::Condition(self.Token(), ended), this,
                                        QXTickHelper::Action(self.Token(), [self, serial] {
                                            if (self) self->FinishMotionEvent(serial);
                                        }));
}

void QXFAIRole::FinishMotionEvent(uint64_t serial) {
    // A different serial means another motion has begun or the event was dropped, so a late watch
    // must do nothing.
    if (serial != motionSerial_ || !motionEvent_) return;
    // Taken out of the member before the callbacks. A callback that starts a new motion runs
    // DropMotionEvent, which would otherwise release this event while it is still in use here.
    auto e = std::move(motionEvent_);
    motionEvent_ = nullptr;
    motionWatch_ = nullptr;
    auto self = Self();
    Ext::CallStopMotion(e, self);
    Ext::CallStop(e, self);
    QXFActionEvent::Release(std::move(e));
}

// Releases the event without its stop callbacks, so whoever waits for a motion's end hears nothing
// when it is interrupted. The serial rises even with no event pending, which also outdates a
// callback already on its way.
void QXFAIRole::DropMotionEvent() {
    ++motionSerial_;
    if (motionWatch_) motionWatch_->Dispose();
    motionWatch_ = nullptr;
    if (motionEvent_) QXFActionEvent::Release(std::move(motionEvent_));
    motionEvent_ = nullptr;
}

// ---- movement and facing

void QXFAIRole::Move(Vector3 position, QXFActionEvent::Ptr actionEvent, bool keepLookAt,
                     bool drawLine, bool isForceFree, QXFMotionState state, float speed,
                     float stopDistance) {
    (void)drawLine;
    _moveToPosition = position;
    _moveMethod = MoveMethod::ToPosition;
    StartMove(std::move(actionEvent), keepLookAt, isForceFree, state, speed, stopDistance);
}

void QXFAIRole::Move(Ref<engine::Transform> target, QXFActionEvent::Ptr actionEvent,
                     bool keepLookAt, bool drawLine, bool isForceFree, QXFMotionState state,
                     float speed, float stopDistance) {
    (void)drawLine;
    _moveFollowTarget = std::move(target);
    _moveMethod = MoveMethod::FollowTarget;
    StartMove(std::move(actionEvent), keepLookAt, isForceFree, state, speed, stopDistance);
}

void QXFAIRole::StartMove(QXFActionEvent::Ptr actionEvent, bool keepLookAt, bool isForceFree,
                          QXFMotionState state, float speed, float stopDistance) {
    // A move replaced by a new one has its event released without the stop callback, just as with
    // an interrupted motion.
    DropMoveEvent();
    _moveStopDistance = stopDistance;
    _moveFlag = true;
    _moveKeepLookAt = keepLookAt;
    // Written as a negation so that NaN, like zero and negative values, also falls back to the
    // configured speed.
    if (!(speed > 0)) {
        // A role without attributes moves at speed 0: it stays where it is.
        speed = 0;
        const auto& config = Data()->Data();
        if (config && config->get_Attribute()) {
            const auto& a = *config->get_Attribute();
            // Configured speeds are in thousandths: 2500 gives 2.5 units per second. Any state
            // other than Run uses the walking speed.
            speed = (state == QXFMotionState::Run ? a.get_RunSpeed() : a.get_WalkSpeed()) / 1000.0f;
        }
    }
    _moveSpeed = speed;
    // No event is passed, since the move keeps its own in moveEvent_; a motion change during the
    // move does not release it. isForceFree goes in as the idle flag, so such a role becomes free
    // after the delay while still moving.
    PlayMotion(state, nullptr, isForceFree, 1, false);
    if (!actionEvent) return;
    moveEvent_ = std::move(actionEvent);
    Ext::CallActive(moveEvent_, Self());
}

void QXFAIRole::DropMoveEvent() {
    if (moveEvent_) QXFActionEvent::Release(std::move(moveEvent_));
    moveEvent_ = nullptr;
}

void QXFAIRole::EndMove(bool runCallbacks) {
    // The flag and the event are cleared before any callback, so one that starts a new move keeps
    // its state. Idle comes before the stop callback for the same reason: a motion chosen there is
    // not overwritten by the idle one.
    _moveFlag = false;
    auto e = std::move(moveEvent_);
    moveEvent_ = nullptr;
    Idle(0);
    if (!e) return;
    if (runCallbacks) Ext::CallStop(e, Self());
    QXFActionEvent::Release(std::move(e));
}

void QXFAIRole::StopMove(bool callback) { EndMove(callback); }

void QXFAIRole::OnUpdateMove(float deltaTime) {
    if (!_moveFlag) return;
    // When the followed target is gone the role holds its place with the move still open; StopMove
    // or another Move closes it.
    if (_moveMethod != MoveMethod::ToPosition && !_moveFollowTarget) return;
    if (!std::isfinite(deltaTime)) return;
    auto& t = transform();
    Vector3 p = t.position();
    Vector3 goal =
        _moveMethod == MoveMethod::ToPosition ? _moveToPosition : _moveFollowTarget->position();
    toPos_ = goal;
    float factor = std::clamp(deltaTime, 0.0f, 1.0f);
    float distance = (goal - p).magnitude();
    // Slows down within one second of travel; a speed of 0 (no time to the goal) means rest.
    float wanted = _moveSpeed > 0 ? std::min(distance, _moveSpeed) : 0.0f;
    // Eases the speed towards the wanted one. From rest with a move speed of 5, a goal 20 away and
    // a frame of 0.1, the speed becomes 0.5 and the step 0.05. The clamped factor keeps a frame
    // longer than a second from overshooting the wanted speed.
    theSpeed_ += factor * (wanted - theSpeed_);
    float step = theSpeed_ * deltaTime;
    Vector3 next;
    // Zero distance is tested first because the other branch divides by it. A step as long as the
    // remaining way lands exactly on the goal and not beyond it.
    if (distance == 0 || (step >= 0 && step >= distance)) {
        next = goal;
    } else {
        next = p + (goal - p) / distance * step;
    }
    t.set_position(next);
    // Measured from the place before this step; at the goal there is no direction, so zero is used
    // and nothing is divided by a tiny distance.
    Vector3 dir = distance > 0.00001f ? (toPos_ - p) / distance : Vector3::zero();
    Vector3 forward =
        rolemath::Normalized(rolemath::Slerp(rolemath::Forward(t.rotation()), dir, deltaTime));
    t.set_rotation(rolemath::LookRotation(forward, t.rotation()));
    Ext::CallUpdate(moveEvent_, Self());
    // The distance is also the one from before this step, so a step that brings the role within
    // the stop distance ends the move on a later call. The speed is zeroed so that the next move
    // starts from rest.
    if (distance <= _moveStopDistance && rolemath::Angle(dir, forward) < kArrivalAngle) {
        theSpeed_ = 0;
        EndMove(true);
    }
}

void QXFAIRole::LookAt(Vector3 position) {
    auto& t = transform();
    t.set_localRotation(YawToward(t, position));
}
void QXFAIRole::LookAt(const Ref<engine::Transform>& target) {
    if (target) LookAt(target->position());
}
void QXFAIRole::LookAt(const Ref<QXFAIRole>& target) {
    if (target) LookAt(target->transform().position());
}

void QXFAIRole::LookAtAsync(Vector3 position, Callback<void()> onFinish, float speed) {
    Ref<engine::Transform> part = IsTurretTurn() ? Turret() : Ref<engine::Transform>();
    if (!part) part = Ref<engine::Transform>(&transform());
    // Kept in the member and read afresh by both lambdas, so a later call also redirects a turn
    // that is already running.
    lookAtAsyncTarget_ = YawToward(*part, position);
    auto self = Self();
    QXTickHelper::Repeat(
        QXTickHelper::Action(self.Token(),
                             [self, part, speed] {
                                 if (!self || !part) return;
                                 // Share of the remaining turn made in this frame: speed 5 and a
                                 // frame of 0.02 give 0.1. The limit of 1 makes a long frame land
                                 // on the target instead of passing it.
                                 float f =
                                     std::clamp(engine::Time::deltaTime() * speed, 0.0f, 1.0f);
                                 part->set_localRotation(rolemath::Nlerp(
                                     part->localRotation(), self->lookAtAsyncTarget_, f));
                             }),
        1, FramePoint::UpdatePass,
        QXTickHelper::Condition(
            self.Token(),
            [self, part] {
                if (!self || !part) return true;
                float d = rolemath::QuaternionDot(part->localRotation(), self->lookAtAsyncTarget_);
                // A quaternion and its negative describe the same rotation, so the sign is
                // dropped. The turn ends when the value is within about 0.000001 of 1, since the
                // shrinking steps may never match exactly.
                float ad = std::fabs(d);
                return std::fabs(1 - ad) <
                       std::max(0.000001f * std::max(ad, 1.0f), 8 * 1.17549435e-38f);
            }),
        this, std::move(onFinish));
}
void QXFAIRole::LookAtAsync(const Ref<engine::Transform>& target, Callback<void()> onFinish,
                            float speed) {
    // With an empty target no turn starts and onFinish is not called, so a caller must not depend
    // on it to continue.
    if (target) LookAtAsync(target->position(), std::move(onFinish), speed);
}
void QXFAIRole::LookAtAsync(const Ref<QXFAIRole>& target, Callback<void()> onFinish, float speed) {
    if (target) LookAtAsync(target->transform().position(), std::move(onFinish), speed);
}

Ref<engine::Transform> QXFAIRole::GetSafePosition(int index, bool safeMode) {
    auto table = RefData();
    if (table)
        if (auto point = table->GetEngineElementTransform(index)) return point;
    // The child always answers, with its own transform in the last resort. The smoke point below
    // is therefore used only by roles without a child. The last line makes sure the result is
    // never empty.
    if (ChildRole)
        if (auto point = ChildRole->GetSafePosition(index, false)) return point;
    if (safeMode && table)
        if (auto smoke = table->GetEngineElementTransform(kSmokeElement)) return smoke;
    return Ref<engine::Transform>(&transform());
}

Ref<engine::GameObject> QXFAIRole::FindClosetTarget() {
    // A role with any tag but Attacker, including Untagged, looks for attackers.
    const char* other = gameObject().CompareTag("Attacker") ? "Defender" : "Attacker";
    auto found = engine::GameObject::FindGameObjectsWithTag(other);
    if (found.empty()) return {};
    std::vector<std::pair<float, Ref<engine::GameObject>>> byDistance;
    // Distances are taken between local positions, so they compare properly for roles under a
    // common parent.
    Vector3 here = transform().localPosition();
    for (const auto& go : found) {
        if (!go) continue;
        float d = (go->transform().localPosition() - here).magnitude();
        // Of several targets at exactly the same distance only the first one found is kept.
        // Distances 4, 3 and 3 therefore give the first of the two at 3.
        bool seen = std::any_of(byDistance.begin(), byDistance.end(),
                                [d](const auto& e) { return e.first == d; });
        if (!seen) byDistance.emplace_back(d, go);
    }
    if (byDistance.empty()) return {};
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return byDistance.front().second;
}

// ---- floating hints

void QXFAIRole::AddHint(Ref<engine::Transform> target, int64_t val, int32_t valType, float delay,
                        const std::string& text) {
    // The hint may have been used before, so each field is set here; one left out would show an
    // earlier hint's value.
    auto hint = hintPool().Get();
    hint->target = std::move(target);
    hint->val = val;
    hint->valType = valType;
    hint->delay = delay;
    hint->text = text;
    if (!hints_) hints_ = core::ListPool<std::shared_ptr<QXFHint>>::Get();
    hints_->push_back(std::move(hint));
    ShowHint();
}

void QXFAIRole::ShowHint() {
    // isHintFree_ lets one hint through at a time. While one is being shown or its delay runs, new
    // hints just join the list.
    if (!isHintFree_ || !hints_) return;
    if (hints_->empty()) {
        core::ListPool<std::shared_ptr<QXFHint>>::Release(std::move(hints_));
        hints_ = nullptr;
        isHintFree_ = true;
        return;
    }
    auto factory = QXServices::Instance().GetService<IQXFBloodUIFactory>();
    if (!factory) return;  // no fight view: the queue waits
    auto h = hints_->front();
    // Lowered before the widget is requested, because the callback may run inside that call and
    // raise it again; lowering it afterwards would block the queue.
    isHintFree_ = false;
    auto self = Self();
    auto list = hints_;
    factory->CreateBloodUI(h->target, h->val, h->valType, h->text,
                           IQXFBloodUIFactory::OnWidget(
                               self.Token(),
                               [self, h, list](Ref<IQXFBloodUI>) {
                                   if (!self) return;
                                   // Read before the release, after which the pool may give the
                                   // hint to someone else and its fields may change.
                                   float d = h->delay;
                                   hintPool().Release(h);
                                   // The list may have been given back (the role went to its pool)
                                   // meanwhile.
                                   if (self->hints_ == list && !list->empty() && list->front() == h)
                                       list->erase(list->begin());
                                   // Opens the queue and shows the next hint, so the list empties
                                   // itself one by one. With delays 0.2 and 0, the second hint
                                   // starts 0.2 after the first widget, and the list goes back to
                                   // its pool straight after the second.
                                   auto next = [self] {
                                       if (!self) return;
                                       self->isHintFree_ = true;
                                       self->ShowHint();
                                   };
                                   if (d > 0) {
                                       QXTickHelper::Waitfor(
                                           QXTickHelper::Action(self.Token(), next), d, self.Get());
                                   } else {
                                       next();
                                   }
                               }),
                           nullptr);
}

void QXFAIRole::AddHint2(Ref<engine::Transform> target, int64_t val, int32_t valType,
                         const std::string& text) {
    auto& state = QXFBattleRoleState::Instance();
    int limit = ConstDict::Instance().GetI32(kBloodLimitConst, kDefaultBloodLimit);
    // The count may reach the limit and pass it by one: with a limit of 30, a count of 30 still
    // lets a number through and 31 drops it.
    if (state.BloodCount() > limit) return;
    auto factory = QXServices::Instance().GetService<IQXFBloodUIFactory>();
    if (!factory) return;
    auto self = Self();
    // Remembered so that a widget arriving after the battle state has moved to another generation
    // is neither counted nor listed.
    uint64_t generation = state.Generation();
    factory->CreateBloodUI(std::move(target), val, valType, text,
                           IQXFBloodUIFactory::OnWidget([self, generation](Ref<IQXFBloodUI> c) {
                               auto& s = QXFBattleRoleState::Instance();
                               if (s.Generation() != generation) return;
                               // Counted before the role is tested, because the count covers the
                               // whole battle and must include widgets whose role has gone.
                               s.AddBlood(c);
                               if (!self) return;
                               // The older numbers move up before the new one is added, so the new
                               // one keeps its starting place.
                               for (auto& older : self->bloods_)
                                   if (older) older->Upward();
                               self->bloods_.push_back(c);
                           }),
                           IQXFBloodUIFactory::OnWidget([self, generation](Ref<IQXFBloodUI> u) {
                               auto& s = QXFBattleRoleState::Instance();
                               // Mirrors the first callback: the battle count is corrected even
                               // when the role is gone, but only for the generation in which the
                               // widget was counted.
                               if (s.Generation() == generation) s.RemoveBlood(u);
                               if (!self) return;
                               auto& list = self->bloods_;
                               list.erase(std::remove(list.begin(), list.end(), u), list.end());
                           }));
}

// ---- pool life cycle

void QXFAIRole::OnPoolPop() {
    QXRefPoolBehaviour::OnPoolPop();
    // A hint may have been under way when the role was put back, and its timer went with the role.
    // Without this the queue would stay blocked in the next use.
    isHintFree_ = true;
    waitforDelete_ = false;
    links_.clear();
}

void QXFAIRole::OnPoolPush() {
    QXRefPoolBehaviour::OnPoolPush();
    // Takes the role out of the tag searches, so FindClosetTarget does not choose one that is
    // lying in the pool.
    gameObject().set_tag("Untagged");
    cacheIdleId_ = 0;
    Data()->ResetData();
    CleanTween();
    links_.clear();
    HandleBuffer({}, QXFBufferType::All);
    DropMotionEvent();
    DropMoveEvent();
    if (soliders_) {
        // The list leaves the member before any soldier is returned, so code reached from their
        // PoolPush finds no soldiers here and cannot disturb the loop.
        auto list = std::move(soliders_);
        soliders_ = nullptr;
        for (const auto& s : *list) {
            if (!s) continue;
            if (auto role = s->Role()) {
                // Must be set before PoolPush, which goes by this flag: only a soldier is really
                // given back to the pool, while others are just reset in place.
                role->IsSolider = true;
                role->PoolPush();
            }
        }
    }
}

void QXFAIRole::PoolPush() {
    bloods_.clear();
    harms_.clear();
    DropAction();
    if (hints_) {
        // A widget callback may still hold this list. It compares its copy with hints_ before
        // erasing, so clearing the member keeps it from touching a list that now belongs to the
        // pool.
        core::ListPool<std::shared_ptr<QXFHint>>::Release(std::move(hints_));
        hints_ = nullptr;
    }
    if (IsSolider) {
        QXRefPoolBehaviour::PoolPush();
    } else {
        // Not a soldier: reset in place; whoever holds it decides where it goes.
        OnPoolPush();
    }
}

}  // namespace qx::battle
