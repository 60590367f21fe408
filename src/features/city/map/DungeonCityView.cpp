/*
 * Shows one region of the city map, as a single-city or a multi-city screen, and keeps its
 * buildings, caravans, camps and HUD panels in step with the server. SetDungeonId chooses the
 * region and asks for it; the answers are handled in _OnInit, which builds the map layout first
 * when the region is new and then fills it. Map pieces load asynchronously, counted down in
 * allLoadSize, and onLoadedMap runs when the count is done. dungeonId is the region wanted and
 * loadedDungeonId the one whose map was built last, and comparing the two decides between a
 * rebuild and an update.
 */
#include "features/city/map/DungeonCityView.h"

#include <algorithm>
#include <cmath>

#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "data/IThriftDataLoad.h"
#include "data/ThriftDataManager.h"
#include "dispatch/ResponseCacheMgr.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "engine/Time.h"
#include "features/city/activities/BarbarianInvade.h"
#include "features/city/activities/ExterminateBandit.h"
#include "features/city/map/DungeonCityBuildingView.h"
#include "features/city/map/DungeonCityCtrl.h"
#include "features/city/map/MultipleCityComponents.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameCache.h"
#include "protocol/QX8_AnnihilateRobberResponse.h"
#include "protocol/QX8_BuildFunctionResponse.h"
#include "protocol/QX8_ClanFightBarbariansInfo.h"
#include "protocol/QX8_ClanFightBarbariansResponse.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "protocol/QX8_DungeonPathResponse.h"
#include "protocol/QX8_TradeCaravanResponse.h"
#include "protocol/session/SessionTexts.h"
#include "requests/RequestFactory.h"
#include "shell/functions/NewTagMgr.h"
#include "shell/login/UILoadLevel.h"
#include "shell/mainui/QXMainUI.h"
#include "shell/tutorial/GuideManager.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/NoticeOverlay.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXSceneGoto.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/StageFit.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/UIRoot.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
namespace msg = com::tolvo::messages;
// The number of the layout goes into the braces, so layout 12 is read from the table "Map12".
constexpr const char* kMapName = "Map{0}";
// Barbarian and bandit camps start hidden until there is something to show.
// The barbarian camp and the bandits' marker show when there is something to show; 97410 and
// 97412 are this content's.
bool StartsHidden(int32_t templateId) {
    return templateId == 98013 || templateId == 98014 || templateId == 88013 ||
           templateId == 88014 || templateId == BarbarianBuilding::TemplateId ||
           templateId == ExterminateBanditBuilding::TemplateId;
}
// The panel of a freshly loaded object, unless a panel of its kind stands under the HUD
// already (another city screen loaded one meanwhile): then that one, and the new one goes.
template <class Panel>
Ref<Panel> KeepFirst(const Ref<shell::mainui::QXMainUI>& hud, const Ref<engine::GameObject>& obj) {
    // Returns null when the loaded object carries no such panel; the loader's ready callback then
    // reports false and LoadPanel drops the object.
    auto mine = obj->GetComponent<Panel>();
    if (!mine || !hud) return mine;
    // The search includes inactive objects, because HidePanels only switches panels off and leaves
    // them under the HUD. The new object is already parented there by LoadPanel, so it turns up in
    // this list itself and has to be skipped.
    for (auto& p : hud->gameObject().GetComponentsInChildren<Panel>(true))
        if (p && p != mine) {
            engine::DestroyImmediate(Ref<engine::Object>(obj.Get()));
            return p;
        }
    return mine;
}
// A single-city answer whose maps name a region other than the one shown.
bool OfAnotherRegion(const msg::QX8_DungeonAllResponse& r, int32_t region) {
    // A map that carries no region id is not counted as foreign, so such an answer is accepted.
    auto other = [region](const auto& map) {
        return map->__isset.dungeon_id && map->get_Dungeon_id() != region;
    };
    // The first map present in the list decides for the whole answer. With a list of nulls or no
    // list at all the single map is asked, and an answer with neither passes as ours.
    if (const auto& maps = r.get_DungeonMapList())
        for (const auto& m : *maps)
            if (m) return other(m);
    if (const auto& map = r.get_DungeonMap()) return other(map);
    return false;
}
// A region without an entry gives an empty name, so callers can join or show the result without a
// check.
std::string RegionName(int32_t region) {
    const auto* name =
        ConstDict::Instance().GetStringDictValue(DungeonCityView::kRegionNames, region);
    return name ? *name : std::string();
}
}  // namespace

// These three are static, so they outlive a screen. _OnEable reads the first two to reopen the
// last region of its own kind when nobody has chosen one.
int32_t DungeonCityView::LastestSingleDungeonId = 0;
int32_t DungeonCityView::LastestMultiDungeonId = 0;
std::vector<int32_t> DungeonCityView::loadedSingleDungeonId_;

// The variant is a flag in the screen's own data table. A missing table, a missing entry or a
// value that is not a bool all count as multi-city.
bool DungeonCityView::isSingleDungeon() {
    auto table = RefData();
    const auto* v = table ? table->FindValue(kSingle) : nullptr;
    return v && v->Is<bool>() && v->As<bool>();
}

// A region the table does not list reads as type 0.
bool DungeonCityView::IsMultiCityRegion(int32_t region) {
    return ConstDict::Instance().GetI32DictValue(kMapTypes, region, 0) == kMultiCityType;
}

// The kind of the region picks the screen here, while ScreenId goes by the flag of this instance.
// HandOver exists for the case where the two disagree.
int32_t DungeonCityView::ScreenFor(int32_t region) {
    return IsMultiCityRegion(region) ? SceneId : SingleSceneId;
}

int32_t DungeonCityView::ScreenId() { return isSingleDungeon() ? SingleSceneId : SceneId; }

// Packs a city index and a building number into one place id: the last four digits are the
// building, the rest the city. Build 10012 in city 2 gives 12 + 20000 = 20012. In city 3, own
// number 3000 gives 33000, which wraps to -32536, so ids must be compared after this conversion
// and not as plain sums.
int32_t DungeonCityView::BuildPosIdOf(int32_t buildId, int32_t cityIndex) {
    const int32_t own = buildId < 10000 ? buildId : buildId % 10000;
    // The place id is a signed 16-bit number on the layout: city 3 past 2767 wraps negative.
    return static_cast<int16_t>(static_cast<uint16_t>(own + cityIndex * 10000));
}

// ---- region

bool DungeonCityView::HandOver(int32_t region) {
    // One side says single and the other says multi, so unequal values mean that the region fits
    // this screen. A single screen with a multi-city region gives true against true and is handed
    // over.
    if (isSingleDungeon() != IsMultiCityRegion(region)) return false;
    // The other variant's screen takes the region; at the same level it replaces this one.
    SceneMgr::Instance().LoadAsync<DungeonCityView>(
        ScreenFor(region), [region](Ref<DungeonCityView> city) {
            // The kind is tested again before the region is set. Without this a screen of the
            // wrong kind would hand the region over once more from its own SetDungeonId, and the
            // two would go on without end.
            if (city && city->isSingleDungeon() != IsMultiCityRegion(region))
                city->SetDungeonId(region);
            else
                XLogger::LogWarning(
                    Format("The city screen of region {0} is of the other kind", region));
        });
    return true;
}

void DungeonCityView::SetDungeonId(int32_t value) {
    // Zero stands for no region chosen, so it never replaces the current one. The remembered
    // regions start at zero, which makes reopening with nothing remembered a harmless no-op.
    if (value == 0) return;
    // This comes before any field is touched: when the other screen takes the region, this one
    // keeps its dungeonId and its map as they were.
    if (HandOver(value)) return;
    dungeonId = value;
    shell::functions::NewTagMgr::Instance().SetDungeonId(value);
    allLoadSize = 0;
    // Zero makes _playAudio look up the sound of the new region; otherwise it would go on with the
    // cached id.
    backgroundAudioId = 0;
    // The map of this region was already built, so no completed build will follow to end the fade.
    if (loadedDungeonId == value) _OnCallFadeOut();
    if (isSingleDungeon()) {
        GameLevelInit();
        return;
    }
    LastestMultiDungeonId = value;
    // A multi-city map has no separate points to wait for, so its pieces alone decide when it is
    // complete.
    _needLoadDungeonGeneralSize = 0;
    RequestFactory::Send_QX8_DungeonRequest(kOpenCity, value, 0, 0, 0, 0, 0, 0, 0);
    LoadMultipleCityComponent(value);
    GameEventManager::Instance().Dispatch(
        GameEventConst::CHANGE_RETURN_ICON,
        std::make_shared<InputEventParam>(std::vector<std::any>{int32_t{999}}));
}

void DungeonCityView::GameLevelInit() {
    // The single-city map opens shifted: the content goes left, the view stays on the stage.
    if (auto table = RefData())
        if (auto map = table->GetEngineElement<widgets::Panel>(kCamera, true)) {
            // The two shifts cancel out for the window: with a shift of 100 the clip centre moves
            // by 100 and the panel by -100, so the visible frame stays put while the content
            // inside it lies 100 to the left.
            map->clipOffset = engine::Vector2{kSingleShift, 0};
            map->transform().set_localPosition(engine::Vector3(-kSingleShift, 0, 0));
        }
    // Each single-city region draws the cloud over its first opening, once per run.
    auto& shown = loadedSingleDungeonId_;
    // The search comes first and the setting second, so a region opened while cloud loading is off
    // is not recorded and can still show the cloud later. addCloudLoading is what later makes
    // onLoadedMap fade the cloud out.
    if (std::find(shown.begin(), shown.end(), dungeonId) == shown.end() &&
        QXGameInfo::EnableCloudLoading()) {
        addCloudLoading = true;
        shown.push_back(dungeonId);
        UILoadLevel::Load(nullptr, nullptr, UILoadLevel::LoadingStyle::Cloud, 0);
    }
    // Written only after HandOver has accepted the region for this kind of screen, so the
    // remembered single region is always one that this variant can open.
    LastestSingleDungeonId = dungeonId;
    // The map is not complete before the first map list has placed its points.
    _needLoadDungeonGeneralSize = 1;
    RequestFactory::Send_QX8_DungeonRequest(kOpenMaps, dungeonId, 0, 0, 0, 0, 0, 0, 0);
    // Without a HUD there is nowhere to hang the panel, and the map opens without it.
    if (auto* hud = Hud()) MountSinglePanel(*hud, dungeonId);
}

void DungeonCityView::SwitchRegion(int32_t region) {
    // The old region's caravans, barbecue and barbarian line go before the new region is set. If
    // SetDungeonId hands over to the other screen, this one has therefore been emptied already.
    ClearTrades();
    BarbecueClear();
    ClearBarbarinData();
    SetDungeonId(region);
    // A focus delay started by SetResponse may still be running. With the list empty Location
    // returns at once instead of moving the new map to a building of the old region.
    mList.clear();
}

