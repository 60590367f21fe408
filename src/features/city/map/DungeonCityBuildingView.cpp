/*
 * Shows a city building's details and its build or upgrade form, a shake-the-tree panel inside
 * that form, and a small region information screen. Setup copies what it needs from the tapped map
 * item and hands over the record; _OnInit then fills texts, owner, output and buttons from it, and
 * OnFunction passes an upgrade back to the same item before closing. For a tree building the view
 * mounts the tree panel asynchronously, and for the player's own tree it asks the server for the
 * state. Every answer then runs through the panel's _OnInit, which redraws it and may call back
 * into the view to extend its title.
 */
#include "features/city/map/DungeonCityBuildingView.h"

#include <string>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
using Resource = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;
constexpr int32_t kTreePriority = 50;

// A missing key gives an empty string, so callers can put the result straight into a label or a
// format.
std::string DictText(int32_t dict, int32_t key) {
    const auto* s = ConstDict::Instance().GetStringDictValue(dict, key);
    return s ? *s : std::string();
}

// Checks the list, its size and its first entry in that order, because each can be absent on its
// own. Callers may use front() without further tests only after this returns true.
template <class List>
bool HasFirst(const List& list) {
    return list && !list->empty() && list->front();
}
}  // namespace

// ---- the peach tree's panel

void TreeBuildingComponent::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(ResponseType);
}

// Clears the bar and both counts, since real numbers come only with a server answer handled in
// _OnInit.
void TreeBuildingComponent::_OnStart() {
    QXRefThriftBehaviour::_OnStart();
    auto table = RefData();
    if (!table) return;
    Ext::SetSliderValue(*table, kGrowthBar, 0);
    Ext::SetText(*table, kShakes, "");
    Ext::SetText(*table, kGrowth, "");
}

// Undoes the registration made in _OnAwake and drops the callback, which holds a reference to the
// building view, before the base class tears down.
void TreeBuildingComponent::_OnDestroy() {
    _OnUnregistResponseHandler(ResponseType);
    NetDataCallBack = nullptr;
    QXRefThriftBehaviour::_OnDestroy();
}

void TreeBuildingComponent::UpdateText(int32_t id, int32_t cv, int32_t mv) {
    if (auto table = RefData())
        Ext::SetText(*table, id, Format(ConstDict::Instance().Get(kCountFormat), cv, mv));
}

// Type 0 shows the shakes left against their maximum, type 1 only the number left in its own
// format. With another type the text stays as it was.
void TreeBuildingComponent::ShowShakes(const Record& r) {
    auto table = RefData();
    if (!table) return;
    if (r.get_Type() == 0)
        UpdateText(kShakes, r.get_ShakeNum(), r.get_MaxShakeNum());
    else if (r.get_Type() == 1)
        Ext::SetText(*table, kShakes,
                     Format(ConstDict::Instance().Get(kShakeFormat), r.get_ShakeNum()));
}

