/*
 * Shows the campaign's regions as a scrolling map of markers and opens the fitting screen when one
 * is pressed. Player attributes drive it: dungeon ids go to UpdateDungeonMap, which sets the
 * markers' states and glides to the current one, while two maps keyed by region bring officials
 * and notices. The map's window and ground are measured from the shown markers and the HUD's
 * parts, and measured again when a HUD layout repositions. Markers report presses through their
 * ParentView, which the first map update hands out. The capture screen and the unlock tip at the
 * end lead on to further screens.
 */
#include "features/campaign/conquest/QXConquerView.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "app/GameMgr.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/campaign/conquest/SatrapView.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "requests/RequestFactory.h"
#include "shell/functions/DungeonLevelTipManager.h"
#include "shell/functions/FunctionManager.h"
#include "shell/login/UILoadLevel.h"
#include "shell/mainui/QXMainUI.h"
#include "shell/mainui/QXMapType.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/BubbleNoticeTip.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/NoticeOverlay.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/StageFit.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"
#include "widgets/UIRoot.h"

namespace qx::features::campaign {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
using A = PlayerAttribute;

// First argument of the request the capture screen sends once the satrap screen is up.
constexpr int32_t kDungeonRequest = 19;
// The order counts: next_dungeon_id comes before dungeon_id, so that the update made for the
// cached dungeon_id already knows whether a next region overrides it. _OnDestroy walks the same
// list to unregister, so a type added here is covered at both ends.
constexpr int32_t kAttributes[] = {
    static_cast<int32_t>(A::next_dungeon_id), static_cast<int32_t>(A::dungeon_id),
    static_cast<int32_t>(A::worldDungeonState), static_cast<int32_t>(A::countyResourcesState)};

// A missing row gives an empty string, which callers take as "nothing configured": Hint stays
// silent and a special region falls through from its hint to its goto command.
std::string ConstName(int32_t map, int32_t key) {
    const auto* text = ConstDict::Instance().GetStringDictValue(map, key);
    return text ? *text : std::string();
}

// A running loading fade ends at once.
void EndLoadingFade() {
    if (UILoadLevel::IsLoading()) UILoadLevel::FadeOut(nullptr, true);
}

// The region's unlock condition in the map's wrapping format.
std::string ConditionText(int32_t regionId) {
    return TryFormat(ConstDict::Instance().Get(QXConquerView::kConditionFormat),
                     ConstName(QXConquerView::kConditions, regionId));
}

// Empty text shows nothing, so looked-up texts can be passed in without a check.
void Hint(const std::string& text) {
    if (!text.empty()) DialogMgr::Instance().AddHint(text, 0, 0, true, 2, 0);
}

// A widget's rectangle as drawn, in world units (every UI root shares them).
struct Box {
    float x0, y0, x1, y1;
};
// The two corners are sorted after the transform, because a mirrored widget swaps them and the
// overlap tests need x0 <= x1 and y0 <= y1. Two opposite corners describe the rectangle only while
// it isn't turned at an angle.
Box BoxOf(const widgets::Widget& w) {
    const auto [lo, hi] = w.LocalRect();
    const auto a = w.transform().TransformPoint({lo.x, lo.y, 0});
    const auto b = w.transform().TransformPoint({hi.x, hi.y, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Whether the widget draws something of its own (or takes touches). Its own alpha only: the HUD
// fades in as a whole while the map opens.
bool DrawsOwn(const widgets::Widget& w) {
    // A label without text and a bare "Widget" without a collider take up room in the layout but
    // show nothing, so they must not narrow the map. A bare one with a collider counts, since it
    // would catch touches meant for a marker.
    if (!w.enabled() || w.alpha() <= 0.01f) return false;
    if (auto* label = dynamic_cast<const widgets::Label*>(&w)) return !label->text().empty();
    return std::string(w.Kind()) != "Widget" ||
           static_cast<bool>(w.gameObject().GetComponent<widgets::BoxCollider>());
}

// How far the HUD's parts beside the band lo..hi reach in from the stage's left and right edges:
// its trace panel (its place, even before its lines arrive) and its columns. Parts across the
// middle and the passing notices' bubble are left out. Nothing there: the stage's edges.
std::pair<float, float> HudEdges(float lo, float hi) {
    // World x runs from -half to half with 0 in the middle of the stage, so the sign of a box's
    // edges tells which side it stands on.
    const float half = widgets::UIRoot::activeWidth() / 2;
    float left = -half, right = half;
    // The HUD may still be hidden while the map opens (it shows with the map): its parts count
    // as they will show.
    for (const auto& hud : engine::FindObjectsOfType<shell::mainui::QXMainUI>(true)) {
        auto table = hud->RefData();
        auto trace = table ? table->GetEngineElementTransform(shell::mainui::QXMainUI::kTraceParent)
                           : Ref<engine::Transform>{};
        auto* root = &hud->gameObject();
        for (const auto& part : root->GetComponentsInChildren<widgets::Widget>(true)) {
            bool shown = true;
            // The walk goes from the part up to the HUD's root and stops before testing the root
            // itself. That is what lets a HUD that is still hidden as a whole count, while a part
            // switched off at any level below the root does not.
            for (auto* go = &part->gameObject(); go && go != root;
                 go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
                shown = shown && go->activeSelf() && !go->GetComponent<BubbleNoticeTip>();
            const bool place = trace && &part->gameObject() == &trace->gameObject();
            // The trace panel's own object passes without DrawsOwn, as it may still be empty, but
            // it too must be switched on.
            if (!shown || (!place && !DrawsOwn(*part))) continue;
            const Box b = BoxOf(*part);
            // Only parts sharing more than one unit of height with the band matter. For a band
            // 0..200, a part at 199.5..300 overlaps by 0.5 and is skipped; one at 150..300
            // overlaps by 50 and counts.
            if (std::min(b.y1, hi) - std::max(b.y0, lo) <= 1) continue;
            // A part wholly in the left half pushes the left edge in to its right side: with half
            // = 640, a column from -640 to -540 moves left to -540. A part crossing 0 meets
            // neither test and so narrows nothing.
            if (b.x1 <= 0) left = std::max(left, b.x1);
            if (b.x0 >= 0) right = std::min(right, b.x0);
        }
    }
    return {left, right};
}
}  // namespace

// ---- a marker

void QXConquerItem::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("ntw", ntw);
}

// Id and map type are stored before the layout table is asked for, because the view's OnFunction
// reads both even if nothing could be drawn. The element id is built from the region, so region 3
// becomes "region-3".
void QXConquerItem::Init(int32_t regionId, const std::string& conquerName, int32_t mapType) {
    id = regionId;
    cfMapType = mapType;
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kName, conquerName);
    Ext::SetSpriteName(*table, kPicture,
                       ConstDict::Instance().GetI32DictValue(QXConquerView::kPictures, mapType, 0));
    // What a press finds.
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("region-" + std::to_string(regionId));
}

// The state is kept even without a table, since the view decides from it what a press opens. Each
// call sets picture, colours and tween afresh, so a marker can go from any state to any other.
void QXConquerItem::SetState(QXConquerProgress value) {
    state = value;
    auto table = RefData();
    if (!table) return;
    const bool current = value == QXConquerProgress::Current;
    // The current region wears a picture of its own; when it stops being current, the next call
    // gives it back the picture of its map type.
    Ext::SetSpriteName(*table, kPicture,
                       ConstDict::Instance().GetI32DictValue(
                           QXConquerView::kPictures, current ? kCurrentPicture : cfMapType, 0));
    auto highlight = table->GetEngineElementTransform(kHighlight);
    auto tween = highlight ? highlight->gameObject().GetComponent<widgets::TweenAlpha>()
                           : Ref<widgets::TweenAlpha>{};
    if (current) {
        // There is one fight tag for the whole map, and the marker that becomes current pulls it
        // over to itself. Without a ParentView the tag stays where it is.
        if (ParentView)
            ParentView->RepositionFightTag(table->GetEngineElementTransform(kTagAnchor));
        Ext::SetColor(*table, kHighlight, Utils::GetGameColor(GameColorEnum::_FF6969));
        Ext::SetColor(*table, kName, Utils::GetGameColor(GameColorEnum::_BE4B18));
        if (tween) tween->set_enabled(true);
        return;
    }
    // An unlocked region shows its highlight steady and white, a locked one has it faded out
    // entirely.
    if (value == QXConquerProgress::Unlock) {
        Ext::SetColor(*table, kHighlight, engine::Color(1, 1, 1, 1));
        Ext::SetAlpha(*table, kHighlight, 1);
    } else {
        Ext::SetAlpha(*table, kHighlight, 0);
    }
    Ext::SetColor(*table, kName, engine::Color(0, 0, 0, 1));
    // Left running, the tween would go on writing the highlight's alpha over the value set above.
    if (tween) tween->set_enabled(false);
}

// The index picks the text's colour and matters only when visible is true; UpdateDungeonMap passes
// 1 and 2 for the nearest two locked regions.
void QXConquerItem::UpdateUnlockCondition(bool visible, const std::string& condition,
                                          int32_t index) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kCondition, visible);
    if (!visible) return;
    Ext::SetText(*table, kCondition, condition);
    Ext::SetColor(*table, kCondition, ColorDict::GetColor(QXConquerView::kConditionColours, index));
    Ext::SetAlpha(*table, kCondition, 1);
}