// The region panels call this with the code of the pressed button, and WidgetModelPress sends 106
// through it as well. Codes not listed do nothing.
void DungeonCityView::OnFunction(int32_t keyCode) {
    auto& player = PlayerMgr::Instance();
    auto& consts = ConstDict::Instance();
    switch (keyCode) {
        case 101: {
            int32_t next = player.GetNextMultiDungeonId(dungeonId);
            if (next == -1) next = consts.GetI32DictValue(kMapTypes, 1, 0);
            SwitchRegion(next);
            break;
        }
        case 102: {
            int32_t prev = player.GetPrevMultiDungeonId(dungeonId);
            // With no earlier region the step back lands on the player's current multi-city
            // region.
            if (prev == -1) prev = player.GetCurrentMultiDungeonId();
            SwitchRegion(prev);
            break;
        }
        case 103: {
            // The region is copied before the load starts. The info screen opens later, and by
            // then dungeonId may have changed or this screen may be gone.
            const int32_t region = dungeonId;
            SceneMgr::Instance().LoadAsync(
                DungeonCityInfoView::SceneId,
                [region](SceneMgr::Viewer viewer) {
                    auto* info =
                        viewer ? dynamic_cast<DungeonCityInfoView*>(viewer.Get()) : nullptr;
                    // A failed load or a screen of another class ends here, before a request is
                    // sent whose answer nothing would show.
                    if (!info) return;
                    RequestFactory::SendQX8_DungeonInfoRequest(0, region);
                    info->ShowTitle(region);
                },
                false, false);
            break;
        }
        case 104:
        case 106:
        case 107: {
            // The three buttons differ only in the command text they read. Each {0} in it becomes
            // the region number.
            const int32_t id = keyCode == 104 ? kGoto104 : keyCode == 106 ? kGoto106 : kGoto107;
            std::string cmd = consts.Get(id);
            const std::string region = std::to_string(dungeonId);
            // After a replacement the search goes on behind the inserted digits. For "{0},{0}" and
            // region 12 the first hit at 0 gives "12,{0}", the next search starts at 2 and finds
            // the second mark at 3. An empty command is not run.
            for (auto at = cmd.find("{0}"); at != std::string::npos;
                 at = cmd.find("{0}", at + region.size()))
                cmd.replace(at, 3, region);
            if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
            break;
        }
        case 108:
            RequestFactory::Send_QX8_DungeonRequest(kCommand108, dungeonId, 0, 0, 0, 0, 0, 0, 0);
            break;
        default:
            break;
    }
}

// ---- the barbarian camp

OutPtr DungeonCityView::BarbarianInit(const InputPtr& input) {
    // Handles the answer in three independent steps: the camp on the map, the count-down line in
    // the panel, and the defended building. The later steps run even when the camp itself has
    // nothing to show.
    auto r =
        input ? input->GetParam<std::shared_ptr<msg::QX8_ClanFightBarbariansResponse>>(0) : nullptr;
    if (!r) return nullptr;
    // Before any function piece is in there is no camp object to update. The state is not lost, as
    // PostprocessingRequest asks for it again when the map completes.
    if (!funcs.empty()) ApplyCamp(*r);
    // The camp has a count-down of its own; without a camp the count-down is the invasion's.
    // Once the camp stands the invasion has come: its "arrive in" line goes.
    if (r->get_AttackInfo())
        ClearBarbarinData();
    else if (r->__isset.countdown)
        VisibleBararianTime(r->get_Countdown());
    // An answer about the camp alone names no building, and then the part below does not apply.
    // The same goes for a building that has not been placed.
    if (!r->__isset.dungeon_build_id) return nullptr;
    auto building = GetBuilding(r->get_Dungeon_build_id());
    if (!building) return nullptr;
    if (const auto& defence = r->get_DefensiveInfo()) {
        // The text comes after the camp step above, which may have hidden the line; in the other
        // order the defence text could be wiped by ClearBarbarinData.
        ShowBarbarianDefenFightTip();
        building->BararianProcess(defence->get_InstanceId());
        building->UpdateBararianStateData(defence->get_State(), defence->get_Npc_num(),
                                          defence->get_Npc_max_num());
        // The building stays blocked until UpdateBararianProgressOur reports that the defence
        // held. ClearCollectCDTime also leaves blocked buildings alone.
        building->SetBuildingState(DungeonCityBuildingItem::kBlocked);
        ScrollIntoView(Ref<engine::Transform>(&building->transform()));
    }
    // Defence and award are tested separately, so an answer that carries both shows both.
    if (r->get_DefensiveAward()) {
        building->DisplayBararianAward(true);
        ScrollIntoView(Ref<engine::Transform>(&building->transform()));
    }
    return nullptr;
}

void DungeonCityView::ScrollIntoView(const Ref<engine::Transform>& target) {
    // Just far enough to bring it clear of the HUD, not to the centre: the window's own middle
    // lies under the mini chat and the region panels.
    const auto map = GetMapCamera();
    if (!map || !target) return;
    const auto& [camera, panel, scroll] = *map;
    // In the map's parent's space: the target where it is now, the free part where it stands.
    const auto at = camera->localPosition();
    // The bounds come relative to the map, so adding the map's own position gives them in the
    // space of its parent. The free edges are brought into that same space below by taking off the
    // parent's position.
    const auto b = widgets::CalculateRelativeWidgetBounds(*camera, *target);
    const auto holder = camera->parent() ? camera->parent()->localPosition() : engine::Vector3{};
    // Returns how far to move along one axis. With a free part from -400 to 300, a target from 350
    // to 450 gives 300 - 450 = -150, and one from -450 to -350 gives 50. A target wider than the
    // free part is centred on it, since no move could clear both edges; one already inside gives
    // 0.
    auto along = [](float lo, float hi, float freeLo, float freeHi) {
        if (hi - lo > freeHi - freeLo) return (freeLo + freeHi - lo - hi) / 2;
        if (lo < freeLo) return freeLo - lo;
        if (hi > freeHi) return freeHi - hi;
        return 0.f;
    };
    // An axis the map cannot be dragged along stays still, or the map would be left at a place the
    // player could not drag it back from.
    const float dx =
        scroll->canMoveHorizontally()
            ? along(b.min.x + at.x, b.max.x + at.x, kFreeLeft - holder.x, kFreeRight - holder.x)
            : 0.f;
    const float dy =
        scroll->canMoveVertically()
            ? along(b.min.y + at.y, b.max.y + at.y, kFreeBottom - holder.y, kFreeTop - holder.y)
            : 0.f;
    // The squared length is compared, so a move shorter than about 0.3 units starts no spring.
    if (dx * dx + dy * dy <= 0.1f) return;
    // The target is rounded to whole units, and the depth is kept.
    widgets::SpringPanel::Begin(
        camera->gameObject(),
        engine::Vector3(std::nearbyint(at.x + dx), std::nearbyint(at.y + dy), at.z), kFocusStrength,
        true);
}

// Gives all three parts or nothing, so callers need one check and can then use transform, panel
// and scroll freely. A panel that does not clip counts as missing, because it has no window to
// measure against.
std::optional<DungeonCityView::MapCamera> DungeonCityView::GetMapCamera() {
    auto table = RefData();
    auto camera = table ? table->GetEngineElementTransform(kCamera) : Ref<engine::Transform>{};
    if (!camera) return std::nullopt;
    auto panel = camera->gameObject().GetComponent<widgets::Panel>();
    auto scroll = camera->gameObject().GetComponent<widgets::ScrollView>();
    if (!panel || !panel->clips() || !scroll) return std::nullopt;
    return MapCamera{camera, panel, scroll};
}

void DungeonCityView::UpdateScrollHints() {
    auto table = RefData();
    if (!table) return;
    // Both start false, so without a usable camera or with a map that does not scroll sideways the
    // two arrows are hidden.
    bool left = false, right = false;
    if (const auto map = GetMapCamera(); map && map->scroll->canMoveHorizontally()) {
        // Ground past the window's side by more than a nudge: the map drags that way.
        const auto b = map->scroll->bounds();
        // These are the window's left and right edges: centre 0 and width 1000 give -500 and 500.
        // With a slack of 30, content from -600 to 520 shows the left arrow only, as 520 is not
        // past 530.
        const float lo = map->panel->finalClipCenter().x - map->panel->clipSize.x / 2;
        const float hi = lo + map->panel->clipSize.x;
        left = b.min.x < lo - kScrollHintSlack;
        right = b.max.x > hi + kScrollHintSlack;
    }
    Ext::SetVisiable(*table, kScrollLeft, left);
    Ext::SetVisiable(*table, kScrollRight, right);
}

// The camp exists only as a component on one of the map's function items, so this is null until
// that piece has loaded, and again after ClearMap.
Ref<BarbarianBuilding> DungeonCityView::Camp() const {
    auto f = GetFuncItemByType(kCampFunction);
    return f ? f->gameObject().GetComponent<BarbarianBuilding>() : Ref<BarbarianBuilding>{};
}

Ref<ExterminateBanditBuilding> DungeonCityView::BanditMarker() const {
    auto f = GetFuncItemByType(kBanditFunction);
    return f ? f->gameObject().GetComponent<ExterminateBanditBuilding>()
             : Ref<ExterminateBanditBuilding>{};
}

void DungeonCityView::VisibleBararianTime(int32_t seconds) {
    // Until the panel is there the time is dropped, not stored.
    if (!panel1_) return;
    // The region is fixed when the count-down starts. A later switch does not change which
    // region's invasion is asked for at its end.
    const int32_t region = dungeonId;
    panel1_->ShowBarbarianTip(seconds, ConstDict::Instance().Get(kBarbarianPrefix), [region] {
        // The invasion is due: ask what it brought.
        RequestFactory::SendQX8_ClanFightBarbariansRequest(kInvasionDue, region, 0, nullptr, 0, 0);
    });
}

void DungeonCityView::ShowBarbarianDefenFightTip() {
    if (panel1_) panel1_->ShowBarbarianTip(ConstDict::Instance().Get(kDefenceText));
}

void DungeonCityView::ClearBarbarinData() {
    // Touches only the line in the panel. The camp object on the map is the business of ApplyCamp.
    if (panel1_) panel1_->HideBarbarinaTip();
}

OutPtr DungeonCityView::UpdateBararianProgressOur(const InputPtr& input) {
    // The event carries the building id first and the new state second. Both must be present and
    // the building must be on the map, or nothing is changed.
    const auto buildId = input ? input->IntegerAt(0) : std::nullopt;
    if (!buildId) return nullptr;
    auto info = input->GetParam<std::shared_ptr<msg::QX8_ClanFightBarbariansInfo>>(1);
    auto building = GetBuilding(static_cast<int32_t>(*buildId));
    if (!info || !building) return nullptr;
    // The numbers are brought up to date for every state, while the switch below acts only on the
    // two that end the fight.
    building->UpdateBararianStateData(info->get_State(), info->get_Npc_num(),
                                      info->get_Npc_max_num());
    switch (info->get_State()) {
        case kBuildingDestroyed:
            building->DisplayBararianWarfare(false);
            // A destroyed building goes on being blocked; only a held defence returns it to idle.
            // In both cases the fight display and the panel's line end.
            building->SetBuildingState(DungeonCityBuildingItem::kBlocked);
            building->DisplayBuildingDestroy(true);
            building->DisplayBuildingName(false);
            building->ShowBuildingBreakImg();
            ClearBarbarinData();
            break;
        case kDefenceHeld:
            building->DisplayBararianAward(true);
            building->DisplayBararianWarfare(false);
            building->SetBuildingState(DungeonCityBuildingItem::kIdle);
            ClearBarbarinData();
            break;
        default:
            break;
    }
    return nullptr;
}

