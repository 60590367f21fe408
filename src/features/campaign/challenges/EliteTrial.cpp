/*
 * Runs the elite trial screen: a menu of maps, and for the selected map a layout of nodes shown as
 * mini-map points, tanks and one lock tip. Answers arrive in _OnInit. The map list binds the menu
 * and selects a map, the selection asks for details, and the details lead through GenMiniNodes,
 * ShowLayout and BindTanks to GenTankBind. Later answers change node states in the layout cached
 * under _mapId, or take finished maps out of the menu. Loads and waits end later, so their
 * callbacks check that the screen still exists.
 */
#include "features/campaign/challenges/EliteTrial.h"

#include <algorithm>
#include <random>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/Animator.h"
#include "engine/ComponentTypes.h"
#include "framework/QXConfigure.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "utility/QXPrefs.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"
#include "widgets/WrapList.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
namespace msg = com::tolvo::messages;

// The first argument of the trial request. Details and award requests carry the map id with node
// 0, while fight and collect requests also name the node.
constexpr int8_t kAskDetails = 1, kAskFight = 2, kAskCollect = 3, kAskAward = 4;
constexpr int32_t kEliteTrialFormation = 102;
// Scrolling out to an unbound map stops after this many passes without the view moving.
constexpr int32_t kOutwardPasses = 64;

// Null entries are dropped, so a position in the result can differ from the position in the input.
std::vector<EliteNodeState> States(const std::vector<EliteNodePtr>& nodes) {
    std::vector<EliteNodeState> out;
    for (const auto& n : nodes)
        if (n) out.push_back({n->get_Id(), n->get_State()});
    return out;
}

// The start is the opposite of the target, so this suits targets of 0 and 1: a target of 0 runs
// from 1 to 0. An existing tween component is reused, hence the reset before playing.
void Fade(const Ref<engine::GameObject>& o, float to, float seconds) {
    if (!o) return;
    auto a = o->GetOrAddComponent<widgets::TweenAlpha>();
    a->from = 1 - to;
    a->to = to;
    a->duration = seconds;
    a->style = widgets::TweenStyle::Once;
    a->ResetToBeginning();
    a->PlayForward();
}

// Moves in local space, so both positions are relative to the object's parent. For a null object
// nothing moves and done is not run.
void MoveLocal(const Ref<engine::GameObject>& o, engine::Vector3 from, engine::Vector3 to,
               float seconds, std::function<void()> done = nullptr) {
    if (!o) return;
    auto t = o->GetOrAddComponent<widgets::TweenPosition>();
    t->worldSpace = false;
    t->from = from;
    t->to = to;
    t->duration = seconds;
    t->style = widgets::TweenStyle::Once;
    t->ResetToBeginning();
    t->PlayForward();
    if (done) t->SetOnFinished(widgets::EventDelegate(std::move(done), true));
}

// Gathers the ids first, so that callers probe and grey elements after the walk has ended and not
// from inside it.
std::vector<int32_t> Ids(IQXRefData& table) {
    std::vector<int32_t> ids;
    table.WalkValues([&ids](int id, const QXRefValue&) {
        ids.push_back(id);
        return true;
    });
    return ids;
}

void SetAlphaOf(const Ref<engine::GameObject>& o, float alpha) {
    if (!o) return;
    if (auto w = o->GetComponent<widgets::Widget>()) w->set_alpha(alpha);
}
}  // namespace

// For example, 3 and 5 give (3/5).
std::string EliteProgressText(int32_t num, int32_t maxNum) {
    return "(" + std::to_string(num) + "/" + std::to_string(maxNum) + ")";
}

// Joins name, x and amount for the awards: A with 2 and B with 5 become "Ax2, Bx5", provided
// GetValString leaves such small amounts as they are. The format text then wraps the result.
std::string EliteAwardText(const msg::DungeonEliteGroup& group) {
    std::string parts;
    if (const auto& awards = group.get_Award())
        for (const auto& a : *awards) {
            // Skipped before the separator is added, so a null entry leaves no stray comma.
            if (!a) continue;
            if (!parts.empty()) parts += ", ";
            parts += a->get_Resource().value_or(std::string()) + "x" +
                     Utils::GetValString(a->get_Num(), 99999);
        }
    return TryFormat(ConstDict::Instance().Get(EliteTrialView::kAwardFormat), parts);
}

// Both halves are needed: a map with a full count but award state 1 still has an award to ask for
// and must stay in the menu.
bool EliteMapFinished(const msg::DungeonEliteGroup& g) {
    return g.get_Num() >= g.get_MaxNum() && g.get_AwardState() == 2;
}

// ---- a map of the menu

void EliteTrialMenuItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    UnSelectItem(false);
}

// Despite its name this sets either state: true shows the mark and enlarges the view to 1.2, false
// hides the mark and goes back to 1.
void EliteTrialMenuItem::UnSelectItem(bool isSelect) {
    if (auto table = RefData()) Base::SetVisiable(*table, kMark, isSelect);
    const float s = isSelect ? 1.2f : 1.f;
    transform().set_localScale({s, s, s});
}

// Also used by UpdateMenu to swap in a fresh group. Resp is set before the checks, so a null group
// leaves the view unbound and OnFunction ignores its presses.
void EliteTrialMenuItem::Init(const EliteGroupPtr& group) {
    Resp = group;
    auto table = RefData();
    if (!table || !group) return;
    Ext::SetText(*table, kName, group->get_Name().value_or(std::string()));
    Ext::SetText(*table, kProgress, EliteProgressText(group->get_Num(), group->get_MaxNum()));
    // For a map, state 1 means locked; for a node the same number means beaten.
    const bool locked = group->get_State() == 1;
    for (int32_t id : Ids(*table)) {
        // The mark shows the selection and is left to UnSelectItem.
        if (id == kMark) continue;
        // The id alone does not tell which widget it holds, so the three kinds are probed. Grey is
        // set for both outcomes, so a view reused for an open map loses it again.
        if (table->ProbeEngineElement<widgets::Sprite>(id)) Ext::SetSpriteGray(*table, id, locked);
        if (table->ProbeEngineElement<widgets::Texture>(id))
            Ext::SetTextureGray(*table, id, locked, true, true);
        if (table->ProbeEngineElement<widgets::Label>(id)) Ext::SetLabelGray(*table, id, locked);
    }
}

// The callback runs first: ItemClick unmarks the earlier selection, and then this view is marked.
void EliteTrialMenuItem::OnFunction() {
    if (!Resp || !OnClickItem) return;
    InvokeGuarded(OnClickItem, Ref<EliteTrialMenuItem>(this));
    UnSelectItem(true);
}

