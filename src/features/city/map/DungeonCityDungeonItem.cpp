/*
 * Runs one point of the map in one of three roles held in LType: a guard, an award chest or an
 * elite event. A guard's record is drawn by _OnInit, which either plays the defeat first or goes
 * straight to updateState; SetAwards and SetElite fill the other two roles. cacheState keeps the
 * last state drawn, so a real change can be told from a first fill. Taps arrive in OnFunction,
 * which picks its action from the key, the role and the record's state. Element ids are reused
 * between roles (1 is kMark1, kTip and kEventName), so an id has meaning only together with the
 * role.
 */
#include "features/city/map/DungeonCityDungeonItem.h"

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/city/map/DungeonCityView.h"
#include "framework/QXServices.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "shell/tutorial/GuideManager.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Sprite.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
// DungeonCityDungeons.cpp declares the same pair for the same guide condition; change both
// together.
constexpr int8_t kBeatenCondition = 30, kBeatenAdvance = 3;
constexpr int32_t kMessagePriority = 60;

// The ids of the table's objects, in table order.
std::vector<int32_t> ObjectIds(IQXRefData& table) {
    // Ids are gathered first and looked up afterwards, so no lookup runs on the table while it is
    // being walked.
    std::vector<int32_t> ids;
    table.WalkValues([&ids](int id, const QXRefValue&) {
        ids.push_back(id);
        return true;
    });
    std::vector<int32_t> objects;
    for (int32_t id : ids)
        if (table.GetEngineElementTransform(id)) objects.push_back(id);
    return objects;
}
}  // namespace

// False both without a table and for an id the layout lacks, so callers can treat elements as
// optional.
bool DungeonCityDungeonItem::Exists(int32_t id) {
    auto table = RefData();
    return table && table->GetEngineElementTransform(id);
}

void DungeonCityDungeonItem::SetShown(int32_t id, bool shown) {
    if (auto table = RefData()) Ext::SetVisiable(*table, id, shown);
}

void DungeonCityDungeonItem::_OnStart() {
    QXRefThriftBehaviour::_OnStart();
    auto table = RefData();
    // mapData is set by PlaceDungeon; without it the fight trigger keeps the guid it already has.
    if (!table || !mapData) return;
    if (auto t = table->GetEngineElementTransform(kFight))
        if (auto trigger = t->gameObject().GetComponent<QXUIEventTrigger>())
            trigger->SetGuid(mapData->get_FunctionId());
}

void DungeonCityDungeonItem::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    LType = DungeonType::DungeonGeneral;
    // The defeat plays only on a change seen by this item: cacheState 1 and a record with 2 plays
    // it. A first fill (cacheState -1) with 2 goes straight to updateState, so opening a map does
    // not replay old victories, and 2 followed by 2 plays nothing.
    if (cacheState != -1 && r->get_State() != cacheState && r->get_State() == 2 &&
        Exists(kDefeat)) {
        // Stays true after the animation ends, until the next _OnInit; DefeatPlaying is the flag
        // that says it is still running.
        HasAnimation = true;
        SetShown(kDefeat, true);
        SetShown(kMark3, true);
        SetShown(kFight, false);
        if (r->get_IsBoss() && ParentView) ParentView->OpenNextAwardTip();
        auto table = RefData();
        auto t = table->GetEngineElementTransform(kDefeat);
        if (!t->gameObject().GetComponent<nTweenGroup>()) {
            // Nothing to play: the follow-up at once, or the screen would wait for it forever.
            OnDefeated();
            return;
        }
        engine::Ref<DungeonCityDungeonItem> self(this);
        // Set before the start, so that an end callback run at once would still leave the flag
        // false.
        DefeatPlaying = true;
        // The item can be destroyed while the animation runs, for example by ClearDungeons, so the
        // callback tests its reference first.
        Ext::StartAnimation(*table, kDefeat, false, false, [self] {
            if (self) self->OnDefeated();
        });
        return;
    }
    HasAnimation = false;
    updateState(r->get_State());
}

void DungeonCityDungeonItem::OnDefeated() {
    DefeatPlaying = false;
    // Taken by value, unlike elsewhere, so the record stays alive through the calls below even if
    // the item is handed another one.
    const auto r = QXThriftData();
    if (!r) return;
    // Only here does cacheState catch up with the beaten state; during the animation it still
    // holds the earlier one.
    updateState(r->get_State());
    // The view skipped its own check while this defeat was playing, so the next target is chosen
    // here.
    if (ParentView) ParentView->CheckDungeonProgress(false);
    auto table = RefData();
    auto enemy =
        table ? table->GetEngineElementTransform(kEnemy) : engine::Ref<engine::Transform>{};
    if (!enemy) return;
    // The parameters are untyped and read by position: boss icon, talk text, this transform, enemy
    // position, visit number. A changed order or type would compile and fail only in the
    // listeners.
    GameEventManager::Instance().Dispatch(
        GameEventConst::DUNGEON_PASS_EVENT,
        std::make_shared<InputEventParam>(std::vector<std::any>{
            r->get_BossGeneralIcon(), r->get_BossGeneralTalk().value_or(std::string()),
            engine::Ref<engine::Transform>(&transform()), enemy->position(),
            r->get_AddVisitNum()}));
}

