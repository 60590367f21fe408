/*
 * Drives a layered cave challenge screen: the view fills its lists and texts from server
 * responses, while a controller animates the battle scene behind them. A layer row in state 1
 * reports itself to the view, which loads that layer's enemy through the controller and starts a
 * move, followed by a background scroll and a scroll-finish event that enables the fight button. A
 * fight response is stored and played when the screen returns from the cache: attack, death, row
 * update, then the next row becomes current. Camps hold the role surfaces and their tanks, and
 * each step starts from the previous step's callback, so a callback that is dropped stops the
 * chain.
 */
#include "features/campaign/challenges/GrottoChallenge.h"

#include <charconv>
#include <cmath>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/Animator.h"
#include "engine/ComponentTypes.h"
#include "engine/SceneDump.h"
#include "features/campaign/challenges/GrottoChallengeAward.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_AwardResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXActionItems.h"
#include "ui/toolkit/QXRoleSurface.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/TweenKinds.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// These values travel both ways: the screen sends them as the request kind, and _OnInit compares
// the response type with the same numbers. Changing one therefore affects the request and the
// branch that handles its answer.
constexpr int8_t kFull = 0, kFightKind = 1, kResetKind = 2, kAwardKind = 4, kQuestKind = 5;
constexpr int8_t kOtherKind = 9;

// A missing dictionary entry becomes an empty string, so callers need no null check. ReadSpeed
// turns that empty string into "no number", which leaves the current speed in place.
std::string MapText(int32_t id, int32_t key) {
    const auto* text = ConstDict::Instance().GetStringDictValue(id, key);
    return text ? *text : std::string();
}

// A local x move of the object over `seconds`, keeping y and z; `done` at the end.
void MoveX(engine::GameObject& go, float x, float seconds, std::function<void()> done) {
    // The tween component is reused when the object already has one, so a new move overwrites the
    // settings of the previous move on the same object instead of running beside it.
    auto tw = go.GetOrAddComponent<widgets::TweenPosition>();
    tw->worldSpace = false;
    // The move starts from wherever the object is now, so callers that need a fixed start set the
    // local x first, as InitSelveCamp and InitEnemyCamp do.
    tw->from = go.transform().localPosition();
    tw->to = {x, tw->from.y, tw->from.z};
    tw->duration = seconds;
    tw->delay = 0;
    tw->style = widgets::TweenStyle::Once;
    tw->method = widgets::TweenMethod::Linear;
    tw->ignoreTimeScale = false;
    tw->PlayForward();
    tw->ResetToBeginning();
    // Because the component is shared between moves, a move without a callback has to clear the
    // old one. Otherwise the callback of an earlier move would fire at the end of this one.
    if (done)
        tw->SetOnFinished(widgets::EventDelegate(std::move(done), true));
    else
        tw->RemoveAllOnFinished();
}

void SetLocalX(engine::GameObject& go, float x) {
    auto p = go.transform().localPosition();
    go.transform().set_localPosition({x, p.y, p.z});
}

// The fade begins at the element's present alpha, so an element that is already opaque goes from 1
// to 1 and does not flicker. Elements meant to appear must be set to 0 beforehand, as _OnStart and
// AfterDeath do.
void FadeIn(IQXRefData& table, int32_t id) {
    auto go = table.GetEngineElementSceneObject(id);
    if (!go) return;
    auto tw = go->GetOrAddComponent<widgets::TweenAlpha>();
    tw->from = Ext::GetAlpha(table, id);
    tw->to = 1;
    tw->duration = 0.2f;
    tw->style = widgets::TweenStyle::Once;
    tw->PlayForward();
    tw->ResetToBeginning();
}

// A loaded tank nobody holds goes back to its pool, or away.
void Discard(const Ref<engine::GameObject>& obj) {
    if (!obj) return;
    if (auto unit = obj->GetComponent<IPoolUnit>()) {
        unit->PoolPush();
        return;
    }
    engine::Destroy(Ref<engine::Object>(obj));
}
}  // namespace

// ---- the pure parts

int32_t GetNumberBit(int64_t x) {
    // The negation is done in unsigned arithmetic because the smallest int64_t has no positive
    // counterpart, and negating it as a signed value would overflow.
    uint64_t v = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
    int32_t digits = 1;
    while (v >= 10) {
        v /= 10;
        ++digits;
    }
    return digits;
}

// Decides from one layer's id whether the sweep controls appear. An empty list, or a list with no
// layer in state 2 and a null first entry, gives false.
bool GrottoSweepShown(const std::vector<LayerPtr>& layers) {
    LayerPtr chosen;
    // There is no break, so the last layer in state 2 wins. This relies on the list order: with
    // states 2, 2, 1 the second layer is chosen.
    for (const auto& layer : layers)
        if (layer && layer->get_State() == 2) chosen = layer;
    // With no layer in state 2, the first layer of the list stands in.
    if (!chosen && !layers.empty()) chosen = layers.front();
    if (!chosen) return false;
    const int64_t id = chosen->get_Dungeon_general_id();
    // The power of ten drops the leading digit of the id, and the rest must exceed 10. Id 2015 has
    // four digits, so power becomes 1000 and the rest is 15, which shows the controls; 2010 leaves
    // 10 and does not. A one-digit id keeps power at 1, leaves 0 and gives false.
    int64_t power = 1;
    for (int32_t i = 1; i < GetNumberBit(id); ++i) power *= 10;
    return id % power > 10;
}

