/*
 * Drives one building site on the city map: draws it from its record, counts its build time and
 * output, and turns taps into requests. Data comes in through _OnInit, which compares each record
 * with values kept from the one before to find a beaten guard or a gained level. The building's
 * state is derived from its count-down item and its output counters. Taps reach OnFunction, which
 * chooses between clearing, collecting, removing a disaster and opening the menu; a chosen menu
 * entry comes back through OnHandleMenu. Pictures, effects and widgets load asynchronously, so
 * their callbacks first check that the building still exists.
 */
#include "features/city/map/DungeonCityBuildingItem.h"

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/city/activities/BarbarianInvade.h"
#include "features/city/map/DungeonCityView.h"
#include "features/city/pages/DungeonCityListItems.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_BuildFunctionResponse.h"
#include "protocol/QX8_DungeonBuildBuffResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "shell/tutorial/GuideManager.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "ui/toolkit/widgets/UIHint.h"
#include "widgets/Markup.h"
#include "widgets/Widget.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
// These codes go out as the first argument of Send_QX8_DungeonRequest and choose the action, so
// they must match what the receiver expects.
constexpr int8_t kReqBuild = 7, kReqClear = 8, kReqCollect = 9, kReqCdEnd = 12;
constexpr int8_t kReqGoldUpgrade = 14, kReqFightGuard = 15, kReqDisaster = 25;
constexpr int32_t kPveEmbattle = 1;

SecondUpdater::Action SecondAction(const std::weak_ptr<const void>& token, const void* key,
                                   std::function<void()> fn) {
    // The key names the action: unregistering passes the same token and key with a null function,
    // so both calls must use the same MemberKey.
    return SecondUpdater::Action(std::weak_ptr<const void>(token), std::move(fn), key);
}
}  // namespace

// ---- count-down

float DCBCDItem::Progress(int32_t left, int32_t total) {
    // The bar fills as time runs out: 30 seconds left of 120 gives 90 / 120 = 0.75. Widening total
    // first keeps the subtraction in 64 bits.
    return QXRefDataExtension::Ratio(int64_t{total} - left, total);
}

void DCBCDItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // The tick stays registered from awake to destroy, also while the item is hidden. Tick itself
    // returns when there is nothing left to count.
    SecondUpdater::Regist(SecondAction(Token(), MemberKey<&DCBCDItem::Tick>(), [this] { Tick(); }));
}

void DCBCDItem::_OnDestroy() {
    SecondUpdater::Unregist(SecondAction(Token(), MemberKey<&DCBCDItem::Tick>(), nullptr));
    QXRefBehaviour::_OnDestroy();
}

// Starts or replaces a count, both arguments being in seconds. With 0 or less the item is switched
// off and no end is reported; the end of a running count is reported by Refresh. ParentView should
// be set beforehand, as the building's state is worked out again at the end of this call.
void DCBCDItem::SetData(int32_t seconds, int32_t maxSeconds) {
    auto table = RefData();
    if (table) {
        // Bar, time and free marks belong to the player's own building. On another player's
        // building they are hidden, though the count still runs.
        for (int32_t id : {kBarBack, kBar, kTime, kFree1, kFree2})
            Ext::SetVisiable(*table, id, isMine);
        Ext::SetVisiable(*table, kPrivilegeMark, false);
    }
    cdTime = seconds;
    maxCDTime = maxSeconds;
    // The free limit is read once per SetData, so a change of the attribute during a count takes
    // effect with the next call.
    clearCDTime = PlayerMgr::Instance().GetAttributeI32(kClearCdAttribute);
    gameObject().SetActive(cdTime > 0);
    IsCDTime = cdTime > 0;
    IsFreeClear = cdTime < clearCDTime;
    if (cdTime > 0 && table) {
        // Arms the switch to free again for a count that starts at or above the limit; Refresh
        // disarms it by setting changeFree.
        if (!IsFreeClear) changeFree = false;
        Ext::SetVisiable(*table, kFree1, IsFreeClear && isMine);
        Ext::SetVisiable(*table, kFree2, IsFreeClear && isMine);
    }
    if (cdTime > 0) Refresh();
    if (ParentView) ParentView->UpdateBuildingState();
}

// Runs once a second. The test comes before the decrement, so cdTime stops at 0 and a finished
// count reports its end a single time.
void DCBCDItem::Tick() {
    if (cdTime <= 0) return;
    --cdTime;
    Refresh();
}

void DCBCDItem::Refresh() {
    if (cdTime < 1) {
        // Cleared before the building is told, because UpdateBuildingState reads IsCDTime and
        // would otherwise still find the building counting.
        IsCDTime = false;
        if (ParentView) {
            ParentView->OnCountDownEnd();
            ParentView->UpdateBuildingState();
        }
        gameObject().SetActive(false);
        return;
    }
    if (auto table = RefData()) {
        Ext::SetSliderValue(*table, kBar, Progress(cdTime, maxCDTime));
        Ext::SetText(*table, kTime, Utils::GetTimeHHMMSS(cdTime, false, 1, false));
        // A privilege holder may finish builds early: how many, and the mark while one helps.
        auto& player = PlayerMgr::Instance();
        if (isMine && player.GetAttributeI32(kPrivilegeAttribute) > 0) {
            const int32_t builds = player.GetAttributeI32(kPrivilegeBuildsAttribute);
            Ext::SetText(*table, kPrivilegeText,
                         Format(ConstDict::Instance().Get(kPrivilegeFormat), builds));
            // The mark shows only while the count is still above the free limit. Once clearing is
            // free, the privilege no longer adds anything to it.
            Ext::SetVisiable(*table, kPrivilegeMark, builds >= 1 && clearCDTime < cdTime);
        }
        // The crossing into free time is handled once per count. With a limit of 300, the tick to
        // 301 changes nothing; the tick to 300 shows the free marks and moves the building from
        // kCounting to kFreeClear. Later ticks find changeFree set and skip the block.
        if (!changeFree && cdTime <= clearCDTime) {
            changeFree = IsFreeClear = true;
            Ext::SetVisiable(*table, kFree1, isMine);
            Ext::SetVisiable(*table, kFree2, isMine);
            if (ParentView) ParentView->UpdateBuildingState();
        }
    }
}

// ---- menu entry

void DCBMenuItem::SetEventType(int32_t e) {
    // Stored before the table is looked up, so OnFunction forwards the right code even when the
    // entry has nothing to draw on.
    eventType_ = e;
    auto table = RefData();
    if (!table) return;
    auto& consts = ConstDict::Instance();
    Ext::SetSpriteName(*table, kIcon, consts.GetI32DictValue(kIconDict, e, 0));
    // A code with no label in the dictionary gets empty text, which also wipes the label left by
    // the slot's last use.
    const auto* label = consts.GetStringDictValue(kLabelDict, e);
    Ext::SetText(*table, kLabel, label ? *label : std::string());
    if (e == DungeonCityBuildingItem::kMail || e == DungeonCityBuildingItem::kProfile)
        Ext::SetSize(*table, kIcon, engine::Vector2(kWideIconWidth, kWideIconHeight));
    // The guid joins the entry code and the function id: code 2 on function 7 gives 2 + 10 * 7 =
    // 72. It needs ParentView, so that must be set before SetEventType is called.
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>(); trigger && ParentView)
        if (const auto& item = ParentView->MapData())
            trigger->SetGuid(e + 10 * item->get_FunctionId());
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("menu-" + std::to_string(e));
}