// Falls back to the marker's own transform, so the result is never null. FitGround relies on that
// and uses it unchecked.
Ref<engine::Transform> QXConquerItem::GetFocusRoot() {
    auto table = RefData();
    if (auto focus = table ? table->GetEngineElementTransform(kFocus) : Ref<engine::Transform>{})
        return focus;
    return Ref<engine::Transform>(&transform());
}

// The name is read back from the label and stripped of markup, so the level map screen receives
// plain text.
std::string QXConquerItem::GetConquerName() {
    auto table = RefData();
    return table ? widgets::StripMarkup(Ext::GetText(*table, kName)) : std::string();
}

// Zero or less hides the badge. Above that, 2 selects the second sprite and any other value the
// first.
void QXConquerItem::AttachNotify(int32_t notifyState) {
    if (!ntw) return;
    ntw->gameObject().SetActive(notifyState > 0);
    if (notifyState <= 0) return;
    if (auto table = ntw->gameObject().GetComponent<IQXRefData>())
        SetNotifySprite(notifyState, *table);
}

// The sprite ids are held in the badge's own table, not the marker's. An entry that is absent or
// not an integer gives sprite 0, and both sprite elements receive the same one.
void QXConquerItem::SetNotifySprite(int32_t notifyState, IQXRefData& table) {
    const int32_t element = notifyState == 2 ? kNotifySpriteSecond : kNotifySprite;
    const int32_t sprite = table.IsThat<int32_t>(element) ? table.GetElement<int32_t>(element) : 0;
    Ext::SetSpriteName(table, 1, sprite);
    Ext::SetSpriteName(table, 2, sprite);
}

