/*
 * Runs the war map screen: it fills the point nodes, shows the two leader cards and the tips,
 * draws marches and answers the button bar. On the ordinary map the nodes are copied in batches
 * over several frames, and the screen enters the war controllers only after the last one; the
 * guided map enters at once. Game events then bring in the points, single point changes and moves,
 * and two player attributes drive the tips. The remembered station, the pair of march ends and one
 * flag shared by all map instances keep the player's own march from being drawn twice. Entering
 * and leaving are paired by a flag, so either teardown path may run first.
 */
#include "features/clanwar/map/ClanFightMapView.h"

#include <algorithm>
#include <ctime>
#include <deque>
#include <string>

#include "app/GameMgr.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Time.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/controller/ClanFightGarrisonCtrl.h"
#include "features/clanwar/court/ClanFightKingsView.h"
#include "features/clanwar/court/FiefView.h"
#include "features/clanwar/map/ClanFightMapItem.h"
#include "features/clanwar/map/ClanFightPlayerAvata.h"
#include "features/clanwar/map/ClanFightPointMenu.h"
#include "features/clanwar/texts/WarTexts.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/ClanPointUpdateInfo.h"
#include "requests/CityRequests.h"
#include "shell/tutorial/GuideManager.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXPlayerItem.h"
#include "ui/toolkit/utils/Utils.h"
#include "utility/QXPrefs.h"
#include "widgets/DragDrop.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using E = GameEventConst;

constexpr int32_t kMessageComponent = 50002002, kMessagePriority = 60;

// An element missing from the table is passed over, so callers may name parts that a given layout
// does not have.
void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

int32_t Attribute(int32_t id) { return PlayerMgr::Instance().GetAttributeI32(id); }

// The point functions of the special points 1001-1003 sit apart from the rest.
int32_t FunctionOffset(int32_t pointId) {
    // For example, point 1002 gives 87, while point 12 gives 12. InitPoints adds the result to
    // kPointFunctionBase.
    switch (pointId) {
        case 1001:
            return 86;
        case 1002:
            return 87;
        case 1003:
            return 88;
        default:
            return pointId;
    }
}
}  // namespace

// ---- bar button

void ClanFightMapMenuItem::_OnInit() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    // A record without a name clears the label, so a reused cell does not keep its former text.
    if (table->Exist(kName)) Ext::SetText(*table, kName, r->get_FuncName().value_or(""));
}

void ClanFightMapMenuItem::OnFunction() {
    const auto& r = QXThriftData();
    if (!Owner || !r) return;
    // A row with a goto command of its own opens its screen; the others are the map's keys.
    const std::string cmd = r->get_Cmd().value_or("");
    // An absent command counts as empty. For example, a row with id kKeyBase + 107 and no command
    // passes on key 107, the one _OnFunction answers with the notice view.
    if (!cmd.empty())
        Owner->RunBarCommand(cmd);
    else
        Owner->OnFunction(r->get_Id() - kKeyBase);
}

// ---- the map

bool& ClanFightMapView::IsSelfMoving() {
    // One flag for all instances of the map, not one per screen. That is why _OnDestroy resets it:
    // a map closed in the middle of a march would otherwise leave it set for the next one.
    static bool moving = false;
    return moving;
}

// The handlers that live from _OnAwake until SkipGuide or _OnDestroy. The list is built anew for
// each call, and registering and unregistering both walk it, so an entry added here is also taken
// off. The guide skip and the point updates are left out because they are registered under
// conditions and have flags of their own.
std::vector<std::pair<int32_t, GameEventHandler>> ClanFightMapView::Handlers() {
    const auto token = Token();
    return {
        {E::ClanFight_Init, GameEventHandler::Bind<&ClanFightMapView::OnInit>(this, token)},
        {E::ClanFight_Update_Alliance,
         GameEventHandler::Bind<&ClanFightMapView::OnUpdateAlliance>(this, token)},
        {E::ClanFight_ForceOpen_KingList,
         GameEventHandler::Bind<&ClanFightMapView::OnForceOpenKingList>(this, token)},
        {E::ClanFight_Update_FightState,
         GameEventHandler::Bind<&ClanFightMapView::OnUpdateFightState>(this, token)},
        {E::QX9_MAP_TANK_MOVE, GameEventHandler::Bind<&ClanFightMapView::MapTankMove>(this, token)},
        {E::ClanFight_Update_Notice,
         GameEventHandler::Bind<&ClanFightMapView::OnUpdateNotice>(this, token)},
    };
}

// Point items sit in the element table under kItemBase + point id. The result is null when the
// table or the item is missing, and callers test for that. InitMapNodes finds the same items by
// their key range, so a new point's key must stay below kNodeTemplate.
Ref<ClanFightMapItem> ClanFightMapView::GetPoint(int32_t pointId) {
    auto table = RefData();
    return table ? table->ProbeEngineElement<ClanFightMapItem>(kItemBase + pointId)
                 : Ref<ClanFightMapItem>{};
}

Ref<ClanFightPointMenu> ClanFightMapView::GetMenu() {
    auto table = RefData();
    return table ? table->ProbeEngineElement<ClanFightPointMenu>(kMenu) : Ref<ClanFightPointMenu>{};
}

// The kind of map is told by whether its table holds kOrdinary. It decides if nodes are built
// before entering and if single point updates are listened to.
bool ClanFightMapView::IsOrdinary() {
    auto table = RefData();
    return table && table->Exist(kOrdinary);
}

