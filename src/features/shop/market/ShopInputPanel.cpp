/*
 * Keeps one number and lets the opener's callbacks decide how it may change. Button codes and
 * typed text arrive through the trigger delegate, the matching callback is asked about the
 * candidate number, and Show then writes the number kept back into the field. The callbacks are
 * installed with SetQuantityCallbacks; a button whose callback is empty does nothing. Buying hands
 * over the number and closes the panel, which destroys its object after the closing animation or
 * at once if none can play.
 */
#include "features/shop/market/ShopInputPanel.h"

#include <limits>
#include <utility>

#include "engine/ComponentTypes.h"
#include "framework/XLogger.h"
#include "protocol/item/TextResult.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::features::shop {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;

// Returns false when the group is absent or does not start; OnClose relies on this to know whether
// it may wait for done.
bool PlayGroup(IQXRefData& table, int32_t id, std::function<void()> done) {
    auto group = table.GetEngineElement<nTweenGroup>(id, true);
    return group && nTweenGroup::StartAnimation(group, true, false, std::move(done));
}
}  // namespace

void ShopInputPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    if (auto table = RefData()) PlayGroup(*table, kOpen, nullptr);
}

void ShopInputPanel::Show() {
    if (auto table = RefData()) Ext::SetInputValue(*table, kNumber, std::to_string(numberValue));
}

void ShopInputPanel::Init(int32_t defaultValue) {
    numberValue = defaultValue;
    Show();
}

void ShopInputPanel::SetQuantityCallbacks(Callbacks callbacks) {
    AddCallBack = std::move(callbacks.add);
    MinusCallBack = std::move(callbacks.minus);
    InputCallBack = std::move(callbacks.input);
    MaxCallBack = std::move(callbacks.max);
    BuyCallBack = std::move(callbacks.buy);
}

void ShopInputPanel::OnFunction(int32_t code) {
    switch (code) {
        // The callback judges the next number, not the present one: at 5 it is asked about 6, and
        // on a refusal the number stays 5.
        case 1:
            if (!AddCallBack) return;
            // Past the top of the range there is no next number to offer.
            if (numberValue < std::numeric_limits<int32_t>::max() && AddCallBack(numberValue + 1))
                ++numberValue;
            Show();
            return;
        case 2:
            if (!MinusCallBack) return;
            // The limit test comes first so that the subtraction cannot overflow. The panel has no
            // lower bound of its own above that; the callback sets it.
            if (numberValue > std::numeric_limits<int32_t>::min() && MinusCallBack(numberValue - 1))
                --numberValue;
            Show();
            return;
        case 3:
            if (!MaxCallBack) return;
            // The opener's maximum is taken as it is, without asking InputCallBack.
            numberValue = MaxCallBack();
            Show();
            return;
        case 4:
            if (!BuyCallBack) return;
            BuyCallBack(numberValue);
            OnClose();
            return;
        default:
            return;
    }
}

void ShopInputPanel::OnInput() {
    auto table = RefData();
    if (!table) return;
    const std::string text = Ext::GetInputValue(*table, kNumber);
    if (text.empty()) {
        numberValue = 0;
    } else if (auto typed = protocol::ParseDecimal32(text)) {
        // A refused number is dropped, and the Show below overwrites what was typed: with 3 held
        // and 99 refused, the field returns to 3.
        if (InputCallBack && InputCallBack(*typed)) numberValue = *typed;
    } else {
        // Text that is no whole number, or beyond 32 bits, keeps the number as it was.
        XLogger::LogWarning("shop input: not a whole number: " + text);
    }
    Show();
}

void ShopInputPanel::OnClose() {
    // A second close during the animation would start it again and lead to a second destruction,
    // so the first one wins.
    if (closing_) return;
    closing_ = true;
    // The animation may end after the panel has already gone by another route, so the handler
    // holds a reference it can test instead of a bare this.
    Ref<ShopInputPanel> self(this);
    auto gone = [self] {
        if (self) engine::DestroyImmediate(Ref<engine::Object>(&self->gameObject()));
    };
    auto table = RefData();
    // gone is passed by copy, so it can still be called here when there is no animation to wait
    // for.
    if (!table || !PlayGroup(*table, kClose, gone)) gone();
}

void RegisterShopInputPanel() {
    engine::ComponentTypes::RegisterOnce<ShopInputPanel>("ShopInputPanel");
    QXTriggerDelegate::Register<ShopInputPanel>("OnFunction", &ShopInputPanel::OnFunction);
    QXTriggerDelegate::Register<ShopInputPanel>("OnInput", &ShopInputPanel::OnInput);
    QXTriggerDelegate::Register<ShopInputPanel>("OnClose", &ShopInputPanel::OnClose);
}

}  // namespace qx::features::shop
