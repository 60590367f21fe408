/*
 * Declares a panel and a screen that work from the same slot records. The panel gives each record
 * to a ChildSkillItem, and the all-abilities view reads the records back from those items, so it
 * shows what the panel shows. Clicks leave through OnClickSkillItem, which the panel passes on to
 * its items. StateOfSlot is the shared rule for how a slot looks.
 */
#pragma once
// The cultivation sub-panel of the basic panel: progress and gains, the next step's cost on a
// currency bar, the cultivation request (232 kind 1, or 2 once the info has a state), and the
// child's ability slots; the slot widget, and the all-abilities screen 6091301 with its rows.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "features/heirs/children/ChildPanels.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/ChildrenCultureInfo.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/CostBar.h"

namespace qx::features::heirs {

using SkillRecord = std::shared_ptr<hmsg::QX8_GeneralSkillResponse>;

// Locked has no skill and is not activated, Open is activated but empty, and Filled has a skill
// id.
enum class SlotState { Locked, Open, Filled };
SlotState StateOfSlot(const hmsg::QX8_GeneralSkillResponse& slot);

class ChildSkillItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kScaleTween = 1000, kIcon = 2, kOpenMark = 3, kTypeName = 4, kLock = 5,
                             kOpenTips = 6;
    static constexpr int32_t kTypeNames = 10018, kLockedHint = 7093;

    SkillRecord Resp;
    Callback<void(engine::Ref<ChildSkillItem>)> OnClickSkillItem;

    void Init(const SkillRecord& slot);
    // Redraws from the record already held; with none held it does nothing.
    void RestInit() { Init(Resp); }
    void OnFunction(int32_t code);
    void PlayTween();
};

class ChildCultivatePanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kCultivateButton = 5, kBreakButton = 6, kAbilitiesButton = 7,
                             kCostMount = 10, kTitle = 11, kAttributes = 50, kAttributeRow = 51,
                             kSlots = 80, kSlotTemplate = 81, kProgress = 100, kClan = 101,
                             kCategory = 102, kCategorySprite = 103;
    static constexpr int32_t kSendCode = 100, kAllAbilitiesCode = 101;

    std::shared_ptr<hmsg::ChildrenCultureInfo> Resp;
    std::vector<SkillRecord> _skills;
    std::vector<engine::Ref<ChildSkillItem>> _childSkills;
    // Set this before Init, because items receive their copy while the list is built. It is called
    // with the clicked item, or with an empty reference when the all-abilities screen asks to
    // modify.
    Callback<void(engine::Ref<ChildSkillItem>)> OnClickSkillItem;
    std::vector<engine::Ref<AttributeLabelItem>> attributeLabelItems;
    CostBar costBar;
    // Slot positions, counted from 1, waiting for the next UpdateData to play them; unset when
    // nothing waits. They are stored unchecked and range-tested when used.
    std::optional<std::vector<int32_t>> changeIndexs;

    void Init(const ChildRecord& child, const std::shared_ptr<hmsg::ChildrenCultureInfo>& info);
    void UpdateData();
    void OnFunction(int32_t code);
    const ChildRecord& Current() const { return current_; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    GameEventHandler SkillChangeHandler();
    OutPtr GeneralSkillChange(const InputPtr& in);
    void onAffordable(bool enough);
    ChildRecord current_;
};

class ChildSkillPreviewItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kBlock = 1, kName = 2, kIcon = 4, kDesc = 5, kTypeName = 6,
                             kOpenText = 100, kLockedText = 200;
    static constexpr int32_t kOpenFormat = 7095, kLockedFormat = 22013;
    // Position counted from 1. Set it before Init, which writes it into the text of an open slot.
    int32_t Index = 0;
    void Init(const SkillRecord& slot);
};

class ChildAllAbilityView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6091301;
    static constexpr int32_t kRows = 1, kRowTemplate = 2, kCloseCode = 100;
    std::vector<engine::Ref<ChildSkillPreviewItem>> childSkillPreviewItems;
    // Runs after the view has closed on kCloseCode; it may be left empty.
    Callback<void()> OnModify;

    void Init(const std::vector<engine::Ref<ChildSkillItem>>& slots);
    void OnFunction(int32_t code);
};

void RegisterCultivatePanel();

}  // namespace qx::features::heirs