bool ClanFightMapView::LevelTooLow() const {
    // The comparison is strict: a level equal to the threshold passes. With the fallback of 0, a
    // level of 0 or more is never too low.
    return Attribute(ClanFightCtrl::PlayerLevel) < ConstDict::Instance().GetI32(kMinLevel, 0);
}

void ClanFightMapView::AwakeBeforeSet() {
    QXSceneViewerNoneResponse::AwakeBeforeSet();
    // No tap reaches the map during its first second.
    if (auto camera = _UICamera()) {
        camera->set_enabled(false);
        // The delayed action keeps its own handle and tests it, since the camera may be gone by
        // the time the wait ends.
        Ref<widgets::UICamera> held = camera;
        QXTickHelper::Waitfor(QXTickHelper::Action([held] {
                                  if (held) held->set_enabled(true);
                              }),
                              kInputHoldSeconds, this);
    }
    // The avatar's own object is the pattern for the pooled marchers. If it cannot be found yet,
    // OhterMoveAvata makes the pool on first use.
    if (auto avatar = Avatar())
        _tankPool =
            std::make_unique<SceneObjectPool>(Ref<engine::GameObject>(&avatar->gameObject()), this);
}

void ClanFightMapView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    // Read before Enter registers for the attribute, so the first report of an unchanged station
    // compares equal in StationChanged and places the tip instead of starting a march.
    currentStationPointId = Attribute(ClanFightCtrl::StationedPointAttribute);
    Ref<ClanFightMapView> self(this);
    guideListener_ =
        shell::tutorial::GuideManager::Instance().AddGuideIdListener([self](int32_t guideId) {
            if (self) self->GuideChange(guideId);
        });
    // A dragged item would cover the station tip's own part: it hides while the drag lasts.
    dragStart_ = widgets::DragDropItem::AnyDragStart().Add([self] {
        if (self) self->HideTips({});
    });
    dragEnd_ = widgets::DragDropItem::AnyDragEnd().Add([self] {
        if (self) self->ShowTips({});
    });
    // Registered before _OnStart can reach Enter, so an init event raised while the controllers
    // are being entered already finds its handler.
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
}

void ClanFightMapView::GuideChange(int32_t guideId) {
    // The comparison is strict: at exactly kGuideShown the object is still hidden, and from the
    // next id on it shows.
    if (auto table = RefData(); table && table->Exist(kGuideObject))
        SetShown(*table, kGuideObject, guideId > kGuideShown);
}

void ClanFightMapView::removeDragTips() {
    if (dragStart_) widgets::DragDropItem::AnyDragStart().Remove(dragStart_);
    if (dragEnd_) widgets::DragDropItem::AnyDragEnd().Remove(dragEnd_);
    // Zeroed ids make a second call do nothing, which is needed because SkipGuide and _OnDestroy
    // both come here.
    dragStart_ = dragEnd_ = 0;
}

void ClanFightMapView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    if (IsOrdinary()) {
        InitMapNodes();
    } else {
        GameEventManager::Instance().Register(
            E::GUIDE_SKIP, GameEventHandler::Bind<&ClanFightMapView::OnGuideSkip>(this, Token()));
        // Remembered so that _OnDestroy takes off the skip handler only where it was registered.
        guideSkip_ = true;
        Enter();
    }
    shell::tutorial::GuideManager::Instance().Check();
    OnInitUI();
}

void ClanFightMapView::InitMapNodes() {
    auto table = RefData();
    if (!table) return;
    // The queue is shared by the frame step and the stop condition, and it has to outlive this
    // method because both run in later frames.
    auto pending = std::make_shared<std::deque<Ref<ClanFightMapItem>>>();
    table->WalkValues([&](int id, const QXRefValue&) {
        // Both ends are excluded: kNodeTemplate is the pattern that gets copied, not a point.
        if (id > kItemBase && id < kNodeTemplate)
            if (auto item = table->ProbeEngineElement<ClanFightMapItem>(id))
                pending->push_back(item);
        return true;
    });
    Ref<ClanFightMapView> self(this);
    // Ten nodes a frame; bound to the screen, so a map closed meanwhile enters nothing.
    nodeRoutine_ =
        QXTickHelper::Repeat(QXTickHelper::Action([self, pending] {
                                 if (!self) return;
                                 auto t = self->RefData();
                                 auto templ = t ? t->GetEngineElementSceneObject(kNodeTemplate)
                                                : Ref<engine::GameObject>{};
                                 // With 25 items and ten a frame, the queue shrinks to 15, then 5,
                                 // then 0, and the empty queue meets the stop condition.
                                 for (int n = 0; n < kNodesPerFrame && !pending->empty(); ++n) {
                                     auto item = pending->front();
                                     pending->pop_front();
                                     // The item has already left the queue here, so a missing item
                                     // or template still brings the queue closer to empty and the
                                     // routine ends.
                                     if (!item || !templ) continue;
                                     auto node = TransformExtension::InstantiateChild(
                                         Ref<engine::Transform>(&item->transform()), templ);
                                     if (!node) continue;
                                     node->set_name("Node");
                                     node->SetActive(true);
                                     // From here on the item draws on the copy's own table instead
                                     // of sharing the template's.
                                     item->ChangeCRefNode(node->GetComponent<IQXRefData>());
                                 }
                             }),
                             1, rx::FramePoint::EndOfFrame,
                             QXTickHelper::Condition([pending] { return pending->empty(); }), this,
                             QXTickHelper::Action([self] {
                                 if (!self) return;
                                 self->nodesBuilt_ = true;
                                 // Entering waits for the last batch, so the records that the init
                                 // event hands out reach items that already have a node to draw
                                 // on.
                                 self->Enter();
                             }));
}

