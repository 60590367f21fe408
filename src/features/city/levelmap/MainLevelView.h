#pragma once
// The level map of a single-player region (68040): its levels as points on background pages that
// a two-page pager recycles, the levels that can be attacked now flagged, fights through the
// formation panel, and the server's updates: cleared points play out and vanish, a general met
// there flies away as a card, the next targets get their flags, an award marker flies, a boss
// talks, or the finished region hands over to the conquest map.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX9_MapLevelAttachData.h"
#include "protocol/QX9_MapLevelBackground.h"
#include "protocol/QX9_MapLevelItem.h"
#include "protocol/QX9_MapLevelNode.h"
#include "rx/Disposable.h"
#include "shell/mainui/MiniChatLoan.h"
#include "ui/framework/ConquestSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::city {

class MainLevelView;

class LevelPointItem : public QXRefThriftBehaviour<com::tolvo::messages::QX9_MapLevelItem> {
  public:
    using Item = com::tolvo::messages::QX9_MapLevelItem;
    static constexpr int32_t kName = 1, kButton = 2, kImage = 3, kRequirement = 4, kFlag = 5,
                             kBossFlag = 6, kClearGroup = 100, kFlagTemplate = 201,
                             kBossFlagTemplate = 202;
    static constexpr int32_t kPlayerLevel = 3, kLevelText = 20409;
    static constexpr const char* kAward = "-9999";
    static constexpr const char* kFight = "68005";
    static constexpr const char* kSweepTip = "68013";
    static constexpr int32_t kBossBelow = -9999;

    int32_t DungeonID = 0;
    int32_t MapID = 0;
    bool IsSweep = false;
    std::string cacheGoto;
    int32_t currentTemplate = 0;
    // Every template this point has shown, hidden while another is current.
    std::map<int32_t, engine::Ref<engine::GameObject>> goDict;
    engine::Ref<engine::GameObject> curFlag;

    // Takes a level record as the point's own (a point moved to another page gives its command
    // back to its old record first, so no command crosses between levels).
    void Bind(const std::shared_ptr<Item>& record);
    // Copies the fields set in `record` onto the point's own, then redraws.
    void UpdateData(const Item& record);
    // The clear: `onDrop` first with the point, then (after group 100 unless a boss level)
    // UpdateData and `onFinish` with the point's world position.
    void StartAnimation(const std::shared_ptr<Item>& record,
                        std::function<void(engine::Vector3)> onFinish,
                        std::function<void(LevelPointItem&)> onDrop);
    void ShowFlag(bool on);
    bool FlagShown() const;
    // Taps do nothing until EnableTap; with `cache` the command is kept aside (an empty one is
    // never kept, so a second disable leaves the kept command alone).
    void DisableTap(bool cache = true);
    void EnableTap();
    bool TapDisabled() const { return tapDisabled_; }
    void CheckPlayerLv();
    void FillCardData(const engine::Ref<engine::GameObject>& object);
    void LoadTemplate();
    void SetChildTemplate(const engine::Ref<engine::GameObject>& object, int32_t id);
    void OnFunction();
    int32_t Id() const;

  protected:
    void _OnInit() override;

  private:
    bool tapDisabled_ = false;
    bool curFlagBoss_ = false;
    std::set<int32_t> loading_;
};

class MainLevelItem : public QXRefBehaviour {
  public:
    using Item = com::tolvo::messages::QX9_MapLevelItem;
    using ItemPtr = std::shared_ptr<Item>;
    using Page = std::pair<std::shared_ptr<com::tolvo::messages::QX9_MapLevelBackground>,
                           std::shared_ptr<std::vector<ItemPtr>>>;
    static constexpr int32_t kBackground = 1, kLine = 2, kPointTemplate = 666;

    Page Node;
    std::vector<engine::Ref<LevelPointItem>> levelPointItems;
    int32_t DungeonID = 0;
    bool IsSweep = false;

    void Init(const Page& node);
    // The bound point of that level on this page; none when it is not here.
    engine::Ref<LevelPointItem> GetCurrentPoint(int32_t id) const;
    engine::Ref<LevelPointItem> GetCurrentPoint(const ItemPtr& record) const;
    void IsAttackTarget(const std::vector<ItemPtr>& list);
    // Sets the element only when the page has none under that id.
    void SetChildTemplate(const engine::Ref<engine::GameObject>& object, int32_t id);
    void LevelPointItemTemplate(LevelPointItem& point);
    void DisableTap(bool cache);
    void EnableTap();
    size_t Bound() const { return bound_; }

  private:
    size_t bound_ = 0;
};

