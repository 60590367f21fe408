/*
 * Runs the general ranking in two rounds of request and answer. _OnStart asks for the races, and
 * _OnInit turns that answer into tabs and sets off the first one. A tab's OnFunction calls back
 * into TypeButtonClick, which asks for that race's players, and _OnInit passes them to InitList.
 * The players are shown through a fixed set of rows made once in _OnAwake, so a row is filled
 * again and again with different players. For that reason GeneralRankingItem keeps apart the
 * awards it wants and those it is loading.
 */
#include "features/tournament/rankings/GeneralRankingView.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "protocol/GeneralPlayerRanking.h"
#include "protocol/GeneralRankingType.h"
#include "protocol/QX8_GeneralRankingResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/QXUtils.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/WrapList.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;

}  // namespace

// "12&345&x" has its separators at 2 and 6, so the second part is three characters from position
// 3: "345". Without a second '&' the rest of the text is taken, and "12&" gives an empty second
// part.
std::pair<std::string, std::string> SplitRankingContent(const std::string& text) {
    const auto at = text.find('&');
    if (at == std::string::npos) return {text, std::string()};
    const auto end = text.find('&', at + 1);
    return {text.substr(0, at), text.substr(at + 1, end == std::string::npos ? end : end - at - 1)};
}

// ---- a race's tab

void GeneralRankingTypeItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    Ref<GeneralRankingTypeItem> self(this);
    // InvokeRepeating and CancelInvoke refer to the tick by this name, so it has to be registered
    // before Init starts the countdown.
    RegisterInvokable(kTick, [self] {
        if (self) self->TimeTick();
    });
}

void GeneralRankingTypeItem::Init(const std::shared_ptr<msg::GeneralRankingType>& type) {
    Response = type;
    auto table = RefData();
    if (!table || !type) return;
    Ext::SetText(*table, kName, type->get_Name().value_or(std::string()));
    // A tab can be filled again while its old countdown runs. Without this cancel the old repeat
    // would go on beside the new one and lower _timeTick twice a second.
    CancelInvoke(kTick);
    if (type->get_Second() > 0) {
        _timeTick = type->get_Second();
        // Called once directly so the time shows at once; the repeat first fires a second later.
        TimeTick();
        InvokeRepeating(kTick, 1.f, 1.f);
    } else {
        Ext::SetText(*table, kTimeLeft, ConstDict::Instance().Get(kOverText));
    }
}

void GeneralRankingTypeItem::TimeTick() {
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kTimeLeft, Utils::GetTimeResidue(_timeTick));
    // The time is written before the count drops. Starting from 3, the label shows 3, a second
    // later 2, and on the following tick the count reaches 0: the repeat stops and the over text
    // takes the label in that same call.
    if (--_timeTick < 1) {
        CancelInvoke(kTick);
        Ext::SetText(*table, kTimeLeft, ConstDict::Instance().Get(kOverText));
    }
}

void GeneralRankingTypeItem::OnFunction() {
    if (OnItemClick) OnItemClick(*this);
}

// Sets off the tab's trigger from code. The view does this for the first tab once the tabs are
// filled.
void GeneralRankingTypeItem::OnSelection() {
    auto table = RefData();
    if (!table) return;
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kTrigger, false))
        trigger->HandleTriggers(true, false);
}

// ---- a player

