/*
 * Holds the script of the running fight and a cursor, actionId_, that walks its actions by id.
 * SetResponse merges each further part from the server into the held script and wakes the battle
 * field controller; Next moves the cursor while nothing blocks it. Requests that wait for an
 * answer set IsPause, and a part of type 1 or 16 clears it when a controller is present. Skill
 * buttons queue up in cacheSkills_ and go out together from Next. The player's preferences are
 * cached on first read, and ClearAll ends a fight or rewinds it for Replay.
 */
#include "battle/engine/loader/QXFightLoader.h"

#include <algorithm>
#include <limits>

#include "app/IAudioCtrl.h"
#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "base/StaticReset.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "framework/QXServices.h"
#include "protocol/UseSkill.h"
#include "requests/RequestFactory.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"
#include "utility/QXPrefs.h"

namespace qx::battle {

namespace {

// Fields a later part takes from the held script whenever it lacks them.
#define QX_FIGHT_FROM_HELD_WHEN_ABSENT(X)                               \
    X(attacker_fighting_capacity, Attacker_fighting_capacity)           \
    X(target_fighting_capacity, Target_fighting_capacity)               \
    X(leader_id, Leader_id)                                             \
    X(l_general_id, L_general_id)                                       \
    X(result_type, Result_type)                                         \
    X(fight_id, Fight_id)                                               \
    X(isLast, IsLast)                                                   \
    X(general_id, General_id)                                           \
    X(defeat_score, Defeat_score)                                       \
    X(listAward, ListAward)                                             \
    X(fight_share_name, Fight_share_name)                               \
    X(wave_times, Wave_times)                                           \
    X(max_wave_times, Max_wave_times)                                   \
    X(fightType, FightType)                                             \
    X(general_exp, General_exp)                                         \
    X(max_mp, Max_mp)                                                   \
    X(attackerName, AttackerName)                                       \
    X(targetName, TargetName)                                           \
    X(attacker_duanwei, Attacker_duanwei)                               \
    X(target_duanwei, Target_duanwei)                                   \
    X(attacker_icon, Attacker_icon)                                     \
    X(target_icon, Target_icon)                                         \
    X(isAttackBout, IsAttackBout)                                       \
    X(is_first, Is_first)                                               \
    X(last_action, Last_action)                                         \
    X(auto_use_skill, Auto_use_skill)                                   \
    X(attacker_hp, Attacker_hp)                                         \
    X(attacker_max_hp, Attacker_max_hp)                                 \
    X(target_hp, Target_hp)                                             \
    X(target_max_hp, Target_max_hp)                                     \
    X(generalFightCountList, GeneralFightCountList)                     \
    X(attacker_fighting_capacity_long, Attacker_fighting_capacity_long) \
    X(target_fighting_capacity_long, Target_fighting_capacity_long)

// Fields a later part takes from the held script when it lacks them and the script has them.
#define QX_FIGHT_FROM_HELD_WHEN_HELD(X)                     \
    X(self_record_time, Self_record_time)                   \
    X(service_record_time, Service_record_time)             \
    X(self_record_wave_times, Self_record_wave_times)       \
    X(service_record_wave_times, Service_record_wave_times) \
    X(ranking, Ranking)                                     \
    X(next_ranking, Next_ranking)                           \
    X(reinforce_time, Reinforce_time)                       \
    X(attacker_generalList, Attacker_generalList)           \
    X(target_generalList, Target_generalList)               \
    X(attackerLoss_long, AttackerLoss_long)                 \
    X(targetLoss_long, TargetLoss_long)                     \
    X(attacker_hp_long, Attacker_hp_long)                   \
    X(attacker_max_hp_long, Attacker_max_hp_long)           \
    X(target_hp_long, Target_hp_long)                       \
    X(target_max_hp_long, Target_max_hp_long)

// Fields the first part that carries them fixes for the whole fight.
#define QX_FIGHT_FIXED_BY_FIRST(X) \
    X(fight_time, Fight_time)      \
    X(attackerData, AttackerData)  \
    X(targetData, TargetData)

// A function-local static is built on first use, so the slot can be used from other static
// initialisers whatever their order. It may hold null, which ClearAll checks for.
std::shared_ptr<IQXFightRoleRoster>& RosterSlot() {
    static std::shared_ptr<IQXFightRoleRoster> roster;
    return roster;
}

const StaticResetRegistration resetRoster([] { RosterSlot().reset(); });

// Parts of these types keep the action list they came with: Merge returns before splicing for
// them, though it has filled their other fields by then.
bool IsNewFightType(int8_t respType) {
    // Read as an unsigned byte: values above 127 splice like any other.
    const auto t = static_cast<uint8_t>(respType);
    return t == 0 || t == 5 || t == 20;
}

}  // namespace

void QXFightLoader::SetRoleRoster(std::shared_ptr<IQXFightRoleRoster> roster) {
    RosterSlot() = std::move(roster);
}

const std::shared_ptr<IQXFightRoleRoster>& QXFightLoader::RoleRoster() { return RosterSlot(); }

// ---- the script

void QXFightLoader::SetUI(engine::Ref<IQXFightView> view) {
    // A script that arrived before the view is handed over here. SetResponse does not pass scripts
    // to the view, so this call and Replay are the places where the view gets one.
    ui_ = view;
    if (ui_ && response_) ui_->SetFightScript(response_);
}

// p is the newer part and becomes the held script; h is the script held until now. Both can
// change: p takes fields from h, and the action list of h is edited in place and then shared by
// both.
void QXFightLoader::Merge(msg::RpgFightResponse& p, msg::RpgFightResponse& h) {
    // A part of type 8 does not inherit the friend maps; it keeps whatever it carries, even if
    // that is nothing.
    if (p.get_RespType() != 8) {
        if (!p.__isset.attackerFriend) p.set_AttackerFriend(h.get_AttackerFriend());
        if (!p.__isset.targetFriend) p.set_TargetFriend(h.get_TargetFriend());
    }
#define QX_TAKE_ABSENT(field, Prop) \
    if (!p.__isset.field) p.set_##Prop(h.get_##Prop());
#define QX_TAKE_HELD(field, Prop) \
    if (!p.__isset.field && h.__isset.field) p.set_##Prop(h.get_##Prop());
// This overwrites even a value the part brought itself. Since p then becomes the held script, the
// first value is handed on from part to part.
#define QX_TAKE_FIXED(field, Prop) \
    if (h.__isset.field) p.set_##Prop(h.get_##Prop());
    QX_FIGHT_FROM_HELD_WHEN_ABSENT(QX_TAKE_ABSENT)
    QX_FIGHT_FROM_HELD_WHEN_HELD(QX_TAKE_HELD)
    QX_FIGHT_FIXED_BY_FIRST(QX_TAKE_FIXED)
#undef QX_TAKE_ABSENT
#undef QX_TAKE_HELD
#undef QX_TAKE_FIXED

    if (IsNewFightType(p.get_RespType())) return;
    // A copy of the shared pointer, not of the list: the erase and insert below change the very
    // list the old script holds.
    auto held = h.get_FightActionList();
    const auto& own = p.get_FightActionList();
    if (!held) {
        // Nothing to splice into: the part's actions become the fight's list, all of them, since
        // its first one repeats nothing the loader has played.
        held = own ? own : std::make_shared<ActionList>();
        // The old script gets the list as well, so whoever still holds that script sees the same
        // actions as the new one.
        h.set_FightActionList(held);
    } else if (own && own.get() != held.get() && own->size() >= 2) {
        // The first action of the part is left out of the splice, so the second one decides where
        // to cut. A part with fewer than two actions adds nothing and the held list stays as it
        // is.
        const auto& second = (*own)[1];
        const int32_t k = second ? second->get_Action_id() : 0;
        auto cut = std::find_if(held->begin(), held->end(),
                                [k](const Action& a) { return a && a->get_Action_id() == k; });
        // Everything from the matching action on is replaced. With held ids 1 to 5 and a part of
        // 3, 4, 5, 6, the id looked for is 4: the held list is cut to 1, 2, 3 and then gets 4, 5,
        // 6. If no id matches, cut is the end, nothing is erased and the actions are appended.
        held->erase(cut, held->end());
        held->insert(held->end(), own->begin() + 1, own->end());
    }
    p.set_FightActionList(held);
}

// Null drops the script but leaves the cursor, the flags and the queued skills alone; ClearAll
// resets those.
void QXFightLoader::SetResponse(FightScript part) {
    if (!part) {
        response_ = nullptr;
        return;
    }
    // Setting the held script again must not merge it with itself, but the steps below still run
    // for it.
    if (response_ && response_ != part) Merge(*part, *response_);
    response_ = part;
    if (part->__isset.wave_times) QXFBattlePosition::SetWave(part->get_Wave_times());
    switch (part->get_RespType()) {
        case 1:
        case 16:
            if (ctrl_) {
                // Cleared before the controller is called, because Next refuses to move while
                // IsPause is set.
                IsPause = false;
                ctrl_->CallNextAction(true);
            }
            break;
        case 20:
            // From here on Next no longer advances the cursor; ClearAll lifts this again.
            IsFinished = true;
            if (ui_) ui_->HideWaitTip();
            if (ctrl_) ctrl_->CallFightResult(true, true);
            break;
        default:
            break;
    }
}

bool QXFightLoader::IsReplay() const {
    return response_ && (response_->get_RespType() == 5 || response_->get_RespType() == 6);
}

bool QXFightLoader::IsChildFight() const { return response_ && response_->get_IsChildFight(); }

bool QXFightLoader::IsLastAction() const { return response_ && response_->get_Last_action(); }

// Without a script or without the configured list the answer is true; otherwise it depends on
// whether the fight's general id is in that list.
bool QXFightLoader::IsContainGuide() const {
    if (!response_) return true;
    auto list = ConstDict::Instance().GetI32List(kGuidedFightGenerals);
    if (!list) return true;
    return std::find(list->begin(), list->end(), response_->get_General_id()) != list->end();
}

// ---- the cursor

QXFightLoader::Action QXFightLoader::GetAction(int64_t actionId) const {
    // Finds an action by id, not by list position, through an index built on demand. The 64-bit
    // parameter lets callers ask for actionId_ + 1 without overflow; ids outside the 32-bit range
    // are turned away before the cast.
    if (!response_) return nullptr;
    const auto& list = response_->get_FightActionList();
    if (!list || actionId < std::numeric_limits<int32_t>::min() ||
        actionId > std::numeric_limits<int32_t>::max())
        return nullptr;
    const auto id = static_cast<int32_t>(actionId);
    auto& index = actionIndex_;
    auto rebuild = [&] {
        index.list = list;
        index.size = list->size();
        index.position.clear();
        for (size_t i = 0; i < list->size(); ++i) {
            // Null actions are skipped, and try_emplace keeps the first position when an id occurs
            // twice.
            if (const auto& a = (*list)[i]) index.position.try_emplace(a->get_Action_id(), i);
        }
    };
    bool fresh = false;
    // A different list or a changed size shows that the index is stale. A splice can leave the
    // size as it was, say three actions removed and three added, which is why a hit is checked
    // against the action's real id below.
    if (index.list.lock() != list || index.size != list->size()) {
        rebuild();
        fresh = true;
    }
    // Runs at most twice: a miss on an index that was not just built causes one rebuild, and a
    // miss on a fresh one ends the search.
    for (;;) {
        if (auto it = index.position.find(id); it != index.position.end()) {
            const auto& a = (*list)[it->second];
            if (a && a->get_Action_id() == id) return a;
        }
        // Ids may have changed in place since the index was built: look once more, afresh.
        if (fresh) return nullptr;
        rebuild();
        fresh = true;
    }
}

QXFightLoader::Action QXFightLoader::CurrentAction() {
    // 0 means the fight has not started, and action ids are taken to begin at 1. The call
    // therefore moves a fresh cursor and is not a pure read.
    if (actionId_ == 0) actionId_ = 1;
    return GetAction(actionId_);
}

// Returns -1 when the cursor's own action does not exist, -2 when only the following one is
// missing, and 0 when both are there.
int32_t QXFightLoader::RoleIsFreeInNextAction() const {
    if (!GetAction(actionId_)) return -1;
    if (!GetAction(actionId_ + 1)) return -2;
    return 0;
}

bool QXFightLoader::Next() {
    // This comes first so that a skill the view queues in response can go out in the very next
    // line.
    if (UserAutoUseSkill()) autoUseSkill();
    // A sent queue pauses the loader, and the cursor has to stay on the action that the request
    // named.
    if (UseCachePlayerSkill()) return false;
    if (IsPause || !ctrl_ || IsFinished) return false;
    // The cursor moves only onto an action that exists, so at the end of the list it waits there
    // until a further part extends it.
    if (!GetAction(actionId_ + 1)) return false;
    ++actionId_;
    return true;
}

std::shared_ptr<QXFightLoader::ActionList> QXFightLoader::GetCmdSkillActions() {
    if (ui_) ui_->Complement();
    if (!response_ || !response_->get_FightActionList()) return nullptr;
    auto found = std::make_shared<ActionList>();
    for (const auto& a : *response_->get_FightActionList()) {
        if (a && a->get_OpType() == kOpCommandSkill) found->push_back(a);
    }
    if (found->empty()) return nullptr;
    // The cursor skips past the last command skill in list order: if those found have ids 1, 2 and
    // 3, it becomes 4. When none is found the function has already returned and the cursor is
    // untouched. The sum is done in 64 bits so that the largest id cannot overflow.
    actionId_ = int64_t{found->back()->get_Action_id()} + 1;
    return found;
}

// Searches by role instance id, since the map is keyed by grid; null units are passed over and no
// match gives null.
std::shared_ptr<msg::FightFriendDataResponse> QXFightLoader::GetAttackerDataResponse(
    int32_t roleInstanceId) const {
    if (!response_ || !response_->get_AttackerFriend()) return nullptr;
    for (const auto& [grid, unit] : *response_->get_AttackerFriend()) {
        (void)grid;
        if (unit && unit->get_Role_instance_id() == roleInstanceId) return unit;
    }
    return nullptr;
}

// ---- requests

int32_t QXFightLoader::RequestActionId() const {
    // The cursor is 64 bits wide but the request takes 32, so larger values are capped rather than
    // wrapped.
    return static_cast<int32_t>(std::min<int64_t>(actionId_, std::numeric_limits<int32_t>::max()));
}

void QXFightLoader::SendDungeon(
    int8_t reqType, int32_t skillId, int32_t actionId, int8_t waveTimes, bool success,
    int32_t roleInstanceId, std::shared_ptr<std::vector<std::shared_ptr<msg::UseSkill>>> skills) {
    RequestFactory::SendDungeonRequest(reqType, skillId, actionId, false, waveTimes, success,
                                       roleInstanceId, std::move(skills));
}

void QXFightLoader::RequestLastestAction() {
    // Holds Next back until SetResponse receives a part that resumes play.
    IsPause = true;
    SendDungeon(kReqLatestActions, 0, RequestActionId(), 0, true, 0, nullptr);
}

void QXFightLoader::RequestUseSkill(const msg::SkillData& skill) {
    IsPause = true;
    SendDungeon(kReqUseSkill, skill.get_Skill_id(), RequestActionId(), 0, true,
                skill.get_Role_instance_id(), nullptr);
}

void QXFightLoader::RequestSkip() {
    IsPause = true;
    // A fight that has not started has its cursor at 0, and the request then names action 1.
    SendDungeon(kReqSkip, 0, actionId_ == 0 ? 1 : RequestActionId(), 0, true, 0, nullptr);
}

void QXFightLoader::RequestFightEnd() { SendDungeon(kReqFightEnd, 0, 0, 0, true, 0, nullptr); }

// ---- queued skills

bool QXFightLoader::OnSubscribeSkill(engine::Ref<IQXFSkillUI> button) {
    if (!button) return false;
    if (std::find(cacheSkills_.begin(), cacheSkills_.end(), button) != cacheSkills_.end())
        return false;
    cacheSkills_.push_back(button);
    // Only the first skill queued records the action. If that happens at action 7,
    // UseCachePlayerSkill holds the whole queue while 7 is current and can send it from 8 on.
    if (cacheSubscribeSkillActionId_ == -1) cacheSubscribeSkillActionId_ = RequestActionId();
    return true;
}

void QXFightLoader::OnCancelSubscribeSkill(engine::Ref<IQXFSkillUI> button) {
    auto it = std::find(cacheSkills_.begin(), cacheSkills_.end(), button);
    if (it != cacheSkills_.end()) cacheSkills_.erase(it);
}

// Sends the whole queue as one request. True means a request went out and the loader is now
// paused; false means nothing was sent and any live buttons remain queued for a later try.
bool QXFightLoader::UseCachePlayerSkill() {
    // A button destroyed while queued has nothing left to send.
    std::erase_if(cacheSkills_, [](const engine::Ref<IQXFSkillUI>& b) { return !b; });
    if (cacheSkills_.empty()) return false;
    auto current = CurrentAction();
    if (!current) return false;
    if (cacheSubscribeSkillActionId_ == current->get_Action_id()) return false;
    // The queue also waits while a revive action is current.
    if (current->get_OpType() == kOpRevive) return false;
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::UseSkill>>>();
    // The loop runs over a copy, so a button that changes the queue from within UseSkill cannot
    // invalidate the iteration.
    const auto queued = cacheSkills_;
    for (const auto& button : queued) {
        auto use = std::make_shared<msg::UseSkill>();
        if (auto data = button->BoundSkillData()) {
            use->set_Role_instance_id(data->get_Role_instance_id());
            use->set_Skill_id(data->get_Skill_id());
        }
        list->push_back(use);
        if (button) button->UseSkill();
    }
    cacheSkills_.clear();
    IsPause = true;
    // Keeps autoUseSkill quiet until the cursor has passed this action: after a send at 8 it acts
    // again from 9 on.
    useSkillActionId_ = current->get_Action_id();
    cacheSubscribeSkillActionId_ = -1;
    SendDungeon(kReqUseSkill, 0, current->get_Action_id(), 0, false, 0, list);
    return true;
}

void QXFightLoader::autoUseSkill() {
    if (ui_ && useSkillActionId_ < actionId_) ui_->AutoUseSkill();
}

// ---- preferences

bool QXFightLoader::IsCloseSkillUIAnimation() {
    if (!initCloseSkillUIAnimation_) {
        initCloseSkillUIAnimation_ = true;
        isCloseSkillUIAnimation_ = utility::Prefs::GetInt(PP_IsCloseSkillUIAnimation, 0) > 0;
    }
    return isCloseSkillUIAnimation_;
}

void QXFightLoader::SetIsCloseSkillUIAnimation(bool value) {
    initCloseSkillUIAnimation_ = true;
    isCloseSkillUIAnimation_ = value;
    utility::Prefs::SetInt(PP_IsCloseSkillUIAnimation, value ? 1 : 0);
}

bool QXFightLoader::IsFaster() {
    if (!initFaster_) {
        initFaster_ = true;
        // Stored inverted, so a player who never chose plays fast.
        isFaster_ = utility::Prefs::GetInt(PP_IsFaster, 0) < 1;
    }
    return isFaster_;
}

void QXFightLoader::SetIsFaster(bool value) {
    initFaster_ = true;
    isFaster_ = value;
    utility::Prefs::SetInt(PP_IsFaster, value ? 0 : 1);
    // GetFactor reads isFaster_, so the flag has to be set before the time scale is updated.
    OrvStudioTimeScale::set_Factor(GetFactor());
}

bool QXFightLoader::IsShowFightLog() {
    if (!initShowFightLog_) {
        initShowFightLog_ = true;
        isShowFightLog_ = utility::Prefs::GetInt(PP_IsShowFightLog, 0) > 0;
    }
    return isShowFightLog_;
}

void QXFightLoader::SetIsShowFightLog(bool value) {
    initShowFightLog_ = true;
    isShowFightLog_ = value;
    utility::Prefs::SetInt(PP_IsShowFightLog, value ? 1 : 0);
    if (ui_) ui_->SetLogVisiable(value);
}

bool QXFightLoader::IsHideSolider() {
    if (!initHideSolider_) {
        initHideSolider_ = true;
        // Stored as "create soldiers": 1 (or nothing) shows them.
        isHideSolider_ = utility::Prefs::GetInt(PP_CreateSolider, 1) == 0;
    }
    return isHideSolider_;
}

void QXFightLoader::SetIsHideSolider(bool value) {
    initHideSolider_ = true;
    isHideSolider_ = value;
    utility::Prefs::SetInt(PP_CreateSolider, value ? 0 : 1);
}

namespace {
// The key depends on the user id, so each player has an own setting. ClearAll drops the cached
// value for the same reason.
std::string UserAutoUseSkillKey() {
    return Format(QXFightLoader::PP_UserAutoUseSkill, QXUserInfo::GameUserId());
}
}  // namespace

bool QXFightLoader::UserAutoUseSkill() {
    // Without a script, in a replay or when the script's auto-use value is 2, the answer is false
    // whatever the player stored; the stored choice itself is not changed.
    if (!response_ || response_->get_Auto_use_skill() == 2 || IsReplay()) return false;
    if (!initUserAutoUseSkill_) {
        initUserAutoUseSkill_ = true;
        userAutoUseSkill_ = utility::Prefs::GetInt(UserAutoUseSkillKey(), 0) == 1;
    }
    return userAutoUseSkill_;
}

void QXFightLoader::SetUserAutoUseSkill(bool value) {
    if (!response_ || response_->get_Auto_use_skill() == 2 || IsReplay()) return;
    // An unchanged value is not written again, but only once the cache is loaded; before that
    // userAutoUseSkill_ says nothing about what is stored.
    if (initUserAutoUseSkill_ && value == userAutoUseSkill_) return;
    initUserAutoUseSkill_ = true;
    userAutoUseSkill_ = value;
    utility::Prefs::SetInt(UserAutoUseSkillKey(), value ? 1 : 0);
}

float QXFightLoader::GetFactor() const {
    const int32_t entry =
        ConstDict::Instance().GetI32ListValue(kSpeedFactors, isFaster_ ? 1 : 0, 0);
    // Entries are in thousandths with a floor of 1000: 1500 gives 1.5, while 800 or 0 gives 1.0,
    // so the fight never runs slower than normal speed.
    return static_cast<float>(std::max(entry, 1000)) / 1000.0f;
}

// ---- life cycle

void QXFightLoader::Replay() {
    // Clearing with true keeps the script, the controller and the camera presets, which the replay
    // needs.
    ClearAll(true);
    if (auto root = QXFWorldRoot::Root()) root->gameObject().SetActive(true);
    if (!response_) return;
    // Type 5 makes IsReplay true, which also switches automatic skill use off. It is set before
    // the view gets the script, so the view starts it as a replay.
    response_->set_RespType(5);
    if (ui_) ui_->SetFightScript(response_);
}

// True rewinds the fight for another run; false also drops the script, destroys the controller's
// object and clears the camera presets.
void QXFightLoader::ClearAll(bool reset) {
    if (const auto& roster = RoleRoster()) roster->RemoveAllRoles();
    // Looked up without creating the locator: a relogin clears inside the singletons' reset.
    if (QXServices::HasInstance()) {
        if (auto audio = QXServices::Instance().GetService<IAudioCtrl>())
            audio->Stop(QXAudioType::Music);
    }
    actionId_ = 0;
    IsPause = false;
    IsFinished = false;
    IsFighting = false;
    useSkillActionId_ = -1;
    initUserAutoUseSkill_ = false;
    OrvStudioTimeScale::Reset();
    cacheSkills_.clear();
    TempResponse = nullptr;
    if (reset) return;
    response_ = nullptr;
    if (ctrl_) {
        // The controller interface is not an engine type, so a cross-cast finds the component
        // behind it. The whole game object is destroyed, not just that component.
        if (auto* object = dynamic_cast<engine::Component*>(ctrl_.Get())) {
            engine::Destroy(engine::Ref<engine::Object>(&object->gameObject()));
        }
    }
    ctrl_ = {};
    ClearCameraPresets();
}

// With the init flags cleared, each preference getter reads the store again on its next call.
void QXFightLoader::ForgetPreferenceCaches() {
    initCloseSkillUIAnimation_ = initFaster_ = initShowFightLog_ = initHideSolider_ =
        initUserAutoUseSkill_ = false;
    isCloseSkillUIAnimation_ = isFaster_ = isShowFightLog_ = isHideSolider_ = userAutoUseSkill_ =
        false;
}

void QXFightLoader::OnSingletonReset() {
    ClearAll(false);
    ForgetPreferenceCaches();
    ui_ = {};
    IsRunToEnter = false;
    // -1 means no action is recorded, which OnSubscribeSkill needs in order to note the action of
    // the next skill queued.
    cacheSubscribeSkillActionId_ = -1;
    teamCenterXOffset_ = teamCenterZOffset_ = 0;
}

}  // namespace qx::battle
