/*
 * Declares the widget for one slot and the view that arranges those widgets, keeps the current
 * choice and holds the panels behind the tabs. A slot's data lives in a shared record: the widget
 * keeps a pointer to it, and the slot panels are handed the widget and read the record from there.
 * The view holds its panels as Refs next to one loading flag for each, and gives tab, set and
 * resonance type separate numberings that must not be mixed.
 */
#pragma once
// The equipment slots of the equipment page in four sets (quality, refine, strengthening and
// gem views of the same slots), the selected slot, the resonance grades with their effects and
// the resonance information panel. EquipSubItem draws one slot.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"

namespace com::tolvo::messages {
class QX8_WuQiBagResponse;
class QX8_WuQiDetailResponse;
class QX8_WuQiIndexResponse;
class QX8_WuQiResonateResponse;
}  // namespace com::tolvo::messages

namespace qx {
class AttributeLabelItem;
}

namespace qx::features::gear {

using SlotRecord = std::shared_ptr<com::tolvo::messages::QX8_WuQiIndexResponse>;
using ResonateRecord = std::shared_ptr<com::tolvo::messages::QX8_WuQiResonateResponse>;
using ResonateRecords = std::vector<ResonateRecord>;

// These values number the tabs and are not resonance types: Intensify is 1 and Refine is 2 here,
// while showResonateTab takes 0 for strengthening and 1 for refine. Casting one numbering to the
// other would open the wrong page.
enum class ShowPanelType : int8_t {
    EquipSlotPanel = 0,
    EquipSlotIntensifyPanel = 1,
    EquipSlotRefinePanel = 2,
    EquipSlotInlayPanel = 3
};
// Names the set on show, not the tab panel, so it stays a type of its own beside ShowPanelType.
// ResonateTypeOf is the place where a set becomes a resonance type; a cast is no substitute.
enum class ShowViewType : int8_t { Technology = 0, Innovation = 1, Master = 2, Crystal = 3 };

class EquipSubItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kLevel = 1, kIcon = 2, kFrame = 3, kGemIcon = 4, kGemLevel = 7;
    static constexpr int32_t kStars = 10, kFirstStar = 11, kGemFrame = 20, kCanEquip = 23;
    static constexpr int32_t kBetter = 24, kSlotName = 25, kName = 26, kRefineLevel = 27;
    static constexpr int32_t kEffect = 30, kGemEffect = 40;
    static constexpr const char* kEmptySocket = "111111";

    // Shared, not owned by the widget alone, and it may be empty, so the panels test it before
    // use. Their button handlers read it again at the press instead of keeping their own copy, so
    // a record assigned here later is the one the next request is built from.
    SlotRecord wuQiIndexResponse;
    Callback<void(EquipSubItem&)> CallBack;

    ShowPanelType CurrentOpeartionView() const { return currentOpeartionView_; }
    void Init(const SlotRecord& slot, ShowViewType set);
    void HaveEquip(const std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>& item);
    void FillGemData(int32_t index,
                     const std::shared_ptr<com::tolvo::messages::QX8_WuQiDetailResponse>& gem);
    void ShowFeatruePart(ShowPanelType type);
    OutPtr RefreshEquipUI(const InputPtr& input);
    void OnFunction();
    // Whether the can-equip marker is shown.
    bool CanEquip();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    // Starts at the equip tab, value 0, which is what CurrentOpeartionView returns until something
    // assigns another type.
    ShowPanelType currentOpeartionView_ = ShowPanelType::EquipSlotPanel;
    GameEventHandler refreshHandler_;
};

// Forward declarations are enough because this header holds the panels only by Ref and pointer. A
// source that calls into a panel has to include that panel's own header.
class EquipSlotPanel;
class EquipSlotIntensifyPanel;
class EquipSlotRefinePanel;
class EquipSlotInlayPanel;
class EquipFeatureCombinePanel;

class EquipOperationView : public QXRefBehaviour {
  public:
    enum class ViewType : int8_t { Feature = 0, AdditionInfo = 1 };

