/*
 * Runs the tavern page and its two lottery panels. ComponentLoadFinish stores the dungeon id and
 * requests the pools; _OnInit takes the answer, keeps the first two pools in left and right and
 * draws them, and OnFunction opens a panel on the same record. UpdateTime, called by a one-second
 * timer, redraws the timers and counts the cooldowns down in those shared records. The panels'
 * draw requests read the id back from DungeonId, so it has to be set before a draw.
 */
#include "features/army/recruit/AlehouseView.h"

#include <cmath>
#include <string>

#include "base/Exception.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/army/formation/EmbattleRules.h"
#include "features/army/recruit/GeneralInteractiveView.h"
#include "framework/QXTickHelper.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/BattleRequests.h"
#include "shell/login/HelpViewer.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXNavigationView.h"
#include "ui/toolkit/text/ExpressionHelper.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"

namespace qx::features::army {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }

// The item-card parts the left pool's price hides.
const std::vector<int32_t> kLeftHidden = {1, 4, 5, 6, 7, 9, 16, 23};

void ShowCost(IQXRefData& t, int32_t mount, const Resource& cost, CostBar& bar,
              const std::vector<int32_t>& hidden) {
    bar.ShowOne(t.GetEngineElementTransform(mount), cost, hidden);
}
}  // namespace

const engine::Color AlehouseView1::TopColor{1.f, 1.f, 0.74f, 1.f};
const engine::Color AlehouseView1::NomalColor{0.79f, 0.58f, 0.3f, 1.f};

// Returns a reference to one static id shared by all pages and panels; ComponentLoadFinish assigns
// through it, and it is 0 until then.
int32_t& AlehouseView1::DungeonId() {
    static int32_t id = 0;
    return id;
}

void DrawTimer(IQXRefData& t, int32_t label, const Pool& pool) {
    // The page and the panels both draw through here with their own tables, so a label that a
    // table lacks is skipped.
    if (!pool || !t.Exist(label)) return;
    // A cooldown of 0 or less means the draw is free: the label turns to the free text with a
    // green gradient in place of the count-down.
    if (pool->get_Cd_time() < 1) {
        Ext::SetText(t, label, Text(AlehouseView1::FreeText) + Text(AlehouseView1::ToFreeText));
        Ext::SetGradientColor(t, label, AlehouseView1::TopColor, engine::Color{0.f, 1.f, 0.f, 1.f});
        return;
    }
    Ext::SetText(t, label,
                 SafeFormat(Text(AlehouseView1::CountDownText),
                            {Utils::GetTimeHHMMSS(pool->get_Cd_time(), false, 1, false)}) +
                     Text(AlehouseView1::ToFreeText));
    Ext::SetGradientColor(t, label, AlehouseView1::TopColor, AlehouseView1::NomalColor);
}

// Puts the discount in place of every 'x' and evaluates the result: pattern "100-x" with discount
// 20 becomes "100-20". An empty optional means there is no discount to show.
std::optional<int32_t> DiscountValue(const std::string& pattern, int32_t discount) {
    std::string formula;
    for (char c : pattern) {
        if (c == 'x')
            formula += std::to_string(discount);
        else
            formula += c;
    }
    double value = 0;
    try {
        value = ExpressionHelper::Expression(std::string_view(formula));
    } catch (const FormatException&) {
        // A malformed formula ends like one that is not finite, without a value; an exception of
        // another kind goes on to the caller.
        return std::nullopt;
    }
    // A formula that does not evaluate (or overflows) shows no discount, never a wild number.
    if (!std::isfinite(value) || std::fabs(value) > 2147483647.0) return std::nullopt;
    // The check above keeps the value within int32_t, so the cast is defined. The fraction is
    // dropped toward zero: 79.9 gives 79.
    return static_cast<int32_t>(std::trunc(value));
}

// ---- panels

void LotteryPanelBase::_OnEable() {
    if (auto table = RefData(); table && table->Exist(kOpenAnimation))
        Ext::StartAnimation(*table, kOpenAnimation, true);
}

