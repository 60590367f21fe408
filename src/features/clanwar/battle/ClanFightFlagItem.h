#pragma once
// A clan's flag; its one-shot animation removes the widget when it ends. Element 2 is both the
// flag's sprite and the animation's tween group.
#include <cstdint>
#include <functional>

#include "framework/QXBaseBehaviour.h"

namespace qx::features::clanwar {

class ClanFightFlagItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kFlag = 2;
    // The animated flags sit under the clan id + 10 in this map; the clan id alone names the
    // plain flags of other screens.
    static constexpr int32_t kFlags = 100023, kAnimatedOffset = 10;

    void SetClanId(int32_t clanId);
    // Without a tween group at element 2 nothing happens and the widget stays.
    void PlayAnim(std::function<void()> onFinish = nullptr);
};

void RegisterFlagItem();

}  // namespace qx::features::clanwar
