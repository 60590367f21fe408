#pragma once
// A general card with the general's HP share (bar 2), name (1) and a fallen mark (3), as the
// bandit fight result page lists them.
#include <memory>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_GeneralResponse.h"

namespace qx::battle::presentation::results {

namespace msg = ::com::tolvo::messages;

class LegendOfEmpireGradingGeneralItem : public QXRefBehaviour {
  public:
    static constexpr int kName = 1, kHpBar = 2, kFallen = 3;

    void Init(std::shared_ptr<msg::QX8_GeneralResponse> general);
    void ResetItem();

  private:
    std::shared_ptr<msg::QX8_GeneralResponse> general_;
};

}  // namespace qx::battle::presentation::results