// Draws a region's official; an id below 1 means the post is vacant and gives the placeholder
// portrait in the empty frame. It can be called repeatedly, and the last call wins.
void QXConquerItem::Garrison(int32_t generalId) {
    auto table = RefData();
    if (!table) return;
    const int32_t icon = generalId < 1 ? kPlaceholderGeneral : generalId;
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kOfficial, icon, 1, false);
    Ext::SetSpriteName(*table, kOfficialFrame, generalId < 1 ? kFrameEmpty : kFrameHeld);
    // A retry from an earlier call carries that call's general and would later draw him over the
    // new one, so it is dropped before anything else is scheduled.
    if (iconWait_) iconWait_->Dispose();
    iconWait_.reset();
    // Right after a restart the map hears its officials before the general icons are cached
    // again: the portrait is drawn once they are.
    const auto cached = [icon] {
        return static_cast<bool>(
            QXGeneralIconLoader::GetUIAtlas(QXGeneralIconLoader::GetUIAtlasId(1), icon));
    };
    if (cached()) return;
    Ref<QXConquerItem> self(this);
    // The retry calls Garrison again with the same general once the icon is cached. That call
    // redraws the portrait, disposes of this timer and returns at the cached test, so the polling
    // ends by itself.
    iconWait_ = QXTickHelper::Repeat(QXTickHelper::Action([self, generalId, cached] {
                                         if (self && cached()) self->Garrison(generalId);
                                     }),
                                     kIconRetry, kIconRetry, this);
}

void QXConquerItem::OnFunction() {
    if (ParentView) ParentView->OnFunction(*this);
}

// ---- the map

void QXConquerView::ChangeReturnIcon() {
    GameEventManager::Instance().Dispatch(
        GameEventConst::CHANGE_RETURN_ICON,
        std::make_shared<InputEventParam>(std::vector<std::any>{shell::mainui::QXMapType::Single}),
        nullptr, true);
}

void QXConquerView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    // Registered in this order, the cached values arrive 147 first.
    for (int32_t type : kAttributes) PlayerMgr::Instance().Regist(this, type, true);
    // Remembered so that _OnDestroy unregisters only a view that has really been registered.
    registered_ = true;
    ChangeReturnIcon();
}

void QXConquerView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    FitMapToStage();
    // LoadSingleCityComponent gives up quietly when the HUD or its mount can't be found, so an
    // attempt made while the attributes arrived may have come to nothing. This is a second try,
    // skipped if the panel is there or already being loaded.
    if (!singleCityComponent_ && !_loading) LoadSingleCityComponent(realDungeonId);
}

void QXConquerView::FitMapToStage() {
    // The layout's window is the design screen's; a wider screen would show black past it.
    auto table = RefData();
    auto map =
        table ? table->GetEngineElement<widgets::Panel>(kPanel, true) : Ref<widgets::Panel>{};
    if (!map) return;
    // The order of these steps matters: ClearOfHud sets the window's width, and FitGround then
    // reads that width to decide how far the ground must run.
    CoverStage(*map);
    ClearOfHud(*map);
    FitGround(*map);
    FollowHudLayouts();
}

void QXConquerView::FitGround(widgets::Panel& map) {
    // The ground runs half a window past the outermost markers' focus points, so that the map
    // scrolls each of them to the middle of the screen, clear of the HUD's columns; it is never
    // shorter than the window either, which would leave bare bands above and below.
    auto table = RefData();
    auto ground =
        table ? table->GetEngineElement<widgets::Sprite>(kGround, true) : Ref<widgets::Sprite>{};
    if (!ground) return;
    float lo = 0, hi = 0;
    bool any = false;
    for (const auto& marker : ShownMarkers()) {
        auto focus = marker->GetFocusRoot();
        const float x = map.transform().InverseTransformPoint(focus->position()).x;
        lo = any ? std::min(lo, x) : x;
        hi = any ? std::max(hi, x) : x;
        any = true;
    }
    // With focus points from -900 to 1500 and a window of 1000, the ground becomes 2400 + 1000 =
    // 3400 wide and is centred on 300. It then runs from -1400 to 2000, half a window past each
    // end. With no markers it keeps its own width, unless the window is wider.
    const float window = map.clipSize.x;
    const float width = any ? hi - lo + window : static_cast<float>(ground->width());
    ground->set_width(static_cast<int>(std::ceil(std::max(width, window))));
    // The height only ever grows, while the width is worked out anew from the markers, so fitting
    // again after a HUD change can also make the ground narrower.
    const float height = std::max(static_cast<float>(ground->height()), map.clipSize.y);
    ground->set_height(static_cast<int>(std::ceil(height)));
    if (any) {
        // The middle is measured in the map panel's coordinates and written as a local position,
        // so it holds for a ground sitting directly under that panel.
        auto p = ground->transform().localPosition();
        ground->transform().set_localPosition(engine::Vector3((lo + hi) / 2, p.y, p.z));
    }
}