// Selects from code by the same path as a press and returns whether the map is locked. The lock is
// read before the press, so the result belongs to the group the view had at the call.
bool EliteTrialMenuItem::OnSelectItem() {
    if (!Resp) return false;
    const bool locked = Resp->get_State() == 1;
    OnFunction();
    return locked;
}

// ---- the lock tip

void EliteTrialPassItem::Init(const EliteNodePtr& node) {
    // Node states as used here: 0 is open to fight, 1 is beaten and waits for the collect request,
    // 2 is done, 3 is greyed. A null node clears Resp, which makes the tip ignore presses, and
    // leaves the visuals alone.
    Resp = node;
    auto table = RefData();
    if (!table || !node) return;
    const int32_t state = node->get_State();
    Base::SetVisiable(*table, kDone, state == 2);
    Base::SetVisiable(*table, kBeaten, state == 1);
    Base::SetVisiable(*table, kOpen, state == 0);
    for (int32_t id : Ids(*table)) {
        if (table->ProbeEngineElement<widgets::Sprite>(id))
            Ext::SetSpriteGray(*table, id, state == 3);
        if (table->ProbeEngineElement<widgets::Texture>(id))
            Ext::SetTextureGray(*table, id, state == 3, true, true);
    }
    ResourceTemplateContrl::ResourceList awards;
    // Awards are shown for states 0 and 3. For 1 and 2 the list stays empty, and an existing grid
    // is built anew with it.
    if (state == 3 || state == 0)
        if (const auto& a = node->get_Award()) awards = *a;
    if (contrl) {
        contrl->Build(awards);
    } else if (state == 3 || state == 0) {
        // The grid is loaded on first need and kept in contrl, so later calls take the branch
        // above. The callback holds its own copy of awards, because the local list may be gone
        // when the load ends.
        if (auto mount = table->GetEngineElementTransform(kAwards)) {
            Ref<EliteTrialPassItem> self(this);
            Utils::LoadAwards(mount, loading_,
                              [self, awards](const Ref<ResourceTemplateContrl>& g) {
                                  if (!self || !g) return;
                                  self->contrl = g;
                                  g->itemScale = 0.5f;
                                  g->StylePivot(4);
                                  g->itemClickCallBack = ResourceTemplateContrl::OnItemClick(
                                      [](ItemData6* cell) { Utils::ShowItemTip(cell, 0); });
                                  g->Build(awards);
                              });
        }
    }
    Ext::SetText(*table, kPower, std::to_string(node->get_SuggestFighting()));
    const std::string desc = node->get_Desc().value_or(std::string());
    Ext::SetText(*table, kDesc, desc);
    // Set for both cases, because the tip is reused for other nodes and an earlier empty text
    // would otherwise leave it transparent.
    Ext::SetAlpha(*table, kDesc, desc.empty() ? 0.f : 1.f);
}

void EliteTrialPassItem::PlayBomEffect() {
    if (auto table = RefData()) Ext::StartAnimation(*table, kDone, true, true, nullptr, 1);
}

void EliteTrialPassItem::OnFunction() {
    if (Resp && OnClickItem) InvokeGuarded(OnClickItem, Ref<EliteTrialPassItem>(this));
}

// ---- the screen

void EliteTrialView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    // A source that is already set is kept, so layouts can be made with a chosen one.
    if (!random) {
        // Held by shared pointer so that copies of the function, such as one handed to
        // MakeEliteLayout, draw from one sequence instead of repeating it.
        auto engine = std::make_shared<std::mt19937>(std::random_device{}());
        // hi is excluded: 0 and 3 give 0, 1 or 2. An empty range gives lo, since the distribution
        // must not get an upper bound below its lower one.
        random = [engine](int32_t lo, int32_t hi) {
            if (hi <= lo) return lo;
            return std::uniform_int_distribution<int32_t>(lo, hi - 1)(*engine);
        };
    }
    if (auto table = RefData()) {
        // Details fills whichever description is visible, so with both hidden it fills neither
        // until IsLock has run.
        Base::SetVisiable(*table, kOpenDesc, false);
        Base::SetVisiable(*table, kLockedDesc, false);
        currentBg = table->GetEngineElementSceneObject(kBackground);
        nextBg = table->GetEngineElementSceneObject(kNextBackground);
        currentTf = table->GetEngineElementSceneObject(kForeground);
        nextTf = table->GetEngineElementSceneObject(kNextForeground);
        if (auto point = table->GetEngineElementSceneObject(kPointTemplate))
            _miniPointPool = std::make_unique<SceneObjectPool>(point, this);
    }
    // Kept as a member because _OnDestroy has to unregister the same handler.
    closeTip_ = GameEventHandler::Bind<&EliteTrialView::CloseAnimationTip>(
        this, std::weak_ptr<const void>(handlerToken_));
    GameEventManager::Instance().Register(GameEventConst::CLOSE_ANIMATION_TIP, closeTip_);
}

void EliteTrialView::_OnDestroy() {
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::CLOSE_ANIMATION_TIP, closeTip_);
    QXSceneViewer::_OnDestroy();
}

void EliteTrialView::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewer::HandleGotoExtraEvent(extraId);
    // The wanted map is just noted; InitMenuItem looks for it when it binds the list. 0 stands for
    // no wish.
    _mapId = extraId;
}

void EliteTrialView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    // The types are 0 for the map list, 1 for a map's details, 2 for changed nodes, 3 for node
    // states with a menu refresh, and 4 for the menu after an award.
    switch (r->get_RespType()) {
        case 0:
            if (const auto& groups = r->get_DungeonEliteGroupList()) {
                // A copy of the list, because UpdateMenu replaces entries in it and
                // AnimationFinishItem removes them.
                localCache = *groups;
                InitMenuItem();
            }
            return;
        case 1:
            Details(*r);
            return;
        case 2:
            if (!r->get_EliteTrialInfoList()) return;
            if (r->get_IsFight() != 0) {
                // Under the fight screens: applied when the screen is shown again.
                eliteTrialInfos = *r->get_EliteTrialInfoList();
                // The flag, not the list, tells _OnCachePop that something is waiting, so an empty
                // list counts too.
                holdingInfos = true;
            } else {
                UpdatePassItemData(*r->get_EliteTrialInfoList());
            }
            return;
        case 3:
            if (const auto& nodes = r->get_EliteTrialInfoList()) NodeStates(*nodes);
            UpdateMenu(*r, false);
            return;
        case 4: {
            Ext::StopAnimation(*table, kDetails);
            UpdateMenu(*r, true);
            // Finished maps leave once this tip closes, which is when CloseAnimationTip starts the
            // routine. The flag makes GenMiniNodes fade in the background of the map shown next.
            if (!finishMenuItems.empty()) {
                DialogMgr::Instance().OpenAnimationTip(ConstDict::Instance().Get(kFinishedTip));
                needChangeBgImg = true;
            }
            return;
        }
        default:
            return;
    }
}

