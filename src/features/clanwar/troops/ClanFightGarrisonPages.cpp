/*
 * Draws two pages for one war point: the players stationed there and the troops guarding it.
 * ComponentLoadFinish gives a view its point; the view keeps the id and takes the controller's
 * record, and _OnInit sends a garrison request for the list. The answer arrives as an event at
 * OnList, which drops lists for another point, cuts the rest with SplitPages or SplitGroups and
 * hands the parts to pages or groups that fill their cells. Handlers are registered in _OnAwake
 * and removed in _OnDestroy. Most presses go out as further garrison requests.
 */
#include "features/clanwar/troops/ClanFightGarrisonPages.h"

#include <algorithm>
#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventConst.h"
#include "requests/CityRequests.h"
#include "shell/login/HelpViewer.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXNavigationView.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
using E = GameEventConst;

// A layout without the element is left as it is, so callers need not check which parts a scene
// has.
void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

void SendGarrison(int8_t kind, int32_t point, int32_t user) {
    RequestFactory::SendQX8_ClanFightGarrisonRequest(kind, point, user, nullptr);
}

// The fallback covers a null table and an element that is absent or not an int32_t, so callers may
// pass an empty table on.
int32_t IntElement(IQXRefData* t, int32_t id, int32_t fallback) {
    if (!t || !t->IsThat<int32_t>(id)) return fallback;
    return t->GetElement<int32_t>(id);
}

std::string Text(int32_t key) { return ConstDict::Instance().Get(key); }

// A page size below 1 would make no page: the default stands.
int32_t PageSize(IQXRefData* t) {
    // The view and the page both call this, each with its own table, under the view's key. It
    // works for the page because both classes keep kPageSize at 200, so the two constants must
    // change together.
    const int32_t size = IntElement(t, ClanFightGarrisonPlayerView::kPageSize,
                                    ClanFightGarrisonPlayerView::kDefaultPageSize);
    return size >= 1 ? size : ClanFightGarrisonPlayerView::kDefaultPageSize;
}

// Event parameters are untyped, and a list may come as a shared vector or as a plain one. The
// pointer form of any_cast gives null on a mismatch instead of throwing, so an unknown type or a
// null shared list ends as an empty list. The vector is copied, but its entries still point to the
// same records.
template <class T>
std::vector<std::shared_ptr<T>> ListOf(const std::any& value) {
    using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;
    if (const auto* shared = std::any_cast<List>(&value))
        if (*shared) return **shared;
    if (const auto* plain = std::any_cast<std::vector<std::shared_ptr<T>>>(&value)) return *plain;
    return {};
}
}  // namespace

// With 7 players and size 3, at takes 0, 3 and 6 and the pages hold 3, 3 and 1 players with
// indexes 0, 1 and 2. With size 0, per becomes 7 and one page holds them all.
std::vector<GarrisonPage> SplitPages(const std::vector<GarrisonPlayerPtr>& players, int32_t size) {
    std::vector<GarrisonPage> pages;
    const size_t n = players.size();
    // The step is at least 1 whatever comes in; a step of 0 would keep the loop below from ending.
    const size_t per = size >= 1 ? static_cast<size_t>(size) : std::max<size_t>(n, 1);
    for (size_t at = 0; at < n; at += per) {
        GarrisonPage page;
        page.index = static_cast<int32_t>(pages.size());
        page.players.assign(players.begin() + static_cast<std::ptrdiff_t>(at),
                            players.begin() + static_cast<std::ptrdiff_t>(std::min(n, at + per)));
        pages.push_back(std::move(page));
    }
    // The extra page keeps index 0, so a point with nobody on it still draws a first page with its
    // mark.
    if (pages.empty()) pages.push_back({});
    return pages;
}

// With 12 troops and size 5, new groups start at i = 0, 5 and 10 and hold 5, 5 and 2 troops. An
// empty list gives no group at all, unlike SplitPages, which gives one empty page.
std::vector<std::vector<TroopPtr>> SplitGroups(const std::vector<TroopPtr>& troops, int32_t size) {
    const size_t per = static_cast<size_t>(size >= 1 ? size : 5);
    std::vector<std::vector<TroopPtr>> groups;
    for (size_t i = 0; i < troops.size(); ++i) {
        if (i % per == 0) groups.emplace_back();
        groups.back().push_back(troops[i]);
    }
    return groups;
}

// ---- a stationed player

