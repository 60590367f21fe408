#pragma once
// One building site of a city on the city map: picture, name and level, owner, the build or
// upgrade count-down, output ready to collect, disasters and the barbarian displays; a tap
// collects, clears the count-down or opens the site's menu.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SecondUpdater.h"
#include "features/city/map/DungeonCityMapItem.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "state/StateValues.h"
#include "ui/framework/QXRefData.h"

namespace com::tolvo::messages {
class QX8_BuildFunctionResponse;
}

namespace qx {
class ItemData6;
}

namespace qx::features::city {

class DungeonCityBuildingItem;
class DungeonCityBuildUpgradItem;

// The count-down inside a building item.
class DCBCDItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kBarBack = 1, kBar = 2, kTime = 3, kFree1 = 5, kFree2 = 6;
    static constexpr int32_t kClearCdAttribute = 22;
    // The privilege's early finishes: mark 7, label 8 (text 7051 with attribute 169), shown to a
    // holder of attribute 166.
    static constexpr int32_t kPrivilegeMark = 7, kPrivilegeText = 8, kPrivilegeFormat = 7051;
    static constexpr int32_t kPrivilegeAttribute = 166, kPrivilegeBuildsAttribute = 169;

    engine::Ref<DungeonCityBuildingItem> ParentView;
    bool IsCDTime = false;
    bool IsFreeClear = false;
    int32_t cdTime = 0;
    int32_t maxCDTime = 0;
    int32_t clearCDTime = 0;
    bool changeFree = false;
    bool isMine = false;

    void SetData(int32_t seconds, int32_t maxSeconds);
    void ShowCDItem(bool mine) { isMine = mine; }
    void Tick();
    // The bar's share done; an empty bar for a count-down without length.
    static float Progress(int32_t left, int32_t total);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void Refresh();
};

// One entry of a building item's menu.
class DCBMenuItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kLabel = 2;
    static constexpr int32_t kIconDict = 20303, kLabelDict = 20322;
    // The mail and profile icons are drawn taller.
    static constexpr float kWideIconWidth = 52, kWideIconHeight = 64;
    engine::Ref<DungeonCityBuildingItem> ParentView;
    int32_t EventType() const { return eventType_; }
    void SetEventType(int32_t e);
    void OnFunction();

  private:
    int32_t eventType_ = 0;
};