class MainLevelView : public QXSceneViewer<com::tolvo::messages::QX8_DungeonAllResponse>,
                      public ILevelMapSetup {
  public:
    using Item = com::tolvo::messages::QX9_MapLevelItem;
    using ItemPtr = std::shared_ptr<Item>;
    using Page = MainLevelItem::Page;
    static constexpr int32_t SceneId = 68040;
    static constexpr int32_t kName = 1, kCardName = 2, kCardImage = 3, kCardProgress = 4,
                             kCardSlider = 5, kCardFrame = 6, kCardStars = 7, kCardOffice = 8,
                             kCardCategory = 9, kCardClan = 10, kCard = 12, kFly = 13,
                             kFlyIcon = 14, kFlyName = 15, kFlyAppear = 16, kFlyArrive = 17,
                             kFlyTarget = 18, kFlyEffectParent = 19, kPageTemplate = 50,
                             kPager = 51, kPointTemplate = 52, kAwardTarget = 99,
                             kAwardTemplate = 200, kFlagTemplate = 201, kBossFlagTemplate = 202,
                             kChatParent = 100;
    // Key 100 runs the goto text of this constant.
    static constexpr int32_t kGotoKey = 100, kGotoText = 9025;
    static constexpr int32_t kPageWidth = 1280, kFlyEffect = 110150, kPotentialSprites = 5150000;
    static constexpr int32_t kProgressText = 1005, kCategorySprites = 100021, kStarSprites = 100046,
                             kClanSprites = 100080, kPotential = 7;
    static constexpr int8_t kLoadMap = 1, kFight = 2, kSweep = 4, kAward = 6;
    static constexpr int8_t kAwardMarker = 1, kBossTalk = 2, kFinished = -1;
    static constexpr int32_t kRegionNames = 20401, kFinishPriority = 59;
    static constexpr float kSpring = 12, kScrollDelay = 0.15f, kMarkerDelay = 0.18f,
                           kMarkerFlight = 0.5f, kTalkWait = 1.f;

    int32_t DungeonId() const { return dungeonId; }
    bool IsSweep() const { return isSweep; }
    void Init(int32_t mapId, const std::string& levelName) override;
    // The bound point of a level on either page; none when it is not on them.
    engine::Ref<LevelPointItem> Point(int32_t id) const;
    std::vector<int32_t> Flagged() const;
    // The bound points of both pages.
    std::vector<engine::Ref<LevelPointItem>> Points() const;
    const std::vector<engine::Ref<MainLevelItem>>& Pages() const { return mainLevels; }
    // The screen's own record of a level (the pages bind these); none when no page has it.
    ItemPtr Record(int32_t id) const;
    bool TapsEnabled() const { return tapsEnabled_; }
    const ItemPtr& CardRecord() const { return mapLevelItem; }
    // The page index and the scroll offset of the current level; none when no page holds it.
    std::optional<std::pair<int32_t, float>> CurrentPlace(const ItemPtr& offsetFrom = {}) const;
    void OnClickHeroCard();
    void OnFunction(int32_t code);
    // The boss's talk from an attachment's JSON: icon, talk, visits; none when it does not read.
    struct BossTalk {
        int32_t icon = 0;
        std::string talk;
        int8_t visits = 0;
    };
    static std::optional<BossTalk> ReadBossTalk(const std::string& json);

  protected:
    void _OnInit() override;
    void _OnCachePop() override;
    void _OnCachePush() override;
    void _OnDestroy() override;
    void HandleGotoExtraEvent(int32_t extraId) override;
    // No tap reaches the map while it opens: its touches wait out the open.
    void AwakeBeforeSet() override;
    // A normal close destroys the map, whatever the scene table says about caching.
    void PlayAnimOff(std::function<void()> callback) override;

  private:
    // The mini chat sits under element 100 while the screen shows; only a lent anchor is taken
    // back, so a screen cached and then destroyed does not take another screen's.
    void LendChatParent();
    void TakeBackChatParent();
    shell::mainui::MiniChatLoan chatLoan_;
    void FullMap(const com::tolvo::messages::QX9_MapLevelNode& node);
    void ApplyUpdate(const com::tolvo::messages::QX9_MapLevelNode& node);
    void CurrentAttacks(const std::vector<int32_t>* ids);
    void BindPage(engine::GameObject& page, int realIndex);
    void ProcessPoint();
    void AttackDestroy(engine::Vector3 worldPosition);
    void FlyCard(LevelPointItem& point);
    void FlyAwardMarker(engine::Vector3 from);
    void EnableTaps();
    void ScrollTo(int32_t page, float offset);
    void ShowHeroCardProcess(const ItemPtr& record);

    int32_t dungeonId = 0;
    bool isSweep = false;
    bool tapsEnabled_ = true;
    engine::Ref<engine::GameObject> effectObj;
    std::vector<engine::Ref<MainLevelItem>> mainLevels;
    std::vector<std::pair<engine::Ref<LevelPointItem>, ItemPtr>> processDict;
    std::vector<Page> nodes;
    std::vector<ItemPtr> mapLevelItems;
    std::vector<ItemPtr> currentAttacks;
    std::vector<int32_t> currentIds_;
    std::vector<ItemPtr> nextTarget;
    ItemPtr mapLevelItem;
    std::shared_ptr<com::tolvo::messages::QX8_GeneralVisitResponse> response;
    std::shared_ptr<com::tolvo::messages::QX9_MapLevelAttachData> attach_;
    rx::DisposablePtr scrollWait_;
    bool pending_ = false;
    int32_t effectLoad_ = 0;
};

void RegisterLevelMap();

}  // namespace qx::features::city