void ClanFightGarrisonPlayerItem::_OnInit() {
    // Both the table and the record are needed; without either one the cell keeps what it showed
    // before.
    auto t = RefData();
    const auto& p = QXThriftData();
    if (!t || !p) return;
    Ext::SetSpriteName(*t, kImage, p->get_Image());
    Ext::SetTexture(*t, kIcon, p->get_Icon(), QXLResType::TextureRoleHalfImage, nullptr,
                    kImagePriority);
    // The name is player text, so its markup is escaped and shows as plain characters.
    Ext::SetText(*t, kName, widgets::EscapeMarkup(p->get_Name().value_or("")));
    Ext::SetText(*t, kFighting, Utils::GetValString(p->get_Fighting(), 99999));
    SetShown(*t, kOnDuty, p->get_State() == 1);
    // Dismissing needs the right over the point and a player who is not on duty, which is state 1.
    SetShown(*t, kDismiss, ClanFightCtrl::IsValidCtrLeadPoint() && p->get_State() != 1);
}

void ClanFightGarrisonPlayerItem::OnFunction(int32_t code) {
    const auto& p = QXThriftData();
    // A record without a user id names nobody to open or dismiss, so the press is dropped.
    if (!p || p->get_UserId() == 0) return;
    if (code == 1) {
        Utils::OpenPlayerInfoView(p->get_UserId(), true);
    } else if (code == 2) {
        // The button was shown when the cell was last drawn, and the right may have gone since
        // then. It is asked again at the press, and a hint stands in for the request when it
        // fails.
        if (ClanFightCtrl::IsValidCtrLeadPoint())
            SendGarrison(garrison::Dismiss, PointId, p->get_UserId());
        else
            DialogMgr::Instance().AddHint(Text(kNoRight));
    }
}

// ---- a page of them

void ClanFightGarrisonPlayerPage::UpdateData(int32_t index, int32_t pointId,
                                             const std::vector<GarrisonPlayerPtr>& players) {
    auto t = RefData();
    if (!t) return;
    SetShown(*t, kFirstPageMark, index == 0);
    // The page makes its cells from its own table's size while the view splits by the size in its
    // table. If the page has fewer cells than it is given players, the surplus players are not
    // drawn.
    const int32_t size = PageSize(t.Get());
    // Cells are made on the first call that finds the template and reused afterwards, so a later
    // change of the page size adds none.
    if (items.empty()) {
        auto templ = t->GetEngineElementSceneObject(kCell);
        for (int32_t k = 1; templ && k <= size; ++k) {
            // The mounts for the cells have the ids 1 to size, so size must stay below
            // kFirstPageMark (100). The loop stops at the first gap: with size 5 and mounts 1 to
            // 3, three cells are made.
            auto parent = t->GetEngineElementTransform(k);
            if (!parent) break;
            auto copy = engine::Instantiate(templ, parent.Get());
            if (!copy) break;
            copy->SetActive(true);
            TransformExtension::Default(Ref<engine::Transform>(&copy->transform()), parent, true);
            items.push_back(copy->GetComponent<ClanFightGarrisonPlayerItem>());
        }
    }
    for (size_t k = 0; k < items.size(); ++k) {
        // GetComponent may have found no item on a copy; the empty entry stays in the list so that
        // k still matches the player's place.
        if (!items[k]) continue;
        const bool shown = k < players.size();
        // Cells past the last player are hidden, not destroyed: 2 players in 3 cells hide the
        // third, which a fuller page can show again.
        items[k]->gameObject().SetActive(shown);
        if (!shown) continue;
        items[k]->PointId = pointId;
        items[k]->SetQXThriftData(players[k]);
    }
}

// ---- the stationed players' page

void ClanFightGarrisonPlayerView::_OnAwake() {
    // The listener and the handler are in place before ComponentLoadFinish brings the point, so
    // the answer to the first request finds them.
    QXRefThriftBehaviour::_OnAwake();
    PlayerMgr::Instance().Regist(this, StationNum, true);
    PlayerMgr::Instance().Regist(this, StationMax, true);
    listHandler = GameEventHandler::Bind<&ClanFightGarrisonPlayerView::OnList>(this, Token());
    GameEventManager::Instance().Register(E::ClanFight_Garrison_Init_Player, listHandler);
}

void ClanFightGarrisonPlayerView::_OnDestroy() {
    PlayerMgr::Instance().Unregist(this, StationNum);
    PlayerMgr::Instance().Unregist(this, StationMax);
    // At shutdown the event manager may already be gone, and then there is nothing to unregister
    // from.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(E::ClanFight_Garrison_Init_Player, listHandler);
    QXRefThriftBehaviour::_OnDestroy();
}