// Accepts a text only when the whole of it is one finite number: " +1.5" gives 1.5, while "1.5x",
// "inf" and an empty text give nullopt.
std::optional<float> ReadSpeed(const std::string& text) {
    float value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    if (begin < end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Reaching the end of the text is checked separately, since from_chars reports success after
    // reading just a numeric prefix. The finite check is needed because it also parses "inf" and
    // "nan".
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// ---- a camp

void GrottoChallengeCamp::SetLocalX(float x) { campaign::SetLocalX(gameObject(), x); }

// Rebuilds Master and RoleSurface from the children, inactive ones included. The list is cleared
// first, so repeated calls do not add the same surfaces twice, and it refills the fields that
// InitSweep emptied.
void GrottoChallengeCamp::FindSurfaces() {
    Master = {};
    for (auto& s : gameObject().GetComponentsInChildren<PlayerSurface>(true)) {
        Master = s;
        break;
    }
    RoleSurface.clear();
    for (auto& s : gameObject().GetComponentsInChildren<qx::RoleSurface>(true))
        RoleSurface.push_back(s);
}

// Loads a model onto the first role surface; the other surfaces are collected but get no model
// here. With no usable first surface it returns before anything is discarded or loaded.
void GrottoChallengeCamp::Init(int32_t roleId, int32_t num, const Ref<engine::GameObject>& attach) {
    (void)roleId;
    (void)num;
    FindSurfaces();
    if (RoleSurface.empty() || !RoleSurface.front()) return;
    auto& first = RoleSurface.front();
    // The earlier enemy's tank goes back first: a new one a layer would pile up.
    if (auto old = first->GetTank()) {
        // The surface lets go of the tank before it is discarded, so it never points at an object
        // that is back in its pool or destroyed.
        first->SetTankNull();
        Discard(old);
    }
    const bool selve = camp == Selve;
    first->LoadRole(
        camp,
        qx::Callback<void(Ref<engine::GameObject>)>([selve](const Ref<engine::GameObject>& model) {
            // The load can deliver no model, so the wheel speed is set just when one arrives. Camp
            // Selve gets 1.5 and the other camps get 0.
            if (!model) return;
            if (auto action = model->GetComponentInChildren<ITankAction>(true))
                action->SetWheelSpeed(selve ? 1.5f : 0.f);
        }),
        attach, kScale);
}

void GrottoChallengeCamp::Tween(float x, float moveTime, std::function<void()> done) {
    MoveX(gameObject(), x, moveTime, std::move(done));
}

// Moves along x alone: the y and z of pos are ignored, and the object keeps its own. The callback
// receives isFirst unchanged at the end, which is how ScrollBackground later learns which kind of
// move led to it.
void GrottoChallengeCamp::Move(engine::Vector3 pos, float moveTime,
                               qx::Callback<void(bool)> callBack, bool isFirst) {
    Tween(pos.x, moveTime, [callBack, isFirst] {
        if (callBack) InvokeGuarded(callBack, isFirst);
    });
    // The wheels are set after the tween has been started. A first move stops them while the camp
    // slides in, and a later move starts them, to be stopped by a later StopMove call.
    for (auto& s : RoleSurface) {
        if (!s) continue;
        if (isFirst)
            s->StopMoveWheelSpeed(true);
        else
            s->StartMoveWheelSpeed();
    }
}

void GrottoChallengeCamp::StopMove(bool isFirst) {
    for (auto& s : RoleSurface)
        if (s) s->StopMoveWheelSpeed(isFirst);
}

// Plays the attack on every surface, then runs the callback after a fixed wait of 0.01. The
// callback does not depend on the animation's end, nor on there being a surface, so the chain goes
// on even for an empty camp.
void GrottoChallengeCamp::Attack(qx::Callback<void()> callBack) {
    for (auto& s : RoleSurface)
        if (s) s->PlayAttackAnimation();
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [callBack] {
                                                   if (callBack) InvokeGuarded(callBack);
                                               }),
                          0.01f, this, false);
}

// Works like Attack with a wait of 0.3, which leaves the death animation some time on screen
// before the callback moves on to the next layer.
void GrottoChallengeCamp::Deadth(qx::Callback<void()> callBack) {
    for (auto& s : RoleSurface)
        if (s) s->PlayDeadAnimation();
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [callBack] {
                                                   if (callBack) InvokeGuarded(callBack);
                                               }),
                          0.3f, this, false);
}

void GrottoChallengeCamp::Recovery() {
    for (auto& s : RoleSurface)
        if (s) s->Recovery();
}

// Runs on every frame through the controller's Update, so a tank that finishes loading later still
// gets the speed on the next frame.
void GrottoChallengeCamp::ApplyAnimatorSpeed(float speed) {
    if (Master) Master->ApplyAnimatorSpeed(speed);
    for (auto& s : RoleSurface)
        if (s) {
            s->ApplyAnimatorSpeed(speed);
            if (auto tank = s->GetTank())
                for (auto& a : tank->GetComponentsInChildren<engine::Animator>(true))
                    if (a->speed != speed) a->speed = speed;
        }
}

// Takes over the models of another camp so that they can leave the scene while that camp loads new
// ones. From here on armys owns them, and SwapRecovery has to release them.
void GrottoChallengeCamp::SwapInit(const Ref<PlayerSurface>& master,
                                   const std::vector<Ref<qx::RoleSurface>>& roleSurface) {
    // The slots are gathered before any model is attached, so transforms inside the models cannot
    // become slots. Slot 0 is the camp itself, and its child transforms follow.
    std::vector<Ref<engine::Transform>> slots;
    slots.emplace_back(&transform());
    for (auto& t : gameObject().GetComponentsInChildren<engine::Transform>(true))
        if (t.Get() != &transform()) slots.push_back(t);
    auto place = [&](size_t slot, const Ref<engine::GameObject>& model) {
        if (!model || slot >= slots.size()) return;
        auto& t = model->transform();
        // The model is parented without keeping its world pose and then reset to zero offset, no
        // rotation and scale 1, so it sits exactly on its slot.
        t.SetParent(slots[slot], false);
        t.set_localPosition(engine::Vector3::zero());
        t.set_localRotation(engine::Quaternion::identity());
        t.set_localScale(engine::Vector3::one());
        armys.push_back(model);
    };
    if (master) {
        if (auto role = master->GetModel()) place(0, RoleObject(role));
        master->SetNull();
    }
    // Surface i uses slot i + 1, because slot 0 is for the master. With three child transforms
    // there are four slots, so surfaces 0 to 2 are placed and a fourth one keeps its tank.
    for (size_t i = 0; i < roleSurface.size() && i + 1 < slots.size(); ++i) {
        const auto& s = roleSurface[i];
        if (!s) continue;
        place(i + 1, s->GetTank());
        // The source surface gives up its tank after the move. If it kept the reference, the old
        // camp and armys would both hold the same object and could both release it.
        s->SetTankNull();
        s->SetNull();
    }
}