OutPtr DungeonCityView::VisibleBararianInvadeTime(const InputPtr& input) {
    const auto seconds = input ? input->IntegerAt(0) : std::nullopt;
    // An event without a number is ignored, which leaves a count-down already running as it is.
    if (seconds) VisibleBararianTime(static_cast<int32_t>(*seconds));
    return nullptr;
}

OutPtr DungeonCityView::CollectedDefendBarbarinAward(const InputPtr& input) {
    const auto buildId = input ? input->IntegerAt(0) : std::nullopt;
    if (!buildId) return nullptr;
    if (auto building = GetBuilding(static_cast<int32_t>(*buildId)))
        building->DisplayBararianAward(false);
    return nullptr;
}

void DungeonCityView::ApplyCamp(const msg::QX8_ClanFightBarbariansResponse& info) {
    const auto* r = &info;
    // Looked up each time and not kept, because ClearMap destroys the function items and a new
    // build makes others.
    auto element = GetFuncItemByType(kCampFunction);
    if (!element) return;
    auto& object = element->gameObject();
    // The piece was switched off on loading by StartsHidden, so it has to be made opaque and
    // active before it can be seen.
    auto opaque = [&object] {
        if (auto w = object.GetComponent<widgets::Widget>()) w->set_alpha(1);
        object.SetActive(true);
    };
    auto campRef = object.GetComponent<BarbarianBuilding>();
    // Neither an attack nor an award means that there is no camp, and the object is hidden again.
    // This also takes away a camp that an earlier answer had shown.
    if (!r->get_AttackInfo() && !r->get_AttackAward()) {
        object.SetActive(false);
        return;
    }
    opaque();
    if (!campRef) return;
    auto& camp = *campRef;
    const int32_t region = dungeonId;
    if (const auto& attack = r->get_AttackInfo()) {
        // Region and instance are copied into the callback, so it does not depend on this answer
        // or on the region still being shown when it is pressed.
        const int32_t instance = attack->get_InstanceId();
        // Set before Init, which starts the count-down, so the callback of an earlier attack with
        // its old instance cannot answer for this one. The instance is sent with code 1 only;
        // other codes send 0.
        camp.OpertionCallBack = [region, instance](int32_t code) {
            // The count-down's end (code 0) asks the invasion state again.
            RequestFactory::SendQX8_ClanFightBarbariansRequest(
                static_cast<int8_t>(code), region, code == 1 ? instance : 0, nullptr, 0, 0);
        };
        camp.Init(attack, r->get_Countdown());
        // Only the first camp after a login brings the camera to it.
        if (!GameCache::BarbarianFocus) {
            GameCache::BarbarianFocus = true;
            ScrollIntoView(Ref<engine::Transform>(&camp.transform()));
        }
    } else {
        // Only the award is left, so the fight's state is taken down first. The callback is
        // replaced as well, because the one from the attack would still send the old instance.
        camp.DestroyState();
        camp.OpertionCallBack = [region](int32_t code) {
            RequestFactory::SendQX8_ClanFightBarbariansRequest(static_cast<int8_t>(code), region, 0,
                                                               nullptr, 0, 0);
        };
        ScrollIntoView(Ref<engine::Transform>(&camp.transform()));
    }
}

// ---- the bandits' marker

OutPtr DungeonCityView::ExterminateBanditInit(const InputPtr& input) {
    auto r =
        input ? input->GetParam<std::shared_ptr<msg::QX8_AnnihilateRobberResponse>>(0) : nullptr;
    // Like the camp, the marker is part of the map. An answer that finds no marker changes
    // nothing, and the map's completion asks again.
    if (r) ApplyBandits(*r);
    return nullptr;
}

void DungeonCityView::ApplyBandits(const msg::QX8_AnnihilateRobberResponse& r) {
    auto element = GetFuncItemByType(kBanditFunction);
    if (!element) return;
    auto& object = element->gameObject();
    if (auto w = object.GetComponent<widgets::Widget>()) w->set_alpha(1);
    // The marker is visible only while a count-down runs; an answer without one, or with zero,
    // hides it. The icons below are still set, so they are right when it shows again.
    object.SetActive(r.__isset.countDown && r.get_CountDown() > 0);
    auto marker = object.GetComponent<ExterminateBanditBuilding>();
    if (!marker) return;
    // Copied for the callback, so the end of the count-down asks about the region the marker
    // belonged to.
    const int32_t region = dungeonId;
    // Assigned before SetTickTime, so the end of the new count-down already finds the callback for
    // this region.
    marker->TickTimeInvoke = [region] {
        RequestFactory::SendQX8_AnnihilateRobberRequest(0, region, 0, 0);
    };
    marker->SetTickTime(r.get_CountDown());
    marker->ShowFightIcon(r.get_IsFight());
    marker->ShowAwardIcon(r.get_IsAward());
}

// ---- life cycle

std::vector<std::pair<int32_t, GameEventHandler>> DungeonCityView::Handlers() {
    // The list is built twice, in _OnStart to register and in _OnDestroy to unregister. An event
    // added here is thereby covered on both sides, and one registered elsewhere would not be
    // removed.
    const auto token = Token();
    return {
        {GameEventConst::JION_ALLY_RESPONSE,
         GameEventHandler::Bind<&DungeonCityView::JionAlly>(this, token)},
        {GameEventConst::LEAVE_ALLY_RESPONSE,
         GameEventHandler::Bind<&DungeonCityView::LeaveAlly>(this, token)},
        {GameEventConst::WIDGET_MODEL_PRESS,
         GameEventHandler::Bind<&DungeonCityView::WidgetModelPress>(this, token)},
        {GameEventConst::THE_FIRST_TIME_ALIGNMENT,
         GameEventHandler::Bind<&DungeonCityView::TheFirstTimeAlignment>(this, token)},
        {GameEventConst::DUNGEON_CITY_VIEW_BUILD,
         GameEventHandler::Bind<&DungeonCityView::DungeonCityViewBuildData>(this, token)},
        {GameEventConst::BARBARIAN_INIT,
         GameEventHandler::Bind<&DungeonCityView::BarbarianInit>(this, token)},
        {GameEventConst::UPDATE_BARARIAN_PROGRESS_OUR,
         GameEventHandler::Bind<&DungeonCityView::UpdateBararianProgressOur>(this, token)},
        {GameEventConst::VISIBLE_BARARIAN_INVADE_TIME,
         GameEventHandler::Bind<&DungeonCityView::VisibleBararianInvadeTime>(this, token)},
        {GameEventConst::COLLECTED_DEFEND_BARBARIAN_AWARD,
         GameEventHandler::Bind<&DungeonCityView::CollectedDefendBarbarinAward>(this, token)},
        {GameEventConst::EXTERMINATEBANDIT_INIT,
         GameEventHandler::Bind<&DungeonCityView::ExterminateBanditInit>(this, token)},
        {GameEventConst::UPDATE_BARBECUE_STATE,
         GameEventHandler::Bind<&DungeonCityView::UpdateBarbecueState>(this, token)},
    };
}

void DungeonCityView::_OnStart() {
    QXSceneViewer::_OnStart();
    FitMapToStage();
    // Started at most once per screen, and for both variants, which is why it stands before the
    // return for single-city screens. The Ref is tested on each tick because the screen may go
    // first.
    if (!scrollHints_) {
        Ref<DungeonCityView> self(this);
        scrollHints_ = QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                                                 [self] {
                                                                     if (self)
                                                                         self->UpdateScrollHints();
                                                                 }),
                                            0.f, kScrollHintPeriod, this);
    }
    // The alliance, camp and caravan events concern multi-city regions, so a single-city screen
    // registers none of them. started_ keeps a second start from registering the handlers twice
    // and ticking two clocks.
    if (isSingleDungeon() || started_) return;
    started_ = true;
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
    Ref<DungeonCityView> self(this);
    // Drives SecondTick, which counts down to the moment a caravan's goods can be collected.
    secondTick_ = QXTickHelper::SecondUpdate(QXTickHelper::Action(Token(),
                                                                  [self] {
                                                                      if (self) self->SecondTick();
                                                                  }),
                                             this);
}

void DungeonCityView::FitMapToStage() {
    // The layout's window is the design screen's; a wider screen would show black past it.
    auto table = RefData();
    auto map =
        table ? table->GetEngineElement<widgets::Panel>(kCamera, true) : Ref<widgets::Panel>{};
    if (map) CoverStage(*map);
}

void DungeonCityView::_OnDestroy() {
    // The managers are asked for only if they still exist: at shutdown they may be gone, and
    // Instance would be the wrong call to make then. The same holds for the controller and the
    // dialogs below.
    if (started_ && GameEventManager::HasInstance())
        // Only our own handlers: others listen to the alliance and press events too.
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
    started_ = false;
    if (secondTick_) secondTick_->Dispose();
    // Comes while the screen's own members are whole, because ClearTrades walks the caravan lists
    // and the bubbles.
    if (DungeonCityCtrl::HasInstance()) ClearTrades();
    ReleasePlayer();
    // The panels belong to the HUD and are only switched off here, ready for the next city screen
    // to take over.
    HidePanels();
    if (awardMonitor_ && DialogMgr::HasInstance()) DialogMgr::Instance().Unregist(awardMonitor_);
    awardMonitor_.reset();
    QXSceneViewer::_OnDestroy();
}

void DungeonCityView::_OnEable() {
    QXSceneViewer::_OnEable();
    // The animators restart on re-activation: each caravan resumes where it stood.
    for (const auto& [owner, list] : horses)
        for (const auto& h : list)
            if (h) h->AwakeAnimator();
    Ref<DungeonCityView> self(this);
    // Gives whoever opened the screen half a second to choose a region. If dungeonId is still 0
    // after that, the last region of this kind is opened; a region set meanwhile wins.
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [self] {
                                                   if (!self || self->dungeonId != 0) return;
                                                   self->SetDungeonId(self->isSingleDungeon()
                                                                          ? LastestSingleDungeonId
                                                                          : LastestMultiDungeonId);
                                               }),
                          0.5f, this);
}

void DungeonCityView::_OnCachePush() {
    QXSceneViewer::_OnCachePush();
    // Only the wanted region is cleared. loadedDungeonId and the built map stay, so _OnRevert can
    // restore the region and _OnCachePop can tell whether the map may be shown again without a
    // rebuild.
    dungeonId = 0;
    isRevertFromFight = false;
    isTheFirstTime = false;
    // Caravans do not go into the cache with the map. They start anew from the answers that follow
    // on the return.
    ClearTrades();
    ClearBarbarinData();
    HidePanels();
}

void DungeonCityView::_OnCachePop() {
    // The kept map can be shown at once only if it is the map of the region now wanted. Otherwise
    // the return is handled as a load still to come.
    if (dungeonId != 0 && dungeonId == loadedDungeonId)
        QXSceneViewer::_OnCachePop();
    else
        _OnHandleCachePop();
    IsInCache = false;
    // The map may be old by now even when it is the right one, so its state is asked for again.
    if (dungeonId != 0)
        RequestFactory::Send_QX8_DungeonRequest(kOpenCity, dungeonId, 0, 0, 0, 0, 0, 0, 0);
    // The two variants share the HUD, so each switches on its own panels, and the multi-city one
    // also switches off the single-city panel.
    if (isSingleDungeon()) {
        if (panel4_) panel4_->gameObject().SetActive(true);
        return;
    }
    if (panel1_) panel1_->gameObject().SetActive(true);
    if (panel2_) panel2_->gameObject().SetActive(true);
    if (panel4_) panel4_->gameObject().SetActive(false);
}