// Draws a guard's state: 0 is locked, 1 can be fought, 2 is beaten, as the branches of OnFunction
// show. Another value is stored in cacheState but leaves the elements as they are.
void DungeonCityDungeonItem::updateState(int32_t state) {
    // Must come before updateEnemyInfo, which reads cacheState to choose the text and to decide on
    // the boss portrait.
    cacheState = state;
    auto table = RefData();
    if (!table) return;
    switch (state) {
        case 0:
            SetShown(kMark1, true);
            for (int32_t id : {kMark2, kMark3, kDefeat}) SetShown(id, false);
            updateEnemyInfo();
            SetShown(kExtra, false);
            break;
        case 1:
            SetShown(kMark1, true);
            SetShown(kMark2, false);
            SetShown(kMark3, true);
            SetShown(kDefeat, false);
            SetShown(kFight, true);
            updateEnemyInfo();
            SetShown(kExtra, false);
            ClickTipState(false);
            break;
        case 2: {
            ClickTipState(false);
            // Reported each time state 2 is drawn with a record present, so also when an already
            // beaten guard is first filled in.
            if (const auto& r = QXThriftData())
                shell::tutorial::GuideManager::Instance().UpdateGuideCondition(
                    kBeatenCondition, r->get_Dungeon_general_id(), kBeatenAdvance, 0, 0, true,
                    false);
            // In a region beaten to the end the points stay on the map with kMark2. A boss also
            // keeps its fight element and name, while another guard loses both. In an unfinished
            // region a beaten guard vanishes altogether.
            if (IsPassAll) {
                SetShown(kMark1, false);
                SetShown(kMark2, true);
                SetShown(kMark3, false);
                SetShown(kDefeat, false);
                Ext::StopAnimation(*table, kDefeat, false);
                const auto& r = QXThriftData();
                if (r && r->get_IsBoss()) {
                    SetShown(kFight, true);
                    updateEnemyInfo();
                } else {
                    for (int32_t id : {kFight, kEnemy, kBoss}) SetShown(id, false);
                }
            } else {
                Ext::StopAnimation(*table, kDefeat, true);
                // Relies on the guard ids running without a gap from kMark1 (1) to kBoss (7);
                // kExtra (8) is hidden separately below.
                for (int32_t id = kMark1; id <= kBoss; ++id) SetShown(id, false);
            }
            SetShown(kExtra, false);
            break;
        }
        default:
            break;
    }
}

// Fills the name and boss portrait for the state in cacheState; either element may be absent from
// the layout. An empty name hides the label instead of showing a bare format text.
void DungeonCityDungeonItem::updateEnemyInfo() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    if (Exists(kEnemy)) {
        const std::string name = r->get_Dungeon_general_name().value_or("");
        SetShown(kEnemy, !name.empty());
        if (!name.empty())
            Ext::SetText(
                *table, kEnemy,
                Format(ConstDict::Instance().Get(cacheState == 2 ? kBeatenText : kEnemyText),
                       name));
    }
    if (Exists(kBoss)) {
        // A beaten guard or an icon id of 0 hides the portrait, and the empty cell that follows
        // then skips the loading.
        const bool boss = cacheState != 2 && r->get_BossGeneralIcon() != 0;
        SetShown(kBoss, boss);
        // The boss portrait is a general icon: its sprite and, in its own table, the trail mark.
        auto cell =
            boss ? table->GetEngineElementSceneObject(kBoss) : engine::Ref<engine::GameObject>{};
        if (cell) {
            if (auto sprite = cell->GetComponent<widgets::Sprite>())
                QXGeneralIconLoader::Load(sprite, r->get_BossGeneralIcon());
            if (auto icon = cell->GetComponent<QXRefData>())
                Ext::SetSpriteName(*icon, kBossTrailMark,
                                   ConstDict::Instance().GetI32DictValue(
                                       kBossTrails, r->get_BossGeneralTrail(), 0));
        }
    }
}

void DungeonCityDungeonItem::ClickTipState(bool hasTip) {
    if (auto table = RefData()) Ext::SetBoxColliderEnable(*table, kTip, hasTip);
}