// Fills the panel for the selected map. The goto buttons are set in any case; the rest needs
// currentData, which OnBack clears, so an answer that comes after leaving stops there.
void EliteTrialView::Details(const msg::QX8_DungeonEliteTrialResponse& r) {
    auto table = RefData();
    _gotoStr = r.get_CmdGoTo().value_or(std::string());
    Base::SetVisiable(*table, kDetails, true);
    const auto go = _gotoStr.empty() ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal;
    Ext::SetButtonState(*table, kGo, go);
    Ext::SetButtonState(*table, kLeaveAndGo, go);
    if (!currentData) return;
    // Award state 1 means the award can be asked for; in other states the waiting element replaces
    // the animation.
    if (currentData->get_AwardState() == 1) {
        Ext::StartAnimation(*table, kAwardReady, true, true, nullptr, 1);
        Base::SetVisiable(*table, kAwardWaiting, false);
    } else {
        Ext::StopAnimation(*table, kAwardReady);
        Base::SetVisiable(*table, kAwardWaiting, true);
    }
    if (currentData->get_Award()) Ext::SetText(*table, kAwardText, EliteAwardText(*currentData));
    // Visibility serves as the record of whether the map is locked. ItemClick sets it through
    // IsLock before it sends the details request, and this code depends on that order.
    if (Base::GetVisiable(*table, kOpenDesc)) {
        if (r.get_Desc()) Ext::SetText(*table, kOpenDesc, *r.get_Desc());
        if (const auto& nodes = r.get_EliteTrialInfoList()) {
            RemoveSaveKey(currentData->get_Map_id());
            GenMiniNodes(currentData->get_Map_id(), *nodes);
        }
    }
    if (Base::GetVisiable(*table, kLockedDesc)) {
        if (r.get_Desc()) Ext::SetText(*table, kLockedDesc, *r.get_Desc());
        // A locked map shows no tanks, so those of the map before go back to their pools.
        RecoveryTankObject();
        Base::SetVisiable(*table, kAwardWaiting, false);
    }
}

// Replaces the groups held by the menu with those of the answer, matched by map id. A group whose
// map has no bound view is passed over.
void EliteTrialView::UpdateMenu(const msg::QX8_DungeonEliteTrialResponse& r, bool collect) {
    const auto& groups = r.get_DungeonEliteGroupList();
    if (!groups) return;
    for (const auto& g : *groups) {
        if (!g) continue;
        for (const auto& item : eliteTrialMenuItems) {
            if (!item || !item->Resp || item->Resp->get_Map_id() != g->get_Map_id()) continue;
            // localCache, currentData and the view are matched by pointer. Both comparisons use
            // the view's old group, so they must come before Init puts the new one in its place;
            // otherwise the cache and the selection would keep stale data.
            const auto old = std::find(localCache.begin(), localCache.end(), item->Resp);
            if (old != localCache.end()) *old = g;
            if (currentData == item->Resp) currentData = g;
            item->Init(g);
            if (auto table = RefData(); table && current == item)
                Ext::SetText(*table, kMapProgress,
                             EliteProgressText(g->get_Num(), g->get_MaxNum()));
            // The queue is filled for an award answer, and AnimationFinishItem works through it.
            if (collect && EliteMapFinished(*g)) finishMenuItems.push_back(item);
            break;
        }
    }
}

// Binds localCache to the menu and then selects a map: the wanted one if it has a view, otherwise
// the first bound one. A wanted map that is in the list but has no view is searched for by
// scrolling. An empty list returns at once and changes nothing.
void EliteTrialView::InitMenuItem() {
    if (localCache.empty()) return;
    for (auto& item : eliteTrialMenuItems)
        if (item) item->Clear();
    Ref<EliteTrialView> self(this);
    QXRefList::UpdateWrapListRef<EliteTrialMenuItem, EliteGroupPtr>(
        *this, kMenu, kMenuTemplate, kMenuViews, eliteTrialMenuItems, localCache,
        [self](const Ref<EliteTrialMenuItem>& item, const EliteGroupPtr& group) {
            if (!self || !item) return;
            item->OnClickItem = qx::Callback<void(Ref<EliteTrialMenuItem>)>(
                [self](const Ref<EliteTrialMenuItem>& it) {
                    if (self) self->ItemClick(it);
                });
            item->Init(group);
            // Views are recycled, so the mark has to follow the group and not the view. Before the
            // first selection there is nothing to compare with.
            if (self->currentData) item->UnSelectItem(group == self->currentData);
        },
        nullptr, nullptr, true);
    // The menu is a recycling list, not a grid or table: its views are placed again from its
    // start in their order (a first pass, whose views are still on their way, has none).
    if (auto table = RefData())
        if (auto menu = table->ProbeEngineElement<widgets::WrapList>(kMenu))
            menu->SortBasedOnScrollMovement();
    if (_mapId != 0) {
        for (const auto& item : eliteTrialMenuItems)
            if (item && item->gameObject().activeSelf() && item->Resp &&
                item->Resp->get_Map_id() == _mapId) {
                SelectBound(item);
                return;
            }
        for (const auto& g : localCache)
            if (g && g->get_Map_id() == _mapId) {
                // The map exists but no active view shows it, so the menu must scroll until one is
                // bound to it.
                FindOutRangItem(0);
                return;
            }
    }
    for (const auto& item : eliteTrialMenuItems)
        if (item && item->gameObject().activeSelf() && item->Resp) {
            SelectBound(item);
            return;
        }
}

void EliteTrialView::SelectBound(const Ref<EliteTrialMenuItem>& item) {
    if (!item) return;
    // OnSelectItem runs ItemClick, which makes the selection and asks for the details, before it
    // returns the lock state.
    IsLock(item->OnSelectItem());
}

// Keeps the two descriptions exclusive, which Details relies on when it reads them back.
void EliteTrialView::IsLock(bool locked) {
    if (auto table = RefData()) {
        Base::SetVisiable(*table, kOpenDesc, !locked);
        Base::SetVisiable(*table, kLockedDesc, locked);
    }
}

