/*
 * Shows the funds, lets the player pick and buy one, and removes quests once they are claimed. A
 * list answer rebuilds the buttons and selects the first; a state answer is merged into the stored
 * funds and the selected one is drawn again by replaying its click. Buttons, rows and fundMap
 * share the same fund and quest objects, so a change made through one is seen by the others. Each
 * button runs its own one-second countdown, and the screen displays that of the selected button. A
 * claim answer hides the quest's row and deletes the quest from the stored funds.
 */
#include "features/shop/offers/GrowthFundView.h"

#include <algorithm>

#include "app/sdk/PayManager.h"
#include "engine/ComponentTypes.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
// Item-cell parts a quest row's rewards leave out.
const std::vector<int32_t> kRowHiddenParts = {1, 4, 5, 7, 8, 9, 15, 16, 23};

std::string Countdown(int32_t seconds) { return Utils::GetTimeHHMMSS(seconds, false, 1); }

// Skips ids the scene does not have; the node id built from the number of funds may be one of
// these.
void SetVisible(IQXRefData& table, int32_t id, bool visible) {
    if (table.Exist(id)) Ext::SetVisiable(table, id, visible);
}
}  // namespace

// ---- a fund's button

void GrowthFundButtonItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    Ref<GrowthFundButtonItem> self(this);
    // Registers the name that Init later passes to InvokeRepeating. The reference is tested on
    // each call because the button may be destroyed between ticks.
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
}

void GrowthFundButtonItem::Init(const FundPtr& fund, int32_t guideId) {
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>()) trigger->SetGuid(guideId);
    Response = fund;
    if (auto table = RefData(); table && fund)
        Ext::SetText(*table, kName, fund->get_GroupName().value_or(""));
    // Init can run again on the same button; without this cancel, two repeats would count the fund
    // down twice a second.
    CancelInvoke(kTick);
    // The first tick has no delay, so the end time drops by one almost as soon as the button is
    // set up.
    InvokeRepeating(kTick, 0.f, 1.f);
}

void GrowthFundButtonItem::TickTime() {
    if (!Response) return;
    // An ended fund stays at zero instead of counting below it.
    if (Response->get_EndTime() < 1) {
        CancelInvoke(kTick);
        return;
    }
    // Writes to the shared fund, so the time left is still right when the fund is selected later.
    // With 1 left, this stores 0, reports it, and the check below stops the repeat.
    Response->set_EndTime(Response->get_EndTime() - 1);
    if (OnTickTime) OnTickTime(*this);
    // Response is tested again because the callback receives a modifiable button and could have
    // cleared it.
    if (Response && Response->get_EndTime() < 1) CancelInvoke(kTick);
}

void GrowthFundButtonItem::OnSelect() { OnFunction(); }

void GrowthFundButtonItem::OnFunction() {
    // A button without a fund cannot be selected, so handlers of OnClick can count on a Response
    // at the moment of the call.
    if (OnClick && Response) OnClick(*this);
}

// ---- a quest row

void GrowthFundItem::Init(const FundQuestPtr& quest) {
    // Stored before anything can return early, since build and a grid that loads later both read
    // the quest from here.
    Response = quest;
    auto table = RefData();
    if (!table || !quest) return;
    Ext::SetText(*table, kDesc, quest->get_QuestDesc().value_or(""));
    build();
    // State 0 shows the not-yet part and state 1 the claimable part; any other state hides both.
    Ext::SetVisiable(*table, kNotYet, quest->get_QuestState() == 0);
    Ext::SetVisiable(*table, kClaimable, quest->get_QuestState() == 1);
    // Walks and tests press a row by its quest.
    gameObject().set_name("FundQuest" + std::to_string(quest->get_QuestID()));
}

// Fills the row's reward grid, loading it on first use. Later calls reuse the loaded grid, and a
// null reward list is passed on as null.
void GrowthFundItem::build() {
    if (contrl) {
        contrl->Build(Response ? Response->get_ResourceList() : nullptr, kRowHiddenParts);
        return;
    }
    // A row can be given another quest while its grid is still loading. No second load starts; the
    // pending one will draw the newer quest.
    if (loading_) return;
    auto table = RefData();
    if (!table) return;
    loading_ = true;
    Ref<GrowthFundItem> self(this);
    AwardGridLoader::LoadAwards(
        table->GetEngineElementTransform(kAwards),
        AwardGridLoader::OnLoaded(Token(), [self](const Ref<ResourceTemplateContrl>& g) {
            if (!self) return;
            // Cleared before the grid is checked, so that after a failed load the next Init can
            // try again.
            self->loading_ = false;
            if (!g) return;
            self->contrl = g;
            // The quest the row shows when the grid arrived.
            g->Build(self->Response ? self->Response->get_ResourceList() : nullptr,
                     kRowHiddenParts);
        }));
}