// Starts the wheels and slides the camp out along x. InitSweep passes SwapRecovery as the work to
// do at the end.
void GrottoChallengeCamp::SwapMove(engine::Vector3 pos, float moveTime,
                                   qx::Callback<void()> callBack) {
    for (auto& s : RoleSurface)
        if (s) s->StartMoveWheelSpeed();
    Tween(pos.x, moveTime, [callBack] {
        if (callBack) InvokeGuarded(callBack);
    });
}

void GrottoChallengeCamp::SwapRecovery() {
    // The list is emptied before anything is released, so a second call, such as the one from
    // _OnDestroy after the slide has ended, finds nothing to release again.
    auto held = std::move(armys);
    armys.clear();
    for (auto& unit : held) {
        if (!unit) continue;
        // A role must give up its body before the unit itself goes to the pool or is destroyed, as
        // it cannot be used after Discard.
        if (auto role = unit->GetComponent<IQXFAIRole>()) role->ReleaseBody();
        Discard(unit);
    }
}

// Both groups of models are returned here, the camp's own through Recovery and the taken-over ones
// through SwapRecovery, and this happens before the base class tears down.
void GrottoChallengeCamp::_OnDestroy() {
    Recovery();
    SwapRecovery();
    QXRefBehaviour::_OnDestroy();
}

// Hands camp to the engine's field visitor next to the base fields. Init depends on this value
// when it loads the role and picks the wheel speed.
void GrottoChallengeCamp::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("camp", camp);
}

// ---- the chest

void GrottoChallengeArticle::ShowChest() {
    auto table = RefData();
    if (!table || chest) return;
    if (auto surface = table->ProbeEngineElement<ArticleSurface>(kSurface))
        chest = surface->LoadArticle<GrottoChallengeArticle_Chest>();
}

// Triggers the opening and runs the callback 0.5 later, whether or not an animator was found. With
// no chest loaded it returns at once and the callback is not run.
void GrottoChallengeArticle::OpenChest(qx::Callback<void()> callBack) {
    if (!chest) return;
    if (auto t = chest->RefData())
        if (auto animator =
                t->ProbeEngineElement<engine::Animator>(GrottoChallengeArticle_Chest::kAnimator))
            animator->SetTrigger("open");
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [callBack] {
                                                   if (callBack) InvokeGuarded(callBack);
                                               }),
                          0.5f, this, false);
}

void GrottoChallengeArticle::DeleteChest() {
    if (!chest) return;
    // The game object is fetched while chest is still set, then the field is cleared, so it is
    // already null when the object is destroyed immediately.
    auto go = Ref<engine::GameObject>(&chest->gameObject());
    chest = nullptr;
    engine::DestroyImmediate(Ref<engine::Object>(go));
}

void GrottoChallengeArticle::ApplyAnimatorSpeed(float speed) {
    if (!chest) return;
    if (auto t = chest->RefData())
        if (auto animator =
                t->ProbeEngineElement<engine::Animator>(GrottoChallengeArticle_Chest::kAnimator))
            animator->speed = speed;
}

// ---- the controller

void GrottoChallengeController::_OnStart() {
    QXRefBehaviour::_OnStart();
    if (auto table = RefData()) {
        currentBackground = table->GetEngineElementSceneObject(kCurrent);
        // emenyParent names the background that the next enemy stands on. It starts as the visible
        // one and is switched by Deadth.
        emenyParent = currentBackground;
        nextBackground = table->GetEngineElementSceneObject(kNext);
        remainBackground = table->GetEngineElementSceneObject(kRemain);
    }
    // The player's own camp is loaded once here; the layer changes made by the view replace just
    // the enemy.
    InitSelveCamp(0, 0);
}

// Reapplies the speed each frame, so a new animatorSpeed or a newly loaded model takes effect
// without a separate call.
void GrottoChallengeController::Update() { ApplySpeed(animatorSpeed); }

// Gives an empty reference when the table or the element is missing, and callers test it. The
// const_cast is needed because RefData cannot be called on a const object.
Ref<GrottoChallengeCamp> GrottoChallengeController::CampOf(int32_t id) const {
    auto table = const_cast<GrottoChallengeController*>(this)->RefData();
    return table ? table->ProbeEngineElement<GrottoChallengeCamp>(id) : Ref<GrottoChallengeCamp>();
}

int32_t GrottoChallengeController::GetSoliderType(int32_t type) {
    return ConstDict::Instance().GetI32DictValue(kSoldierTypes, type, 0);
}

void GrottoChallengeController::InitSelveCamp(int32_t soliderId, int32_t num) {
    auto camp = CampOf(kSelve);
    if (!camp) return;
    camp->SetLocalX(kSelveX);
    auto table = RefData();
    camp->Init(soliderId, num,
               table ? table->GetEngineElementSceneObject(kAttach) : Ref<engine::GameObject>());
}

// Puts a new enemy at its start position. The type decides the parent: Nomal attaches the camp to
// emenyParent, so it scrolls in with that background, while Sweep leaves it where it is.
void GrottoChallengeController::InitEnemyCamp(int32_t soliderId, int32_t num,
                                              EnemyInitType enemyInitType) {
    auto camp = CampOf(kEnemy);
    if (!camp) return;
    // The parent is changed before the x is set, because kEnemyX is a local coordinate and must be
    // measured on the new background.
    if (enemyInitType == EnemyInitType::Nomal && emenyParent)
        camp->transform().SetParent(Ref<engine::Transform>(&emenyParent->transform()), false);
    camp->SetLocalX(kEnemyX);
    // Resets the surfaces known so far before Init searches for them again and replaces the tank.
    camp->Recovery();
    auto table = RefData();
    camp->Init(soliderId, num,
               table ? table->GetEngineElementSceneObject(kAttach) : Ref<engine::GameObject>());
}

void GrottoChallengeController::InitializedBattleCamp(int32_t camp, int32_t soliderType,
                                                      int32_t num) {
    const int32_t type = GetSoliderType(soliderType);
    if (camp == GrottoChallengeCamp::Enemy)
        InitEnemyCamp(type, num, EnemyInitType::Nomal);
    else if (camp == GrottoChallengeCamp::Selve)
        InitSelveCamp(type, num);
}