// The entry holds no logic of its own. It hands its code back to the building, which closes the
// menu and acts.
void DCBMenuItem::OnFunction() {
    if (ParentView) ParentView->OnHandleMenu(eventType_);
}

// ---- building item

void DungeonCityBuildingItem::_OnAwake() {
    DungeonCityMapItem::_OnAwake();
    if (auto table = RefData())
        for (int32_t id : {kBarbarian, kDestroyed, kBarbarianAward})
            Ext::SetVisiable(*table, id, false);
    // Output is counted for as long as the component lives. Until a record has brought a period
    // above 0, OutputTick returns at once.
    SecondUpdater::Regist(SecondAction(Token(), MemberKey<&DungeonCityBuildingItem::OutputTick>(),
                                       [this] { OutputTick(); }));
}

void DungeonCityBuildingItem::_OnDestroy() {
    // The flag mirrors the registration made in ShowMainPortrait, so only a building that did
    // register for the owner's icon and name removes itself.
    if (ownerListening_) {
        PlayerMgr::Instance().Unregist(this, kOwnerIcon);
        PlayerMgr::Instance().Unregist(this, kOwnerName);
        ownerListening_ = false;
    }
    SecondUpdater::Unregist(
        SecondAction(Token(), MemberKey<&DungeonCityBuildingItem::OutputTick>(), nullptr));
    DungeonCityMapItem::_OnDestroy();
}

// Looks the item up afresh on each call and may return an empty reference, so callers test the
// result before they use it.
engine::Ref<DCBCDItem> DungeonCityBuildingItem::CountDown() {
    auto table = RefData();
    if (!table) return {};
    auto t = table->GetEngineElementTransform(kCountDown);
    return t ? t->gameObject().GetComponent<DCBCDItem>() : engine::Ref<DCBCDItem>{};
}

// The city view's id wins over the record's. The result is 0 when the building has neither a view
// nor a record.
int32_t DungeonCityBuildingItem::DungeonId() const {
    if (ParentView) return ParentView->DungeonId();
    const auto& r = QXThriftData();
    return r ? r->get_Dungeon_id() : 0;
}

void DungeonCityBuildingItem::ResetData() {
    // -1 means that no record has been seen yet. _OnInit relies on it to tell a first record from
    // a change, so 0 would not do: it is a real value for both guard and level.
    dungeonGeneralId = userIcon = level = -1;
    outputCDTime = outputPeriod = 0;
    state = kIdle;
    if (auto table = RefData())
        for (int32_t id : {20, 21, 22, 23, 24, kDangerRow}) Ext::SetVisiable(*table, id, false);
}

