#pragma once
// The treasure lottery: sixteen prize lattices in a ring, a main prize filling as the player
// draws, the two draws with their costs, a skip switch, the activity's countdown, point targets
// and the winners' log. The server decides each draw; a light runs round the ring and stops on
// each lattice the answer names.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/activity/hall/TreasurePanels.h"
#include "network/GameEventManager.h"
#include "protocol/LatticeItemResponse.h"
#include "protocol/MainItemResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_TreasureResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/RecruitSeams.h"
#include "ui/toolkit/QXRoleSeams.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Sprite.h"

namespace qx::features::activity {

// The light's walk round lattices 1..16, one move at a time. It keeps its place and `step` from
// one draw to the next: it makes at least one counted lap before it may stop, and a lap counts
// only when it passes lattice 1 with `step` spent.
struct TreasureLight {
    static constexpr int32_t MIN_ROTATION_COUNT = 1, kStart = 2, endIdx = 17;
    int32_t startIdx = kStart;
    int32_t step = -1;
    int32_t laps = 0;
    int32_t target = 0;
    // A lattice is lit as the current one.
    bool current = false;

    void Begin(int32_t targetId) {
        laps = 0;
        target = targetId;
    }
    // Lights the next lattice (startIdx); true when it is the stop.
    bool Move();
    static bool OnRing(int32_t id) { return id >= 1 && id < endIdx; }
};

class TreasurePointItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kHighlight = 1, kNum = 3, kCell = 2;
    // Our item cell is larger than the lattices were drawn for: these keep the corner lattices'
    // cells an eighth larger than the others, as 1.8 to 1.6, and every cell inside its lattice.
    static constexpr float kLargeScale = 0.9f, kScale = 0.8f;
    // What a lattice's cell leaves out: the lattice shows the count itself (label 3).
    static const std::vector<int32_t> kHiddenParts;
    static constexpr int32_t kPrizeHint = 7045, kItemDialog = 79992;
    // The cell's tiny icon, and the depth of the prize picture over the ring.
    static constexpr int32_t kTinyIcon = 10, kPrizeDepth = 999;

    std::shared_ptr<com::tolvo::messages::LatticeItemResponse> Response;
    std::vector<engine::Ref<ItemData6>> cells;
    // The prize sprite's own atlas while a general's icon is shown in it.
    engine::Ref<widgets::Atlas> cacheAtlas;
    bool atlasCached = false;
    // The copy of the cell's tiny icon laid on the lattice.
    engine::Ref<engine::GameObject> tinyIcon;

    void Init(const std::shared_ptr<com::tolvo::messages::LatticeItemResponse>& lattice);
    void TheHighlighted(bool on);
    bool IsHighlighted();
    void ShowPrizesAnimation();
    // The general's page for a cell naming one of the player's generals, else the item dialog.
    static void OnCellClick(ItemData6* cell);

  protected:
    void _OnAwake() override;

  private:
    void PlaceTinyIcon(ItemData6& cell);
    void ShowPrizePicture(widgets::Sprite& sprite);
};

class ThemeTreasureItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kNum = 1, kBar = 2, kCount = 3, kDesc = 4, kName = 5, kGeneralText = 6,
                             kFlyFrom = 7, kHalfImage = 7, kModel = 8, kGeneralParts = 9,
                             kGenerals = 10, kGeneralRow = 11, kItemDesc = 12, kShown = 13,
                             kIcon = 14, kIconText = 15, kCell = 16;
    // Sprite of a general row.
    static constexpr int32_t kGeneralIcon = 2;
    static constexpr int32_t kCountFormat = 1005, kIconFormat = 1011, kPrizeHint = 7045,
                             kGeneralTag = 2011, kFigureTag = 2020, kJoin = 6243;
    // A bag item of this goods type is a general's figure.
    static constexpr int8_t kFigureGoods = 8;
    static constexpr float kEase = 0.25f, kFill = 0.1f, kFlyEvery = 0.3f, kRise = 30,
                           kRiseSeconds = 0.5f, kFadeSeconds = 0.3f;
    // A plain item prize's cell, the card's picture.
    static constexpr float kItemCellScale = 1.f;
    // The figure's renderers are put back over the screen this often (loads under it reorder).
    static constexpr float kFigureSortEvery = 3;
    static constexpr int32_t kFigureSorting = 3;
    // More icons than this in one win add nothing to see and only pile up objects.
    static constexpr int32_t kMaxFlying = 10;
    // What the prize's data cell leaves out.
    static const std::vector<int32_t> kCellHiddenParts;

    std::shared_ptr<com::tolvo::messages::MainItemResponse> Response;
    std::vector<engine::Ref<ItemData6>> cells;
    // Icons launched, and those still in the air.
    int32_t launched = 0, flying = 0;
    // The prize's general when the player's roster knows it.
    std::optional<int32_t> generalId;
    std::string tagText;
    std::vector<engine::Ref<engine::GameObject>> generalRows;
    // The figure's role model under element 8, once loaded.
    engine::Ref<IQXFAIRole> figure;

    using Generals =
        std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>>>;
    void Init(const std::shared_ptr<com::tolvo::messages::MainItemResponse>& mainItem,
              const Generals& generals = nullptr);
    bool IsGeneral() const { return generalId.has_value(); }
    void OnFunction(int32_t key) { _OnFunction(key); }
    void UpdateData(const std::shared_ptr<com::tolvo::messages::MainItemResponse>& mainItem);
    std::string GetTreasureName();
    // The fill of the bar for the held record; empty without a maximum.
    float Fill() const;

  protected:
    void _OnFunction(int keyEvent) override;

  private:
    void Texts();
    void Fly(int32_t count);
    void ShowGeneral(const std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>& r);
    void BindGenerals(const Generals& generals);
    void ClearFigure();
    void LoadFigure(int32_t modelId);
    void KeepFigureSorted(int32_t load);
    // Counts the figure loads, so a model arriving after a newer bind is dropped.
    int32_t figureLoad_ = 0;
};

