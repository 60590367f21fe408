#pragma once
// What the fight loader asks of the battle presentation and of the battle roles. The presentation's
// behaviours implement the first three (the loader holds them as engine handles, so a destroyed
// one reads as absent); the role area implements the roster and hands it to the loader.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "protocol/RpgFightResponse.h"
#include "protocol/SkillData.h"

namespace qx::battle {

namespace msg = com::tolvo::messages;
using FightScript = std::shared_ptr<msg::RpgFightResponse>;

// The battle field controller: plays the actions the loader's cursor names.
class IQXFBattleFieldController {
  public:
    virtual ~IQXFBattleFieldController() = default;
    // fromNetwork: the call follows a further part of the fight from the server.
    virtual void CallNextAction(bool fromNetwork) = 0;
    virtual void CallFightResult(bool isForce, bool sendReq) = 0;
};

// The fight view (the battle HUD), bound to the fight script.
class IQXFightView {
  public:
    virtual ~IQXFightView() = default;
    // The view's bound record; setting it (re)starts the fight on screen.
    virtual void SetFightScript(FightScript script) = 0;
    virtual void HideWaitTip() = 0;
    virtual void SetLogVisiable(bool visible) = 0;
    // Presses the first usable skill button, unless skills are queued.
    virtual void AutoUseSkill() = 0;
    // Fills the attacker portrait row.
    virtual void Complement() = 0;
};

// A skill button the player can queue.
class IQXFSkillUI {
  public:
    virtual ~IQXFSkillUI() = default;
    virtual std::shared_ptr<msg::SkillData> BoundSkillData() = 0;
    // The queued skill went out: the button drops its queued mark.
    virtual void UseSkill() = 0;
};

// What the team centre needs to know of one battle role.
struct QXFRoleSummary {
    int32_t teamId = 0;
    bool alive = false;
    bool reinforcement = false;
    bool general = false;
    engine::Vector3 position;
};

// The battle roles of the fight, kept by the role area.
class IQXFightRoleRoster {
  public:
    virtual ~IQXFightRoleRoster() = default;
    // Every role out of the fight and back to its pool, in list order; the commanders forgotten.
    virtual void RemoveAllRoles() = 0;
    // The roles that exist, in list order.
    virtual std::vector<QXFRoleSummary> RoleSummaries() = 0;
};

}  // namespace qx::battle