void ClanFightGarrisonPlayerView::ComponentLoadFinish(int32_t point) {
    // The id is set before the record because GetPoint may have none: _OnInit then returns early,
    // and OnList still knows which point this page is for.
    pointId = point;
    SetQXThriftData(ClanFightCtrl::Instance().GetPoint(point));
}

void ClanFightGarrisonPlayerView::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    pointId = r->get_Point_id();
    SendGarrison(garrison::Point, pointId, 0);
}

void ClanFightGarrisonPlayerView::showCount() {
    if (auto t = RefData())
        Ext::SetText(*t, kStationCount, Format(Text(kCountText), stationNum, stationMax));
}

void ClanFightGarrisonPlayerView::UpdatePlayerAttribute(const AttributeValue& value,
                                                        int32_t attributeType, AttributeValueType) {
    // Station count and maximum arrive separately and in no fixed order, so each is stored and the
    // text is drawn again from both. Below 1, the count also disables the station button but
    // leaves it visible.
    const auto v = static_cast<int32_t>(AttributeNumber(value));
    if (attributeType == StationMax) {
        stationMax = v;
        showCount();
    } else if (attributeType == StationNum) {
        stationNum = v;
        showCount();
        if (auto t = RefData())
            Ext::SetButtonState(
                *t, kStation, v < 1 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    }
}

OutPtr ClanFightGarrisonPlayerView::OnList(const InputPtr& input) {
    // A hidden page, a short event or a list for another point is ignored. An event whose first
    // value is no integer counts as point 0.
    if (!gameObject().activeInHierarchy()) return nullptr;
    if (!input || input->param.size() < 2) return nullptr;
    if (input->IntegerAt(0).value_or(0) != pointId) return nullptr;
    auto t = RefData();
    if (!t) return nullptr;
    const auto players = ListOf<msg::QX8_ClanFightGarrisonPlayerInfo>(input->param[1]);
    // The pages are kept in datas and the views filled from there; the total below counts players,
    // not pages.
    datas = SplitPages(players, PageSize(t.Get()));
    Ext::SetText(*t, kCount, Format(Text(kTotalText), players.size()));
    // The point is copied so that the callback does not reach into this view when it fills a page.
    const int32_t point = pointId;
    QXRefList::UpdateWrapListRef<ClanFightGarrisonPlayerPage, GarrisonPage>(
        *this, kPages, kPage, kPageViews, items, datas,
        [point](const Ref<ClanFightGarrisonPlayerPage>& page, const GarrisonPage& data) {
            if (page) page->UpdateData(data.index, point, data.players);
        });
    return nullptr;
}

void ClanFightGarrisonPlayerView::OnFunction(int32_t code) {
    if (code == 1) {
        HelpViewer::OpenView(Text(kHelpText), false, garrison::kHelpTitle);
    } else if (code == 2) {
        // While the player's own troops are moving, stationing is refused with a hint and the
        // screen stays open. Otherwise the request goes out first and then the whole point screen
        // closes, not just this page.
        if (ClanFightMapView::IsSelfMoving()) {
            DialogMgr::Instance().AddHint(Text(kMovingHint));
            return;
        }
        SendGarrison(garrison::Station, pointId, 0);
        SceneMgr::Instance().Remove(ScreenId, false, true);
    } else if (code == 3) {
        SendGarrison(garrison::Leave, 0, 0);
    }
}

// ---- a guarding troop

void ClanFightGarrisonTroopsItem::_OnInit() {
    auto t = RefData();
    const auto& r = QXThriftData();
    if (!t || !r) return;
    Ext::SetText(*t, kName, widgets::EscapeMarkup(r->get_TroopsName().value_or("")));
    Ext::SetText(*t, kFighting, Utils::GetValString(r->get_Fighting(), 99999));
    Ext::SetTexture(*t, kIcon, r->get_Icon(), QXLResType::TextureRoleHalfImage);
    Ext::SetText(*t, kCount, std::to_string(r->get_TroopsNum()));
    // The object type tells a hired troop from a player's own; it picks both the frame and the
    // hired mark.
    const bool hired = r->get_ObjectType() == HiredType;
    Ext::SetTexture(*t, kFrame, hired ? kHiredFrame : kOwnFrame, QXLResType::TextureUIImage);
    SetShown(*t, kHired, hired);
    // The mark is drawn from the stored flag, so a redraw with a new record does not clear the
    // selection.
    SetShown(*t, kSelected, mSelected);
}

void ClanFightGarrisonTroopsItem::SetIsSelected(bool value) {
    mSelected = value;
    if (auto t = RefData()) SetShown(*t, kSelected, value);
}

// A cell has a single action, so the code is not looked at: each press flips the selection.
void ClanFightGarrisonTroopsItem::OnFunction(int32_t) { SetIsSelected(!mSelected); }

// ---- a group of them

int32_t ClanFightGarrisonTroopGroup::Size() {
    // 0 stands for a size not yet worked out; after the first call the value is kept. A grid with
    // maxPerLine 4 gives 4, while no grid or a line length of 0 gives kDefaultSize, 5.
    if (mSize > 0) return mSize;
    auto t = RefData();
    auto grid = t ? t->GetEngineElement<widgets::Grid>(kGrid, false) : Ref<widgets::Grid>();
    const int32_t line = grid ? grid->maxPerLine : 0;
    mSize = line >= 1 ? line : kDefaultSize;
    return mSize;
}

void ClanFightGarrisonTroopGroup::UpdateData(const std::vector<TroopPtr>& list) {
    QXRefList::UpdateListRef<ClanFightGarrisonTroopsItem, TroopPtr>(
        *this, kGrid, kCell, items, list,
        [](const Ref<ClanFightGarrisonTroopsItem>& cell, const TroopPtr& troop) {
            // A null troop leaves its cell untouched.
            if (cell && troop) cell->SetQXThriftData(troop);
        },
        nullptr, nullptr, true);
}

void ClanFightGarrisonTroopGroup::Preload() {
    std::vector<TroopPtr> placeholders;
    // As many placeholder troops as fit on one line, with the ids 0 to Size() - 1, make the group
    // create its cells before real troops come.
    for (int32_t i = 0; i < Size(); ++i) {
        auto troop = std::make_shared<msg::ClanFightTroopsResponse>();
        troop->set_TroopsId(i);
        placeholders.push_back(troop);
    }
    Ref<ClanFightGarrisonTroopGroup> self(this);
    QXRefList::UpdateListRef<ClanFightGarrisonTroopsItem, TroopPtr>(
        *this, kGrid, kCell, items, placeholders,
        [](const Ref<ClanFightGarrisonTroopsItem>& cell, const TroopPtr& troop) {
            if (cell && troop) cell->SetQXThriftData(troop);
        },
        [self] {
            // The cells may be finished after the group is gone, so the reference is tested before
            // the flag is set.
            if (self) self->IsReady = true;
        },
        nullptr, true);
}

// ---- the guarding troops' page

int32_t ClanFightGarrisonTroopsView::GroupSize() {
    if (mGroupSize > 0) return mGroupSize;
    auto t = RefData();
    // The group template is asked for its size, so the split in OnList matches the cells on a line
    // of its grid.
    auto group = t ? t->GetEngineElement<ClanFightGarrisonTroopGroup>(kGroup, false)
                   : Ref<ClanFightGarrisonTroopGroup>();
    mGroupSize = group ? group->Size() : ClanFightGarrisonTroopGroup::kDefaultSize;
    return mGroupSize;
}

int32_t ClanFightGarrisonTroopsView::WrapSize() {
    if (mWrapSize > 0) return mWrapSize;
    auto t = RefData();
    const int32_t views = IntElement(t.Get(), kWrapSize, kDefaultWrap);
    // Fewer than one view would show nothing at all: the default stands.
    mWrapSize = views >= 1 ? views : kDefaultWrap;
    return mWrapSize;
}

void ClanFightGarrisonTroopsView::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    // WrapSize() empty groups and a callback that does nothing set the list up before there are
    // troops to draw.
    const std::vector<std::vector<TroopPtr>> empty(static_cast<size_t>(WrapSize()));
    QXRefList::UpdateWrapListRef<ClanFightGarrisonTroopGroup, std::vector<TroopPtr>>(
        *this, kGroups, kGroup, WrapSize(), items, empty,
        [](const Ref<ClanFightGarrisonTroopGroup>&, const std::vector<TroopPtr>&) {});
    listHandler = GameEventHandler::Bind<&ClanFightGarrisonTroopsView::OnList>(this, Token());
    GameEventManager::Instance().Register(E::ClanFight_Garrison_Init_Troops, listHandler);
}