// Name and portrait are refreshed on each call, but the mark changes only when the state does. A
// first record with state 1 just stops animation 100, a second with 1 returns early, and a later
// one with 2 starts animation 101.
void DungeonCityDungeonItem::SetElite(
    const std::shared_ptr<com::tolvo::messages::QX8_DungeonGeneralEliteResponse>& resp) {
    if (!resp) return;
    eliteResponse = resp;
    // updateDungeons matches later elite records to this item by this id.
    EliteId = resp->get_Id();
    LType = DungeonType::Event;
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kEventName, resp->get_Name().value_or(""));
    if (auto portrait = table->GetEngineElement<widgets::Sprite>(kEventPortrait, true))
        QXGeneralIconLoader::Load(portrait, resp->get_Image());
    const int8_t state = static_cast<int8_t>(resp->get_State());
    if (mInitedElite && state == stateElite) return;
    const bool first = !mInitedElite;
    mInitedElite = true;
    stateElite = state;
    if (state == 1 || state == 2) {
        SetShown(kEventMark, true);
        const int32_t anim = state == 1 ? 100 : 101;
        if (first)
            Ext::StopAnimation(*table, anim, false);
        else
            Ext::StartAnimation(*table, anim, false, false);
    } else if (state == 3) {
        SetShown(kEventMark, false);
    }
}

// Gives each award an element key: ordinary ones count up from 100, a soul takes 200. A list of
// ordinary, soul, ordinary becomes 100, 200, 101.
void DungeonCityDungeonItem::SetAwards(const std::vector<Resource>& awards) {
    LType = DungeonType::Award;
    HasAward = !awards.empty();
    GeneralSoulId = 0;
    awardKeys_.clear();
    int32_t next = kFirstAward;
    for (const auto& a : awards) {
        const auto& detail = a ? a->get_ItemDetail() : nullptr;
        if (detail && detail->get_SingleGoodsType() == kSoulGoods) {
            awardKeys_.push_back(kSoulAward);
            GeneralSoulId = a->get_Resource_id() + kSoulBase;
        } else {
            // A null award also takes a key, which keeps awardKeys_ the same length as awards; the
            // index loop below depends on that.
            awardKeys_.push_back(next++);
        }
    }
    auto table = RefData();
    if (!table) return;
    // This also hides the tip and the soul frame, which live in the same table. ShowSoul brings
    // the frame back and ShowTip the tip.
    for (int32_t id : ObjectIds(*table))
        if (std::find(awardKeys_.begin(), awardKeys_.end(), id) == awardKeys_.end())
            SetShown(id, false);
    // Awards beyond the cells the layout offers keep their key but are not drawn.
    for (int32_t key : awardKeys_)
        if (Exists(key)) SetShown(key, true);
    for (size_t i = 0; i < awards.size(); ++i)
        if (awardKeys_[i] == kSoulAward && awards[i]) ShowSoul(*awards[i]);
    // The tutorial points at the chest by its layout slot's function id.
    if (mapData) {
        auto triggers = gameObject().GetComponentsInChildren<QXUIEventTrigger>(true);
        if (!triggers.empty() && triggers.front())
            triggers.front()->SetGuid(mapData->get_FunctionId());
    }
}

// Works on two tables: the frame is an element of this item, while portrait and quality mark
// belong to the soul cell's own table. Without that inner table nothing is drawn.
void DungeonCityDungeonItem::ShowSoul(const com::tolvo::messages::QX8_ResourceResponse& award) {
    auto table = RefData();
    auto cell =
        table ? table->GetEngineElementTransform(kSoulAward) : engine::Ref<engine::Transform>{};
    auto icon = cell ? cell->gameObject().GetComponent<QXRefData>() : engine::Ref<QXRefData>{};
    if (!icon) return;
    const int32_t image = award.get_Icon();
    if (auto sprite = cell->gameObject().GetComponent<widgets::Sprite>())
        QXGeneralIconLoader::Load(sprite, image);
    if (icon->GetEngineElement<widgets::Texture>(kSoulPortrait, true))
        Ext::SetTexture(*icon, kSoulPortrait, image, QXLResType::TextureRoleHalfImage, nullptr, 50);
    const auto& detail = award.get_ItemDetail();
    // An award without detail falls back to trait 0 for both the frame colour and the quality
    // sprite.
    const int32_t trait = detail ? detail->get_Trait() : 0;
    if (Exists(kSoulFrame)) {
        // The frame belongs to the soul: it shows with it (hidden with the other elements).
        Ext::SetColor(*table, kSoulFrame, ColorDict::GetColor(kQualityColours, trait, 1));
        SetShown(kSoulFrame, true);
    }
    Ext::SetSpriteName(*icon, kSoulQuality,
                       ConstDict::Instance().GetI32DictValue(kQualitySprites, trait, 0));
}