void TreeBuildingComponent::ShowShakeButton(const Record& r) {
    if (auto table = RefData())
        Ext::SetButtonState(
            *table, kShake,
            r.get_ShakeNum() < 1 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

// Handles one server answer. A shake result adds award lines and updates the count; a state answer
// redraws reward, growth, count and effect. Both then share the gold lines at the end.
void TreeBuildingComponent::_OnInit() {
    // Held by value, so this record outlives the callback below even if that call replaces the
    // component's data.
    const auto r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    // The callback may close the view; hold it for the call.
    if (NetDataCallBack && r->__isset.outPutType) {
        auto cb = NetDataCallBack;
        cb(*r);
    }
    const int8_t kind = r->get_RespType();
    if (kind == kShakeResult) {
        const auto& award = r->get_AwardResponse();
        if (award && award->get_ListResponse()) {
            // The feedback component is looked up on the game object first and added only if
            // absent, then kept, so later shakes reuse the same one.
            if (!feedbackInformationContrl) {
                feedbackInformationContrl = gameObject().GetComponent<FeedbackInformationContrl>();
                if (!feedbackInformationContrl)
                    feedbackInformationContrl =
                        gameObject().AddComponent<FeedbackInformationContrl>();
            }
            std::vector<Resource> lines;
            for (const auto& res : *award->get_ListResponse())
                if (res) lines.push_back(res);
            feedbackInformationContrl->AddInfo(lines, table->GetEngineElementTransform(kAwards),
                                               r->get_Color());
        }
        ShowShakes(*r);
        ShowShakeButton(*r);
        // Only the answer that uses up the last shake swaps the effect and sends a new request.
        // With ShakeNum 1 the button stays usable and nothing is reloaded; with 0 the button is
        // disabled, LoadEffect picks kEffectEmpty and kAskAgain goes out.
        if (r->get_ShakeNum() < 1) {
            LoadEffect();
            RequestFactory::SendQX8_BuildFunctionRequest(kAskAgain, r->get_Dungeon_id(),
                                                         r->get_Build_id(), r->get_Build_type());
        }
    } else if (kind == kState) {
        ShowShakes(*r);
        if (const auto& reward = r->get_Response()) {
            // The old reward cell goes first; otherwise each state answer would add another cell
            // to the mount.
            TransformExtension::ClearChildren(table->GetEngineElementTransform(kReward));
            // The cell arrives later, so two things are watched weakly: the component itself and
            // the record this reward came from. If either is gone by then, the cell is destroyed
            // instead of showing an outdated reward.
            std::weak_ptr<const void> alive = Token();
            std::weak_ptr<Record> shown = r;
            Ext::InstantiatePoolUnit<ItemData6>(
                *table, kReward, kRewardCell, QXLResType::TemplateUIComponent,
                Callback<void(engine::Ref<ItemData6>)>(
                    [alive, shown, reward](engine::Ref<ItemData6> cell) {
                        if (!cell) return;
                        if (alive.expired() || shown.expired()) {
                            engine::Destroy(engine::Ref<engine::Object>(&cell->gameObject()));
                            return;
                        }
                        cell->AddInvisiable({1, 4, 5, 7, 6, 8, 9, 15, 16, 23});
                        cell->SetResponse(reward);
                    }));
        }
        UpdateText(kGrowth, r->get_Peach_exp(), r->get_Max_peach_exp());
        // No maximum leaves the bar empty instead of dividing by zero.
        Ext::SetSliderValue(*table, kGrowthBar,
                            Ext::Ratio(r->get_Peach_exp(), r->get_Max_peach_exp()), true,
                            kGrowthSpring);
        ShowShakeButton(*r);
        LoadEffect();
    } else {
        // Other answer kinds leave before the gold lines, so they change nothing on the panel.
        return;
    }
    // The text is set even when the answer carries no gold, but the mark appears only if the
    // goldNum field was really present.
    Ext::SetText(*table, kGold, std::to_string(r->get_GoldNum()));
    Ext::SetVisiable(*table, kGoldMark, r->__isset.goldNum);
}

// Replaces the effect under the mount according to the shakes left: below 1 the empty one,
// otherwise the full one. The old effect is removed at once, so the mount is bare until the load
// finishes.
void TreeBuildingComponent::LoadEffect() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    auto mount = table->GetEngineElementTransform(kEffect);
    TransformExtension::ClearChildren(mount);
    if (!mount) return;
    effectId_ = r->get_ShakeNum() < 1 ? kEffectEmpty : kEffectFull;
    // Only the latest load is placed: an earlier one still on its way is dropped on arrival.
    const int32_t load = ++effectLoads_;
    engine::Ref<TreeBuildingComponent> self(this);
    QXLoader::Load<engine::GameObject>(
        effectId_, QXLResType::TemplateUIParticle,
        QXLoader::OnLoaded<engine::GameObject>(
            [self, mount, load](engine::Ref<engine::GameObject> obj, bool error) {
                if (!obj) return;
                // Two quick calls get the numbers 1 and 2; when load 1 arrives the counter stands
                // at 2, so its object is destroyed and does not end up beside the newer one. self
                // is tested before effectLoads_ is read through it.
                if (error || !self || !mount || load != self->effectLoads_) {
                    engine::Destroy(engine::Ref<engine::Object>(obj.Get()));
                    return;
                }
                TransformExtension::Default(engine::Ref<engine::Transform>(&obj->transform()),
                                            mount, true);
            }),
        {}, kTreePriority);
}

// Only sends the request; count, button and awards change when the answer reaches _OnInit.
void TreeBuildingComponent::OnFunction(int32_t code) {
    const auto& r = QXThriftData();
    if (code != kShakeKey || !r) return;
    RequestFactory::SendQX8_BuildFunctionRequest(kShakeTree, r->get_Dungeon_id(), r->get_Build_id(),
                                                 r->get_Build_type());
}

// ---- the building view

void DungeonCityBuildingView::Setup(const engine::Ref<DungeonCityBuildingItem>& item,
                                    bool upgrade) {
    if (!item) return;
    BuildingItem = item;
    isUpgrade = upgrade;
    isSelf = item->IsSelf;
    if (item->ParentView) {
        dungeonName = item->ParentView->DungeonName();
        mainCityLevel = item->ParentView->MainCityLevel;
    }
    // The record goes in last, because _OnInit works from it and also reads isUpgrade, isSelf, the
    // dungeon name and the main city level set above.
    if (const auto& r = item->QXThriftData()) SetQXThriftData(r);
}

// Type 0, the main building, combines its type name with the dungeon's name; other types use the
// type name alone. AppendOutputType relies on this returning the title without any suffix.
std::string DungeonCityBuildingView::GetTitle() const {
    const auto& b = QXThriftData();
    if (!b) return {};
    const std::string name = DictText(kTypeNames, b->get_Build_type());
    if (b->get_Build_type() != 0) return name;
    return Format(ConstDict::Instance().Get(kMainTitle), name, dungeonName);
}

void DungeonCityBuildingView::_OnInit() {
    const auto b = QXThriftData();
    auto table = RefData();
    if (!b || !table) return;
    auto& consts = ConstDict::Instance();
    Ext::SetSpriteName(*table, kPicture, std::to_string(b->get_Image()));
    Ext::SetText(*table, kTitle, GetTitle());
    Ext::SetText(
        *table, kTypeLevel,
        Format(consts.Get(kNameLevel), DictText(kTypeNames, b->get_Build_type()), b->get_Level()));
    Ext::SetText(*table, kDesc, b->get_Desc().value_or(""));

    const int32_t privilege = PlayerMgr::Instance().GetAttributeI32(kPrivilegeAttribute);
    const int32_t type = b->get_Build_type();
    // The two marks are independent: the first needs a positive attribute and type 3 or 4, the
    // second needs the value to be exactly 2 whatever the type. Type 3 with value 2 shows both,
    // type 1 with value 2 only the second, and type 3 with value 1 only the first.
    Ext::SetVisiable(*table, kPrivilege1, privilege > 0 && (type == 3 || type == 4));
    Ext::SetVisiable(*table, kPrivilege2, privilege == 2);

    // An unbuilt site takes its button text from entry 3 while a general is set on it, otherwise
    // from entry 2.
    if (b->get_Level() == 0)
        Ext::SetButtonText(*table, kSiteButton,
                           DictText(kSiteActions, b->get_Dungeon_general_id() != 0 ? 3 : 2));

    // The owner panel is left out only for the player's own building without a general. It is
    // squeezed to a thousandth of its width rather than hidden, so this branch has to restore the
    // full scale for a later record.
    if (!isSelf || b->get_Dungeon_general_id() != 0) {
        Ext::SetScale(*table, kOwnerPanel, engine::Vector3(1, 1, 1));
        // A player's name is shown as typed, never as markup.
        Ext::SetText(*table, kOwnerName, widgets::EscapeMarkup(b->get_User_name().value_or("")));
        if (auto icon = table->GetEngineElement<widgets::Sprite>(kOwnerIcon, true))
            QXGeneralIconLoader::Load(icon, b->get_User_icon());
    } else {
        Ext::SetScale(*table, kOwnerPanel, engine::Vector3(0.001f, 1, 1));
    }

    ShowOutput(*b);
    Ext::SetVisiable(*table, kCell, false);
    Ext::SetText(*table, kDesc2, b->get_Desc().value_or(""));
    // Laid out once the texts above are filled in and the cell is hidden.
    Ext::Reposition(*table, kTable, false);
    ShowActions(*b);
    if (isUpgrade) ShowUpgrade(*b);
}

void DungeonCityBuildingView::ShowActions(const Record& b) {
    auto table = RefData();
    if (!table) return;
    // Information is for looking: only the upgrade form builds (an unbuilt site) or upgrades.
    const bool unbuilt = b.get_Level() == 0;
    Ext::SetVisiable(*table, kSiteButton, isUpgrade && unbuilt);
    Ext::SetVisiable(*table, kUpgradeButton, isUpgrade && !unbuilt);
    Ext::SetVisiable(*table, kGoldButton, isUpgrade && !unbuilt);
}

// Types 1 and 2 need both lists and pass the hourly amount before the maximum; types 3 and 4 need
// only the maximum. If a needed list is empty, the output text is left alone.
void DungeonCityBuildingView::ShowOutput(const Record& b) {
    auto table = RefData();
    if (!table) return;
    auto& consts = ConstDict::Instance();
    const int32_t type = b.get_Build_type();
    const auto& max = b.get_MaxOutputList();
    if (type == 1 || type == 2) {
        const auto& hour = b.get_HourOutputList();
        if (HasFirst(max) && HasFirst(hour))
            Ext::SetText(
                *table, kOutput,
                Format(consts.Get(kHourOutput), hour->front()->get_Num(), max->front()->get_Num()));
    } else if (type == 3 || type == 4) {
        if (HasFirst(max))
            Ext::SetText(*table, kOutput, Format(consts.Get(kMaxOutput), max->front()->get_Num()));
    } else if (type == kTree) {
        MountTree(b);
    }
}

void DungeonCityBuildingView::MountTree(const Record& b) {
    auto table = RefData();
    // tree_ covers a mounted panel and treeLoading_ the time until it arrives, so running _OnInit
    // again cannot mount a second one.
    if (!table || tree_ || treeLoading_) return;
    treeLoading_ = true;
    engine::Ref<DungeonCityBuildingView> self(this);
    // Ids are copied out now because the record passed by reference may be gone when the panel
    // arrives.
    const int32_t owner = b.get_User_id();
    const int32_t dungeon = b.get_Dungeon_id(), build = b.get_Build_id(), type = b.get_Build_type();
    Ext::InstantiatePoolUnit<TreeBuildingComponent>(
        *table, kTreeMount, TreeBuildingComponent::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<TreeBuildingComponent>)>(
            [self, owner, dungeon, build, type](engine::Ref<TreeBuildingComponent> tree) {
                if (!tree) return;
                if (!self) {
                    engine::Destroy(engine::Ref<engine::Object>(&tree->gameObject()));
                    return;
                }
                self->tree_ = tree;
                self->treeLoading_ = false;
                // Another player's tree keeps its mounted panel, but no state is asked for and no
                // callback is set.
                if (owner != QXUserInfo::GameUserId()) return;
                RequestFactory::SendQX8_BuildFunctionRequest(TreeBuildingComponent::kAskState,
                                                             dungeon, build, type);
                engine::Ref<DungeonCityBuildingView> view = self;
                tree->NetDataCallBack = [view](const TreeBuildingComponent::Record& d) {
                    if (view) view->AppendOutputType(d);
                };
            }));
}