void ClanFightGarrisonTroopsView::_OnDestroy() {
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(E::ClanFight_Garrison_Init_Troops, listHandler);
    QXRefThriftBehaviour::_OnDestroy();
}

void ClanFightGarrisonTroopsView::ComponentLoadFinish(int32_t point) {
    // Only this method sets the id that OnList compares with, while _OnInit asks with the record's
    // own id. Both must name the same point, or the answer is dropped.
    pointId = point;
    SetQXThriftData(ClanFightCtrl::Instance().GetPoint(point));
}

void ClanFightGarrisonTroopsView::_OnInit() {
    auto t = RefData();
    const auto& r = QXThriftData();
    if (!t || !r) return;
    const int32_t hired = r->get_Mercenary_num();
    // The garrison total includes the hired troops, so they are taken off for the first number: 12
    // troops with 5 hired and room for 8 hired show 7, 5 and 8.
    Ext::SetText(*t, kSummary,
                 Format(Text(kSummaryText), r->get_Garrison_troops() - hired, hired,
                        r->get_Mercenary_max()));
    SendGarrison(garrison::Troops, r->get_Point_id(), 0);
}

OutPtr ClanFightGarrisonTroopsView::OnList(const InputPtr& input) {
    if (!input || input->param.size() < 2) return nullptr;
    if (input->IntegerAt(0).value_or(0) != pointId) return nullptr;
    // The groups are stored before the views are filled; an answer without troops gives no groups.
    datas = SplitGroups(ListOf<msg::ClanFightTroopsResponse>(input->param[1]), GroupSize());
    QXRefList::UpdateWrapListRef<ClanFightGarrisonTroopGroup, std::vector<TroopPtr>>(
        *this, kGroups, kGroup, WrapSize(), items, datas,
        [](const Ref<ClanFightGarrisonTroopGroup>& group, const std::vector<TroopPtr>& list) {
            if (group) group->UpdateData(list);
        });
    return nullptr;
}

