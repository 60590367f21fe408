#pragma once
// The lord's development screen: a tabbed host over the entries of function group 15, each tab
// a development page loaded on first use and kept, a character model behind the pages and the
// window frame's right-hand bar of cost counters that the shown page fills.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "network/ResponseParseHelper.h"
#include "ui/toolkit/QXNavigationView.h"

namespace com::tolvo::messages {
class QX8_ResourceResponse;
}

namespace qx::features::gear {

class CharacterView : public NavigationView, public ISignalReciever {
  public:
    // Ours: the screen's template and scene row.
    static constexpr int32_t SceneId = 6802000;
    static constexpr int8_t kTabs = 15;
    static constexpr int32_t kTabTemplate = 1000001, kModelTemplate = 1000000;
    static constexpr int32_t kItemParent = 1, kComponentParent = 2, kScroll = 3, kModelMount = 5;
    static constexpr float kRelayoutDelay = 2.0f;
    static constexpr float kParked = 9999.0f;

    using Cost = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;

    engine::Ref<engine::GameObject> _model;

    int8_t ConfigureID() override { return kTabs; }
    int32_t NavigationItemTemplateID() override { return kTabTemplate; }
    void Load3DModelBackGround() override {}
    void Load3DModel() override;
    engine::Ref<engine::Transform> ItemParent() override;
    engine::Ref<engine::Transform> ComponetParent() override;
    void NavigationItemPostProcess() override;
    void ReadyFinish(const engine::Ref<engine::GameObject>& subComponent) override;
    void HandleGotoExtraEvent(int32_t extraId) override;
    void OnFocus(engine::Ref<engine::GameObject> uObj, std::function<void()> onFinish,
                 float duration) override;
    void OnHandleSignal(const std::any& arg) override;
    void _OnForceground(bool topViewerIsfullScreen) override;
    void _OnCachePop() override;

    void CharacterModelActive(bool isActive);
    // The component id the page object was loaded under; 0 for anything else.
    int32_t GetSubComponentId(const engine::GameObject& subGo) const;
    void AddCost(const Cost& conditionList);
    void RemoveCost(const Cost& conditionList);

    // The nearest character screen above the object, empty when none.
    static engine::Ref<CharacterView> Above(engine::GameObject& go);

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    void relayoutTabs();
    bool subscribed_ = false;
};

// The cost list of a page of the character screen (constant map 110000 by its component id),
// added when the page is shown and removed when it is disabled. A page outside the screen has
// none.
class CharacterPageCosts {
  public:
    void Show(engine::GameObject& page);
    void Hide();

  private:
    engine::Ref<CharacterView> host_;
    std::vector<CharacterView::Cost> shown_;
};

void RegisterCharacterView();

}  // namespace qx::features::gear
