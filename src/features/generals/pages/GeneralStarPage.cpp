/*
 * Draws a row of star sprites and runs the page on which a general's star is raised. SetGeneral
 * stores the record, listens to the bag for the cost item and, for a new general, resets the icons
 * and draws the values. A press freezes the current icon and sends one request; the wait then ends
 * through an answer in _OnInit, a warning, a timeout, a change of general or the page's
 * destruction. The item counts are refreshed separately, by the bag, the cost event and the loaded
 * cost control.
 */
#include "features/generals/pages/GeneralStarPage.h"

#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/cards/GeneralCardVariants.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "requests/BattleRequests.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

std::string Fixed2(double value) { return Format("{0:F2}", value); }
}  // namespace

// ---- the star row

namespace stars {
// The row has three tiers of five, each with an unlit and a lit index. Level 7 lights positions 1
// and 2 with 3 and leaves the rest at 2; level 12 gives 5 for the first two and 4 after them.
// Level 0 leaves all of them at 0.
int32_t SpriteIndex(int32_t level, int32_t position) {
    if (level <= 5) return position <= level ? 1 : 0;
    if (level <= 10) return position + 5 <= level ? 3 : 2;
    return position + 10 <= level ? 5 : 4;
}
}  // namespace stars

void GeneralStarView::SetStarLevel(int32_t level) {
    // Stored before the table is checked, so the level is remembered even when nothing can be
    // drawn yet.
    level_ = level;
    auto table = RefData();
    if (!table) return;
    auto& dict = ConstDict::Instance();
    for (int32_t p = 1; p <= kPositions; ++p) {
        if (!table->Exist(p)) continue;
        Ext::SetSpriteName(*table, p,
                           dict.GetI32ListValue(kTierSprites, stars::SpriteIndex(level, p), 0));
    }
}

// ---- the page

void QXGeneralUpgradeStarPageComp::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kAnswer);
    auto table = RefData();
    if (table && table->Exist(kCost)) {
        engine::Ref<QXGeneralUpgradeStarPageComp> self(this);
        // The control arrives through a callback, and contrl stays null until then. Counts made
        // earlier could not build it, which is why updateItemNum runs once more on arrival.
        Utils::LoadConsumable(table->GetEngineElementTransform(kCost),
                              [self](engine::Ref<ConsumableTemplateContrl> c) {
                                  if (!self || !c) return;
                                  self->contrl = c;
                                  // A check goes to FillData, which only recounts. Calling
                                  // updateItemNum here would rebuild the control from inside its
                                  // own callback.
                                  c->AttchCheckCallBack(Callback<void(bool)>([self](bool) {
                                      if (self) self->FillData();
                                  }));
                                  self->updateItemNum();
                              });
    }
    // Kept in a member because _OnDestroy needs this same handler to unregister it.
    costHandler_ = std::make_shared<GameEventHandler>(Token(), [this](const InputPtr&) -> OutPtr {
        updateItemNum();
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::UPDATE_GENERAL_UP_STAR_COST,
                                          *costHandler_, false);
}

void QXGeneralUpgradeStarPageComp::_OnDestroy() {
    _OnUnregistResponseHandler(kAnswer);
    // Only this page's handler: the star-up tip's other listeners stay.
    if (costHandler_)
        GameEventManager::Instance().UnRegister(GameEventConst::UPDATE_GENERAL_UP_STAR_COST,
                                                *costHandler_);
    costHandler_ = nullptr;
    stopListening();
    release();
    QXRefThriftBehaviour::_OnDestroy();
}

void QXGeneralUpgradeStarPageComp::listen(int32_t itemId) {
    // The page follows one item at a time. The same item again is a no-op, another one replaces
    // it, and 0 only ends the current registration.
    if (listening_ == itemId) return;
    stopListening();
    if (itemId == 0) return;
    listening_ = itemId;
    PlayerBagMgr::Instance().Regist(this, itemId, true);
}

