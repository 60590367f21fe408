#pragma once
// One general's row on the statistics page: the general's icon (1), the bar's tint (2), the
// figure (3) and the bar (4), for the figure the page shows.
#include <cstdint>
#include <memory>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/GeneralFightCount.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralTipSeams.h"

namespace qx::battle::presentation::results {

namespace msg = ::com::tolvo::messages;

class QXFightResultCountGeneralItem : public QXRefThriftBehaviour<msg::GeneralFightCount> {
  public:
    enum class State : int32_t { Hurt = 1, Kill = 2, Help = 3 };
    static constexpr int kIconMount = 1, kTint = 2, kFigure = 3, kBar = 4;
    static constexpr int32_t kIconTemplate = 100020000, kChildIconTemplate = 100020001;
    static constexpr float kIconScale = 0.6f;

    engine::Ref<QXGeneralCard> iconItem;

    void SetGeneral(std::shared_ptr<msg::QX8_GeneralResponse> value) {
        general_ = std::move(value);
    }
    const std::shared_ptr<msg::QX8_GeneralResponse>& General() const { return general_; }
    // The entry's figure of the state: harm dealt, kills or rescues.
    static int32_t Figure(const msg::GeneralFightCount& count, State state);
    int32_t GetValue(State state) const;
    void SetState(State state, int32_t maxVal);

  protected:
    void _OnInit() override;

  private:
    std::shared_ptr<msg::QX8_GeneralResponse> general_;
};

}  // namespace qx::battle::presentation::results
