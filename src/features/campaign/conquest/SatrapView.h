/*
 * Declares the screen for one conquered region and three smaller behaviours: general cards, output
 * rows and a detail panel. Cards and rows hold std::function callbacks whose signatures line up
 * with the view's ShowDesc, OnClickCard and OutputItemClick, so taps can travel up without the
 * children knowing the view. The region record is shared by pointer between the view and the
 * cards. Card progress is judged by comparing an expected count with the cards made so far, so
 * those two fields have to be kept in step.
 */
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
#include "state/StateValues.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
// Declared without its header because this file names the type only as the argument of an
// engine::Ref member.
class FeedbackInformationContrl;
}

namespace qx::features::campaign {

class SatrapView;

// One of the player's generals on the list. It follows the general's governed region
// (attribute 36), so the marks move when an appointment lands.
class SatrapGeneralItem : public QXRefBehaviour,
                          public IUpdateListener<GeneralItemPtr, int32_t>,
                          public IGeneralUpdateListener {
  public:
    static constexpr int32_t kSatrapMark = 8, kGoverns = 9, kPortrait = 100;
    static constexpr int32_t kTrigger = 1000, kGuideBase = 500000, kGovernsSuffix = 6017;
    static constexpr int32_t kIntro = 29, kPrefect = 36;
    // Not the view's constant of the same name: SatrapView::kCardTemplate is 10. The ids belong to
    // their class, so qualify them when using them from outside.
    static constexpr int32_t kCardTemplate = 100030000, kCardHidden = 21;
    static constexpr float kCardScale = 0.8f;

    // Both callbacks start empty, and calling an empty std::function throws, so assign them before
    // a tap can arrive or test them first.
    std::function<void(const std::string&)> OnShowDesc;
    std::function<void(const GeneralItemPtr&, bool, engine::Ref<engine::Transform>)> OnClickCard;
    // Shared ownership keeps this record alive even after the view has taken a newer one, so a
    // card that isn't given the new pointer goes on reading the old region.
    std::shared_ptr<com::tolvo::messages::QX8_DungeonResponse> response;

    void SetGeneral(const GeneralItemPtr& general);
    // Returns the member itself, not a copy. Copy the pointer if it must outlast a later change of
    // this card's general.
    const GeneralItemPtr& General() const { return general_; }
    void FillData(const GeneralItemPtr& general);
    void UpdateData(int32_t prefectDungeonId);
    void OnAppoint();
    ~SatrapGeneralItem() override;
    const engine::Ref<QXGeneralCard>& PortraitCard() const { return halfImage_; }

    void UpdateGeneralAttribute(const AttributeValue& value, const AttributeValue& oldValue,
                                int32_t generalId, int32_t attribute,
                                AttributeValueType valueType) override;
    std::optional<int32_t> ListenedGeneralId() const override;
    // Changes to the whole general or to the list are ignored here; this item's reaction to data
    // runs through UpdateGeneralAttribute.
    void UpdateItem(const GeneralItemPtr&, const int32_t&, EUpdateType) override {}
    void UpdateItemList(OrderedMap<int32_t, GeneralItemPtr>&) override {}

  protected:
    void _OnDestroy() override;

  private:
    void unregister();
    void bindPortrait();
    GeneralItemPtr general_;
    engine::Ref<QXGeneralCard> halfImage_;
    bool cardRequested_ = false;
    bool registered_ = false;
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
    // Starts false and is private, so outside code has to go through SetActive to change it.
    bool active = false;
};

// What an output yields, opened from an active row.
class SatrapOutPutDetailPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kTitle = 2, kTimes = 3, kDetail = 4;
    static constexpr int32_t kOpen = 1000, kClose = 1001;
    // The texts come as times, title, detail, while the element ids above run title, times,
    // detail. All three are strings, so a swapped pair still compiles and simply shows in the
    // wrong place.
    void Init(int32_t iconId, const std::string& times, const std::string& title,
              const std::string& detail);
    void Hide();

  protected:
    // The spelling has to match the base class's method; because of override, correcting it here
    // alone would stop the build.
    void _OnEable() override;
};

class SatrapView : public QXSceneViewer<com::tolvo::messages::QX8_DungeonAllResponse> {
  public:
    using Region = std::shared_ptr<com::tolvo::messages::QX8_DungeonResponse>;
    static constexpr int32_t SceneId = 68007, LevelMapScreen = 68040;
    static constexpr int32_t kList = 2, kGrid = 4, kCardTemplate = 10, kAwards = 7, kForces = 20;
    static constexpr int32_t kOutputs = 21, kOutputScroll = 22, kOutputTemplate = 6800702;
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
    // kAppointSound has the same number as SceneId but is a constant of its own; changing one does
    // not change the other.
    static constexpr int32_t kCardsPerFrame = 8, kPveEmbattle = 1, kAppointSound = 68007;
    static constexpr float kOutputStep = 0.5f, kAwardInterval = 0.55f, kRowStep = 90.0f;
    static constexpr int32_t kDetailTemplate = 6800703, kSuccessEffect = 110200;
    static constexpr int32_t kLoadPriority = 50, kOfferByRegion = 10011;
    static constexpr int8_t kGuideCondition = 30, kGuideAdvance = 5;

