/*
 * Turns convoy records into moving map markers, with a protection countdown and tombs for fallen
 * troops. A record reaches a convoy through ApplyUpdate, and _OnInit copies its times into fields
 * that a one-second tick then advances without further records. The owner of the markers supplies
 * position, removal, tomb and countdown as callbacks, so these have to be set before the record
 * that needs them. While the slide back runs, mPlayingAnim keeps the tick from moving the marker.
 * Animation, timer and event callbacks hold a Ref to the item and test it first, because the item
 * may be gone when they run.
 */
#include "features/activity/escort/EscortMarkers.h"

#include <algorithm>
#include <string>

#include "app/SecondUpdater.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Time.h"
#include "features/activity/escort/EscortCtrl.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Tween.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// Plays the group at `id` from its start and then `done`; without the group, `done` at once.
void PlayThen(IQXRefData& t, int32_t id, std::function<void()> done) {
    if (!t.GetEngineElement<nTweenGroup>(id, false)) {
        done();
        return;
    }
    Ext::StartAnimation(t, id, true, true, Ext::OnFinish(std::move(done)));
}

// Reads a number from the reference table whether it is stored as a float or an int32. A missing
// entry or one of another type gives the fallback.
float Numeric(IQXRefData& t, int32_t id, float fallback) {
    const auto* v = t.FindValue(id);
    if (!v) return fallback;
    if (v->Is<float>()) return v->As<float>();
    if (v->Is<int32_t>()) return static_cast<float>(v->As<int32_t>());
    return fallback;
}

// A key the dictionary does not hold gives an empty string, so callers can pass the result on
// without a test.
std::string DictText(int32_t dict, int32_t key) {
    const auto* s = ConstDict::Instance().GetStringDictValue(dict, key);
    return s ? *s : std::string();
}

// Builds the per-second action for an item. The owner's token and the OnUpdateTime key identify
// it, which is why _OnDestroy can build it again with a null function to unregister.
template <class Item>
SecondUpdater::Action Tick(Item& item, std::function<void()> fn) {
    return SecondUpdater::Action(item.Token(), std::move(fn), MemberKey<&Item::OnUpdateTime>());
}

// Wraps fn as an event handler that fires when the first parameter is a bool. An event with no
// parameter, or with another type there, is ignored. The key tells apart several handlers of one
// owner.
GameEventHandler Listen(engine::Object& owner, const void* key, std::function<void(bool)> fn) {
    return GameEventHandler(
        owner.Token(),
        [fn](const InputPtr& in) -> OutPtr {
            if (in && !in->param.empty())
                if (const bool* b = std::any_cast<bool>(&in->param[0])) fn(*b);
            return nullptr;
        },
        key);
}
}  // namespace

// ---- the protection countdown

void EscortProtectCDTimeItem::SetData(const std::string& format, int32_t seconds) {
    // A time of zero or less plays the way out instead of starting a count.
    if (seconds < 1) {
        TimeOut();
        return;
    }
    mFormat = format;
    mSeconds = seconds;
    // TimeOut switches the object off, so a reused countdown has to be switched on again before
    // its text and animation can be seen.
    gameObject().SetActive(true);
    Show();
    auto t = RefData();
    if (!t) return;
    Ref<EscortProtectCDTimeItem> self(this);
    // The tick is registered when the appear animation has finished, so the first number stands
    // still while it plays.
    PlayThen(*t, kAppear, [self] {
        if (self)
            SecondUpdater::Regist(SecondUpdater::Action(
                self->Token(),
                [self] {
                    if (self) self->OnUpdate();
                },
                MemberKey<&EscortProtectCDTimeItem::OnUpdate>()));
    });
}

void EscortProtectCDTimeItem::Show() {
    if (auto t = RefData())
        Ext::SetText(*t, kLabel, Format(mFormat, Utils::GetTimeHHMMSS(mSeconds)));
}

void EscortProtectCDTimeItem::OnUpdate() {
    // A tick that comes after the end must not take the count below zero or start the way out
    // twice.
    if (mSeconds < 1) return;
    --mSeconds;
    // Drawn before the zero test, so a count of 2 shows 1, then 0, and leaves on that second tick.
    Show();
    if (mSeconds == 0) TimeOut();
}

