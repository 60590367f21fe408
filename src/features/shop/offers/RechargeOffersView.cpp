/*
 * Draws a recharge offer from the server's record and acts on its one button. _OnInit drives the
 * drawing: tab headers first, then the reward lists if the record asks for them, then the button.
 * Grids and cells arrive later from loaders, so their callbacks read the record the screen holds
 * at that moment, not the one that started the load. The second offer overrides showAwards2 to
 * fill three item cells instead of a grid.
 */
#include "features/shop/offers/RechargeOffersView.h"

#include <any>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Widget.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
// Values of the record's RespType: 0 draws the reward lists, 1 leaves them as they stand and
// refreshes just the button. Any other value ends _OnInit after the tab headers.
constexpr int8_t kShowAwards = 0, kKeepAwards = 1;
// Mounts by cell index, in the order of the reward list: entries 0, 1 and 2 go to elements 2, 15
// and 16.
constexpr int32_t kSecondCellMounts[] = {
    FirstRechargeView::kAwards2, FirstRechargeView::kSecondCell2, FirstRechargeView::kSecondCell3};
}  // namespace

void FirstRechargeView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    readPadding();
}

// Takes x and y of a Vector3 stored in the template. If the element is absent or of another type,
// tabPadding keeps its value. It runs at awake because fill applies the padding once, when the
// second grid arrives.
void FirstRechargeView::readPadding() {
    auto table = RefData();
    if (table && table->IsThat<engine::Vector3>(kPadding)) {
        const auto v = table->GetElement(kPadding).As<engine::Vector3>();
        tabPadding = engine::Vector2(v.x, v.y);
    }
}

void FirstRechargeView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    auto& dict = ConstDict::Instance();
    // A tab id is both the header's element and the key of its two texts. A missing header is
    // skipped, while a missing text is written as an empty string and so clears what the header
    // showed.
    for (int32_t tab : kTabs) {
        auto header = table->ProbeEngineElement<QXRefData>(tab);
        if (!header) continue;
        const auto* title = dict.GetStringDictValue(kTabTitles, tab);
        const auto* subtitle = dict.GetStringDictValue(kTabSubtitles, tab);
        Ext::SetText(*header, 1, title ? *title : std::string());
        Ext::SetText(*header, 2, subtitle ? *subtitle : std::string());
    }
    const int8_t kind = record->get_RespType();
    if (kind != kShowAwards && kind != kKeepAwards) return;
    if (kind == kShowAwards) {
        if (record->get_Awards()) fill(awards_, kAwards, true);
        if (record->get_Awards2()) showAwards2(*record);
    }
    const int8_t state = record->get_State();
    Ext::SetButtonState(
        *table, kAction,
        state == kDone ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    // State 0 reads 6119, state 1 reads 6009, and other values read 6010.
    const int32_t text = state == kNotRecharged ? kGoRecharge
                         : state == kClaimable  ? kClaim
                                                : kClaimed;
    Ext::SetButtonText(*table, kAction, dict.Get(text));
}

void FirstRechargeView::showAwards2(const msg::QX8_FirstChargeResponse&) {
    fill(awards2_, kAwards2, false);
}

// Builds a reward grid, loading it on first use. `first` picks both the list and the member slot,
// so the callback can find its slot again through the view instead of holding a reference to it.
void FirstRechargeView::fill(Grid& grid, int32_t mount, bool first) {
    const auto build = [first](FirstRechargeView& view, ResourceTemplateContrl& g) {
        const auto& now = view.QXThriftData();
        if (!now) return;
        const auto& list = first ? now->get_Awards() : now->get_Awards2();
        if (list) g.Build(list);
    };
    if (grid.grid) return build(*this, *grid.grid);
    // A second record during a load starts no second grid; the pending callback will show whatever
    // record is current by then.
    if (grid.loading) return;
    auto table = RefData();
    if (!table) return;
    grid.loading = true;
    Ref<FirstRechargeView> self(this);
    AwardGridLoader::LoadAwards(
        table->GetEngineElementTransform(mount),
        AwardGridLoader::OnLoaded(
            Token(), [self, first, build](const Ref<ResourceTemplateContrl>& g) {
                if (!self) return;
                auto& slot = first ? self->awards_ : self->awards2_;
                // Cleared before the null test, so that after a failed load the next record can
                // try again.
                slot.loading = false;
                if (!g) return;
                slot.grid = g;
                if (first) {
                    // Styles are set once, on arrival and ahead of the first Build; later records
                    // go straight to build at the top of fill.
                    g->StyleItemScale(kAwardScale);
                    g->StylePivot(static_cast<int>(widgets::Pivot::TopRight));
                } else {
                    g->StyleItemPadding(self->tabPadding.x, self->tabPadding.y);
                }
                // What the screen holds when the grid arrived.
                if (self->QXThriftData() && self->QXThriftData()->get_RespType() == kShowAwards)
                    build(*self, *g);
            }));
}

