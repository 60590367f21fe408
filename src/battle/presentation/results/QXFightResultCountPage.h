#pragma once
// The statistics page over the result panel: every general of both sides with one figure of the
// fight (harm dealt, kills or rescues) as a bar, each side sorted by that figure. Built on its
// first record; later records only show it again.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/presentation/results/QXFightResultCountGeneralItem.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/RpgFightResponse.h"

namespace qx::battle::presentation::results {

class QXFightResultCountPage : public QXRefThriftBehaviour<msg::RpgFightResponse> {
  public:
    using State = QXFightResultCountGeneralItem::State;
    struct CountData {
        std::shared_ptr<msg::GeneralFightCount> data;
        std::shared_ptr<msg::QX8_GeneralResponse> general;
    };
    using GeneralList = std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>;

    static constexpr int kTitle = 1, kAttackGrid = 10, kTargetGrid = 20;
    static constexpr int kAttackItem = 11, kTargetItem = 21, kOpenTrigger = 100;
    static constexpr int kSeqOpen = 30, kSeqClose = 31;
    static constexpr int32_t kClose = 10;
    static constexpr int32_t kStateTitles = 10805;

    std::vector<CountData> attacks;
    std::vector<CountData> targets;
    std::map<State, int32_t> maxVal;
    std::vector<engine::Ref<QXFightResultCountGeneralItem>> attackItems;
    std::vector<engine::Ref<QXFightResultCountGeneralItem>> targetItems;
    State mState = State::Hurt;
    bool mInst = false;

    void OnFunction(int32_t keyCode);
    static std::shared_ptr<msg::QX8_GeneralResponse> findGeneral(int32_t instanceId,
                                                                 const GeneralList& list);
    // Higher figure first.
    bool sortByVal(const engine::Transform& a, const engine::Transform& b) const;
    void setState(State state);

  protected:
    void _OnInit() override;

  private:
    void PressOpenTrigger();
};

}  // namespace qx::battle::presentation::results
