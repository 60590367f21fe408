/*
 * Plays battle actions on one troop's card and tells the caller through a callback when each has
 * been shown. Play keeps the action's role, resets the pose and picks a handler; a real fight runs
 * from OnFight to OnEndFight and, at zero strength, on through OnDead to OnRemove, which takes the
 * role out of the controller. Moves between slots and lists are handed to Line or Parent. Strength
 * lives in the card, its record and the role, and the end of a real fight writes all three.
 * Decorative exchanges only draw effects and change none of them.
 */
#include "features/clanwar/battle/ClanFightBattleTroopItem.h"

#include <algorithm>
#include <climits>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "battle/presentation/hud/QXFBloodUI.h"
#include "data/ConstDict.h"
#include "features/clanwar/battle/ClanFightBattleLineView.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "features/clanwar/battle/ClanFightSoliders.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Type = battle::ClanFightActionType;
using battle::presentation::hud::QXFBloodUI;

// A floating number rises for well under this; a unit that never arrives must not hold its
// caller (a role busy for good stalls the queue).
constexpr float kFloatLimit = 2.f;
// In seconds. kHitDelay and kHitShown both count from the blow, so the hit mark is up for about
// 0.5 - 0.2 = 0.3 s.
constexpr float kRemoveDelay = 1.f, kPieceStep = 0.1f, kHitDelay = 0.2f, kHitShown = 0.5f;

// Calls the wrapped callback once, however many times it is run.
std::function<void()> Once(std::function<void()> fn) {
    // The callback sits behind a shared pointer because the returned function gets copied, for
    // instance into a number's finish and into its time limit; all copies must see that it has
    // run. An empty callback is accepted and does nothing.
    auto left = std::make_shared<std::function<void()>>(std::move(fn));
    return [left] {
        if (!*left) return;
        // Emptied before the call, so a callback that reaches this wrapper again finds nothing
        // left to run.
        auto run = std::move(*left);
        *left = nullptr;
        run();
    };
}

void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}
}  // namespace

// ---- filling

void ClanFightBattleTroopItem::_OnInit() {
    auto table = RefData();
    const auto& r = QXThriftData();
    // Neutral troops fill the queue but show no card; on a fight line they fight like any.
    const bool shown = r && (r->get_ObjectType() != 2 || IsFightList());
    // Visibility is settled before the early return, so filling a card without a record hides it.
    gameObject().SetActive(shown);
    if (!table || !shown) return;
    auto& consts = ConstDict::Instance();
    // Player names are escaped so that markup typed into a name shows as plain text.
    Ext::SetText(*table, kName, widgets::EscapeMarkup(r->get_PlayerName().value_or("")));
    Ext::SetColor(*table, kName, ColorDict::GetColor(kClanColours, NameColour(*r)));
    const auto* clan = consts.GetStringDictValue(kClanNames, r->get_Clan_id());
    if (table->Exist(kClanName)) Ext::SetText(*table, kClanName, clan ? *clan : "");
    if (table->Exist(kPower))
        Ext::SetText(*table, kPower, Utils::GetValString(r->get_TatolFighting(), 99999));
    if (table->Exist(kGeneralIcon))
        QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kGeneralIcon, r->get_Icon());
    // Only a card with a bar loads hp and maxHp from the record; on other cards both fields stay
    // as they were.
    if (!table->Exist(kHpBar)) return;
    Ext::SetSpriteName(*table, kHpBar, consts.GetI32DictValue(kClanBars, r->get_Clan_id(), 0));
    hp = r->get_Forces();
    maxHp = r->get_Max_forces();
    UpdateHP(true);
}

// The clan is compared first, so the user id matters only within the player's own clan: same clan
// and same user gives 1, same clan and another user 3, any other clan 2.
int32_t ClanFightBattleTroopItem::NameColour(const msg::ClanFightTroopsResponse& troop) {
    const int32_t clan = PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::PlayerClan);
    if (troop.get_Clan_id() != clan) return kOtherClanColour;
    return troop.get_User_id() == QXUserInfo::GameUserId() ? kOwnColour : kClanMateColour;
}

