/*
 * Fills the envelope screens from received data and turns button codes and edits into purchases,
 * requests and callbacks. Init stores what the later handlers need: goods and prices for buying,
 * the result for opening and ranking, the count, limits and wish for sending. It must therefore
 * run before a press can do its work; until then the buying ids are -1 and the stored result is
 * null. The opening and ranking views report on close through CloseCallBack, while the sending
 * view hands its values to OnEmit and leaves the request to its opener.
 */
#include "features/social/chat/RedenvelopeDialogs.h"

#include <string>

#include "app/sdk/PayManager.h"
#include "engine/ComponentTypes.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/ReceivePlayer.h"
#include "protocol/item/TextResult.h"
#include "requests/ActivityRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/EventDelegate.h"
#include "widgets/Markup.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// Names and wishes are typed by players: shown as written, never as markup.
std::string PlayerText(const std::optional<std::string>& text) {
    // A missing text becomes an empty string, so it clears the element instead of leaving the
    // former text there.
    return widgets::EscapeMarkup(text.value_or(""));
}

// Needs both parts: a view closed before Init has no result yet and reports nothing.
void CloseWith(const std::function<void(const PacketResult&)>& callback, const PacketResult& r) {
    if (callback && r) callback(r);
}
}  // namespace

// ---- BuyRedenvelopeView

void BuyRedenvelopeView::Init(const PacketKind& kind) {
    auto t = RefData();
    if (!t || !kind) return;
    const auto& k = *kind;
    Ext::SetSpriteName(*t, kIcon, k.get_Icon());
    Ext::SetText(*t, kName, k.get_Name().value_or(""));
    Ext::SetText(*t, kDesc, k.get_Desc().value_or(""));
    Ext::SetText(*t, kBuyDesc, k.get_BuyDesc().value_or(""));
    // The set flags decide whether an offer exists, not the values: all four fields must have been
    // set. If numStr1 alone is missing, offer 1 stays hidden and goodId1 and price1 are not
    // assigned.
    const auto& set = k.__isset;
    Ext::SetVisiable(*t, kOffer1, false);
    if (set.price1 && set.numStr1 && set.priceNum1 && set.goodsId1) {
        Ext::SetVisiable(*t, kOffer1, true);
        Ext::SetText(*t, kPrice1, k.get_Price1().value_or(""));
        goodId1 = k.get_GoodsId1();
        price1 = k.get_PriceNum1();
    }
    Ext::SetVisiable(*t, kOffer2, false);
    if (set.price2 && set.numStr2 && set.priceNum2 && set.goodsId2) {
        Ext::SetVisiable(*t, kOffer2, true);
        Ext::SetText(*t, kPrice2, k.get_Price2().value_or(""));
        goodId2 = k.get_GoodsId2();
        price2 = k.get_PriceNum2();
    }
    // Laid out last, when the visibility of both offers is settled.
    Ext::RepositionAll(*t, kOffers, true);
}

void BuyRedenvelopeView::OnFunction(int32_t code) {
    // A code other than 1 or 2 leaves both at -1, as does an offer that was never filled in, and
    // the check below then ends the call.
    int32_t goods = -1, price = -1;
    if (code == 1) goods = goodId1, price = price1;
    if (code == 2) goods = goodId2, price = price2;
    if (goods == -1 || price == -1) return;
    // Price comes before goods; both are int32_t, so swapping them would still compile.
    PayManager::Recharge(price, goods, 0);
}

// ---- OpenRedenvelopeView

void OpenRedenvelopeView::Init(const PacketResult& result) {
    // Stored before the template check, so that OnFunction and OnClose have the result even when
    // there is no template to fill.
    Reponse = result;
    auto t = RefData();
    if (!t) return;
    Ext::StartAnimation(*t, RedenvelopePanel::kOpenAnimation);
    if (!result) return;
    if (const auto& award = result->get_Award()) {
        // Amount and resource name are joined without a space: 50 and "Gold" show as "50Gold".
        Ext::SetText(*t, kAward,
                     std::to_string(award->get_Num()) + award->get_Resource().value_or(""));
        Ext::SetSpriteName(*t, kAwardIcon, award->get_Icon());
    }
    // The sender's wish may sit in either text.
    Ext::SetText(*t, kTitle, PlayerText(result->get_Title()));
    Ext::SetText(*t, kDesc, PlayerText(result->get_Desc()));
}