// Hides the tip along with the awards, so a taken chest no longer counts in HasAwardTip.
void DungeonCityDungeonItem::hideAllAwards() {
    if (auto table = RefData())
        for (int32_t id : ObjectIds(*table)) SetShown(id, false);
}

void DungeonCityDungeonItem::ShowTip(bool isShow) {
    auto table = RefData();
    if (!table || LType != DungeonType::Award) return;
    auto cell = table->GetEngineElementTransform(kFirstAward);
    // The first award cell stands for a chest not yet taken: hideAllAwards switches it off, so a
    // later ShowTip(true) does not bring the tip back.
    const bool shown = isShow && cell && cell->gameObject().activeSelf();
    SetShown(kTip, shown);
    if (shown) Ext::StartAnimation(*table, kTip, true, true);
}

// Tells whether the tip is switched on, not merely whether the layout has one.
bool DungeonCityDungeonItem::TipIsExist() {
    auto table = RefData();
    auto t = table ? table->GetEngineElementTransform(kTip) : engine::Ref<engine::Transform>{};
    return t && t->gameObject().activeSelf();
}

// The role matters as much as the key: key 1 on a chest passes the guard branch and ends in the
// award part below.
void DungeonCityDungeonItem::OnFunction(int32_t keyEvent) {
    const auto& r = QXThriftData();
    if (keyEvent == kGuardKey && LType == DungeonType::DungeonGeneral) {
        if (!r) return;
        // Copied into locals because onSend may run long after this tap; it captures plain numbers
        // and needs neither the item nor its record.
        const int32_t dungeon = DungeonId(), map = MapId();
        if (r->get_State() == 2) {
            RequestFactory::Send_QX8_DungeonRequest(kReqSweep, dungeon, map, 0, 0, 0, 0, 0, 0);
        } else if (r->get_State() == 1) {
            auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
            if (!opener) return;
            FormationPanelSetup setup;
            setup.embattleType = kPveEmbattle;
            const int32_t guard = r->get_Dungeon_general_id();
            // The fight request leaves only when the formation panel calls this; opening the panel
            // sends nothing.
            setup.onSend = [dungeon, map, guard] {
                RequestFactory::Send_QX8_DungeonRequest(kReqFight, dungeon, map, guard, 0, 0, 0, 0,
                                                        0);
            };
            opener->Open(std::move(setup));
        } else if (r->get_State() == 0) {
            DialogMgr::Instance().OpenMessage(kLockedText, false, DialogMgr::MessageComponentId,
                                              kMessagePriority);
        }
        return;
    }
    if (keyEvent == kEventKey) {
        if (eliteResponse && eliteResponse->get_CmdGoTo() &&
            !eliteResponse->get_CmdGoTo()->empty() && eliteResponse->get_State() > 0)
            GotoRunner::Goto(*eliteResponse->get_CmdGoTo(), GotoSource::Server, nullptr);
        return;
    }
    if (keyEvent == kHintKey) {
        if (LType == DungeonType::DungeonGeneral && ParentView && ParentView->HasAwardTip())
            DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kAwardTipText), 0, 0, true, 2,
                                          0);
        return;
    }
    if (LType != DungeonType::Award) return;
    // Allowed once the guards of the chest's own map are beaten.
    if (ParentView && ParentView->IsCanGetAward(engine::Ref<DungeonCityDungeonItem>(this))) {
        // The chest is emptied on screen without waiting for the reply, and CheckDungeonProgress
        // stops choosing it as a target.
        HasAward = false;
        hideAllAwards();
        // Before the request, so the monitor is already in place when the award dialog arrives.
        if (IsLast) ParentView->SetIsGetLastAward(true);
        RequestFactory::Send_QX8_DungeonRequest(kReqAward, DungeonId(), MapId(), 0, 0, 0, 0, 0, 0);
    } else if (GeneralSoulId != 0 && GeneralMgr::Instance().IsGeneral(GeneralSoulId)) {
        GeneralMgr::OpenGeneralView(GeneralSoulId);
    } else {
        DialogMgr::Instance().OpenMessage(kLockedText, false, DialogMgr::MessageComponentId,
                                          kMessagePriority);
    }
}

// Both names are strings, so renaming the class or method in C++ does not carry over to whatever
// refers to them by name.
void RegisterDungeonItem() {
    engine::ComponentTypes::RegisterOnce<DungeonCityDungeonItem>("DungeonCityDungeonItem");
    QXTriggerDelegate::Register<DungeonCityDungeonItem>("OnFunction",
                                                        &DungeonCityDungeonItem::OnFunction);
}

}  // namespace qx::features::city