class DungeonCityBuildingItem
    : public DungeonCityMapItem<com::tolvo::messages::QX8_DungeonBuildResponse>,
      public IPlayerUpdateListener {
  public:
    using Record = com::tolvo::messages::QX8_DungeonBuildResponse;
    // Item states.
    static constexpr int32_t kIdle = 0, kFreeClear = 20, kCounting = 21, kCollect = 30;
    static constexpr int32_t kBlocked = 100, kBrokenPictures = 20323;
    // Elements.
    static constexpr int32_t kPortrait = 2, kName = 3, kCountDown = 4, kOutput = 5, kMenu = 7;
    static constexpr int32_t kMenuGrid = 8, kFirstEntry = 10, kEntries = 3, kDisaster = 13;
    static constexpr int32_t kPicture = 26, kSite = 27, kOwner = 28, kLeader = 29;
    static constexpr int32_t kDangerRow = 30, kFirstDanger = 31, kDangerMarks = 3;
    static constexpr int32_t kBarbarian = 34, kDestroyed = 35, kBarbarianAward = 36;
    static constexpr int32_t kAnchor = 40, kBadge = 1, kMainBadge = 9110070;
    static constexpr int32_t kGuardBadge = 9110090, kLevelZeroCue = 25;
    // The required level (text 20412) and the marks of record states 4, 3 and 0.
    static constexpr int32_t kRequiredLevel = 41, kMarkState4 = 42, kMarkState3 = 43;
    static constexpr int32_t kMarkState0 = 44, kRequiredText = 20412;
    // Cues of an unbuilt main building (100) and of a level-0 one (201); privilege marks of the
    // own types 3 and 4 (200) and of the main building (202).
    static constexpr int32_t kUnbuiltMainCue = 100, kMainZeroCue = 201;
    static constexpr int32_t kPrivilege = 200, kMainPrivilege = 202;
    // The level-0 site's sprite and picture by building type.
    static constexpr int32_t kSiteSprites = 20313;
    // Record states told apart: destroyed, name hidden.
    static constexpr int8_t kDestroyedState = 10, kHiddenNameState = 100;
    // The own tree's effect holder under the anchor and its two effects (no shakes, shakes).
    static constexpr int32_t kEffectHolder = 9999;
    static constexpr int32_t kTreeEffectEmpty = 110005, kTreeEffectFull = 110004;
    // The item cell's icon element.
    static constexpr int32_t kCellIcon = 2;
    static constexpr int32_t kPiecePriority = 50;
    // The owner's attributes the own main building follows: portrait and name.
    static constexpr int32_t kOwnerIcon = 154, kOwnerName = 156;
    // Menu entries.
    static constexpr int32_t kInformation = 1, kUpgrade = 2, kClear = 3, kFightGuard = 5;
    static constexpr int32_t kBuild = 6, kMail = 7, kProfile = 8;
    static constexpr int32_t kBuildingView = 68011, kUpgradeView = 68012;
    static constexpr int32_t kTypeNames = 20301, kNameLevel = 20302;
    // The peach tree and its function requests (185): pick the fruit, ask for the flag.
    static constexpr int32_t kTree = 13;
    static constexpr int8_t kPickFruit = 1, kAskFlag = 2;

    int32_t outputCDTime = 0;
    int32_t outputPeriod = 0;
    int32_t state = kIdle;
    int32_t level = -1;
    int32_t dungeonGeneralId = -1;
    int32_t userIcon = -1;
    int32_t buildType = -1;
    bool IsSelf = false;
    int32_t bararianInstanceId = 0;
    // The tree's effect now shown (0: none).
    int32_t treeEffectId = 0;

    void ResetData();
    void UpdateBuildingState();
    void SetBuildingState(int32_t s) { state = s; }
    bool IsCanCollect() const { return outputPeriod > 0 && outputCDTime >= outputPeriod; }
    void ClearCollectCDTime();
    void UpdateInfomation();
    void HideMenu();
    void OnFunction();
    void OnHandleMenu(int32_t eventType);
    void OnUpgrade(bool isGold);
    void OnClearCDTime();
    void OnCollect();
    void OnDestroyDisaster();
    void OnCountDownEnd();
    // The entries the menu shows for the current record, in order.
    std::vector<int32_t> MenuEntries() const;
    bool MenuShown() const;

    // The tree's answers (349): kind 2 its fruit flag, kind 1 the picked experience and level.
    void ShowFlag(const com::tolvo::messages::QX8_BuildFunctionResponse& bfr);
    void AddExp(const std::shared_ptr<com::tolvo::messages::QX8_BuildFunctionResponse>& resp);
    bool FlagShown() const;
    // The tree's effect for its shakes: 110005 without any, else 110004, under element 9999.
    void LoadEffect(int32_t shakeNum);
    // The own tree's effect holder (element 9999 under the anchor), made when asked to.
    engine::Ref<engine::GameObject> EffectHolder(bool create);
    // The picture of an element: the tiled-map template of the image id, the earlier one gone.
    void ReplaceBuilding(int32_t id, int32_t imageId);
    engine::Ref<engine::GameObject> Picture(int32_t id) const {
        auto at = pictures_.find(id);
        return at == pictures_.end() ? engine::Ref<engine::GameObject>{} : at->second;
    }
    // The item cell of element 5 (output, disaster resource or the tree's flag).
    engine::Ref<ItemData6> OutputCell();
    // The tree's growth widget (97404 under element 40) while its animation runs.
    engine::Ref<DungeonCityBuildUpgradItem> GrowthWidget() const { return upItem; }
    static constexpr int32_t kGrowthIcon = 31010130;
    static constexpr float kGrowthLinger = 1.f;
    // The taps on the barbarian displays: 34 the fight, 35 the broken building's story, 36 the
    // allies who helped hold it.
    void OnFunction1(int32_t code);
    static constexpr int32_t kStoryText = 6215, kStoryTips = 62151, kAllyStoryText = 6216;
    static constexpr int8_t kEnterFight = 1, kDefenceAward = 5, kDestroyStory = 7;
    // Hides the count-down cue, plays the build-finished animation (21) and then the callback.
    void BuildFinish(std::function<void()> callBack);
    // Tutorial conditions: 20 a site's level, 21 a build step (1 guard beaten, 2 build
    // finished, 3 still counting).
    static constexpr int8_t kLevelCondition = 20, kBuildCondition = 21, kGuardBeaten = 1;
    static constexpr int32_t kGuardGoneAnim = 24;
    // The guard of an unbuilt site is gone: its animation (24), then the tutorial and the story.
    void GuardGone();
    static constexpr int32_t kCountDownAnim = 20, kFinishedAnim = 21, kFinishedHidden = 23;

    void BararianProcess(int32_t instanceId);
    // The besieged building's bar (UI component 6801006 under element 34, loaded by the first
    // siege): 1 the troops left, 2 the fight mark; shown while fighting (state 2), the bar also
    // for state 1 once troops were lost. A state that comes while it loads is shown on arrival.
    void UpdateBararianStateData(int32_t fightState, int32_t hp, int32_t maxHp);
    static constexpr int32_t kBarbarianWidget = 6801006, kBarbarianBar = 1, kBarbarianFight = 2;
    engine::Ref<QXRefData> BarbarianWidget() const { return barbarianWidget_; }
    void DisplayBararianWarfare(bool d);
    void DisplayBuildingDestroy(bool d);
    void DisplayBararianAward(bool d);
    void DisplayBuildingName(bool d);
    // The broken picture of the building's type (int map 20323).
    void ShowBuildingBreakImg();
    void OutputTick();

    engine::Ref<DCBCDItem> CountDown();
    int32_t DungeonId() const;

    // The own main building's owner changed portrait (154) or name (156).
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void UpdateZeroLevelState();
    std::map<int32_t, engine::Ref<engine::GameObject>> pictures_;
    std::map<int32_t, int32_t> pictureLoads_;
    int32_t effectLoads_ = 0;
    bool cellParts_ = false;
    void ApplyBarbarianState();
    void OnGrowthUpgrade(int32_t image);
    void ApplyGrowthAtOnce(const com::tolvo::messages::QX8_BuildFunctionResponse& resp);
    void OnGrowthEnd();
    engine::Ref<DungeonCityBuildUpgradItem> upItem;
    bool loadingGrowth_ = false;
    std::vector<std::shared_ptr<com::tolvo::messages::QX8_BuildFunctionResponse>> pendingGrowth_;
    engine::Ref<QXRefData> barbarianWidget_;
    bool loadingBarbarian_ = false;
    struct BarbarianState {
        int32_t fightState = 0, hp = 0, maxHp = 0;
    };
    std::optional<BarbarianState> barbarianState_;
    void ShowName();
    void OnActiveMenu();
    bool HasDisaster() const;
    void ShowDisasters();
    void ShowOwner();
    void ShowOwnerName(const std::string& name);
    void ShowMainPortrait();
    bool ownerListening_ = false;
};

void RegisterBuildingItem();

}  // namespace qx::features::city
