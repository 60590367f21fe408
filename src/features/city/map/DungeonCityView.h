#pragma once
// The city map screen of one region (68010). One class serves both variants: the single-city
// region (element 100 true: dungeon levels fought one after another) and the shared multi-city
// region (up to three allied players' cities with their buildings). It asks the server for its
// region, builds the region's map from its layout, reconciles the buildings of every city, and
// keeps the region panels of the main-city HUD.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "dispatch/StepTargets.h"
#include "features/city/map/CarAnimationMove.h"
#include "features/city/map/DungeonCityBuildingItem.h"
#include "features/city/map/DungeonCityDungeonItem.h"
#include "features/city/map/DungeonCityLevelItem.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonResponse.h"
#include "shell/functions/FunctionManager.h"
#include "state/StateValues.h"
#include "tables/QXMap.h"
#include "tables/QXMapPath.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXFActionEvent.h"
#include "ui/toolkit/QXRoleSeams.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"

namespace qx::shell::mainui {
class QXMainUI;
}

namespace qx {
class CountdownUICtrl;
class BubbleUICtrl;
}  // namespace qx

namespace com::tolvo::messages {
class QX8_AnnihilateRobberResponse;
class QX8_ClanFightBarbariansResponse;
}  // namespace com::tolvo::messages

namespace qx::features::city {

class BarbarianBuilding;
class ExterminateBanditBuilding;

class MultipleCityComponent1;
class MultipleCityComponent2;
class MultipleCityComponent4;

// What the building views (68011, 68012) take from the item that opens them.
class IBuildingViewSetup {
  public:
    virtual ~IBuildingViewSetup() = default;
    virtual void Setup(const engine::Ref<DungeonCityBuildingItem>& item, bool isUpgrade) = 0;
};

class DungeonCityView : public QXSceneViewer<com::tolvo::messages::QX8_DungeonAllResponse>,
                        public dispatch::IDungeonCityView,
                        public shell::functions::IDungeonCitySetup,
                        public IPlayerUpdateListener {
  public:
    using Record = com::tolvo::messages::QX8_DungeonAllResponse;
    using City = com::tolvo::messages::QX8_DungeonResponse;
    using Building = com::tolvo::messages::QX8_DungeonBuildResponse;
    using BuildList = std::shared_ptr<std::vector<std::shared_ptr<Building>>>;
    static constexpr int32_t SceneId = 68010;
    // The single-city variant's own screen (its template marks element 100 true).
    static constexpr int32_t SingleSceneId = 97418;
    // Elements.
    static constexpr int32_t kPieces = 1, kBuildings = 2, kCamera = 3, kAvatar = 5;
    // Where a single-city map opens: its content this far left of the view's centre.
    static constexpr float kSingleShift = 450;
    static constexpr int32_t kBuildingTemplate = 10, kTiles = 50, kSingle = 100;
    static constexpr int32_t kCaravans = 5, kCaravanTemplate = 30;
    // The tutorial's trigger a caravan carries while the guide knows none.
    static constexpr int32_t kCaravanGuide = 68010087, kCaravanGuideCondition = 51;
    // Answer kinds told apart.
    static constexpr int8_t kFightAnswer = 15, kUpdateAnswer = 7, kSingleFight = 2;
    static constexpr int8_t kOpenCity = 0, kOpenMaps = 1, kCommand108 = 21;
    // HUD mounts and panel templates.
    static constexpr int32_t kPanel1Mount = 4000, kPanel2Mount = 4001, kPanel4Mount = 4001;
    static constexpr int32_t kPanel1Template = 6801001, kPanel2Template = 6801002;
    static constexpr int32_t kPanel4Template = 6801005;
    // Constants.
    static constexpr int32_t kRegionNames = 20401, kMapTypes = 20402, kLeaderSuffix = 6001;
    static constexpr int32_t kMultiCityType = 1;
    static constexpr int32_t kGoto104 = 9001, kGoto106 = 9002, kGoto107 = 9003;
    static constexpr int32_t kBarbarianPrefix = 6212, kDefenceText = 6213;
    static constexpr int8_t kInvasionDue = 100;
    static constexpr int32_t kBuildingDestroyed = 3, kDefenceHeld = 4;
    static constexpr float kFocusDelay = 0.35f;
    static constexpr int32_t kTilePriority = 100, kPiecePriority = 50;

    static int32_t LastestSingleDungeonId;
    static int32_t LastestMultiDungeonId;
    // Single-city regions that showed the cloud overlay once while the application runs.
    static std::vector<int32_t> loadedSingleDungeonId_;

    int32_t MainCityLevel = 0;

    int32_t DungeonId() const { return dungeonId; }
    void SetDungeonId(int32_t value) override;
    const std::string& DungeonName() const { return dungeonName; }
    bool isSingleDungeon();
    // Int map 20402 marks the multi-city regions; every other region is a single-city one.
    static bool IsMultiCityRegion(int32_t region);
    // The screen that shows the region: 68010 for a multi-city region, else 97418.
    static int32_t ScreenFor(int32_t region);
    // This screen's own id (the cache of answers kept while covered is under it).
    int32_t ScreenId();
    int32_t LoadedDungeonId() const { return loadedDungeonId; }
    void OnFunction(int32_t keyCode);

    // --- map (layout, pieces, camera)
    void loadDungeonMap(int32_t layoutId);
    void loadDungeonMap(const std::shared_ptr<City>& city);
    std::shared_ptr<com::tolvo::messages::QXMapItem> GetBuildingData(int32_t id) const;
    std::shared_ptr<com::tolvo::messages::QXMapItem> GetLevelData(int32_t id) const;
    std::shared_ptr<com::tolvo::messages::QXMapItem> GetFunctionData(int32_t id) const;
    // The camera to the first building at that place, over all owners.
    void MoveTo(int32_t buildingPosId, bool isSpring);
    // Nothing sets it: while it were set the HUD would not show over the map.
    bool isZoomIn = false;
    bool IsShowMainUI() override { return QXSceneViewer::IsShowMainUI() && !isZoomIn; }
    engine::Ref<DungeonCityLevelItem> GetLevelItem(int32_t buildPosId) const;
    engine::Ref<DungeonCityFunctionItem> GetFuncItemByType(int32_t funcType) const;
    void setDungeonAllyTipVisiable(int32_t funcType, bool visible);
    void MoveTo(const engine::Ref<engine::GameObject>& object, bool isSpring,
                std::function<void()> onFinish, bool restrict, float strength);
    void MoveToMainCity(bool isSpring);
    // Brings an object to the view's centre for a trigger: one quick spring for a short
    // duration, else a gentle spring renewed at each frame's end for the duration.
    void OnFocus(engine::Ref<engine::GameObject> object, std::function<void()> onFinish,
                 float duration) override;
    static constexpr float kQuickFocus = 0.1f, kQuickStrength = 24, kFocusStrength = 12;
    // The road named by a goto's message is pointed at this long after the map completes.
    static constexpr float kLevelFocusDelay = 0.5f;
    bool AddedCloudLoading() const { return addCloudLoading; }
    int32_t BackgroundAudioId() const { return backgroundAudioId; }
    // Pieces still to arrive for the map being built.
    int32_t OutstandingPieces() const { return allLoadSize; }
    const std::shared_ptr<com::tolvo::messages::QXMap>& MapData() const { return newMapData; }
    int32_t MapsCompleted() const { return mapsCompleted_; }

    // --- buildings
    // The place of a building on the shared map; city 3's ids may wrap negative (kept so).
    static int32_t BuildPosIdOf(int32_t buildId, int32_t cityIndex);
    void UpdateBuilding(const OrderedMap<int32_t, BuildList>& cities);
    void SetResponse(const std::shared_ptr<Building>& building);
    void CreateBuilding(const std::shared_ptr<Building>& record, int32_t cityIndex);
    engine::Ref<DungeonCityBuildingItem> GetBuilding(int32_t dungeonId, int32_t buildId,
                                                     int32_t buildType) const;
    engine::Ref<DungeonCityBuildingItem> GetBuilding(int32_t buildId) const;
    engine::Ref<DungeonCityBuildingItem> GetBuildingOf(int32_t userId, int32_t buildType) const;
    engine::Ref<DungeonCityBuildingItem> BuildingAt(int32_t buildPosId) const;
    void ClearBuildings();
    void HideMenus();
    void ClearCollectCDTime();
    const OrderedMap<int32_t, std::vector<engine::Ref<DungeonCityBuildingItem>>>& Buildings()
        const {
        return buidingDict;
    }

    // --- caravans as the trade answers report them
    using Horse = CarAnimationMove::HorsePtr;
    void AllyTradeState(dispatch::steps::TradeList list) override;
    void CurrentTradeData(dispatch::steps::TradeRecord trade) override;
    void StartCityTrade(int32_t userId);
    DungeonCityCtrl::PathPtr GetTrade(int32_t userId);
    void SpecifyTrade(const Horse& caravan);
    void OnHorseArrive(const Horse& caravan);
    void TradeCollection(bool isShow);
    void SecondTick();
    void ClearTrades();
    void DestroyHorse(int32_t userId);
    const OrderedMap<int32_t, Horse>& StartedCaravans() const { return createHorseDit; }
    const OrderedMap<int32_t, std::vector<Horse>>& Caravans() const { return horses; }
    const CarAnimationMove::BubbleList& CaravanBubbles() const { return bubbles; }
    bool IsCollection() const { return isCollection; }
    int32_t TradeTickTime() const { return tickTime; }

    // --- events
    OutPtr JionAlly(const InputPtr& input);
    OutPtr LeaveAlly(const InputPtr& input);
    OutPtr WidgetModelPress(const InputPtr& input);
    OutPtr TheFirstTimeAlignment(const InputPtr& input);
    // A building function's answer (349) for a building on the map.
    OutPtr DungeonCityViewBuildData(const InputPtr& input);
    // The invasion data (386 kind 0): the barbarian camp (the layout's function of type 13), the
    // invasion count-down and the defence of a building.
    OutPtr BarbarianInit(const InputPtr& input);
    engine::Ref<BarbarianBuilding> Camp() const;
    static constexpr int32_t kCampFunction = 13, kBanditFunction = 14;
    // The part of the window the HUD leaves free over the map (right of the mini chat, between
    // the region panel and the region buttons), from the stage's centre at the design size.
    static constexpr float kFreeLeft = 10, kFreeRight = 600, kFreeBottom = -192, kFreeTop = 100;
    // Scrolls the map just far enough to bring the target into that free part.
    void ScrollIntoView(const engine::Ref<engine::Transform>& target);
    // The map's camera with its clipping panel and scroll view; none while any is missing.
    struct MapCamera {
        engine::Ref<engine::Transform> camera;
        engine::Ref<widgets::Panel> panel;
        engine::Ref<widgets::ScrollView> scroll;
    };
    std::optional<MapCamera> GetMapCamera();
    // The arrows at the window's sides: each shows while the map has ground past that side.
    static constexpr int32_t kScrollLeft = 60, kScrollRight = 61;
    static constexpr float kScrollHintPeriod = 0.2f, kScrollHintSlack = 8;
    void UpdateScrollHints();
    // The defence of a building (386 kind 20): its fight ends destroyed (3) or held (4).
    OutPtr UpdateBararianProgressOur(const InputPtr& input);
    // The revenge count-down after a camp fell (386 kind 20).
    OutPtr VisibleBararianInvadeTime(const InputPtr& input);
    // A held building's award taken (386 kind 5).
    OutPtr CollectedDefendBarbarinAward(const InputPtr& input);
    // The invasion count-down on region panel 1; at its end the region asks barbarian kind 100.
    void VisibleBararianTime(int32_t seconds);
    void ShowBarbarianDefenFightTip();
    void ClearBarbarinData();
    // The bandits' summary (393 kind 0): their marker, the layout's function of type 14.
    OutPtr ExterminateBanditInit(const InputPtr& input);
    engine::Ref<ExterminateBanditBuilding> BanditMarker() const;
    // The bonfire's state (380 kind 5) on the campfire function item: a bubble, the fire's
    // count-down or the fire out, and the player's dish timer while the fire burns.
    OutPtr UpdateBarbecueState(const InputPtr& input);
    engine::Ref<DungeonCityFunctionItem> Grill() const { return grill; }
    engine::Ref<CountdownUICtrl> FireCountdown() const { return countdownUICtrl; }
    engine::Ref<BubbleUICtrl> FireBubble() const { return bubbleUICtrl; }
    int32_t BakedTime() const { return bakedingTime; }
    bool BakedTicking() const { return IsInvoking(kBakedTick); }
    void FireDieOut();
    void BarbecueClear();
    // The idle alliance menu's polling (174 kind 0) 1 s after the start, then every 3 s while
    // the screen lives; a second start changes nothing. Nothing in this client starts it.
    void UpdateHookGame();
    bool HookGameRunning() const { return IsInvoking(kHookGame); }
    static constexpr const char* kHookGame = "HookGame";
    static constexpr float kHookDelay = 1.f, kHookInterval = 3.f;
    static constexpr int32_t kGrillMount = 4, kGrillFlame = 5, kFireIcon = 30020220,
                             kFireOutBg = 9100190, kBubbleAnim = 1000, kFireBands = 10400;
    static constexpr const char* kBakedTick = "BakedTick";

    void _OnForceground(bool topViewerIsfullScreen) override;

    // --- dungeon points of a single-city region
    using MapRecord = com::tolvo::messages::QX8_DungeonMapResponse;
    using GeneralRecord = com::tolvo::messages::QX8_DungeonGeneralResponse;
    using DungeonItem = engine::Ref<DungeonCityDungeonItem>;
    static constexpr int32_t kDungeonMount = 1, kUndefeated = 5, kDungeonScroll = 6;
    static constexpr int32_t kDungeonContent = 7, kHideFarMaps = 20321;
    void updateDungeons(const std::vector<std::shared_ptr<MapRecord>>& maps);
    void updateDungeons(const std::shared_ptr<MapRecord>& map);
    bool updateDungeonGeneral(const std::shared_ptr<GeneralRecord>& general);
    void createDungeonGeneral(int32_t slot, bool isLast, bool isPassAll,
                              const std::shared_ptr<GeneralRecord>& general,
                              const std::shared_ptr<MapRecord>& map,
                              std::function<void()> onLoaded);
    void createDungeonAward(int32_t slot, int32_t templateId,
                            const std::vector<DungeonCityDungeonItem::Resource>& awards,
                            const std::shared_ptr<MapRecord>& map, bool isLast,
                            std::function<void()> onLoaded);
    void createDungeonMapEvent(
        int32_t slot,
        const std::shared_ptr<com::tolvo::messages::QX8_DungeonGeneralEliteResponse>& elite,
        const std::shared_ptr<MapRecord>& map, std::function<void()> onLoaded);
    DungeonItem getDungeonGeneral(int32_t slot) const;
    bool isFirstDungeonGeneral(const DungeonItem& element) const;
    void CheckDungeonProgress(bool isInst);
    void UpdateBounds(const DungeonItem& element);
    bool IsCanGetAward(const DungeonItem& element) const;
    void CheckAwardState();
    bool HasAwardTip() const;
    void OpenNextAwardTip() { CheckAwardState(); }
    bool IsGetLastAward() const { return _isGetLastAward; }
    void SetIsGetLastAward(bool value);
    void OnAppendDialog(const QXDialogItem& item);
    void ClearDungeons();
    const std::vector<DungeonItem>& Dungeons() const { return dungeons; }
    const std::map<int32_t, std::vector<DungeonItem>>& DungeonMapItems() const {
        return dungeonMapItems;
    }
    int32_t DungeonsToArrive() const { return _needLoadDungeonGeneralSize; }
    bool ProgressDeferred() const { return needCheckDungeonProgress; }
    // The point the last progress check chose, none when it found none.
    DungeonItem CurrentDungeon() const { return currentDungeon_; }

    // --- the player's avatar, walking the layout's path to a dungeon point or a road
    static constexpr float playerMoveSpeed = 16;
    static constexpr float kArrivedDistance = 0.1f;
    // A figure load that has not answered by then is given up: the next call loads again.
    static constexpr float kPlayerLoadTimeout = 5.f;
    static constexpr int8_t kPathGuideCondition = 30;
    static constexpr const char* kEndMovePlayer = "OnEndMovePlayer";
    // Index 0 walks the avatar along the element's path; any other index puts it at the end.
    void movePlayer(const DungeonItem& element, int32_t index);
    void movePlayer(const engine::Ref<DungeonCityLevelItem>& element, int32_t index);
    void setPlayerPosition(const DungeonItem& element, int32_t index);
    void setPlayerPosition(const engine::Ref<DungeonCityLevelItem>& element, int32_t index);
    void OnEndMoveMotion(const engine::Ref<IQXFAIRole>& role, const QXFActionArgs& args);
    void OnEndMovePlayer();
    // The avatar's looks (106-108) reload it in place; its equipment buffers (124) apply again.
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;
    engine::Ref<IQXFAIRole> Player() const { return player; }
    bool IsLoadingPlayer() const { return isLoadingPlayer; }
    int32_t LastestPathId() const { return lastestPathId; }
    static engine::Vector3 ToVector3(const com::tolvo::messages::QXVector& v);
    static std::vector<engine::Vector3> ToVector3(
        const std::vector<std::shared_ptr<com::tolvo::messages::QXVector>>& list);

    engine::Ref<MultipleCityComponent1> Panel1() const { return panel1_; }
    engine::Ref<MultipleCityComponent2> Panel2() const { return panel2_; }
    // Puts the region panels under the HUD's mounts (loading them the first time) and shows them.
    void MountPanels(shell::mainui::QXMainUI& hud, int32_t region);
    // The single-city region's panel under the HUD's mount 4001.
    void MountSinglePanel(shell::mainui::QXMainUI& hud, int32_t region);
    engine::Ref<MultipleCityComponent4> Panel4() const { return panel4_; }

  protected:
    void _OnStart() override;
    void _OnEable() override;
    void _OnDestroy() override;
    void _OnInit() override;
    void _OnCachePush() override;
    void _OnCachePop() override;
    void _OnRevert() override;
    void OnCallLoaded() override;
    void HandleGotoExtraEvent(int32_t extraId) override;
    void HandleGotoMsg(const std::string& msg) override;
    // The camera brings the function's button to the centre before it is pressed; a button not
    // registered yet is looked for every half second while the screen lives.
    void HandleGotoFunction(int32_t functionId) override;
    using QXSceneViewer::_playAudio;
    void _playAudio() override;

  private:
    // Hands a region of the other kind to the screen of its variant; false when this one shows it.
    bool HandOver(int32_t region);
    void GameLevelInit();
    void FitMapToStage();
    void OnNetGameLevelData();
    void SetCities(const OrderedMap<int32_t, std::shared_ptr<City>>& cities);
    void SetOwnCity(const std::shared_ptr<City>& city);
    void updateDungeonLeader();
    void UpdateFreeNum();
    void CityGoto();
    void PostprocessingRequest();
    static shell::mainui::QXMainUI* Hud();
    void LoadMultipleCityComponent(int32_t region);
    void ShowPanel1(int32_t region);
    void ShowPanel2(shell::mainui::QXMainUI& hud, int32_t region);
    void LoadPanel(shell::mainui::QXMainUI& hud, int32_t mount, int32_t templateId,
                   bool DungeonCityView::*loading,
                   std::function<bool(engine::Ref<engine::GameObject>)> ready);
    void HidePanels();
    void ClearMap();
    void BuildMap(int32_t layoutId, const std::shared_ptr<City>& city);
    void LoadPiece(const std::shared_ptr<com::tolvo::messages::QXMapItem>& item, int32_t parent,
                   int32_t priority, std::function<void(engine::Ref<engine::GameObject>)> placed);
    void onLoadedMapItem(int32_t build);
    void onLoadedMap();
    void SwitchRegion(int32_t region);
    void CheckSelfBuildingProgress();
    void Location();
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();

    // A map element the avatar walks to: its object and its layout item.
    struct AvatarTarget {
        engine::Ref<engine::GameObject> object;
        std::shared_ptr<com::tolvo::messages::QXMapItem> item;
    };
    static AvatarTarget TargetOf(const DungeonItem& element);
    static AvatarTarget TargetOf(const engine::Ref<DungeonCityLevelItem>& element);
    void MovePlayerTo(const AvatarTarget& target, int32_t index);
    void PlacePlayer(const AvatarTarget& target, int32_t index);
    std::shared_ptr<com::tolvo::messages::QXMapPath> PathOf(
        const com::tolvo::messages::QXMapItem& item) const;
    void AdoptPlayer(engine::Ref<IQXFAIRole> role);
    void ReleasePlayer();
    void ReloadPlayer();
    void ListenPlayer(bool listen);
    engine::Ref<IQXFAIRole> player;
    bool isLoadingPlayer = false;
    float playerLoadStart_ = 0;
    bool listeningPlayer_ = false;
    // Bumped whenever the avatar is let go, so a load begun before arrives to nobody.
    int32_t playerLoad_ = 0;
    int32_t lastestPathId = 0;

    void ApplyCamp(const com::tolvo::messages::QX8_ClanFightBarbariansResponse& r);
    void ApplyBandits(const com::tolvo::messages::QX8_AnnihilateRobberResponse& r);
    void LoadCountdownUICtrl(std::function<void(engine::Ref<CountdownUICtrl>)> callback);
    void LoadBubbleUICtrl(std::function<void(engine::Ref<BubbleUICtrl>)> callback);
    void BakedTick();
    engine::Ref<DungeonCityFunctionItem> grill;
    engine::Ref<CountdownUICtrl> countdownUICtrl;
    engine::Ref<BubbleUICtrl> bubbleUICtrl;
    bool loadingCountdown_ = false, loadingBubble_ = false, bakedRegistered_ = false;
    bool hookRegistered_ = false;
    int32_t bakedingTime = 0;
    int32_t dungeonId = 0;
    int32_t loadedDungeonId = 0;
    bool addCloudLoading = false;
    // One region keeps one background track until the region changes.
    int32_t backgroundAudioId = 0;
    // The running follow of a long focus; a newer focus lets it go.
    std::shared_ptr<void> focusFollow_;
    std::string dungeonName;
    int32_t maxForces_ = 0;
    bool isRevertFromFight = false;
    int32_t gotoLevelId = 0;
    int32_t allLoadSize = 0;
    // Bumped by each map build, so pieces of an abandoned build are dropped when they arrive.
    int32_t mapBuild_ = 0;
    int32_t mapsCompleted_ = 0;
    bool building_ = false;
    std::shared_ptr<com::tolvo::messages::QXMap> newMapData;
    std::vector<engine::Ref<engine::GameObject>> tiles, anims;
    std::vector<engine::Ref<DungeonCityLevelItem>> levels;
    std::vector<engine::Ref<DungeonCityFunctionItem>> funcs;
    OrderedMap<int32_t, std::vector<engine::Ref<DungeonCityBuildingItem>>> buidingDict;
    std::map<int32_t, engine::Ref<DungeonCityBuildingItem>> cacheBuildings;
    std::vector<engine::Ref<engine::GameObject>> mList;
    engine::Ref<engine::GameObject> mainCityObj;
    std::vector<std::function<void()>> _moveFinish;
    rx::DisposablePtr _movingDisposable;
    engine::Ref<MultipleCityComponent1> panel1_;
    engine::Ref<MultipleCityComponent2> panel2_;
    engine::Ref<MultipleCityComponent4> panel4_;
    bool _loading = false, _loading2 = false, _loading4 = false;
    bool started_ = false;
    // Caravans: the one started per member, every member's running ones, their bubbles.
    OrderedMap<int32_t, Horse> createHorseDit;
    OrderedMap<int32_t, std::vector<Horse>> horses;
    CarAnimationMove::BubbleList bubbles =
        std::make_shared<std::vector<engine::Ref<widgets::Panel>>>();
    bool isCollection = false;
    int32_t tickTime = -1;
    bool isTheFirstTime = false;
    rx::DisposablePtr secondTick_;
    rx::DisposablePtr scrollHints_;
    // Dungeon points.
    void OnLoadedDungeonGenerals();
    void PlaceDungeon(int32_t slot, int32_t templateId, const std::shared_ptr<MapRecord>& map,
                      std::function<void(const DungeonItem&)> fill, bool isGeneral,
                      std::function<void()> onLoaded);
    std::vector<DungeonItem> dungeons;
    std::map<int32_t, std::vector<DungeonItem>> dungeonMapItems;
    int32_t _needLoadDungeonGeneralSize = 0;
    bool needCheckDungeonProgress = false;
    bool _isGetLastAward = false;
    DungeonItem currentDungeon_;
    std::shared_ptr<IDialogMonitor> awardMonitor_;
};

void RegisterCityView();

}  // namespace qx::features::city