void QXConquerView::ClearOfHud(widgets::Panel& map) {
    // The markers' row, from their shown parts.
    float lo = 0, hi = 0;
    bool any = false;
    for (const auto& marker : ShownMarkers()) {
        for (const auto& part : marker->gameObject().GetComponentsInChildren<widgets::Widget>()) {
            const Box b = BoxOf(*part);
            lo = any ? std::min(lo, b.y0) : b.y0;
            hi = any ? std::max(hi, b.y1) : b.y1;
            any = true;
        }
    }
    // Without a marker there is no row to compare the HUD with, so the window keeps its present
    // size.
    if (!any) return;
    // The HUD's trace panel and columns stand over the stage's sides beside that row: the window
    // lies between them, so that no marker is scrolled under them. Without them it spans the
    // stage.
    const float half = widgets::UIRoot::activeWidth() / 2;
    const auto [edgeLeft, edgeRight] = HudEdges(lo, hi);
    // An edge still at the stage's side means the HUD has nothing there, and no gap is added. If
    // the HUD does stand on the left, the left edge is also held at least kMinWindow away from the
    // right one: on a narrow stage the window would rather reach under the left part than shrink
    // to nothing.
    const float right = edgeRight >= half ? half : edgeRight - kHudGap;
    const float left = edgeLeft <= -half ? -half : std::min(edgeLeft + kHudGap, right - kMinWindow);
    auto& t = map.transform();
    const float from = t.InverseTransformPoint({left, 0, 0}).x;
    const float to = t.InverseTransformPoint({right, 0, 0}).x;
    map.clipSize.x = to - from;
    // The panel's final centre is clipCenter plus the scrolled clipOffset, so the offset is taken
    // off here. Otherwise a window fitted after scrolling would land off its place by the distance
    // scrolled.
    map.clipCenter.x = (from + to) / 2 - map.clipOffset.x;
}

// Earlier subscriptions are removed first, so fitting the map twice doesn't make each layout call
// back twice. Inactive HUDs and layouts are included, since they may be shown and arranged after
// the map has opened.
void QXConquerView::FollowHudLayouts() {
    StopFollowingHudLayouts();
    Ref<QXConquerView> self(this);
    for (const auto& hud : engine::FindObjectsOfType<shell::mainui::QXMainUI>(true))
        for (const auto& layout :
             hud->gameObject().GetComponentsInChildren<widgets::LayoutBase>(true)) {
            const int id = layout->onReposition.Add([self] {
                if (self) self->RefitWindow();
            });
            hudLayouts_.emplace_back(layout, id);
        }
}

// A layout may have been destroyed before this view; its reference then tests false and only the
// entry is dropped.
void QXConquerView::StopFollowingHudLayouts() {
    for (auto& [layout, id] : hudLayouts_)
        if (layout) layout->onReposition.Remove(id);
    hudLayouts_.clear();
}

// Runs whenever a HUD layout repositions. It measures the window's middle before and after the fit
// and carries the content along by the difference.
void QXConquerView::RefitWindow() {
    auto table = RefData();
    auto map =
        table ? table->GetEngineElement<widgets::Panel>(kPanel, true) : Ref<widgets::Panel>{};
    if (!map) return;
    // The window's middle where the map's own position is counted.
    const auto middle = [&map] {
        const auto c = map->finalClipCenter();
        const auto at = map->transform().TransformPoint({c.x, c.y, 0});
        auto parent = map->transform().parent();
        return parent ? parent->InverseTransformPoint(at).x : at.x;
    };
    const float before = middle();
    ClearOfHud(*map);
    FitGround(*map);
    // If the middle goes from 0 to 40, the content must move 40 to the right as well: a running
    // spring gets 40 added to its target, and a map at rest is moved at once. Shifts under half a
    // unit are ignored.
    const float shift = middle() - before;
    if (std::abs(shift) < 0.5f) return;
    // What stood in the window's middle (the region the map opened on) stays in its middle, and
    // a glide on its way there goes to the new middle.
    if (auto spring = widgets::SpringPanel::Running(map->gameObject()))
        spring->target.x += shift;
    else
        map->MoveContent(engine::Vector3(shift, 0, 0));
}

void QXConquerView::_OnForceground(bool topViewerIsfullScreen) {
    ChangeReturnIcon();
    QXSceneViewerNoneResponse::_OnForceground(topViewerIsfullScreen);
    SceneMgr::Instance().ReduceScenes();
}

void QXConquerView::_OnCachePush() {
    QXSceneViewerNoneResponse::_OnCachePush();
    // The panel hangs under the HUD's mount, not under this view, so hiding the view doesn't hide
    // it. _OnCachePop switches it on again.
    if (singleCityComponent_) singleCityComponent_->gameObject().SetActive(false);
}

void QXConquerView::_OnCachePop() {
    QXSceneViewerNoneResponse::_OnCachePop();
    if (singleCityComponent_) singleCityComponent_->gameObject().SetActive(true);
}

void QXConquerView::_OnDestroy() {
    // The layouts belong to the HUD, not to this view, so the callbacks have to be taken off them
    // here.
    StopFollowingHudLayouts();
    if (registered_)
        for (int32_t type : kAttributes) PlayerMgr::Instance().Unregist(this, type);
    registered_ = false;
    QXSceneViewerNoneResponse::_OnDestroy();
}

