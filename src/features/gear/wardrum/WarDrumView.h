#pragma once
// The war drum page of the character screen: the offer and its purchase while the drum is locked
// (level 0), else the ladder of drum levels (reached levels green), the current level, the next
// level's cost and the upgrade, or the top-level mark.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "ui/toolkit/CostBar.h"

namespace com::tolvo::messages {
class QX8_FightDrumAllResponse;
class QX8_FightDrumResponse;
}  // namespace com::tolvo::messages

namespace qx {
class AttributeItem;
}

namespace qx::features::gear {

using DrumAnswer = std::shared_ptr<com::tolvo::messages::QX8_FightDrumAllResponse>;
using DrumLevel = std::shared_ptr<com::tolvo::messages::QX8_FightDrumResponse>;

// The ladder row's text: green up to the current level's position, grey past it, then `desc`.
std::string DrumRowText(size_t row, int64_t current, const std::string& desc);

class WarDrumActivationPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kCostMount = 1, kTop = 3, kUpgradeGroup = 4, kRows = 10;
    static constexpr int32_t kRow = 11, kScroll = 12, kLevel = 100, kLevelText = 7106;
    static constexpr int8_t kUpgrade = 1;

    std::vector<DrumLevel> all;
    DrumLevel current;
    int32_t _maxLvl = 0;
    bool hasLadder = false;
    CostBar contrl;
    std::vector<engine::Ref<AttributeItem>> attributeItems;

    void Init(const DrumAnswer& answer);
    void UpdateData(const DrumAnswer& answer);
    void StarLayout(const std::vector<DrumLevel>& drumList, int64_t idx);
    void OnFunction();
};

class WarDrumNotActivationPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kOffer = 2, kTime = 3;
    DrumAnswer _data;

    void Init(const DrumAnswer& data);
    void OnFunction();
};

class WarDrumView1 : public QXRefThriftBehaviour<com::tolvo::messages::QX8_FightDrumAllResponse> {
  public:
    static constexpr int16_t kResponse = 318;
    static constexpr int32_t kLocked = 1, kUnlocked = 2;
    static constexpr int8_t kInformation = 0, kUpgradeAnswer = 1;

    void ComponentLoadFinish(const std::string& param);
    void ComponentCachePush(const std::string& param);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
};

void RegisterWarDrumView();

}  // namespace qx::features::gear