// Scrolls the menu until the map in _mapId gets a view. A pass moves the panel to the farthest
// active view, so that the list can bind further groups, then looks again and calls itself with
// passes + 1. After 64 passes, or as soon as the panel stands still, the first map is taken
// instead.
void EliteTrialView::FindOutRangItem(int32_t passes) {
    auto table = RefData();
    if (!table) return;
    Ref<EliteTrialMenuItem> farthest;
    // Starts below zero so that a view at y 0 can be chosen.
    float best = -1;
    for (const auto& item : eliteTrialMenuItems)
        if (item && item->gameObject().activeSelf()) {
            // The sign is ignored: views at -120 and -360 give 120 and 360, and the second wins.
            const float y = std::fabs(item->transform().localPosition().y);
            if (y > best) {
                best = y;
                farthest = item;
            }
        }
    auto first = [self = Ref<EliteTrialView>(this)] {
        if (!self) return;
        // Clears the id that could not be reached; selecting a view then sets _mapId to that
        // view's map.
        self->_mapId = 0;
        for (const auto& item : self->eliteTrialMenuItems)
            if (item && item->gameObject().activeSelf() && item->Resp) {
                self->SelectBound(item);
                return;
            }
    };
    if (!farthest || passes >= kOutwardPasses) {
        XLogger::LogWarning("elite trial: map " + std::to_string(_mapId) +
                            " is out of reach of the menu; the first map is chosen");
        first();
        return;
    }
    Ref<EliteTrialView> self(this);
    auto panel = table->ProbeEngineElement<widgets::Panel>(kMenuPanel);
    // Remembers where the panel stood, for the comparison after the move.
    const engine::Vector2 before = panel ? panel->clipOffset : engine::Vector2{};
    QXTickHelper::Waitfor(
        QXTickHelper::Action(
            Token(),
            [self, farthest, passes, first, before] {
                if (!self || !farthest) return;
                auto t = self->RefData();
                if (!t) return;
                QXRefLayout::MovePanelTo(
                    *t, kMenuPanel, Ref<engine::Transform>(&farthest->transform()), true,
                    [self, passes, first, before] {
                        if (!self) return;
                        // The move may have bound the wanted map to a view. That view is selected
                        // first, and then the panel moves to it.
                        for (const auto& item : self->eliteTrialMenuItems)
                            if (item && item->gameObject().activeSelf() && item->Resp &&
                                item->Resp->get_Map_id() == self->_mapId) {
                                self->SelectBound(item);
                                if (auto tt = self->RefData())
                                    QXRefLayout::MovePanelTo(
                                        *tt, kMenuPanel, Ref<engine::Transform>(&item->transform()),
                                        true, nullptr, true, 6);
                                return;
                            }
                        // A view that did not move will not bring the map closer.
                        auto tt = self->RefData();
                        auto p = tt ? tt->ProbeEngineElement<widgets::Panel>(kMenuPanel)
                                    : Ref<widgets::Panel>();
                        if (!p || (p->clipOffset.x == before.x && p->clipOffset.y == before.y)) {
                            XLogger::LogWarning("elite trial: map " + std::to_string(self->_mapId) +
                                                " is out of reach of the menu; the first map is "
                                                "chosen");
                            first();
                            return;
                        }
                        self->FindOutRangItem(passes + 1);
                    },
                    true, 30);
            }),
        0.1f, this, false);
}

// Makes the selection, for presses and for SelectBound alike. current, currentData and _mapId
// change together and before the request is sent, since the handling of its answer reads them.
void EliteTrialView::ItemClick(const Ref<EliteTrialMenuItem>& item) {
    auto table = RefData();
    if (!table || !item || !item->Resp) return;
    // Pressing the selected view again does not unmark it.
    if (current && current != item) current->UnSelectItem(false);
    // The tip still belongs to the map before; it stays hidden until SetLockTips places it again.
    if (_currentLock) _currentLock->gameObject().SetActive(false);
    current = item;
    currentData = item->Resp;
    _mapId = currentData->get_Map_id();
    IsLock(currentData->get_State() == 1);
    Ext::SetText(*table, kMapName, currentData->get_Name().value_or(std::string()));
    Ext::SetText(*table, kMapProgress,
                 EliteProgressText(currentData->get_Num(), currentData->get_MaxNum()));
    RequestFactory::SendQX8_DungeonEliteTrialRequest(kAskDetails, _mapId, 0);
    auto panel = table->ProbeEngineElement<widgets::Panel>(kMenuPanel);
    const float height = static_cast<float>(Ext::GetHeight(*table, kTankLayout));
    if (panel && !Utils::ScrollViewDragCountLimit(&eliteTrialMenuItems, item, panel, height))
        QXRefLayout::MovePanelTo(*table, kMenuPanel, Ref<engine::Transform>(&item->transform()),
                                 true, nullptr, true, 6);
}

OutPtr EliteTrialView::CloseAnimationTip(const InputPtr&) {
    // Only finished maps waiting to leave start the routine: any other tip closing would
    // otherwise reselect the first map.
    if (routineRunning || finishMenuItems.empty() || !gameObject().activeInHierarchy())
        return nullptr;
    // Stays set until the last step of AnimationFinishItem, so another tip closing in between does
    // not start a second chain.
    routineRunning = true;
    AnimationFinishItem();
    return nullptr;
}

// Takes one finished map per call and calls itself again after 0.1; once the queue is empty it
// waits 0.8 and rebuilds the menu. With two maps the calls come at 0, 0.1 and 0.2, and the rebuild
// at 1.0.
void EliteTrialView::AnimationFinishItem() {
    Ref<EliteTrialView> self(this);
    if (finishMenuItems.empty()) {
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                   [self] {
                                                       if (!self) return;
                                                       self->routineRunning = false;
                                                       // The selected map may be among those that left, so
                                                       // InitMenuItem is made to pick the first one.
                                                       self->_mapId = 0;
                                                       self->InitMenuItem();
                                                   }),
                              0.8f, this, false);
        return;
    }
    auto item = finishMenuItems.front();
    // Taken off the queue even if the view is gone, or the chain would not end.
    finishMenuItems.erase(finishMenuItems.begin());
    if (item) {
        if (auto table = item->RefData())
            if (auto group = table->ProbeEngineElement<nTweenGroup>(EliteTrialMenuItem::kLeave)) {
                auto restore = group->ShiftPositionSteps({1, 2}, item->transform().localPosition());
                nTweenGroup::StartAnimation(group, true, true, std::move(restore));
            }
        if (item->Resp) {
            const int32_t id = item->Resp->get_Map_id();
            // The later rebuild binds from localCache, so the group has to leave it as well as the
            // view.
            localCache.erase(
                std::remove_if(localCache.begin(), localCache.end(),
                               [id](const EliteGroupPtr& g) { return g && g->get_Map_id() == id; }),
                localCache.end());
        }
    }
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [self] {
                                                   if (self) self->AnimationFinishItem();
                                               }),
                          0.1f, this, false);
}