void QXGeneralUpgradeStarPageComp::stopListening() {
    if (listening_ == 0) return;
    // HasInstance is asked first, so that tearing down the page does not call on a bag manager
    // that no longer exists.
    if (PlayerBagMgr::HasInstance()) PlayerBagMgr::Instance().Unregist(this, listening_);
    listening_ = 0;
}

const QXGeneralUpgradeStarPageComp::AdvancePtr& QXGeneralUpgradeStarPageComp::advance() const {
    // The method returns a reference, so the case without a general needs an empty pointer that
    // outlives the call.
    static const AdvancePtr none;
    return General ? General->get_GeneralAdvanceInfoResponse() : none;
}

void QXGeneralUpgradeStarPageComp::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) {
        XLogger::LogError("武将数据为空----------------------->");
        return;
    }
    if (General && General->get_General_id() != general->get_General_id()) {
        stopListening();
        // The card frozen for the old general's star goes with it.
        release();
    }
    // Stored before SetGeneralId, because InitData and SetData read it. A newer record of the same
    // general is also taken over here, though SetGeneralId then returns early and redraws nothing.
    General = general;
    const auto& info = advance();
    const auto& cost = info ? info->get_ItemConditionList() : nullptr;
    if (cost && !cost->empty() && cost->front()) listen(cost->front()->get_Resource_id());
    SetGeneralId(general->get_General_id());
}

void QXGeneralUpgradeStarPageComp::SetGeneralId(int32_t id) {
    if (id == _generalId) return;
    _generalId = id;
    InitData();
    SetData(advance());
}

void QXGeneralUpgradeStarPageComp::makeIcon(engine::Ref<QXGeneralIconItem>& icon, int32_t mount,
                                            bool listenToGeneral) {
    // An icon that already exists is reused and unfrozen, so switching generals does not create
    // another.
    if (icon) {
        icon->SetGeneral(General, listenToGeneral);
        icon->SetFrozen(false);
        return;
    }
    auto table = RefData();
    // Each mount has its own flag, which stops a second icon from being requested while the first
    // is still loading.
    bool& loading = mount == kCurrent ? currentLoading_ : nextLoading_;
    if (loading || !table || !table->Exist(mount)) return;
    loading = true;
    engine::Ref<QXGeneralUpgradeStarPageComp> self(this);
    const bool current = mount == kCurrent;
    Ext::InstantiatePoolUnit<QXGeneralIconItem>(
        *table, mount, kIconTemplate, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<QXGeneralIconItem>)>(
            [self, current, listenToGeneral](engine::Ref<QXGeneralIconItem> made) {
                if (!made) return;
                // If the page has gone in the meantime, nobody would own the new icon, so it is
                // switched off.
                if (!self) {
                    made->gameObject().SetActive(false);
                    return;
                }
                (current ? self->currentLoading_ : self->nextLoading_) = false;
                auto& slot = current ? self->currentIcon : self->nextIcon;
                slot = made;
                made->SetScale(kIconScale);
                made->SetMode(QXGeneralCard::NormalMode);
                // Uses the general held now, not the one held when loading began, so a switch made
                // during the load still shows the right card.
                if (self->General) made->SetGeneral(self->General, listenToGeneral);
                made->SetFrozen(false);
                if (!current) {
                    const auto& info = self->advance();
                    if (info)
                        made->SetStarLevelValue(info->get_Next_trait() != 0 ? info->get_Next_trait()
                                                                            : info->get_Trait());
                }
            }));
}

void QXGeneralUpgradeStarPageComp::InitData() {
    auto table = RefData();
    if (table && table->Exist(kShow)) Ext::StopAnimation(*table, kShow, true);
    // -1 means no star level has been drawn yet, so the first SetData for a general is not taken
    // for a rise.
    cacheStarLevel = -1;
    makeIcon(currentIcon, kCurrent, true);
    makeIcon(nextIcon, kNext, false);
}

