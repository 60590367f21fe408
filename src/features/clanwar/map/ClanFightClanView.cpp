/*
 * Draws the clan screen from ClanFightCtrl's current state when it starts, then keeps it current
 * through three game events. Each event handler redraws one part: a point's marker with the
 * counts, the alliance notice, or the claim button. Markers are ClanFightMapItem components found
 * by point id in the screen's own element table, and they are given the controller's point records
 * directly. Key presses only send a request, open another screen or run a goto, so their results
 * come back through the events.
 */
#include "features/clanwar/map/ClanFightClanView.h"

#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/map/ClanFightMapItem.h"
#include "network/GameEventConst.h"
#include "requests/CityRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using E = GameEventConst;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;

int32_t Attribute(int32_t id) { return PlayerMgr::Instance().GetAttributeI32(id); }
}  // namespace

// _OnStart and _OnDestroy both build their list here, so an event added here is registered and
// unregistered together. Keep the two sides on this one list, or a handler could stay registered
// after the screen is gone.
std::vector<std::pair<int32_t, GameEventHandler>> ClanFightClanView::Handlers() {
    const auto token = Token();
    return {
        {E::ClanFight_Update_Point,
         GameEventHandler::Bind<&ClanFightClanView::OnUpdatePoint>(this, token)},
        {E::ClanFight_Update_AllianceMsg,
         GameEventHandler::Bind<&ClanFightClanView::OnUpdateAllianceMsg>(this, token)},
        {E::ClanFight_Update_AwardState,
         GameEventHandler::Bind<&ClanFightClanView::OnUpdateAwardState>(this, token)},
    };
}

// Everything is drawn from the controller's present state before the handlers are registered,
// because the events only report later changes.
void ClanFightClanView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    auto& ctrl = ClanFightCtrl::Instance();
    // With no awards the list is not built at all, but the claim state below is still applied.
    if (!ctrl.Awards.empty()) {
        std::vector<Resource> awards(ctrl.Awards.begin(), ctrl.Awards.end());
        Ext::UpdateListPoolUnitRef<ItemData6, Resource>(
            *this, kAwards, ItemData6::TemplateId, QXLResType::TemplateUIComponent, items, awards,
            Ext::SetMethod<ItemData6, Resource>([](Ref<ItemData6> cell, const Resource& a) {
                if (!cell) return;
                cell->SetMode(ItemData6::Mode::Package);
                cell->SetResponse(a);
            }));
    }
    claimState(ctrl.AwardState);
    InitPoints(ctrl.Points());
    UpdatePointNum();
    UpdateAlliance();
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
}

void ClanFightClanView::_OnDestroy() {
    // The manager may already be gone when the application shuts down, so it is asked for only if
    // it still exists.
    if (GameEventManager::HasInstance())
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
    QXSceneViewerNoneResponse::_OnDestroy();
}

