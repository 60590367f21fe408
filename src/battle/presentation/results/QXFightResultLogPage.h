#pragma once
// The fight log page over the result panel: every log line of the fight, under a header per
// round. Built on its first record; later records scroll it back to the top.
#include <vector>

#include "battle/presentation/results/QXFightResultLogItem.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/RpgFightResponse.h"

namespace qx::battle::presentation::results {

namespace msg = ::com::tolvo::messages;

class QXFightResultLogPage : public QXRefThriftBehaviour<msg::RpgFightResponse> {
  public:
    static constexpr int kTable = 10, kPanel = 11, kSeqOpen = 20, kSeqClose = 21;
    static constexpr int kLineItem = 1, kRoundItem = 2;
    static constexpr int32_t kRoundFormat = 10801;
    static constexpr int32_t kClose = 10;

    bool mInst = false;

    void repositionTable();
    void OnFunction(int32_t keyCode);

  protected:
    void _OnInit() override;

  private:
    std::vector<engine::Ref<QXFightResultLogItem>> lines_;
};

}  // namespace qx::battle::presentation::results
