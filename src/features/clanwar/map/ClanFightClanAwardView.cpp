/*
 * Lists the clan's awards from the controller and lets the player claim them with one button. The
 * rows are built once at start, while the button and its text are redrawn whenever the award state
 * event arrives. Each row fills its texts at once but loads its item cell from the pool, so the
 * cell may arrive after the row has been given another award. Claiming only sends a request; the
 * new state comes back through the event.
 */
#include "features/clanwar/map/ClanFightClanAwardView.h"

#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "network/GameEventConst.h"
#include "requests/CityRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using E = GameEventConst;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;

void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}
}  // namespace

void ClanFightClanAwardRow::Init(const Resource& award) {
    // Stored before the early exit and before loading starts, since the cell's callback reads the
    // award from here and not from the call that began the load.
    Response = award;
    auto t = RefData();
    if (!t || !award) return;
    // The name is escaped so that markup characters in it show as plain text.
    Ext::SetText(*t, kName, widgets::EscapeMarkup(award->get_Resource().value_or("")));
    Ext::SetText(*t, kCount, Format(ConstDict::Instance().Get(kCountText), award->get_Num()));
    // A row that already has its cell only swaps the award in it; no second cell is requested.
    if (cell_) {
        cell_->SetResponse(award);
        return;
    }
    // A repeated Init while the cell is on its way must not request another. If Init runs with
    // award A and then B before the cell arrives, one cell is loaded and it shows B.
    if (loading_) return;
    loading_ = true;
    Ref<ClanFightClanAwardRow> row(this);
    QXRefDataBaseExtension::InstantiatePoolUnitRef<ItemData6, int32_t>(
        *this, kCell, ItemData6::TemplateId, QXLResType::TemplateUIComponent, 0,
        Callback<void(Ref<ItemData6>, int32_t)>([row](const Ref<ItemData6>& cell, int32_t) {
            // Either the row or the cell may be gone by the time the load completes.
            if (!row || !cell) return;
            cell->SetMode(ItemData6::Mode::Package);
            row->cell_ = cell;
            // The award the row holds when the cell arrives.
            if (row->Response) cell->SetResponse(row->Response);
        }));
}

GameEventHandler ClanFightClanAwardView::handler() {
    return GameEventHandler::Bind<&ClanFightClanAwardView::OnUpdateAwardState>(this, Token());
}

void ClanFightClanAwardView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    auto& ctrl = ClanFightCtrl::Instance();
    // Null entries are dropped first, so the empty notice and the claim button depend on awards
    // that can really be shown.
    std::vector<Resource> awards;
    for (const auto& a : ctrl.Awards)
        if (a) awards.push_back(a);
    if (auto t = RefData()) SetShown(*t, kEmpty, awards.empty());
    QXRefList::UpdateListRef<ClanFightClanAwardRow, Resource>(
        *this, kList, kRow, rows, awards,
        [](const Ref<ClanFightClanAwardRow>& row, const Resource& a) {
            if (row) row->Init(a);
        },
        nullptr, nullptr, true);
    // An empty list is drawn as state 1, which disables the button just as a claimed state does.
    drawState(awards.empty() ? 1 : ctrl.AwardState);
    GameEventManager::Instance().Register(E::ClanFight_Update_AwardState, handler());
}

void ClanFightClanAwardView::_OnDestroy() {
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(E::ClanFight_Update_AwardState, handler());
    QXSceneViewerNoneResponse::_OnDestroy();
}

// State 0 is the claimable one; any other value disables the button, which stays visible, and
// switches the text.
void ClanFightClanAwardView::drawState(int8_t state) {
    auto t = RefData();
    if (!t) return;
    Ext::SetButtonState(*t, kClaim,
                        state != 0 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    Ext::SetText(*t, kState, ConstDict::Instance().Get(state != 0 ? kClaimedText : kClaimableText));
}

OutPtr ClanFightClanAwardView::OnUpdateAwardState(const InputPtr& input) {
    // The event carries the state as its first integer; a missing input or value counts as 0.
    const auto state = static_cast<int8_t>(input ? input->IntegerAt(0).value_or(0) : 0);
    // Nothing to claim stays unclaimable whatever the state says.
    drawState(rows.empty() ? 1 : state);
    return nullptr;
}

void ClanFightClanAwardView::_OnFunction(int key) {
    QXSceneViewerNoneResponse::_OnFunction(key);
    // Key 1 is the claim button. The button is not redrawn here but in OnUpdateAwardState, so it
    // keeps its look until the event comes.
    if (key == 1)
        RequestFactory::SendQX8_ClanFightRequest(ClaimAwards, 0, 0, nullptr, nullptr, 0, 0, 0, 0);
}

// Both the view and its row component are registered by name; only the view takes triggers, as the
// rows have no buttons of their own here.
void RegisterClanAwards() {
    engine::ComponentTypes::RegisterOnce<ClanFightClanAwardView>("ClanFightClanAwardView");
    engine::ComponentTypes::RegisterOnce<ClanFightClanAwardRow>("ClanFightClanAwardRow");
    QXTriggerDelegate::Register<ClanFightClanAwardView>("OnFunction",
                                                        &ClanFightClanAwardView::OnFunction);
    QXTriggerDelegate::Register<ClanFightClanAwardView>("OnBack", &ClanFightClanAwardView::OnBack);
}

}  // namespace qx::features::clanwar
