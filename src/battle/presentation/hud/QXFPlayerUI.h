#pragma once
// A side's commander panel on the fight HUD: name, portrait, rank, official and war-drum marks,
// and the commander's mana, which the HUD's mana-fed plane slot follows on the player's own panel.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "battle/engine/role/QXFRoleListeners.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/FightPlayerData.h"

namespace qx::battle::presentation::hud {

namespace msg = ::com::tolvo::messages;

class QXFPlayerUI : public QXRefThriftBehaviour<msg::FightPlayerData>, public QXFRoleUIListener {
  public:
    using MpAction = Callback<void(float)>;
    static constexpr int32_t _maxMp = 1000;
    static constexpr int kName = 1, kPortrait = 2, kPosition = 3, kOfficial = 5, kOfficialName = 6,
                         kDrum = 7, kDrumLevel = 8, kMp = 10, kMpFull = 11, kOfficialIcon = 25;
    static constexpr int32_t kPositionFormat = 10802, kDrumFormat = 7017;
    static constexpr int32_t kOfficialIconLevel = 90;

    bool IsSelf = false;
    MpAction BindMpAction;

    void SetShowOfficialIcon();
    void ShowAnimationSprite();
    float GetMpSliderValue();

    void UpdateHp(int64_t, int64_t, int64_t, int8_t, int8_t, int64_t, int64_t) override {}
    void UpdateDander(int32_t, int32_t, int32_t) override {}
    void UpdateSkillDander(int32_t) override {}
    void UpdateDefense(int8_t, int64_t) override {}
    void UpdateAttributeList(const std::vector<std::string>&) override {}
    void UpdateMP(int32_t mp) override;

  protected:
    void _OnInit() override;
};

}  // namespace qx::battle::presentation::hud
