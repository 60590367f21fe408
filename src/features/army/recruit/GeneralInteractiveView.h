#pragma once
// The recruitment host: a tabbed screen over function group 17 (visit, ward, tavern) for one
// multi-player map. It takes the map from the message of the goto that opens it, steps to the
// previous or next reached map, hands the map to the page shown ("ComponentLoadFinish" with the
// map as an int) and counts the pages' visit costs on its window frame's right bar.
#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "ui/toolkit/QXNavigationView.h"

namespace com::tolvo::messages {
class QX8_ResourceResponse;
}

namespace qx::features::army {

class GeneralInteractiveView : public NavigationView {
  public:
    static constexpr int32_t SceneId = 6801500;
    static constexpr int8_t kTabs = 17;
    static constexpr int32_t kTabTemplate = 1000002;
    static constexpr int32_t kItemParent = 1, kComponentParent = 2, kMapName = 3, kPrevMap = 51,
                             kNextMap = 52;
    // Text map of the map names.
    static constexpr int32_t MapNames = 20401;
    static constexpr int32_t kPrevCode = 1, kNextCode = 2;

    using Cost = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;

    int32_t CurrentDungeonId = 0;

    int8_t ConfigureID() override { return kTabs; }
    int32_t NavigationItemTemplateID() override { return kTabTemplate; }
    engine::Ref<engine::Transform> ItemParent() override;
    engine::Ref<engine::Transform> ComponetParent() override;
    void NavigationItemPostProcess() override;
    void ReadyFinish(const engine::Ref<engine::GameObject>& subComponent) override;
    void HandleGotoMsg(const std::string& msg) override;
    void HandleGotoExtraEvent(int32_t extraId) override;
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;

    void OnFunction(int32_t code);
    void AddCost(const Cost& cost);
    void RemoveCost(const Cost& cost);
    // The right-bar object counting that resource; null when none.
    engine::Ref<engine::GameObject> GetCostItem(const Cost& cost);
    // The map name label's text now.
    std::string MapName() const;

    // The nearest host above the object, empty when none.
    static engine::Ref<GeneralInteractiveView> Above(engine::GameObject& go);

  private:
    void showMap();
};

// The map a page was handed: an int, or its decimal text; nothing for anything else.
bool ReadDungeonArgument(const std::any& value, int32_t& out);

void RegisterRecruitHost();

}  // namespace qx::features::army