// Codes 100 and 101 follow the server's command, the second after leaving the screen. 102 asks for
// the award or shows its content, and 1000 starts the fight for the tip's node.
void EliteTrialView::OnFunction(int32_t code) {
    switch (code) {
        case 100:
            if (!_gotoStr.empty()) GotoRunner::Goto(_gotoStr, GotoSource::Server, nullptr);
            return;
        case 101: {
            if (_gotoStr.empty()) return;
            // Copied because the member belongs to the screen that OnBack is about to leave.
            const std::string cmd = _gotoStr;
            OnBack();
            auto& stack = SceneMgr::Instance();
            if (stack.Get(kActivityHall)) stack.Remove(kActivityHall, false, true);
            GotoRunner::Goto(cmd, GotoSource::Server, nullptr);
            return;
        }
        case 102:
            if (!currentData) return;
            // With the award ready, the stored layout is emptied and the award is asked for. In
            // other states the press just lists the awards.
            if (currentData->get_AwardState() == 1) {
                RemoveSaveKey(currentData->get_Map_id());
                RequestFactory::SendQX8_DungeonEliteTrialRequest(kAskAward, _mapId, 0);
            } else if (const auto& awards = currentData->get_Award()) {
                AwardReview::Review(*awards, std::string());
            }
            return;
        case 1000:
            if (!_currentLock || !_currentLock->Resp) return;
            // This button accepts state 0 and gives a hint otherwise, while a press on the tip
            // itself also collects a beaten node.
            if (_currentLock->Resp->get_State() != 0) {
                DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kNotOpenHint), 1, 0, true,
                                              2, 0);
                return;
            }
            Fight(_currentLock->Resp);
            return;
        default:
            return;
    }
}

// Opens the pre-fight panel and leaves the fight request to the panel's send callback. Without a
// service offering the panel, nothing happens.
void EliteTrialView::Fight(const EliteNodePtr& node) {
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener || !node) return;
    FormationPanelSetup setup;
    setup.embattleType = kEliteTrialFormation;
    setup.conditionText = node->get_ConditionStr().value_or(std::string());
    // Copied out because the callback runs later, when _mapId may have changed. It also needs no
    // pointer to the screen this way.
    const int32_t map = _mapId, id = node->get_Id();
    setup.onSend = [map, id] {
        RequestFactory::SendQX8_DungeonEliteTrialRequest(kAskFight, map, id);
    };
    opener->Open(std::move(setup));
}

void EliteTrialView::_OnCachePop() {
    QXSceneViewer::_OnCachePop();
    // Goes on only if _OnInit has put the nodes of a fight aside while the fight screens were on
    // top.
    if (!holdingInfos) return;
    // The held list and the flag are cleared before the nodes are applied, so one result is not
    // applied twice.
    const auto nodes = std::move(eliteTrialInfos);
    eliteTrialInfos.clear();
    holdingInfos = false;
    UpdatePassItemData(nodes);
    // Tested after the update, because CheckLastLevelSmNode drops the tip when the layout is
    // cleared, and then no collect request is sent.
    if (_currentLock && _currentLock->Resp)
        RequestFactory::SendQX8_DungeonEliteTrialRequest(kAskCollect, _mapId,
                                                         _currentLock->Resp->get_Id());
}

void EliteTrialView::OnBack() {
    // The selection is undone before the base class leaves the screen. A details answer that comes
    // later then finds no currentData, and a new list starts without a wanted map.
    for (auto& item : eliteTrialMenuItems)
        if (item) item->UnSelectItem(false);
    if (auto table = RefData()) {
        Ext::SetText(*table, kMapName, std::string());
        Base::SetVisiable(*table, kOpenDesc, false);
        Base::SetVisiable(*table, kDetails, false);
    }
    _mapId = 0;
    current = Ref<EliteTrialMenuItem>();
    currentData.reset();
    QXSceneViewer::OnBack();
}

// ---- the mini map

std::string EliteTrialView::GetSaveKey(int32_t mapId) {
    // The key contains the user and the map, so players on one device keep separate layouts. User
    // 42 and map 7 give the nickname, 42, kMapNodeKey and 7 in a row.
    return QXConfigure::ProjectNickName() + std::to_string(QXUserInfo::GameUserId()) + kMapNodeKey +
           std::to_string(mapId);
}

void EliteTrialView::SaveData(int32_t mapId, const MiniMapLevelNode& layout) {
    utility::Prefs::SetString(GetSaveKey(mapId), EliteLayoutToJson(layout));
    utility::Prefs::Save();
}

void EliteTrialView::RemoveSaveKey(int32_t mapId) {
    // The key is emptied, not deleted; GenMiniNodes takes an empty text as nothing stored.
    utility::Prefs::SetString(GetSaveKey(mapId), std::string());
    utility::Prefs::Save();
}

MiniMapLevelNode* EliteTrialView::Layout() {
    // The result points into the cache, so changes made through it stay with the map. It is null
    // until GenMiniNodes has stored a layout for _mapId, and callers have to check for that.
    const auto it = _mapCacheDict.find(_mapId);
    return it == _mapCacheDict.end() ? nullptr : &it->second;
}

EliteNodePtr EliteTrialView::NodeOf(int32_t id) const {
    // Searches the node list of the answer at hand. The result is null if that answer has no list
    // or lacks the id, which the tip's Init accepts.
    for (const auto& n : ShownNodes())
        if (n && n->get_Id() == id) return n;
    return nullptr;
}

std::vector<EliteNodePtr> EliteTrialView::ShownNodes() const {
    const auto& r = QXThriftData();
    if (r && r->get_EliteTrialInfoList()) return *r->get_EliteTrialInfoList();
    return {};
}

