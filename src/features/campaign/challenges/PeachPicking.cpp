/*
 * Draws the peach screen from the answers it receives and sends the requests its buttons ask for.
 * _OnInit picks the work by the answer's type: a full fill, new points kept for later, a squad
 * change or the walk of a general. Points kept for later are compared with the shown ones in
 * _OnCachePop, which starts the walk when they differ. The list of generals holding points is
 * shared state: while it is not empty, the formation event is ignored and an attempt is sent
 * without opening the formation panel.
 */
#include "features/campaign/challenges/PeachPicking.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "network/GameEventConst.h"
#include "requests/RequestFactory.h"
#include "state/embattle/EmbattleMgr.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/TweenKinds.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
namespace msg = com::tolvo::messages;

constexpr int8_t kAskAttempt = 1, kAskSecond = 2;

void Tip(ItemData6* cell) { Utils::ShowItemTip(cell, 0); }
}  // namespace

std::string PeachAwardText(const std::vector<PeachAwardPtr>* awards) {
    // The first award of a missing or empty list: nothing to show.
    if (!awards || awards->empty() || !awards->front()) return std::string();
    // Only the front entry is read, so a list whose first entry is null gives an empty text even
    // when later entries exist.
    const auto& a = *awards->front();
    return TryFormat(ConstDict::Instance().Get(WucaoItem::kFormat),
                     a.get_Resource().value_or(std::string()), a.get_Num());
}

// Compares states and nothing else, so a new garrison on a point of the same state does not count
// as a change. States {2, 1, 0} against {2, 2, 1} differ at index 1 and give true.
bool PeachPointsChanged(const std::vector<PeachPointPtr>& shown,
                        const std::vector<PeachPointPtr>& current) {
    // Checking the lengths first keeps index i valid in both lists during the loop.
    if (shown.size() != current.size()) return true;
    for (size_t i = 0; i < shown.size(); ++i) {
        // A null point reads as state 0, so null against a point of state 0 counts as unchanged.
        const int32_t a = shown[i] ? shown[i]->get_State() : 0;
        const int32_t b = current[i] ? current[i]->get_State() : 0;
        if (a != b) return true;
    }
    return false;
}

// ---- a peach point

void WucaoItem::Init(const PeachPointPtr& point) {
    auto table = RefData();
    if (!table || !point) return;
    // State 1 shows the attacked mark and the award, and state 2 hides the whole item. Other
    // states, such as 0, show the waiting mark. AttackState is kept because MoveTank later looks
    // for the item with state 1.
    AttackState = point->get_State();
    Base::SetVisiable(*table, kAttacked, AttackState == 1);
    Base::SetVisiable(*table, kWaiting, AttackState != 1);
    Base::SetVisiable(*table, kAward, AttackState == 1);
    gameObject().SetActive(AttackState != 2);
}

void WucaoItem::ShowAward(const std::vector<PeachAwardPtr>* awards) {
    // Writes the text whatever the state is; whether it can be seen was decided by Init.
    if (auto table = RefData()) Ext::SetText(*table, kAward, PeachAwardText(awards));
}

// ---- the screen

void WucaoView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    // The weak pointer expires together with this view's handlerToken_, which ties the handler to
    // the life of the view. The handler is stored in refresh_ so that _OnDestroy can unregister
    // the very same one.
    refresh_ = GameEventHandler::Bind<&WucaoView::OnEmbattleRefresh>(
        this, std::weak_ptr<const void>(handlerToken_));
    GameEventManager::Instance().Register(GameEventConst::EMBATTLE_REFRESH_WUCAO, refresh_);
}

void WucaoView::_OnDestroy() {
    // Asking HasInstance first avoids reaching for the event manager at shutdown when it is
    // already gone.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::EMBATTLE_REFRESH_WUCAO, refresh_);
    QXSceneViewer::_OnDestroy();
}

void WucaoView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    if (!r) return;
    switch (r->get_RespType()) {
        case 0:
            Fill(*r);
            return;
        // The new points are only stored here. The screen keeps its old picture until _OnCachePop
        // compares the two lists and lets the general walk.
        case 1:
            if (r->get_PickPeachPointList())
                _currentPickPeachPointList = *r->get_PickPeachPointList();
            return;
        case 2:
            Squad(*r, false);
            return;
        case 66:
            MoveTank();
            return;
        default:
            return;
    }
}

Ref<QXEmbattleCell> WucaoView::CellAt(int32_t site) {
    // The result may be empty, so callers test it. The site is not checked here: callers keep it
    // within 0 to 5, which gives elements 100 to 105.
    auto table = RefData();
    return table ? table->ProbeEngineElement<QXEmbattleCell>(kFirstCell + site)
                 : Ref<QXEmbattleCell>();
}

