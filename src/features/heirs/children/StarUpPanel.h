#pragma once
// The star-up sub-panel of the basic panel: the current and next stars, the attributes now and
// after, the cost and the star-up request (232 kind 3), the special abilities that stars unlock;
// a star-up raises the result view and flies an unlocked ability onto its widget. Key 100 opens
// every special ability (6091303); an ability's tap opens its detail (6091304).
#include <cstdint>
#include <memory>
#include <vector>

#include "features/heirs/children/ChildPanels.h"
#include "features/heirs/children/StudyEdit.h"
#include "protocol/ChildrenAdvanceInfo.h"
#include "ui/framework/SubView.h"
#include "ui/toolkit/CostBar.h"

namespace qx::features::heirs {

class ChildUpStarAbilityItem : public QXRefBehaviour, public IChildAbilityRow {
  public:
    static constexpr int32_t kIcon = 2;
    StudySkillRecord Resp;
    bool Block = false;

    void Init(const StudySkillRecord& d);
    void Refresh() override;
    int32_t SkillIcon() const override { return Resp ? Resp->get_Skill_icon() : 0; }
    std::string SkillName() const override {
        return Resp ? Resp->get_Skill_name().value_or("") : std::string();
    }
    engine::Vector3 WorldPosition() const override;
    bool Grey() const { return grey_; }
    // Any key: the ability's detail screen.
    void OnFunction(int32_t code);

  private:
    bool grey_ = false;
};

class ChildUpStarPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kStars = 1, kNextStars = 11, kAbilities = 20, kAbilityTemplate = 21,
                             kButton = 26, kCostMount = 27, kTopBlock = 28, kAttributes = 30,
                             kAttributeRow = 31;
    static constexpr int32_t kStarUpCode = 101, kAllCode = 100;
    static constexpr int32_t kStarMap = 100046, kResultView = 80005, kFlightView = 80006;

    std::shared_ptr<hmsg::ChildrenAdvanceInfo> Resp;
    std::vector<engine::Ref<ChildUpStarAbilityItem>> childUpStarAbilityItems;
    std::vector<engine::Ref<AttributeLabelItem>> attributeLabelItems;
    CostBar costBar;

    void ResetData() { Resp = nullptr; }
    void StarUpLv(const std::shared_ptr<hmsg::ChildrenAdvanceInfo>& info);
    void Init(const ChildRecord& child, const std::shared_ptr<hmsg::ChildrenAdvanceInfo>& info);
    void OnFunction(int32_t code);

  private:
    void topCheck();
    ChildRecord current_;
    bool isFull_ = false;
};

// One row of the all-abilities screen: the star level that unlocks it, its icon and text.
class ChildUpStarAllAbilityItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kStars = 1, kIcon = 11, kText = 12;
    StudySkillRecord Resp;
    void Init(const StudySkillRecord& resp);
};

class ChildUpStarAllAbilityView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6091303;
    static constexpr int32_t kRows = 1, kRowTemplate = 2;
    std::vector<engine::Ref<ChildUpStarAllAbilityItem>> rows;
    void Init(const std::shared_ptr<hmsg::ChildrenAdvanceInfo>& resp);
};

class ChildAbilityDetailView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6091304;
    static constexpr int32_t kStars = 1, kName = 10, kDesc = 11, kLocked = 12, kIcon = 13;
    StudySkillRecord Resp;
    void Init(const StudySkillRecord& resp);
};

void RegisterStarUpPanel();

}  // namespace qx::features::heirs