// Undoes what _OnCachePush did to the region: the map was kept, so the region it was built for
// becomes the wanted one again.
void DungeonCityView::_OnRevert() { dungeonId = loadedDungeonId; }

void DungeonCityView::_OnForceground(bool topViewerIsfullScreen) {
    QXSceneViewer::_OnForceground(topViewerIsfullScreen);
    if (needCheckDungeonProgress) CheckDungeonProgress(true);
    auto& cache = dispatch::ResponseCacheMgr::Instance();
    // Answers that _OnInit set aside while another screen was on top are taken out one by one and
    // applied in turn. The fight flag is set before each is handed on, because SetOwnCity reads it
    // and then leaves the map where the player had it.
    while (auto cached = cache.TryGet<Record>(ScreenId())) {
        isRevertFromFight = cached->get_RespType() == kFightAnswer;
        SetQXThriftData(cached);
    }
    // Screens cached below the city that may go are let go while the city is on top.
    if (!isSingleDungeon()) SceneMgr::Instance().ReduceScenes();
    // Set again here because another screen may have set its own region while this one was
    // covered.
    shell::functions::NewTagMgr::Instance().SetDungeonId(dungeonId);
}

void DungeonCityView::_playAudio() {
    // No lookup is made while the application is closing.
    if (QXBaseBehaviour::ApplicationIsQuitting()) return;
    // The id is kept after the first lookup and cleared by SetDungeonId, so it is found once per
    // region.
    if (backgroundAudioId == 0) backgroundAudioId = GetBackgroundAudioId();
    _playAudio(backgroundAudioId);
}

void DungeonCityView::OnCallLoaded() {
    // Reports loaded at once only when the map of the wanted region was already built. For a new
    // map the base method is called later, from onLoadedMap.
    if (dungeonId != 0 && dungeonId == loadedDungeonId)
        QXSceneViewer::OnCallLoaded();
    else
        _OnLoadedScene();
}

void DungeonCityView::HandleGotoExtraEvent(int32_t extraId) {
    // A value from 1 up is the region itself. For a single-city screen 0 means the player's
    // current region and -1 the one before it: with current region 7, -1 asks for the predecessor
    // of 7. Values below -1 do nothing there.
    if (extraId >= 1) {
        SetDungeonId(extraId);
        return;
    }
    auto& player = PlayerMgr::Instance();
    int32_t id = 0;
    if (isSingleDungeon()) {
        if (extraId < -1) return;
        const int32_t current = player.GetCurrentSingleDungeonId();
        // Without a current region there is no predecessor to ask for, so the result is 0 and the
        // check below stops.
        id = extraId == 0 ? current : (current < 1 ? 0 : player.GetPrevSingleDungeonId(current));
        if (id < 1) {
            XLogger::Log("Find Single DungeonId Error");
            return;
        }
    } else {
        // On a multi-city screen every value below 1 leads to the current region.
        id = player.GetCurrentMultiDungeonId();
        if (id < 1) {
            XLogger::Log("Find Mutil DungeonId Error");
            return;
        }
    }
    SetDungeonId(id);
}

// Only stores the level. It is used up by onLoadedMap or CheckSelfBuildingProgress, whichever
// finds the level's item first, so it can be set before the map exists.
void DungeonCityView::HandleGotoMsg(const std::string& msg) {
    // Not a number: the level to focus stays as it was.
    if (const auto value = session::ParseInt32Text(msg)) gotoLevelId = *value;
}

namespace {
// The button the tutorial's registry keeps under the function id; one made while no registry
// was there is still found on the open screens.
Ref<QXUIEventTrigger> GuideTrigger(int32_t functionId) {
    // The registry is asked first. An entry that is not an event trigger is passed over, and the
    // search of the open screens follows.
    auto& guide = shell::tutorial::GuideManager::Instance();
    if (guide.ContainFunctionId(functionId))
        if (auto* trigger = dynamic_cast<QXUIEventTrigger*>(guide.FindFunction(functionId)))
            return Ref<QXUIEventTrigger>(trigger);
    return scenegoto::FindFunction(functionId);
}
}  // namespace

void DungeonCityView::HandleGotoFunction(int32_t functionId) {
    // The press comes in the callback of the focus, so the button has been brought into view
    // first. It may be destroyed in between, hence the second test.
    auto focusThenPress = [](const Ref<QXUIEventTrigger>& trigger) {
        trigger->Focus([trigger] {
            if (trigger) trigger->HandleTriggers(true, false, scenegoto::EventTypes());
        });
    };
    if (auto trigger = GuideTrigger(functionId)) {
        focusThenPress(trigger);
        return;
    }
    // The tick outlives this call, so the flag is shared between the action and the stop
    // condition. The action tests it as well, so one more tick before the stop takes effect cannot
    // press the button twice.
    auto found = std::make_shared<bool>(false);
    // The button may belong to something still loading, so the search is repeated at a fixed
    // interval until it succeeds or the screen goes.
    QXTickHelper::Repeat(
        QXTickHelper::Action(Token(),
                             [functionId, found, focusThenPress] {
                                 if (*found) return;
                                 auto trigger = GuideTrigger(functionId);
                                 if (!trigger) return;
                                 *found = true;
                                 focusThenPress(trigger);
                             }),
        scenegoto::FunctionRetry, scenegoto::FunctionRetry, [found] { return *found; }, this);
}

// ---- answers

void DungeonCityView::_OnInit() {
    const auto& r = QXThriftData();
    // The screen can be initialised before any answer is there; then there is nothing to apply
    // yet.
    if (!r) return;
    if (isSingleDungeon()) {
        OnNetGameLevelData();
        return;
    }
    // A fight's result would change the city unseen under another screen. It is put aside under
    // this screen's id and taken up in _OnForceground.
    if (!IsTopViewer && r->get_RespType() == kFightAnswer) {
        dispatch::ResponseCacheMgr::Instance().Cache(ScreenId(), r);
        return;
    }
    // The cities come first, as they may start a new map and create the buildings. The single
    // building and the paths after them only update items that already exist.
    if (r->get_DungeonMapResponse()) SetCities(*r->get_DungeonMapResponse());
    if (r->get_DungeonBuildResponse()) SetResponse(r->get_DungeonBuildResponse());
    if (r->get_DungeonResponse() && r->get_DungeonResponse()->get_DungeonPathList())
        for (const auto& path : *r->get_DungeonResponse()->get_DungeonPathList())
            if (path)
                if (auto item = GetLevelItem(path->get_Dungeon_build_id()))
                    item->SetQXThriftData(path);
    updateDungeonLeader();
    UpdateFreeNum();
    CityGoto();
    // Tested after the cities, because SetCities may have started a build. With a build running,
    // onLoadedMapItem sends these requests at its end; without one, this is the place that sends
    // them.
    if (allLoadSize == 0 && !building_) PostprocessingRequest();
}

void DungeonCityView::OnNetGameLevelData() {
    const auto& r = QXThriftData();
    // The single-city counterpart of the rule in _OnInit, with its own kind of fight answer.
    if (!IsTopViewer && r->get_RespType() == kSingleFight) {
        dispatch::ResponseCacheMgr::Instance().Cache(ScreenId(), r);
        return;
    }
    // The level map asks the same kinds for its own region: another region's maps are not ours.
    if (OfAnotherRegion(*r, dungeonId)) return;
    // The layout goes first, since building it clears the dungeon points; points placed before it
    // would be lost. An answer without a map id, or for the map already built, leaves the ground
    // alone.
    if (r->__isset.mapId && loadedDungeonId != dungeonId) loadDungeonMap(r->get_MapId());
    if (const auto& maps = r->get_DungeonMapList()) {
        std::vector<std::shared_ptr<MapRecord>> list;
        // Null entries are dropped here, so updateDungeons gets real maps only.
        for (const auto& m : *maps)
            if (m) list.push_back(m);
        updateDungeons(list);
    }
    if (const auto& general = r->get_DungeonGeneral()) updateDungeonGeneral(general);
    if (const auto& map = r->get_DungeonMap()) updateDungeons(map);
}

void DungeonCityView::SetCities(const OrderedMap<int32_t, std::shared_ptr<City>>& cities) {
    if (cities.empty()) return;
    // The first city speaks for the whole answer: if it belongs to another region, or is null,
    // nothing is taken over.
    const auto& first = cities.begin()->second;
    if (!first || first->get_Dungeon_id() != dungeonId) return;
    // The player's own city is handled before all buildings, whatever its index. It may start the
    // map's build, and CreateBuilding needs the new layout to find the places.
    for (const auto& [index, city] : cities)
        if (city && city->get_User_id() == QXUserInfo::GameUserId()) {
            SetOwnCity(city);
            break;
        }
    // Only cities that have buildings are carried on. If none has, the buildings already standing
    // are left as they are.
    OrderedMap<int32_t, BuildList> built;
    for (const auto& [index, city] : cities)
        if (city && city->get_BuildList() && !city->get_BuildList()->empty())
            built[index] = city->get_BuildList();
    if (built.empty()) return;
    UpdateBuilding(built);
    // The trade paths need both the layout and the cities, so they are added after the buildings.
    // The caravan request follows, as its answer starts caravans that travel on these paths.
    DungeonCityCtrl::Instance().AddTradePathData(newMapData, built);
    RequestFactory::SendQX8_TradeCaravanRequest(4, dungeonId, 0);
}

void DungeonCityView::SetOwnCity(const std::shared_ptr<City>& city) {
    if (city->get_Dungeon_name()) {
        dungeonName = *city->get_Dungeon_name();
        // Name and forces are kept even when the panels are not there yet. The panel loaders in
        // MountPanels and MountSinglePanel fill them in on arrival.
        maxForces_ = city->get_Max_forces();
        if (panel1_) {
            panel1_->SetDungeonName(dungeonName);
            panel1_->SetMaxForces(std::to_string(city->get_Max_forces()));
        }
        if (panel2_) panel2_->SetDungeonName(dungeonName);
        if (panel4_ && isSingleDungeon()) panel4_->SetDungeonName(dungeonName);
    }
    // A new region builds its map. For the same region the view goes back to the main hall, except
    // after an update or a fight, where the player's place on the map is kept. While a build is
    // running the move is not held to the bounds, as the ground is not complete.
    if (loadedDungeonId != dungeonId) {
        loadDungeonMap(city);
    } else if (QXThriftData()->get_RespType() != kUpdateAnswer && !isRevertFromFight) {
        MoveTo(mainCityObj, false, nullptr, !building_, 12);
    }
}

void DungeonCityView::updateDungeonLeader() {
    const auto& r = QXThriftData();
    // Also called at the end of a map build: the first answer comes before the function items
    // exist, and this second pass finds them.
    if (isSingleDungeon() || !r) return;
    if (const auto& cities = r->get_DungeonMapResponse()) {
        // City slots 2 and 3 that nobody occupies show the tips of function types 10 and 11,
        // provided that the own main city has at least level 1. With cities 1 and 2 in the answer,
        // 10 is hidden and 11 is shown.
        const bool open = MainCityLevel >= 1;
        setDungeonAllyTipVisiable(10, open && cities->find(2) == cities->end());
        setDungeonAllyTipVisiable(11, open && cities->find(3) == cities->end());
        setDungeonAllyTipVisiable(13, false);
        setDungeonAllyTipVisiable(14, false);
    }
    if (r->get_Dungeon_leader_user_name())
        if (auto leader = GetFuncItemByType(0))
            if (auto table = leader->RefData()) {
                // The name is text a player chose. Escaping keeps marks in it from being read as
                // colours or other formatting.
                Ext::SetText(*table, 2, widgets::EscapeMarkup(*r->get_Dungeon_leader_user_name()));
                Ext::SetText(*table, 1,
                             RegionName(dungeonId) + ConstDict::Instance().Get(kLeaderSuffix));
            }
}