void GrottoChallengeController::InitializedBattleArticle() {
    auto table = RefData();
    if (!table) return;
    auto article = table->ProbeEngineElement<GrottoChallengeArticle>(kArticle);
    if (!article) return;
    // This position remains when there is no enemy camp. Otherwise the article moves under the
    // enemy's parent at x 0, with the enemy's y and z, so it scrolls together with the same
    // background.
    SetLocalX(article->gameObject(), kSlab);
    if (auto enemy = CampOf(kEnemy)) {
        const auto p = enemy->LocalPosition();
        article->transform().SetParent(enemy->transform().parent(), false);
        article->transform().set_localPosition({0, p.y, p.z});
    }
    article->ShowChest();
}

void GrottoChallengeController::OpenChest(qx::Callback<void()> callBack) {
    if (auto table = RefData())
        if (auto article = table->ProbeEngineElement<GrottoChallengeArticle>(kArticle))
            article->OpenChest(std::move(callBack));
}

void GrottoChallengeController::DeleteChest() {
    if (auto table = RefData())
        if (auto article = table->ProbeEngineElement<GrottoChallengeArticle>(kArticle))
            article->DeleteChest();
}

// Passes true as isFirst, so the callback ends in a ScrollBackground that does not scroll.
// StartMove passes false and leads to a real scroll.
void GrottoChallengeController::StartFristMove(qx::Callback<void(bool)> callBack, int32_t c,
                                               engine::Vector3 pos, float moveTime) {
    if (auto camp = CampOf(c)) camp->Move(pos, moveTime, std::move(callBack), true);
}

void GrottoChallengeController::StartMove(qx::Callback<void(bool)> callBack, int32_t c,
                                          engine::Vector3 pos, float moveTime) {
    if (auto camp = CampOf(c)) camp->Move(pos, moveTime, std::move(callBack), false);
}

void GrottoChallengeController::StopMove(bool isFirst) {
    if (auto camp = CampOf(kSelve)) camp->StopMove(isFirst);
}

void GrottoChallengeController::Attack(qx::Callback<void()> callBack, int32_t c) {
    if (auto camp = CampOf(c)) camp->Attack(std::move(callBack));
}

void GrottoChallengeController::Deadth(qx::Callback<void()> callBack, int32_t c) {
    auto table = RefData();
    if (table) Ext::StartAnimation(*table, kDeathAnim, true, false, nullptr, 1);
    auto camp = CampOf(c);
    if (!camp) return;
    // Switches to the other background before the death callback can load the next enemy. With A
    // visible and B waiting, the parent goes from A to B, the new enemy is placed on B, and B
    // scrolls into view; after the scroll B is current, so the next death switches back to A.
    emenyParent = emenyParent == currentBackground ? nextBackground : currentBackground;
    camp->Deadth(std::move(callBack));
}

// The event reaches the view's GrottoScrollFinish, which enables the fight button again. Every way
// through ScrollBackground has to end here or the button stays disabled.
void GrottoChallengeController::ProcessStop() {
    GameEventManager::Instance().Dispatch(GameEventConst::GROTTO_SCROLL_FINISH);
}

// Scrolls one slab to the left using three backgrounds. A first arrival needs no scroll, and with
// a background missing none is possible; both report the finish at once so that the screen does
// not wait.
void GrottoChallengeController::ScrollBackground(bool isFirst) {
    if (isFirst) {
        ProcessStop();
        return;
    }
    if (!currentBackground || !nextBackground || !remainBackground) {
        ProcessStop();
        return;
    }
    // The three moves share one duration, so the slabs stay side by side: the visible one goes to
    // -kSlab, the waiting one to 0 and the third to kSlab.
    MoveX(*currentBackground, -kSlab, scroollSpeed, nullptr);
    MoveX(*remainBackground, kSlab, scroollSpeed, nullptr);
    Ref<GrottoChallengeController> self(this);
    // One callback is enough as all three moves last equally long. It holds a reference to the
    // controller and tests it, since the screen may be gone by then.
    MoveX(*nextBackground, 0, scroollSpeed, [self] {
        if (!self || !self->currentBackground || !self->nextBackground) return;
        auto current = self->currentBackground;
        // The slab that has left is put back at kSlab and becomes the next one, and the third
        // returns to 2 * kSlab. The positions are again 0, kSlab and 2 * kSlab, ready for another
        // scroll.
        SetLocalX(*current, kSlab);
        self->currentBackground = self->nextBackground;
        self->nextBackground = current;
        if (self->remainBackground) SetLocalX(*self->remainBackground, 2 * kSlab);
        self->StopMove(false);
        self->ProcessStop();
    });
}

// Replaces the enemy while the old one drives out. The order matters: the old models go to the
// sweep camp first, because InitEnemyCamp would otherwise discard the tank on the first surface.
void GrottoChallengeController::InitSweep(int32_t soliderType, int32_t num,
                                          qx::Callback<void()> onFinish) {
    auto enemy = CampOf(kEnemy);
    if (!enemy) return;
    if (auto sweep = CampOf(kSweepCamp)) {
        sweep->transform().SetParent(enemy->transform().parent(), false);
        sweep->transform().set_localPosition(enemy->LocalPosition());
        sweep->SwapInit(enemy->Master, enemy->RoleSurface);
        // The references are dropped after SwapInit has read them, since it receives the enemy's
        // own list by reference. Init finds the surfaces again.
        enemy->Master = {};
        enemy->RoleSurface.clear();
        Ref<GrottoChallengeCamp> held = sweep;
        sweep->SwapMove({kSweepOut, 0, 0}, scroollSpeed, qx::Callback<void()>([held] {
                            if (held) held->SwapRecovery();
                        }));
    }
    InitEnemyCamp(GetSoliderType(soliderType), num, EnemyInitType::Sweep);
    DeleteChest();
    Ref<GrottoChallengeCamp> held = enemy;
    // InitEnemyCamp has already set the x to kEnemyX, so this tween does not change the position.
    // It keeps the wheels turning for as long as the old enemy slides out, then stops them and
    // runs onFinish.
    enemy->Move({kEnemyX, 0, 0}, scroollSpeed, qx::Callback<void(bool)>([held, onFinish](bool) {
                    if (held) held->StopMove(true);
                    if (onFinish) InvokeGuarded(onFinish);
                }),
                false);
}

