#pragma once
// The equipment-and-advance panel of the detail screen: the ability chain on top, below it either
// the items the next star needs or the five advance stars with the next advance's cost. The
// panel follows the skill, equipment and star-cost events for the general it shows.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "features/generals/pages/GeneralAbilityChain.h"
#include "features/generals/pages/GeneralEquipComponent.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "ui/framework/GeneralStateService.h"

namespace qx {
class ConsumableTemplateContrl;
}

namespace qx::features::generals {

namespace advance {
// Lit stars of the present row and of the next: the next one more, up to five.
struct Stars {
    int32_t now = 0, next = 0;
    bool full = false;
};
Stars Of(int32_t advanceLevel);
}  // namespace advance

class GeneralStarComponent : public QXRefBehaviour {
  public:
    static constexpr int32_t kNowSpecial = 100, kNextSpecial = 101, kSoulBar = 102;
    static constexpr int32_t kSoulText = 103, kCostMount = 104, kFull = 105, kAdvance = 106;
    static constexpr int32_t kAddSoul = 107;
    static constexpr int32_t kUnlit = 200, kLit = 201, kSpacing = 202, kPairText = 1005;
    static constexpr int8_t kAdvanceRequest = 1;

    engine::Ref<ConsumableTemplateContrl> consumableTemplateContrl;
    bool _isLoading = false;
    std::function<void()> onAdd;
    std::function<void()> onRequest;
    bool isFull = false;

    void Init(const GeneralRecordPtr& general);
    void OnFunction(int32_t key);

  private:
    void build();
    GeneralRecordPtr general_;
};

class GeneralCombinePanel : public QXRefBehaviour, public IGeneralPage {
  public:
    static constexpr int32_t kAbility = 1, kEquip = 2, kStar = 3, kOpenTrigger = 101;
    // The toggle group of the items and advance tabs.
    static constexpr int32_t kTabGroup = 1600021;

    engine::Ref<GeneralAbilityComponent> generalAbilityComponent;
    engine::Ref<GeneralEquipComponent> generalEquipComponent;
    engine::Ref<GeneralStarComponent> generalStarComponent;
    GeneralRecordPtr currentGeneral;
    bool IsInit = false;

    void Init(const GeneralRecordPtr& general);
    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override { Init(general); }
    void OnFunction(int32_t key);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void lookUp();
    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
};

void RegisterCombinePanel();

}  // namespace qx::features::generals