// Reached through the tree panel's callback, which runs only for answers that carry outPutType.
void DungeonCityBuildingView::AppendOutputType(const TreeBuildingComponent::Record& d) {
    auto table = RefData();
    if (!table) return;
    // The title is rebuilt, so later answers do not pile their suffix onto earlier ones.
    Ext::SetText(*table, kTitle,
                 GetTitle() + Format(ConstDict::Instance().Get(kOutputTypeSuffix),
                                     DictText(kCurrencyNames, d.get_OutPutType())));
}

// Without a cost list neither panel is touched.
void DungeonCityBuildingView::ShowUpgrade(const Record& b) {
    auto table = RefData();
    const auto& costs = b.get_UpgradeConditionList();
    if (!table || !costs || costs->empty()) return;
    auto& consts = ConstDict::Instance();
    // Buildings other than the main one may not outgrow it. With a main city level of 5, a type 3
    // building at level 4 sees the costs, while at level 5 it sees the low panel, which names
    // level 6 as required. Type 0 is never held back here.
    const bool tooLow = b.get_Build_type() != 0 && b.get_Level() >= mainCityLevel;
    Ext::SetVisiable(*table, kCostPanel, !tooLow);
    Ext::SetVisiable(*table, kLowPanel, tooLow);
    if (tooLow) {
        Ext::SetText(*table, kLowTip1, consts.Get(kLowTip));
        Ext::SetText(*table, kLowTip2, Format(consts.Get(kLowLevel), mainCityLevel + 1));
        return;
    }
    Ext::SetText(*table, kUpgradeTime, Utils::GetTimeHHMMSS(b.get_Max_cd_time(), false, 1, false));
    std::vector<Resource> list;
    for (const auto& c : *costs)
        if (c) list.push_back(c);
    Ext::UpdateListRef<ItemData6, Resource>(
        *this, kCostGrid, kCostCell, costCells, list,
        Ext::SetMethod<ItemData6, Resource>([](engine::Ref<ItemData6> cell, const Resource& res) {
            if (cell) cell->SetResponse(res);
        }));
    Ext::Reposition(*table, kCostGrid, false);
}