void QXConquerView::UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                                          AttributeValueType) {
    switch (static_cast<A>(type)) {
        case A::dungeon_id: {
            realDungeonId = static_cast<int32_t>(AttributeNumber(value));
            // A next region above 0 takes precedence on the map, while the single-city panel keeps
            // the real one. With real 4 and next 5 the map marks 5 as current and the panel is set
            // up for 4.
            UpdateDungeonMap(nextDungeonId > 0 ? nextDungeonId : realDungeonId);
            LoadSingleCityComponent(realDungeonId);
            break;
        }
        case A::next_dungeon_id:
            nextDungeonId = static_cast<int32_t>(AttributeNumber(value));
            UpdateDungeonMap(nextDungeonId > 0 ? nextDungeonId : realDungeonId);
            break;
        case A::worldDungeonState:
            // A value of another type is passed over, and so is a region without a marker. Regions
            // missing from the map keep what they showed before.
            if (const auto* held = std::get_if<std::map<int32_t, int32_t>>(&value))
                for (const auto& [region, general] : *held)
                    if (auto marker = GetConquerItem(region)) {
                        // The frame stands only with an official's slot, held or vacant.
                        if (auto table = marker->RefData()) {
                            Ext::SetVisiable(*table, QXConquerItem::kOfficial, true);
                            Ext::SetVisiable(*table, QXConquerItem::kOfficialFrame, true);
                        }
                        marker->Garrison(general);
                    }
            break;
        case A::countyResourcesState:
            if (const auto* states = std::get_if<std::map<int32_t, int32_t>>(&value))
                for (const auto& [region, notice] : *states)
                    if (auto marker = GetConquerItem(region)) marker->AttachNotify(notice);
            break;
        default:
            break;
    }
}

// Tests the marker's own active flag, so the slots the first update switched off for want of a
// name are left out and don't stretch the ground or the window.
std::vector<Ref<QXConquerItem>> QXConquerView::ShownMarkers() {
    std::vector<Ref<QXConquerItem>> shown;
    const int32_t slots = ConstDict::Instance().GetI32(kSlots, 0);
    for (int32_t id = 1; id <= slots; ++id)
        if (auto marker = GetConquerItem(id); marker && marker->gameObject().activeSelf())
            shown.push_back(marker);
    return shown;
}

// Marker elements are numbered from kMarkerBase in the view's table. There is no range check here,
// so ids from outside go through GetConquerItem instead.
Ref<QXConquerItem> QXConquerView::MarkerAt(int32_t regionId) {
    auto table = RefData();
    auto t =
        table ? table->GetEngineElementTransform(regionId + kMarkerBase) : Ref<engine::Transform>{};
    return t ? t->gameObject().GetComponent<QXConquerItem>() : Ref<QXConquerItem>{};
}

Ref<QXConquerItem> QXConquerView::GetConquerItem(int32_t conquerId) {
    // A negative id stands for the current region. Before the first map update that is itself -1,
    // which fails the range test below and gives an empty reference.
    const int32_t id = conquerId < 0 ? currentDungeonId : conquerId;
    // The markers are named 1 to the slot count, so that is what is answered.
    if (id < 1 || id > ConstDict::Instance().GetI32(kSlots, 0)) return {};
    return MarkerAt(id);
}

// Sets every region's state around dungeonId and glides to it. With 8 regions and dungeonId 4,
// regions 1 to 3 are unlocked, 5 and 6 are locked with their conditions shown, 7 and 8 are locked
// without, and 4 is current.
void QXConquerView::UpdateDungeonMap(int32_t dungeonId) {
    auto& consts = ConstDict::Instance();
    int32_t count = consts.GetI32(kSlots, 0);
    float speed = 6;
    // The value -1 marks the first update, the only one that names the markers, gives them their
    // ParentView and hides slots without a name. A press or a move of the fight tag needs that
    // ParentView, so this comes ahead of any SetState.
    if (currentDungeonId == -1) {
        for (int32_t region = 1; region <= count; ++region) {
            auto marker = MarkerAt(region);
            if (!marker) continue;
            if (const auto* name = consts.GetStringDictValue(kNames, region)) {
                marker->ParentView = Ref<QXConquerView>(this);
                marker->Init(region, *name, consts.GetI32DictValue(kTypes, region, 0));
            } else {
                marker->gameObject().SetActive(false);
            }
        }
        // The first pass runs on to the number of names, which takes the named regions as numbered
        // from 1 without gaps. Later passes go by the slot count and also set states on hidden
        // markers, which shows nothing. The first glide uses speed 12 in place of 6.
        const auto names = consts.GetStringDict(kNames);
        count = names ? static_cast<int32_t>(names->size()) : 0;
        speed = 12;
    }
    currentDungeonId = dungeonId;
    for (int32_t region = 1; region < dungeonId && region <= count; ++region)
        if (auto marker = MarkerAt(region)) {
            marker->SetState(QXConquerProgress::Unlock);
            marker->UpdateUnlockCondition(false, std::string(), 0);
        }
    int32_t shown = 0;
    // The lower bound of 1 keeps a dungeonId below 0 from asking for regions that don't exist;
    // with 0, every region is locked and none is current.
    for (int32_t region = std::max(dungeonId + 1, 1); region <= count; ++region) {
        auto marker = MarkerAt(region);
        if (!marker) continue;
        marker->SetState(QXConquerProgress::Lock);
        if (shown < 2) {
            ++shown;
            marker->UpdateUnlockCondition(true, ConditionText(region), shown);
        } else {
            marker->UpdateUnlockCondition(false, std::string(), 0);
        }
    }
    if (auto marker = MarkerAt(dungeonId)) {
        marker->SetState(QXConquerProgress::Current);
        marker->UpdateUnlockCondition(false, std::string(), 0);
        MoveTo(marker->GetFocusRoot(), true, nullptr, speed);
    }
}