void ClanFightMapView::Enter() {
    // Keeps the controllers and attributes from being entered twice. The flag is set before the
    // calls below, so a call that leads back here returns at once.
    if (entered_) return;
    entered_ = true;
    ClanFightCtrl::Instance().OnEnter();
    ClanFightGarrisonCtrl::Instance().OnEnterClanMap();
    PlayerMgr::Instance().Regist(this, ClanFightCtrl::MyPointAttribute, true);
    PlayerMgr::Instance().Regist(this, ClanFightCtrl::StationedPointAttribute, true);
    if (IsOrdinary()) {
        GameEventManager::Instance().Register(
            E::ClanFight_Update_Point,
            GameEventHandler::Bind<&ClanFightMapView::UpdatePoint>(this, Token()));
        // Tells _OnDestroy that this handler exists; the guided map never registers it.
        pointUpdates_ = true;
    }
}

void ClanFightMapView::Leave() {
    // SkipGuide leaves first and the destroy that follows leaves again; the second call stops
    // here, as does one for a map closed before its nodes were finished.
    if (!entered_) return;
    entered_ = false;
    PlayerMgr::Instance().Unregist(this, ClanFightCtrl::MyPointAttribute);
    PlayerMgr::Instance().Unregist(this, ClanFightCtrl::StationedPointAttribute);
    if (ClanFightCtrl::HasInstance()) ClanFightCtrl::Instance().OnExit();
    if (ClanFightGarrisonCtrl::HasInstance()) ClanFightGarrisonCtrl::Instance().OnExitClanMap();
}

void ClanFightMapView::ShowSkipButton(bool shown) {
    GameEventManager::Instance().Dispatch(
        E::SHOW_GUIDE_SKIP_BUTTON, std::make_shared<InputEventParam>(std::vector<std::any>{shown}));
}

// Ends the guide with a scripted march between two fixed points, and SkipGuide runs when the
// avatar arrives. If the avatar or either anchor is missing, the guide ends right away, so the
// player is not left waiting for a march that cannot start.
void ClanFightMapView::CloseGuide() {
    auto avatar = Avatar();
    auto from = Anchor(kGuideMarchFrom), to = Anchor(kGuideMarchTo);
    if (!avatar || !from || !to) {
        SkipGuide();
        return;
    }
    avatar->gameObject().SetActive(true);
    Ref<ClanFightMapView> self(this);
    avatar->MoveTo(from, to, [self] {
        if (self) self->SkipGuide();
    });
}

// ---- marches

Ref<ClanFightPlayerAvata> ClanFightMapView::Avatar() {
    auto table = RefData();
    return table ? table->ProbeEngineElement<ClanFightPlayerAvata>(kAvatar)
                 : Ref<ClanFightPlayerAvata>{};
}

// Marches start and end at the button inside a point's node, not at the item's own root. Null
// stands for an unknown point or one without a table, and the march callers treat both alike.
Ref<engine::Transform> ClanFightMapView::Anchor(int32_t pointId) {
    auto item = GetPoint(pointId);
    auto t = item ? item->RefData() : nullptr;
    return t ? t->GetEngineElementTransform(ClanFightMapItem::kButton) : Ref<engine::Transform>{};
}

void ClanFightMapView::MoveAvata(int32_t from, int32_t to, std::function<void()> onFinish) {
    auto avatar = Avatar();
    auto a = Anchor(from), b = Anchor(to);
    if (!avatar || !a || !b) {
        // Nothing to march with: the move lands at once.
        if (onFinish) onFinish();
        return;
    }
    avatar->gameObject().SetActive(true);
    Ref<ClanFightPlayerAvata> marcher = avatar;
    // The finish is handed on to HideAvata instead of being run on arrival. An avatar destroyed on
    // the way runs no finish; the moving flag is then cleared by the map's _OnDestroy.
    avatar->MoveTo(a, b, [marcher, onFinish] {
        if (marcher) marcher->HideAvata(onFinish);
    });
}

void ClanFightMapView::OhterMoveAvata(int32_t from, int32_t to) {
    // Marches over the limit are dropped, not queued: with a limit of 20 and 20 under way, the
    // next move is not drawn at all. A missing constant gives 0, which draws none of these
    // marches.
    if (_counter >= ConstDict::Instance().GetI32(kMaxMarches, 0)) return;
    auto a = Anchor(from), b = Anchor(to);
    auto avatar = Avatar();
    if (!a || !b || !avatar) return;
    // Copies are placed beside the avatar, under the same parent, so they move in the same space
    // as the original.
    auto parent = avatar->transform().parent();
    if (!parent) return;
    if (!_tankPool)
        _tankPool =
            std::make_unique<SceneObjectPool>(Ref<engine::GameObject>(&avatar->gameObject()), this);
    auto copy = _tankPool->AcquireInstanceItem<ClanFightPlayerAvata>(parent);
    if (!copy) return;
    ++_counter;
    copy->gameObject().SetActive(true);
    Ref<ClanFightMapView> self(this);
    Ref<ClanFightPlayerAvata> marcher = copy;
    copy->MoveTo(a, b, [self, marcher] {
        if (!self) return;
        // Lowered before the marcher is tested, so a copy that has vanished still frees its place
        // under the limit.
        --self->_counter;
        if (!marcher) return;
        // Hidden before it goes back to the pool. The next march to take it switches it on again.
        marcher->gameObject().SetActive(false);
        self->_tankPool->PushInstanceItem(Ref<engine::GameObject>(&marcher->gameObject()),
                                          Ref<engine::Transform>(&self->transform()));
    });
}

