#pragma once
// One building of the city map shown from its record, in information (68011) or upgrade mode
// (68012); its buttons upgrade through the building item that opened it. The peach tree's
// screen hosts the tree panel, which shows the tree's growth and shakes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/city/map/DungeonCityView.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_BuildFunctionResponse.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "protocol/QX8_DungeonInfoResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class FeedbackInformationContrl;
class ItemData6;
}  // namespace qx

namespace qx::features::city {

// The peach tree's panel (6801101) inside the building view: growth, shakes left, the fruit's
// reward and the gold; every building-function answer (349) becomes its record.
class TreeBuildingComponent
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_BuildFunctionResponse> {
  public:
    using Record = com::tolvo::messages::QX8_BuildFunctionResponse;
    static constexpr int32_t TemplateId = 6801101;
    static constexpr int16_t ResponseType = 349;
    static constexpr int32_t kShakes = 1, kGrowthBar = 2, kGrowth = 3, kShake = 5, kGoldMark = 6;
    // The growth bar springs to the tree's share in this long.
    static constexpr float kGrowthSpring = 0.2f;
    static constexpr int32_t kGold = 7, kEffect = 40, kAwards = 41, kReward = 42;
    static constexpr int32_t kShakeKey = 100;
    static constexpr int32_t kCountFormat = 1005, kShakeFormat = 7040;
    static constexpr int32_t kRewardCell = 100010000;
    static constexpr int32_t kEffectFull = 110004, kEffectEmpty = 110005;
    // Answer kinds this panel shows; requests it sends.
    static constexpr int8_t kState = 0, kShakeResult = 3;
    static constexpr int8_t kAskState = 0, kAskAgain = 2, kShakeTree = 3;
    static constexpr int32_t kDisabledState = -200;

    std::function<void(const Record&)> NetDataCallBack;

    void OnFunction(int32_t code);
    void UpdateText(int32_t id, int32_t cv, int32_t mv);
    // The particle template the tree shows now, 0 before a record.
    int32_t EffectId() const { return effectId_; }

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void ShowShakes(const Record& r);
    void ShowShakeButton(const Record& r);
    void LoadEffect();
    engine::Ref<FeedbackInformationContrl> feedbackInformationContrl;
    int32_t effectId_ = 0;
    int32_t effectLoads_ = 0;
};

class DungeonCityBuildingView
    : public QXSceneViewer<com::tolvo::messages::QX8_DungeonBuildResponse>,
      public IBuildingViewSetup {
  public:
    using Record = com::tolvo::messages::QX8_DungeonBuildResponse;
    static constexpr int32_t InfoSceneId = 68011, UpgradeSceneId = 68012;
    // Elements.
    static constexpr int32_t kTitle = 1, kPicture = 2, kTypeLevel = 3, kDesc = 4;
    static constexpr int32_t kOutput = 10, kCell = 11, kDesc2 = 13, kTable = 15;
    static constexpr int32_t kPrivilege1 = 16, kPrivilege2 = 17, kSiteButton = 20;
    static constexpr int32_t kUpgradeTime = 22, kLowTip1 = 24, kLowTip2 = 25;
    static constexpr int32_t kCostCell = 30, kCostGrid = 32, kOwnerName = 40, kOwnerIcon = 41;
    static constexpr int32_t kOwnerPanel = 42, kCostPanel = 50, kLowPanel = 51, kTreeMount = 100;
    // The buttons of keys 1 and 2 (key 3's is the home button, shown in both modes).
    static constexpr int32_t kUpgradeButton = 60, kGoldButton = 61;
    // Keys.
    static constexpr int32_t kUpgradeKey = 1, kGoldKey = 2, kMainCityKey = 3;
    // Constants.
    static constexpr int32_t kTypeNames = 20301, kNameLevel = 20302, kMainTitle = 20304;
    static constexpr int32_t kHourOutput = 20305, kMaxOutput = 20306, kLowTip = 20307;
    static constexpr int32_t kLowLevel = 20308, kSiteActions = 20311, kOutputTypeSuffix = 1022;
    static constexpr int32_t kCurrencyNames = 100044, kPrivilegeAttribute = 166;
    static constexpr int32_t kTree = 13;

    std::string dungeonName;
    bool isUpgrade = false;
    bool isSelf = false;
    int32_t mainCityLevel = 0;
    engine::Ref<DungeonCityBuildingItem> BuildingItem;

    // Takes the item's record, owner flag, region name and the main building's level.
    void Setup(const engine::Ref<DungeonCityBuildingItem>& item, bool upgrade) override;
    std::string GetTitle() const;
    void OnFunction(int32_t keyCode);
    engine::Ref<TreeBuildingComponent> Tree() const { return tree_; }

  protected:
    void _OnInit() override;

  private:
    void ShowOutput(const Record& b);
    void ShowUpgrade(const Record& b);
    void ShowActions(const Record& b);
    void MountTree(const Record& b);
    void AppendOutputType(const TreeBuildingComponent::Record& d);
    std::vector<engine::Ref<ItemData6>> costCells;
    engine::Ref<TreeBuildingComponent> tree_;
    bool treeLoading_ = false;
};

// The region information screen (68046): the alliance ranking and the production summary.
class DungeonCityInfoView : public QXSceneViewer<com::tolvo::messages::QX8_DungeonInfoResponse> {
  public:
    static constexpr int32_t SceneId = 68046;
    static constexpr int32_t kTitle = 1, kRanking = 2, kProduce = 3;
    static constexpr int32_t kRegionNames = 20401, kTitleSuffix = 6107;
    void ShowTitle(int32_t dungeonId);

  protected:
    void _OnInit() override;
};

void RegisterBuildingView();

}  // namespace qx::features::city