// Finds the layout of a map and shows it: from _mapCacheDict if it is there, else from the stored
// text, else newly made. nodes matters in the last two cases; a cached layout keeps the states
// that UpdatePassItemData and NodeStates wrote into it.
void EliteTrialView::GenMiniNodes(int32_t mapId, const std::vector<EliteNodePtr>& nodes) {
    auto table = RefData();
    if (!table) return;
    // Points and tanks of the map before are returned first, so no old bind is left under another
    // map's node ids.
    RecoveryTankObject();
    auto cached = _mapCacheDict.find(mapId);
    if (cached == _mapCacheDict.end()) {
        const auto states = States(nodes);
        const int32_t currentId = EliteCurrentNode(states);
        const std::string stored = utility::Prefs::GetString(GetSaveKey(mapId));
        std::optional<MiniMapLevelNode> layout;
        if (!stored.empty()) {
            layout = ParseEliteLayout(stored);
            bool holds = false;
            // The stored text must be for this map and contain the node that is current by the
            // answer; otherwise it does not fit the present trial.
            if (layout && layout->MapId == mapId)
                for (const auto& n : layout->Nodes) holds = holds || n.Id == currentId;
            if (!holds) {
                // A layout that does not read, or lacks the current node, is drawn anew.
                RemoveSaveKey(mapId);
                layout.reset();
            } else {
                // The trial may have moved on since the text was stored, so the current node comes
                // from the answer.
                layout->CurrentNodeID = currentId;
            }
        }
        if (!layout) {
            Ref<EliteTrialView> self(this);
            // The function passed in returns the world positions of points 1 to kEliteSlots from
            // the table with the given id. One missing point makes the set unusable, hence no
            // value. GenTankBind places the mini points by world position too, so both must stay
            // in the same space.
            layout = MakeEliteLayout(
                mapId, states, random,
                [self](int32_t id) -> std::optional<std::vector<std::pair<float, float>>> {
                    auto t = self ? self->RefData() : nullptr;
                    auto points = t ? t->ProbeEngineElement<QXRefData>(id) : Ref<QXRefData>();
                    if (!points) return std::nullopt;
                    std::vector<std::pair<float, float>> out;
                    for (int32_t k = 1; k <= kEliteSlots; ++k) {
                        auto at = points->GetEngineElementTransform(k);
                        if (!at) return std::nullopt;
                        const auto p = at->position();
                        out.emplace_back(p.x, p.y);
                    }
                    return out;
                });
            // Nothing is cached or stored without a layout, so the next details answer tries
            // again.
            if (!layout) return;
            SaveData(mapId, *layout);
        }
        cached = _mapCacheDict.insert_or_assign(mapId, *layout).first;
    }
    auto& layout = cached->second;
    // After a finished map has left, the new picture is put on nextBg at alpha 0, and two opposite
    // fades of equal length exchange it with the old one. The flag is cleared so that this happens
    // once.
    if (needChangeBgImg && nextBg && currentBg) {
        needChangeBgImg = false;
        SetAlphaOf(nextBg, 0);
        Base::SetPosition(*table, kBackground, engine::Vector3::zero());
        Base::SetPosition(*table, kNextBackground, engine::Vector3::zero());
        if (auto tex = nextBg->GetComponent<widgets::Texture>())
            Ext::SetTexture(*table, tex, layout.BackGroundImgId, QXLResType::TextureUIImage,
                            nullptr, 50);
        Fade(currentBg, 0, 0.5f);
        Fade(nextBg, 1, 0.5f);
        Ref<EliteTrialView> self(this);
        const int32_t id = mapId;
        // The wait is as long as the fades. The layout is looked up again by id, as a reference
        // kept across the wait could outlive its entry.
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                   [self, id] {
                                                       if (!self) return;
                                                       auto it = self->_mapCacheDict.find(id);
                                                       if (it != self->_mapCacheDict.end())
                                                           self->ShowLayout(it->second, true);
                                                   }),
                              0.5f, this, false);
        return;
    }
    ShowLayout(layout, false);
}

void EliteTrialView::ShowLayout(MiniMapLevelNode& layout, bool changedBg) {
    auto table = RefData();
    if (!table) return;
    // The backdrops and the mini map stay hidden until a map's layout names their pictures (the
    // screen's own back shows meanwhile).
    for (const auto& bg : {currentBg, nextBg})
        if (bg) {
            // Both backgrounds get the same picture, because StageSlide moves one out while the
            // other comes in.
            bg->SetActive(true);
            if (auto tex = bg->GetComponent<widgets::Texture>())
                Ext::SetTexture(*table, tex, layout.BackGroundImgId, QXLResType::TextureUIImage,
                                nullptr, 50);
        }
    Base::SetVisiable(*table, kMiniMap, true);
    Ext::SetTexture(*table, kMiniMap, layout.MiniMapImgId, QXLResType::TextureUIImage, nullptr, 50);
    if (changedBg) {
        // The fade left currentBg transparent. Both must be opaque again, since StageSlide shows
        // the two at once.
        SetAlphaOf(currentBg, 1);
        SetAlphaOf(nextBg, 1);
    }
    // Has to come before BindTanks, because GenTankBind works from _genObjects.
    CalculateGenTank(layout);
    BindTanks(true);
}

void EliteTrialView::BindTanks(bool disableAnimator) {
    // Binds at once if the tank pool exists, otherwise loads the tank and binds afterwards.
    // disableAnimator matters just for that load, where it changes the object the pool is made
    // from.
    if (_tankPool) {
        if (auto* layout = Layout()) GenTankBind(*layout);
        return;
    }
    auto table = RefData();
    auto holder = table ? table->GetEngineElementTransform(kHolder) : Ref<engine::Transform>();
    // A call during a running load can be dropped: the load's callback binds the layout and
    // _genObjects that are current by then.
    if (!holder || loadingTank_) return;
    loadingTank_ = true;
    Ref<EliteTrialView> self(this);
    QXLoader::Load<engine::GameObject>(
        kTankRole, QXLResType::TemplateRole, engine::Vector3::zero(),
        engine::Quaternion::identity(), holder.Get(),
        QXLoader::OnLoaded<engine::GameObject>(
            [self, disableAnimator](const Ref<engine::GameObject>& tank, bool error) {
                if (!self) {
                    // With the screen gone, no pool will take the loaded tank over, so it is
                    // destroyed here.
                    if (tank) engine::Destroy(Ref<engine::Object>(tank));
                    return;
                }
                // Cleared before the error check, so a later call can try again after a failed
                // load.
                self->loadingTank_ = false;
                if (error || !tank) return;
                if (disableAnimator)
                    if (auto animator = tank->GetComponent<engine::Animator>())
                        animator->set_enabled(false);
                tank->SetActive(false);
                self->_tankPool = std::make_unique<SceneObjectPool>(tank, self.Get());
                if (auto* layout = self->Layout()) self->GenTankBind(*layout);
            }),
        {}, 50, true, false);
}