void GeneralRankingItem::Init(const std::shared_ptr<msg::GeneralPlayerRanking>& ranking) {
    Response = ranking;
    auto table = RefData();
    if (!table || !ranking) return;
    const auto& r = *ranking;
    // Player names are the players' own: no markup of theirs.
    Ext::SetText(*table, kName, widgets::EscapeMarkup(r.get_UserName().value_or(std::string())));
    rankrow::ShowMedal(*table, kMedal, r.get_Ranking());
    Ext::SetText(*table, kRank, std::to_string(r.get_Ranking()));
    const auto [first, second] = SplitRankingContent(r.get_Content().value_or(std::string()));
    Ext::SetText(*table, kFirstText, first);
    Ext::SetText(*table, kSecondText, second);
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kIcon, r.get_Icon());
    Ext::SetText(*table, kExtra, std::string());
    rankrow::ShowChange(*table, r.get_Contrast(), {kUpArrow, kDownArrow, false, c1, c2, c3, c4});
    const auto& resources = r.get_Resource();
    // A player without awards hides the cells and returns, leaving wanted_ alone; the cells of the
    // former player may still be there but are not shown.
    Ext::SetVisiable(*table, kAwards, static_cast<bool>(resources));
    if (!resources) return;
    wanted_ = resources;
    // During a load just wanted_ changes. If B and then C arrive while A loads, the end of A's
    // load binds C, and B is skipped.
    if (!loading_) BindAwards();
}

void GeneralRankingItem::BindAwards() {
    // bound_ keeps the list alive while the cells load from it, and loading_ keeps Init from
    // replacing it meanwhile. loading_ is set before the call, so a load that finishes within the
    // call still ends with it false.
    bound_ = wanted_;
    loading_ = true;
    Ref<GeneralRankingItem> self(this);
    Ext::UpdateListPoolUnitRef<ItemData6, Resource>(
        *this, kAwards, ItemData6::TemplateId, QXLResType::TemplateUIComponent, itemData6s, *bound_,
        Ext::SetMethod<ItemData6, Resource>([](const Ref<ItemData6>& cell, const Resource& res) {
            if (!cell) return;
            cell->SetScale(kCellScale);
            cell->SetMode(ItemData6::Mode::Package);
            cell->SetResponse(res);
            cell->SetClickEvent(ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
        }),
        Ext::OnFinish([self] {
            if (!self) return;
            self->loading_ = false;
            // Compares the pointers, not the contents: a different list object is bound again even
            // if its awards are equal. loading_ is cleared first because BindAwards sets it anew.
            if (self->wanted_ != self->bound_) self->BindAwards();
        }));
}

void GeneralRankingItem::OnFunction() {
    if (OnItemClick) OnItemClick(*this);
}

// ---- the screen

void GeneralRankingView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kList, false);
    // Makes the seven rows under ids 100 to 106, the same range that Row looks up and BindRows is
    // given.
    rankrow::MakeRows<GeneralRankingItem>(*table, kList, kRowTemplate, kFirstRow, kRows);
    Ref<GeneralRankingView> self(this);
    RegisterInvokable(kResort, [self] {
        if (!self) return;
        // The table and list are looked up when the call fires, since it comes seconds after
        // InitList asked for it.
        if (auto t = self->RefData())
            if (auto wrap = t->GetEngineElement<widgets::WrapList>(kList, false))
                wrap->SortBasedOnScrollMovement();
    });
}

void GeneralRankingView::_OnStart() {
    QXSceneViewer::_OnStart();
    // The rows are switched off before the first request, so no unfilled row shows while the
    // answer is awaited.
    ReadyClear();
    RequestFactory::SendQX8_GeneralRankingRequest(kAskRaces, 0);
}

Ref<GeneralRankingItem> GeneralRankingView::Row(int32_t index) {
    auto table = RefData();
    if (!table) return {};
    auto go = table->GetEngineElementSceneObject(kFirstRow + index);
    return go ? go->GetComponent<GeneralRankingItem>() : Ref<GeneralRankingItem>();
}

void GeneralRankingView::ReadyClear() {
    for (int32_t k = 0; k < kRows; ++k)
        if (auto row = Row(k)) row->gameObject().SetActive(false);
}

