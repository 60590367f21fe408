#pragma once
// One floating number or text over a unit: it rises by its sequence and goes back to its pool when
// the sequence ends. Each value type has its own template (501061000 + type).
#include <cstdint>
#include <string>

#include "base/Callback.h"
#include "battle/engine/role/QXFRoleSeams.h"
#include "framework/PoolUnit.h"

namespace qx::battle::presentation::hud {

class QXFBloodUI : public QXRefPoolBehaviour, public IQXFBloodUI {
  public:
    using OnFinish = Callback<void(engine::Ref<QXFBloodUI>)>;
    static constexpr int kLabel = 1;
    static constexpr int kMoving = 5;
    static constexpr int kRise = 10;
    static constexpr int32_t kPositiveFormat = 1006;
    static constexpr float kUpwardStep = 35;

    OnFinish callback;

    // Shows the text for a value of 0, the plain decimal for a negative one and the positive
    // format otherwise; the rise starts after delay seconds (at once for 0 or less).
    void SetData(int64_t val, const std::string& text, OnFinish onFinish, float delay);
    void Upward() override;
    void OnPoolPop() override;
    // The rise has ended: the listener hears it, then the widget goes back to its pool.
    void Finish();

  private:
    void Rise();
    uint64_t serial_ = 0;
};

}  // namespace qx::battle::presentation::hud