// Stops the tick first, then hides the object once the disappear animation is over, or at once
// when there is no table to play it from. The action is matched by token and member key, so both
// must stay the same as in SetData.
void EscortProtectCDTimeItem::TimeOut() {
    SecondUpdater::Unregist(
        SecondUpdater::Action(Token(), nullptr, MemberKey<&EscortProtectCDTimeItem::OnUpdate>()));
    auto t = RefData();
    Ref<EscortProtectCDTimeItem> self(this);
    auto hide = [self] {
        if (self) self->gameObject().SetActive(false);
    };
    if (t)
        PlayThen(*t, kDisappear, hide);
    else
        hide();
}

void EscortProtectCDTimeItem::_OnDestroy() {
    SecondUpdater::Unregist(
        SecondUpdater::Action(Token(), nullptr, MemberKey<&EscortProtectCDTimeItem::OnUpdate>()));
    QXRefBehaviour::_OnDestroy();
}

// ---- a convoy

int32_t EscortPlayerItem::TroopNum() const {
    return QXThriftData() ? QXThriftData()->get_TroopsNum() : 0;
}
int32_t EscortPlayerItem::Cost() const { return QXThriftData() ? QXThriftData()->get_Cost() : 0; }

void EscortPlayerItem::_OnStart() {
    EscortMapTalkItem::_OnStart();
    Ref<EscortPlayerItem> self(this);
    SecondUpdater::Regist(Tick(*this, [self] {
        if (self) self->OnUpdateTime();
    }));
    // The bool in the event is ignored here: ShowName asks EscortCtrl for the current setting, so
    // the event is just a signal to look again.
    nameHandler_ = Listen(*this, MemberKey<&EscortPlayerItem::ShowName>(), [self](bool) {
        if (self) self->ShowName();
    });
    GameEventManager::Instance().Register(GameEventConst::Escort_Update_SwitchPlayerName,
                                          nameHandler_);
}

void EscortPlayerItem::_OnDestroy() {
    SecondUpdater::Unregist(Tick(*this, nullptr));
    GameEventManager::Instance().UnRegister(GameEventConst::Escort_Update_SwitchPlayerName,
                                            nameHandler_);
    EscortMapTalkItem::_OnDestroy();
}

void EscortPlayerItem::ShowName() {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kName, EscortCtrl::Instance().IsShowPlayerName());
}

void EscortPlayerItem::ApplyUpdate(const EscortCtrl::Troops& update) {
    // A null update leaves the marker as it is. The first record, or one for another user,
    // replaces the held record whole; one for the same user is merged into it.
    if (!update) return;
    auto held = QXThriftData();
    if (!held || held->get_User_id() != update->get_User_id()) {
        SetQXThriftData(update);
        return;
    }
    // The update may be the very object already held, and then there is nothing to merge.
    if (held != update) EscortCtrl::MergeTroops(*held, *update);
    // Has to be set before SetQXThriftData, since _OnInit reads it to decide on the slide back.
    // The flag comes from the update because the merged record's own flag may date from an earlier
    // one. It is cleared afterwards so that a later _OnInit falls back to the record.
    protectInUpdate_ = update->__isset.protectCDTime;
    SetQXThriftData(held);
    protectInUpdate_.reset();
}

void EscortPlayerItem::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    lineIndex = r->get_LineIndex();
    surplusTime = r->get_SurplusTime();
    allSurplusTime = r->get_AllSurplusTime();
    // The slide back is for a marker already on the map whose protection had run out and whose
    // update sets the protection time. With 0 left and an update of 30 it plays; with 12 left it
    // does not. This must be worked out before the next line overwrites the old protectCDTime.
    const bool moveBack =
        mInited && protectCDTime == 0 && protectInUpdate_.value_or(r->__isset.protectCDTime);
    protectCDTime = r->get_ProtectCDTime();
    UpdateProtectState(protectCDTime > 0);
    // The table may give the name a place of its own, with a separate height while protected.
    // Where it gives none, the present coordinate is kept.
    if (auto name = t->GetEngineElementTransform(kName))
        name->set_localPosition(
            {Numeric(*t, kNameX, name->localPosition().x),
             Numeric(*t, protectCDTime < 1 ? kNameY : kNameYProtected, name->localPosition().y),
             0});
    // Owners' names are the players' own: no markup of theirs.
    Ext::SetText(*t, kName, widgets::EscapeMarkup(r->get_User_name().value_or(std::string())));
    ShowName();
    Ext::SetSpriteName(*t, kTypeSprite, DictText(kTypeSprites, r->get_IsType()));
    Ext::SetText(*t, kTypeLabel, DictText(kTypeTexts, r->get_IsType()));
    // The strip holds 0 to kIcons troops, whatever the record says.
    const int32_t shown = std::clamp(r->get_TroopsNum(), 0, kIcons);
    for (int32_t i = 0; i < kIcons; ++i) {
        Ext::SetSpriteName(*t, kFirstIcon + i, r->get_Icon());
        Ext::SetVisiable(*t, kFirstIcon + i, i < shown);
    }
    // The strip grows by 55 for each troop shown on a base of 33, so 3 troops give 198 and none
    // gives 33.
    Ext::SetWidth(*t, kStrip, shown * 55 + 33);
    // Places the marker directly the first time. Later records leave the position to the tick or
    // the slide, so the marker does not jump, and PlayBackAnim still finds the old position to
    // start from.
    if (!mInited && onGetPosition) {
        transform().set_localPosition(onGetPosition(lineIndex, surplusTime, allSurplusTime));
        mInited = true;
    }
    // Runs after the new travel times are stored, because the end point of the slide is computed
    // from them.
    if (moveBack) PlayBackAnim();
    // This runs on each _OnInit, so onUpdateTomb can be given the same fallen troop again.
    if (const auto& troops = r->get_EscortTroops(); troops && onUpdateTomb)
        for (const auto& troop : *troops)
            if (troop && troop->get_IsDie() == 1) onUpdateTomb(r, troop);
}

