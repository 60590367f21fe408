#pragma once
// One way to grow stronger after a lost fight: its name (1), the promote mark (2) and its icon
// (3); pressing an item that promotes calls the panel back.
#include <functional>
#include <memory>

#include "framework/QXBaseBehaviour.h"
#include "protocol/PlayerFightScoreResponse.h"

namespace qx::battle::presentation::results {

namespace msg = ::com::tolvo::messages;

class AdvanceItem : public QXRefBehaviour {
  public:
    static constexpr int kName = 1, kPromote = 2, kIcon = 3;
    static constexpr int32_t TemplateId = 6800601;

    std::shared_ptr<msg::PlayerFightScoreResponse> Response;
    std::function<void(engine::Ref<AdvanceItem>)> OnClickItem;

    void Init(std::shared_ptr<msg::PlayerFightScoreResponse> d);
    void OnFunction();
};

}  // namespace qx::battle::presentation::results