void ClanFightBattleTroopItem::_OnDestroy() {
    // A pending departure must not fire for a card that is being destroyed.
    if (removeTimer_) removeTimer_->Dispose();
    QXRefThriftBehaviour<msg::ClanFightTroopsResponse>::_OnDestroy();
}

void ClanFightBattleTroopItem::_OnFunction(int keyCode) {
    QXRefThriftBehaviour<msg::ClanFightTroopsResponse>::_OnFunction(keyCode);
    const auto& r = QXThriftData();
    // Only troops of ObjectType 0 open a player's information; other kinds ignore the key.
    if (keyCode == kProfileKey && r && r->get_ObjectType() == 0)
        Utils::OpenPlayerInfoView(r->get_User_id(), true);
}

bool ClanFightBattleTroopItem::IsFightList() {
    auto table = RefData();
    // The type is checked before the value is read, so a template without this element simply
    // counts as not being on a fight line.
    return table && table->IsThat<bool>(kIsFightList) &&
           static_cast<bool>(table->GetElement<bool>(kIsFightList));
}

bool ClanFightBattleTroopItem::Shown() const { return gameObject().activeSelf(); }

bool ClanFightBattleTroopItem::IsBusy() {
    const auto& r = QXThriftData();
    if (!r) return false;
    // The role is looked up only while none is kept. A card given to another troop must therefore
    // have its role cleared, as Unbind does, or it would answer for the former one.
    if (!role && ClanFightCtrl::HasInstance())
        role = ClanFightCtrl::Instance().GetBattleRole(r->get_InstanceId());
    return role && role->isBusy();
}

// Each side has its own soldiers object in the template. The result is empty when the card has
// none, so callers test it.
Ref<ClanFightSoliders> ClanFightBattleTroopItem::Soldiers() {
    auto table = RefData();
    if (!table) return {};
    auto o = table->GetEngineElementSceneObject(IsAttacker ? kAttackerSoldiers : kDefenderSoldiers);
    return o ? o->GetComponent<ClanFightSoliders>() : Ref<ClanFightSoliders>();
}

void ClanFightBattleTroopItem::motion(QXFMotionState state) {
    if (auto soldiers = Soldiers()) soldiers->PlayMotion(state);
}

bool ClanFightBattleTroopItem::HitShown() {
    auto table = RefData();
    auto o = table ? table->GetEngineElementSceneObject(IsAttacker ? kAttackerHit : kDefenderHit)
                   : Ref<engine::GameObject>();
    return o && o->activeSelf();
}

// Redraws the bar and the soldiers from hp and maxHp, which must be set beforehand. UpdateHp,
// spelled with a small p, is a different method: it floats a number and leaves both fields alone.
void ClanFightBattleTroopItem::UpdateHP(bool isInit) {
    auto table = RefData();
    if (!table) return;
    // No maximum: an empty bar.
    const float v = static_cast<float>(Ext::Ratio(hp, maxHp));
    if (table->Exist(kHpBar)) Ext::SetSliderValue(*table, kHpBar, v);
    if (auto soldiers = Soldiers()) soldiers->SetHPProgress(v, isInit);
}

void ClanFightBattleTroopItem::Unbind() {
    role = nullptr;
    isReallyFight = false;
    SetQXThriftData(nullptr);
}

// ---- floating numbers

std::pair<int32_t, int32_t> ClanFightBattleTroopItem::DamageRange(int32_t strength) {
    // In 64 bits: five times a full-width strength does not fit in 32.
    const auto low64 = -(5 * static_cast<int64_t>(strength)) / 100;
    // The number lies between 5% and 1% of the strength, as a loss: strength 1000 gives -50 to
    // -10.
    int32_t low = static_cast<int32_t>(std::clamp<int64_t>(low64, INT32_MIN, INT32_MAX));
    int32_t high = -strength / 100;
    // Integer division turns small strengths into 0, which would draw an empty blow. Strength 10
    // gives 0 and 0, replaced by -10 and -1; strength 50 gives -2 and 0, so only the upper end
    // becomes -1.
    if (low == 0) low = -10;
    if (high == 0) high = -1;
    return {low, std::max(low, high)};
}