// Plays the closing animation and turns the panel off when it ends; a panel without that
// animation, or without a table, is turned off at once.
void LotteryPanelBase::Hide() {
    auto table = RefData();
    if (!table || !table->Exist(kCloseAnimation)) {
        gameObject().SetActive(false);
        return;
    }
    // The callback runs later, when the panel may already be destroyed, so it holds a Ref and
    // checks it instead of using this directly.
    Ref<LotteryPanelBase> self(this);
    Ext::StartAnimation(*table, kCloseAnimation, true, false, [self] {
        if (self) self->gameObject().SetActive(false);
    });
}

void LotteryPanelBase::RedrawTimer() {
    auto table = RefData();
    if (!table || !pool_) return;
    // This only ever turns the cost on. Hiding it for a free draw is left to Init, which sets the
    // visibility right after calling here.
    if (pool_->get_Cd_time() > 0) Ext::SetVisiable(*table, kOneCostMount, true);
    DrawTimer(*table, kTimer, pool_);
}

void LotteryPanelBase::OnFunction(int32_t code) {
    // Any code other than the two draws is ignored, and so is a press before Init has set the
    // pool.
    if (!pool_ || (code != OneDraw && code != TenDraws)) return;
    // The first argument is 1 for a draw, where ComponentLoadFinish sends 0; the third is the
    // number of draws, 1 or 10.
    RequestFactory::Send_QX8_GeneralLotteryRequest(
        1, pool_->get_Lottery_type(), code == OneDraw ? 1 : 10, AlehouseView1::DungeonId());
}

void LotteryPanelBase::showCost(int32_t mount, const Resource& cost, CostBar& bar, bool hideParts) {
    if (auto table = RefData())
        ShowCost(*table, mount, cost, bar, hideParts ? kLeftHidden : std::vector<int32_t>{});
}

void LotteryLeftPanel::Init(const Pool& left) {
    // Set before RedrawTimer, which reads pool_ and not the argument. A null pool is stored too,
    // and then OnFunction sends nothing.
    pool_ = left;
    auto table = RefData();
    if (!table || !pool_) return;
    RedrawTimer();
    Ext::SetVisiable(*table, kOneCostMount, pool_->get_Cd_time() > 0);
    Ext::SetText(*table, kFixedText, Text(AlehouseView1::PanelText));
    showCost(kOneCostMount, pool_->get_OneResource(), contrl, true);
}

void LotteryRightPanel::Init(const Pool& right) {
    pool_ = right;
    auto table = RefData();
    if (!table || !pool_) return;
    auto& t = *table;
    RedrawTimer();
    Ext::SetText(t, kLeft, std::to_string(pool_->get_Surplus_lottery_num()));
    Ext::SetText(t, kFixedText, Text(AlehouseView1::PanelText));
    Ext::SetVisiable(t, kOneCostMount, pool_->get_Cd_time() > 0);
    showCost(kOneCostMount, pool_->get_OneResource(), contrl, false);
    const auto& vip = pool_->get_VipTenResource();
    const auto& ten = pool_->get_TenResource();
    // With a VIP price the ten-draw cost below shows that price, and the regular one appears here
    // beside it. Without one this label is hidden and the regular price is the cost.
    Ext::SetVisiable(t, kUndiscounted, static_cast<bool>(vip));
    Ext::SetText(t, kUndiscounted, ten ? std::to_string(ten->get_Num()) : std::string());
    showCost(kTenCostMount, vip ? vip : ten, contrl1, false);
    Ext::SetVisiable(t, kHidden, false);
    // Without a VIP price, or with a discount that does not evaluate, no discount is shown.
    const auto discount =
        vip ? DiscountValue(Text(AlehouseView1::DiscountFormula), pool_->get_Discount())
            : std::nullopt;
    Ext::SetText(t, kDiscount,
                 discount
                     ? SafeFormat(Text(AlehouseView1::DiscountText), {std::to_string(*discount)})
                     : Text(AlehouseView1::NoDiscountText));
    // Comes last, so that the grid is laid out with the final costs and visibility.
    if (auto row = t.GetEngineElementTransform(kPriceRow))
        if (auto grid = row->gameObject().GetComponent<widgets::Grid>()) grid->Reposition();
}