// State 0 follows the server's goto, state 1 claims, and the rest do nothing. State 0 with an
// empty command also ends without effect, at the kClaimable test.
void FirstRechargeView::OnFunction() {
    const auto& record = QXThriftData();
    if (!record) return;
    const int8_t state = record->get_State();
    const std::string cmd = record->get_Cmd().value_or(std::string());
    if (state == kNotRecharged && !cmd.empty()) {
        // The server's text: a payment in it goes through the payment path and asks first.
        GotoRunner::Goto(cmd, GotoSource::Server, nullptr);
        return;
    }
    if (state != kClaimable) return;
    RequestFactory::SendQX8_FirstChargeRequest(1, record->get_Id());
    // Read before OnClose, so that nothing after the close touches the screen or its record.
    const bool announce = AnnouncesClaim();
    OnClose();
    if (announce)
        GameEventManager::Instance().Dispatch(
            GameEventConst::MAINUI_CUSTOM_ANIMATION,
            std::make_shared<InputEventParam>(std::vector<std::any>{kMainAnimation}));
}

// ---- the second offer

void SecondRechargeView::showAwards2(const msg::QX8_FirstChargeResponse&) {
    // showCell indexes this vector directly, so it must have its three slots first.
    if (cells.size() < 3) cells.resize(3);
    for (size_t i = 0; i < 3; ++i) showCell(i);
}

// Fills one cell, loading it on first use. With a list of two entries, cells 0 and 1 show them and
// cell 2 is emptied.
void SecondRechargeView::showCell(size_t index) {
    const auto show = [index](SecondRechargeView& view, ItemData6& cell) {
        cell.SetMode(ItemData6::Mode::Normal);
        cell.AddInvisiable(false, {1});
        const auto& now = view.QXThriftData();
        const auto& list = now ? now->get_Awards2() : nullptr;
        // A cell without an entry is emptied, not left with an earlier record's reward.
        if (list && index < list->size() && (*list)[index])
            cell.SetResponse((*list)[index]);
        else
            cell.SetResponse(nullptr);
    };
    if (cells[index]) return show(*this, *cells[index]);
    // Tracked per cell, because the three loads finish independently and one may fail while the
    // others succeed.
    if (loading_[index]) return;
    auto table = RefData();
    if (!table) return;
    loading_[index] = true;
    Ref<SecondRechargeView> self(this);
    QXRefDataBaseExtension::InstantiatePoolUnit<ItemData6>(
        *table, kSecondCellMounts[index], ItemData6::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(Ref<ItemData6>)>(Token(), [self, index, show](const Ref<ItemData6>& c) {
            if (!self) return;
            self->loading_[index] = false;
            if (!c) return;
            self->cells[index] = c;
            // The click handler is attached once, on arrival; it reads the item from the cell it
            // is given, so later records need no new handler.
            c->SetClickEvent(
                ItemData6::OnClick([](ItemData6* item) { Utils::ShowItemTip(item, 0); }));
            show(*self, *c);
        }));
}

// ---- the third offer

void ThirdRechargeView::_OnAwake() {
    FirstRechargeView::_OnAwake();
    readPadding();
}

void RegisterRechargeOffers() {
    engine::ComponentTypes::RegisterOnce<FirstRechargeView>("FirstRechargeView");
    engine::ComponentTypes::RegisterOnce<SecondRechargeView>("SecondRechargeView");
    engine::ComponentTypes::RegisterOnce<ThirdRechargeView>("ThirdRechargeView");
    // The derived screens register the base's member pointers under their own type. OnFunction is
    // virtual, so an override in a derived screen would still be the one called.
    QXTriggerDelegate::Register<FirstRechargeView>("OnFunction", &FirstRechargeView::OnFunction);
    QXTriggerDelegate::Register<FirstRechargeView>("OnClose", &FirstRechargeView::OnClose);
    QXTriggerDelegate::Register<SecondRechargeView>("OnFunction", &FirstRechargeView::OnFunction);
    QXTriggerDelegate::Register<SecondRechargeView>("OnClose", &FirstRechargeView::OnClose);
    QXTriggerDelegate::Register<ThirdRechargeView>("OnFunction", &FirstRechargeView::OnFunction);
    QXTriggerDelegate::Register<ThirdRechargeView>("OnClose", &FirstRechargeView::OnClose);
}

}  // namespace qx::features::shop
