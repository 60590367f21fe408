/*
 * Shows a ranking screen whose request, title, column captions and extra row values come from
 * callbacks set by its opener. An answer arrives as the screen's record: a list of types goes to
 * the shared tabs, a single type goes to its tab or straight to the list. Both routes end in Fill,
 * which binds the players to a small set of reused rows and repeats the user's own entry in a
 * separate row. A row draws itself from its record and loads its award grid once, keeping it for
 * later players. The callbacks must be in place before the screen starts, because the request and
 * the captions are read there.
 */
#include "features/tournament/rankings/RankViewV2.h"

#include <cstdlib>
#include <utility>

#include "app/QXUserInfo.h"
#include "engine/ComponentTypes.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/TopPlayerResponse.h"
#include "protocol/TopResponse.h"
#include "protocol/TopTypeResponse.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
}  // namespace

// ---- a row

void RankItemV2::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    const auto& e = *record;
    // Player names are the players' own: no markup of theirs.
    Ext::SetText(*table, kName, widgets::EscapeMarkup(e.get_User_name().value_or(std::string())));
    rankrow::ShowMedal(*table, kMedal, e.get_Top_id());
    Ext::SetText(*table, kRank, std::to_string(e.get_Top_id()));
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kIcon, e.get_User_icon());
    Ext::SetText(*table, kExtra, std::string());
    // The false leaves the arrow unrotated, since up and down have sprites of their own here. c1
    // and c2 colour the label of a new entry, c3 and c4 that of an unchanged one.
    rankrow::ShowChange(*table, e.get_Contrast(), {kUpArrow, kDownArrow, false, c1, c2, c3, c4});
    // The values are copied into a sorted map of the row's own, so whatever the callback does with
    // it leaves the record unchanged. An empty map or an unset callback skips the step.
    if (const auto& values = e.get_TopValue(); values && !values->empty() && OnSetTopValue) {
        TopValues copy;
        for (const auto& [k, v] : *values) copy[k] = v;
        OnSetTopValue(*table, record, copy);
    }
    if (!e.get_ResourceList()) {
        // A recycled row keeps no cells of the player it showed before.
        BuildAwards();
        return;
    }
    // With isLoad true and no grid yet, nothing happens here: the callback of the running load
    // builds from the record the row holds by then. Once the grid is there, a new record only
    // rebuilds its cells.
    if (!isLoad) {
        Ref<RankItemV2> self(this);
        Utils::LoadAwards(table->GetEngineElementTransform(kAwards), isLoad,
                          [self](const Ref<ResourceTemplateContrl>& grid) {
                              // The load may finish after the row is gone, so the reference is
                              // tested before use.
                              if (!self) return;
                              self->contrl = grid;
                              self->BuildAwards();
                          });
    } else if (contrl) {
        BuildAwards();
    }
}

// Reached from both the record change and the end of the load, in either order; without a grid it
// does nothing.
void RankItemV2::BuildAwards() {
    // The record current when the grid is there, not the one that asked for it.
    const auto& record = QXThriftData();
    if (!contrl) return;
    // Without a list the grid hides its cells.
    contrl->Build(std::shared_ptr<const ResourceTemplateContrl::ResourceList>(
        record ? record->get_ResourceList() : nullptr));
}

void RankItemV2::OnFunction() {
    if (OnItemClick) OnItemClick(*this);
}

// ---- the screen

void RankViewV2::_OnAwake() {
    TopBoard::_OnAwake();
    auto table = RefData();
    if (!table) return;
    // The list stays hidden until Fill binds players, because PrepareList is what shows it.
    Ext::SetVisiable(*table, kList, false);
    rankrow::MakeRows<RankItemV2>(*table, kList, kRowTemplate, kFirstRow, kRows);
}

void RankViewV2::_OnStart() {
    TopBoard::_OnStart();
    // The rows made in _OnAwake hold no player yet, so they are hidden before the request goes
    // out.
    ReadyClear();
    if (OnRequest) OnRequest();
    auto table = RefData();
    if (!table) return;
    if (OnRankTitle)
        for (int32_t id = 1; id <= kLastCaption; ++id) {
            // Captions are elements 1 to 9, and ids the layout lacks are skipped. Element 3 is
            // also kValue, which ChooseType overwrites with the type's value text when a tab is
            // shown.
            if (!table->GetEngineElementTransform(id)) continue;
            // Empty captions leave the template's.
            if (auto text = OnRankTitle(id); !text.empty()) Ext::SetText(*table, id, text);
        }
    if (OnTitle)
        if (auto title = OnTitle(); !title.empty()) Ext::SetText(*table, kTitle, title);
}