void GrottoChallengeController::ApplySpeed(float speed) {
    for (int32_t id : {kSelve, kEnemy})
        if (auto camp = CampOf(id)) camp->ApplyAnimatorSpeed(speed);
    if (auto table = RefData())
        if (auto article = table->ProbeEngineElement<GrottoChallengeArticle>(kArticle))
            article->ApplyAnimatorSpeed(speed);
}

// ---- a layer

void GrottoChallengePassItem::Init(const LayerPtr& layer) {
    MagicCaveLayer = layer;
    auto table = RefData();
    if (!table || !layer) return;
    Ext::SetText(*table, kName, layer->get_Dungeon_general_name().value_or(std::string()));
    Ext::SetVisiable(*table, kPassed, layer->get_State() == 2);
    Ext::SetVisiable(*table, kHidden, false);
    // The chest is the box award's button: a layer without one shows none.
    const auto& box = layer->get_AwardBoxResource();
    Ext::SetVisiable(*table, kBox, box && !box->empty());
    const bool current = layer->get_State() == 1;
    Ext::SetSpriteName(*table, kFrame, current ? kCurrentSprite : kOtherSprite);
    if (current && Callback) InvokeGuarded(Callback, Ref<GrottoChallengePassItem>(this));
}

// Writes the state into the layer object the row holds, then runs Init again. With state 1 this
// does more than redraw, as it calls the view's CurrentPass and brings in the enemy.
void GrottoChallengePassItem::UpdateState(int8_t state) {
    if (!MagicCaveLayer) return;
    MagicCaveLayer->set_State(state);
    Init(MagicCaveLayer);
}

void GrottoChallengePassItem::OnFunction(int32_t code) {
    // The button acts just for code 100 and for a layer that has a box award; anything else is
    // ignored.
    if (code != 100 || !MagicCaveLayer || !MagicCaveLayer->get_AwardBoxResource()) return;
    AwardReview::Review(*MagicCaveLayer->get_AwardBoxResource(), std::string());
}

// ---- a ranking row

void GrottoChallengeItem::Init(const RankingPtr& ranking) {
    auto table = RefData();
    if (!table || !ranking) return;
    const int32_t rank = ranking->get_Ranking_id();
    Ext::SetSpriteName(*table, kRank, ConstDict::Instance().GetI32DictValue(kRankSprites, rank, 0));
    Ext::SetText(*table, kName, ranking->get_User_name().value_or(std::string()));
    Ext::SetText(*table, kLayer, ranking->get_Layer_num().value_or(std::string()));
    Ext::SetText(*table, kNumber, std::to_string(rank));
    Ext::SetText(*table, kClan, MapText(kClanTexts, ranking->get_Clan()));
}

// ---- the screen

Ref<GrottoChallengeController> GrottoChallengeView::Controller() const {
    auto table = const_cast<GrottoChallengeView*>(this)->RefData();
    return table ? table->ProbeEngineElement<GrottoChallengeController>(kController)
                 : Ref<GrottoChallengeController>();
}

void GrottoChallengeView::_OnStart() {
    QXSceneViewer::_OnStart();
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kHidden, false);
        Ext::SetVisiable(*table, kQuests, false);
        Ext::SetTexture(*table, kPassedImage, Ref<engine::Texture2D>());
        // These elements start transparent so that FadeIn has something to fade: one when the
        // player's camp arrives, two at the end of a scroll.
        for (int32_t id : {kFade498, kFade499, kFade99}) Ext::SetAlpha(*table, id, 0);
    }
    RequestFactory::Send_QX8_MagicCaveRequest(kFull, 0, 0, 0, 0);
    // The handler is kept in a member because _OnDestroy has to unregister this same one. It also
    // carries a weak token tied to handlerToken_.
    scrollFinish_ = GameEventHandler::Bind<&GrottoChallengeView::GrottoScrollFinish>(
        this, std::weak_ptr<const void>(handlerToken_));
    GameEventManager::Instance().Register(GameEventConst::GROTTO_SCROLL_FINISH, scrollFinish_);
}

void GrottoChallengeView::_OnDestroy() {
    // Only this screen's handler.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::GROTTO_SCROLL_FINISH,
                                                scrollFinish_);
    QXSceneViewer::_OnDestroy();
}

// Reads the two speeds from the dictionary, entry 0 for the animators and entry 2 for the scroll.
// A text that is no number leaves the earlier value in force and is logged.
void GrottoChallengeView::ButtonState() {
    currentGrottoState = GrottoState::Nomal;
    auto controller = Controller();
    if (!controller) return;
    if (auto speed = ReadSpeed(MapText(kSpeeds, 0)))
        controller->animatorSpeed = *speed;
    else
        XLogger::Log("The magic cave's animator speed is no number; it stays as it is.");
    if (auto speed = ReadSpeed(MapText(kSpeeds, 2)))
        controller->scroollSpeed = *speed;
    else
        XLogger::Log("The magic cave's scroll speed is no number; it stays as it is.");
}