// Whatever the key, the view closes at the end. An upgrade is handed to the map item first, with
// true for the gold button, and is skipped if that item no longer exists.
void DungeonCityBuildingView::OnFunction(int32_t keyCode) {
    if (keyCode == kMainCityKey) {
        auto& scenes = SceneMgr::Instance();
        if (scenes.Contain(DungeonCityView::SceneId))
            if (auto* city =
                    dynamic_cast<DungeonCityView*>(scenes.Get(DungeonCityView::SceneId).Get()))
                city->MoveToMainCity(true);
    } else if ((keyCode == kUpgradeKey || keyCode == kGoldKey) && BuildingItem) {
        BuildingItem->OnUpgrade(keyCode == kGoldKey);
    }
    OnBack();
}

// ---- the region information screen

void DungeonCityInfoView::_OnInit() {
    // Only answers of kind 0 carry the two texts shown here; other kinds leave the screen
    // unchanged.
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table || r->get_RespType() != 0) return;
    Ext::SetText(*table, kRanking, r->get_AllyRankingInfoStr().value_or(""));
    Ext::SetText(*table, kProduce, r->get_ProduceAllInfoStr().value_or(""));
}

// Needs only the dungeon id, so the title can be set before any answer has arrived.
void DungeonCityInfoView::ShowTitle(int32_t dungeonId) {
    if (auto table = RefData())
        Ext::SetText(*table, kTitle,
                     DictText(kRegionNames, dungeonId) + ConstDict::Instance().Get(kTitleSuffix));
}

// The strings are the names under which components and handlers are looked up, so they must stay
// in step with whatever refers to them when a class or method is renamed.
void RegisterBuildingView() {
    engine::ComponentTypes::RegisterOnce<DungeonCityInfoView>("DungeonCityInfoView");
    QXTriggerDelegate::Register<DungeonCityInfoView>("OnClose", &DungeonCityInfoView::OnClose);
    engine::ComponentTypes::RegisterOnce<DungeonCityBuildingView>("DungeonCityBuildingView");
    engine::ComponentTypes::RegisterOnce<TreeBuildingComponent>("TreeBuildingComponent");
    QXTriggerDelegate::Register<DungeonCityBuildingView>("OnFunction",
                                                         &DungeonCityBuildingView::OnFunction);
    QXTriggerDelegate::Register<TreeBuildingComponent>("OnFunction",
                                                       &TreeBuildingComponent::OnFunction);
}

}  // namespace qx::features::city