void EliteTrialView::RecoveryTankObject() {
    // The binds are emptied before the dictionary is, or their objects would stay on the screen
    // with nothing left to return them.
    for (auto& [id, bind] : _tankGenDict) GiveBack(bind);
    _tankGenDict.clear();
}

void EliteTrialView::GiveBack(TankGenBind& bind) {
    // Hides the bind's point and tank and returns them to their pools under the holder. The
    // references are cleared at the end, so a second call for the same bind does nothing;
    // GenTankBind can therefore call it on a bind that UpdatePassItemData has already emptied.
    auto table = RefData();
    auto holder = table ? table->GetEngineElementTransform(kHolder) : Ref<engine::Transform>();
    if (bind.MiniPoint && _miniPointPool) {
        bind.MiniPoint->SetActive(false);
        _miniPointPool->PushInstanceItem(bind.MiniPoint, holder);
    }
    if (bind.Tank && _tankPool) {
        bind.Tank->SetActive(false);
        _tankPool->PushInstanceItem(bind.Tank, holder);
    }
    bind.MiniPoint = Ref<engine::GameObject>();
    bind.Tank = Ref<engine::GameObject>();
}

void EliteTrialView::CalculateGenTank(const MiniMapLevelNode& layout) {
    // Takes copies of the stage's nodes, so a state changed in the layout later is not seen by
    // GenTankBind until this runs again.
    _genObjects.clear();
    for (size_t k : EliteStageNodes(layout)) _genObjects.push_back(layout.Nodes[k]);
}

Ref<engine::Transform> EliteTrialView::LockPlaceOfSlot(int32_t slot) {
    // The slots are in a table nested under kTankLayout. Without that table the result is null,
    // and AcquireTank then returns no tank.
    auto table = RefData();
    auto slots = table ? table->ProbeEngineElement<QXRefData>(kTankLayout) : Ref<QXRefData>();
    return slots ? slots->GetEngineElementTransform(slot) : Ref<engine::Transform>();
}

Ref<engine::GameObject> EliteTrialView::AcquireTank(const Ref<engine::Transform>& parent) {
    if (!_tankPool || !parent) return {};
    auto tank = _tankPool->AcquireInstanceItem(parent);
    if (!tank) return {};
    tank->SetActive(true);
    // A pooled tank keeps the shadow from an earlier use, so a copy is made just when the child is
    // missing.
    if (!tank->transform().Find(kShadowName)) {
        auto table = RefData();
        if (auto shadow = table ? table->GetEngineElementSceneObject(kShadowTemplate)
                                : Ref<engine::GameObject>())
            if (auto copy = engine::Instantiate(shadow, &tank->transform(), false)) {
                copy->set_name(kShadowName);
                copy->transform().set_localPosition(engine::Vector3::zero());
                copy->transform().set_localScale({3, 3, 3});
                copy->transform().set_localRotation(engine::Quaternion::identity());
                SceneObjectExtension::SetLayer(copy, tank->layer(), true);
                copy->SetActive(true);
            }
    }
    return tank;
}

void EliteTrialView::GenTankBind(const MiniMapLevelNode& layout) {
    // Gives the stage's nodes a numbered mini point and, unless beaten, a tank in their slot. The
    // lock tip then goes to the slot of a beaten node if there is one, otherwise to the slot of
    // the current node's tank.
    auto table = RefData();
    if (!table) return;
    auto pointsParent = table->GetEngineElementTransform(kPoints);
    Ref<engine::Transform> lockPlace;
    for (const auto& node : _genObjects) {
        // The lookup creates an empty bind for a new id. On a repeated bind, the old objects go
        // back before new ones are taken.
        auto& bind = _tankGenDict[node.Id];
        GiveBack(bind);
        if (_miniPointPool && pointsParent)
            if (auto point = _miniPointPool->AcquireInstanceItem(pointsParent)) {
                point->SetActive(true);
                if (auto pt = point->GetComponent<QXRefData>())
                    Ext::SetText(*pt, 1, std::to_string(node.Index));
                point->transform().set_position({node.X, node.Y, 0});
                bind.MiniPoint = point;
            }
        auto slot = LockPlaceOfSlot(node.TankParentIndex);
        // A beaten node gets no tank; its slot is remembered for the tip, where a press collects
        // it.
        if (node.State == 1) {
            lockPlace = slot;
            continue;
        }
        bind.Tank = AcquireTank(slot);
    }
    Ref<engine::Transform> lockParent;
    if (lockPlace) {
        lockParent = lockPlace->Find(kLockUi);
    } else if (const auto it = _tankGenDict.find(layout.CurrentNodeID);
               it != _tankGenDict.end() && it->second.Tank) {
        // The tank's parent is its slot. The tip hangs on the slot and not on the tank, so it
        // stays when the tank returns to the pool.
        if (auto parent = it->second.Tank->transform().parent()) lockParent = parent->Find(kLockUi);
    }
    if (lockParent) SetLockTips(lockParent, layout.CurrentNodeID);
}

void EliteTrialView::SetLockTips(const Ref<engine::Transform>& parent, int32_t nodeId) {
    auto table = RefData();
    if (!table || !parent) return;
    // An existing tip is moved to the new parent; one is made from the template if there is none.
    if (_currentLock) {
        _currentLock->gameObject().SetActive(true);
        TransformExtension::Default(Ref<engine::Transform>(&_currentLock->transform()), parent,
                                    true);
    } else {
        auto tip = Base::Instantiate<EliteTrialPassItem>(*table, parent, kLockTemplate);
        if (!tip) return;
        TransformExtension::Default(Ref<engine::Transform>(&tip->transform()), parent, true);
        tip->gameObject().SetActive(true);
        _currentLock = tip;
    }
    _currentLock->Init(NodeOf(nodeId));
    Ref<EliteTrialView> self(this);
    // A press collects a beaten node or starts the fight for an open one; states 2 and 3 do
    // nothing. The node is read from the tip at the press, as Init may have bound another since.
    _currentLock->OnClickItem =
        qx::Callback<void(Ref<EliteTrialPassItem>)>([self](const Ref<EliteTrialPassItem>& tip) {
            if (!self || !tip || !tip->Resp) return;
            if (tip->Resp->get_State() == 1)
                RequestFactory::SendQX8_DungeonEliteTrialRequest(kAskCollect, self->_mapId,
                                                                 tip->Resp->get_Id());
            else if (tip->Resp->get_State() == 0)
                self->Fight(tip->Resp);
        });
}