// Applies the current record to the whole site and may run many times on one building. The order
// matters: the count-down is set before the level is compared, and both come before
// UpdateBuildingState. Without a record or a table nothing is changed.
void DungeonCityBuildingItem::_OnInit() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    auto& consts = ConstDict::Instance();
    auto& guide = shell::tutorial::GuideManager::Instance();
    IsSelf = r->get_User_id() == QXUserInfo::GameUserId();
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("building-" + std::to_string(BuildPosId));
    // Gives the three displays ids that can be told apart by place; at position 5 they become
    // siege-5, broken-5 and held-5.
    for (const auto& [id, name] :
         {std::pair{kBarbarian, "siege-"}, std::pair{kDestroyed, "broken-"},
          std::pair{kBarbarianAward, "held-"}})
        if (auto display = table->GetEngineElement<widgets::Widget>(id, true))
            display->set_elementId(name + std::to_string(BuildPosId));
    ReplaceBuilding(kPicture, r->get_Image());
    Ext::SetText(*table, kRequiredLevel, Format(consts.Get(kRequiredText), r->get_RequiredLevel()));
    // Takes the type from the first record only. The rest of this method reads the type from the
    // record itself.
    if (buildType == -1) buildType = r->get_Build_type();
    if (r->get_State() == kDestroyedState) {
        // kBlocked holds until a later record or ResetData sets kIdle: UpdateBuildingState refuses
        // to leave it and OutputTick stops counting. The early return also skips the guard and
        // level comparisons, so the values kept from the last record stay as they were.
        state = kBlocked;
        for (int32_t id : {kPortrait, kCountDown, kOutput, kName, kBarbarian})
            Ext::SetVisiable(*table, id, false);
        Ext::SetVisiable(*table, kDestroyed, IsSelf);
        for (int32_t id : {kBarbarianAward, kRequiredLevel, kMarkState4, kMarkState3, kMarkState0})
            Ext::SetVisiable(*table, id, false);
        return;
    }
    for (int32_t id : {kBarbarian, kDestroyed, kBarbarianAward})
        Ext::SetVisiable(*table, id, false);
    // Must be set before the UpdateBuildingState call further down, which would otherwise return
    // at once for a building that had been destroyed.
    state = kIdle;
    Ext::SetVisiable(*table, kName, true);
    // The touch area takes the size of the site element, so a tap is caught over the ground the
    // building stands on.
    if (auto collider = gameObject().GetComponent<widgets::BoxCollider>())
        if (table->GetEngineElementSceneObject(kSite))
            collider->size = engine::Vector2(static_cast<float>(Ext::GetWidth(*table, kSite)),
                                             static_cast<float>(Ext::GetHeight(*table, kSite)));
    const int32_t type = r->get_Build_type();
    Ext::SetVisiable(*table, kUnbuiltMainCue,
                     type == 0 && r->get_Level() == 0 && r->get_State() == 0);
    if (type == 0) {
        if (IsSelf) {
            if (ParentView) ParentView->MainCityLevel = r->get_Level();
            // The main city's name plate is hidden at level 0 by scaling its first child to zero,
            // not by switching kName off, since kName is set visible again at the end of this
            // method.
            if (auto name = table->GetEngineElementTransform(kName); name && name->childCount() > 0)
                name->GetChild(0)->set_localScale(r->get_Level() < 1 ? engine::Vector3::zero()
                                                                     : engine::Vector3::one());
        }
        Ext::SetVisiable(*table, kMainPrivilege, r->get_IsPrivilegeCard() == 1);
    } else if ((type == 3 || type == 4) && IsSelf) {
        Ext::SetVisiable(*table, kPrivilege, r->get_IsPrivilegeCard() == 1);
    }
    // Absent fields keep the running values. A record without output_cd_time therefore does not
    // disturb the time counted locally by OutputTick.
    if (r->__isset.output_period) outputPeriod = r->get_Output_period();
    if (r->__isset.output_cd_time) outputCDTime = r->get_Output_cd_time();

    ShowName();
    if (r->__isset.cd_time)
        if (auto cd = CountDown()) {
            // The link goes in before SetData, because SetData calls back into this building to
            // refresh its state.
            cd->ParentView = engine::Ref<DungeonCityBuildingItem>(this);
            cd->ShowCDItem(IsSelf);
            cd->SetData(r->get_Cd_time(), r->get_Max_cd_time());
            Ext::SetVisiable(*table, kPortrait, false);
        }
    // A guard holds an unbuilt site: its badge, portrait (shown with the menu) and danger marks.
    if (r->get_Dungeon_general_id() != 0) {
        Ext::SetVisiable(*table, kPortrait, false);
        Ext::SetSpriteName(*table, kBadge, kGuardBadge);
        if (auto portrait = table->GetEngineElement<widgets::Sprite>(kPortrait, true))
            QXGeneralIconLoader::Load(portrait, r->get_User_icon());
        // A danger level of 3 lights marks 0, 1 and 2 and hides the rest; a level above
        // kDangerMarks lights them all.
        for (int32_t i = 0; i < kDangerMarks; ++i)
            Ext::SetVisiable(*table, kFirstDanger + i, i < r->get_Danger_level());
        Ext::Reposition(*table, kDangerRow, false);
    } else {
        Ext::SetVisiable(*table, kDangerRow, false);
    }
    if (r->get_Level() != 0) {
        for (int32_t id : {kMainZeroCue, kLevelZeroCue, kSite}) Ext::SetVisiable(*table, id, false);
        Ext::SetVisiable(*table, kPicture, true);
    } else {
        // -1 marks the first record for this site: it is drawn as found, with no beaten-guard
        // animation, even if no guard is there. userIcon is kept from this moment and GuardGone
        // later sends it on, when the record may carry another icon.
        if (dungeonGeneralId == -1) {
            dungeonGeneralId = r->get_Dungeon_general_id();
            userIcon = r->get_User_icon();
            UpdateZeroLevelState();
        } else {
            Ext::SetVisiable(*table, kMainZeroCue, false);
            // A guard was there and is gone. With 501 kept from the first record and 0 in this
            // one, the guard has just been beaten; 0 followed by 0 does nothing.
            if (dungeonGeneralId != 0 && r->get_Dungeon_general_id() == 0) {
                Ext::SetVisiable(*table, kSite, true);
                if (type != 0) {
                    // GuardGone reports the guide condition itself once its animation has ended.
                    // The main city has no such animation, so the other branch reports it straight
                    // away.
                    GuardGone();
                } else {
                    UpdateZeroLevelState();
                    guide.UpdateGuideCondition(kBuildCondition, r->get_Build_id(), kGuardBeaten, 0,
                                               0, true, false);
                }
            }
            // Stored after the comparison above, so the next record is measured against this one
            // and a beaten guard is shown once.
            dungeonGeneralId = r->get_Dungeon_general_id();
        }
        Ext::SetVisiable(*table, kMainZeroCue, type == 0 && r->get_State() <= 0);
    }
    guide.UpdateGuideCondition(kLevelCondition, r->get_Build_id(),
                               static_cast<int8_t>(r->get_Level()), 0, 0, true, false);
    auto cd = CountDown();
    // Read after SetData has run above, so it tells whether this record left a count running.
    const bool counting = cd && cd->IsCDTime;
    if (r->__isset.cd_time && counting) {
        Ext::SetVisiable(*table, kCountDownAnim, true);
        Ext::StartAnimation(*table, kCountDownAnim, false, true);
    }
    if (r->__isset.level) {
        const int32_t buildId = r->get_Build_id();
        // A first record only sets the base for later comparisons. Otherwise every building would
        // play its finish when the map opens.
        if (level == -1) {
            level = r->get_Level();
        } else if (level == r->get_Level()) {
            // Same level as before. UpdateInfomation, a few lines down, brings the portrait back
            // where a built main city should show it.
            Ext::SetVisiable(*table, kPortrait, false);
            if (counting)
                guide.UpdateGuideCondition(kBuildCondition, buildId, 3, 0, 0, true, false);
        } else {
            // The level moved. From 4 to 5 with cd_time sent and no count left, the finish plays
            // and condition 2 is reported at its end. If a count is still running, or cd_time was
            // not sent, the new level is taken over without a finish.
            level = r->get_Level();
            // A build or upgrade that has just ended shows its finish.
            if (r->__isset.cd_time && !counting)
                BuildFinish([buildId] {
                    shell::tutorial::GuideManager::Instance().UpdateGuideCondition(
                        kBuildCondition, buildId, 2, 0, 0, true, false);
                });
        }
        // Hidden first, then decided anew: UpdateInfomation may show it again from the record's
        // buff list. A site at level 0 skips that call and stays without it.
        Ext::SetVisiable(*table, kDisaster, false);
        if (r->get_Level() > 0) UpdateInfomation();
    }
    if (auto anchor = table->GetEngineElementSceneObject(kAnchor)) {
        auto hint = anchor->GetComponent<UIHintPosition>();
        // The hint is added on the first record and reused on later ones, as this method can run
        // many times on the same anchor.
        if (!hint) hint = anchor->AddComponent<UIHintPosition>();
        hint->faster = true;
        hint->set_Index(r->get_Build_id());
    }
    UpdateBuildingState();
    if (type == kTree) {
        Ext::SetVisiable(*table, kFinishedAnim, true);
        // The tree keeps its finish element visible, but with the first texture under it disabled.
        if (auto finished = table->GetEngineElementSceneObject(kFinishedAnim))
            if (auto texture = finished->GetComponentInChildren<widgets::Texture>(true))
                texture->set_enabled(false);
        if (r->get_User_id() == QXUserInfo::GameUserId()) {
            // The holder must exist before an answer is handled: LoadEffect looks for it without
            // creating it, and would have nowhere to place the tree's effect.
            EffectHolder(true);
            RequestFactory::SendQX8_BuildFunctionRequest(kAskFlag, DungeonId(), r->get_Build_id(),
                                                         kTree);
        }
    }
    // In this state the name and all the marks go, overriding the name shown earlier in this
    // method.
    if (r->get_State() == kHiddenNameState) {
        for (int32_t id : {kName, kRequiredLevel, kMarkState4, kMarkState3, kMarkState0})
            Ext::SetVisiable(*table, id, false);
    } else {
        Ext::SetVisiable(*table, kName, true);
        // The cue for an unbuilt main city was set near the top of this method. While it shows,
        // the level text and the state marks give way to it.
        const bool cue = Ext::GetVisiable(*table, kUnbuiltMainCue);
        const int8_t st = r->get_State();
        Ext::SetVisiable(*table, kRequiredLevel, !cue && st == 3);
        Ext::SetVisiable(*table, kMarkState3, !cue && st == 3);
        Ext::SetVisiable(*table, kMarkState4, !cue && st == 4);
        Ext::SetVisiable(*table, kMarkState0, !cue && st == 0);
    }
    // Each record closes the menu, since its entries may no longer fit the new level, guard or
    // count.
    Ext::SetVisiable(*table, kMenu, false);
}

// Finds the holder, or makes one under the anchor when create is true. The new object is entered
// in the table, so later calls find it and do not make a second. The result is empty when there is
// no table, or no holder and no way to make one.
engine::Ref<engine::GameObject> DungeonCityBuildingItem::EffectHolder(bool create) {
    auto table = RefData();
    if (!table) return {};
    if (auto holder = table->GetEngineElementSceneObject(kEffectHolder)) return holder;
    auto anchor = table->GetEngineElementTransform(kAnchor);
    if (!create || !anchor) return {};
    auto go = engine::GameObject::Create("effect");
    go->set_layer(anchor->gameObject().layer());
    TransformExtension::Default(engine::Ref<engine::Transform>(&go->transform()), anchor, false);
    table->SetElement(kEffectHolder, go);
    return go;
}