// State 0 leaves the button pressable; any other value keeps it visible but disabled.
void ClanFightClanView::claimState(int8_t state) {
    if (auto table = RefData())
        Ext::SetButtonState(
            *table, kClaim,
            state != 0 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

// Markers sit in the table at kMarkers plus the point id, so point 7 is element 107. The result is
// empty when the table, the element or its ClanFightMapItem is absent, and callers have to check
// it.
Ref<ClanFightMapItem> ClanFightClanView::GetPoint(int32_t pointId) {
    auto table = RefData();
    auto o =
        table ? table->GetEngineElementSceneObject(kMarkers + pointId) : Ref<engine::GameObject>();
    return o ? o->GetComponent<ClanFightMapItem>() : Ref<ClanFightMapItem>();
}

// The marker must not be null; both callers check. It receives the whole record first, then its
// elements are set through its own table. A point held by clan 0 keeps its marker active with a
// fully transparent sprite.
void ClanFightClanView::drawMarker(const Ref<ClanFightMapItem>& marker, const PointPtr& point) {
    marker->SetQXThriftData(point);
    auto table = marker->RefData();
    if (!table) return;
    if (auto o = table->GetEngineElementSceneObject(kMarker)) o->SetActive(true);
    Ext::SetAlpha(*table, kMarkerSprite, point->get_Clan_id() != 0 ? 1.f : 0.f);
}

void ClanFightClanView::InitPoints(const OrderedMap<int32_t, PointPtr>& points) {
    auto table = RefData();
    if (!table) return;
    // Hidden first and shown again only if the loop meets the player's point with a marker, so an
    // unknown position leaves no mark behind.
    Ext::SetVisiable(*table, kHere, false);
    const int32_t here = Attribute(ClanFightCtrl::MyPointAttribute);
    for (const auto& [id, point] : points) {
        auto marker = point ? GetPoint(id) : Ref<ClanFightMapItem>();
        // Points without a record or without a marker on this small map are skipped.
        if (!marker) continue;
        drawMarker(marker, point);
        if (id != here) continue;
        Ext::SetVisiable(*table, kHere, true);
        // Local positions are copied, so the mark lands on the marker only while both elements
        // share the same parent space.
        if (auto mark = table->GetEngineElementTransform(kHere))
            mark->set_localPosition(marker->transform().localPosition());
        // The server's point name keeps its markup.
        Ext::SetText(*table, kHereName, point->get_PointName().value_or(""));
        Ext::SetColor(
            *table, kHereName,
            ColorDict::GetColor(kClanColours, ClanFightCtrl::GetClanType(point->get_Clan_id())));
        // Set after the colour, so the name is opaque whatever alpha the colour entry carries.
        Ext::SetAlpha(*table, kHereName, 1);
    }
}

// Redraws a single marker the same way InitPoints does; a point with no marker here is ignored.
void ClanFightClanView::UpdatePoint(const PointPtr& point) {
    if (!point) return;
    if (auto marker = GetPoint(point->get_Point_id())) drawMarker(marker, point);
}

void ClanFightClanView::UpdatePointNum() {
    auto table = RefData();
    if (!table) return;
    const auto counts = ClanFightCtrl::Instance().GetClanPointNum();
    // A clan that holds nothing may have no entry and counts as 0. With counts of 4 for clan 1 and
    // 2 for clan 3, the line gets 4, 0 and 2, and a player of clan 3 sees 2 as the own count.
    const auto count = [&](int32_t clan) {
        auto it = counts.find(clan);
        return it == counts.end() ? 0 : it->second;
    };
    auto& consts = ConstDict::Instance();
    Ext::SetText(*table, kCounts, Format(consts.Get(kCountsText), count(1), count(2), count(3)));
    Ext::SetText(*table, kOwnCount,
                 Format(consts.Get(kOwnCountText), count(Attribute(ClanFightCtrl::PlayerClan))));
}

void ClanFightClanView::UpdateAlliance() {
    if (auto table = RefData())
        Ext::SetText(*table, kAlliance,
                     widgets::EscapeMarkup(ClanFightCtrl::Instance().AllianceMsg.value_or("")));
}

// The counts are taken afresh from the controller even when the event carries no point.
OutPtr ClanFightClanView::OnUpdatePoint(const InputPtr& input) {
    if (auto point = input ? input->GetParam<PointPtr>(0) : nullptr) UpdatePoint(point);
    UpdatePointNum();
    return nullptr;
}

OutPtr ClanFightClanView::OnUpdateAllianceMsg(const InputPtr&) {
    UpdateAlliance();
    return nullptr;
}

// A missing event or argument reads as 0, which enables the claim button.
OutPtr ClanFightClanView::OnUpdateAwardState(const InputPtr& input) {
    claimState(static_cast<int8_t>(input ? input->IntegerAt(0).value_or(0) : 0));
    return nullptr;
}

void ClanFightClanView::_OnFunction(int key) {
    QXSceneViewerNoneResponse::_OnFunction(key);
    switch (key) {
        case 10: {
            std::string text = ConstDict::Instance().Get(kGoto);
            const std::string here = std::to_string(Attribute(ClanFightCtrl::MyPointAttribute));
            // The search resumes behind the inserted number, so replaced text is not scanned
            // again. With point 12 and a placeholder at index 5, the next search starts at 7.
            for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at))
                text.replace(at, 3, here), at += here.size();
            if (!text.empty()) GotoRunner::Goto(text, GotoSource::Config, nullptr);
            break;
        }
        case 2:
            SceneMgr::Instance().LoadAsync(AwardListScene, nullptr, false, false);
            break;
        case 1:
            // The button is not changed here; it follows when the award state event reaches
            // claimState.
            RequestFactory::SendQX8_ClanFightRequest(ClaimAwards, 0, 0, nullptr, nullptr, 0, 0, 0,
                                                     0);
            break;
        default:
            break;
    }
}

// The strings are lookup names, so renaming the class or a method in code does not change them.
void RegisterClanView() {
    engine::ComponentTypes::RegisterOnce<ClanFightClanView>("ClanFightClanView");
    QXTriggerDelegate::Register<ClanFightClanView>("OnFunction", &ClanFightClanView::OnFunction);
    QXTriggerDelegate::Register<ClanFightClanView>("OnBack", &ClanFightClanView::OnBack);
}

}  // namespace qx::features::clanwar