// Writes changed node states into the tip and into the layout of the selected map. Without a
// layout the nodes are dropped.
void EliteTrialView::UpdatePassItemData(const std::vector<EliteNodePtr>& nodes) {
    auto* layout = Layout();
    auto table = RefData();
    if (!layout || !table) return;
    for (const auto& n : nodes) {
        if (!n) continue;
        if (_currentLock && _currentLock->Resp && _currentLock->Resp->get_Id() == n->get_Id()) {
            _currentLock->Init(n);
            if (n->get_State() == 1) {
                Ext::StartAnimation(*table, kBeatenEffect, true, true, nullptr, 1);
                _currentLock->PlayBomEffect();
            }
        }
        for (auto& node : layout->Nodes)
            if (node.Id == n->get_Id()) {
                node.State = n->get_State();
                // The node's tank and point leave the screen, while its bind stays in the
                // dictionary, empty.
                if (auto it = _tankGenDict.find(node.Id); it != _tankGenDict.end())
                    GiveBack(it->second);
                break;
            }
    }
    SaveData(_mapId, *layout);
    CheckLastLevelSmNode(*layout);
}

void EliteTrialView::CheckLastLevelSmNode(const MiniMapLevelNode& layout) {
    if (!EliteLayoutCleared(layout)) return;
    auto table = RefData();
    // Set locally so that button 102 can ask for the award without a new details answer. The two
    // award elements are switched as Details does for state 1.
    if (currentData) currentData->set_AwardState(1);
    if (table) {
        Ext::StartAnimation(*table, kAwardReady, true, true, nullptr, 1);
        Base::SetVisiable(*table, kAwardWaiting, false);
    }
    // Without the tip, _OnCachePop sends no collect request and button 1000 does nothing.
    _currentLock = Ref<EliteTrialPassItem>();
}

void EliteTrialView::NodeStates(const std::vector<EliteNodePtr>& nodes) {
    // Writes the new states into the layout, then moves the trial on to the first open node of the
    // answer. A node in another stage also starts the slide.
    auto* layout = Layout();
    auto table = RefData();
    if (!layout || !table) return;
    for (const auto& n : nodes) {
        if (!n) continue;
        for (auto& node : layout->Nodes)
            if (node.Id == n->get_Id()) {
                node.State = n->get_State();
                break;
            }
    }
    EliteNodePtr open;
    for (const auto& n : nodes)
        if (n && n->get_State() == 0) {
            open = n;
            break;
        }
    if (!open) {
        // With no open node left, the tip shows the first node of the answer, and the layout is
        // checked for being cleared.
        if (!nodes.empty() && _currentLock) _currentLock->Init(nodes.front());
        SaveData(_mapId, *layout);
        CheckLastLevelSmNode(*layout);
        return;
    }
    layout->CurrentNodeID = open->get_Id();
    // Applies when the open node's tank is already on the screen. A node of another stage has no
    // bind yet; its tip is placed by GenTankBind, called from StageSlide.
    if (const auto it = _tankGenDict.find(open->get_Id());
        it != _tankGenDict.end() && it->second.Tank && _currentLock) {
        if (auto parent = it->second.Tank->transform().parent())
            if (auto lock = parent->Find(kLockUi))
                TransformExtension::Default(Ref<engine::Transform>(&_currentLock->transform()),
                                            lock, true);
        _currentLock->Init(open);
    }
    // The stage follows from the node's position in the layout. Starting from the present stage
    // means that an id that is not found causes no slide.
    int32_t stage = layout->CurrentStage;
    for (size_t k = 0; k < layout->Nodes.size(); ++k)
        if (layout->Nodes[k].Id == open->get_Id()) stage = EliteStageOf(k);
    const bool moved = stage != layout->CurrentStage;
    layout->CurrentStage = stage;
    // Saved before the slide, so the stored layout already holds the new stage if the screen
    // closes meanwhile.
    SaveData(_mapId, *layout);
    CheckLastLevelSmNode(*layout);
    if (!moved) return;
    Ext::StartAnimation(*table, kStageEffect, true, true, nullptr, 1);
    Ref<EliteTrialView> self(this);
    // The delay gives the stage effect time to play before the pictures move.
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [self] {
                                                   if (self) self->StageSlide();
                                               }),
                          0.8f, this, false);
}

void EliteTrialView::StageSlide() {
    // nextBg moves from -kMoveWidth to 0 while currentBg moves from 0 to kMoveWidth, so the two
    // backgrounds travel like one strip.
    const engine::Vector3 right{-kMoveWidth, 0, 0}, zero = engine::Vector3::zero();
    for (const auto& o : {currentTf, nextTf, nextBg})
        if (o) o->transform().set_localPosition(right);
    Ref<EliteTrialView> self(this);
    MoveLocal(nextBg, right, zero, 0.5f);
    MoveLocal(currentBg, zero, {kMoveWidth, 0, 0}, 0.5f, [self] {
        if (!self || !self->currentBg) return;
        // The old background returns to 0 and the two references change places, so the one that
        // came in is the one to move out in the next slide.
        self->currentBg->transform().set_localPosition(engine::Vector3::zero());
        std::swap(self->currentBg, self->nextBg);
    });
    MoveLocal(nextTf, right, zero, 0.5f);
    MoveLocal(currentTf, right, zero, 0.5f);
    // The old stage's objects are returned and the new stage's nodes picked before binding;
    // otherwise GenTankBind would place the old nodes again.
    RecoveryTankObject();
    if (auto* layout = Layout()) CalculateGenTank(*layout);
    BindTanks(false);
}

void RegisterEliteTrial() {
    using engine::ComponentTypes;
    // Components and press methods are registered under text names, so renaming a class or method
    // in code does not change its key.
    ComponentTypes::RegisterOnce<EliteTrialView>("EliteTrialView");
    ComponentTypes::RegisterOnce<EliteTrialMenuItem>("EliteTrialMenuItem");
    ComponentTypes::RegisterOnce<EliteTrialPassItem>("EliteTrialPassItem");
    QXTriggerDelegate::Register<EliteTrialView>("OnFunction", &EliteTrialView::OnFunction);
    QXTriggerDelegate::Register<EliteTrialView>("OnBack", &EliteTrialView::OnBack);
    QXTriggerDelegate::Register<EliteTrialMenuItem>("OnFunction", &EliteTrialMenuItem::OnFunction);
    QXTriggerDelegate::Register<EliteTrialPassItem>("OnFunction", &EliteTrialPassItem::OnFunction);
}

}  // namespace qx::features::campaign