void DungeonCityBuildingItem::LoadEffect(int32_t shakeNum) {
    // One of two effects is chosen: a shakeNum of 0 or less gives the empty one, 1 or more the
    // full one. Going from 3 to 2 keeps the same id, so nothing is reloaded.
    const int32_t id = shakeNum < 1 ? kTreeEffectEmpty : kTreeEffectFull;
    if (id == treeEffectId) return;
    auto holder = EffectHolder(false);
    if (holder)
        TransformExtension::ClearChildren(engine::Ref<engine::Transform>(&holder->transform()));
    treeEffectId = id;
    if (!holder) return;
    // Numbers this load. If load 1 arrives after load 2 was started, 1 no longer equals
    // effectLoads_ and its object is destroyed instead of being put beside the newer one.
    const int32_t load = ++effectLoads_;
    engine::Ref<DungeonCityBuildingItem> self(this);
    QXLoader::Load<engine::GameObject>(
        id, QXLResType::TemplateUIParticle,
        QXLoader::OnLoaded<engine::GameObject>([self, load](engine::Ref<engine::GameObject> obj,
                                                            bool error) {
            if (!obj) return;
            auto mount = self ? self->EffectHolder(false) : engine::Ref<engine::GameObject>{};
            // Only the latest load is placed.
            if (error || !mount || load != self->effectLoads_) {
                engine::Destroy(engine::Ref<engine::Object>(obj.Get()));
                return;
            }
            TransformExtension::Default(engine::Ref<engine::Transform>(&obj->transform()),
                                        engine::Ref<engine::Transform>(&mount->transform()), true);
        }),
        {}, kPiecePriority);
}

// Swaps the picture piece under element id. The old piece is removed at once and the new one
// appears when its load ends, so the mount is empty in between. An imageId of 0 starts no load.
void DungeonCityBuildingItem::ReplaceBuilding(int32_t id, int32_t imageId) {
    auto table = RefData();
    if (!table) return;
    if (auto at = pictures_.find(id); at != pictures_.end()) {
        if (auto old = at->second) {
            old->SetActive(false);
            engine::DestroyImmediate(engine::Ref<engine::Object>(old.Get()));
        }
        pictures_.erase(at);
    }
    auto mount = table->GetEngineElementTransform(id);
    if (!mount || imageId == 0) return;
    // Loads are counted per element, so a new kPicture does not cancel a kSite still on its way.
    const int32_t load = ++pictureLoads_[id];
    engine::Ref<DungeonCityBuildingItem> self(this);
    QXLoader::Load<engine::GameObject>(
        imageId, QXLResType::TemplateTiledMap,
        QXLoader::OnLoaded<engine::GameObject>(
            [self, id, load](engine::Ref<engine::GameObject> obj, bool error) {
                if (!obj) return;
                auto tb = self ? self->RefData() : engine::Ref<QXRefData>{};
                auto at = tb ? tb->GetEngineElementTransform(id) : engine::Ref<engine::Transform>{};
                // A picture replaced again while it loaded is not the one to keep.
                if (error || !at || load != self->pictureLoads_[id]) {
                    engine::Destroy(engine::Ref<engine::Object>(obj.Get()));
                    return;
                }
                TransformExtension::Default(engine::Ref<engine::Transform>(&obj->transform()), at,
                                            true);
                // Remembered so that the next ReplaceBuilding on this element can find the piece
                // and remove it.
                self->pictures_[id] = obj;
            }),
        {}, kPiecePriority);
}

// Draws a site that has no building yet. A guarded main city keeps its picture; any other guarded
// place shows the level-zero cue and, if its type has one, the site sprite. Without a guard only
// the site is left.
void DungeonCityBuildingItem::UpdateZeroLevelState() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    const int32_t type = r->get_Build_type();
    const int32_t site = ConstDict::Instance().GetI32DictValue(kSiteSprites, type, 0);
    const bool guarded = r->get_Dungeon_general_id() != 0;
    if (guarded && type == 0) {
        Ext::SetVisiable(*table, kPicture, true);
        Ext::SetVisiable(*table, kLevelZeroCue, false);
        Ext::SetVisiable(*table, kSite, false);
        return;
    }
    if (guarded) {
        Ext::SetVisiable(*table, kLevelZeroCue, true);
        Ext::SetVisiable(*table, kPicture, false);
        // A guarded type with no site sprite in the dictionary shows the cue alone.
        if (site == 0) {
            Ext::SetVisiable(*table, kSite, false);
            return;
        }
    } else {
        for (int32_t id : {kPortrait, kLevelZeroCue, kPicture}) Ext::SetVisiable(*table, id, false);
    }
    Ext::SetVisiable(*table, kSite, true);
    // Half alpha is for guarded sites of types 1 and 2; everything else that gets here is drawn in
    // full, which also undoes an earlier half alpha.
    Ext::SetAlpha(*table, kSite, guarded && (type == 1 || type == 2) ? 0.5f : 1.f);
    Ext::SetSpriteName(*table, kSite, site, true);
    ReplaceBuilding(kSite, site);
}

void DungeonCityBuildingItem::ShowName() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    auto& consts = ConstDict::Instance();
    const auto* typeName = consts.GetStringDictValue(kTypeNames, r->get_Build_type());
    const std::string name = typeName ? *typeName : std::string();
    // Below level 1 the plain type name is shown, without a level. An unknown type gives an empty
    // name.
    Ext::SetText(*table, kName,
                 r->get_Level() < 1 ? name : Format(consts.Get(kNameLevel), name, r->get_Level()));
}

// Whether output waits on the tree is not stored in a field: the visibility of kOutput is the
// record of it, and OnFunction decides by it. Code that hides or shows kOutput therefore changes
// what a tap on the tree does.
bool DungeonCityBuildingItem::FlagShown() const {
    auto table = const_cast<DungeonCityBuildingItem*>(this)->RefData();
    auto t = table ? table->GetEngineElementTransform(kOutput) : engine::Ref<engine::Transform>{};
    return t && t->gameObject().activeSelf();
}

// Ignores answers for other building types. The flag goes up only if experience is waiting, and
// ShakeNum then selects the tree's effect.
void DungeonCityBuildingItem::ShowFlag(const com::tolvo::messages::QX8_BuildFunctionResponse& bfr) {
    auto table = RefData();
    if (bfr.get_Build_type() != kTree || !table) return;
    Ext::SetVisiable(*table, kOutput, bfr.get_Not_peach_exp() > 0);
    if (auto cell = table->GetEngineElement<QXRefData>(kOutput, false))
        Ext::SetSpriteName(*cell, kCellIcon, kGrowthIcon);
    LoadEffect(bfr.get_ShakeNum());
}