void RankViewV2::_OnInit() {
    TopBoard::_OnInit();
    const auto& record = QXThriftData();
    if (!record) return;
    if (record->get_RespType() == kTypes) {
        ShowTypes(*record);
    } else if (record->get_RespType() == kOneType) {
        // A typed answer goes through its tab, which leads back to TypeButtonClick and InitList.
        // An answer with only a list has no tab to go to, so its first type is shown directly.
        if (record->get_TopTypeResponse()) {
            ShowType(record->get_TopTypeResponse());
        } else if (record->get_Top() && !record->get_Top()->empty()) {
            InitSingleList(record->get_Top()->front());
        }
    }
}

void RankViewV2::SetCallbacks(std::function<void()> onRequest, std::function<std::string()> onTitle,
                              std::function<std::string(int32_t)> onRankTitle,
                              SetValues onSetExtraValue) {
    // Any of the four may be empty, as each is tested before it is called.
    OnRequest = std::move(onRequest);
    OnTitle = std::move(onTitle);
    OnRankTitle = std::move(onRankTitle);
    OnSetExtraValue = std::move(onSetExtraValue);
}

void RankViewV2::TypeButtonClick(RankingTypeItem& tab) {
    // Set before the choice because InitList reads the players from currentItem. When ChooseType
    // returns false the rows are already hidden and there is nothing to fill.
    currentItem = Ref<RankingTypeItem>(&tab);
    if (ChooseType(tab, kEmpty)) InitList();
}

void RankViewV2::InitList() {
    if (currentItem && currentItem->Response && currentItem->Response->get_Top())
        Fill(*currentItem->Response->get_Top());
}

void RankViewV2::InitSingleList(const TopTypePtr& type) {
    auto table = RefData();
    if (!table || !type) return;
    static const std::vector<TopPlayerPtr> none;
    // A missing list becomes the static empty one, so Fill still runs and hides the rows of an
    // earlier ranking.
    const auto& players = type->get_Top() ? *type->get_Top() : none;
    if (!table->GetEngineElement<widgets::WrapList>(kList, false)) return;
    Ext::SetVisiable(*table, kEmpty, false);
    // A short list does not scroll (and a longer one later does not switch it back on).
    if (players.size() <= 5)
        if (auto scroll = table->GetEngineElement<widgets::ScrollView>(kScroll, false))
            scroll->set_enabled(false);
    Fill(players);
}

void RankViewV2::Fill(const std::vector<TopPlayerPtr>& players) {
    auto table = RefData();
    if (!table) return;
    auto wrap = table->GetEngineElement<widgets::WrapList>(kList, false);
    if (!wrap) return;
    Ref<RankViewV2> self(this);
    // The players are copied into a shared vector, because the list keeps the binding and asks for
    // entries while scrolling, after this call has returned.
    rankrow::BindRows<RankItemV2>(*table, *wrap, kFirstRow, kRows,
                                  std::make_shared<const std::vector<TopPlayerPtr>>(players),
                                  [self](RankItemV2& row, const TopPlayerPtr& player) {
                                      if (!self) return;
                                      row.OnItemClick = [self](RankItemV2& r) {
                                          if (self) self->RankItemClick(r);
                                      };
                                      // Set before the record, since the row's _OnInit reads it to
                                      // show the extra values.
                                      row.OnSetTopValue = self->OnSetExtraValue;
                                      row.SetQXThriftData(player);
                                  });
    auto scroll = table->GetEngineElement<widgets::ScrollView>(kScroll, false);
    if (scroll) scroll->ResetPosition();
    wrap->SortAlphabetically();
    // The own row lies outside the recycled ones. It shows the first entry with the user's id and
    // is hidden when the user is not among the players.
    if (auto own = table->GetEngineElementSceneObject(kOwnRow)) {
        TopPlayerPtr mine;
        for (const auto& p : players)
            if (p && p->get_User_id() == QXUserInfo::GameUserId()) {
                mine = p;
                break;
            }
        own->SetActive(static_cast<bool>(mine));
        if (mine)
            if (auto row = own->GetComponent<RankItemV2>()) {
                row->OnSetTopValue = OnSetExtraValue;
                row->SetQXThriftData(mine);
            }
    }
    if (scroll) scroll->ResetPosition();
}

void RankViewV2::RankItemClick(RankItemV2& row) {
    if (const auto& r = row.QXThriftData()) Utils::OpenPlayerInfoView(r->get_User_id(), true);
}

void RegisterRankViewV2() {
    engine::ComponentTypes::RegisterOnce<RankViewV2>("RankViewV2");
    engine::ComponentTypes::RegisterOnce<RankItemV2>("RankItemV2");
    QXTriggerDelegate::Register<RankItemV2>("OnFunction", &RankItemV2::OnFunction);
    QXTriggerDelegate::Register<RankViewV2>("OnClose", &RankViewV2::OnClose);
}

}  // namespace qx::features::tournament