// For a loss the range runs from four thirds to two thirds of the piece: p = -30 gives -40 to -20.
// The products are taken in 64 bits because 4 * p can overflow 32.
std::pair<int32_t, int32_t> ClanFightBattleTroopItem::PieceRange(int32_t p) {
    const int64_t twoThirds = 2 * static_cast<int64_t>(p) / 3;
    const int64_t fourThirds = 4 * static_cast<int64_t>(p) / 3;
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const int32_t low = clamp(std::min(twoThirds, fourThirds));
    return {low, std::max(low, clamp(twoThirds))};
}

// Floats one number or text and guarantees that the callback follows. If the card has no kFloats
// element or the pool yields no unit, nothing is drawn and the timer alone ends the wait, at delay
// + kFloatLimit: a delay of 0.3 ends after 2.3 s at the latest.
void ClanFightBattleTroopItem::spawn(int32_t unit, int64_t value, const std::string& text,
                                     float delay, Done callback) {
    auto table = RefData();
    auto done = Once(std::move(callback));
    ++floats_;
    if (table && table->GetEngineElementTransform(kFloats)) {
        QXRefDataBaseExtension::InstantiatePoolUnitArgs<QXFBloodUI, int64_t>(
            *table, kFloats, unit, QXLResType::TemplateUIComponent, value,
            Callback<void(Ref<QXFBloodUI>, int64_t)>(
                [text, delay, done](Ref<QXFBloodUI> w, int64_t v) {
                    if (!w) return;
                    w->SetData(v, text, QXFBloodUI::OnFinish([done](Ref<QXFBloodUI>) { done(); }),
                               delay);
                }));
    }
    // The number's end, or its time limit, whichever comes first.
    QXTickHelper::Waitfor(QXTickHelper::Action(done), std::max(delay, 0.f) + kFloatLimit, this);
}

// The sign picks the unit: below 0 is damage, while 0 and above use the gain unit.
void ClanFightBattleTroopItem::UpdateHp(int32_t val, float delay, Done callback) {
    spawn(val < 0 ? kDamageUnit : kGainUnit, val, "", delay, std::move(callback));
}

void ClanFightBattleTroopItem::UpdateKillNum(int32_t num, Done callback) {
    spawn(kKillUnit, 0, Format(ConstDict::Instance().Get(kKillFormat), num), 0,
          std::move(callback));
}

void ClanFightBattleTroopItem::UpdateContribute(int32_t num, Done callback) {
    spawn(kContributeUnit, 0, Format(ConstDict::Instance().Get(kContributeFormat), num), 0,
          std::move(callback));
}

void ClanFightBattleTroopItem::UpdateData(const std::shared_ptr<msg::TroopsAction>& action) {
    if (!action) return;
    // Decorative: the server sends the strength left, not the damage.
    const auto [low, high] = DamageRange(hp);
    // Drawn from the strength before the shot, so this must come before hp is overwritten with the
    // action's forces.
    LastDamage = Utils::GetRand(low, high);
    UpdateHp(LastDamage, 0);
    hp = action->get_Forces();
    UpdateHP(false);
    if (action->get_KillNum() > 0) UpdateKillNum(action->get_KillNum());
    if (action->get_Contribute() > 0 && action->get_ObjectType() == 0)
        UpdateContribute(action->get_Contribute());
}

// ---- playing an action

void ClanFightBattleTroopItem::PlayAnim(int32_t animId, Done callback) {
    // Expects the final animation id, with the side's offset already added by anim(): kMoveAnim is
    // 1001 for an attacker and 2001 for a defender. The callback runs at most once.
    auto table = RefData();
    auto done = Once(std::move(callback));
    if (table && table->ProbeEngineElement<nTweenGroup>(animId)) {
        Ext::StartAnimation(*table, animId, false, true, Ext::OnFinish(Token(), done), AnimSpeed);
        return;
    }
    // No animation: the step still ends, a frame later (never inside the caller).
    QXTickHelper::Waitfor(QXTickHelper::Action(done), 1, FramePoint::EndOfFrame, this);
}