void ClanFightGarrisonTroopsView::OnFunction(int32_t code) {
    if (code == 1)
        HelpViewer::OpenView(Text(kHelpText), false, garrison::kHelpTitle);
    else if (code == 2)
        SendGarrison(garrison::PickTroops, pointId, 0);
    else if (code == 3)
        SendGarrison(garrison::Withdraw, pointId, 0);
}

// Pages and groups take no presses and so have no trigger here. The two views get their point
// through the navigation view's load message, so their ComponentLoadFinish is reached by this
// binding and not by a direct call in the pages.
void RegisterGarrisonPages() {
    using namespace engine;
    ComponentTypes::RegisterOnce<ClanFightGarrisonPlayerView>("ClanFightGarrisonPlayerView");
    ComponentTypes::RegisterOnce<ClanFightGarrisonPlayerPage>("ClanFightGarrisonPlayerPage");
    ComponentTypes::RegisterOnce<ClanFightGarrisonPlayerItem>("ClanFightGarrisonPlayerItem");
    ComponentTypes::RegisterOnce<ClanFightGarrisonTroopsView>("ClanFightGarrisonTroopsView");
    ComponentTypes::RegisterOnce<ClanFightGarrisonTroopGroup>("ClanFightGarrisonTroopGroup");
    ComponentTypes::RegisterOnce<ClanFightGarrisonTroopsItem>("ClanFightGarrisonTroopsItem");
    QXTriggerDelegate::Register<ClanFightGarrisonPlayerView>(
        "OnFunction", &ClanFightGarrisonPlayerView::OnFunction);
    QXTriggerDelegate::Register<ClanFightGarrisonPlayerItem>(
        "OnFunction", &ClanFightGarrisonPlayerItem::OnFunction);
    QXTriggerDelegate::Register<ClanFightGarrisonTroopsView>(
        "OnFunction", &ClanFightGarrisonTroopsView::OnFunction);
    QXTriggerDelegate::Register<ClanFightGarrisonTroopsItem>(
        "OnFunction", &ClanFightGarrisonTroopsItem::OnFunction);
    Messages::Register<ClanFightGarrisonPlayerView, int32_t>(
        NavigationView::ComponentLoadFinish, &ClanFightGarrisonPlayerView::ComponentLoadFinish);
    Messages::Register<ClanFightGarrisonTroopsView, int32_t>(
        NavigationView::ComponentLoadFinish, &ClanFightGarrisonTroopsView::ComponentLoadFinish);
}

}  // namespace qx::features::clanwar
