#pragma once
// The ability study (screen 60913): the child's slots, its masters (ordinary generals, filtered by
// soldier type and the study conditions), the chosen master's abilities (232 kind 4, answered
// 397 kind 4), placing and taking out abilities with their summed cost, and the save dialog
// (6091302) when the player leaves with changes, which sends 232 kind 5.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "features/heirs/children/ChildPanels.h"
#include "features/heirs/children/CultivatePanel.h"
#include "features/heirs/children/StudyEdit.h"
#include "protocol/QX8_ChildrenResponse.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::heirs {

class ChildStudySkillItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kIcon = 3, kTypeName = 4, kUnstudiableMark = 5, kDesc = 6,
                             kStatus = 7, kFreeMark = 8, kCosts = 100;
    static constexpr int32_t kChosenText = 6261, kHeldText = 6260;

    StudySkillRecord Resp;
    Callback<void(engine::Ref<ChildStudySkillItem>)> OnClickAction;
    std::vector<engine::Ref<ItemData6>> itemDatas;
    OrderedMap<std::string, int32_t> reqNumDict;
    bool IsUnLock = false, IsNotStudy = false, IsStudy = false, IsSelect = false;

    void Init(const StudySkillRecord& d, int32_t childId);
    // The available amounts against what the chosen abilities already take.
    void OnCostChange(const OrderedMap<std::string, int32_t>& committed);
    void CheckStudyAbility(const StudyEdit& edit, const ChildRecord& child);
    void OnFunction(int32_t code);
};

class ChildMasterCardItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kSelected = 1, kMount = 2, kScale = 100;
    static constexpr int32_t kCardTemplate = 100030000;

    ChildRecord Resp;
    Callback<void(const ChildRecord&)> OnClickMaster;

    void Init(const ChildRecord& master);
    void Select(bool selected);
    engine::Ref<QXGeneralCard> Card() const { return card_; }

  private:
    engine::Ref<QXGeneralCard> card_;
    bool isLoading_ = false;
};

class ChildAbillityStudyView : public QXSceneViewer<hmsg::QX8_ChildrenResponse>,
                               public IChildStudyView {
  public:
    static constexpr int32_t kAllFilter = 1, kCostBlock = 4, kCostCells = 6, kSlots = 20,
                             kSlotTemplate = 21, kMasters = 50, kMasterTemplate = 51,
                             kMasterPanel = 52, kMasterScrollFrames = 3, kAbilities = 80,
                             kAbilityTemplate = 81, kChildIcon = 90, kBarredMarkBase = 100,
                             kBarredColliderBase = 110, kFlyers = 2, kFlyer = 3;
    static constexpr float kFlyTime = 0.25f;
    static constexpr int32_t kAllAbilitiesCode = 100, kLeaveCode = 101, kHelpCode = 102;
    static constexpr int32_t kHelpText = 6267, kEmptySlotText = 6258, kLockedText = 6263,
                             kUnstudiableText = 6262, kHeldText = 7097, kChosenText = 6261,
                             kFullOwnText = 6264, kFullText = 6265, kNoSlotText = 6268;
    // The flash of the full slots (element 6 of a slot is its opening tip).
    static constexpr int32_t kSlotFlashTween = 1001;

    std::vector<engine::Ref<ChildSkillItem>> childSkillItems;
    std::vector<engine::Ref<ChildStudySkillItem>> childStudySkillItems;
    std::vector<engine::Ref<ChildMasterCardItem>> childMasterCardItems;
    std::vector<engine::Ref<ItemData6>> itemDatas;
    engine::Ref<ChildMasterCardItem> _selectItem;
    int32_t currentSoldiersType = -1;
    std::set<int32_t> limitSolider;

    // IChildStudyView
    void SetStudyData(std::shared_ptr<ResourceList> topResources,
                      std::shared_ptr<SkillDict> serverSkills, std::string studyLimit) override;
    void Init(const ChildRecord& child) override;

    void OnFunction(int32_t code);
    void SelectionSkill(const engine::Ref<ChildStudySkillItem>& row);
    void ClickCardRequset(const ChildRecord& master);
    bool CheckSkillChange(bool isBack);
    std::vector<ChildRecord> TopGenerals(int32_t type);
    void CheckCost();
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;

    const ChildRecord& Child() const { return child_; }
    StudyEdit* Edit() const { return edit_.get(); }
    // The saving step the save dialog calls.
    void Save();

  protected:
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void removeFromSlot(const engine::Ref<ChildSkillItem>& slot);
    // The placed ability's icon flies from its row to the slot, whose own icon waits unseen.
    void flyIcon(const engine::Ref<ChildStudySkillItem>& row,
                 const engine::Ref<ChildSkillItem>& slot);
    void bindSlots();
    void bindMasters();
    void hint(int32_t text);
    void topResources(bool add);

    ChildRecord child_;
    std::unique_ptr<StudyEdit> edit_;
    std::shared_ptr<ResourceList> topResources_;
    std::shared_ptr<SkillDict> serverSkills_;
    std::string studyLimit_;
    bool topAdded_ = false;
};

// The save dialog: one row per changed slot, the cost of each new ability against what the
// player owns, saving only when everything is affordable.
class ChildSaveAbilityItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kOldIcon = 2, kOldType = 3, kNewIcon = 102, kNewType = 103,
                             kHolder = 201, kCostBlock = 4, kCostCells = 202;
    static constexpr int32_t kHolderFormat = 7096;
    std::vector<engine::Ref<ItemData6>> itemDatas;

    void Init(const std::pair<SlotSkill, SlotSkill>& pair,
              const std::vector<StudySkillRecord>& chosen, OrderedMap<std::string, int64_t>& left);
};

class ChildSaveAbilityView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6091302;
    static constexpr int32_t kRows = 1, kRowTemplate = 2, kSaveOnly = 30, kWithAbandon = 31;
    static constexpr int32_t kSaveCode = 100, kCloseCode = 101;

    std::shared_ptr<ResourceList> TopResources;
    Callback<void()> OnSave;
    Callback<void()> OnAbandon;
    std::string _costTip;
    std::vector<engine::Ref<ChildSaveAbilityItem>> childSaveAbilityItems;

    void Init(const std::vector<engine::Ref<ChildSkillItem>>& slots, const ChildRecord& child,
              const std::vector<CostRecord>& allCosts, const std::vector<StudySkillRecord>& chosen);
    void OnFunction(int32_t code);
    size_t RowCount() const { return rows_; }

  private:
    size_t rows_ = 0;
};

// The changed slots, old paired with new, in slot order: activated slots whose ability differs.
std::vector<std::pair<SlotSkill, SlotSkill>> ChangedSlots(const std::vector<SlotSkill>& before,
                                                          const std::vector<SlotSkill>& after);

void RegisterStudyView();

}  // namespace qx::features::heirs