void GeneralRankingView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    // The constants that mark the requests also mark the answers: kAskRaces brings the tabs,
    // kAskRace one race's players.
    if (record->get_RespType() == kAskRaces) {
        const auto& races = record->get_RankingTypeList();
        if (!races) return;
        Ref<GeneralRankingView> self(this);
        using Race = std::shared_ptr<msg::GeneralRankingType>;
        Ext::UpdateListRef<GeneralRankingTypeItem, Race>(
            *this, kTabs, kTabTemplate, typeItems, *races,
            Ext::SetMethod<GeneralRankingTypeItem, Race>(
                [self](const Ref<GeneralRankingTypeItem>& tab, const Race& race) {
                    if (!tab) return;
                    // Set before Init and before the first tab is set off in the finish callback,
                    // so a selection finds its handler in place.
                    tab->OnItemClick = [self](GeneralRankingTypeItem& t) {
                        if (self) self->TypeButtonClick(t);
                    };
                    tab->Init(race);
                }),
            Ext::OnFinish([self] {
                if (self && !self->typeItems.empty() && self->typeItems.front())
                    self->typeItems.front()->OnSelection();
            }),
            nullptr, true);
    } else if (record->get_RespType() == kAskRace) {
        const auto& list = record->get_PlayerRankingList();
        // A missing list and an empty one both show the empty notice. The empty list still goes
        // through InitList, while a missing one just switches the rows off.
        Ext::SetVisiable(*table, kEmpty, !list || list->empty());
        if (list) {
            players_ = *list;
            InitList();
        } else {
            ReadyClear();
        }
    }
}

void GeneralRankingView::TypeButtonClick(GeneralRankingTypeItem& tab) {
    // Pressing the current tab again sends nothing. currentItem changes before the request goes
    // out, so this also holds while the answer is awaited; a tab without a race leaves the earlier
    // one current.
    if (currentItem.Get() == &tab || !tab.Response) return;
    currentItem = Ref<GeneralRankingTypeItem>(&tab);
    RequestFactory::SendQX8_GeneralRankingRequest(kAskRace, tab.Response->get_Race_type());
}

void GeneralRankingView::InitList() {
    auto table = RefData();
    if (!table) return;
    auto wrap = table->GetEngineElement<widgets::WrapList>(kList, false);
    if (!wrap) return;
    Ref<GeneralRankingView> self(this);
    // The rows get their own shared copy of the players, so a later answer that replaces players_
    // does not change the list under them. The click handler is set at each bind, before Init
    // fills the row.
    rankrow::BindRows<GeneralRankingItem>(*table, *wrap, kFirstRow, kRows,
                                          std::make_shared<const std::vector<Player>>(players_),
                                          [self](GeneralRankingItem& row, const Player& player) {
                                              row.OnItemClick = [self](GeneralRankingItem& r) {
                                                  if (self) self->RankItemClick(r);
                                              };
                                              row.Init(player);
                                          });
    if (auto scroll = table->GetEngineElement<widgets::ScrollView>(kScroll, false)) {
        scroll->RestrictWithinBounds(true);
        scroll->ResetPosition();
    }
    // Switching races quickly leaves one pending re-sort, five seconds after the latest list was
    // bound.
    CancelInvoke(kResort);
    Invoke(kResort, kResortDelay);
}

void GeneralRankingView::RankItemClick(GeneralRankingItem& row) {
    if (row.Response) Utils::OpenPlayerInfoView(row.Response->get_UserId(), true);
}

void RegisterGeneralRankingView() {
    engine::ComponentTypes::RegisterOnce<GeneralRankingView>("GeneralRankingView");
    engine::ComponentTypes::RegisterOnce<GeneralRankingTypeItem>("GeneralRankingTypeItem");
    engine::ComponentTypes::RegisterOnce<GeneralRankingItem>("GeneralRankingItem");
    // The two row types register "OnFunction" separately; each passes itself to the OnItemClick
    // the view has set.
    QXTriggerDelegate::Register<GeneralRankingTypeItem>("OnFunction",
                                                        &GeneralRankingTypeItem::OnFunction);
    QXTriggerDelegate::Register<GeneralRankingItem>("OnFunction", &GeneralRankingItem::OnFunction);
    QXTriggerDelegate::Register<GeneralRankingView>("OnClose", &GeneralRankingView::OnClose);
}

}  // namespace qx::features::tournament