// Repaints from the ids already held and glides back to the current region, without waiting for an
// attribute to arrive.
void QXConquerView::updateDungeonProgress() {
    UpdateDungeonMap(nextDungeonId > 0 ? nextDungeonId : realDungeonId);
}

// Acts as a press on the region's marker; through GetConquerItem a negative id presses the current
// one.
void QXConquerView::OnGoToDungeon(int32_t dungeonId) {
    if (auto marker = GetConquerItem(dungeonId)) OnFunction(*marker);
}

// Decides what a press opens, and the order of the tests is the rule: special regions first, then
// locked ones, then the next region's unlock tip, then the map type, and last the state. The map
// is moved towards the marker in every case, even if only a hint follows.
void QXConquerView::OnFunction(QXConquerItem& item) {
    if (auto table = RefData())
        QXRefLayout::MovePanelToHotArea(*table, kPanel, Ref<engine::Transform>(&item.transform()),
                                        true, nullptr, true, kTapStrength, kBorder);
    const int32_t id = item.id;
    // A special region ignores its state, so it answers even while locked. A configured hint wins
    // over its goto command, and with neither the press does nothing more.
    if (item.cfMapType == QXMapType::Special) {
        const std::string hint = ConstName(kHints, id);
        if (hint.empty()) {
            const std::string cmd = ConstName(kGotos, id);
            if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
        } else {
            Hint(hint);
        }
        return;
    }
    const auto state = item.State();
    if (state != QXConquerProgress::Unlock && state != QXConquerProgress::Current) {
        Hint(ConditionText(id));
        return;
    }
    auto& stack = SceneMgr::Instance();
    // The region about to open shows its tip whatever its map type. If no tip row is found, no
    // screen opens.
    if (nextDungeonId > 0 && nextDungeonId == id) {
        auto tip = DungeonLevelTipManager::Instance().GetItem(nextDungeonId);
        if (!tip) return;
        stack.LoadAsync(
            UnlockScreen,
            [tip](const SceneMgr::Viewer& viewer) {
                if (auto* view = dynamic_cast<QXConquerUnlockView*>(viewer.Get()))
                    view->SetQXThriftData(tip);
            },
            false, false);
    } else if (item.cfMapType == QXMapType::Multiple) {
        // The load finishes later, when the marker may be gone, so the callbacks in this method
        // capture plain copies and not the item. A viewer of an unexpected type, or none, fails
        // the cast and is left alone.
        stack.LoadAsync(
            CityScreen,
            [id](const SceneMgr::Viewer& viewer) {
                if (auto* city = dynamic_cast<shell::functions::IDungeonCitySetup*>(viewer.Get()))
                    city->SetDungeonId(id);
            },
            false, false);
    } else if (state == QXConquerProgress::Unlock) {
        stack.LoadAsync(
            SatrapScreen,
            [id](const SceneMgr::Viewer& viewer) {
                if (auto* satrap = dynamic_cast<SatrapView*>(viewer.Get()))
                    satrap->SetDungeonId(id);
            },
            false, false);
    } else {
        // Reached only by the current region, and only if it is neither special, nor multi-city,
        // nor the next one.
        const std::string name = item.GetConquerName();
        stack.LoadAsync(
            LevelMapScreen,
            [id, name](const SceneMgr::Viewer& viewer) {
                if (auto* map = dynamic_cast<ILevelMapSetup*>(viewer.Get())) map->Init(id, name);
            },
            false, false);
    }
}

// Brings the target to the middle of the window, by a spring or at once. Finish callbacks gather
// in one list that all moves share, so the next move to end runs every one that is waiting.
void QXConquerView::MoveTo(const Ref<engine::Transform>& target, bool isSpring,
                           std::function<void()> onFinish, float speed) {
    if (onFinish) _moveFinish.push_back(std::move(onFinish));
    // This test also covers the immediate path below, which uses the table, the panel and the
    // offset without checking them again.
    if (!PanelOffsetTo(target)) return;
    Ref<QXConquerView> self(this);
    if (isSpring) {
        // Read when the spring starts: the window may have been fitted to the HUD meanwhile.
        QXTickHelper::Waitfor(
            QXTickHelper::Action(Token(),
                                 [self, target, speed] {
                                     if (!self) return;
                                     auto t = self->RefData()->GetEngineElementTransform(kPanel);
                                     const auto offset = self->PanelOffsetTo(target);
                                     if (!t || !offset) return;
                                     auto spring = widgets::SpringPanel::Begin(
                                         t->gameObject(), *offset, speed, true);
                                     // Without a spring nothing would report the end of the move,
                                     // so the callbacks are run straight away.
                                     if (spring)
                                         spring->onFinished = [self] {
                                             if (self) self->FinishMove();
                                         };
                                     else
                                         self->FinishMove();
                                 }),
            kSpringDelay, this);
        return;
    }
    auto panelT = RefData()->GetEngineElementTransform(kPanel);
    auto panel = panelT->gameObject().GetComponent<widgets::Panel>();
    // MoveContent takes a distance while PanelOffsetTo gives a position, hence the subtraction.
    panel->MoveContent(*PanelOffsetTo(target) - panelT->localPosition());
    FinishMove();
}