// Code 2 asks for an envelope to be opened, with the other request values left at zero or empty.
// Code 1 shows the receivers and needs a stored result.
void OpenRedenvelopeView::OnFunction(int32_t code) {
    if (code == 2) {
        RequestFactory::SendQX8_RedPacketsRequset(RedenvelopePanel::kOpenEnvelope, 0, 0,
                                                  std::nullopt, 0);
    } else if (code == 1 && Reponse) {
        // A copy for the callback, which then depends neither on this view still being there nor
        // on its Reponse. The ranking gets no CloseCallBack here, so closing it reports nothing;
        // this view's own closing does.
        const PacketResult result = Reponse;
        SceneMgr::Instance().LoadAsync<RedenvelopeRankingView>(
            RedenvelopeRankingView::SceneId, [result](engine::Ref<RedenvelopeRankingView> view) {
                if (view) view->Init(result);
            });
    }
}

void OpenRedenvelopeView::OnClose() {
    // Reports before the base class closes the view, while the members read here still exist.
    CloseWith(CloseCallBack, Reponse);
    QXSceneViewerNoneResponse::OnClose();
}

// ---- RedenvelopeRankingView

void RedenvelopeRankingView::Init(const PacketResult& result) {
    Reponse = result;
    auto t = RefData();
    if (!t || !result) return;
    Ext::SetText(*t, kName, PlayerText(result->get_Name()));
    Ext::SetText(*t, kTitle, PlayerText(result->get_Title()));
    Ext::SetText(*t, kSender, PlayerText(result->get_SendStr()));
    const auto& rows = result->get_ReceivePlayerList();
    // Without a receiver list the three texts above stay filled in and the rows are left alone.
    if (!rows) return;
    Ext::UpdateListRef<QXRefData, std::shared_ptr<msg::ReceivePlayer>>(
        *t, kRows, kRowTemplate, items, *rows,
        Ext::SetMethod<QXRefData, std::shared_ptr<msg::ReceivePlayer>>(
            [](engine::Ref<QXRefData> row, const std::shared_ptr<msg::ReceivePlayer>& who) {
                if (!row || !who) return;
                // Set both ways on each fill, because a reused row may have shown another player
                // before.
                Ext::SetVisiable(*row, kRowMarker, who->get_State() == 1);
                if (const auto& award = who->get_Award()) {
                    Ext::SetSpriteName(*row, kRowIcon, award->get_Icon());
                    Ext::SetText(*row, kRowAmount,
                                 Utils::GetValString(award->get_Num(), kPlainDigits));
                }
                Ext::SetText(*row, kRowName, PlayerText(who->get_UserName()));
            }));
    Ext::RepositionAll(*t, kRows, true);
}

void RedenvelopeRankingView::OnClose() {
    CloseWith(CloseCallBack, Reponse);
    QXSceneViewerNoneResponse::OnClose();
}

// ---- EmitRedenvelopeView

void EmitRedenvelopeView::Init(const PacketKind& kind) {
    auto t = RefData();
    if (!t || !kind) return;
    Ext::SetText(*t, kName, kind->get_Name().value_or(""));
    if (const auto& stock = kind->get_Resource()) {
        Ext::SetText(*t, kOwned, std::to_string(stock->get_Num()));
        Ext::SetSpriteName(*t, kOwnedIcon, stock->get_Icon());
    }
    // The starting count is taken as sent; the limits apply from the first edit or step on.
    modificationNum = kind->get_Initial_num();
    minNum = kind->get_Min_num();
    maxNum = kind->get_Max_num();
    showCount();
    // The text the wish field already holds serves as the default and as the wish to send, so
    // sending without an edit sends that text.
    defaltTip = tip = Ext::GetInputValue(*t, kWish);
    id = kind->get_Id();
}

