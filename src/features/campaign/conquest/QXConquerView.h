#pragma once
// The conquest map (68020): one marker per region showing how far the player has conquered, the
// region being fought, the locked ones with what unlocks the next two, each region's official
// and its waiting resources; a tap opens the region's own screen. Beside it the capture screen
// (68038) and the next region's unlock tip (68008).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "rx/Disposable.h"
#include "state/StateValues.h"
#include "ui/framework/ConquestSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "uirecords/DungeonLevelTipItem.h"

namespace qx {
class nTweenGroup;
}
namespace widgets {
class Panel;
}
namespace qx::shell::mainui {
class QXMainUI;
}

namespace widgets {
class LayoutBase;
}

namespace qx::features::campaign {

enum class QXConquerProgress : int32_t { Unknow = 0, Unlock = 1, Current = 2, Lock = 3 };

// The kinds of a region marker (constant map 20402).
namespace QXMapType {
inline constexpr int32_t Null = 0, Multiple = 1, Single = 10, BigSingle = 11, Special = 20,
                         World = 999;
}

class QXConquerView;

class QXConquerItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kHighlight = 1, kName = 2, kPicture = 3, kTagAnchor = 4;
    static constexpr int32_t kOfficial = 8, kOfficialFrame = 9, kFocus = 10, kCondition = 15;
    static constexpr int32_t kCurrentPicture = 100, kPlaceholderGeneral = 90099;
    static constexpr int32_t kFrameHeld = 9120060, kFrameEmpty = 9120080;
    static constexpr int32_t kNotifySprite = 100, kNotifySpriteSecond = 101;
    // How often a portrait not cached yet is looked for again (seconds).
    static constexpr float kIconRetry = 0.25f;

    int32_t id = 0;
    int32_t cfMapType = 0;
    engine::Ref<QXConquerView> ParentView;

    void Init(int32_t regionId, const std::string& conquerName, int32_t mapType);
    QXConquerProgress State() const { return state; }
    void SetState(QXConquerProgress value);
    void UpdateUnlockCondition(bool visible, const std::string& condition, int32_t index);
    engine::Ref<engine::Transform> GetFocusRoot();
    std::string GetConquerName();
    void AttachNotify(int32_t notifyState);
    void SetNotifySprite(int32_t notifyState, IQXRefData& table);
    void Garrison(int32_t generalId);
    void OnFunction();
    // The notice animation, when the template gives one.
    engine::Ref<nTweenGroup> Notice() const { return ntw; }

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    QXConquerProgress state = QXConquerProgress::Unknow;
    engine::Ref<nTweenGroup> ntw;
    // Waits for the official's portrait while the general icons are still being cached.
    rx::DisposablePtr iconWait_;
};

class QXConquerView : public QXSceneViewerNoneResponse,
                      public IPlayerUpdateListener,
                      public IConquerCapture {
  public:
    static constexpr int32_t SceneId = 68020, CaptureScreen = 68038, UnlockScreen = 68008;
    static constexpr int32_t SatrapScreen = 68007, LevelMapScreen = 68040, CityScreen = 68010;
    static constexpr int32_t kGround = 2, kPanel = 3, kFightTag = 4, kMarkerBase = 100;
    static constexpr int32_t kNames = 20401, kTypes = 20402, kPictures = 20403, kSlots = 20404;
    static constexpr int32_t kHints = 20405, kGotos = 20406, kConditions = 20407;
    static constexpr int32_t kConditionFormat = 20409, kConditionColours = 20410;
    static constexpr float kBorder = 0.3f, kTapStrength = 12, kSpringDelay = 0.2f;
    static constexpr int32_t kLoadPriority = 50, kRegionButtonsTemplate = 6801002;
    // The room left between the HUD's parts and the map's window, and the narrowest window.
    static constexpr float kHudGap = 12, kMinWindow = 480;

    int32_t CurrentDungeonId() const { return currentDungeonId; }
    int32_t RealDungeonId() const { return realDungeonId; }
    int32_t NextDungeonId() const { return nextDungeonId; }

    void UpdateDungeonMap(int32_t dungeonId);
    void updateDungeonProgress();
    void OnGoToDungeon(int32_t dungeonId);
    void OnFunction(QXConquerItem& item);
    // The marker of a region (1 to the slot count; a negative id: the current region).
    engine::Ref<QXConquerItem> GetConquerItem(int32_t conquerId);
    // The markers the map shows, in region order.
    std::vector<engine::Ref<QXConquerItem>> ShownMarkers();
    void MoveTo(const engine::Ref<engine::Transform>& target, bool isSpring,
                std::function<void()> onFinish, float speed);
    void RepositionFightTag(const engine::Ref<engine::Transform>& anchor);
    void LoadSingleCityComponent(int32_t dungeonId);

    void CaptureSingleConquer(int32_t id) override;
    void CaptureDungeonLevel(const std::shared_ptr<const void>& path) override;

    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnForceground(bool topViewerIsfullScreen) override;
    void _OnCachePush() override;
    void _OnCachePop() override;
    void _OnDestroy() override;
    void HandleGotoExtraEvent(int32_t extraId) override;

  private:
    static void ChangeReturnIcon();
    engine::Ref<QXConquerItem> MarkerAt(int32_t regionId);
    void FinishMove();
    void FitMapToStage();
    void ClearOfHud(widgets::Panel& map);
    void FitGround(widgets::Panel& map);
    // The HUD lays its columns out again as its buttons come (the function list, the pushed
    // buttons): the window follows each new layout.
    void FollowHudLayouts();
    void StopFollowingHudLayouts();
    void RefitWindow();
    // Where the panel goes for `target` to stand at its window's centre; none without a
    // clipping panel or a target.
    std::optional<engine::Vector3> PanelOffsetTo(const engine::Ref<engine::Transform>& target);
    static void LoadRegionButtons(const engine::Ref<shell::mainui::QXMainUI>& hud,
                                  const engine::Ref<engine::Transform>& parent);

    int32_t currentDungeonId = -1;
    int32_t realDungeonId = 0;
    int32_t nextDungeonId = 0;
    engine::Ref<QXRefBehaviour> singleCityComponent_;
    bool _loading = false;
    std::vector<std::function<void()>> _moveFinish;
    bool registered_ = false;
    std::vector<std::pair<engine::Ref<widgets::LayoutBase>, int>> hudLayouts_;
};

// After a region is taken: its name, the holding region, and the way to either.
class QXConquerCapatureView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68038;
    static constexpr int32_t kHolders = 20408, kLine1 = 21501, kLine2 = 21502, kLine3 = 21503;
    void SetDungeonId(int32_t v);
    void OnFunction(int32_t keyCode);
    int32_t SingleDungeonId() const { return singleDungeonId; }
    int32_t MutilDungeonId() const { return mutilDungeonId; }

  private:
    int32_t singleDungeonId = 0;
    int32_t mutilDungeonId = 0;
};

// The next region's tip: what it is and where to go to unlock it.
class QXConquerUnlockView : public QXSceneViewer<com::tolvo::messages::DungeonLevelTipItem> {
  public:
    static constexpr int32_t SceneId = 68008;
    void OnFunction();

  protected:
    void _OnInit() override;
};

void RegisterConquerViews();

}  // namespace qx::features::campaign
