#pragma once
// A small panel choosing how many of something to buy: a number field with plus, minus and
// maximum controls and a buy control. The opener decides through the callbacks which numbers are
// allowed, what the maximum is and what buying does.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/framework/ShopSeams.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace qx::features::shop {

class ShopInputPanel : public SupportWindowBackButtonView, public IQuantityPanel {
  public:
    static constexpr int32_t TemplateId = 60009;
    static constexpr int32_t kNumber = 5, kOpen = 1000, kClose = 1001;

    std::function<bool(int32_t)> AddCallBack;
    std::function<bool(int32_t)> MinusCallBack;
    std::function<bool(int32_t)> InputCallBack;
    std::function<int32_t()> MaxCallBack;
    std::function<void(int32_t)> BuyCallBack;
    int32_t numberValue = 0;

    void Init(int32_t defaultValue);
    void SetQuantityCallbacks(Callbacks callbacks) override;
    void InitQuantity(int32_t value) override { Init(value); }
    void OnFunction(int32_t code);
    void OnInput();
    void OnClose();

  protected:
    void _OnEable() override;

  private:
    void Show();
    bool closing_ = false;
};

void RegisterShopInputPanel();

}  // namespace qx::features::shop