void WucaoView::BindAwards(int32_t parent, std::vector<Ref<ItemData6>>& cells,
                           const std::vector<PeachAwardPtr>& awards) {
    auto table = RefData();
    if (!table) return;
    // The cells vector belongs to one parent element and is handed in again on the next fill,
    // which is why the three award lists have a vector each.
    QXRefList::UpdateListRef<ItemData6, PeachAwardPtr>(
        *table, parent, kCellTemplate, cells, awards,
        [](const Ref<ItemData6>& cell, const PeachAwardPtr& award) {
            if (!cell) return;
            cell->SetMode(ItemData6::Mode::Package);
            cell->SetClickEvent(ItemData6::OnClick(Tip));
            cell->SetResponse(award);
        },
        nullptr, nullptr, true);
}

void WucaoView::Fill(const msg::PickPeachResponse& r) {
    auto table = RefData();
    if (!table) return;
    // A field the answer does not set leaves the earlier value in place, so a partial answer
    // cannot reset the flag to its default.
    if (r.__isset.canEmbattle) canEmbattle = r.get_CanEmbattle();
    // A list the record leaves out keeps the cells it showed.
    if (r.get_AwardList()) BindAwards(kAwards, itemDatas1, *r.get_AwardList());
    if (r.get_NextAwardList()) BindAwards(kNextAwards, itemDatas2, *r.get_NextAwardList());
    const bool first = r.get_FirstAwardList() && !r.get_FirstAwardList()->empty();
    Base::SetVisiable(*table, kFirstShown, first);
    if (first) BindAwards(kFirstAwards, itemDatas3, *r.get_FirstAwardList());
    if (const auto& cost = r.get_ConsumeResource()) {
        // The cost cell is created once and refilled afterwards. An answer without a cost hides it
        // instead of destroying it.
        if (!consumeItem) {
            consumeItem = Base::Instantiate<ItemData6>(*table, kCost, kCellTemplate);
        }
        if (consumeItem) {
            consumeItem->SetMode(ItemData6::Mode::Package);
            consumeItem->SetResponse(cost);
            consumeItem->SetClickEvent(ItemData6::OnClick(Tip));
            consumeItem->gameObject().SetActive(true);
        }
    } else if (consumeItem) {
        consumeItem->gameObject().SetActive(false);
    }
    if (r.get_Name()) {
        Ext::SetText(*table, kName, *r.get_Name());
        Ext::SetText(*table, kName2, *r.get_Name());
    }
    if (r.get_NextName()) Ext::SetText(*table, kNextName, *r.get_NextName());
    // The picture's slot stands only once a record names its picture, not as an empty frame.
    if (r.__isset.image_id) {
        Base::SetVisiable(*table, kImage, true);
        Ext::SetTexture(*table, kImage, r.get_Image_id(), QXLResType::TextureRoleHalfImage, nullptr,
                        50);
    }
    if (r.get_Talk_context()) Ext::SetText(*table, kTalk, *r.get_Talk_context());
    if (const auto& points = r.get_PickPeachPointList()) {
        Holders(*points);
        Points(*points);
        // Records what is now on screen as the base for the comparison in _OnCachePop. The copy
        // holds the same point objects as the answer, so a state changed in place would show up in
        // both.
        _pickPeachPointList = *points;
    }
    Base::SetVisiable(*table, kFilled, true);
    Squad(r, true);
    // Rebuilt from this answer because MoveTank searches this map for the site of the general who
    // took a point.
    _tempFightList.clear();
    if (const auto& squad = r.get_FightList())
        for (const auto& [site, g] : *squad)
            if (site >= 0 && site < kSites) _tempFightList[site] = g;
}

void WucaoView::Holders(const std::vector<PeachPointPtr>& points) {
    auto table = RefData();
    if (!table) return;
    // Rebuilt from scratch on each call. The result also steers other methods: it locks generals
    // in the formation panel, blocks OnEmbattleRefresh and lets code 102 send at once.
    generals.clear();
    for (const auto& p : points)
        if (p && p->__isset.garrison_icon) generals.push_back(p->get_Garrison_icon());
    Base::SetVisiable(*table, kHolding, !generals.empty());
    Ext::SetButtonState(
        *table, kSquadButton,
        generals.empty() ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void WucaoView::Points(const std::vector<PeachPointPtr>& points) {
    auto table = RefData();
    if (!table) return;
    // The award text comes from the current record, not from the points passed in, and the same
    // list is used for each point.
    const auto& r = QXThriftData();
    const std::vector<PeachAwardPtr>* awards =
        r && r->get_AwardList() ? r->get_AwardList().get() : nullptr;
    int32_t taken = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i >= _items.size()) {
            auto item = Base::Instantiate<WucaoItem>(*table, kFirstSlot + static_cast<int32_t>(i),
                                                     kPointTemplate);
            // Stopping at the first failure keeps the index in _items equal to the slot number;
            // skipping ahead would put a later item at the wrong index.
            if (!item) break;
            _items.push_back(item);
        }
        auto& item = _items[i];
        if (!item || !points[i]) continue;
        item->gameObject().SetActive(true);
        if (points[i]->get_State() == 2) ++taken;
        item->Init(points[i]);
        item->ShowAward(awards);
    }
    // Items beyond the current points are hidden and kept, ready for a longer list.
    for (size_t i = points.size(); i < _items.size(); ++i)
        if (_items[i]) _items[i]->gameObject().SetActive(false);
    // With three points the mark needs three of state 2. A null point is not counted and keeps the
    // mark hidden, while an empty list counts as all taken because 0 equals 0.
    Base::SetVisiable(*table, kAllTaken, taken == static_cast<int32_t>(points.size()));
}