// Works out the local position the panel must take to have the target in its window's middle. It
// gives nothing if the panel is missing or doesn't clip, or if there is no target.
std::optional<engine::Vector3> QXConquerView::PanelOffsetTo(const Ref<engine::Transform>& target) {
    auto table = RefData();
    auto panelT = table ? table->GetEngineElementTransform(kPanel) : Ref<engine::Transform>{};
    auto panel =
        panelT ? panelT->gameObject().GetComponent<widgets::Panel>() : Ref<widgets::Panel>{};
    if (!panel || !panel->clips() || !target) return std::nullopt;
    auto scroll = panelT->gameObject().GetComponent<widgets::ScrollView>();
    const auto local = panelT->InverseTransformPoint(target->position());
    const auto current = panelT->localPosition();
    const bool h = scroll && scroll->canMoveHorizontally();
    const bool v = scroll && scroll->canMoveVertically();
    // The window's centre stays put on the screen while the content scrolls under it.
    const auto centre = panel->finalClipCenter();
    // From panel x 0 with centre 0, a target at local x 300 gives -300. Once the panel is there
    // its centre reads 300, and the same sum, -300 + 300 - 300, gives -300 again, so a repeated
    // move stays put. An axis the scroll view can't move keeps its position.
    return engine::Vector3(h ? current.x + centre.x - local.x : current.x,
                           v ? current.y + centre.y - local.y : current.y, current.z);
}

void QXConquerView::FinishMove() {
    // The list is emptied before anything runs, so a callback that starts another move adds to a
    // fresh list and not to the one being walked.
    auto callbacks = std::move(_moveFinish);
    _moveFinish.clear();
    for (auto& cb : callbacks)
        if (cb) cb();
}

void QXConquerView::RepositionFightTag(const Ref<engine::Transform>& anchor) {
    auto table = RefData();
    auto tag = table ? table->GetEngineElementTransform(kFightTag) : Ref<engine::Transform>{};
    if (!tag || !anchor) return;
    // The tag is moved without keeping its place on the screen, then position, scale and rotation
    // are reset so that it sits exactly on the anchor. The layer has to be copied because a child
    // doesn't take over its parent's.
    tag->SetParent(anchor, false);
    tag->set_localPosition(engine::Vector3(0, 0, 0));
    tag->set_localScale(engine::Vector3(1, 1, 1));
    tag->set_localRotation(engine::Quaternion());
    tag->gameObject().set_layer(anchor->gameObject().layer());
    if (auto group = tag->gameObject().GetComponent<nTweenGroup>()) group->OnSafeStart(false, 1);
}

// Sets up the single-city panel under the HUD's mount, taking the first of three that works: the
// panel already held, one found under the mount, or a newly loaded one. Any missing link on the
// way to the mount ends the call without an error.
void QXConquerView::LoadSingleCityComponent(int32_t dungeonId) {
    auto* game = GameMgr::HasInstance() ? GameMgr::Instance().Get() : nullptr;
    auto* notice = game ? dynamic_cast<NoticeSceneView*>(game->noticeView()) : nullptr;
    auto* hud = notice ? dynamic_cast<shell::mainui::QXMainUI*>(notice->MainUI()) : nullptr;
    if (!hud || !hud->RefData()) return;
    auto parent = hud->RefData()->GetEngineElementTransform(ISingleCityPanel::MountElement);
    if (!parent) return;
    // The mount belongs to the HUD and may already carry a panel this view didn't load, so it is
    // searched, inactive objects included, before a second one is added.
    if (!singleCityComponent_)
        for (auto& b : parent->gameObject().GetComponentsInChildren<QXRefBehaviour>(true))
            if (dynamic_cast<ISingleCityPanel*>(b.Get())) {
                singleCityComponent_ = b;
                break;
            }
    if (singleCityComponent_) {
        singleCityComponent_->gameObject().SetActive(true);
        if (auto* panel = dynamic_cast<ISingleCityPanel*>(singleCityComponent_.Get()))
            panel->Init(dungeonId);
        return;
    }
    // Several attribute updates can arrive before the panel does; once a load has been asked for,
    // no further one is started.
    if (_loading) return;
    _loading = true;
    Ref<QXConquerView> self(this);
    Ref<shell::mainui::QXMainUI> owner(hud);
    QXLoader::Load<engine::GameObject>(
        ISingleCityPanel::TemplateId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>([self, owner, parent, dungeonId](
                                                   const Ref<engine::GameObject>& obj, bool error) {
            if (!obj) return;
            // By the time the object arrives the view or the mount may be gone. Nobody else would
            // own the new object then, so it is destroyed here.
            if (!self || !parent || error) {
                engine::Destroy(Ref<engine::Object>(obj.Get()));
                return;
            }
            TransformExtension::Default(Ref<engine::Transform>(&obj->transform()), parent, true);
            for (auto& b : obj->GetComponentsInChildren<QXRefBehaviour>(true))
                if (auto* panel = dynamic_cast<ISingleCityPanel*>(b.Get())) {
                    self->singleCityComponent_ = b;
                    panel->Init(dungeonId);
                    break;
                }
            // The region buttons are asked for only after the panel has been mounted, and only if
            // the HUD has none yet.
            if (owner && !owner->MultipleCityComponent()) LoadRegionButtons(owner, parent);
        }),
        {}, kLoadPriority);
}

// The region buttons' component waits hidden under the same mount for the first multi-city
// region, and the HUD knows it from the start.
void QXConquerView::LoadRegionButtons(const Ref<shell::mainui::QXMainUI>& hud,
                                      const Ref<engine::Transform>& parent) {
    QXLoader::Load<engine::GameObject>(
        kRegionButtonsTemplate, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>([hud, parent](const Ref<engine::GameObject>& obj,
                                                             bool error) {
            if (!obj) return;
            // The HUD is asked again because another load may have delivered the buttons in the
            // meantime; the extra object is then destroyed and the first one stays.
            if (!hud || !parent || error || hud->MultipleCityComponent()) {
                engine::Destroy(Ref<engine::Object>(obj.Get()));
                return;
            }
            TransformExtension::Default(Ref<engine::Transform>(&obj->transform()), parent, true);
            hud->SetMultipleCityComponent(obj->GetComponent<QXRefBehaviour>());
            obj->SetActive(false);
        }),
        {}, kLoadPriority);
}