void EmitRedenvelopeView::showCount() {
    // The field only mirrors modificationNum: change the number first, then call this.
    if (auto t = RefData()) Ext::SetInputValue(*t, kCount, std::to_string(modificationNum));
}

void EmitRedenvelopeView::OnEditorNum() {
    auto t = RefData();
    if (!t) return;
    // With limits 1 and 100, "250" becomes 100, "0" becomes 1 and "ten" keeps the last count. The
    // field is rewritten in each case, so it shows the count that would be sent.
    const std::string text = Ext::GetInputValue(*t, kCount);
    // A count that is no whole number, or too large to read, keeps the last one.
    if (!text.empty())
        if (auto typed = protocol::ParseDecimal64(text))
            modificationNum = ClampEnvelopeCount(*typed, minNum, maxNum);
    showCount();
}

void EmitRedenvelopeView::OnEditorText() {
    auto t = RefData();
    if (!t) return;
    const std::string text = Ext::GetInputValue(*t, kWish);
    if (text.empty()) {
        // An emptied wish returns to the default in the field and in tip together, so what is
        // shown and what is sent agree.
        Ext::SetInputValue(*t, kWish, defaltTip);
        tip = defaltTip;
        return;
    }
    tip = text;
}

void EmitRedenvelopeView::OnFunction(int32_t code) {
    switch (code) {
        case 1:
        case 2:
            // Widened to 64 bits before the step, so adding 1 to the largest int32_t cannot
            // overflow. At a maximum of 10, a step up gives 11, which the clamp brings back to 10.
            modificationNum = ClampEnvelopeCount(
                static_cast<int64_t>(modificationNum) + (code == 1 ? -1 : 1), minNum, maxNum);
            showCount();
            break;
        case 3:
            // Sends the stored members, not the fields, so count and wish are those of the last
            // OnEditorNum and OnEditorText. It runs before OnClose, while the view is still open.
            if (OnEmit) OnEmit(id, modificationNum, tip);
            OnClose();
            break;
        default:
            break;
    }
}

void RegisterRedenvelopeDialogs() {
    engine::ComponentTypes::RegisterOnce<BuyRedenvelopeView>("BuyRedenvelopeView");
    engine::ComponentTypes::RegisterOnce<OpenRedenvelopeView>("OpenRedenvelopeView");
    engine::ComponentTypes::RegisterOnce<RedenvelopeRankingView>("RedenvelopeRankingView");
    engine::ComponentTypes::RegisterOnce<EmitRedenvelopeView>("EmitRedenvelopeView");
    // Methods are registered under these strings, so renaming a method in C++ should leave its
    // string alone.
    QXTriggerDelegate::Register<BuyRedenvelopeView>("OnFunction", &BuyRedenvelopeView::OnFunction);
    // The close buttons of the buying and sending screens.
    QXTriggerDelegate::Register<BuyRedenvelopeView>("OnClose", &BuyRedenvelopeView::OnClose);
    // This is the inherited OnClose, which does not call OnEmit: only code 3 of OnFunction sends.
    QXTriggerDelegate::Register<EmitRedenvelopeView>("OnClose", &EmitRedenvelopeView::OnClose);
    QXTriggerDelegate::Register<OpenRedenvelopeView>("OnFunction",
                                                     &OpenRedenvelopeView::OnFunction);
    QXTriggerDelegate::Register<OpenRedenvelopeView>("OnClose", &OpenRedenvelopeView::OnClose);
    QXTriggerDelegate::Register<RedenvelopeRankingView>("OnClose",
                                                        &RedenvelopeRankingView::OnClose);
    QXTriggerDelegate::Register<EmitRedenvelopeView>("OnFunction",
                                                     &EmitRedenvelopeView::OnFunction);
    // The input fields report through widgets::EventDelegate, the buttons through
    // QXTriggerDelegate.
    widgets::EventDelegate::Register<EmitRedenvelopeView>("OnEditorNum",
                                                          &EmitRedenvelopeView::OnEditorNum);
    widgets::EventDelegate::Register<EmitRedenvelopeView>("OnEditorText",
                                                          &EmitRedenvelopeView::OnEditorText);
}

}  // namespace qx::features::social