void DungeonCityView::UpdateFreeNum() {
    // Only an answer that sets the number changes the display, so an answer without it does not
    // reset the panel to 0.
    const auto& r = QXThriftData();
    if (!r || !r->__isset.freeNum || !panel2_) return;
    panel2_->SetFreeNumber(r->get_QueueTips().value_or(std::string()), r->get_FreeNum());
}

void DungeonCityView::CityGoto() {
    const auto& r = QXThriftData();
    if (!r || !r->get_CmdGoto() || r->get_CmdGoto()->empty()) return;
    // The server writes these lists.
    GotoRunner::Goto(*r->get_CmdGoto(), GotoSource::Server, nullptr);
}

void DungeonCityView::PostprocessingRequest() {
    // Both answers are shown on function items of the map. They are therefore asked for when the
    // map is complete, and not together with the region.
    RequestFactory::SendQX8_ClanFightBarbariansRequest(0, dungeonId, 0, nullptr, 0, 0);
    RequestFactory::SendQX8_AnnihilateRobberRequest(0, dungeonId, 0, 0);
}

// ---- region panels

shell::mainui::QXMainUI* DungeonCityView::Hud() {
    // Each step may be missing, and a null result is normal. Callers then leave out the panels.
    auto* game = GameMgr::HasInstance() ? GameMgr::Instance().Get() : nullptr;
    auto* notice = game ? dynamic_cast<NoticeSceneView*>(game->noticeView()) : nullptr;
    return notice ? dynamic_cast<shell::mainui::QXMainUI*>(notice->MainUI()) : nullptr;
}

void DungeonCityView::LoadMultipleCityComponent(int32_t region) {
    if (auto* hud = Hud()) MountPanels(*hud, region);
}

void DungeonCityView::MountSinglePanel(shell::mainui::QXMainUI& hud, int32_t region) {
    // A panel left under the HUD by another screen is taken over, even if it is switched off.
    if (!panel4_) panel4_ = hud.gameObject().GetComponentInChildren<MultipleCityComponent4>(true);
    if (panel4_) {
        panel4_->gameObject().SetActive(true);
        panel4_->Init(region);
        return;
    }
    // One load at a time: a quick second change of region relies on the load already running,
    // whose callback reads dungeonId when it finishes and so fits the later region.
    if (_loading4) return;
    Ref<DungeonCityView> self(this);
    Ref<shell::mainui::QXMainUI> owner(&hud);
    LoadPanel(hud, kPanel4Mount, kPanel4Template, &DungeonCityView::_loading4,
              [self, owner](Ref<engine::GameObject> obj) {
                  self->panel4_ = KeepFirst<MultipleCityComponent4>(owner, obj);
                  if (!self->panel4_) return false;
                  self->panel4_->gameObject().SetActive(true);
                  self->panel4_->Init(self->dungeonId);
                  // The answer with the name may have arrived while the panel was loading.
                  if (!self->dungeonName.empty()) self->panel4_->SetDungeonName(self->dungeonName);
                  return true;
              });
}

void DungeonCityView::MountPanels(shell::mainui::QXMainUI& hud, int32_t region) {
    // The panels outlive this screen under the HUD: a later city screen takes them over.
    if (!panel1_) panel1_ = hud.gameObject().GetComponentInChildren<MultipleCityComponent1>(true);
    if (!panel2_) panel2_ = hud.gameObject().GetComponentInChildren<MultipleCityComponent2>(true);
    // A single-city region's return button (left by the conquest map) shares the slot of the
    // region buttons: it has no place over a multi-city region.
    if (!panel4_) panel4_ = hud.gameObject().GetComponentInChildren<MultipleCityComponent4>(true);
    // Hidden here on each region change and not only once, since the single-city screen switches
    // the same panel on again.
    if (panel4_) panel4_->gameObject().SetActive(false);
    Ref<DungeonCityView> self(this);
    if (panel1_) {
        ShowPanel1(region);
    } else if (!_loading) {
        Ref<shell::mainui::QXMainUI> owner(&hud);
        LoadPanel(hud, kPanel1Mount, kPanel1Template, &DungeonCityView::_loading,
                  [self, owner](Ref<engine::GameObject> obj) {
                      self->panel1_ = KeepFirst<MultipleCityComponent1>(owner, obj);
                      if (!self->panel1_) return false;
                      // Uses the region wanted now, not the one the load was started for.
                      self->ShowPanel1(self->dungeonId);
                      // The region's answer may have come before the panel.
                      if (!self->dungeonName.empty()) {
                          self->panel1_->SetDungeonName(self->dungeonName);
                          self->panel1_->SetMaxForces(std::to_string(self->maxForces_));
                      }
                      return true;
                  });
    }
    if (panel2_) {
        ShowPanel2(hud, region);
    } else if (!_loading2) {
        Ref<shell::mainui::QXMainUI> owner(&hud);
        LoadPanel(hud, kPanel2Mount, kPanel2Template, &DungeonCityView::_loading2,
                  [self, owner](Ref<engine::GameObject> obj) {
                      self->panel2_ = KeepFirst<MultipleCityComponent2>(owner, obj);
                      if (!self->panel2_) return false;
                      if (owner) self->ShowPanel2(*owner, self->dungeonId);
                      return true;
                  });
    }
}

void DungeonCityView::ShowPanel1(int32_t region) {
    Ref<DungeonCityView> self(this);
    // The panel may come from an earlier city screen and still carry that screen's callback, so it
    // is replaced each time the panel is shown.
    panel1_->FunctionCallBack = [self](int32_t code) {
        if (self) self->OnFunction(code);
    };
    panel1_->gameObject().SetActive(true);
    panel1_->Init(region);
}

void DungeonCityView::ShowPanel2(shell::mainui::QXMainUI& hud, int32_t region) {
    // Tells the HUD which panel is the current one before it is filled and shown.
    hud.SetMultipleCityComponent(Ref<QXRefBehaviour>(panel2_.Get()));
    Ref<DungeonCityView> self(this);
    panel2_->FunctionCallBack = [self](int32_t code) {
        if (self) self->OnFunction(code);
    };
    panel2_->SetDungeonName(RegionName(region));
    panel2_->gameObject().SetActive(true);
}

void DungeonCityView::LoadPanel(shell::mainui::QXMainUI& hud, int32_t mount, int32_t templateId,
                                bool DungeonCityView::*loading,
                                std::function<bool(Ref<engine::GameObject>)> ready) {
    auto table = hud.RefData();
    auto at = table ? table->GetEngineElementTransform(mount) : nullptr;
    // Without the mount point nothing is loaded and the flag stays down, so a later region can try
    // again.
    if (!at) return;
    // Raised before the load begins, so a load that ends at once can still lower it. After success
    // it stays up, because the panel is then held and no further load is wanted.
    this->*loading = true;
    Ref<DungeonCityView> self(this);
    // The ready callback returns true when it has kept the panel. False, a failed load or a
    // vanished mount point all lead to the end of this callback, where the object is dropped and
    // the flag lowered.
    QXLoader::Load<engine::GameObject>(
        templateId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            // Not tied to the screen: what arrives after it went is still ours to drop.
            [self, at, loading, ready = std::move(ready)](Ref<engine::GameObject> obj, bool error) {
                auto drop = [&obj] {
                    if (obj) engine::Destroy(Ref<engine::Object>(obj.Get()));
                };
                if (!self) {
                    // The screen went first: nobody keeps this one.
                    drop();
                    return;
                }
                if (!error && obj && at) {
                    // The object is put under the HUD before ready runs, since KeepFirst compares
                    // it with the panels found there.
                    TransformExtension::Default(Ref<engine::Transform>(&obj->transform()), at,
                                                true);
                    if (ready(obj)) return;
                    XLogger::LogError("DungeonCityView: region panel template without its panel");
                }
                // The next region asks again.
                drop();
                self.Get()->*loading = false;
            }),
        {}, kPiecePriority);
}

void DungeonCityView::HidePanels() {
    if (panel1_) {
        // The line is hidden separately, so the next screen to take this panel over does not show
        // an old count-down.
        panel1_->HideBarbarinaTip();
        panel1_->gameObject().SetActive(false);
    }
    if (panel2_) panel2_->gameObject().SetActive(false);
    if (panel4_) panel4_->gameObject().SetActive(false);
}

// ---- map

void DungeonCityView::ClearMap() {
    // Anims, levels and function items are destroyed, while buildings are only reset and hidden
    // for reuse. The ground tiles are not touched here; BuildMap removes them.
    isZoomIn = false;
    for (auto& o : anims)
        if (o) engine::DestroyImmediate(Ref<engine::Object>(o.Get()));
    anims.clear();
    for (auto& l : levels)
        if (l) engine::DestroyImmediate(Ref<engine::Object>(&l->gameObject()));
    levels.clear();
    for (auto& f : funcs)
        if (f) engine::DestroyImmediate(Ref<engine::Object>(&f->gameObject()));
    funcs.clear();
    ClearDungeons();
    ClearBuildings();
    ClearTrades();
}

void DungeonCityView::loadDungeonMap(int32_t layoutId) { BuildMap(layoutId, nullptr); }

void DungeonCityView::loadDungeonMap(const std::shared_ptr<City>& city) {
    // The city gives both the layout and the paths that decide which level items are loaded.
    if (city) BuildMap(city->get_Image(), city);
}