OutPtr ClanFightMapView::MapTankMove(const InputPtr& input) {
    using Moves = std::shared_ptr<std::vector<std::shared_ptr<msg::ClanPointUpdateInfo>>>;
    auto moves = input ? input->GetParam<Moves>(0) : nullptr;
    if (!moves) return nullptr;
    for (const auto& m : *moves) {
        if (!m) continue;
        const int32_t from = m->get_Old_point_id(), to = m->get_New_point_id();
        // The own move the avatar is already drawing is not drawn twice.
        if (Utils::IsMine(m->get_User_id()) && IsSelfMoving() && from == _fromPoint &&
            to == _toPoint)
            continue;
        OhterMoveAvata(from, to);
    }
    return nullptr;
}

OutPtr ClanFightMapView::OnUpdateNotice(const InputPtr&) {
    CheckClanNotice();
    return nullptr;
}

void ClanFightMapView::CheckClanNotice() {
    // A notice screen that is already loaded is left alone, so repeated notice events do not open
    // it again.
    if (SceneMgr::Instance().Contain(ClanFightCtrl::NoticeSceneId)) return;
    const auto& notice = ClanFightCtrl::clanNotice();
    auto& dict = ConstDict::Instance();
    // The decision is made from whether there is a notice text, the stored mark of the last
    // opening, the current time and two limits, which are entries 1 and 2 of one constant and fall
    // back to 0.
    if (NoticeDue(notice && !notice->empty(),
                  utility::Prefs::GetString(ClanFightCtrl::kNoticeOpenedKey), std::time(nullptr),
                  dict.GetI32DictValue(kNoticeAge, 1, 0), dict.GetI32DictValue(kNoticeAge, 2, 0)))
        ClanFightCtrl::OpenNoticeView();
}

OutPtr ClanFightMapView::OnGuideSkip(const InputPtr&) {
    SkipGuide();
    return nullptr;
}

void ClanFightMapView::SkipGuide() {
    // The skip event, the skip trigger and the end of the CloseGuide march all lead here, possibly
    // one after the other. The first one does the work.
    if (guideEnded_) return;
    guideEnded_ = true;
    if (GameMgr::HasInstance()) GameMgr::Instance()->BreakGuide();
    ShowSkipButton(false);
    chat_.TakeBack();
    if (auto table = RefData(); table && table->Exist(kAvatar)) SetShown(*table, kAvatar, false);
    removeDragTips();
    Leave();
    // Handlers, drag listeners, the lent chat and the controllers are all let go before the screen
    // is removed, so later events no longer reach a map on its way out. _OnDestroy repeats these
    // steps harmlessly.
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
    SceneMgr::Instance().Remove(GuideSceneId, false, true);
    const std::string text = ConstDict::Instance().Get(kGuideEndGoto);
    // Holds a copy of the text and nothing of the view, because the load below may finish after
    // this screen is gone.
    auto next = [text] {
        if (!text.empty()) GotoRunner::Goto(text, GotoSource::Config, nullptr);
    };
    // An entry under the tutorial leaves the guided map alone on the stack: the conquest map goes
    // under the real map first (a lower level opened later would close it), so its close comes
    // back to the conquest map.
    auto stack = QXServices::Instance().GetService<IGotoSceneStack>();
    if (!stack || SceneMgr::Instance().Contain(GameMgr::ConquerScreen)) {
        next();
        return;
    }
    stack->LoadAsync(GameMgr::ConquerScreen, [next](IGotoScreen*) { next(); });
}

void ClanFightMapView::_OnDestroy() {
    // Cleared first because the flag outlives the screen and the march callback does nothing once
    // the view is gone.
    IsSelfMoving() = false;
    chat_.TakeBack();
    if (nodeRoutine_) nodeRoutine_->Dispose();
    removeDragTips();
    if (guideListener_)
        shell::tutorial::GuideManager::Instance().RemoveGuideIdListener(guideListener_);
    guideListener_ = 0;
    // Has to stand before Leave, which clears entered_. After SkipGuide the flag is already down,
    // so the button is not told to hide a second time.
    if (entered_ && ClanFightCtrl::HasInstance() && ClanFightCtrl::Instance().IsGuidWar() &&
        GameEventManager::HasInstance())
        ShowSkipButton(false);
    Leave();
    if (GameEventManager::HasInstance()) {
        // The two conditional handlers are taken off by their flags; the common list has no flag
        // because _OnAwake registers it on both kinds of map.
        if (guideSkip_)
            GameEventManager::Instance().UnRegister(
                E::GUIDE_SKIP,
                GameEventHandler::Bind<&ClanFightMapView::OnGuideSkip>(this, Token()));
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
        if (pointUpdates_)
            GameEventManager::Instance().UnRegister(
                E::ClanFight_Update_Point,
                GameEventHandler::Bind<&ClanFightMapView::UpdatePoint>(this, Token()));
    }
    QXSceneViewerNoneResponse::_OnDestroy();
}

void ClanFightMapView::OnBack() {
    // The guided war ends only through its tutorial.
    if (ClanFightCtrl::Instance().IsGuidWar()) return;
    isTapClose = true;
    chat_.TakeBack();
    QXSceneViewerNoneResponse::OnBack();
}

// Borrows the mini chat again when the map comes back from the cache, the counterpart of giving it
// back in _OnCachePush.
void ClanFightMapView::_OnCachePop() {
    QXSceneViewerNoneResponse::_OnCachePop();
    if (auto table = RefData()) chat_.Lend(*table, kChatMount);
}