void GrowthFundItem::OnFunction() {
    if (!Response) return;
    // Only sends the request; the row stays until the answer reaches _OnInit2 of the screen.
    RequestFactory::SendQX8_FundRequest(1, Response->get_QuestID(), Response->get_QuestType(),
                                        Response->get_Group_id());
}

// ---- the screen

void GrowthFundView::Clear() {
    // Destroys the button objects as well as forgetting them, and drops the selection, which would
    // otherwise point at a destroyed button.
    for (auto& b : buttons)
        if (b) engine::DestroyImmediate(Ref<engine::Object>(&b->gameObject()));
    buttons.clear();
    current = nullptr;
}

void GrowthFundView::_OnInit() {
    QXSceneViewerDoubleResponse::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    const auto& map = record->get_FundMap();
    // The answer's type picks the path: kFunds replaces everything, kStates updates states, and
    // other types are ignored.
    if (record->get_RespType() == kFunds) {
        if (!map) return;
        // The old buttons hold funds of the previous map, so they go before the new map is stored.
        Clear();
        fundMap = map;
        std::vector<FundPtr> funds;
        for (const auto& [key, fund] : *map) funds.push_back(fund);
        Ref<GrowthFundView> self(this);
        // A counter shared by the setup calls. It is raised before use, so the first button gets
        // 6023401 and the second 6023402.
        auto guide = std::make_shared<int32_t>(kGuideBase);
        Ext::UpdateListRef<GrowthFundButtonItem, FundPtr>(
            *this, kButtons, kButtonTemplate, buttons, funds,
            Ext::SetMethod<GrowthFundButtonItem, FundPtr>(
                [self, guide](const Ref<GrowthFundButtonItem>& b, const FundPtr& fund) {
                    if (!b || !self) return;
                    b->OnClick = [self](GrowthFundButtonItem& pressed) {
                        if (self) self->TypeButtonClick(pressed);
                    };
                    b->OnTickTime = [self](GrowthFundButtonItem& ticked) {
                        if (self) self->OnTickTime(ticked);
                    };
                    b->gameObject().SetActive(true);
                    b->Init(fund, ++*guide);
                }));
        // The node to show depends on the number of funds: with three it is 22 + 3 = 25. The one
        // shown for the previous list is hidden first, as the count may have changed.
        if (_nodeId) SetVisible(*table, *_nodeId, false);
        _nodeId = kBuy + static_cast<int32_t>(funds.size());
        SetVisible(*table, *_nodeId, true);
        // Takes the same path as a press, so the details are filled without waiting for the
        // player. Nothing is selected if the list is empty or the first button has no fund.
        if (!buttons.empty() && buttons.front()) buttons.front()->OnSelect();
        Ext::Reposition(*table, kButtons, true, true);
        return;
    }
    // States can only be merged into a list received earlier; before that they are dropped.
    if (record->get_RespType() != kStates || !map || !fundMap) return;
    for (const auto& [key, update] : *map) {
        auto it = fundMap->find(key);
        if (it == fundMap->end() || !it->second || !update) continue;
        // An update that leaves the state unset must not reset the stored one to the field's
        // default.
        if (update->__isset.state) it->second->set_State(update->get_State());
    }
    // The button holds the very fund just updated, so replaying its click redraws the details with
    // the new state.
    if (current && current->OnClick && current->Response) current->OnClick(*current);
}

void GrowthFundView::showCountdown(const msg::FundInfo& fund) {
    if (auto table = RefData()) Ext::SetText(*table, kCountdown, Countdown(fund.get_EndTime()));
}