// Plays the growth from one answer. If the growth widget is up it takes the answer at once; if it
// is loading the answer is queued; otherwise a load starts with this answer as the first in the
// queue. Where there is no place for a widget, the result is applied without animation.
void DungeonCityBuildingItem::AddExp(
    const std::shared_ptr<com::tolvo::messages::QX8_BuildFunctionResponse>& resp) {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!resp || resp->get_Build_type() != kTree || !r || !table) return;
    // The answer's experience is what was just picked, not what is left: the flag goes.
    Ext::SetVisiable(*table, kOutput, false);
    if (upItem) {
        // The widget gets the answer before the record's level is raised, because it measures the
        // gain from the level the record still holds.
        upItem->Additional(r, resp);
        if (resp->__isset.level) r->set_Level(resp->get_Level());
        return;
    }
    // Answers that come while the widget loads wait for it, in order, so that a later answer's
    // level is never set back by an earlier one.
    if (loadingGrowth_) {
        pendingGrowth_.push_back(resp);
        return;
    }
    auto mount = table->GetEngineElementTransform(kAnchor);
    if (!mount) {
        ApplyGrowthAtOnce(*resp);
        return;
    }
    loadingGrowth_ = true;
    pendingGrowth_.assign(1, resp);
    engine::Ref<DungeonCityBuildingItem> self(this);
    Utils::LoadComponent<DungeonCityBuildUpgradItem>(
        DungeonCityBuildUpgradItem::TemplateId, mount,
        [self](const engine::Ref<DungeonCityBuildUpgradItem>& widget) {
            if (!self) return;
            self->loadingGrowth_ = false;
            // The queue is moved out before it is worked through, so the list being walked cannot
            // change underneath the loop.
            auto answers = std::move(self->pendingGrowth_);
            self->pendingGrowth_.clear();
            const auto& record = self->QXThriftData();
            if (!record || answers.empty()) return;
            if (!widget) {
                for (const auto& a : answers) self->ApplyGrowthAtOnce(*a);
                return;
            }
            self->upItem = widget;
            // The widget counts the levels gained from the record's level before this answer.
            widget->Init(
                kGrowthIcon, record, answers.front(),
                [self] {
                    if (self) self->OnGrowthEnd();
                },
                [self](int32_t image) {
                    if (self) self->OnGrowthUpgrade(image);
                });
            // Init has already taken answer 0, so Additional starts with answer 1. With the record
            // at 4 and answers of 5 and 7, Init sees 4, the record becomes 5, Additional sees 5,
            // and the record becomes 7.
            for (size_t i = 0; i < answers.size(); ++i) {
                if (i > 0) widget->Additional(record, answers[i]);
                if (answers[i]->__isset.level) {
                    record->set_Level(answers[i]->get_Level());
                    // Kept in step with the record, so that _OnInit does not take the same level
                    // for a new gain when the next record comes.
                    self->level = answers[i]->get_Level();
                }
            }
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            // No widget to animate on: the levels and pictures change at once.
            if (!self) return;
            self->loadingGrowth_ = false;
            auto answers = std::move(self->pendingGrowth_);
            self->pendingGrowth_.clear();
            for (const auto& a : answers) self->ApplyGrowthAtOnce(*a);
        });
}

void DungeonCityBuildingItem::ApplyGrowthAtOnce(
    const com::tolvo::messages::QX8_BuildFunctionResponse& resp) {
    const auto& r = QXThriftData();
    if (!r) return;
    if (resp.__isset.level) {
        r->set_Level(resp.get_Level());
        level = resp.get_Level();
    }
    // Only the last picture counts when nothing is animated: of 11, 12 and 13 just 13 is loaded,
    // and the steps between are skipped.
    if (const auto& images = resp.get_Images(); images && !images->empty()) {
        r->set_Image(images->back());
        ReplaceBuilding(kPicture, images->back());
    }
    ShowName();
}

void DungeonCityBuildingItem::OnGrowthUpgrade(int32_t image) {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    // Written to the record as well, so the record and the picture on screen agree until the next
    // record comes.
    r->set_Image(image);
    ReplaceBuilding(kPicture, image);
    Ext::StartAnimation(*table, kFinishedAnim, true, true);
}

void DungeonCityBuildingItem::OnGrowthEnd() {
    ShowName();
    auto widget = upItem;
    // Let go before the delayed destroy. An answer that comes during kGrowthLinger then loads a
    // new widget and is not given to one about to disappear.
    upItem = {};
    if (widget) engine::Destroy(engine::Ref<engine::Object>(&widget->gameObject()), kGrowthLinger);
}

// Plays the finish and then runs callBack, which may be empty. Without a table it returns and
// callBack is not run; if the building goes away during the animation, callBack is dropped too.
void DungeonCityBuildingItem::BuildFinish(std::function<void()> callBack) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kCountDownAnim, false);
    Ext::SetVisiable(*table, kFinishedHidden, false);
    Ext::SetVisiable(*table, kFinishedAnim, true);
    engine::Ref<DungeonCityBuildingItem> self(this);
    auto t = table->GetEngineElementTransform(kFinishedAnim);
    auto end = [self, callBack = std::move(callBack)] {
        if (!self) return;
        if (auto tb = self->RefData()) Ext::SetVisiable(*tb, kFinishedAnim, false);
        if (callBack) callBack();
    };
    // With no tween group there is nothing to signal the end, so the end step runs at once and the
    // guide still gets its condition.
    if (!t || !t->gameObject().GetComponent<nTweenGroup>()) {
        end();
        return;
    }
    Ext::StartAnimation(*table, kFinishedAnim, false, true, end);
}

// Plays the guard's departure, then reports the beaten guard and, if the record asks for a visit,
// sends out the guard's talk. The table and record are fetched again at the end, as either may
// have changed while the animation ran.
void DungeonCityBuildingItem::GuardGone() {
    auto table = RefData();
    if (!table) return;
    engine::Ref<DungeonCityBuildingItem> self(this);
    auto end = [self] {
        if (!self) return;
        auto tb = self->RefData();
        const auto& r = self->QXThriftData();
        if (!tb || !r) return;
        Ext::SetVisiable(*tb, kGuardGoneAnim, false);
        shell::tutorial::GuideManager::Instance().UpdateGuideCondition(
            kBuildCondition, r->get_Build_id(), kGuardBeaten, 0, 0, true, false);
        if (r->get_Visit())
            if (auto anchor = tb->GetEngineElementTransform(kAnchor))
                GameEventManager::Instance().Dispatch(
                    GameEventConst::DUNGEON_PASS_EVENT,
                    std::make_shared<InputEventParam>(std::vector<std::any>{
                        self->userIcon, r->get_GeneralTalk().value_or(std::string()),
                        engine::Ref<engine::Transform>(&self->transform()), anchor->position()}));
    };
    auto t = table->GetEngineElementTransform(kGuardGoneAnim);
    if (!t || !t->gameObject().GetComponent<nTweenGroup>()) {
        end();
        return;
    }
    Ext::SetVisiable(*table, kGuardGoneAnim, true);
    Ext::StartAnimation(*table, kGuardGoneAnim, false, true, end);
}

