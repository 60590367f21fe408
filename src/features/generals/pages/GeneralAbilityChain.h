#pragma once
// A general's abilities as a chain of slots with star marks, and the dialog that raises one by
// press and hold: the levels are counted locally against the money the player holds and the
// general's level, and each release sends the levels counted since the last.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/generals/pages/ExpBooks.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ConsumableTemplateContrl;
}

namespace qx::features::generals {

using AbilityRecord = com::tolvo::messages::QX8_GeneralSkillResponse;
using AbilityPtr = std::shared_ptr<AbilityRecord>;

namespace abilities {
// The chain's colours: 4 (lit) or 5 (dim) for each slot, and the element the marker goes to.
struct ChainLook {
    std::vector<bool> lit;  // per slot
    int32_t marker = -1;    // index of the marker shown, -1 for none
    bool lastUnlocked = false;
};
ChainLook Chain(const std::vector<bool>& unlocked);
// Star marks lit for a star level: 0 to 5.
int32_t LitMarks(int32_t starLevel);
}  // namespace abilities

class GeneralAbilityItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kIcon = 2, kOpenTips = 3, kLevel = 4, kType = 5;
    static constexpr int32_t kEffectMount = 20, kUnlitSprite = 49, kLitSprite = 50;
    static constexpr int32_t kFirstMark = 51, kMarks = 5, kStarTrigger = 100;
    static constexpr int32_t kTypeNames = 22004, kMaxEffects = 20;

    AbilityPtr Response;

    void Init(const AbilityPtr& d);
    void AbilityStar(int32_t lv);
    void PlayAnimation(int32_t starlvl);
    void SetGuildNum(int32_t gId);
    void StarGuidNum(int32_t guildId);
    void OnFunction(int32_t code);
    void PlayEffect();
    void ChangerAbilityLv(int32_t lv);
    int32_t PlayingEffects() const { return particles_.Playing(); }

  private:
    books::SpendEffects particles_{kMaxEffects, books::SpendEffects::kUpgradeEffect, kEffectMount};
};

class GeneralAbilityComponent : public QXRefBehaviour {
  public:
    static constexpr int32_t kPlayerGate = 3, kGateLevel = 100, kSlotTemplate = 2;
    static constexpr int32_t kFirstParent = 30, kMarkerBase = 30000, kLinkBase = 300;
    static constexpr int32_t kJointBase = 3001, kTailBase = 3000, kTail = 307;
    static constexpr int32_t kSlotGuide = 1600021130, kStarGuide = 1600029901;
    static constexpr int8_t kRaiseFirst = 3;

    std::vector<engine::Ref<GeneralAbilityItem>> generalAbilityItems;

    void Init(const std::shared_ptr<std::vector<AbilityPtr>>& listResponse, int32_t starLv);
    void PlayAnimation(int32_t starlvl);
    void PlayEffect();
    void OnFunction(int32_t code);
    void UnLockAbility(int32_t) {}
};

class GeneralAbilityUpgreadDialog : public QXSceneViewer<AbilityRecord> {
  public:
    static constexpr int32_t SceneId = 78014;
    static constexpr int32_t kName = 1, kIcon = 2, kLevel = 3, kType = 5, kDesc = 10;
    static constexpr int32_t kButton = 11, kTopText = 50, kCostMount = 100;
    static constexpr int32_t kTypeNames = 22004, kAtTop = 22008, kShort = 50030;
    static constexpr int32_t kAtGeneralLevel = 50033;
    static constexpr int8_t kRaise = 1;
    static constexpr float kCostScale = 0.45f;

    std::optional<int32_t> abilityId, abilityLv, abilityOriginLv, generalStarLv, generalLv,
        generalId;
    std::string limitTip;
    engine::Ref<ConsumableTemplateContrl> contrl;
    int64_t coins = 0;
    std::vector<int32_t> costList;
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>
        upgradeResource;
    engine::Ref<GeneralAbilityItem> BindItem;

    void OnHandleLongPress(int32_t num);
    void OnHandleRelease(int32_t totalNum);
    void StopLongPress();

  protected:
    void _OnInit() override;

  private:
    void buildCost();
    bool costLoading_ = false;
};

void RegisterAbilityChain();

}  // namespace qx::features::generals
