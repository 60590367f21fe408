#pragma once
// The anecdote campaign in its two editions (anecdote 212, medal 230), one set of classes told
// apart by a request code: the chapter lists, a chapter's stage screens (the anecdote's path of up
// to eight stages with the stage's condition panel, the medal's current stage with its generals),
// and the stage fights through the pre-fight panel.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Callback.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/ChimenCheckpointInfo.h"
#include "protocol/ChimenInfo.h"
#include "protocol/QX8_ChimenResponse.h"
#include "protocol/QX8_MedalResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXPlayerCard.h"

namespace qx::features::campaign {

using ChapterPtr = std::shared_ptr<com::tolvo::messages::ChimenInfo>;
using CheckpointPtr = std::shared_ptr<com::tolvo::messages::ChimenCheckpointInfo>;

constexpr int16_t kAnecdoteCode = 212, kMedalCode = 230;
// The stage screen of a chapter of the anecdote list by its 1-based place.
int32_t AnecdoteStageScreen(int32_t levelId);
// The formation kind of a stage fight by request code (0 for an unknown code).
int32_t AnecdoteFormation(int16_t reqCode);

class AnecdoteView;

// A plain cell of a template (a drop, a general's node) whose elements the screen sets.
class AnecdoteCell : public QXRefBehaviour {};

class AnecdoteItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kImage = 2, kBg = 3, kDesc = 4, kUnlock = 5;
    static constexpr int32_t kNotOpen = 6, kEliteY = 9, kEliteX = 10, kEnter = 100, kElite = 101;
    static constexpr int32_t kEliteWaiting = 102, kEliteProgress = 103, kEliteDone = 104;
    static constexpr int32_t kMedalPrefix = 6045, kEliteFormat = 10107;
    static constexpr int32_t kMedalStageScreen = 6811201;
    ChapterPtr Response;
    int16_t ReqCode = kAnecdoteCode;
    int32_t LevelId = 0;
    engine::Ref<AnecdoteView> Parent;
    void Init(const ChapterPtr& info, int32_t type);
    void OnFunction(int32_t code);
};

class AnecdoteView : public QXSceneViewer<com::tolvo::messages::QX8_ChimenResponse> {
  public:
    static constexpr int32_t SceneId = 97509;
    static constexpr int32_t kDrops = 1, kSweep = 2, kDropTemplate = 3, kChapters = 99;
    static constexpr int32_t kChapterTemplate = 100, kSweepText = 6169, kDropTexts = 20310;
    static constexpr int32_t kStageTip = 51, kDefaultStageScreen = 6811101;
    std::optional<int32_t> Type;
    std::vector<engine::Ref<AnecdoteItem>> items;
    std::vector<engine::Ref<AnecdoteCell>> dropItems;
    void OnFunction();

  protected:
    void _OnInit() override;
};

class AnecdoteView1 : public QXSceneViewer<com::tolvo::messages::QX8_MedalResponse> {
  public:
    static constexpr int32_t SceneId = 97510;
    static constexpr int32_t kSweep = 2, kFirstItem = 10;
    std::vector<engine::Ref<AnecdoteItem>> items;
    void OnFunction();

  protected:
    void _OnInit() override;
};

class AnecdotecustomsPassItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kNumber = 2, kNumberFormat = 10106;
    CheckpointPtr Response;
    qx::Callback<void(engine::Ref<AnecdotecustomsPassItem>)> OnClickThis;
    void Init(const CheckpointPtr& stage, int32_t levelId);
    void OnFunction();
};

class AnecdotecustomsPassConditionPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 6811102;
    static constexpr int32_t kPortraits = 1, kPortraitTemplate = 2, kEvent = 3, kCondition = 4;
    static constexpr int32_t kOpenAnim = 500, kCloseAnim = 501;
    std::function<void()> OnClickItem;
    std::vector<engine::Ref<PlayerPotoItem>> portraits;
    void Init(const CheckpointPtr& stage);
    void OnFunction();
    void OnClose();

  protected:
    void _OnEable() override;
};

class AnecdotecustomsPassView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t kStageTemplate = 100, kPanelMount = 999, kTitle = 52, kTip = 51;
    static constexpr int32_t kMaxStages = 8, kAllDone = 6171;
    std::vector<engine::Ref<AnecdotecustomsPassItem>> items;
    std::string Title;
    int16_t ReqCode = kAnecdoteCode;
    engine::Ref<AnecdotecustomsPassConditionPanel> panel;
    void Init(const std::vector<CheckpointPtr>* list);
    void UpdateData(const std::vector<CheckpointPtr>* list);
    void SetTip(const std::string& text);
    void Clear();
    void PlayAnimOff(std::function<void()> callback) override;
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;

  protected:
    void _OnCachePop() override;

  private:
    void OpenPanel(const CheckpointPtr& stage);
    void PathGrey(int32_t position, const CheckpointPtr& stage);
    bool loading_ = false;
};

class AnecdotecustomsPassView1 : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6811201;
    static constexpr int32_t kNodeTemplate = 50, kEvent = 52, kCondition = 53, kTitle = 54;
    static constexpr int32_t kShowAnim = 502, kMark503 = 503, kGroup = 506, kFade507 = 507;
    static constexpr int32_t kFade508 = 508, kFade509 = 509, kAnchor = 1000, kAllDone = 6171;
    static constexpr int32_t kCurrentMark = 30, kPassedMark = 40, kMarkedStages = 10;
    // How far the generals' row reaches either side of its centre (outer node and half a card),
    // and the half width of the stage the screen is laid out for: the row stays on it.
    static constexpr float kGroupReach = 360.f, kStageHalfWidth = 640.f;
    int16_t ReqCode = kMedalCode;
    std::vector<CheckpointPtr> checkpointInfos;
    CheckpointPtr current;
    int32_t currentIndex = -1;
    // The generals of the current stage, bound as pairs (no text joining them).
    std::vector<std::pair<int32_t, std::string>> generals;
    std::string Title() const;
    void SetTitle(const std::string& title);
    void Init(const std::vector<CheckpointPtr>* list);
    void UpdateData(const std::vector<CheckpointPtr>* list);
    void OnFunction(int32_t code);
    void Clear();
    void PlayAnimOff(std::function<void()> callback) override;

  protected:
    void _OnCachePop() override;

  private:
    void ShowCurrent();
    void FillNodes(size_t k, uint32_t run);
    uint32_t fillRun_ = 0;
};

// Opens a stage's fight through the pre-fight panel: the formation by request code, the stage's
// condition, and the stage fight request.
void OpenAnecdoteFight(int16_t reqCode, const CheckpointPtr& stage);

void RegisterAnecdote();

}  // namespace qx::features::campaign