    static constexpr int32_t kMarkers[4] = {100, 200, 300, 400};
    // The chosen mark over each set tab.
    static constexpr int32_t kTabMarks[4] = {601, 602, 603, 604};
    static constexpr int32_t kFeatureTrigger = 200, kStartTrigger = 500, kGradeText = 501;
    static constexpr int32_t kRankImage = 505, kInlayImage = 506, kPanelMount = 10000;
    // This pair holds the same numbers as kOpenTween and kCloseTween below, and kFeatureTrigger
    // equals the second entry of kMarkers. A bare number therefore does not tell which constant is
    // meant, so use the names.
    static constexpr int32_t kResonateOpening = 3332, kResonateClosing = 3333;
    static constexpr int32_t kResonatePanel = 10001, kHighlight = 10002, kLowerArea = 10003;
    static constexpr int32_t kUpperArea = 10004, kCurrentImage = 10005, kNextImage = 10006;
    static constexpr int32_t kResonateTrigger = 20002, kCurrentList = 20004, kNextList = 20005;
    static constexpr int32_t kRow = 20006, kNextDescription = 20007, kLevelText = 20008;
    static constexpr int32_t kNextLevelText = 20009, kNextBlock = 20010, kLowerTitle = 20011;
    static constexpr int32_t kLowerNext = 20012, kUpperTitle = 20014, kUpperNext = 20015;
    static constexpr int32_t kOpenTween = 3332, kCloseTween = 3333;
    static constexpr int32_t kEffectTemplate = 110020, kGemEffectTemplate = 110021;
    static constexpr int32_t kEffectPriority = 50;
    // Counting both ends, 10 to 17 covers eight elements. A loop over them needs <= with the last
    // constant, or the eighth is left out.
    static constexpr int32_t kFirstSlotElement = 10, kLastSlotElement = 17;

    // Empty until an owner assigns it, and calling an empty std::function throws
    // std::bad_function_call, so test it before the call.
    std::function<void(const SlotRecord&)> OnSelectEquip;
    engine::Ref<engine::Transform> SubPanelParent;
    engine::Ref<engine::Transform> SubPanelParent1;
    ShowViewType currentShowViewType = ShowViewType::Technology;
    std::vector<SlotRecord> slots;
    ResonateRecords resonates;
    ResonateRecords ResonateList;
    // A Ref, not an owning pointer, so it has to be tested before each use: the widget can be gone
    // or nothing may be selected yet.
    engine::Ref<EquipSubItem> currentPitchOn;
    // The newest slot from an answer; the four sets read the same record.
    SlotRecord updateIndexResponse;
    std::vector<engine::Ref<AttributeLabelItem>> labelItems, labelItems1;
    engine::Ref<EquipSlotPanel> esp;
    engine::Ref<EquipSlotIntensifyPanel> esip;
    engine::Ref<EquipSlotRefinePanel> esrp;
    engine::Ref<EquipSlotInlayPanel> esip1;
    engine::Ref<EquipFeatureCombinePanel> equipFeatureCombinePanel;

    void Init(const std::vector<SlotRecord>* slotList, ViewType mode,
              std::function<void()> callback);
    void ShowGradeLevel(const ResonateRecords& list);
    void OnResonateTrigge();
    void UpdateData(const SlotRecord& slot);
    void PitchOn(const SlotRecord& slot);
    void ItemClick(EquipSubItem& item);
    void OnFunction(int32_t keyCode);
    // Each of the four handlers fixes a resonance type and an area. Types 0 and 1, strengthening
    // and refine, pass true for the upper area; types 2 and 3, rank and inlay, pass false for the
    // lower one.
    void OnResonateIntensify() { showResonateTab(0, true); }
    void OnResonateRefine() { showResonateTab(1, true); }
    void OnResonateRank() { showResonateTab(2, false); }
    void OnResonateInlay() { showResonateTab(3, false); }
    void Hide();
    // The slot panel tabs.
    void OnEquip();
    void OnIntensify();
    void OnRefine();
    void OnInlay();
    void ShowFeatrueView(ShowPanelType type);
    // Shows the combine panel's section of the current set.
    void LoadChildWindow(EquipFeatureCombinePanel* panel);

    int32_t GetElementIndex(const com::tolvo::messages::QX8_WuQiIndexResponse& slot) const;
    // The slot widget at an element of this view; empty when the element holds none.
    engine::Ref<EquipSubItem> SlotAt(int32_t element);
    // The resonance type shown with a set.
    static int8_t ResonateTypeOf(ShowViewType set);

  protected:
    void _OnAwake() override;

  private:
    void showEffect(const com::tolvo::messages::QX8_WuQiResonateResponse& entry);
    void showResonateTab(int8_t type, bool upper);
    void showResonateInfo(const ResonateRecords& entries, bool upper);
    void updateSubPanel();
    void showPanelMount();
    // Hides the loaded slot panels but `keep`.
    void hidePanelsBut(const engine::Object* keep);
    // Takes the field and its flag by reference, so one body can serve four panel types while each
    // keeps its own state. Pass the pair that belongs together. The template is only declared
    // here, so its definition must be visible wherever a call instantiates it.
    template <class Panel>
    void showPanel(engine::Ref<Panel>& field, bool& loading, ShowPanelType type);
    bool espLoading_ = false, esipLoading_ = false, esrpLoading_ = false, esip1Loading_ = false;
    bool combineLoading_ = false;
    void bindLines(int32_t list, std::vector<engine::Ref<AttributeLabelItem>>& rows,
                   const std::vector<std::string>& lines);
};

void RegisterEquipOperationView();

}  // namespace qx::features::gear