// A cached map gives the mini chat back: the screens over it lend their own anchors.
void ClanFightMapView::_OnCachePush() {
    chat_.TakeBack();
    QXSceneViewerNoneResponse::_OnCachePush();
}

void ClanFightMapView::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewerNoneResponse::HandleGotoExtraEvent(extraId);
    // Ids below 1 name no point. A valid id that arrives before the points are filled is kept, and
    // InitPoints centres on it ahead of the player's own points; after that the map moves at once.
    if (extraId < 1) return;
    if (!mInited) {
        gotoPointId = extraId;
        return;
    }
    CenterOn(extraId);
    gotoPointId = 0;
}

// ---- the points

OutPtr ClanFightMapView::OnInit(const InputPtr& input) {
    if (!input || input->param.empty()) return nullptr;
    // This form of any_cast gives null for a payload of another type instead of throwing, so such
    // an event fills nothing.
    if (const auto* points = std::any_cast<Points>(&input->param[0])) InitPoints(*points);
    if (ClanFightCtrl::Instance().IsGuidWar()) ShowSkipButton(true);
    return nullptr;
}

void ClanFightMapView::InitPoints(const Points& points) {
    auto& ctrl = ClanFightCtrl::Instance();
    for (const auto& [pointId, record] : points) {
        auto item = GetPoint(pointId);
        if (!item || !record) continue;
        // Set before the record is handed over, so the item already knows its map when it takes in
        // its data.
        item->Parent = this;
        if (!ctrl.IsGuidWar()) item->SetFunctionId(kPointFunctionBase + FunctionOffset(pointId));
        item->SetQXThriftData(record);
    }
    // From here on HandleGotoExtraEvent centres directly instead of storing the point.
    mInited = true;
    const int32_t base = ctrl.GetSelfBasePoint();
    // Comes after the loop on purpose: it replaces the general function id that the loop gave this
    // point.
    if (auto item = GetPoint(base)) item->SetFunctionId(kBaseFunction);
    // The dictionary leads from a point to a base, so it is searched by value. With own base 3 and
    // an entry 12 to 3, point 12 gets the linked function, and the search stops at that first
    // match.
    if (auto linked = ConstDict::Instance().GetI32Dict(kLinkedPoints))
        for (const auto& [from, to] : *linked)
            if (to == base) {
                if (auto item = GetPoint(from)) item->SetFunctionId(kLinkedFunction);
                break;
            }
    if (auto record = ctrl.GetPoint(base)) UpdateLeader(record->get_DefendLeader());
    if (auto record = ctrl.GetPoint(ctrl.GetNo1Point())) UpdateLeader2(record->get_DefendLeader());
    // The first non-zero choice wins: the point asked for by a goto, then the stationed point,
    // then the point under MyPointAttribute. With none of them, the own base is brought into view.
    // The stored goto is used up, so a later init does not jump back to it.
    int32_t centre = gotoPointId;
    gotoPointId = 0;
    if (centre == 0) centre = Attribute(ClanFightCtrl::StationedPointAttribute);
    if (centre == 0) centre = Attribute(ClanFightCtrl::MyPointAttribute);
    if (centre != 0)
        CenterOn(centre);
    else
        BringIntoView(base);
    // The guided war starts from a fixed station: a later change to point 5, say, is drawn as a
    // march from 2 to 5.
    if (ctrl.IsGuidWar()) currentStationPointId = 2;
}

OutPtr ClanFightMapView::UpdatePoint(const InputPtr& input) {
    auto record = input ? input->GetParam<PointPtr>(0) : nullptr;
    if (!record) return nullptr;
    const int32_t id = record->get_Point_id();
    // One record feeds everything that shows the point: its item, a leader card if it is the own
    // base or the No. 1 point, and the menu below.
    if (auto item = GetPoint(id)) item->SetQXThriftData(record);
    auto& ctrl = ClanFightCtrl::Instance();
    if (id == ctrl.GetSelfBasePoint()) UpdateLeader(record->get_DefendLeader());
    if (id == ctrl.GetNo1Point()) UpdateLeader2(record->get_DefendLeader());
    auto menu = GetMenu();
    // The menu is refreshed only while it is visible on this very point; an update for another
    // point must not replace what it shows.
    if (menu && menu->gameObject().activeSelf() && menu->PointId() == id)
        menu->SetQXThriftData(record);
    return nullptr;
}

// A card nobody holds says so under its empty slot.
std::string ClanFightMapView::LeaderName(const std::shared_ptr<msg::ClanFightPointLeader>& leader) {
    // A leader whose record carries no name gives an empty text; the text for nobody is used only
    // when there is no leader at all.
    return leader ? leader->get_PlayerName().value_or("")
                  : ConstDict::Instance().Get(kNoLeaderName);
}

void ClanFightMapView::UpdateLeader(const std::shared_ptr<msg::ClanFightPointLeader>& leader) {
    auto table = RefData();
    auto card = table ? table->ProbeEngineElement<QXPlayerItem>(kBaseLeader) : Ref<QXPlayerItem>{};
    if (!card) return;
    card->SetIconValue(leader ? leader->get_HeadIcon() : 0);
    card->SetNameValue(LeaderName(leader));
}

void ClanFightMapView::UpdateLeader2(const std::shared_ptr<msg::ClanFightPointLeader>& leader) {
    auto table = RefData();
    auto card = table ? table->ProbeEngineElement<QXPlayerItem>(kNo1Leader) : Ref<QXPlayerItem>{};
    if (!card) return;
    card->SetIconValue(leader ? leader->get_HeadIcon() : 0);
    // The No. 1 point's card has an empty look of its own for a point nobody holds.
    if (auto inner = card->RefData()) {
        // The two parts are switched as opposites, so a change of holder never leaves the empty
        // look and the icon showing together.
        SetShown(*inner, kLeaderEmpty, !leader);
        SetShown(*inner, QXPlayerItem::kIcon, leader != nullptr);
    }
    card->SetNameValue(LeaderName(leader));
}