void EscortPlayerItem::UpdateProtectState(bool isProtected) {
    if (isProtected) {
        // The countdown is made the first time protection is seen and reused after that. Without a
        // maker the marker simply has none.
        if (!protectCDItem && onMakeCountdown) {
            auto t = RefData();
            Ref<engine::Transform> anchor;
            if (t && t->GetEngineElementTransform(kTalkAnchor))
                anchor = t->GetEngineElementTransform(kCountdownAnchor);
            // The marker's own transform serves when the table gives no anchor.
            if (!anchor) anchor = Ref<engine::Transform>(&transform());
            protectCDItem = onMakeCountdown(anchor);
        }
        if (protectCDItem)
            protectCDItem->SetData(ConstDict::Instance().Get(kProtectFormat), protectCDTime);
    }
    ShowName();
}

void EscortPlayerItem::OnUpdateTime() {
    // Protection is counted before the arrival test, so it goes on running for a convoy that has
    // reached the end.
    if (protectCDTime > 0 && --protectCDTime == 0) UpdateProtectState(false);
    // An arrived convoy stops here, which keeps onRemove from being called again on later ticks.
    if (surplusTime >= allSurplusTime) return;
    // At 9 of 10 this tick makes 10 and calls onRemove. It returns straight after, since the
    // callback is free to dispose of the marker.
    if (++surplusTime >= allSurplusTime) {
        if (onRemove) onRemove(*this);
        return;
    }
    // Travel time has already been counted above, so after a slide the next tick puts the marker
    // where it belongs by then.
    if (mPlayingAnim || !onGetPosition) return;
    if (!own_) own_ = &transform();
    own_->set_localPosition(onGetPosition(lineIndex, surplusTime, allSurplusTime));
}

// Plays the hit, the forward turn, the slide and the turn back, each started by the end of the one
// before. Start and end points are fixed here, so seconds that pass meanwhile do not shift the
// target. Without onGetPosition there is no target and nothing plays.
void EscortPlayerItem::PlayBackAnim() {
    auto t = RefData();
    if (!t || !onGetPosition) return;
    mPlayingAnim = true;
    from_ = transform().localPosition();
    to_ = onGetPosition(lineIndex, surplusTime, allSurplusTime);
    duration_ = onGetAnimDuration ? onGetAnimDuration() : 1.5f;
    t_ = 0;
    Ref<EscortPlayerItem> self(this);
    PlayThen(*t, kHit, [self] {
        if (!self) return;
        const auto& r = self->QXThriftData();
        // The record is read again because it may have changed during the hit. Without protection
        // in it the slide is dropped, and clearing the flag lets the tick move the marker again.
        if (!r || r->get_ProtectCDTime() <= 0) {
            self->mPlayingAnim = false;
            return;
        }
        if (auto table = self->RefData())
            PlayThen(*table, kForward, [self] {
                if (self) self->Slide();
            });
    });
}