// Handles each response according to its type. Most branches test the isset flags, so a partial
// response leaves the texts it does not carry as they are.
void GrottoChallengeView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    switch (r->get_RespType()) {
        case kFull:
            // The speeds are read before the lists are filled, because filling the layers can
            // already start the first move.
            ButtonState();
            if (r->__isset.magicCaveRankingList && r->get_MagicCaveRankingList())
                FillRankData(*r->get_MagicCaveRankingList());
            if (r->__isset.magicCaveLayerList && r->get_MagicCaveLayerList()) {
                FillPassData(*r->get_MagicCaveLayerList());
                SweepButtonState(*r->get_MagicCaveLayerList());
            }
            FillTipsData(r->get_Reset_times().value_or(std::string()),
                         r->get_Fight_times().value_or(std::string()),
                         r->get_Tip_1().value_or(std::string()),
                         r->get_Tip_2().value_or(std::string()),
                         r->get_Tip_3().value_or(std::string()));
            FillFightPowerData(r->get_Fighting_long());
            // Cleared after FillPassData, whose CurrentPass call still has to see isInit set to
            // choose the arrival move. Later full responses take the scrolling path.
            isInit = false;
            break;
        case kFightKind:
            if (r->__isset.magicCaveLayerList && r->get_MagicCaveLayerList()) {
                // The result is stored, not shown: the rows stay as they were until _OnCachePop
                // plays the fight and AfterDeath applies the data.
                updateData = r->get_MagicCaveLayerList();
                // The buttons stay disabled through the fight and the scroll, and
                // GrottoScrollFinish enables them again, so no second fight can be started from
                // them in between.
                Ext::SetButtonState(*table, kFight, QXUITriggerState::ShowButDisable);
                if (Ext::GetVisiable(*table, kSweep2))
                    Ext::SetButtonState(*table, kSweep2, QXUITriggerState::ShowButDisable);
                SweepButtonState(*updateData);
            }
            if (r->__isset.magicCaveRankingList) updateData1 = r->get_MagicCaveRankingList();
            if (r->__isset.fight_times) Ext::SetText(*table, kTimes, *r->get_Fight_times());
            if (r->__isset.tip_1) Ext::SetText(*table, kTip1, *r->get_Tip_1());
            if (r->__isset.tip_2) Ext::SetText(*table, kTip2, *r->get_Tip_2());
            break;
        case kResetKind:
            if (r->__isset.magicCaveLayerList) ButtonState();
            if (r->__isset.reset_times)
                Ext::SetText(*table, kReset, r->get_Reset_times().value_or(std::string()));
            if (r->__isset.fight_times && r->get_Fight_state())
                Ext::SetText(*table, kTimes, r->get_Fight_times().value_or(std::string()));
            // Without a fight state, the reset is followed by a request for the awards, whose
            // answer arrives in the kAwardKind branch.
            if (!r->get_Fight_state())
                RequestFactory::Send_QX8_MagicCaveRequest(kAwardKind, 0, 0, 0, 0);
            break;
        case kAwardKind:
            if (r->__isset.awardResourceList) cacheAwards = r->get_AwardResourceList();
            Ext::SetVisiable(*table, kFight, true);
            Ext::SetVisiable(*table, kFightOther, false);
            QueueAwards(cacheAwards);
            break;
        case kQuestKind:
            if (r->__isset.magicCaveQuestList && r->get_MagicCaveQuestList()) {
                Ext::SetVisiable(*table, kQuests, true);
                if (auto panel = table->GetEngineElement<GrottoChallengeAwardPanel>(kQuests)) {
                    auto quests = *r->get_MagicCaveQuestList();
                    panel->Init(quests);
                }
            }
            break;
        case 6:
            // Updates a single quest in the panel: the list must have an entry, and just the first
            // is used.
            if (r->__isset.magicCaveQuestList && r->get_MagicCaveQuestList() &&
                !r->get_MagicCaveQuestList()->empty())
                if (auto panel = table->GetEngineElement<GrottoChallengeAwardPanel>(kQuests))
                    panel->UpdateData(r->get_MagicCaveQuestList()->front());
            break;
        default:
            break;
    }
}

// Wraps the awards in a response object and gives it to the dialog manager, so awards found
// locally, such as a layer's box, take the same route as those from the award response.
void GrottoChallengeView::QueueAwards(const ResourceList& awards) {
    auto award = std::make_shared<msg::QX8_AwardResponse>();
    award->set_ListResponse(awards);
    DialogMgr::Instance().Response(award);
}

void GrottoChallengeView::FillPassData(const std::vector<LayerPtr>& layers) {
    auto table = RefData();
    if (!table) return;
    Ref<GrottoChallengeView> self(this);
    QXRefList::UpdateListRef<GrottoChallengePassItem, LayerPtr>(
        *table, kLayerList, kLayerTemplate, challengePassItems, layers,
        [self](const Ref<GrottoChallengePassItem>& item, const LayerPtr& layer) {
            // Set before Init, because Init calls it right away for the layer in state 1.
            // CurrentPass thus runs while the list is still being filled.
            item->Callback = qx::Callback<void(Ref<GrottoChallengePassItem>)>(
                [self](const Ref<GrottoChallengePassItem>& it) {
                    if (self) self->CurrentPass(it);
                });
            item->Init(layer);
        });
    // Views left over from a longer list go.
    for (auto it = challengePassItems.begin(); it != challengePassItems.end();) {
        // Inactive rows are removed from the vector and not just hidden, since AfterDeath takes
        // the last element as the last layer. With five layers and two leftovers, the fifth would
        // not be seen as the last one.
        if (*it && !(*it)->gameObject().activeSelf()) {
            engine::Destroy(Ref<engine::Object>(&(*it)->gameObject()));
            it = challengePassItems.erase(it);
        } else {
            ++it;
        }
    }
    QXRefLayout::RepositionAll(*table, kLayerList, true, false);
}

// Makes a layer the current one: shows its drops and power, loads its enemy and starts the move
// that ends in the scroll-finish event. OnFunction and the formation panel later read currentPass.
void GrottoChallengeView::CurrentPass(const Ref<GrottoChallengePassItem>& item) {
    auto table = RefData();
    if (!table || !item || !item->MagicCaveLayer) return;
    currentPass = item;
    const auto layer = item->MagicCaveLayer;
    const auto drops = layer->get_DropResource();
    // The drop grid is loaded once and then reused. A layer without drops still builds an empty
    // list, so the drops of the layer before do not remain.
    if (contrl) {
        contrl->gameObject().SetActive(true);
        contrl->Build(drops ? *drops : ResourceTemplateContrl::ResourceList{});
    } else if (auto mount = table->GetEngineElementTransform(kDrops)) {
        Ref<GrottoChallengeView> self(this);
        Utils::LoadAwards(mount, loadingAwards_,
                          [self, drops](const Ref<ResourceTemplateContrl>& g) {
                              if (!self || !g) return;
                              self->contrl = g;
                              g->StyleItemScale(0.5f);
                              g->Build(drops ? *drops : ResourceTemplateContrl::ResourceList{});
                          });
    }
    Ext::SetText(*table, kLayerPower, std::to_string(layer->get_Fighting()));
    auto controller = Controller();
    if (!controller) return;
    controller->InitEnemyCamp(GrottoChallengeController::GetSoliderType(layer->get_Soldiers_type()),
                              layer->get_Soldiers_num(),
                              GrottoChallengeController::EnemyInitType::Nomal);
    Ext::SetVisiable(*table, kTip1, layer->get_AwardBoxResource() != nullptr);
    Ref<GrottoChallengeView> self(this);
    // On the first fill the player's camp drives in for 0.5 and nothing scrolls. Afterwards it is
    // already at kArriveX, so the move lasts just 0.01 and serves to start the wheels and the
    // scroll.
    if (isInit) {
        controller->StartFristMove(qx::Callback<void(bool)>([self](bool first) {
                                       if (self) self->AnimationCallBack(first);
                                   }),
                                   GrottoChallengeCamp::Selve, {kArriveX, 0, 0}, 0.5f);
        return;
    }
    const auto& r = QXThriftData();
    // When the latest response is a reset with a fight state, the enemy and the texts are replaced
    // but no move or scroll is started.
    if (r && r->get_Fight_state() && r->get_RespType() == kResetKind) return;
    Ref<GrottoChallengeController> c = controller;
    controller->StartMove(qx::Callback<void(bool)>([c](bool first) {
                              if (c) c->ScrollBackground(first);
                          }),
                          GrottoChallengeCamp::Selve, {kArriveX, 0, 0}, 0.01f);
}

