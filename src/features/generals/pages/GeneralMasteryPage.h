/*
 * Declares the mastery panel, which receives the selected general through IGeneralPage and a typed
 * server answer through its Thrift base, together with the row component that holds one skill
 * record. The panel keeps its skill rows, labels and cost control in fields, so they can be reused
 * from one answer to the next.
 */
#pragma once
// A general's mastery: the mastery skills as they unlock step by step, the attribute texts, the
// counter picture and the next step's cost. The server decides everything; the page shows its
// answer and sends the upgrade.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/GeneralMasterySkill.h"
#include "protocol/QX8_GeneralMasteryResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralStateService.h"

namespace qx {
// A forward declaration is enough for the Ref field below; code that calls the control has to
// include its own header.
class ConsumableTemplateContrl;
}
namespace widgets {
class Label;
}

namespace qx::features::generals {

using MasterySkill = com::tolvo::messages::GeneralMasterySkill;
using MasterySkillPtr = std::shared_ptr<MasterySkill>;

class GeneralMasteryAttributeAbilityItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kIcon = 2, kLock = 3, kEffect = 100, kTipMount = 999;
    static constexpr int32_t kIconPriority = 50;

    // Shared ownership keeps the record alive for the row even after the answer it came from has
    // been replaced.
    MasterySkillPtr Resp;

    void Init(const MasterySkillPtr& d);
    void PlayEffect();
    void OnFunction(int32_t key);
};

class GeneralMasteryAttributePanel
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_GeneralMasteryResponse>,
      public IGeneralPage {
  public:
    // These numbers are scoped to the class: 2 is kAttributeTemplate here but kIcon in the row, so
    // an id must be used with the table of its own component.
    static constexpr int32_t kAttributes = 1, kAttributeTemplate = 2, kRestraint = 3;
    static constexpr int32_t kSkills = 4, kSkillTemplate = 5, kCostMount = 6, kCost = 7;
    static constexpr int32_t kHeading = 8, kRestraintGroup = 9, kRestraintMount = 11;
    static constexpr int32_t kHeadingText = 7110, kSoldierNames = 10404, kIconPriority = 50;
    static constexpr int16_t kAnswer = 407;
    static constexpr int8_t kFull = 0, kRaised = 1;

    std::vector<engine::Ref<GeneralMasteryAttributeAbilityItem>>
        generalMasteryAttributeAbilityItems;
    std::vector<engine::Ref<widgets::Label>> uILabels;
    engine::Ref<ConsumableTemplateContrl> consumableTemplateContrl;
    int32_t _gernalId = 0;
    std::string _helpContent;
    bool _isLoading = false;

    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override;
    void OnFunction(int32_t key);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void showCost(const std::shared_ptr<
                  std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>& cost);
};

void RegisterMasteryPage();

}  // namespace qx::features::generals
