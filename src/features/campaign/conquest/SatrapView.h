#pragma once
// The satrap of a conquered region (68007): the region's holder, forces and outputs, its satrap
// with a speech bubble, the player's generals to appoint, change or dismiss one, and the fight
// that drives out an enemy satrap. The server decides; the screen asks (158 kinds 16, 18, 19)
// and shows the region record that comes back.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXTickHelper.h"
#include "network/GameEventManager.h"
#include "protocol/OutputData.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonResponse.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::campaign {

class SatrapView;

// One of the player's generals on the list.
class SatrapGeneralItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kSatrapMark = 8, kGoverns = 9, kName = 11, kPortrait = 100;
    static constexpr int32_t kTrigger = 1000, kGuideBase = 500000, kGovernsSuffix = 6017;
    static constexpr int32_t kIntro = 29, kPrefect = 36;

    std::function<void(const std::string&)> OnShowDesc;
    std::function<void(const GeneralItemPtr&, bool, engine::Ref<engine::Transform>)> OnClickCard;
    std::shared_ptr<com::tolvo::messages::QX8_DungeonResponse> response;

    void SetGeneral(const GeneralItemPtr& general);
    const GeneralItemPtr& General() const { return general_; }
    void FillData(const GeneralItemPtr& general);
    void UpdateData(int32_t prefectDungeonId);
    void OnAppoint();

  private:
    GeneralItemPtr general_;
};

// One output of the region.
class SatrapOutputItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kIcon = 2, kDesc = 3, kExtra = 40, kHighlight = 100;
    std::shared_ptr<com::tolvo::messages::OutputData> Response;
    std::function<void(SatrapOutputItem&)> OnClickItem;
    int32_t Index = 0;

    void Init(const std::shared_ptr<com::tolvo::messages::OutputData>& data);
    bool IsActive() const { return active; }
    void SetActive(bool isActive);
    void OnFunction();

  private:
    bool active = false;
};

class SatrapView : public QXSceneViewer<com::tolvo::messages::QX8_DungeonAllResponse> {
  public:
    using Region = std::shared_ptr<com::tolvo::messages::QX8_DungeonResponse>;
    static constexpr int32_t SceneId = 68007, LevelMapScreen = 68040;
    static constexpr int32_t kList = 2, kGrid = 4, kCardTemplate = 10, kAwards = 7, kForces = 20;
    static constexpr int32_t kOutputs = 21, kOutputScroll = 22, kOutputTemplate = 23;
    static constexpr int32_t kDriveOut = 101, kChange = 102, kAppoint = 103, kConfirm = 106;
    static constexpr int32_t kEmptyPortrait = 201, kPortrait = 202, kNamePlate = 203;
    static constexpr int32_t kSelection = 204, kSatrapName = 301, kRegionName = 302;
    static constexpr int32_t kRegionName2 = 303, kHolder = 304, kIntro = 305, kConfirmLabel = 306;
    static constexpr int32_t kSpeech = 401, kBubble = 501, kListOpen = 502, kListClose = 503;
    static constexpr int32_t kCloseAnim = 1000, kAnimations = 9999;
    static constexpr int32_t kHolderPrefix = 6018, kForcesPrefix = 6019, kDismissText = 6020;
    static constexpr int32_t kAppointText = 6021, kNoOutputHint = 6108, kOutputHint1 = 6109;
    static constexpr int32_t kOutputHint2 = 6110, kRegionNames = 20401;
    static constexpr int8_t kAskState = 19, kAppointKind = 16, kDriveOutKind = 18;
    static constexpr int32_t kCardsPerFrame = 8, kPveEmbattle = 1, kAppointSound = 68007;
    static constexpr float kOutputStep = 0.5f;

    void SetDungeonId(int32_t id);
    int32_t DungeonId() const { return dungeonId; }
    void OnFunction(int32_t eventId);
    void OnClickCard(const GeneralItemPtr& general, bool isSelect,
                     const engine::Ref<engine::Transform>& selectParent);
    void ShowDesc(const std::string& text);
    void OutputItemClick(SatrapOutputItem& row);
    void GeneralTalk(int32_t eventId, int32_t flagId, int32_t state);

    const std::vector<engine::Ref<SatrapGeneralItem>>& Cards() const { return satrapGeneralItems; }
    const std::vector<engine::Ref<SatrapOutputItem>>& Outputs() const { return outputItems; }
    bool AllCardsMade() const {
        return allGeneralCount == static_cast<int32_t>(satrapGeneralItems.size());
    }
    const GeneralItemPtr& CurrentSelect() const { return currentSelect; }
    int32_t BtnFlag() const { return btnFlag; }
    bool IsBorrowGeneral() const { return isBorrowGeneral; }

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void _OnDestroy() override;
    void HandleGotoExtraEvent(int32_t extraId) override;

  private:
    void InitView();
    void InitSelfGeneral();
    void MakeCards();
    void BindOutputs(bool first);
    void AnimateOutputs(size_t from, bool target);
    void LocalChange(const GeneralItemPtr& general);
    void ResetSelectState();
    void AfterListClosed();
    void TalkHiden();
    int32_t RegionId() const;
    OutPtr OnDriveOut(const InputPtr& input);

    Region response;
    std::vector<engine::Ref<SatrapOutputItem>> outputItems;
    std::map<int32_t, int8_t> driveSuccess;
    int32_t dungeonId = 0;
    bool isBorrowGeneral = false;
    std::vector<engine::Ref<SatrapGeneralItem>> satrapGeneralItems;
    std::vector<GeneralItemPtr> pendingGenerals_;
    int32_t allGeneralCount = 0;
    GeneralItemPtr currentSelect;
    GeneralItemPtr initGeneralItem;
    bool isCurrentSatrap = false;
    int32_t btnFlag = 0;
    bool shownOnce_ = false;
    GameEventHandler driveOut_;
    std::shared_ptr<int> handlerToken_ = std::make_shared<int>(0);
    rx::DisposablePtr outputRoutine_;
    rx::DisposablePtr talkTimer_;
};

void RegisterSatrapView();

}  // namespace qx::features::campaign
