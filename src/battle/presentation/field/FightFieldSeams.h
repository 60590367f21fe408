#pragma once
// What the battle field controller and the fight screens ask of each other. The controller
// reaches the HUD through the fight loader's view (a view that implements IQXFightHud is driven
// by it); the HUD and the result screens reach the controller through the loader's controller
// (a controller that implements IQXFBattleField takes their presses).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "battle/engine/role/QXFAIRole.h"
#include "protocol/FightActionResponse.h"
#include "protocol/HarmTargetResponse.h"

namespace qx::battle::presentation {

namespace msg = ::com::tolvo::messages;

// The harm groups of a group effect (FINGHT_HURT_PROCESS_TEAM, FINGHT_EFFECT_IMMED_TRIGGER_TEAM
// carry one of these as their parameter 0): each group the harm records of one target group.
using HarmGroups =
    std::vector<std::shared_ptr<std::vector<std::shared_ptr<msg::HarmTargetResponse>>>>;

class IQXFightHud {
  public:
    virtual ~IQXFightHud() = default;
    // The round label; a value equal to the one shown changes nothing.
    virtual void SetRound(int32_t round) = 0;
    virtual void TweenVisable(bool visible, bool immediate, Callback<void()> callback) = 0;
    // The skill banner of an action of skill type 1 or 2; onFinish runs when it has played.
    virtual void PlaySkillUIAnimation(std::shared_ptr<msg::FightActionResponse> action,
                                      Callback<void()> onFinish) = 0;
    virtual void AddLog(const std::vector<std::string>& lines) = 0;
    // The skill button of that role instance drops its queued mark; nothing without a button.
    virtual void SetSkillTagBuffer(int32_t roleInstanceId, bool tagged) = 0;
    // Shows elements 5 and 7 of the role's HUD bar when the role's UI listener is one.
    virtual void ShowRoleBar(engine::Ref<QXFAIRole> role) = 0;
};

class IQXFBattleField {
  public:
    virtual ~IQXFBattleField() = default;
    virtual void OnSkip() = 0;
    virtual void OnExit() = 0;
    virtual void Replay() = 0;
    virtual bool IsShowFightResult() const = 0;
};

// What the controller tells an observer (the headless replay's trace, tests); an unset hook is
// skipped. Set and cleared by the observer; the controller only calls them.
struct QXFBattleFieldObserver {
    // An action starts to play (after the guide gate), or is skipped with the reason logged.
    static Callback<void(const msg::FightActionResponse&)> onAction;
    static Callback<void(const msg::FightActionResponse&, const std::string&)> onSkipped;
    // A harm record was applied to the role (its data already shows the result).
    static Callback<void(engine::Ref<QXFAIRole>, const msg::HarmTargetResponse&)> onHarm;
    // The result screen is being opened (or the fight was ended by the watchdog: forced true).
    static Callback<void(bool)> onResult;
    static void Clear();
};

}  // namespace qx::battle::presentation
