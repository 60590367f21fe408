#pragma once
// The battle playback state: the fight script in play with its later parts merged in, the action
// cursor the presentation steps, the requests a running fight sends, the player's queued skills,
// the battle preferences, camera presets and the team centre. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/engine/loader/FightLoaderSeams.h"
#include "battlerecords/QXFCameraAnimation.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "framework/QXSingleton.h"
#include "protocol/FightActionResponse.h"
#include "protocol/FightFriendDataResponse.h"
#include "protocol/UseSkill.h"

namespace qx::battle {

class QXFightLoader : public QXSingleton<QXFightLoader> {
  public:
    using Action = std::shared_ptr<msg::FightActionResponse>;
    using ActionList = std::vector<Action>;

    static constexpr const char* PP_IsFaster = "PP_IsFaster";
    static constexpr const char* PP_IsShowFightLog = "PP_IsShowFightLog";
    static constexpr const char* PP_IsCloseSkillUIAnimation = "PP_IsCloseSkillUIAnimation";
    static constexpr const char* PP_CreateSolider = "PP_CreateSolider";
    static constexpr const char* PP_UserAutoUseSkill = "PP_UserAutoUseSkill_{0}";

    // Constant-dictionary ids.
    static constexpr int32_t kGuidedFightGenerals = 327;  // int list
    static constexpr int32_t kSpeedFactors = 10807;       // int list: normal, fast (thousandths)

    // Dungeon request operations.
    static constexpr int8_t kReqUseSkill = 10;
    static constexpr int8_t kReqFightEnd = 11;
    static constexpr int8_t kReqLatestActions = 16;
    static constexpr int8_t kReqSkip = 20;

    // Action kinds.
    static constexpr int8_t kOpCommandSkill = 8;
    static constexpr int8_t kOpRevive = 9;

    // ---- seams
    engine::Ref<IQXFBattleFieldController> Controller() const { return ctrl_; }
    void SetController(engine::Ref<IQXFBattleFieldController> controller) { ctrl_ = controller; }
    engine::Ref<IQXFightView> UI() const { return ui_; }
    // Hands the held script to the view as its bound record.
    void SetUI(engine::Ref<IQXFightView> view);
    // The role area's roster; roles are created and answered for there. Kept apart from the
    // instance, so a soft restart's new loader serves the same roster.
    static void SetRoleRoster(std::shared_ptr<IQXFightRoleRoster> roster);
    static const std::shared_ptr<IQXFightRoleRoster>& RoleRoster();

    // ---- the script
    const FightScript& Response() const { return response_; }
    // Takes a part of the fight in: completes it from the held script, splices its actions into
    // the held list, holds it, and resumes or finishes by its RespType.
    void SetResponse(FightScript part);
    FightScript TempResponse;

    bool IsReplay() const;
    bool IsChildFight() const;
    bool IsLastAction() const;
    bool IsContainGuide() const;

    bool IsPause = false;
    bool IsRunToEnter = false;
    bool IsFinished = false;
    bool IsFighting = false;

    // ---- the cursor
    // The action_id of the current action; 0 before the fight starts. Wider than an action id:
    // past an action at the top of the id range there is still a next position, naming none.
    int64_t ActionId() const { return actionId_; }
    // The action under the cursor (a cursor of 0 becomes 1 first); null when there is none.
    Action CurrentAction();
    // -1: no action under the cursor; -2: none after it; 0: both exist.
    int32_t RoleIsFreeInNextAction() const;
    // Sends queued skills first (then false); false while paused, finished, without a controller
    // or without a next action; otherwise moves the cursor on.
    bool Next();
    // The command-skill actions in list order, the cursor moved past the last; null when none.
    std::shared_ptr<ActionList> GetCmdSkillActions();
    // The first attacker unit with that role instance id.
    std::shared_ptr<msg::FightFriendDataResponse> GetAttackerDataResponse(
        int32_t roleInstanceId) const;

    // ---- requests
    void RequestLastestAction();
    void RequestUseSkill(const msg::SkillData& skill);
    // The skip the player asks for (pauses until the server answers).
    void RequestSkip();
    // Settles the fight with the server.
    void RequestFightEnd();

    // ---- queued skills
    bool IsSubscribeSkill() const { return !cacheSkills_.empty(); }
    bool OnSubscribeSkill(engine::Ref<IQXFSkillUI> button);
    void OnCancelSubscribeSkill(engine::Ref<IQXFSkillUI> button);
    int32_t UseSkillActionId() const { return useSkillActionId_; }