void WucaoView::Squad(const msg::PickPeachResponse& r, bool first) {
    auto table = RefData();
    const auto& squad = r.get_FightList();
    if (!table || !squad) return;
    // A later squad answer first hides all six cells, so a site missing from the new squad does
    // not keep showing its old general.
    if (!first)
        for (int32_t k = 0; k < kSites; ++k) Base::SetVisiable(*table, kFirstCell + k, false);
    for (const auto& [site, g] : *squad) {
        // A site off the six cells would reach another element of the screen.
        if (site < 0 || site >= kSites) continue;
        Base::SetVisiable(*table, kFirstCell + site, true);
        if (auto cell = CellAt(site)) {
            cell->RemoveGeneral(false);
            cell->SetGeneral(g, false);
        }
    }
    if (r.__isset.garrison_num) {
        // A garrison number of 2 gives 3. generalNum is a member, so an answer that brings only
        // the invite number still formats with the last known count.
        generalNum = 5 - r.get_Garrison_num();
        Ext::SetText(*table, kSquadCount, std::to_string(generalNum));
    }
    if (r.__isset.invite_num) {
        // This replaces the text written just above. With a count of 3, no invitation leaves a
        // plain 3, and one invitation passes 3 and 1 to the format.
        const int32_t invited = r.get_Invite_num();
        Ext::SetText(*table, kSquadCount,
                     invited < 1
                         ? std::to_string(generalNum)
                         : TryFormat(ConstDict::Instance().Get(kFormat), generalNum, invited));
    }
}

OutPtr WucaoView::OnEmbattleRefresh(const InputPtr&) {
    auto table = RefData();
    // While a general holds a point the squad comes from the server's answers, so a local
    // formation change must not overwrite it.
    if (!table || !generals.empty()) return nullptr;
    for (int32_t k = 0; k < kSites; ++k)
        if (auto cell = CellAt(k)) cell->RemoveGeneral(false);
    _embattleFightList.clear();
    if (const auto site = EmbattleMgr::Instance().GetSite(kPeachFormation, 0))
        for (const auto& [k, id] : *site) {
            auto g = GeneralMgr::Instance().GetGeneralResponse(id);
            // A general who cannot be found, or a site outside 0 to 5, is skipped and so is
            // missing from the count shown below.
            if (!g || k < 0 || k >= kSites) continue;
            _embattleFightList[k] = g;
            Base::SetVisiable(*table, kFirstCell + k, true);
            if (auto cell = CellAt(k)) cell->SetGeneral(g, false);
        }
    Ext::SetText(*table, kSquadCount, std::to_string(_embattleFightList.size()));
    // Keeps the walk in MoveTank in step with the formation just drawn.
    _tempFightList = _embattleFightList;
    // Switching off and on again makes the element go through a fresh activation even when it was
    // already visible.
    Base::SetVisiable(*table, kRefresh, false);
    Base::SetVisiable(*table, kRefresh, true);
    return nullptr;
}