    void SetDungeonId(int32_t id);
    int32_t DungeonId() const { return dungeonId; }
    void OnFunction(int32_t eventId);
    void OnClickCard(const GeneralItemPtr& general, bool isSelect,
                     const engine::Ref<engine::Transform>& selectParent);
    void ShowDesc(const std::string& text);
    void OutputItemClick(SatrapOutputItem& row);
    void GeneralTalk(int32_t eventId, int32_t flagId, int32_t state);

    // Exposes the live vector. Adding a card may reallocate it, so don't hold iterators or element
    // references across frames.
    const std::vector<engine::Ref<SatrapGeneralItem>>& Cards() const { return satrapGeneralItems; }
    // The rows of the last output list, in its order.
    std::vector<engine::Ref<SatrapOutputItem>> Outputs() const;
    // With 20 generals expected and 8 cards made this is false; it turns true at 20. Both counts
    // start at zero, so it is also true before anything has been set up and does not prove that
    // there are cards.
    bool AllCardsMade() const {
        return allGeneralCount == static_cast<int32_t>(satrapGeneralItems.size());
    }
    const GeneralItemPtr& CurrentSelect() const { return currentSelect; }
    int32_t BtnFlag() const { return btnFlag; }
    bool IsBorrowGeneral() const { return isBorrowGeneral; }
    const std::vector<engine::Ref<engine::GameObject>>& DriveAnimations() const {
        return driveAnimations;
    }
    const engine::Ref<SatrapOutPutDetailPanel>& DetailPanel() const { return detailPanel; }

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void _OnDestroy() override;
    void _OnDisable() override;
    void _OnHandleCachePop() override;
    void HandleGotoExtraEvent(int32_t extraId) override;

  private:
    void InitView();
    void InitSelfGeneral();
    void MakeCards();
    void BindOutputs(bool first);
    void OutputsBound(bool first);
    void AnimateOutputs(size_t from, bool target);
    void LocalChange(const GeneralItemPtr& general);
    void ResetSelectState();
    void AfterListClosed();
    void TalkHiden();
    void ShowPortrait(int32_t icon, int32_t side);
    int32_t RegionId() const;
    OutPtr OnDriveOut(const InputPtr& input);
    void PlaySuccess(int32_t region);
    void ShowDetail(const com::tolvo::messages::OutputData& data);

    Region response;
    std::vector<engine::Ref<SatrapOutputItem>> outputItems;
    size_t shownRows_ = 0;
    bool bindingOutputs_ = false, rebindOutputs_ = false, firstPending_ = false;
    // Holds one entry per key, so a repeated key never adds a second entry, and iteration runs in
    // ascending key order.
    std::map<int32_t, int8_t> driveSuccess;
    std::vector<engine::Ref<engine::GameObject>> driveAnimations;
    engine::Ref<FeedbackInformationContrl> awardLines_;
    engine::Ref<SatrapOutPutDetailPanel> detailPanel;
    bool detailLoading_ = false;
    // A single slot, not a queue: storing another output here lets go of the one that was waiting.
    std::shared_ptr<com::tolvo::messages::OutputData> pendingDetail_;
    int32_t dungeonId = 0;
    bool isBorrowGeneral = false;
    std::vector<engine::Ref<SatrapGeneralItem>> satrapGeneralItems;
    std::vector<GeneralItemPtr> pendingGenerals_;
    // Has to be the full number of cards expected, not the number made so far, since AllCardsMade
    // compares it with the size of satrapGeneralItems.
    int32_t allGeneralCount = 0;
    GeneralItemPtr currentSelect;
    GeneralItemPtr initGeneralItem;
    bool isCurrentSatrap = false;
    int32_t btnFlag = 0;
    bool shownOnce_ = false;
    GameEventHandler driveOut_;
    // The number inside carries no meaning; the lifetime does. A weak_ptr taken from it expires
    // when the view is destroyed or the token replaced, provided nobody else keeps a shared_ptr,
    // so a late callback can notice without touching the view.
    std::shared_ptr<int> handlerToken_ = std::make_shared<int>(0);
    // Members are destroyed in reverse order, so the two rx handles go before handlerToken_ and
    // driveOut_. Keep that in mind when moving fields.
    rx::DisposablePtr outputRoutine_;
    rx::DisposablePtr talkTimer_;
};

// Including this header registers nothing; the function has to be called.
void RegisterSatrapView();

}  // namespace qx::features::campaign