void QXGeneralUpgradeStarPageComp::SetData(const AdvancePtr& resp) {
    auto table = RefData();
    if (!table) return;
    // Without a cost there is nothing to raise the star with, nor anything to look for.
    const auto& cost = resp ? resp->get_ItemConditionList() : nullptr;
    if (table->Exist(kFindButton))
        Ext::SetButtonState(
            *table, kFindButton,
            cost && !cost->empty() ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    if (!resp) {
        Ext::SetButtonState(*table, kButton, QXUITriggerState::ShowButDisable);
        return;
    }
    // A next trait of 0 means there is no further star. Both a next star and a cost are needed for
    // the raise button and its groups; otherwise kTopGroup shows instead.
    const bool can = resp->get_Next_trait() != 0 && cost && !cost->empty();
    for (int32_t id : {kCanGroup, kCanGroup2})
        if (table->Exist(id)) Ext::SetVisiable(*table, id, can);
    if (table->Exist(kTopGroup)) Ext::SetVisiable(*table, kTopGroup, !can);
    Ext::SetButtonState(*table, kButton,
                        can ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    // On a rise from 3 to 4 the cache becomes 4 first, and _OnInit then calls SetData again with
    // the same answer. That second pass finds the levels equal and draws; without the cache update
    // the two methods would call each other without end.
    if (cacheStarLevel != -1 && cacheStarLevel != resp->get_Trait()) {
        // The star rose: the new values as an unchanged star draws them. The tip comparing the
        // record held before with this one is the response road's (it queues one for every
        // answer of a general the mirror holds), so the page adds no second copy of it.
        cacheStarLevel = resp->get_Trait();
        if (currentIcon) currentIcon->SetFrozen(false);
        _OnInit();
        return;
    }
    cacheStarLevel = resp->get_Trait();
    // At the top star the next icon repeats the current level, since 0 would show it without
    // stars.
    if (nextIcon)
        nextIcon->SetStarLevelValue(resp->get_Next_trait() != 0 ? resp->get_Next_trait()
                                                                : resp->get_Trait());
    const auto text = [&](int32_t id, const std::string& value) {
        if (table->Exist(id)) Ext::SetText(*table, id, value);
    };
    text(kAttackNow, Fixed2(resp->get_PhysicsAttack()));
    text(kAttackNext, Fixed2(resp->get_Next_physicsAttack()));
    text(kDefenceNow, Fixed2(resp->get_PhysicsDefense()));
    text(kDefenceNext, Fixed2(resp->get_Next_physicsDefense()));
    text(kHpNow, Fixed2(resp->get_AddHp()));
    text(kHpNext, Fixed2(resp->get_Next_addHp()));
    text(kFightNow, std::to_string(resp->get_Fighting_long()));
    text(kFightNext, std::to_string(resp->get_Next_fighting_long()));
    updateItemNum();
    if (table->Exist(kShow)) Ext::StartAnimation(*table, kShow);
}

void QXGeneralUpgradeStarPageComp::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    const auto& answer = QXThriftData();
    if (!answer) return;
    // An answer without advance data, or with general id 0, is treated as belonging to the shown
    // general. Only one that names another general is dropped, and the wait then goes on.
    const auto& resp = answer->get_GeneralAdvance();
    // Any answer for the shown general ends the wait, with or without a new star.
    if (resp && resp->get_General_id() != 0 && resp->get_General_id() != _generalId) return;
    if (awaiting_) {
        await(false);
        if (currentIcon) currentIcon->SetFrozen(false);
    }
    SetData(resp);
}

void QXGeneralUpgradeStarPageComp::countItems(bool rebuild) {
    const auto& info = advance();
    const auto& cost = info ? info->get_ItemConditionList() : nullptr;
    if (!General || !cost || cost->empty() || !cost->front()) return;
    const auto& item = *cost->front();
    need_ = item.get_Num();
    const int32_t potential = GeneralMgr::GetAttributeI32(*General, kPotentialAttribute);
    auto& bag = PlayerBagMgr::Instance();
    // Substitutes for the general's potential count like the cost item itself: 15 items and 5
    // substitutes against a need of 40 set the slider to 0.5. Only the first cost entry is
    // counted.
    have_ = bag.GetItemNumByK2(item.get_Resource_id());
    for (int32_t id : consumable::SoulSubstitutesFor(potential)) have_ += bag.GetItemNumByK2(id);
    auto table = RefData();
    if (!table) return;
    if (table->Exist(kCount))
        Ext::SetTextFormat(*table, kCount, ConstDict::Instance().Get(kCountFormat), have_, need_);
    // A need of 0 reads as full rather than dividing by it.
    if (table->Exist(kSlider))
        Ext::SetSliderValue(
            *table, kSlider,
            need_ > 0 ? static_cast<float>(have_) / static_cast<float>(need_) : 1.f);
    if (rebuild && contrl) contrl->Build(cost);
}

void QXGeneralUpgradeStarPageComp::updateItemNum() { countItems(true); }

void QXGeneralUpgradeStarPageComp::FillData() { countItems(false); }

void QXGeneralUpgradeStarPageComp::UpdatePackageNum(int32_t, int32_t itemId, const BagRecord&) {
    // Other items may change as well, but only the one being listened for refreshes the counts.
    if (itemId == listening_) updateItemNum();
}

void QXGeneralUpgradeStarPageComp::OnFunction(int32_t keyCode) {
    const auto& info = advance();
    const auto& cost = info ? info->get_ItemConditionList() : nullptr;
    if (!General || !cost || cost->empty()) return;
    if (keyCode == 1) {
        // One request at a time: the frozen card waits for this answer.
        if (awaiting_) return;
        OldResponse = info;
        // The card is frozen and the wait begun before the request goes out, so the warning
        // handler and the timeout are in place when a reply comes.
        if (currentIcon) currentIcon->SetFrozen(true);
        await(true);
        RequestFactory::SendGeneralStarRequest(kAsk, General->get_General_id(), 0);
    } else if (keyCode == 2) {
        FindView::OpenFindView(cost->front(), cost->front() ? cost->front()->get_Num() : 0);
    }
}

void QXGeneralUpgradeStarPageComp::OnParseResponse(const ResponseWrapper& rw) {
    // A warning ends the wait and frees the card, so the player can press again. It carries no
    // star data and is not passed on to the base class.
    if (rw.responseType == kWarning) {
        if (awaiting_) release();
        return;
    }
    QXRefThriftBehaviour::OnParseResponse(rw);
}

void QXGeneralUpgradeStarPageComp::await(bool on) {
    if (on == awaiting_) return;
    awaiting_ = on;
    if (!on) {
        _OnUnregistResponseHandler(kWarning);
        return;
    }
    // Warnings are listened for only during a wait, so those that belong to other actions do not
    // reach this page at other times.
    _OnRegistResponseHandler(kWarning);
    // The number ties the timer to its own request. If request 1 is answered and request 2 sent
    // before the first timer fires, that timer finds 2 instead of 1 and leaves the new wait alone.
    const uint64_t request = ++request_;
    engine::Ref<QXGeneralUpgradeStarPageComp> self(this);
    StartRoutineWaitForSeconds(kAnswerSeconds, std::function<void()>([self, request] {
                                   if (!self || !self->awaiting_ || self->request_ != request)
                                       return;
                                   XLogger::LogWarning("star page: no answer; card released");
                                   self->release();
                               }));
}

void QXGeneralUpgradeStarPageComp::release() {
    // Does nothing outside a wait, so SetGeneral, _OnDestroy and the timer can call it without
    // checking first.
    if (!awaiting_) return;
    await(false);
    if (currentIcon) currentIcon->SetFrozen(false);
}

void RegisterStarPage() {
    engine::ComponentTypes::RegisterOnce<GeneralStarView>("GeneralStarView");
    engine::ComponentTypes::RegisterOnce<QXGeneralUpgradeStarPageComp>(
        "QXGeneralUpgradeStarPageComp");
    // Makes OnFunction reachable by name; its key selects the action, 1 for raising the star and 2
    // for finding the cost item.
    QXTriggerDelegate::Register<QXGeneralUpgradeStarPageComp>(
        "OnFunction", &QXGeneralUpgradeStarPageComp::OnFunction);
}

}  // namespace qx::features::generals