void GrottoChallengeView::AnimationCallBack(bool isFirst) {
    if (auto table = RefData()) FadeIn(*table, kFade499);
    if (auto controller = Controller()) controller->ScrollBackground(isFirst);
}

// The last step of a layer change: fades in the elements hidden until now and enables the buttons
// that the fight response disabled. The second sweep button is touched just when visible, so a
// hidden one is not brought back.
OutPtr GrottoChallengeView::GrottoScrollFinish(const InputPtr&) {
    auto table = RefData();
    if (!table) return nullptr;
    FadeIn(*table, kFade99);
    FadeIn(*table, kFade498);
    Ext::SetButtonState(*table, kFight, QXUITriggerState::Normal);
    if (Ext::GetVisiable(*table, kSweep2))
        Ext::SetButtonState(*table, kSweep2, QXUITriggerState::Normal);
    return nullptr;
}

// Overwrites all five texts, and a missing value arrives as an empty string. A full response thus
// clears old texts, unlike the fight response, which replaces just what it carries.
void GrottoChallengeView::FillTipsData(const std::string& reset, const std::string& fight,
                                       const std::string& tip1, const std::string& tip2,
                                       const std::string& tip3) {
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kReset, reset);
    Ext::SetText(*table, kTimes, fight);
    Ext::SetText(*table, kTip1, tip1);
    Ext::SetText(*table, kTip2, tip2);
    Ext::SetText(*table, kTip3, tip3);
}

void GrottoChallengeView::FillFightPowerData(int64_t power) {
    if (auto table = RefData()) Ext::SetText(*table, kPower, std::to_string(power));
}

// The reset text appears and disappears together with the two sweep controls, all from the one
// decision in GrottoSweepShown.
void GrottoChallengeView::SweepButtonState(const std::vector<LayerPtr>& layers) {
    auto table = RefData();
    if (!table) return;
    const bool shown = GrottoSweepShown(layers);
    for (int32_t id : {kSweep1, kSweep2, kReset}) Ext::SetVisiable(*table, id, shown);
}

void GrottoChallengeView::FillRankData(const std::vector<RankingPtr>& rankings) {
    auto table = RefData();
    if (!table) return;
    Ref<GrottoChallengeView> self(this);
    QXRefList::UpdateListRef<GrottoChallengeItem, RankingPtr>(
        *table, kRankList, kRankTemplate, rankItems, rankings,
        [self](const Ref<GrottoChallengeItem>& item, const RankingPtr& ranking) {
            item->Init(ranking);
            // The row whose user id is the player's is also shown in a separate place. If the
            // player is not in the list, that separate row keeps its earlier content.
            if (!self || !ranking || ranking->get_User_id() != QXUserInfo::GameUserId()) return;
            // The player's row is cloned from the list template once and reused on later fills, so
            // refreshing the ranking does not pile up copies.
            if (!self->mineRank) {
                auto t = self->RefData();
                if (!t) return;
                auto parent = t->GetEngineElementTransform(kMine);
                auto templ = t->GetEngineElementSceneObject(kRankTemplate);
                if (!parent || !templ) return;
                auto obj = TransformExtension::InstantiateChild(parent, templ);
                if (!obj) return;
                obj->SetActive(true);
                obj->set_name("MineRank");
                self->mineRank = obj->GetComponent<GrottoChallengeItem>();
                // The clone's collider is switched off, so the fixed row takes no input.
                if (auto box = obj->GetComponent<widgets::BoxCollider>()) box->set_enabled(false);
            }
            if (self->mineRank) self->mineRank->Init(ranking);
        });
    QXRefLayout::RepositionAll(*table, kRankList, true, false);
}

void GrottoChallengeView::OnFunction(int32_t code) {
    switch (code) {
        case 100:
        case 108: {
            const std::string cmd =
                ConstDict::Instance().Get(code == 100 ? kGotoText : kOtherGotoText);
            if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
            return;
        }
        case 101:
            RequestFactory::Send_QX8_MagicCaveRequest(kQuestKind, 0, 0, 0, 0);
            return;
        case 103:
            RequestFactory::Send_QX8_MagicCaveRequest(kResetKind, 0, 0, 0, 0);
            return;
        case 104: {
            auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
            if (!opener) return;
            FormationPanelSetup setup;
            setup.embattleType = kFormation;
            Ref<GrottoChallengeView> self(this);
            // The layer is read when the player sends, not when the panel opens, so the request
            // carries the ids of whichever layer is current then. Without a current layer nothing
            // is sent.
            setup.onSend = [self] {
                if (!self || !self->currentPass || !self->currentPass->MagicCaveLayer) return;
                const auto& layer = self->currentPass->MagicCaveLayer;
                RequestFactory::Send_QX8_MagicCaveRequest(
                    kFightKind, layer->get_Dungeon_general_id(), layer->get_Dungeon_map_id(), 0, 0);
            };
            // The formation may have changed in the panel, so the power shown on this screen is
            // refreshed on the way back. The service is looked up again because it may no longer
            // be there.
            setup.onBack = [self](bool, bool) {
                auto o = QXServices::Instance().GetService<IFormationPanelOpener>();
                if (self && o) self->FillFightPowerData(o->LastFightPower());
            };
            opener->Open(std::move(setup));
            return;
        }
        case 105:
            RequestFactory::Send_QX8_MagicCaveRequest(kAwardKind, 0, 0, 0, 0);
            return;
        case 106:
            RequestFactory::Send_QX8_MagicCaveRequest(kOtherKind, 0, 0, 0, 0);
            return;
        case 107:
            if (currentPass && currentPass->MagicCaveLayer &&
                currentPass->MagicCaveLayer->get_AwardBoxResource())
                AwardReview::Review(*currentPass->MagicCaveLayer->get_AwardBoxResource(),
                                    std::string());
            return;
        default:
            return;
    }
}

