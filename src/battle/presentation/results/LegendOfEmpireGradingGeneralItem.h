#pragma once
// A general's card on a fight's result: the half-length portrait card (mount 1), the HP bar (2)
// and the defeated mark (100, also the tween group that shows it). The ladder's result panel
// and the bandit fight result page list them.
#include <memory>

#include "engine/Object.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_GeneralResponse.h"

namespace qx {
class QXGeneralCard;
}

namespace qx::battle::presentation::results {

namespace msg = ::com::tolvo::messages;

class LegendOfEmpireGradingGeneralItem : public QXRefBehaviour {
  public:
    static constexpr int kCardMount = 1, kHpBar = 2, kFallen = 100;
    static constexpr int32_t kCardTemplate = 100030003, kChildCardTemplate = 100030006;
    static constexpr float kHpTime = 0.25f;

    engine::Ref<QXGeneralCard> newHalfImageItem;

    // The first call makes the portrait card and shows the general once it stands, the bar
    // moving to its share; later calls show it at once.
    void Init(std::shared_ptr<msg::QX8_GeneralResponse> general);
    void ResetItem();
    const std::shared_ptr<msg::QX8_GeneralResponse>& General() const { return general_; }

  private:
    void Show(bool moving);
    std::shared_ptr<msg::QX8_GeneralResponse> general_;
    bool loading_ = false;
};

}  // namespace qx::battle::presentation::results