// ---- the page

void AlehouseView1::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kLotteryResponse);
    if (auto table = RefData()) {
        // Both panels start hidden; OnFunction shows one when its code arrives.
        Ext::SetVisiable(*table, kLeftPanel, false);
        Ext::SetVisiable(*table, kRightPanel, false);
    }
    Ref<AlehouseView1> self(this);
    // First fires after one second and then every second. The Ref check keeps a late tick from
    // reaching a destroyed page.
    tick_ = QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                                      [self] {
                                                          if (self) self->UpdateTime();
                                                      }),
                                 1.f, 1.f, this);
}

// Undoes _OnAwake in reverse of the base call: the handler and the timer go first and the base
// class last, so neither can call into a page already torn down.
void AlehouseView1::_OnDestroy() {
    _OnUnregistResponseHandler(kLotteryResponse);
    if (tick_) tick_->Dispose();
    tick_ = nullptr;
    QXRefThriftBehaviour::_OnDestroy();
}

void AlehouseView1::ComponentLoadFinish(int32_t dungeonId) {
    // Stored before the request is sent, since the request and later draws read the id from here.
    DungeonId() = dungeonId;
    RequestFactory::Send_QX8_GeneralLotteryRequest(0, 0, 0, DungeonId());
}

void AlehouseView1::OnFunction(int32_t code) {
    auto table = RefData();
    if (!table) return;
    // The code doubles as the id of the element to show, so any code the table knows makes that
    // element visible before the cases below run.
    if (table->Exist(code)) Ext::SetVisiable(*table, code, true);
    // A panel opened before its pool has arrived gets no Init here; _OnInit fills it once the
    // record comes, because the panel is visible by then.
    if (code == kLeftPanel && left) {
        if (auto panel = table->GetEngineElement<LotteryLeftPanel>(kLeftPanel, false))
            panel->Init(left);
    } else if (code == kRightPanel && right) {
        if (auto panel = table->GetEngineElement<LotteryRightPanel>(kRightPanel, false))
            panel->Init(right);
    } else if (code == HelpCode) {
        HelpViewer::OpenView(message, false, "帮助");
    }
}

void AlehouseView1::UpdateTime() {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    // The count-down lives in the pool records the panels share.
    const auto step = [&t](const Pool& pool, int32_t panelId, int32_t label, int32_t mount,
                           bool isLeft) {
        if (!pool) return;
        // The two panels are different component types, so each side has to be looked up by its
        // own type.
        if (isLeft) {
            if (auto p = t.GetEngineElement<LotteryLeftPanel>(panelId, false)) p->RedrawTimer();
        } else if (auto p = t.GetEngineElement<LotteryRightPanel>(panelId, false)) {
            p->RedrawTimer();
        }
        // Drawn before the count drops: a cooldown of 1 is shown as 1, then becomes 0, and the
        // next tick shows the free text.
        DrawTimer(t, label, pool);
        if (pool->get_Cd_time() >= 1) {
            pool->set_Cd_time(pool->get_Cd_time() - 1);
            if (pool->get_Cd_time() > 0) Ext::SetVisiable(t, mount, true);
        }
    };
    step(left, kLeftPanel, kLeftTimer, kLeftCost, true);
    step(right, kRightPanel, kRightTimer, kRightCost, false);
}