// Plays the stored fight result when the screen comes back. Without a first full response, or with
// no stored layers, there is nothing to play.
void GrottoChallengeView::_OnCachePop() {
    QXSceneViewer::_OnCachePop();
    if (isInit || !updateData) return;
    FightAftermath();
}

// Runs attack, death and row update one after the other, each from the callback of the step
// before. If the controller is missing or has gone by then, it goes straight to AfterDeath, so the
// stored result is still applied.
void GrottoChallengeView::FightAftermath() {
    auto controller = Controller();
    if (!controller) {
        AfterDeath();
        return;
    }
    Ref<GrottoChallengeView> self(this);
    Ref<GrottoChallengeController> c = controller;
    controller->Attack(qx::Callback<void()>([self, c] {
                           if (!self) return;
                           if (!c) {
                               self->AfterDeath();
                               return;
                           }
                           c->Deadth(qx::Callback<void()>([self] {
                                         if (self) self->AfterDeath();
                                     }),
                                     GrottoChallengeCamp::Enemy);
                       }),
                       GrottoChallengeCamp::Selve);
}

void GrottoChallengeView::AfterDeath() {
    auto table = RefData();
    if (!table) return;
    // Hidden again here so that the next GrottoScrollFinish can fade it in anew.
    Ext::SetAlpha(*table, kFade99, 0);
    if (updateData1) {
        FillRankData(*updateData1);
        updateData1 = nullptr;
    }
    auto data = updateData && !updateData->empty() ? updateData->front() : LayerPtr();
    // Cleared before the rows are updated, so another return from the cache does not play the same
    // fight twice. Just the first layer of the stored list is used.
    updateData = nullptr;
    if (!data) return;
    // The vector's size stands for "not found". Both the general id and the map id must match, and
    // without a match the rows are left alone.
    size_t index = challengePassItems.size();
    for (size_t i = 0; i < challengePassItems.size(); ++i) {
        const auto& item = challengePassItems[i];
        if (item && item->MagicCaveLayer &&
            item->MagicCaveLayer->get_Dungeon_general_id() == data->get_Dungeon_general_id() &&
            item->MagicCaveLayer->get_Dungeon_map_id() == data->get_Dungeon_map_id()) {
            index = i;
            break;
        }
    }
    if (index == challengePassItems.size()) return;
    auto item = challengePassItems[index];
    // Replaces the row's layer object with the one from the response, so the checks on the row
    // below already see the new data.
    item->Init(data);
    if (data->get_Image() != 0) {
        Ext::SetTexture(*table, kPassedImage, data->get_Image(), QXLResType::TextureRoleHalfImage,
                        nullptr, kImagePriority);
        Ext::StartAnimation(*table, kPassedAnim, true);
    }
    if (item->MagicCaveLayer && item->MagicCaveLayer->get_AwardBoxResource())
        QueueAwards(item->MagicCaveLayer->get_AwardBoxResource());
    // After the last layer there is no next row to activate, so the full list is requested again.
    // With five rows, index 4 leads here, while index 1 makes row 2 the current one.
    if (index + 1 == challengePassItems.size()) {
        RequestFactory::Send_QX8_MagicCaveRequest(kFull, 0, 0, 0, 0);
        return;
    }
    // Setting state 1 on the next row starts the next round: Init reports it to CurrentPass, which
    // loads the enemy and scrolls the background.
    if (auto next = challengePassItems[index + 1]) next->UpdateState(1);
}

void GrottoChallengeView::PlayAnimOff(std::function<void()> callback) {
    // A screen the player closes is destroyed, not cached; the row keeps its flag.
    QXSceneViewer::PlayAnimOff([self = Ref<GrottoChallengeView>(this), callback] {
        if (!self) {
            if (callback) callback();
            return;
        }
        // The row is held in a local variable because the callback may destroy the screen. The
        // flag can then still be restored without touching self again.
        auto row = self->Configure;
        const int8_t cached = row ? row->get_CacheInMemory() : int8_t{0};
        // The flag is 0 just while the callback runs, so the close that happens inside it sees an
        // uncached screen, and the old value is back for the next opening.
        if (row) row->set_CacheInMemory(0);
        if (callback) callback();
        if (row) row->set_CacheInMemory(cached);
    });
}

// Registers the component types by name, then the methods that triggers can call by name. A new
// component or trigger method of this feature has to be added here too.
void RegisterGrottoChallenge() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<GrottoChallengeView>("GrottoChallengeView");
    ComponentTypes::RegisterOnce<GrottoChallengePassItem>("GrottoChallengePassItem");
    ComponentTypes::RegisterOnce<GrottoChallengeItem>("GrottoChallengeItem");
    ComponentTypes::RegisterOnce<GrottoChallengeController>("GrottoChallengeController");
    ComponentTypes::RegisterOnce<GrottoChallengeCamp>("GrottoChallengeCamp");
    ComponentTypes::RegisterOnce<GrottoChallengeArticle>("GrottoChallengeArticle");
    ComponentTypes::RegisterOnce<GrottoChallengeArticle_Chest>("GrottoChallengeArticle_Chest");
    QXTriggerDelegate::Register<GrottoChallengeView>("OnFunction",
                                                     &GrottoChallengeView::OnFunction);
    QXTriggerDelegate::Register<GrottoChallengeView>("OnBack", &GrottoChallengeView::OnBack);
    QXTriggerDelegate::Register<GrottoChallengePassItem>("OnFunction",
                                                         &GrottoChallengePassItem::OnFunction);
    // Lets the scene dump mark objects as "camp", decided by whether they carry the camp component
    // and not by their name.
    engine::SceneDump::AddKind("camp", [](const engine::GameObject& go) {
        return go.GetComponent<GrottoChallengeCamp>() != nullptr;
    });
}

}  // namespace qx::features::campaign