OutPtr ClanFightMapView::OnUpdateAlliance(const InputPtr&) {
    // Items without a record are skipped; they get theirs from InitPoints or UpdatePoint.
    for (const auto& [id, record] : ClanFightCtrl::Instance().Points())
        if (auto item = GetPoint(id); item && item->QXThriftData()) item->UpdateAlliance();
    return nullptr;
}

OutPtr ClanFightMapView::OnUpdateFightState(const InputPtr& input) {
    auto table = RefData();
    if (!table) return nullptr;
    auto text = input ? input->GetParam<std::optional<std::string>>(0) : std::nullopt;
    // No payload, no value and an empty text all mean the same: the banner is hidden.
    if (!text || text->empty()) {
        SetShown(*table, kBanner, false);
        return nullptr;
    }
    SetShown(*table, kBanner, true);
    Ext::SetText(*table, kBanner, *text);
    return nullptr;
}

// ---- moving the map

void ClanFightMapView::CenterOn(int32_t pointId) {
    if (auto item = GetPoint(pointId)) CenterOn(Ref<engine::Transform>(&item->transform()));
}

void ClanFightMapView::CenterOn(const Ref<engine::Transform>& target) {
    auto table = RefData();
    if (!table || !target) return;
    QXRefLayout::MovePanelTo(*table, kMap, target, true, nullptr, true, 6);
}

void ClanFightMapView::OnFocus(Ref<engine::GameObject> target, std::function<void()> onFinish,
                               float duration) {
    auto where = target ? Ref<engine::Transform>(&target->transform()) : Ref<engine::Transform>{};
    // Short focuses are done in one step, with the finish called before this returns. A null
    // target moves nothing but still finishes, so a caller waiting for it goes on.
    if (duration <= kQuickFocus) {
        CenterOn(where);
        if (onFinish) onFinish();
        return;
    }
    // The target may move while it is followed: it is centred again at the end of each frame.
    Ref<ClanFightMapView> self(this);
    focusFollow_ = QXTickHelper::EachFrameFor(
        Token(), this, duration,
        [self, where] {
            if (self) self->CenterOn(where);
        },
        std::move(onFinish));
}

void ClanFightMapView::BringIntoView(int32_t pointId) {
    auto table = RefData();
    auto item = GetPoint(pointId);
    if (!table || !item) return;
    QXRefLayout::MovePanelToHotArea(*table, kMap, Ref<engine::Transform>(&item->transform()), true,
                                    nullptr, true, 12, 0.3f);
}

bool ClanFightMapView::MoveToPoint(int32_t pointId) {
    auto item = GetPoint(pointId);
    // False means that the point has no item. True means that the move has been started; the menu
    // opens later, from the callback.
    if (!item) return false;
    const auto& record = item->QXThriftData();
    auto table = RefData();
    // A clan dungeon point is brought into view before its menu moves there.
    if (record && record->get_PointType() == 7 && table) {
        Ref<ClanFightMapView> self(this);
        QXRefLayout::MovePanelToHotArea(
            *table, kMap, Ref<engine::Transform>(&item->transform()), true,
            [self, item] {
                if (self && item) self->ShowMenu(item);
            },
            true, 12, 0.3f);
        return true;
    }
    ShowMenu(item);
    return true;
}

void ClanFightMapView::ShowMenu(const Ref<ClanFightMapItem>& item) {
    auto table = RefData();
    if (!table || !item) return;
    Ref<ClanFightMapView> self(this);
    QXRefLayout::MovePanelToHotArea(
        *table, kMap, Ref<engine::Transform>(&item->transform()), true,
        [self, item] {
            // The panel move takes time, so the view and the item are tested again before the menu
            // is hung on the point.
            if (!self || !item) return;
            if (auto menu = self->GetMenu()) menu->SetParent(item);
        },
        true, 12, 0.3f);
}

void ClanFightMapView::HideMenu() {
    if (auto menu = GetMenu()) menu->gameObject().SetActive(false);
}

void ClanFightMapView::ShowTips(Ref<engine::GameObject>) {
    auto table = RefData();
    auto tip = table ? table->GetEngineElementSceneObject(kStationTip) : Ref<engine::GameObject>{};
    // The drag hides and restores one part inside the tip, not the tip itself. A tip that is
    // switched off stays as it is, so the end of a drag cannot bring it up.
    if (!tip || !tip->activeSelf()) return;
    if (auto own = tip->GetComponent<IQXRefData>()) SetShown(*own, 3, true);
}

void ClanFightMapView::HideTips(Ref<engine::GameObject>) {
    auto table = RefData();
    auto tip = table ? table->GetEngineElementSceneObject(kStationTip) : Ref<engine::GameObject>{};
    if (!tip || !tip->activeSelf()) return;
    if (auto own = tip->GetComponent<IQXRefData>()) SetShown(*own, 3, false);
}

