#pragma once
// The godhead screen: tabs of function group 35 over the show, forge, evaluation and recycle
// pages, with the godhead bag beside them filtered for the page shown.
#include <cstdint>

#include "ui/toolkit/QXNavigationView.h"

namespace qx::features::generals {

class GodheadWeaponView : public NavigationView {
  public:
    static constexpr int32_t SceneId = 6812000;
    static constexpr int8_t kTabs = 35;
    static constexpr int32_t kTabTemplate = 1000002, kBackground = 68122;
    static constexpr int32_t kItemParent = 1, kPageParent = 2, kBagParent = 3,
                             kBackgroundParent = 4;
    static constexpr int32_t kTypes = 10405;

    int8_t ConfigureID() override { return kTabs; }
    int32_t NavigationItemTemplateID() override { return kTabTemplate; }
    void Load3DModelBackGround() override;
    engine::Ref<engine::Transform> ItemParent() override;
    engine::Ref<engine::Transform> ComponetParent() override;
    void ShowSubComponent(UINavigationItem& obj) override;
    void NavigationItemPostProcess() override { NameTabsByFunction(); }
    // An extra id the tabs do not name gets its entry, without a page.
    void HandleGotoExtraEvent(int32_t extraId) override;

  protected:
    void _OnStart() override;
};

void RegisterGodheadWeaponView();

}  // namespace qx::features::generals