void DungeonCityView::BuildMap(int32_t layoutId, const std::shared_ptr<City>& city) {
    // Marks the region as built from the very start, so further answers arriving during the load
    // do not begin a second build.
    loadedDungeonId = dungeonId;
    ClearMap();
    // Puts every load of the previous build out of date. LoadPiece remembers the number and
    // discards what arrives under an old one.
    ++mapBuild_;
    const std::string name = Format(kMapName, layoutId);
    newMapData = data::RequireTableLoader().OnLoadThrfitData<msg::QXMap>(name);
    allLoadSize = 0;
    building_ = true;
    for (auto& t : tiles)
        if (t) engine::DestroyImmediate(Ref<engine::Object>(t.Get()));
    tiles.clear();
    // The screen is completed at once, so the player is not left waiting behind a loading cover.
    if (!newMapData) {
        // An unknown layout has nothing to wait for: the screen is complete as it stands.
        XLogger::LogError("DungeonCityView: no map layout " + name);
        onLoadedMap();
        return;
    }
    const auto& m = *newMapData;
    // Only the level items a city's paths name are loaded, so only those are waited for.
    std::vector<
        std::pair<std::shared_ptr<msg::QXMapItem>, std::shared_ptr<msg::QX8_DungeonPathResponse>>>
        roads;
    // A path that names a place unknown to this layout is left out of both the loading and the
    // count.
    if (city && city->get_DungeonPathList())
        for (const auto& path : *city->get_DungeonPathList())
            if (path)
                if (auto item = GetLevelData(path->get_Dungeon_build_id()))
                    roads.emplace_back(item, path);
    auto count = [](const auto& list) { return list ? static_cast<int32_t>(list->size()) : 0; };
    // The whole sum is fixed before the first load starts. For 6 backgrounds, 2 anims, 1 guide, 4
    // functions and 3 roads it is 16; counted up during the loop instead, a piece that arrives at
    // once could bring it to 0 and complete the map too early.
    allLoadSize = count(m.get_Backgrounds()) + count(m.get_Anims()) + count(m.get_Guids()) +
                  count(m.get_Funtions()) + static_cast<int32_t>(roads.size());
    // No piece will arrive to end this build, so it ends here, unless the dungeon points are still
    // awaited.
    if (allLoadSize == 0) {
        if (_needLoadDungeonGeneralSize < 1) onLoadedMap();
        return;
    }
    Ref<DungeonCityView> self(this);
    if (m.get_Backgrounds())
        for (const auto& item : *m.get_Backgrounds())
            LoadPiece(item, kTiles, kTilePriority,
                      [self](Ref<engine::GameObject> o) { self->tiles.push_back(o); });
    for (const auto* list : {&m.get_Anims(), &m.get_Guids()})
        if (*list)
            for (const auto& item : **list)
                LoadPiece(item, kPieces, kPiecePriority,
                          [self](Ref<engine::GameObject> o) { self->anims.push_back(o); });
    if (m.get_Funtions())
        for (const auto& item : *m.get_Funtions())
            LoadPiece(item, kPieces, kPiecePriority, [self, item](Ref<engine::GameObject> o) {
                // Hidden before anything is drawn; ApplyCamp or ApplyBandits switches the camps on
                // when an answer calls for it.
                if (StartsHidden(item->get_TemplateId())) o->SetActive(false);
                if (auto f = o->GetComponent<DungeonCityFunctionItem>()) {
                    f->ParentView = self;
                    f->SetMapData(item);
                    self->funcs.push_back(f);
                }
            });
    for (const auto& road : roads) {
        const auto& item = road.first;
        const auto& path = road.second;
        LoadPiece(item, kPieces, kPiecePriority, [self, item, path](Ref<engine::GameObject> o) {
            if (auto level = o->GetComponent<DungeonCityLevelItem>()) {
                level->ParentView = self;
                // The id comes from the path, and GetLevelItem searches by it when later answers
                // update the same road.
                level->BuildPosId = path->get_Dungeon_build_id();
                level->SetMapData(item);
                level->SetQXThriftData(path);
                self->levels.push_back(level);
            }
        });
    }
}

void DungeonCityView::LoadPiece(const std::shared_ptr<msg::QXMapItem>& item, int32_t parent,
                                int32_t priority,
                                std::function<void(Ref<engine::GameObject>)> placed) {
    // The number of this build travels with the load and tells the callback whether the map it was
    // meant for is still wanted.
    const int32_t build = mapBuild_;
    Ref<DungeonCityView> self(this);
    // An empty entry was counted in allLoadSize with the rest, so it must also be counted off.
    if (!item) {
        onLoadedMapItem(build);
        return;
    }
    // Background tiles are loaded by the entry's own id, everything else by its template id.
    const int32_t id = parent == kTiles ? item->get_Id() : item->get_TemplateId();
    QXLoader::Load<engine::GameObject>(
        id, QXLResType::TemplateTiledMap,
        QXLoader::OnLoaded<engine::GameObject>(
            Token(),
            [self, item, parent, placed, build](Ref<engine::GameObject> o, bool error) {
                if (!self) return;
                // A late piece is destroyed and not counted: allLoadSize by now belongs to the
                // newer build.
                if (build != self->mapBuild_) {
                    // A piece of an abandoned build.
                    if (o) engine::DestroyImmediate(Ref<engine::Object>(o.Get()));
                    return;
                }
                auto table = self->RefData();
                auto mount =
                    table ? table->GetEngineElementTransform(parent) : Ref<engine::Transform>{};
                if (!error && o && mount) {
                    TransformExtension::Default(Ref<engine::Transform>(&o->transform()), mount,
                                                true);
                    // Set after the parent, because the layout's coordinates count from the mount
                    // point.
                    o->transform().set_localPosition(
                        engine::Vector3(item->get_X(), item->get_Y(), 0));
                    placed(o);
                } else {
                    XLogger::LogError("DungeonCityView: map piece " +
                                      std::to_string(item->get_TemplateId()) + " did not load");
                }
                // A piece that failed counts as arrived, so the map still completes.
                self->onLoadedMapItem(build);
            }),
        {}, priority);
}

void DungeonCityView::onLoadedMapItem(int32_t build) {
    // Ignores pieces of an older build and anything beyond the count, so the end is reached once
    // per build.
    if (build != mapBuild_ || allLoadSize <= 0) return;
    // A single-city map also waits for its dungeon points.
    if (--allLoadSize == 0 && _needLoadDungeonGeneralSize < 1) {
        onLoadedMap();
        PostprocessingRequest();
    }
}

void DungeonCityView::onLoadedMap() {
    // Lowered first: from here on the moves to the main hall are held to the map's bounds again.
    building_ = false;
    ++mapsCompleted_;
    // The base version is called directly. The override would first compare regions, and the map
    // has just been completed.
    QXSceneViewer::OnCallLoaded();
    updateDungeonLeader();
    // The buildings came before the ground and the main hall was centred without a hold: the
    // map is held to the whole ground now.
    if (auto table = RefData())
        if (auto camera = table->GetEngineElementTransform(kCamera))
            if (auto scroll = camera->gameObject().GetComponent<widgets::ScrollView>())
                scroll->RestrictWithinBounds(true);
    if (addCloudLoading) UILoadLevel::FadeOut(nullptr, true);
    if (gotoLevelId != 0) {
        if (auto level = GetLevelItem(gotoLevelId)) {
            // The level's animation waits until the camera has had time to bring it into view. The
            // level is tested again then, as a new map may have destroyed it.
            QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                       [level] {
                                                           if (level) level->OnFocusAnim();
                                                       }),
                                  kLevelFocusDelay, this);
            MoveTo(Ref<engine::GameObject>(&level->gameObject()), true, nullptr, true,
                   kFocusStrength);
        }
        // Cleared even if the layout has no such level, so the wish does not carry over to the
        // next map.
        gotoLevelId = 0;
    }
}

std::shared_ptr<msg::QXMapItem> DungeonCityView::GetBuildingData(int32_t id) const {
    // Null both before a layout is loaded and for an id the layout does not have, so callers treat
    // the two alike. The functions for function and level entries keep the same rule.
    if (!newMapData || !newMapData->get_Buildings()) return nullptr;
    for (const auto& item : *newMapData->get_Buildings())
        if (item && item->get_Id() == id) return item;
    return nullptr;
}

std::shared_ptr<msg::QXMapItem> DungeonCityView::GetFunctionData(int32_t id) const {
    if (!newMapData || !newMapData->get_Funtions()) return nullptr;
    for (const auto& item : *newMapData->get_Funtions())
        if (item && item->get_Id() == id) return item;
    return nullptr;
}

void DungeonCityView::MoveTo(int32_t buildingPosId, bool isSpring) {
    // Does nothing for a place where no building has been created.
    if (auto building = BuildingAt(buildingPosId))
        MoveTo(Ref<engine::GameObject>(&building->gameObject()), isSpring, nullptr, true,
               kFocusStrength);
}

std::shared_ptr<msg::QXMapItem> DungeonCityView::GetLevelData(int32_t id) const {
    if (!newMapData || !newMapData->get_Levels()) return nullptr;
    for (const auto& item : *newMapData->get_Levels())
        if (item && item->get_Id() == id) return item;
    return nullptr;
}

Ref<DungeonCityLevelItem> DungeonCityView::GetLevelItem(int32_t buildPosId) const {
    // Null for a road whose piece is still loading; _OnInit then skips it, and BuildMap has
    // already given the piece the path it was built with.
    for (const auto& l : levels)
        if (l && l->BuildPosId == buildPosId) return l;
    return {};
}

Ref<DungeonCityFunctionItem> DungeonCityView::GetFuncItemByType(int32_t funcType) const {
    // Null while the piece is loading and when the layout has no item of this type. Of several
    // with the same type the first to arrive is used.
    for (const auto& f : funcs)
        if (f && f->FunctionType() == funcType) return f;
    return {};
}

void DungeonCityView::setDungeonAllyTipVisiable(int32_t funcType, bool visible) {
    if (auto f = GetFuncItemByType(funcType)) f->gameObject().SetActive(visible);
}

void DungeonCityView::MoveTo(const Ref<engine::GameObject>& object, bool isSpring,
                             std::function<void()> onFinish, bool restrict, float strength) {
    // Callbacks gather in one list shared by all moves. If a new move replaces a running one, the
    // callbacks of both run when the last one ends.
    if (onFinish) _moveFinish.push_back(std::move(onFinish));
    const auto map = GetMapCamera();
    if (!map || !object) return;
    const auto& [camera, panel, scroll] = *map;
    // The object's place on the map does not change as the map moves: the map goes to its
    // negation so the object comes to the view's centre.
    const auto local = camera->InverseTransformPoint(object->transform().position());
    const auto current = camera->localPosition();
    const engine::Vector3 target(scroll->canMoveHorizontally() ? -local.x : current.x,
                                 scroll->canMoveVertically() ? -local.y : current.y, current.z);
    Ref<DungeonCityView> self(this);
    auto finish = [self] {
        if (!self) return;
        // The list is moved out before the calls, because a callback may start another move and
        // add to it. Walking the member itself would then be invalid.
        auto callbacks = std::move(self->_moveFinish);
        self->_moveFinish.clear();
        for (auto& cb : callbacks) cb();
    };
    if (isSpring) {
        // If no spring could be started, the callbacks run at once, so nobody waits for an end
        // that will not come.
        if (auto spring =
                widgets::SpringPanel::Begin(camera->gameObject(), target, strength, restrict))
            spring->onFinished = finish;
        else
            finish();
        return;
    }
    // A spring still running would pull the map back to its old target after the jump.
    if (auto spring = widgets::SpringPanel::Running(camera->gameObject()))
        spring->set_enabled(false);
    panel->MoveContent(target - current);
    if (restrict) scroll->RestrictWithinBounds(true);
    finish();
}

void DungeonCityView::OnFocus(Ref<engine::GameObject> object, std::function<void()> onFinish,
                              float duration) {
    // A short focus is one spring with its own strength, and its callback runs when the spring
    // ends. A longer one follows the object for the whole duration.
    if (duration <= kQuickFocus) {
        MoveTo(object, true, std::move(onFinish), true, kQuickStrength);
        return;
    }
    // The object may itself move while it is followed: the spring is renewed each frame.
    Ref<DungeonCityView> self(this);
    // The callback goes to the follower and not to MoveTo, so it runs when the time is over and
    // not when one of the many springs ends.
    focusFollow_ = QXTickHelper::EachFrameFor(
        Token(), this, duration,
        [self, object] {
            if (self) self->MoveTo(object, true, nullptr, true, kFocusStrength);
        },
        std::move(onFinish));
}

void DungeonCityView::MoveToMainCity(bool isSpring) {
    MoveTo(mainCityObj, isSpring, nullptr, true, 12);
}

// ---- buildings

