#pragma once
// A portrait in the HUD's row of attacker generals: name, icon, hit points and dander, a grey look
// once the general falls, and a tap that marks the general on the field.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/role/QXFRoleListeners.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/FightFriendDataResponse.h"

namespace qx::battle::presentation::hud {

namespace msg = ::com::tolvo::messages;
class QXFRoleUI;
class QXFightView;

class FightViewPhotoItem : public QXRefThriftBehaviour<msg::FightFriendDataResponse>,
                           public QXFRoleUIListener,
                           public QXFRoleDeadStateView {
  public:
    static constexpr int kName = 1, kIcon = 2, kHp = 3, kDander = 4, kGrey = 5, kFilled = 9,
                         kEmpty = 99;
    static constexpr int kTapKey = 100;

    engine::Ref<QXFRoleUI> FriendUI;
    engine::Ref<QXFightView> ParentUI;
    engine::Ref<QXFAIRole> Avatar;

    void OnInto();
    void OnGetOff();
    void UpdateDeadState(bool isDead, bool isSpring) override;
    void _OnFunction(int key) override;

    void UpdateHp(int64_t realHp, int64_t maxHp, int64_t change, int8_t damageType,
                  int8_t defenseType, int64_t defenseValue, int64_t revertHP) override;
    void UpdateDander(int32_t dander, int32_t maxDander, int32_t change) override;
    void UpdateSkillDander(int32_t) override {}
    void UpdateDefense(int8_t, int64_t) override {}
    void UpdateAttributeList(const std::vector<std::string>&) override {}
    void UpdateMP(int32_t) override {}

  protected:
    void _OnInit() override;
};

}  // namespace qx::battle::presentation::hud