void EscortPlayerItem::Slide() {
    Ref<EscortPlayerItem> self(this);
    // Two slides at once would both write the position, so an earlier one is stopped.
    StopRoutine(slide_);
    slide_ = StartRoutineRepeatWaitEndOfFrame(
        [self] {
            if (!self) return;
            self->t_ += engine::Time::deltaTime();
            // The share of the way covered: 0.75 s of a 1.5 s slide gives 0.5, the midpoint. The
            // clamp stops a long last frame from overshooting, and a duration of zero goes
            // straight to the end.
            const float k =
                self->duration_ > 0 ? std::clamp(self->t_ / self->duration_, 0.f, 1.f) : 1.f;
            self->transform().set_localPosition(self->from_ + (self->to_ - self->from_) * k);
        },
        [self] { return !self || self->t_ >= self->duration_; },
        [self] {
            if (!self) return;
            // Lands exactly on the target. The tick stays blocked until the turn back has played
            // too.
            self->transform().set_localPosition(self->to_);
            if (auto table = self->RefData())
                PlayThen(*table, kBack, [self] {
                    if (self) self->mPlayingAnim = false;
                });
        });
}

void EscortPlayerItem::OnFunction() {
    if (const auto& r = QXThriftData()) EscortCtrl::Instance().OnShowPlayer(r->get_User_id());
}

// ---- a tomb

void EscortTombItem::_OnStart() {
    EscortMapTalkItem::_OnStart();
    Ref<EscortTombItem> self(this);
    // Unlike the convoy marker, the tomb applies the bool carried by the event. The addresses of
    // the two constants serve as distinct handler keys.
    nameHandler_ = Listen(*this, &kName, [self](bool on) {
        if (auto t = self ? self->RefData() : Ref<IQXRefData>()) Ext::SetVisiable(*t, kName, on);
    });
    tombHandler_ = Listen(*this, &kBody, [self](bool on) {
        if (auto t = self ? self->RefData() : Ref<IQXRefData>()) Ext::SetVisiable(*t, kBody, on);
    });
    GameEventManager::Instance().Register(GameEventConst::Escort_Update_SwitchPlayerName,
                                          nameHandler_);
    GameEventManager::Instance().Register(GameEventConst::Escort_Update_SwitchTomb, tombHandler_);
}

void EscortTombItem::_OnDestroy() {
    GameEventManager::Instance().UnRegister(GameEventConst::Escort_Update_SwitchPlayerName,
                                            nameHandler_);
    GameEventManager::Instance().UnRegister(GameEventConst::Escort_Update_SwitchTomb, tombHandler_);
    EscortMapTalkItem::_OnDestroy();
}

void EscortTombItem::_OnInit() {
    const auto& troop = QXThriftData();
    auto t = RefData();
    // Player must be set before the troop record, or nothing is drawn, since line, owner name and
    // type come from it.
    if (!troop || !t || !Player) return;
    // The tomb stands on the convoy's line at the troop's own travelled time, measured against the
    // convoy's full time.
    if (onGetPosition)
        transform().set_localPosition(onGetPosition(
            Player->get_LineIndex(), troop->get_SurplusTime(), Player->get_AllSurplusTime()));
    Ext::SetText(*t, kName, widgets::EscapeMarkup(Player->get_User_name().value_or(std::string())));
    Ext::SetVisiable(*t, kName, EscortCtrl::Instance().IsShowPlayerName());
    Ext::SetSpriteName(*t, kTypeSprite,
                       DictText(EscortPlayerItem::kTypeSprites, Player->get_IsType()));
    Ext::SetText(*t, kTypeLabel, DictText(EscortPlayerItem::kTypeTexts, Player->get_IsType()));
    // The events report changes, so a new tomb takes its first name and body visibility from
    // EscortCtrl.
    Ext::SetVisiable(*t, kBody, EscortCtrl::Instance().IsShowTomb());
}

void EscortTombItem::OnFunction() {
    const auto& troop = QXThriftData();
    if (troop && Player)
        EscortCtrl::Send(EscortCtrl::TombTap, Player->get_User_id(), troop->get_Id());
}

void RegisterEscortMarkers() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<EscortPlayerItem>("EscortPlayerItem");
    ComponentTypes::RegisterOnce<EscortTombItem>("EscortTombItem");
    ComponentTypes::RegisterOnce<EscortProtectCDTimeItem>("EscortProtectCDTimeItem");
    QXTriggerDelegate::Register<EscortPlayerItem>("OnFunction", &EscortPlayerItem::OnFunction);
    QXTriggerDelegate::Register<EscortTombItem>("OnFunction", &EscortTombItem::OnFunction);
}

}  // namespace qx::features::activity