void DungeonCityView::UpdateBuilding(const OrderedMap<int32_t, BuildList>& cities) {
    // First removes owners who are no longer among the cities. With 5, 9 and 12 on the map and an
    // answer for 5 and 9, only 12 goes. On an empty map there is nothing to compare.
    if (!buidingDict.empty()) {
        std::vector<int32_t> owners;
        for (const auto& [index, list] : cities)
            if (list && !list->empty() && list->front())
                owners.push_back(list->front()->get_User_id());
        // Collected first and erased afterwards, since erasing during the walk would invalidate
        // the iterator.
        std::vector<int32_t> gone;
        for (const auto& [owner, items] : buidingDict)
            if (std::find(owners.begin(), owners.end(), owner) == owners.end())
                gone.push_back(owner);
        for (int32_t owner : gone) {
            // The items are only hidden. They stay in cacheBuildings, where CreateBuilding finds
            // them when the place is built on again.
            for (auto& item : buidingDict[owner])
                if (item) item->gameObject().SetActive(false);
            buidingDict.erase(owner);
            DestroyHorse(owner);
        }
    }
    for (const auto& [index, list] : cities) {
        if (!list || list->empty() || !list->front()) continue;
        // The owner of the first record stands for the city's whole list.
        const int32_t owner = list->front()->get_User_id();
        auto& items = buidingDict[owner];
        for (const auto& record : *list) {
            if (!record) continue;
            // A building is recognised by its build id within the owner's items. A known one gets
            // the new record in place, which keeps its object; only unknown ones are created.
            auto it = std::find_if(items.begin(), items.end(), [&](const auto& i) {
                return i && i->QXThriftData() &&
                       i->QXThriftData()->get_Build_id() == record->get_Build_id();
            });
            if (it != items.end())
                (*it)->SetQXThriftData(record);
            else
                CreateBuilding(record, index);
        }
    }
    CheckSelfBuildingProgress();
}

void DungeonCityView::CreateBuilding(const std::shared_ptr<Building>& record, int32_t cityIndex) {
    if (record->get_Leader() && panel1_)
        panel1_->SetLeaderName(record->get_User_name().value_or(std::string()));
    // The place depends on the city's index, while the record holds the build id alone. Both are
    // needed to find the layout's entry.
    const int32_t pos = BuildPosIdOf(record->get_Build_id(), cityIndex);
    auto place = GetBuildingData(pos);
    auto table = RefData();
    // A building for which this layout has no place is not shown.
    if (!place || !table) return;
    // A reference into the cache: looking it up creates an empty slot, and the assignment below
    // fills it. If no object can be made the slot is erased again, so the cache does not keep an
    // empty entry.
    auto& item = cacheBuildings[pos];
    if (item) {
        item->gameObject().SetActive(true);
    } else {
        item = Ext::Instantiate<DungeonCityBuildingItem>(*table, kBuildings, kBuildingTemplate);
        if (!item) {
            cacheBuildings.erase(pos);
            return;
        }
        item->gameObject().SetActive(true);
    }
    TransformExtension::Default(Ref<engine::Transform>(&item->transform()),
                                table->GetEngineElementTransform(kBuildings), true);
    item->BuildPosId = pos;
    item->transform().set_localPosition(engine::Vector3(place->get_X(), place->get_Y(), 0));
    if (place->__isset.scale) {
        auto s = item->transform().localScale();
        // The layout gives the scale in thousandths: 850 becomes 0.85. Width and height are
        // multiplied by it and the depth is kept.
        const float f = static_cast<float>(place->get_Scale()) / 1000.0f;
        item->transform().set_localScale(engine::Vector3(s.x * f, s.y * f, s.z));
    }
    item->ParentView = Ref<DungeonCityView>(this);
    item->SetMapData(place);
    item->SetQXThriftData(record);
    buidingDict[record->get_User_id()].push_back(item);
    // A building of type 0 that belongs to the player is the main hall, the place the camera
    // returns to.
    if (record->get_Build_type() == 0 && record->get_User_id() == QXUserInfo::GameUserId()) {
        mainCityObj = Ref<engine::GameObject>(&item->gameObject());
        // Held to the map's bounds only once its ground is in (the map's end holds it then):
        // held to the buildings alone, the hall would be pushed off the window's free part.
        if (gotoLevelId == 0) MoveTo(mainCityObj, false, nullptr, !building_, 12);
    }
}

void DungeonCityView::SetResponse(const std::shared_ptr<Building>& building) {
    // An answer that comes late, for a region left meanwhile, is dropped before it can touch the
    // buildings or the camera.
    if (building->get_Dungeon_id() != dungeonId) return;
    auto it = buidingDict.find(building->get_User_id());
    if (it != buidingDict.end())
        for (auto& item : it->second)
            if (item && item->QXThriftData() &&
                item->QXThriftData()->get_Build_id() == building->get_Build_id()) {
                item->SetQXThriftData(building);
                // At most three buildings are kept; a fourth pushes out the oldest.
                if (mList.size() == 3) mList.erase(mList.begin());
                mList.push_back(Ref<engine::GameObject>(&item->gameObject()));
                CheckSelfBuildingProgress();
                break;
            }
    // Each answer starts the wait again, so several in quick succession move the camera once, to
    // the last building.
    if (_movingDisposable) _movingDisposable->Dispose();
    Ref<DungeonCityView> self(this);
    _movingDisposable = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                                   [self] {
                                                                       if (self) self->Location();
                                                                   }),
                                              kFocusDelay, this);
}

void DungeonCityView::Location() {
    if (mList.empty()) return;
    // The most recent building is the target. The list is emptied only when the move has ended,
    // and an empty list makes a late call return at once.
    auto last = mList.back();
    Ref<DungeonCityView> self(this);
    MoveTo(
        last, true,
        [self] {
            if (self) self->mList.clear();
        },
        true, 12);
}

void DungeonCityView::CheckSelfBuildingProgress() {
    if (gotoLevelId == 0) return;
    auto level = GetLevelItem(gotoLevelId);
    // The wish is kept if the level's item has not loaded yet; onLoadedMap tries again at the end
    // of the build.
    if (!level) return;
    MoveTo(
        Ref<engine::GameObject>(&level->gameObject()), true,
        [level] {
            if (level) level->OnFocusAnim();
        },
        true, kFocusStrength);
    // Cleared as soon as the move starts, so the next answer does not pull the camera there again.
    gotoLevelId = 0;
}

Ref<DungeonCityBuildingItem> DungeonCityView::GetBuilding(int32_t dungeon, int32_t buildId,
                                                          int32_t buildType) const {
    for (const auto& [owner, items] : buidingDict)
        for (const auto& i : items)
            if (i && i->QXThriftData() && i->QXThriftData()->get_Dungeon_id() == dungeon &&
                i->QXThriftData()->get_Build_id() == buildId &&
                i->QXThriftData()->get_Build_type() == buildType)
                return i;
    return {};
}

Ref<DungeonCityBuildingItem> DungeonCityView::GetBuilding(int32_t buildId) const {
    // Searches the buildings of every owner and returns the first with this id, so the owner does
    // not matter here. The version with three arguments is for cases where region and type must
    // match too.
    for (const auto& [owner, items] : buidingDict)
        for (const auto& i : items)
            if (i && i->QXThriftData() && i->QXThriftData()->get_Build_id() == buildId) return i;
    return {};
}

Ref<DungeonCityBuildingItem> DungeonCityView::GetBuildingOf(int32_t userId,
                                                            int32_t buildType) const {
    auto it = buidingDict.find(userId);
    if (it == buidingDict.end()) return {};
    // Goes from the end, so of several buildings of the type the last one added is returned.
    for (auto i = it->second.rbegin(); i != it->second.rend(); ++i)
        if (*i && (*i)->QXThriftData() && (*i)->QXThriftData()->get_Build_type() == buildType)
            return *i;
    return {};
}

Ref<DungeonCityBuildingItem> DungeonCityView::BuildingAt(int32_t buildPosId) const {
    // Looks in the cache and not among the owners, so the result may be a hidden building kept for
    // reuse.
    auto it = cacheBuildings.find(buildPosId);
    return it == cacheBuildings.end() ? Ref<DungeonCityBuildingItem>{} : it->second;
}

void DungeonCityView::ClearBuildings() {
    // The objects stay for the next map under their place ids, but without their data. The owner
    // lists and the main hall are dropped, so nothing finds the hidden items as buildings of the
    // region.
    for (auto& [pos, item] : cacheBuildings)
        if (item) {
            item->ResetData();
            item->gameObject().SetActive(false);
        }
    buidingDict.clear();
    mainCityObj = {};
}

void DungeonCityView::HideMenus() {
    // Goes over the whole cache, hidden items included, which leaves no menu open on a building
    // that is shown again later.
    for (auto& [pos, item] : cacheBuildings)
        if (item) item->HideMenu();
    for (auto& l : levels)
        if (l) l->setMenuVisiable(false);
}

void DungeonCityView::ClearCollectCDTime() {
    for (auto& [pos, item] : cacheBuildings)
        if (item && item->state != DungeonCityBuildingItem::kBlocked) item->ClearCollectCDTime();
}

// ---- caravans

void DungeonCityView::AllyTradeState(dispatch::steps::TradeList list) {
    if (!list) return;
    // The users whose caravans should be on the road: those with an ally and carriage state 1,
    // each once.
    std::vector<int32_t> travelling;
    for (const auto& trade : *list) {
        if (!trade) continue;
        // One record of another region spoils the whole list.
        if (trade->get_Dungeon_id() != dungeonId) return;
        if (trade->get_AllyPlayer() && trade->get_CarriageState() == 1) {
            const int32_t user = trade->get_AllyPlayer()->get_User_id();
            if (std::find(travelling.begin(), travelling.end(), user) == travelling.end())
                travelling.push_back(user);
        }
    }
    // With nobody travelling the running caravans are left alone.
    if (travelling.empty()) return;
    std::vector<int32_t> stopped;
    // Compares what runs with what should run. If 5 and 7 have caravans and the list names 7 and
    // 9, then 5 is stopped, 9 is started and 7 goes on undisturbed.
    for (const auto& [user, horse] : createHorseDit)
        if (std::find(travelling.begin(), travelling.end(), user) == travelling.end())
            stopped.push_back(user);
    auto shared = bubbles;
    for (int32_t user : stopped) {
        auto horse = createHorseDit[user];
        createHorseDit.erase(user);
        // One caravan may stand in the list of any owner, so it is removed from all of them by
        // identity.
        for (auto& [owner, running] : horses)
            running.erase(std::remove(running.begin(), running.end(), horse), running.end());
        // A caravan already on its way out is not destroyed a second time. The callback holds the
        // shared bubble list and not the screen, so it works even after the screen has gone.
        if (horse && !horse->WaitDelete)
            horse->DestorySelf(0, [shared](const Ref<widgets::Panel>& panel) {
                CarAnimationMove::RemoveBubble(shared, panel);
            });
    }
    for (int32_t user : travelling)
        if (createHorseDit.find(user) == createHorseDit.end()) StartCityTrade(user);
}

DungeonCityCtrl::PathPtr DungeonCityView::GetTrade(int32_t userId) {
    auto& ctrl = DungeonCityCtrl::Instance();
    auto* paths = ctrl.GetPathByUserId(userId);
    if (!paths) return nullptr;
    DungeonCityCtrl::PathList through;
    // Only paths marked as open count; one of them is picked at random, so repeated journeys
    // differ. Null means that the user has no way to travel.
    for (const auto& p : *paths)
        if (p && p->IsThrough) through.push_back(p);
    return through.empty() ? nullptr : ctrl.RandomPath(through);
}