void DungeonCityBuildingItem::OnFunction1(int32_t code) {
    // Copied into locals because the scene callbacks below run later and do not hold on to this
    // building.
    const int32_t region = DungeonId();
    const int32_t place = BuildPosId;
    switch (code) {
        // The code is the id of the display that was tapped, the same constant that shows or hides
        // it.
        case kBarbarian:
            RequestFactory::SendQX8_ClanFightBarbariansRequest(kEnterFight, region,
                                                               bararianInstanceId, nullptr, 0, 0);
            break;
        case kDestroyed:
            // Sent at once, whether or not the story scene opens.
            RequestFactory::SendQX8_ClanFightBarbariansRequest(kDestroyStory, region, 0, nullptr,
                                                               place, 0);
            SceneMgr::Instance().LoadAsync<BarbarianInvadeView>(
                BarbarianInvadeView::SceneId, [](engine::Ref<BarbarianInvadeView> story) {
                    if (!story) return;
                    auto& consts = ConstDict::Instance();
                    story->ShowStoryDialog(consts.Get(kStoryText), consts.Get(kStoryTips));
                });
            break;
        case kBarbarianAward:
            SceneMgr::Instance().LoadAsync<BarbarianInvadeView>(
                BarbarianInvadeView::SceneId,
                [region, place](engine::Ref<BarbarianInvadeView> story) {
                    if (!story) return;
                    // Sent only after the scene has opened. If the load gives no view, the award
                    // is not asked for.
                    RequestFactory::SendQX8_ClanFightBarbariansRequest(kDefenceAward, region, 0,
                                                                       nullptr, place, 0);
                    story->ShowAllyStoryDialog(ConstDict::Instance().Get(kAllyStoryText));
                });
            break;
        default:
            break;
    }
}

void DungeonCityBuildingItem::ShowOwner() {
    const auto& r = QXThriftData();
    if (!r) return;
    ShowOwnerName(r->get_User_name().value_or(std::string()));
}

// Owner names appear only on a main city of level 1 or more. The name goes to exactly one of two
// labels, kLeader for a leader and kOwner for everyone else, and the other is hidden.
void DungeonCityBuildingItem::ShowOwnerName(const std::string& name) {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    const bool showName = r->get_Build_type() == 0 && r->get_Level() >= 1;
    // Owner names are what players chose: never markup.
    const std::string owner = widgets::EscapeMarkup(name);
    const bool leader = r->__isset.leader && r->get_Leader();
    Ext::SetVisiable(*table, kLeader, showName && leader);
    Ext::SetVisiable(*table, kOwner, showName && !leader);
    if (showName) Ext::SetText(*table, leader ? kLeader : kOwner, owner);
}

void DungeonCityBuildingItem::ShowMainPortrait() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    if (auto badge = table->GetEngineElement<widgets::Sprite>(kBadge, true))
        badge->set_spriteName(std::to_string(kMainBadge));
    Ext::SetVisiable(*table, kPortrait, true);
    if (auto portrait = table->GetEngineElement<widgets::Sprite>(kPortrait, true))
        QXGeneralIconLoader::Load(portrait, r->get_User_icon());
    // The owner's own changes of portrait and name reach the building at once.
    if (r->get_User_id() == QXUserInfo::GameUserId() && !ownerListening_) {
        ownerListening_ = true;
        PlayerMgr::Instance().Regist(this, kOwnerIcon, false);
        PlayerMgr::Instance().Regist(this, kOwnerName, false);
    }
    ShowOwner();
}

void DungeonCityBuildingItem::UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                                                    AttributeValueType) {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table || r->get_Build_type() != 0) return;
    if (type == kOwnerName) {
        // Goes through ShowOwnerName, so a changed name is escaped and put on the right label just
        // like the first one. A value that is not a string is ignored.
        if (const auto* name = std::get_if<std::string>(&value)) ShowOwnerName(*name);
    } else if (type == kOwnerIcon) {
        const auto icon = static_cast<int32_t>(AttributeNumber(value));
        // An icon equal to the record's is already on screen and is not loaded again.
        if (icon != r->get_User_icon())
            if (auto portrait = table->GetEngineElement<widgets::Sprite>(kPortrait, true))
                QXGeneralIconLoader::Load(portrait, icon);
    }
}

// A running count-down outranks waiting output, and kBlocked is left alone. With a period of 3600,
// an outputCDTime of 3599 gives kIdle and 3600 gives kCollect; a period of 0 cannot give kCollect.
void DungeonCityBuildingItem::UpdateBuildingState() {
    if (state == kBlocked) return;
    auto cd = CountDown();
    if (cd && cd->IsCDTime)
        state = cd->IsFreeClear ? kFreeClear : kCounting;
    else
        state = (outputPeriod >= 1 && outputCDTime >= outputPeriod) ? kCollect : kIdle;
}

// outputCDTime counts upward, from 0 to the period and beyond, until ClearCollectCDTime sets it
// back. Each tick redraws the output, so a full period shows without a new record.
void DungeonCityBuildingItem::OutputTick() {
    if (state == kBlocked || outputPeriod <= 0) return;
    ++outputCDTime;
    UpdateInfomation();
}

bool DungeonCityBuildingItem::HasDisaster() const {
    const auto& r = QXThriftData();
    // Both the record and the list may be absent; either counts as no disaster.
    return r && r->get_BuffList() && !r->get_BuffList()->empty();
}

engine::Ref<ItemData6> DungeonCityBuildingItem::OutputCell() {
    auto table = RefData();
    auto cell =
        table ? table->GetEngineElement<ItemData6>(kOutput, false) : engine::Ref<ItemData6>{};
    // Over a building the cell shows its icon and count only.
    if (cell && !cellParts_) {
        // The parts are hidden once per building, since this method runs on each redraw. The flag
        // is set only when the cell was found, so a missing cell is tried again later.
        cellParts_ = true;
        cell->AddInvisiable(true, {1, 4, 5, 7, 8, 9, 15, 16});
    }
    return cell;
}

// Shows or hides the disaster mark and the output cell together. With no buffs it hides kOutput,
// whoever showed it before.
void DungeonCityBuildingItem::ShowDisasters() {
    auto table = RefData();
    if (!table) return;
    const bool has = HasDisaster();
    // The loop may use the record and its list untested, because has is true only when both are
    // present.
    if (auto cell = OutputCell(); has && cell)
        for (const auto& buff : *QXThriftData()->get_BuffList())
            if (buff) cell->SetResponse(buff->get_Resource());
    Ext::SetVisiable(*table, kDisaster, has);
    Ext::SetVisiable(*table, kOutput, has);
}

// Redraws what floats over the building. While the count-down item is active only disasters may
// show and the portrait is hidden; otherwise the player's own ready output comes first, then
// disasters. The state is updated on every path that has a record and a table.
void DungeonCityBuildingItem::UpdateInfomation() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    auto cd = CountDown();
    if (!cd || !cd->gameObject().activeSelf()) {
        if (IsCanCollect() && IsSelf) {
            Ext::SetVisiable(*table, kDisaster, false);
            const auto& hourly = r->get_HourOutputList();
            // Without an hourly list the output cell is left as it is, because there is nothing to
            // put into it.
            if (hourly && !hourly->empty()) {
                if (auto cell = OutputCell()) cell->SetResponse(hourly->front());
                Ext::SetVisiable(*table, kOutput, true);
            }
        } else {
            ShowDisasters();
        }
        // A built main city shows its owner's portrait to everyone. On the player's own other
        // buildings the portrait is hidden.
        if (r->get_Build_type() == 0 && r->get_Level() >= 1) {
            ShowMainPortrait();
        } else if (IsSelf) {
            Ext::SetVisiable(*table, kPortrait, false);
        }
        UpdateBuildingState();
        return;
    }
    Ext::SetVisiable(*table, kOutput, HasDisaster());
    Ext::SetVisiable(*table, kPortrait, false);
    UpdateBuildingState();
}