void QXConquerView::CaptureSingleConquer(int32_t id) {
    EndLoadingFade();
    SceneMgr::Instance().LoadAsync(
        CaptureScreen,
        [id](const SceneMgr::Viewer& viewer) {
            if (auto* view = dynamic_cast<QXConquerCapatureView*>(viewer.Get()))
                view->SetDungeonId(id);
        },
        false, false);
}

void QXConquerView::CaptureDungeonLevel(const std::shared_ptr<const void>&) { EndLoadingFade(); }

// The extra id is a region. The map glides to it first and the press is made when the glide ends,
// since OnFunction moves the same panel and the two would otherwise work against each other.
void QXConquerView::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewerNoneResponse::HandleGotoExtraEvent(extraId);
    auto marker = GetConquerItem(extraId);
    if (!marker) return;
    Ref<QXConquerView> self(this);
    MoveTo(
        marker->GetFocusRoot(), true,
        [self, target = marker] {
            if (self && target) self->OnFunction(*target);
        },
        6);
}

// ---- the capture screen

void QXConquerCapatureView::SetDungeonId(int32_t v) {
    // Both ids are stored before the table is checked, because the buttons need them even if the
    // texts can't be set. A region without an entry in kHolders gets 0 as its holder.
    singleDungeonId = v;
    auto& consts = ConstDict::Instance();
    mutilDungeonId = consts.GetI32DictValue(kHolders, v, 0);
    auto table = RefData();
    if (!table) return;
    const std::string name = ConstName(QXConquerView::kNames, v);
    Ext::SetText(*table, 1, TryFormat(consts.Get(kLine1), name));
    Ext::SetText(*table, 2, TryFormat(consts.Get(kLine2), name));
    Ext::SetText(*table, 3,
                 TryFormat(consts.Get(kLine3), ConstName(QXConquerView::kNames, mutilDungeonId)));
}

void QXConquerCapatureView::OnFunction(int32_t keyCode) {
    // Any key closes this screen, and keys other than 1 and 2 do nothing more. The ids are copied
    // to locals and captured by value, as the loads below finish after the screen has been left.
    OnBack();
    const int32_t single = singleDungeonId, multi = mutilDungeonId;
    if (keyCode == 1) {
        SceneMgr::Instance().LoadAsync(
            QXConquerView::CityScreen,
            [multi](const SceneMgr::Viewer& viewer) {
                if (auto* city = dynamic_cast<shell::functions::IDungeonCitySetup*>(viewer.Get()))
                    city->SetDungeonId(multi);
            },
            false, false);
    } else if (keyCode == 2) {
        SceneMgr::Instance().LoadAsync(
            QXConquerView::SatrapScreen,
            [single](const SceneMgr::Viewer& viewer) {
                // The request goes out only when the satrap screen has really been made, so a
                // failed load asks the server for nothing.
                if (viewer)
                    RequestFactory::Send_QX8_DungeonRequest(kDungeonRequest, single, 0, 0, 0, 0, 0,
                                                            0, 0);
            },
            false, false);
    }
}

// ---- the unlock tip

void QXConquerUnlockView::_OnInit() {
    QXSceneViewer::_OnInit();
    // The tip row must have been handed over before this runs; without it the texts and the
    // picture are left as the layout has them. Unset texts are shown as empty.
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    Ext::SetText(*table, 1, r->get_LevelName().value_or(std::string()));
    Ext::SetSpriteName(*table, 2, r->get_LevelImageId());
    Ext::SetText(*table, 3, r->get_Description().value_or(std::string()));
}

void QXConquerUnlockView::OnFunction() {
    const auto& r = QXThriftData();
    // The command is copied out and run before the tip closes. Without a row or a command, the
    // press only closes the tip.
    const std::string cmd = r ? r->get_GotoCmd().value_or(std::string()) : std::string();
    // The tip rows are the client's own tables.
    if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
    OnBack();
}

// Makes the component types known by name and binds the "OnFunction" trigger of the three types
// that are pressed directly; the capture screen's version takes a key code. QXConquerView gets no
// binding, since its OnFunction needs a marker and is called by the markers themselves.
void RegisterConquerViews() {
    engine::ComponentTypes::RegisterOnce<QXConquerView>("QXConquerView");
    engine::ComponentTypes::RegisterOnce<QXConquerItem>("QXConquerItem");
    engine::ComponentTypes::RegisterOnce<QXConquerCapatureView>("QXConquerCapatureView");
    engine::ComponentTypes::RegisterOnce<QXConquerUnlockView>("QXConquerUnlockView");
    QXTriggerDelegate::Register<QXConquerItem>("OnFunction", &QXConquerItem::OnFunction);
    QXTriggerDelegate::Register<QXConquerCapatureView>("OnFunction",
                                                       &QXConquerCapatureView::OnFunction);
    QXTriggerDelegate::Register<QXConquerUnlockView>("OnFunction",
                                                     &QXConquerUnlockView::OnFunction);
}

}  // namespace qx::features::campaign