class TreasureView : public QXSceneViewer<com::tolvo::messages::QX8_TreasureResponse> {
  public:
    static constexpr int32_t SceneId = 97210;
    static constexpr int32_t kSkip = 100, kCost1 = 101, kCost2 = 102, kDraw1 = 103, kDraw2 = 104,
                             kFree = 105, kFree2 = 106, kFree3 = 107, kMain = 200, kSmoke = 201,
                             kTargets = 202, kTips = 204, kCountdown = 205, kMount = 999;
    // The free draw's caption is "Free" (6117) before 6061, which the content writes as the
    // suffix the tavern also puts after it.
    static constexpr int32_t kBusyHint = 6099, kFreeWord = 6117, kFreeText = 6061,
                             kFreeText2 = 6063;
    static constexpr float kNextRun = 0.8f, kMoveSeconds = 0.01f;
    // A draw whose answer never comes frees the buttons after this long.
    static constexpr float kAnswerTimeout = 10;
    static constexpr int8_t kBoard = 0, kDrawOne = 1, kDrawTen = 2, kTargetClaimed = 3, kLog = 4,
                            kPreview = 5, kQuests = 6, kQuestClaimed = 7;

    int32_t residueTime = 0;
    std::string helpText;
    std::string shopGotoCmd;
    LuckyLines allLogs = std::make_shared<std::vector<LuckyLine>>();
    bool isSkip = true;
    engine::Ref<TreasurePointItem> currentItem;
    TreasureLight light;
    std::deque<int32_t> awards;
    bool isLotterying = false;
    engine::Ref<TreasureLogPanel> logPanel;
    bool isLoading = false;
    // The recruit feature's general preview (component 6009601), once loaded.
    engine::Ref<engine::GameObject> previewPanel;
    bool isLoading1 = false;
    static constexpr int32_t kPreviewPanel = 6009601;
    // Every lattice lit, in order, for the dump and the tests.
    std::vector<int32_t> litTrail;

    void OnFunction(int32_t key) { _OnFunction(key); }
    void OnSkip();
    void EnableButton(QXUITriggerState state);
    engine::Ref<TreasurePointItem> Lattice(int32_t gridId);
    engine::Ref<ThemeTreasureItem> MainPrize();
    engine::Ref<TreasureTargetAwardPanel> Targets();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
    void _OnFunction(int keyEvent) override;

  private:
    void OnBoard(const com::tolvo::messages::QX8_TreasureResponse& r);
    void OnDraw(const com::tolvo::messages::QX8_TreasureResponse& r);
    void Draw(int8_t kind);
    void Release(const char* why);
    void ShowFree(int8_t firstFree);
    void StartCountdown();
    void CountDown();
    void RunLight(float delay);
    void LightStep();
    void FinishRun();
    void ShowLog();
    void ShowPreview();
    IGeneralPreviewPanel* Preview();
    void AppendLogs(const com::tolvo::messages::QX8_TreasureResponse& r);

    std::vector<engine::Ref<ItemData6>> costCells1_, costCells2_;
    GameEventHandler dialogHandler_;
    rx::DisposablePtr countdown_, answerTimeout_;
    bool awaitingAnswer_ = false, running_ = false;
};

void RegisterTreasureView();

}  // namespace qx::features::activity