void AlehouseView1::_OnInit() {
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    auto& t = *table;
    // A draw answer only raises a notice for each general received; it returns before the pools,
    // timers and texts are touched.
    if (record->get_RespType() == kDrawn) {
        if (const auto& drawn = record->get_GeneralResponseList())
            for (const auto& g : *drawn)
                if (g) DialogMgr::Instance().SetData(g, RecruitNotice, std::string(), 0);
        return;
    }
    if (record->get_RespType() != kPools) return;
    std::string text = record->get_Msg().value_or(std::string());
    // The first '#' splits the message: "Welcome#Rules" leaves "Welcome" for the page and keeps
    // "Rules" as the help text. Without a '#' the earlier help text stays. The help part is cut
    // out first, because the next line shortens text.
    if (auto hash = text.find('#'); hash != std::string::npos) {
        message = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    // A list shorter than two pools leaves the missing pool out.
    const auto& pools = record->get_ListResponse();
    left = pools && !pools->empty() ? (*pools)[0] : nullptr;
    right = pools && pools->size() > 1 ? (*pools)[1] : nullptr;
    // Draws the new timers without waiting for the next tick and, like a tick, takes one off each
    // running cooldown. The cost visibility below is set from the lowered value.
    UpdateTime();
    if (left) {
        Ext::SetVisiable(t, kLeftCost, left->get_Cd_time() > 0);
        ShowCost(t, kLeftCost, left->get_OneResource(), contrl, kLeftHidden);
        Ext::SetTexture(t, kLeftImage, left->get_Image(), QXLResType::TextureRoleHalfImage, nullptr,
                        50);
    }
    if (right) {
        Ext::SetVisiable(t, kRightCost, right->get_Cd_time() > 0);
        // The empty list leaves all parts of this price's card showing, unlike the left pool's.
        ShowCost(t, kRightCost, right->get_OneResource(), contrl1, {});
        Ext::SetText(t, kVipTips, right->get_Vip_tips().value_or(std::string()));
        Ext::SetText(t, kRightLeft, std::to_string(right->get_Surplus_lottery_num()));
        Ext::SetTexture(t, kRightImage, right->get_Image(), QXLResType::TextureRoleHalfImage,
                        nullptr, 50);
    }
    Ext::SetText(t, kText, text);
    // Tells whether a panel is open by its own active flag; an element missing from the table
    // counts as closed.
    auto shown = [&t](int32_t id) {
        auto go = t.GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    };
    // An open panel still points at the previous answer's record, which UpdateTime no longer
    // counts down, so it is given the new one. A closed panel gets its record when OnFunction
    // opens it.
    if (shown(kLeftPanel) && left)
        if (auto p = t.GetEngineElement<LotteryLeftPanel>(kLeftPanel, false)) p->Init(left);
    if (shown(kRightPanel) && right)
        if (auto p = t.GetEngineElement<LotteryRightPanel>(kRightPanel, false)) p->Init(right);
}

void RegisterTavern() {
    engine::ComponentTypes::RegisterOnce<AlehouseView1>("AlehouseView1");
    engine::ComponentTypes::RegisterOnce<LotteryLeftPanel>("LotteryLeftPanel");
    engine::ComponentTypes::RegisterOnce<LotteryRightPanel>("LotteryRightPanel");
    QXTriggerDelegate::Register<AlehouseView1>("OnFunction", &AlehouseView1::OnFunction);
    // Registered on the base class, as both panels take OnFunction and Hide from it.
    QXTriggerDelegate::Register<LotteryPanelBase>("OnFunction", &LotteryPanelBase::OnFunction);
    QXTriggerDelegate::Register<LotteryPanelBase>("Hide", &LotteryPanelBase::Hide);
    // The component message is hooked up once, however often this function runs; a second handler
    // would make ComponentLoadFinish send the pool request twice.
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Add(
        NavigationView::ComponentLoadFinish,
        [](const engine::Component& c) {
            // Picks out the tavern page, which is what lets the handler below cast to a reference
            // without the cast throwing.
            return dynamic_cast<const AlehouseView1*>(&c) != nullptr;
        },
        [](engine::Component& c, const std::any& value) {
            // A message whose value yields no dungeon id is ignored, so no pools are requested for
            // it.
            int32_t id = 0;
            if (ReadDungeonArgument(value, id))
                dynamic_cast<AlehouseView1&>(c).ComponentLoadFinish(id);
        });
}

}  // namespace qx::features::army
