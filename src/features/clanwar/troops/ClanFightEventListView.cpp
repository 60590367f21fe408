/*
 * Shows the controller's clan war events as rows sorted by time, each with its own countdown. On
 * start the list registers two handlers and then asks the server for events; one handler rebuilds
 * the rows from the controller, the other replaces the record of a single row. Each row copies its
 * event's time and lowers the copy on every tick of the second updater. Triggering a row that has
 * a map point closes the list and moves the map to that point.
 */
#include "features/clanwar/troops/ClanFightEventListView.h"

#include <algorithm>

#include "app/SecondUpdater.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "network/GameEventConst.h"
#include "requests/CityRequests.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using E = GameEventConst;

// An element missing from the table is skipped silently, so callers need no check of their own.
void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

// Used for both Regist and Unregist, so that the action removed is built from the same row, method
// and token as the one added.
SecondUpdater::Action Tick(ClanFightEventItemView* row) {
    return SecondUpdater::Action::Bind<&ClanFightEventItemView::OnUpdate>(row, row->Token());
}
}  // namespace

// ---- a row

void ClanFightEventItemView::_OnStart() {
    QXRefThriftBehaviour::_OnStart();
    SecondUpdater::Regist(Tick(this));
}

void ClanFightEventItemView::_OnDestroy() {
    SecondUpdater::Unregist(Tick(this));
    QXRefThriftBehaviour::_OnDestroy();
}

void ClanFightEventItemView::_OnInit() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    Ext::SetText(*table, kName, r->get_EventName().value_or(""));
    Ext::SetText(*table, kDesc, r->get_EventDesc().value_or(""));
    // A point id of 0 means the event has no place on the map; the icon is then hidden, and
    // _OnFunction ignores the row.
    const bool hasPoint = r->get_Point_id() != 0;
    SetShown(*table, kIcon, hasPoint);
    if (hasPoint) {
        Ext::SetSpriteName(*table, kIcon, r->get_PointIcon());
        Ext::SetText(*table, kPointName, r->get_PointName().value_or(""));
        Ext::SetColor(
            *table, kPointName,
            ColorDict::GetColor(kClanColours,
                                ClanFightCtrl::Instance().GetClanTypeByPointId(r->get_Point_id())));
    }
    // The countdown runs on this copy, so the record keeps the time it came with and sorting does
    // not depend on how long a row has been ticking.
    cdTime = r->get_EventTime();
    UpdateCDTime();
}

void ClanFightEventItemView::UpdateCDTime() {
    auto table = RefData();
    if (!table) return;
    // Exactly one of the two elements is visible: at 1 the countdown still shows, at 0 or below
    // the over mark replaces it.
    SetShown(*table, kOver, cdTime < 1);
    SetShown(*table, kCountdown, cdTime >= 1);
    if (cdTime >= 1)
        Ext::SetText(*table, kCountdown, Utils::GetTimeHHMMSS(cdTime, false, 1, false));
}

void ClanFightEventItemView::OnUpdate() {
    // Stops at 0 rather than going negative. From 2, the ticks show 1, then the over mark at 0,
    // and later ticks change nothing although the row stays registered until it is destroyed.
    if (cdTime <= 0) return;
    --cdTime;
    UpdateCDTime();
}

void ClanFightEventItemView::_OnFunction(int key) {
    QXRefThriftBehaviour::_OnFunction(key);
    const auto& r = QXThriftData();
    if (key != 1 || !r || r->get_Point_id() == 0) return;
    // Taken before OnBack, so that nothing is read from the row or its record once the list has
    // been told to close.
    const int32_t point = r->get_Point_id();
    if (Parent) Parent->OnBack();
    auto map = SceneMgr::Instance().Get(ClanFightEventListView::MapSceneId);
    // The cast gives null if the scene is absent or of another type; the list has then closed and
    // the map does not move.
    if (auto view = dynamic_cast<ClanFightMapView*>(map.Get())) view->MoveToPoint(point);
}

// ---- the list

std::vector<std::pair<int32_t, GameEventHandler>> ClanFightEventListView::Handlers() {
    const auto token = Token();
    return {
        {E::ClanFight_Init_EventList,
         GameEventHandler::Bind<&ClanFightEventListView::OnInitEventList>(this, token)},
        {E::ClanFight_Update_Event,
         GameEventHandler::Bind<&ClanFightEventListView::OnUpdateEvent>(this, token)},
    };
}

void ClanFightEventListView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    // Registration comes before the request, so an event raised by the answer finds its handler in
    // place.
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
    RequestFactory::SendQX8_ClanFightRequest(kAskEvents, 0, 0, nullptr, nullptr, 0, 0, 0, 0);
}

void ClanFightEventListView::_OnDestroy() {
    // During shutdown the manager may already be gone, and there is then nothing to unregister
    // from.
    if (GameEventManager::HasInstance())
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
    QXSceneViewerNoneResponse::_OnDestroy();
}

OutPtr ClanFightEventListView::OnInitEventList(const InputPtr&) {
    auto table = RefData();
    if (!table) return nullptr;
    std::vector<EventPtr> events;
    for (const auto& [id, e] : ClanFightCtrl::Instance().Events())
        if (e) events.push_back(e);
    if (events.empty()) {
        SetShown(*table, kEmpty, true);
        return nullptr;
    }
    // An earlier call may have found no events and shown this element, so it has to be hidden
    // again.
    SetShown(*table, kEmpty, false);
    // Earliest time first, with ties settled by event id: (time 30, id 2), (10, 5), (30, 1) come
    // out as ids 5, 1, 2. Events at 0 or below therefore lead the list.
    std::stable_sort(events.begin(), events.end(), [](const EventPtr& a, const EventPtr& b) {
        if (a->get_EventTime() != b->get_EventTime())
            return a->get_EventTime() < b->get_EventTime();
        return a->get_EventId() < b->get_EventId();
    });
    Ref<ClanFightEventListView> self(this);
    QXRefList::UpdateListRef<ClanFightEventItemView, EventPtr>(
        *table, kList, kRow, items, events,
        [self](const Ref<ClanFightEventItemView>& row, const EventPtr& e) {
            if (!row) return;
            // Set before the data, so the row can already reach the list when it is filled.
            row->Parent = self.Get();
            row->SetQXThriftData(e);
        });
    QXRefLayout::Reposition(*table, kList, false, true);
    return nullptr;
}

OutPtr ClanFightEventListView::OnUpdateEvent(const InputPtr& input) {
    auto e = input ? input->GetParam<EventPtr>(0) : nullptr;
    if (!e) return nullptr;
    // Replaces the record in place: an event without a row is ignored, and rows are not sorted
    // again, so a changed time keeps its position until the next OnInitEventList. Ids are taken as
    // unique, hence the break at the first match.
    for (auto& row : items)
        if (row && row->QXThriftData() && row->QXThriftData()->get_EventId() == e->get_EventId()) {
            row->SetQXThriftData(e);
            break;
        }
    return nullptr;
}

void RegisterEventList() {
    // The strings are the lookup keys, so renaming a class or method in C++ does not change them.
    engine::ComponentTypes::RegisterOnce<ClanFightEventListView>("ClanFightEventListView");
    engine::ComponentTypes::RegisterOnce<ClanFightEventItemView>("ClanFightEventItemView");
    QXTriggerDelegate::Register<ClanFightEventItemView>("OnFunction",
                                                        &ClanFightEventItemView::OnFunction);
    QXTriggerDelegate::Register<ClanFightEventListView>("OnBack", &ClanFightEventListView::OnBack);
}

}  // namespace qx::features::clanwar