    // ---- preferences
    bool IsCloseSkillUIAnimation();
    void SetIsCloseSkillUIAnimation(bool value);
    bool IsFaster();
    // Also sets the game-speed factor.
    void SetIsFaster(bool value);
    bool IsShowFightLog();
    // Also shows or hides the view's log.
    void SetIsShowFightLog(bool value);
    bool IsHideSolider();
    void SetIsHideSolider(bool value);
    // False without a script, in a replay, or when the script forbids automatic use.
    bool UserAutoUseSkill();
    void SetUserAutoUseSkill(bool value);
    // Playback speed factor, never below 1.
    float GetFactor() const;

    // ---- camera presets and team centre
    static constexpr int32_t kCameraPresetTexts = 10810;       // int list of text ids
    static constexpr int32_t kChildCameraPresetTexts = 10830;  // the same for child fights
    static constexpr int32_t kTeamCenterXOffset = 10817;       // thousandths
    static constexpr int32_t kTeamCenterZOffset = 10818;       // thousandths
    using CameraPreset = std::shared_ptr<msg::QXFCameraAnimation>;

    // The preset keyed by the last decimal digit of id (with the sign of id); the presets are
    // built on the first call of a fight and shared, not copied.
    CameraPreset GetCameraData(int32_t id);
    bool HasCameraPresets() const { return cameraDatas_.has_value(); }
    // The box around the living generals of a team (0 or 10: every team) that are no
    // reinforcement, with the offsets added to the centre. With no such role the box keeps its
    // reset values: every size component is negative.
    void UpdateTeamCenter(engine::Vector3& center, engine::Vector3& size, int32_t teamId);
    float TeamCenterXOffset() const { return teamCenterXOffset_; }
    float TeamCenterZOffset() const { return teamCenterZOffset_; }

    // ---- life cycle
    // Restarts the held fight as a replay.
    void Replay();
    // Empties the loader; with reset the script, the controller and the camera presets stay.
    void ClearAll(bool reset);

    // A relogin drops the fight and every cached preference of the previous account.
    void OnSingletonReset() override;

    // The held script's first action of that id (indexed), or null.
    Action GetAction(int64_t actionId) const;

  private:
    // The cursor as a request carries it: the last action id there is, past the top.
    int32_t RequestActionId() const;
    bool UseCachePlayerSkill();
    void autoUseSkill();
    void Merge(msg::RpgFightResponse& part, msg::RpgFightResponse& held);
    static void SendDungeon(int8_t reqType, int32_t skillId, int32_t actionId, int8_t waveTimes,
                            bool success, int32_t roleInstanceId,
                            std::shared_ptr<std::vector<std::shared_ptr<msg::UseSkill>>> skills);
    void ForgetPreferenceCaches();
    void BuildCameraPresets();
    void ClearCameraPresets() { cameraDatas_.reset(); }

    // Where each action id first stands in the script's list, so a step finds its action without
    // a walk over the whole list; rebuilt when the list is another or has changed its length.
    struct ActionIndex {
        std::weak_ptr<ActionList> list;
        size_t size = 0;
        std::unordered_map<int32_t, size_t> position;
    };
    mutable ActionIndex actionIndex_;

    engine::Ref<IQXFBattleFieldController> ctrl_;
    engine::Ref<IQXFightView> ui_;
    FightScript response_;
    int64_t actionId_ = 0;

    bool isCloseSkillUIAnimation_ = false, initCloseSkillUIAnimation_ = false;
    bool isFaster_ = false, initFaster_ = false;
    bool isShowFightLog_ = false, initShowFightLog_ = false;
    bool isHideSolider_ = false, initHideSolider_ = false;
    bool userAutoUseSkill_ = false, initUserAutoUseSkill_ = false;

    int32_t useSkillActionId_ = -1;
    std::vector<engine::Ref<IQXFSkillUI>> cacheSkills_;
    int32_t cacheSubscribeSkillActionId_ = -1;

    std::optional<std::map<int32_t, CameraPreset>> cameraDatas_;
    float teamCenterXOffset_ = 0, teamCenterZOffset_ = 0;
    static constexpr float kBoxStart = 3.4028235e38f;
    float minX_ = kBoxStart, minY_ = kBoxStart, minZ_ = kBoxStart;
    float maxX_ = -kBoxStart, maxY_ = -kBoxStart, maxZ_ = -kBoxStart;
};

}  // namespace qx::battle