void ClanFightBattleTroopItem::ResetState() {
    if (!IsFightList()) return;
    auto table = RefData();
    if (!table) return;
    Ext::StopAnimation(*table, anim(kRunAnim), true);
    for (int32_t id : {kAnimated, kAnimated2}) {
        auto part = table->GetEngineElementTransform(id);
        if (!part) continue;
        // The tweeners are switched off before the transform is written; one still running would
        // move the part away from its rest pose again.
        for (auto& tweener : part->gameObject().GetComponents<widgets::Tweener>())
            tweener->set_enabled(false);
        part->set_localPosition(engine::Vector3::zero());
        part->set_localEulerAngles(engine::Vector3::zero());
        part->set_localScale(engine::Vector3::one());
        if (id == kAnimated)
            if (auto w = part->gameObject().GetComponent<widgets::Widget>()) w->set_alpha(1);
    }
    SetShown(*table, kStateMark, false);
    SetShown(*table, kDefenderHit, false);
}

void ClanFightBattleTroopItem::Play(const ActionPtr& action, Done callback) {
    if (!action) return;
    role = action->role;
    if (const auto& source = action->source) {
        // The queue cards show no soldiers.
        auto table = RefData();
        if (source->__isset.buffer_ids && source->get_Buffer_ids() && table &&
            table->Exist(IsAttacker ? kAttackerSoldiers : kDefenderSoldiers))
            if (auto soldiers = Soldiers())
                soldiers->HandleBuffer(*source->get_Buffer_ids(), QXFBufferType::Normal);
        const auto& r = QXThriftData();
        if (r && source->__isset.tatolFighting &&
            source->get_TatolFighting() != r->get_TatolFighting()) {
            // The new value is stored in the bound record too, so the next action is compared with
            // what the card now shows.
            r->set_TatolFighting(source->get_TatolFighting());
            if (auto table = RefData(); table && table->Exist(kPower))
                Ext::SetText(*table, kPower, Utils::GetValString(r->get_TatolFighting(), 99999));
        }
    }
    // Every action starts from the rest pose, whatever the previous animation left behind. Cards
    // off the fight lines are not touched.
    ResetState();
    Ref<ClanFightBattleTroopItem> self(this);
    switch (action->type) {
        // Both kinds leave without a death animation. After kRemoveDelay the line or the waiting
        // list releases the card, then OnRemove frees the role and waits kRemoveDelay once more,
        // so the callback comes no sooner than about two seconds after the action.
        case Type::Dispear:
        case Type::Callback: {
            if (removeTimer_) removeTimer_->Dispose();
            removeTimer_ = QXTickHelper::Waitfor(QXTickHelper::Action([self, action, callback] {
                                                     if (!self) return;
                                                     const auto remove = [self, action, callback] {
                                                         if (self) self->OnRemove(action, callback);
                                                     };
                                                     if (self->Line)
                                                         self->Line->RemoveRole(action, remove);
                                                     else if (self->Parent)
                                                         self->Parent->RemoveRoleInReadyList(
                                                             self, action, remove);
                                                     else
                                                         remove();
                                                 }),
                                                 kRemoveDelay, this);
            break;
        }
        case Type::Fight:
            OnFight(action, std::move(callback));
            break;
        case Type::Move:
            if (Line) {
                // A move within the line keeps the card's line and only changes the slot. For
                // another line the role first leaves this one, and the view then creates it again
                // on the target line.
                if (Line->Index == action->updateLineId) {
                    OnMove(action, std::move(callback));
                } else {
                    auto* parent = Parent;
                    Line->RemoveRole(action, [parent, action, callback] {
                        if (parent) parent->CreateRoleInFightList(action, callback);
                    });
                }
            } else if (Parent) {
                // A card without a line stands in a waiting queue, so its move is the entry onto a
                // fight line.
                Parent->MoveRoleToFightList(self, action, std::move(callback));
            } else if (callback) {
                callback();
            }
            break;
        case Type::Dead:
            // A death told on its own: the troop falls and leaves, and its role is freed.
            OnDead(action, std::move(callback));
            break;
        default:
            // Nothing to show; the role must not stay busy.
            if (callback) callback();
            break;
    }
}