void WucaoView::MoveTank() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    if (const auto& points = r->get_PickPeachPointList()) {
        PeachPointPtr last;
        // The last point of state 2 is taken as the newest one. Its garrison icon is compared with
        // the generals' ids to find the walker's site; without a match _moveTankIndex keeps its
        // earlier value, 0 at first.
        for (const auto& p : *points)
            if (p && p->get_State() == 2) last = p;
        if (last && last->__isset.garrison_icon)
            for (const auto& [site, g] : _tempFightList)
                if (g && site >= 0 && site < kSites &&
                    g->get_General_id() == last->get_Garrison_icon())
                    _moveTankIndex = site;
    }
    // With index 2, elements 100 and 101 are hidden and the cell at 102 does the walking.
    for (int32_t k = 0; k < _moveTankIndex; ++k) Base::SetVisiable(*table, kFirstCell + k, false);
    auto cell = table->GetEngineElementTransform(kFirstCell + _moveTankIndex);
    // The walk moves the real formation cell, so its place is remembered here and given back once
    // the walk is over.
    const auto home = cell ? cell->localPosition() : engine::Vector3::zero();
    _wucaoItem = Ref<WucaoItem>();
    // The points are not redrawn until the walk ends, so AttackState still holds the states from
    // before this answer.
    for (const auto& item : _items)
        if (item && item->AttackState == 1) {
            _wucaoItem = item;
            break;
        }
    Ref<WucaoView> self(this);
    auto target = _wucaoItem;
    QXTickHelper::Waitfor(
        QXTickHelper::Action(Token(),
                             [self, cell, target] {
                                 if (!self || !cell || !target) return;
                                 auto parent = target->transform().parent();
                                 if (!parent) return;
                                 auto tw =
                                     cell->gameObject().GetOrAddComponent<widgets::TweenPosition>();
                                 tw->worldSpace = false;
                                 // Both ends are local positions, so the walk lands on the slot
                                 // only while the cell and the slot share one local space.
                                 tw->from = cell->localPosition();
                                 tw->to = parent->localPosition();
                                 tw->duration = 1.5f;
                                 tw->style = widgets::TweenStyle::Once;
                                 tw->ResetToBeginning();
                                 tw->PlayForward();
                                 tw->SetOnFinished(widgets::EventDelegate(
                                     [self, cell, target] {
                                         if (!self) return;
                                         if (cell) cell->gameObject().SetActive(false);
                                         if (target) target->gameObject().SetActive(false);
                                         // The record is read again when the walk ends, so the
                                         // redraw uses the answer that is current by then.
                                         const auto& rec = self->QXThriftData();
                                         if (!rec) return;
                                         self->Squad(*rec, false);
                                         if (const auto& points = rec->get_PickPeachPointList()) {
                                             self->Holders(*points);
                                             self->Points(*points);
                                         }
                                     },
                                     true));
                             }),
        0.1f, this, false);
    // The walk starts after 0.1 seconds and takes 1.5, so it ends at about 1.6. Putting the cell
    // back at 1.8 therefore does not cut it short; a longer walk needs a longer wait here.
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [cell, home] {
                                                   if (cell) cell->set_localPosition(home);
                                               }),
                          1.8f, this, false);
    if (r->get_PickPeachPointList()) _pickPeachPointList = *r->get_PickPeachPointList();
}

void WucaoView::_OnCachePop() {
    QXSceneViewer::_OnCachePop();
    // Lists of different lengths count as changed: the comparison reads no point beyond either.
    if (!_currentPickPeachPointList.empty() &&
        PeachPointsChanged(_pickPeachPointList, _currentPickPeachPointList))
        _isUpdate = true;
    // _isUpdate works once: it is cleared after the walk has started, so the next return to the
    // screen compares afresh.
    if (!_isUpdate) return;
    MoveTank();
    _isUpdate = false;
}

void WucaoView::OpenFormation(bool withSend) {
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) return;
    FormationPanelSetup setup;
    setup.embattleType = kPeachFormation;
    setup.canEmbattle = canEmbattle;
    // Generals already holding a point are passed as locked.
    setup.siteLockGenerals = generals;
    if (withSend) {
        setup.cancelDefenseButtonName = true;
        // Captures nothing, so the panel may call it even after this view has closed.
        setup.onSend = [] { RequestFactory::SendPickPeachRequest(kAskAttempt); };
    }
    opener->Open(std::move(setup));
}

void WucaoView::OnFunction(int32_t code) {
    if (!QXThriftData()) return;
    switch (code) {
        case 100:
            OpenFormation(false);
            return;
        case 101:
            RequestFactory::SendPickPeachRequest(kAskSecond);
            return;
        case 102:
            // With generals already on points there is no squad to choose and the attempt is sent
            // directly. Otherwise the panel opens and its send button makes the same request.
            if (!generals.empty())
                RequestFactory::SendPickPeachRequest(kAskAttempt);
            else
                OpenFormation(true);
            return;
        default:
            return;
    }
}

void WucaoView::OnBack() {
    // The cells are emptied while the view's elements can still be reached, before the base class
    // goes back.
    for (int32_t k = 0; k < kSites; ++k)
        if (auto cell = CellAt(k)) cell->RemoveGeneral(false);
    QXSceneViewer::OnBack();
}

void RegisterPeachPicking() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<WucaoView>("WucaoView");
    ComponentTypes::RegisterOnce<WucaoItem>("WucaoItem");
    // Triggers find these methods by the quoted name, so renaming a method in C++ does not change
    // the name that must stay here.
    QXTriggerDelegate::Register<WucaoView>("OnFunction", &WucaoView::OnFunction);
    QXTriggerDelegate::Register<WucaoView>("OnBack", &WucaoView::OnBack);
}

}  // namespace qx::features::campaign
