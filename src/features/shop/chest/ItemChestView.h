#pragma once
// The treasure chest: what a chest holds, the grand prize with its progress, how many chests the
// player owns and what opening costs; two buttons open a fixed number each, and the drops of an
// opening fly out of the chest (ItemChestEvents).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TreasureChestResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::shop {

using ChestResourcePtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;
using ChestResourceList = std::vector<ChestResourcePtr>;

namespace chest {
// How many chests the costs allow (owned / num per cost, the smallest), and the cost that decides
// it: the first one allowing none, else the last one. -1 and no cost for an empty list. `owned`
// gives the player's amount of a cost.
struct Affordable {
    int64_t count = -1;
    ChestResourcePtr cost;
};
Affordable AffordableCount(
    const ChestResourceList& costs,
    const std::function<int64_t(const com::tolvo::messages::QX8_ResourceResponse&)>& owned);
// The progress bar's fill: current of total, 0 without a total.
float Progress(int32_t current, int32_t total);
}  // namespace chest

class ChestItem : public QXRefBehaviour {
  public:
    enum Element : int32_t { kCell = 1, kName = 2, kNum = 3, kExpand = 4 };
    engine::Ref<ItemData6> _prizeItem;
    void Init(const ChestResourcePtr& record);
};

class ChestDropItem : public QXRefBehaviour {
  public:
    enum Element : int32_t {
        kJackpotMark = 1,
        kFrame = 2,
        kIcon = 3,
        kCount = 4,
        kName = 5,
        kGlow = 666
    };
    static constexpr int32_t kFrameSprites = 100016, kNameColours = 100014;
    static inline int32_t Depth = 0;

    std::vector<engine::Vector3> bPoints;
    int32_t _idx = 0;
    std::function<void(ChestDropItem&)> OnRecovery;
    std::function<void(const ChestResourcePtr&)> OnAnimationEnd;
    ChestResourcePtr Record;
    bool Flying() const { return flying_; }

    void Init(const ChestResourcePtr& record, std::vector<engine::Vector3> points);
    // The mark, frame, icon, count and coloured name of a drop on a table of these ids.
    static void Fill(IQXRefData& table, const ChestResourcePtr& record, bool depths);

  private:
    void Step();
    void Land();
    float Number(int32_t id, float fallback);
    rx::DisposablePtr frames_;
    bool flying_ = false;
};

class ItemChestEvents : public QXRefBehaviour {
  public:
    enum Element : int32_t {
        kAnimator = 50,
        kFlying = 51,
        kPathCount = 100,
        kJackpotPath = 101,
        kDrops = 200,
        kDropTemplate = 201,
        kBaseDepth = 202,
        kJackpotPanel = 300,
        kJackpotPrize = 301,
    };

    ChestResourceList _openChestResponseList;
    float WaitCloseTime = 1;
    float IntervalItemTime = 0.2f;
    std::vector<engine::Ref<ChestDropItem>> chestDropItems;
    bool _playDropIteming = false;
    int32_t startLine = 1;

    void AddDropItem(const ChestResourceList& dropItem, int32_t jackPotId);
    void ShowAwards();
    void OnCloseJackpotPanel();
    // The paths the drops took, in order (101 for the jackpot), for who watches the flight.
    const std::vector<int32_t>& PathsTaken() const { return paths_; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void Routine();
    void Launch(const ChestResourcePtr& record);
    void ShowJackpot(const ChestResourcePtr& record);
    void GoIdle();
    rx::DisposablePtr routine_;
    std::vector<int32_t> paths_;
};

class ItemChestView : public QXSceneViewer<com::tolvo::messages::QX8_TreasureChestResponse> {
  public:
    static constexpr int32_t SceneId = 97111;
    enum Element : int32_t {
        kPicture = 1,
        kOwned = 2,
        kPrizeText = 3,
        kPrizeBar = 4,
        kCostMount = 5,
        kPrizeCell = 6,
        kChosen = 7,
        kEvents = 9,
        kContents = 10,
        kRowTemplate = 11,
        kOpenFirst = 23,
        kOpenSecond = 24,
        kFirstCount = 100,
        kSecondCount = 101,
        kCloseWait = 102,
        kDropInterval = 103,
    };
    // The prize and open-button formats (chest texts of their own: the shared ids are taken).
    static constexpr int32_t kPrizeFormat = 971101, kOpenFormat = 971102;
    static constexpr int8_t kOpenRequest = 1;
    static constexpr float kBarSeconds = 0.25f;

    std::vector<engine::Ref<ChestItem>> _chestItems;
    int32_t _chestMaxNum = 0;
    engine::Ref<ConsumableTemplateContrl> _consumableTemplate;
    ChestResourceList _consumeResourceResponses;
    std::vector<int32_t> _imgs;
    bool _isLoading = false;
    std::optional<int32_t> _itemId;
    int32_t _prepareNum = 1;
    engine::Ref<ItemData6> _prizeItem;
    int32_t needNum = 0;
    int32_t totalNum = 0;
    int32_t currentNum = 0;

    void OnFunction(int32_t keyCode);
    void SetUseNum(int32_t n);
    int64_t GetUseNum(ChestResourcePtr& cost);
    void SetChestCount();
    void BuilderConsumes(int32_t count);
    OutPtr CloseRewardAniView(const InputPtr& input);

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    int32_t Int(int32_t id, int32_t fallback);
    float Float(int32_t id, float fallback);
    void Open(int32_t count);
};

void RegisterItemChestView();

}  // namespace qx::features::shop