void ClanFightBattleTroopItem::OnMove(const ActionPtr& action, Done callback) {
    motion(QXFMotionState::Run);
    Ref<ClanFightBattleTroopItem> self(this);
    // The running animation comes first; the line rebinds the slots only once it has ended.
    PlayAnim(anim(kMoveAnim), [self, action, callback] {
        if (!self) return;
        if (self->Line)
            self->Line->MoveRole(action, callback);
        else if (callback)
            callback();
    });
}

void ClanFightBattleTroopItem::OnEndMove(const ActionPtr&, Done callback) {
    ResetState();
    motion(QXFMotionState::Idle);
    // The caller is told before the check, so the decorative exchange is judged by the state the
    // callback leaves behind.
    if (callback) callback();
    if (IsFightPosition && Line) Line->CheckLoopFight();
}

void ClanFightBattleTroopItem::OnEnter(const ActionPtr& action, Done callback) {
    ResetState();
    Ref<ClanFightBattleTroopItem> self(this);
    PlayAnim(anim(kEnterAnim), [self, action, callback] {
        // The role is freed even if the card is gone by now, and before CheckLoopFight, so the
        // line does not find the newcomer still busy entering.
        if (action && action->role) action->role->set_isBusy(false);
        if (self && self->IsFightPosition && self->Line) self->Line->CheckLoopFight();
        if (callback) callback();
    });
}

// Shows a real blow as several floating pieces and ends the fight with the last one. The action
// must not be null; Play has already checked it.
void ClanFightBattleTroopItem::OnFight(const ActionPtr& action, Done callback) {
    isReallyFight = true;
    Ref<ClanFightBattleTroopItem> self(this);
    auto end = Once([self, action, callback] {
        if (self) self->OnEndFight(action, callback);
    });
    // Nothing was lost or gained, so no number is drawn and the fight ends at once, inside this
    // call.
    if (action->updateHp == hp) {
        end();
        return;
    }
    // Example: hp 1000 and updateHp 700 give d = -300; split in s = 3 parts, p = -100, and each
    // piece is drawn from -133 to -66. The pieces need not add up to d, because OnEndFight sets
    // the exact strength afterwards.
    const int32_t d = action->updateHp - hp;
    const int32_t s = Utils::GetRand(2, 5);
    const int32_t p = d / s;
    const auto [low, high] = PieceRange(p);
    for (int32_t k = 0; k < s; ++k) {
        const int32_t value = Utils::GetRand(low, high);
        // Pieces start 0.1 s apart, and only the last carries the end of the fight. Its time limit
        // in spawn ensures that the end comes even if no number can be drawn.
        UpdateHp(value, kPieceStep * static_cast<float>(k), k == s - 1 ? end : Done());
    }
    // The extra text has no callback, so it never holds up the end of the fight.
    if (action->source && action->source->get_FightType() == 2)
        spawn(kTextUnit, 0, ConstDict::Instance().Get(kStrikeText), 0, nullptr);
}

void ClanFightBattleTroopItem::OnEndFight(const ActionPtr& action, Done callback) {
    // The card, its record and the role all take the action's strength before the bar is redrawn.
    // Later decorative numbers are drawn from the record's forces, so leaving it out would base
    // them on the old strength.
    hp = action->updateHp;
    const auto& r = QXThriftData();
    if (r) r->set_Forces(action->updateHp);
    if (action->role) {
        maxHp = action->role->maxHp;
        action->role->hp = action->updateHp;
    }
    isReallyFight = false;
    UpdateHP(false);
    const bool own = r && r->get_User_id() == QXUserInfo::GameUserId();
    Ref<ClanFightBattleTroopItem> self(this);
    // At zero strength the callback is not called here but passed along through OnDead to
    // OnRemove, which calls it after the troop has left. The player's own troop shows its
    // contribution first, and the death waits for that number.
    if (hp == 0) {
        auto dead = [self, action, callback] {
            if (self) self->OnDead(action, callback);
        };
        if (own && action->updateContribute > 0)
            UpdateContribute(action->updateContribute, dead);
        else
            dead();
        return;
    }
    if (action->updateKillNum > 0) UpdateKillNum(action->updateKillNum);
    // Only the player's own troops show contribution, and the callback then waits for that number;
    // the kill number above holds nothing up.
    if (own && action->updateContribute > 0)
        UpdateContribute(action->updateContribute, callback);
    else if (callback)
        callback();
}

