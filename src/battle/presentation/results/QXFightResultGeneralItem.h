#pragma once
// One general's card on the fight result panel: the roster's half-length card under element 1,
// the hint anchor (2), the HP bar (3), the level-up label (5) and the fallen mark (100).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/toolkit/widgets/UIHint.h"

namespace qx::battle::presentation::results {

namespace msg = ::com::tolvo::messages;

class QXFightResultGeneralItem : public QXRefBehaviour {
  public:
    static constexpr int kCardMount = 1, kHintAnchor = 2, kHpBar = 3, kLevelUp = 5, kFallen = 100;
    static constexpr int32_t kCardTemplate = 100030003;
    static constexpr int32_t kChildCardTemplate = 100030006;
    static constexpr int32_t kLevelUpText = 6096;

    int32_t index = 0;
    engine::Ref<UIHintPosition> hintPos;
    engine::Ref<QXGeneralCard> halfImageItem;
    std::shared_ptr<msg::QX8_GeneralResponse> data;
    // The panel's general kind when the card is asked for: 1 takes the heirs' card.
    int8_t panelGeneralType = 0;

    void SetData(std::shared_ptr<msg::QX8_GeneralResponse> resp, bool isAttacker);
    void AddExp(int32_t addExp);
    void GeneralUpgrade(const std::string& text);
    int32_t Index() const { return index; }
    void SetIndex(int32_t value);

  private:
    void OnCard(engine::Ref<QXGeneralCard> card);
};

}  // namespace qx::battle::presentation::results
