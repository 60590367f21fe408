#pragma once
// The base of tabbed screens: a row of tabs, one per entry of a function group, and a content
// area that shows one sub-component at a time. A tab's goto text names, as the extra id of its
// first command, the template of the sub-component it shows; a sub-component is loaded the first
// time its tab is chosen and then kept.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/QXServices.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXNavigation.h"

namespace qx {

// The new-tag manager's extra-id context, which tags of tabbed screens depend on.
class INewTagExtraId : public IService {
  public:
    virtual void SetExtraId(int32_t extraId) = 0;
};

class NavigationView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t LoadPrority = 50;
    // Named messages the sub-components may answer.
    static constexpr const char* ComponentLoadFinish = "ComponentLoadFinish";
    static constexpr const char* ViewEnable = "ViewEnable";
    static constexpr const char* ComponentCachePush = "ComponentCachePush";

    std::map<int32_t, engine::Ref<engine::GameObject>> components;
    // By the object's instance id.
    std::map<int64_t, int32_t> componentIds;
    std::vector<engine::Ref<UINavigationItem>> uINavigationItems;
    engine::Ref<engine::GameObject> currentShowItem;
    bool IsPushToggleState = true;
    bool isLoading = false;

    // The function group whose entries become the tabs.
    virtual int8_t ConfigureID() = 0;
    virtual int32_t NavigationItemTemplateID() = 0;
    virtual void Load3DModelBackGround() {}
    virtual void Load3DModel() {}
    virtual engine::Ref<engine::Transform> ItemParent() {
        return engine::Ref<engine::Transform>(&transform());
    }
    virtual engine::Ref<engine::Transform> ComponetParent() {
        return engine::Ref<engine::Transform>(&transform());
    }
    // After the tabs are laid out.
    virtual void NavigationItemPostProcess() {}
    // Whenever a sub-component is shown.
    virtual void LoadPanelFinish(const engine::Ref<engine::GameObject>& currentPanel) {
        (void)currentPanel;
    }
    virtual void ReadyFinish(const engine::Ref<engine::GameObject>& subComponent);
    // The tab's click: shows its sub-component, loading it the first time.
    virtual void ShowSubComponent(UINavigationItem& obj);

    // Names each tab "tab-<function id>", for a press and the dump, and gives its trigger the
    // guide id a goto's function press looks for (the function id when its row has none).
    void NameTabsByFunction();
    void DisableComponent();
    void DestoryComponents();
    void LoadNagationItem(int8_t functionId, int32_t navigationItemTemplateID);
    void LoadFinish();

    void _OnCachePush() override;

  protected:
    void _OnStart() override;
    void _OnEable() override;
    // A goto's tab press that comes while the tabs are still loading is made once they stand,
    // not half a second later by the retry.
    void HandleGotoFunction(int32_t functionId) override;

  private:
    void stopAwaitingTabs();
    bool tabsLoading_ = false;
    int32_t awaitedFunction_ = 0;
    void onTabLoaded(const engine::Ref<engine::GameObject>& go, std::shared_ptr<FunctionItem> entry,
                     const std::shared_ptr<int>& outstanding);
    void onComponentLoaded(const engine::Ref<engine::GameObject>& go, int32_t id,
                           bool loadWasRunning);
    void show(const engine::Ref<engine::GameObject>& panel);
};

}  // namespace qx