void ClanFightBattleTroopItem::OnDead(const ActionPtr& action, Done callback) {
    motion(QXFMotionState::Dead);
    Ref<ClanFightBattleTroopItem> self(this);
    PlayAnim(anim(kDeathAnim), [self, action, callback] {
        if (!self) return;
        // Run by the line or the waiting list once it has released the card. A card that belongs
        // to neither is removed directly.
        const auto remove = [self, action, callback] {
            if (self) self->OnRemove(action, callback);
        };
        if (self->Line)
            self->Line->RemoveRole(action, remove);
        else if (self->Parent)
            self->Parent->RemoveRoleInReadyList(self, action, remove);
        else
            remove();
    });
}

void ClanFightBattleTroopItem::OnRemove(const ActionPtr& action, Done callback) {
    if (action && action->role && ClanFightCtrl::HasInstance()) {
        auto& ctrl = ClanFightCtrl::Instance();
        // The role goes before the totals are read, so both side counts already exclude this
        // troop.
        ctrl.RemoveBattleRole(action->role);
        // The totals drop as the troop leaves, not a second later.
        if (Parent) Parent->UpdateTotalNum(ctrl.SideCount(true), ctrl.SideCount(false));
    }
    // The card may be bound to another troop by then: the wait belongs to the action.
    QXTickHelper::Waitfor(QXTickHelper::Action([callback] {
                              if (callback) callback();
                          }),
                          kRemoveDelay, Parent);
}

// ---- decorative exchanges

void ClanFightBattleTroopItem::LoopFight(bool isStart, bool isFight) {
    // Only a visible, bound card in the fighting position takes part. isFight tells the two sides
    // of an exchange apart: true strikes, false is struck.
    if (!isStart || !QXThriftData() || !Shown() || !IsFightPosition) return;
    StartLoopFight(IsAttacker, isFight);
}

void ClanFightBattleTroopItem::StartLoopFight(bool, bool isFight) {
    // A decorative exchange must not keep the role busy, or real actions for it would wait.
    if (role) role->set_isBusy(false);
    Ref<ClanFightBattleTroopItem> self(this);
    if (isFight) {
        // The side that strikes also schedules the line's next exchange, through OnEndLoopFight;
        // the struck side only shows the hit.
        motion(QXFMotionState::Attack);
        OnEndLoopFight(IsAttacker);
        return;
    }
    // Remembers which record was struck, since the card may be given to another troop before the
    // timers fire.
    const auto bound = QXThriftData();
    QXTickHelper::Waitfor(QXTickHelper::Action([self, bound] {
                              if (!self) return;
                              if (auto t = self->RefData())
                                  SetShown(*t, self->IsAttacker ? kAttackerHit : kDefenderHit,
                                           true);
                              self->motion(QXFMotionState::Hurt);
                              self->motion(QXFMotionState::Idle);
                          }),
                          kHitDelay, this);
    QXTickHelper::Waitfor(
        QXTickHelper::Action([self, bound] {
            if (!self || !self->QXThriftData() || self->QXThriftData() != bound) return;
            if (auto t = self->RefData())
                SetShown(*t, self->IsAttacker ? kAttackerHit : kDefenderHit, false);
            // Uses the record's forces and changes no strength: forces of 2000 draw a number from
            // -100 to -20, while the bar stays where it is.
            const auto [low, high] = DamageRange(self->QXThriftData()->get_Forces());
            self->UpdateHp(Utils::GetRand(low, high), Utils::GetRandF(0.1f, 0.5f));
        }),
        kHitShown, this);
}

void ClanFightBattleTroopItem::OnEndLoopFight(bool) {
    motion(QXFMotionState::Idle);
    // Passes this card as the striker; the line waits kLoopDelay and keeps one exchange pending at
    // a time.
    if (Line) Line->ScheduleLoop(this);
}

}  // namespace qx::features::clanwar