// Starts the next output period. A period not yet full is kept: 1800 of 3600 stays, 3600 goes back
// to 0. Buildings of type 13 are left out altogether.
void DungeonCityBuildingItem::ClearCollectCDTime() {
    if (buildType == 13 || outputCDTime < outputPeriod) return;
    outputCDTime = 0;
    if (auto table = RefData()) Ext::SetVisiable(*table, kOutput, false);
    UpdateInfomation();
}

// The order here is the order of the slots. Another player's building offers profile and mail, the
// player's own offers information and upgrade, plus clear during a count. An empty site has a
// single entry: fight the guard if there is one, else build.
std::vector<int32_t> DungeonCityBuildingItem::MenuEntries() const {
    const auto& r = QXThriftData();
    if (!r) return {};
    if (r->get_Level() != 0) {
        if (!IsSelf) return {kProfile, kMail};
        std::vector<int32_t> own = {kInformation, kUpgrade};
        if (state == kFreeClear || state == kCounting) own.push_back(kClear);
        return own;
    }
    return {r->get_Dungeon_general_id() != 0 ? kFightGuard : kBuild};
}

bool DungeonCityBuildingItem::MenuShown() const {
    auto table = const_cast<DungeonCityBuildingItem*>(this)->RefData();
    auto t = table ? table->GetEngineElementTransform(kMenu) : engine::Ref<engine::Transform>{};
    return t && t->gameObject().activeSelf();
}

// The order of the tests is the priority of a tap. The tree picks fruit or opens its information;
// on the player's own buildings a count-down comes before collecting. A disaster can be removed on
// anyone's building, and the menu is the last choice.
void DungeonCityBuildingItem::OnFunction() {
    const auto& r = QXThriftData();
    if (!r) return;
    if (r->get_Build_type() == kTree) {
        if (!IsSelf) return;
        if (FlagShown())
            RequestFactory::SendQX8_BuildFunctionRequest(kPickFruit, DungeonId(), r->get_Build_id(),
                                                         kTree);
        else
            OnHandleMenu(kInformation);
        return;
    }
    if (IsSelf) {
        if (state == kFreeClear || state == kCounting) {
            OnClearCDTime();
            return;
        }
        if (IsCanCollect()) {
            OnCollect();
            return;
        }
    }
    if (HasDisaster()) {
        OnDestroyDisaster();
        return;
    }
    // Of other players' buildings only the main city has a menu; a tap on the rest does nothing
    // here.
    if (IsSelf || r->get_Build_type() == 0) OnActiveMenu();
}

void DungeonCityBuildingItem::OnActiveMenu() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    // Open menus are closed first, so that closing them does not undo the parts shown below.
    if (ParentView) ParentView->HideMenus();
    Ext::SetVisiable(*table, kMainZeroCue, false);
    if (r->get_State() != 0) {
        Ext::SetVisiable(*table, kPortrait, false);
        if (r->get_Build_type() != 0) Ext::SetVisiable(*table, kDangerRow, false);
    } else {
        const bool guard = r->__isset.dungeon_general_id;
        Ext::SetVisiable(*table, kPortrait, guard);
        Ext::SetVisiable(*table, kDangerRow, guard);
    }
    Ext::SetVisiable(*table, kMenu, true);
    const auto entries = MenuEntries();
    if (r->get_Level() == 0 && r->get_Dungeon_general_id() != 0) {
        Ext::SetVisiable(*table, kOwner, false);
        Ext::SetVisiable(*table, kMainPrivilege, false);
    }
    // Every slot is set on each opening, as slots are reused. With two entries, slots 0 and 1 are
    // shown and the others hidden, including one left visible by a longer menu.
    for (int32_t i = 0; i < kEntries; ++i) {
        const bool used = i < static_cast<int32_t>(entries.size());
        Ext::SetVisiable(*table, kFirstEntry + i, used);
        if (!used) continue;
        auto t = table->GetEngineElementTransform(kFirstEntry + i);
        if (auto entry =
                t ? t->gameObject().GetComponent<DCBMenuItem>() : engine::Ref<DCBMenuItem>{}) {
            // Set before SetEventType, which needs the building to work out the entry's guid.
            entry->ParentView = engine::Ref<DungeonCityBuildingItem>(this);
            entry->SetEventType(entries[static_cast<size_t>(i)]);
        }
    }
    // Laid out after the slots have been switched, so that the grid fits the entries of this menu.
    Ext::Reposition(*table, kMenuGrid, false);
    // The menu opens below the building, where the HUD's bottom row may lie over it: the map comes
    // round far enough for the building and its entries to be read and pressed.
    if (ParentView) ParentView->ScrollIntoView(engine::Ref<engine::Transform>(&transform()));
}

// Closes the menu and puts back what OnActiveMenu changed. A built main city gets its portrait
// back unless a count is running; an unbuilt one gets its cue back if its state is 0 or less. The
// menu is closed even when there is no record.
void DungeonCityBuildingItem::HideMenu() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table) return;
    Ext::SetVisiable(*table, kMenu, false);
    Ext::SetVisiable(*table, kDangerRow, false);
    if (!r) return;
    const bool main = r->get_Build_type() == 0;
    if (r->get_Level() == 0 || !main) {
        Ext::SetVisiable(*table, kPortrait, false);
        if (main && r->get_Level() == 0 && r->get_State() <= 0)
            Ext::SetVisiable(*table, kMainZeroCue, true);
    } else {
        auto cd = CountDown();
        Ext::SetVisiable(*table, kPortrait, !(cd && cd->IsCDTime));
        Ext::SetVisiable(*table, kMainZeroCue, false);
    }
}

void DungeonCityBuildingItem::OnHandleMenu(int32_t eventType) {
    // The menu closes whatever the code, even one that no case below handles.
    HideMenu();
    const auto& r = QXThriftData();
    if (!r) return;
    switch (eventType) {
        case kInformation:
        case kUpgrade: {
            engine::Ref<DungeonCityBuildingItem> self(this);
            const bool upgrade = eventType == kUpgrade;
            SceneMgr::Instance().LoadAsync(
                upgrade ? kUpgradeView : kBuildingView,
                [self, upgrade](SceneMgr::Viewer viewer) {
                    // The view loads later, and the building may have been removed by then.
                    if (!self) return;
                    if (auto* view = dynamic_cast<IBuildingViewSetup*>(viewer.Get()))
                        view->Setup(self, upgrade);
                },
                false, false);
            break;
        }
        case kClear:
            OnClearCDTime();
            break;
        case kFightGuard: {
            auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
            // With no formation panel service to be found, the fight is not offered and nothing is
            // sent.
            if (!opener) break;
            FormationPanelSetup setup;
            setup.embattleType = kPveEmbattle;
            // The ids are copied for onSend, which runs when the panel sends its formation. It
            // then works without this building, and the fight goes to the guard that was chosen.
            const int32_t dungeon = DungeonId();
            const int32_t build = r->get_Build_id();
            setup.onSend = [dungeon, build] {
                RequestFactory::Send_QX8_DungeonRequest(kReqFightGuard, dungeon, 0, 0, 0, build, 0,
                                                        0, 0);
            };
            opener->Open(std::move(setup));
            break;
        }
        case kBuild:
            OnUpgrade(false);
            break;
        case kMail:
            Utils::OpenWriteEmaliView(r->get_User_name().value_or(std::string()), r->get_User_id());
            break;
        case kProfile:
            Utils::OpenPlayerInfoView(r->get_User_id(), true);
            break;
        default:
            break;
    }
}