// Each kind of tip is a single object carried from point to point. It goes beside the point's menu
// root, under the same parent, and takes over that root's position. The position is set after the
// parent because it is local to it. Only the station tip also centres the map.
void ClanFightMapView::ShowTipOn(int32_t tipId, int32_t pointId) {
    auto table = RefData();
    auto item = GetPoint(pointId);
    auto tip = table ? table->GetEngineElementSceneObject(tipId) : Ref<engine::GameObject>{};
    auto anchor = item ? item->GetMenuRoot() : Ref<engine::Transform>{};
    if (!tip || !anchor) return;
    tip->SetActive(true);
    auto parent = anchor->parent() ? Ref<engine::Transform>(anchor->parent()) : anchor;
    TransformExtension::Default(Ref<engine::Transform>(&tip->transform()), parent, true);
    tip->transform().set_localPosition(anchor->localPosition());
    if (tipId == kStationTip) CenterOn(pointId);
}

void ClanFightMapView::HideTip(int32_t tipId) {
    if (auto table = RefData()) SetShown(*table, tipId, false);
}

void ClanFightMapView::UpdatePlayerAttribute(const AttributeValue& value, int32_t attributeType,
                                             AttributeValueType) {
    const auto p = static_cast<int32_t>(AttributeNumber(value));
    if (attributeType == ClanFightCtrl::MyPointAttribute) {
        // The office tip gives way when both attributes name one point, as the station tip stands
        // there. With this point 4 and station 7 it shows on 4; with both on 4 it is hidden.
        if (p != 0 && p != Attribute(ClanFightCtrl::StationedPointAttribute))
            ShowTipOn(kOfficeTip, p);
        else
            HideTip(kOfficeTip);
        return;
    }
    if (attributeType == ClanFightCtrl::StationedPointAttribute) StationChanged(p);
}

void ClanFightMapView::StationChanged(int32_t p) {
    const int32_t q = Attribute(ClanFightCtrl::MyPointAttribute);
    // Leaving the station draws no march. The remembered point is kept, so a later posting
    // elsewhere marches from the last known station.
    if (p == 0) {
        HideTip(kStationTip);
        if (q != 0) ShowTipOn(kOfficeTip, q);
        return;
    }
    // With no station known yet, the march starts from the own base.
    if (currentStationPointId == 0)
        currentStationPointId = ClanFightCtrl::Instance().GetSelfBasePoint();
    if (p == currentStationPointId) {
        ShowTipOn(kStationTip, p);
    } else {
        // Both ends and the flag are set before the march because MapTankMove compares incoming
        // moves with them to leave out the one already being drawn.
        _fromPoint = currentStationPointId;
        _toPoint = p;
        IsSelfMoving() = true;
        HideTip(kStationTip);
        Ref<ClanFightMapView> self(this);
        // Must be set before MoveAvata: when an anchor or the avatar is missing, the callback runs
        // at once and reads this value to place the tip.
        currentStationPointId = p;
        MoveAvata(_fromPoint, p, [self] {
            if (!self) return;
            self->_fromPoint = self->_toPoint = 0;
            IsSelfMoving() = false;
            // Reads the member and not the p of this call, so a station that changed during the
            // march gets the tip at its latest point.
            self->ShowTipOn(kStationTip, self->currentStationPointId);
        });
    }
    if (q != 0 && q != p)
        ShowTipOn(kOfficeTip, q);
    else
        HideTip(kOfficeTip);
}

// ---- buttons

void ClanFightMapView::RunBarCommand(const std::string& cmd) {
    if (LevelTooLow()) {
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kLevelHint));
        return;
    }
    GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
}

void ClanFightMapView::LevelTip() {
    if (LevelTooLow()) DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kLevelHint));
}

OutPtr ClanFightMapView::OnForceOpenKingList(const InputPtr& input) {
    auto kings = input ? input->GetParam<std::shared_ptr<KingMap>>(0) : nullptr;
    // The list is held by the callback, so it stays alive until the screen has loaded, after the
    // event itself is over.
    SceneMgr::Instance().LoadAsync<ClanFightKingsView>(ClanFightKingsView::SceneId,
                                                       [kings](Ref<ClanFightKingsView> view) {
                                                           if (view) view->ForceOpen(kings);
                                                       });
    return nullptr;
}

void ClanFightMapView::OpenFiefs() {
    SceneMgr::Instance().LoadAsync<FiefView>(FiefView::SceneId, [](Ref<FiefView> view) {
        // Sent from the load callback, so the request goes out when the screen exists and not at
        // all if loading gives no view.
        if (view) RequestFactory::SendQX8_ClanPointOfficialRequest(FiefView::AskFiefs, 0, 0, 0, 0);
    });
}

void ClanFightMapView::OpenScreen(int32_t sceneId) {
    SceneMgr::Instance().LoadAsync(sceneId, nullptr, false, false);
}

void ClanFightMapView::stationGoto(int32_t textKey) {
    std::string text = ConstDict::Instance().Get(textKey);
    const std::string station = std::to_string(Attribute(ClanFightCtrl::StationedPointAttribute));
    // Each search goes on behind the number just written, so every placeholder is filled once and
    // the loop ends. With station 17, "a {0} b {0}" becomes "a 17 b 17"; without a station the
    // number is 0.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at))
        text.replace(at, 3, station), at += station.size();
    if (!text.empty()) GotoRunner::Goto(text, GotoSource::Config, nullptr);
}