// Draws the details of the pressed button's fund and makes it the selected one. It also serves as
// a redraw, so it must give the right result when the same button comes in again.
void GrowthFundView::TypeButtonClick(GrowthFundButtonItem& button) {
    auto table = RefData();
    const auto fund = button.Response;
    if (!table || !fund) return;
    const bool bought = fund->get_State() == kBought;
    // A bought fund has no further use for its countdown, first description and buy button, so the
    // three are switched together.
    for (int32_t id : {kCountdown, kDesc, kBuy}) Ext::SetVisiable(*table, id, !bought);
    showCountdown(*fund);
    const std::string desc = fund->get_FundDesc().value_or("");
    if (!desc.empty()) {
        // One text carries both descriptions, split at the first '#': "abc#def" puts "abc" in the
        // first label and "def" in the second. Without a '#', the first label takes the whole
        // text.
        const auto cut = desc.find('#');
        Ext::SetText(*table, kDesc, desc.substr(0, cut));
        if (cut != std::string::npos) Ext::SetText(*table, kDesc2, desc.substr(cut + 1));
    }
    const std::string awards = fund->get_AwardDesc().value_or("");
    Ext::SetVisiable(*table, kAwardDesc, !awards.empty());
    if (!awards.empty()) Ext::SetText(*table, kAwardDesc, awards);
    Ext::SetButtonText(*table, kBuy, fund->get_PriceStr().value_or(""));
    if (const auto& quests = fund->get_QuestList()) {
        // Sorts the fund's own list, so the order lasts beyond this call. A null quest counts as
        // id 0, which keeps the comparison consistent.
        std::stable_sort(quests->begin(), quests->end(), [](const auto& a, const auto& b) {
            return (a ? a->get_QuestID() : 0) < (b ? b->get_QuestID() : 0);
        });
        Ref<GrowthFundView> self(this);
        Ext::UpdateListRef<GrowthFundItem, FundQuestPtr>(
            *this, kRows, kRowTemplate, items, *quests,
            Ext::SetMethod<GrowthFundItem, FundQuestPtr>(
                [](const Ref<GrowthFundItem>& row, const FundQuestPtr& quest) {
                    if (!row) return;
                    row->gameObject().SetActive(true);
                    row->Init(quest);
                }),
            QXRefList::OnFinish([self] {
                // Layout and scroll reset wait for the list to finish, because the row positions
                // are not settled before that. The screen may have closed by then, hence the test.
                if (!self) return;
                auto t = self->RefData();
                if (!t) return;
                Ext::Reposition(*t, kRows, true, true);
                if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kQuestPanel, false))
                    scroll->ResetPosition();
            }),
            nullptr, false);
    }
    current = Ref<GrowthFundButtonItem>(&button);
}

void GrowthFundView::OnTickTime(GrowthFundButtonItem& button) {
    // Every button ticks, but they share one label; without this comparison the funds would
    // overwrite each other's time.
    if (current.Raw() == &button && button.Response) showCountdown(*button.Response);
}

void GrowthFundView::OnFunction() {
    if (!current || !current->Response) return;
    const auto& fund = *current->Response;
    // A bought fund's button is hidden; a key reaching it must not pay twice.
    if (fund.get_State() == kBought) return;
    PayManager::Recharge(fund.get_Price(), fund.get_GoodsId(), 0);
}

void GrowthFundView::_OnInit2() {
    QXSceneViewerDoubleResponse::_OnInit2();
    const auto& claimed = QXThriftData2();
    auto table = RefData();
    // Without a quest id in the answer, a default value could match the wrong row.
    if (!claimed || !table || !claimed->__isset.questID) return;
    const int32_t id = claimed->get_QuestID();
    auto row = std::find_if(items.begin(), items.end(), [id](const Ref<GrowthFundItem>& r) {
        // Hidden rows keep their last quest, so an inactive row with the same id must not be taken
        // for the one on show.
        return r && r->gameObject().activeSelf() && r->Response && r->Response->get_QuestID() == id;
    });
    if (row == items.end()) return;
    // The quest is removed from the stored funds too; otherwise the next redraw of the fund would
    // bring the claimed row back.
    if (QXThriftData() && fundMap)
        for (auto& [key, fund] : *fundMap)
            if (fund && fund->get_QuestList()) {
                auto& list = *fund->get_QuestList();
                list.erase(std::remove_if(
                               list.begin(), list.end(),
                               [id](const FundQuestPtr& q) { return q && q->get_QuestID() == id; }),
                           list.end());
            }
    (*row)->gameObject().SetActive(false);
    // Closes the gap left by the hidden row.
    Ext::Reposition(*table, kRows, true, true);
}

// Makes the three classes known by name and binds the trigger names to their methods. Registration
// has to come before a scene that uses these names is built.
void RegisterGrowthFund() {
    engine::ComponentTypes::RegisterOnce<GrowthFundView>("GrowthFundView");
    engine::ComponentTypes::RegisterOnce<GrowthFundButtonItem>("GrowthFundButtonItem");
    engine::ComponentTypes::RegisterOnce<GrowthFundItem>("GrowthFundItem");
    QXTriggerDelegate::Register<GrowthFundView>("OnFunction", &GrowthFundView::OnFunction);
    QXTriggerDelegate::Register<GrowthFundView>("OnClose", &GrowthFundView::OnClose);
    QXTriggerDelegate::Register<GrowthFundButtonItem>("OnFunction",
                                                      &GrowthFundButtonItem::OnFunction);
    QXTriggerDelegate::Register<GrowthFundItem>("OnFunction", &GrowthFundItem::OnFunction);
}

}  // namespace qx::features::shop