// Sends a request and changes nothing here; the new level or count arrives with a later record.
// The menu's build entry passes false for the ordinary request.
void DungeonCityBuildingItem::OnUpgrade(bool isGold) {
    const auto& r = QXThriftData();
    if (!r) return;
    RequestFactory::Send_QX8_DungeonRequest(isGold ? kReqGoldUpgrade : kReqBuild, DungeonId(), 0, 0,
                                            0, r->get_Build_id(), 0, 0, 0);
}

void DungeonCityBuildingItem::OnClearCDTime() {
    const auto& r = QXThriftData();
    if (!r) return;
    RequestFactory::Send_QX8_DungeonRequest(kReqClear, DungeonId(), 0, 0, 0, r->get_Build_id(), 0,
                                            0, 0);
}

// Called by the count-down item when its time runs out. It only reports the end: the level stays
// as it is until a record brings the new one.
void DungeonCityBuildingItem::OnCountDownEnd() {
    const auto& r = QXThriftData();
    if (!r) return;
    RequestFactory::Send_QX8_DungeonRequest(kReqCdEnd, DungeonId(), 0, 0, 0, r->get_Build_id(), 0,
                                            0, 0);
}

void DungeonCityBuildingItem::OnCollect() {
    // Collecting concerns the whole city: the view resets the output, and the request carries 0 in
    // the place of the build id. Without a view only this building's own counter is reset.
    if (ParentView)
        ParentView->ClearCollectCDTime();
    else
        ClearCollectCDTime();
    RequestFactory::Send_QX8_DungeonRequest(kReqCollect, DungeonId(), 0, 0, 0, 0, 0, 0, 0);
}

void DungeonCityBuildingItem::OnDestroyDisaster() {
    const auto& r = QXThriftData();
    if (!r) return;
    // This request also names the building's owner, since the disaster may be on another player's
    // building.
    RequestFactory::Send_QX8_DungeonRequest(kReqDisaster, DungeonId(), 0, 0, 0, r->get_Build_id(),
                                            0, r->get_User_id(), 0);
    // The buffs are dropped without waiting for an answer, so the marks go at once and a second
    // tap does not ask again.
    if (r->get_BuffList()) r->get_BuffList()->clear();
    ShowDisasters();
}

// Puts the building under siege: disasters are cleared, full output is reset and the siege display
// is shown. The widget is loaded on the first call and only switched on again by later ones.
void DungeonCityBuildingItem::BararianProcess(int32_t instanceId) {
    const auto& r = QXThriftData();
    if (r && r->get_BuffList()) r->get_BuffList()->clear();
    ClearCollectCDTime();
    bararianInstanceId = instanceId;
    DisplayBararianWarfare(true);
    if (barbarianWidget_) {
        barbarianWidget_->gameObject().SetActive(true);
        return;
    }
    auto table = RefData();
    auto mount =
        table ? table->GetEngineElementTransform(kBarbarian) : engine::Ref<engine::Transform>{};
    // A call during the load stops here, so a second widget is not loaded. The instance id was
    // stored above and is already the newest.
    if (!mount || loadingBarbarian_) return;
    loadingBarbarian_ = true;
    engine::Ref<DungeonCityBuildingItem> self(this);
    Utils::LoadComponent<QXRefData>(kBarbarianWidget, mount,
                                    [self](const engine::Ref<QXRefData>& w) {
                                        if (!self) return;
                                        self->loadingBarbarian_ = false;
                                        if (!w) return;
                                        self->barbarianWidget_ = w;
                                        // A fight state that came during the load was only stored;
                                        // it is drawn now.
                                        self->ApplyBarbarianState();
                                    });
}

void DungeonCityBuildingItem::UpdateBararianStateData(int32_t fightState, int32_t hp,
                                                      int32_t maxHp) {
    // Kept even when there is no widget yet. ApplyBarbarianState runs both here and at the end of
    // the load, and draws as soon as state and widget are both present.
    barbarianState_ = BarbarianState{fightState, hp, maxHp};
    ApplyBarbarianState();
}

void DungeonCityBuildingItem::ApplyBarbarianState() {
    if (!barbarianWidget_ || !barbarianState_) return;
    barbarianWidget_->gameObject().SetActive(true);
    IQXRefData& w = *barbarianWidget_;
    const auto [fightState, hp, maxHp] = *barbarianState_;
    // No maximum leaves the bar empty instead of dividing by zero.
    Ext::SetSliderValue(w, kBarbarianBar, Ext::Ratio(hp, maxHp));
    const bool fighting = fightState == 2;
    Ext::SetVisiable(w, kBarbarianBar, fighting);
    Ext::SetVisiable(w, kBarbarianFight, fighting);
    // Comes after the line that hides the bar outside a fight. In state 1 the bar returns only if
    // health was lost: 80 of 100 shows it, 100 of 100 does not.
    if (fightState == 1 && hp != maxHp) Ext::SetVisiable(w, kBarbarianBar, true);
}

void DungeonCityBuildingItem::DisplayBararianWarfare(bool d) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kBarbarian, d);
}
void DungeonCityBuildingItem::DisplayBuildingDestroy(bool d) {
    // Only the building's owner sees the destroyed mark, so d alone is not enough on another
    // player's building.
    if (auto table = RefData()) Ext::SetVisiable(*table, kDestroyed, d && IsSelf);
}
void DungeonCityBuildingItem::DisplayBararianAward(bool d) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kBarbarianAward, d && IsSelf);
}
void DungeonCityBuildingItem::DisplayBuildingName(bool d) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kName, d);
}
void DungeonCityBuildingItem::ShowBuildingBreakImg() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    const int32_t picture =
        ConstDict::Instance().GetI32DictValue(kBrokenPictures, r->get_Build_type(), 0);
    // A type with no broken picture gives 0 and keeps the picture it has.
    if (picture != 0) Ext::SetSpriteName(*table, kPicture, picture);
}

// Makes the three components and their tap handlers available by name. The strings are the lookup
// keys, so renaming a class or method in code must not change them unless everything that refers
// to them changes too.
void RegisterBuildingItem() {
    engine::ComponentTypes::RegisterOnce<DungeonCityBuildingItem>("DungeonCityBuildingItem");
    engine::ComponentTypes::RegisterOnce<DCBCDItem>("DCBCDItem");
    engine::ComponentTypes::RegisterOnce<DCBMenuItem>("DCBMenuItem");
    QXTriggerDelegate::Register<DungeonCityBuildingItem>("OnFunction",
                                                         &DungeonCityBuildingItem::OnFunction);
    QXTriggerDelegate::Register<DCBMenuItem>("OnFunction", &DCBMenuItem::OnFunction);
    QXTriggerDelegate::Register<DungeonCityBuildingItem>("OnFunction1",
                                                         &DungeonCityBuildingItem::OnFunction1);
}

}  // namespace qx::features::city