void DungeonCityView::StartCityTrade(int32_t userId) {
    auto path = GetTrade(userId);
    auto table = RefData();
    if (!path || !table) return;
    auto car = Ext::Instantiate<CarAnimationMove>(*table, kCaravans, kCaravanTemplate);
    if (!car) return;
    car->gameObject().SetActive(true);
    car->DungeonId = dungeonId;
    car->Init(*path);
    // Read after Init, which is given the path the caravan travels.
    const auto& horse = car->runTimeHorse();
    // Entered under the user the caravan is bound to. AllyTradeState checks this table, so it is
    // what prevents a second caravan for the same user.
    if (createHorseDit.find(horse->BindUserId) == createHorseDit.end())
        createHorseDit[horse->BindUserId] = horse;
    auto& guide = shell::tutorial::GuideManager::Instance();
    // Only one caravan carries the tutorial's id: while the registry knows it, later ones are left
    // unmarked.
    if (!guide.FindFunction(kCaravanGuide)) {
        horse->SetGuid(kCaravanGuide);
        guide.UpdateGuideCondition(kCaravanGuideCondition, 1, 0, 0, 0, false, false);
    }
    horses[userId].push_back(horse);
    car->TriggerMove(isTheFirstTime, bubbles);
    Ref<DungeonCityView> self(this);
    car->OnArrive = [self](const Horse& arrived) {
        if (self) self->OnHorseArrive(arrived);
    };
}

void DungeonCityView::OnHorseArrive(const Horse& caravan) {
    if (!caravan) return;
    auto& ctrl = DungeonCityCtrl::Instance();
    // The owner of the city where the caravan has arrived. It travels on only if it is still
    // registered, that owner still has buildings here and at least two cities are occupied;
    // otherwise this was its last journey.
    const int32_t u = ctrl.GetUserIdByCityIndex(caravan->EndCity);
    if (createHorseDit.find(caravan->BindUserId) != createHorseDit.end() &&
        buidingDict.find(u) != buidingDict.end() && buidingDict.size() >= 2) {
        // Must be set before SpecifyTrade, which compares it with the bound user to tell home from
        // abroad.
        caravan->UserId = u;
        SpecifyTrade(caravan);
        return;
    }
    for (auto it = createHorseDit.begin(); it != createHorseDit.end(); ++it)
        if (it->second == caravan) {
            createHorseDit.erase(it->first);
            // The loop ends with the erase, as the iterator is no longer valid.
            break;
        }
    // Gone from the running lists too, so later stops do not reach a destroyed caravan.
    for (auto& [owner, running] : horses)
        running.erase(std::remove(running.begin(), running.end(), caravan), running.end());
    auto shared = bubbles;
    caravan->DestorySelf(0, [shared](const Ref<widgets::Panel>& panel) {
        CarAnimationMove::RemoveBubble(shared, panel);
    });
    ctrl.RemoveTradePathData(u);
}

void DungeonCityView::SpecifyTrade(const Horse& caravan) {
    auto& ctrl = DungeonCityCtrl::Instance();
    DungeonCityCtrl::PathPtr path;
    // Back at its own city the caravan gets a new random path. Elsewhere it needs the path that
    // fits the two cities of the journey just made, taken from the paths of the city's owner.
    if (caravan->BindUserId == caravan->UserId) {
        path = GetTrade(caravan->UserId);
    } else if (auto* paths = ctrl.GetPathByUserId(caravan->UserId)) {
        DungeonCityCtrl::PathList through;
        for (const auto& p : *paths)
            if (p && p->IsThrough) through.push_back(p);
        path = ctrl.SpecifyPath(through, caravan->StartCity, caravan->EndCity);
    }
    // Without a usable path the caravan is left where it stands.
    if (!path || !path->Mapping || !caravan->CarEntity) return;
    // Start, end and path name are filled in before the move begins, and OnHorseArrive reads the
    // end city on the next arrival.
    caravan->StartCity = path->Mapping->StartCityIndex;
    caravan->EndCity = path->Mapping->EndCityIndex;
    caravan->PathName = path->Mapping->Name;
    caravan->CarEntity->TriggerMove();
}

void DungeonCityView::TradeCollection(bool isShow) {
    for (const auto& [owner, list] : horses)
        for (const auto& h : list)
            if (h && h->Tanhao) h->Tanhao->SetActive(isShow);
}

void DungeonCityView::CurrentTradeData(dispatch::steps::TradeRecord trade) {
    if (!trade || trade->get_Dungeon_id() != dungeonId) return;
    isCollection = false;
    bool mark = false;
    if (trade->__isset.state) {
        // State 3 can be collected now. State 1 is still under way with the remaining seconds in
        // Times: 30 hides the mark and lets SecondTick count, 0 shows it at once. In any other
        // state the mark is hidden.
        if (trade->get_State() == 3) {
            isCollection = mark = true;
        } else if (trade->get_State() == 1) {
            mark = isCollection = trade->get_Times() < 1;
            tickTime = trade->get_Times();
        }
    }
    TradeCollection(mark);
}

void DungeonCityView::SecondTick() {
    // -1 means that no count is running. From 2 the ticks go 1, 0, and the one after that shows
    // the mark and sets -1, so it is shown once per count.
    if (tickTime == -1) return;
    if (tickTime != 0) {
        --tickTime;
        return;
    }
    isCollection = true;
    TradeCollection(true);
    tickTime = -1;
}

void DungeonCityView::ClearTrades() {
    DungeonCityCtrl::Instance().ClearTradePath();
    // The caravans are destroyed while the lists still hold them; clearing first would leave them
    // moving on the map with nobody to stop them.
    for (const auto& [owner, list] : horses)
        for (const auto& h : list)
            if (h) h->DestorySelf(0);
    createHorseDit.clear();
    horses.clear();
    // The list is emptied and not replaced, because callbacks of caravans share this same object.
    bubbles->clear();
}

void DungeonCityView::DestroyHorse(int32_t userId) {
    DungeonCityCtrl::Instance().RemoveTradePathData(userId);
    // The caravan itself is not stopped. Once it is out of this table, OnHorseArrive no longer
    // finds it registered and removes it at the end of its journey.
    createHorseDit.erase(userId);
}

// ---- events

namespace {
using AllyUsers = std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>>;
AllyUsers UsersOf(const InputPtr& input) {
    if (!input || input->param.empty()) return nullptr;
    // The pointer form of the cast gives null for an argument of another type, where the plain
    // form would throw.
    const auto* users = std::any_cast<AllyUsers>(&input->param[0]);
    return users ? *users : nullptr;
}
// Soft stop: the caravan finishes its run hidden, then goes. Hidden, its own frame no longer
// runs, so the end of the run is scheduled here instead of waiting for it.
void StopSoftly(const CarAnimationMove::HorsePtr& h, const CarAnimationMove::BubbleList& bubbles) {
    if (!h) return;
    // Marks it as already ending, which AllyTradeState respects.
    h->WaitDelete = true;
    if (h->Template) h->Template->SetActive(false);
    if (h->Tanhao) h->Tanhao->SetActive(false);
    // The delay is what is left of the run; a negative rest counts as 0 and removes it at once.
    h->DestorySelf(std::max(0.0f, h->CurrentAnimationDuration),
                   [bubbles](const Ref<widgets::Panel>& panel) {
                       CarAnimationMove::RemoveBubble(bubbles, panel);
                   });
}
}  // namespace

OutPtr DungeonCityView::DungeonCityViewBuildData(const InputPtr& input) {
    if (!input || input->param.empty()) return nullptr;
    const auto* held =
        std::any_cast<std::shared_ptr<msg::QX8_BuildFunctionResponse>>(&input->param[0]);
    if (!held || !*held) return nullptr;
    const auto& bfr = **held;
    // Region, build id and type must all match, so an answer for a region no longer shown finds no
    // building.
    auto building = GetBuilding(bfr.get_Dungeon_id(), bfr.get_Build_id(), bfr.get_Build_type());
    if (!building) return nullptr;
    if (bfr.get_RespType() == 2)
        building->ShowFlag(bfr);
    else if (bfr.get_RespType() == 1)
        building->AddExp(*held);
    return nullptr;
}

OutPtr DungeonCityView::JionAlly(const InputPtr& input) {
    // Stored even when the rest of the event is ignored, since StartCityTrade passes it on when
    // caravans set out.
    isTheFirstTime = input && input->IntegerAt(1) == 1;
    auto users = UsersOf(input);
    // A hidden screen and another region's alliance are ignored. The first user stands for the
    // whole list.
    if (!gameObject().activeInHierarchy() || !users || users->empty() || !users->front() ||
        users->front()->get_Dungeon_id() != dungeonId)
        return nullptr;
    RequestFactory::Send_QX8_DungeonRequest(kOpenCity, dungeonId, 0, 0, 0, 0, 0, 0, 0);
    // On the first time the caravans are not asked for yet; that request comes from
    // TheFirstTimeAlignment.
    if (!isTheFirstTime) RequestFactory::SendQX8_TradeCaravanRequest(4, dungeonId, 0);
    return nullptr;
}

OutPtr DungeonCityView::LeaveAlly(const InputPtr& input) {
    auto users = UsersOf(input);
    if (!gameObject().activeInHierarchy() || !users || users->empty() || !users->front() ||
        users->front()->get_Dungeon_id() != dungeonId)
        return nullptr;
    for (const auto& member : *users) {
        if (!member) continue;
        const int32_t id = member->get_User_id();
        // The member's lists go first, so the stop of the remaining caravans below does not reach
        // the same one twice.
        horses.erase(id);
        auto it = createHorseDit.find(id);
        if (it != createHorseDit.end()) {
            auto h = it->second;
            createHorseDit.erase(id);
            StopSoftly(h, bubbles);
        }
    }
    // With one owner or none left there is nobody to trade with, so the remaining caravans are
    // stopped too.
    if (horses.size() <= 1) {
        for (const auto& [owner, list] : horses)
            for (const auto& h : list) StopSoftly(h, bubbles);
        horses.clear();
    }
    if (createHorseDit.size() < 2) createHorseDit.clear();
    RequestFactory::Send_QX8_DungeonRequest(kOpenCity, dungeonId, 0, 0, 0, 0, 0, 0, 0);
    return nullptr;
}

OutPtr DungeonCityView::TheFirstTimeAlignment(const InputPtr&) {
    RequestFactory::SendQX8_TradeCaravanRequest(4, dungeonId, 0);
    return nullptr;
}

OutPtr DungeonCityView::WidgetModelPress(const InputPtr& input) {
    // Only a true press counts. It acts like button 106 of the region panels.
    if (input && input->GetParam<bool>(0)) OnFunction(106);
    return nullptr;
}

void RegisterCityView() {
    engine::ComponentTypes::RegisterOnce<DungeonCityView>("DungeonCityView");
    // The avatar's path tween names its end by message; handlers are code tables, added once.
    static bool messages = false;
    // The type registration above guards itself; this flag gives the message handler the same
    // protection when the function is called again.
    if (messages) return;
    messages = true;
    engine::Messages::Register<DungeonCityView>(DungeonCityView::kEndMovePlayer,
                                                &DungeonCityView::OnEndMovePlayer);
}

}  // namespace qx::features::city