void ClanFightMapView::_OnFunction(int keyCode) {
    QXSceneViewerNoneResponse::_OnFunction(keyCode);
    // The base class has already been given the key; a low level blocks just this screen's own
    // actions, with a hint in their place.
    if (LevelTooLow()) {
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kLevelHint));
        return;
    }
    auto& ctrl = ClanFightCtrl::Instance();
    switch (keyCode) {
        case 100:
            stationGoto(kTeamListGoto);
            break;
        case 110:
            stationGoto(kClanOutGoto);
            break;
        case 111:
            OpenScreen(kAnimScene);
            break;
        case 101:
            OpenScreen(68076);
            break;
        case 102:
            OpenScreen(68077);
            break;
        case 103:
            OpenScreen(68081);
            break;
        case 104:
            OpenScreen(68079);
            break;
        case 105:
            OpenScreen(68083);
            break;
        case 106:
            OpenFiefs();
            break;
        case 107:
            ClanFightCtrl::OpenNoticeView();
            break;
        case 108: {
            auto base = ctrl.GetPoint(ctrl.GetSelfBasePoint());
            if (!base) break;
            // A held base opens its leader's view. An empty one opens the player list for the base
            // if the controller's check passes, and otherwise a message is shown.
            if (base->get_DefendLeader())
                ClanFightCtrl::OpenClanLeaderView(base->get_DefendLeader());
            else if (ClanFightCtrl::IsValidCtrLeadPoint())
                ClanFightCtrl::OpenClanPlayerList(base->get_Point_id());
            else
                DialogMgr::Instance().OpenMessage(kNoLeaderHint, false, kMessageComponent,
                                                  kMessagePriority);
            break;
        }
        case 109: {
            auto no1 = ctrl.GetPoint(ctrl.GetNo1Point());
            // The view is opened even when the No. 1 point has no record or no holder; it then
            // gets a null leader.
            ClanFightCtrl::OpenClanNo1View(no1 ? no1->get_DefendLeader() : nullptr);
            break;
        }
        case 201: {
            auto table = RefData();
            auto item = GetPoint(ctrl.GetSelfDungeonPoint());
            if (!table || !item) break;
            // The dungeon view opens from the callback of the move, after the map has been brought
            // to the own dungeon point.
            QXRefLayout::MovePanelToHotArea(
                *table, kMap, Ref<engine::Transform>(&item->transform()), true,
                [] { ClanFightCtrl::Instance().OpenClanDungeonView(); }, true, 12, 0.3f);
            break;
        }
        case 202:
            // Nothing is opened here; this key just sends the query.
            RequestFactory::SendQX8_ClanFightRequest(kDonationQuery, 0, 0, nullptr, nullptr, 0, 0,
                                                     0, 0);
            break;
        default:
            break;
    }
}

void ClanFightMapView::OnInitUI() {
    auto table = RefData();
    if (!table) return;
    if (LevelTooLow()) {
        // The three low-level parts are optional, and each is looked up before it is touched
        // because layouts may lack some of them.
        if (table->Exist(kLowLevel1)) Ext::SetAlpha(*table, kLowLevel1, 1);
        if (table->Exist(kLowLevel2)) Ext::SetAlpha(*table, kLowLevel2, 1);
        if (table->Exist(kLowLevel3)) SetShown(*table, kLowLevel3, true);
    }
    chat_.Lend(*table, kChatMount);
    // The banner stays down until a fight state event brings a text.
    SetShown(*table, kBanner, false);
    std::vector<std::shared_ptr<FunctionItem>> functions;
    if (auto source = QXServices::Instance().GetService<IQXFunctionTable>())
        functions = source->getFunctions(kBarGroup);
    // Empty records go first because the sort below reads the id of each entry.
    std::erase(functions, nullptr);
    // Highest id first: 3, 9, 5 becomes 9, 5, 3. Equal ids keep the order of the table.
    std::stable_sort(functions.begin(), functions.end(),
                     [](const auto& a, const auto& b) { return a->get_Id() > b->get_Id(); });
    if (!table->Exist(kBar) || !table->Exist(kBarCell)) return;
    Ref<ClanFightMapView> self(this);
    QXRefList::UpdateListRef<ClanFightMapMenuItem, std::shared_ptr<FunctionItem>>(
        *table, kBar, kBarCell, mList, functions,
        [self](Ref<ClanFightMapMenuItem> cell, const std::shared_ptr<FunctionItem>& record) {
            if (!cell || !record) return;
            // Set before the record: a tap on a cell without an owner does nothing.
            cell->Owner = self.Get();
            cell->gameObject().set_name("Function" + std::to_string(record->get_Id()));
            cell->SetQXThriftData(record);
        });
    QXRefLayout::Reposition(*table, kBar, false, true);
    if (table->Exist(kBarGrid)) QXRefLayout::Reposition(*table, kBarGrid, true, true);
}

void RegisterMapView() {
    engine::ComponentTypes::RegisterOnce<ClanFightMapView>("ClanFightMapView");
    engine::ComponentTypes::RegisterOnce<ClanFightMapMenuItem>("ClanFightMapMenuItem");
    // The names are the keys under which triggers find these methods, so renaming a method must
    // leave its string as it is.
    QXTriggerDelegate::Register<ClanFightMapView>("OnFunction", &ClanFightMapView::OnFunction);
    // The map's own close, beside the back key.
    QXTriggerDelegate::Register<ClanFightMapView>("OnBack", &ClanFightMapView::OnBack);
    QXTriggerDelegate::Register<ClanFightMapView>("LevelTip", &ClanFightMapView::LevelTip);
    QXTriggerDelegate::Register<ClanFightMapView>("CloseGuide", &ClanFightMapView::CloseGuide);
    QXTriggerDelegate::Register<ClanFightMapView>("SkipGuide", &ClanFightMapView::SkipGuide);
    // The cast picks the overload without arguments, which reads its key or command from the
    // cell's record.
    QXTriggerDelegate::Register<ClanFightMapMenuItem>(
        "OnFunction",
        static_cast<void (ClanFightMapMenuItem::*)()>(&ClanFightMapMenuItem::OnFunction));
}

}  // namespace qx::features::clanwar
