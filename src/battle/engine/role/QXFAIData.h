#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "battle/engine/role/QXFRoleListeners.h"
#include "battlerecords/QXFRole.h"
#include "battlerecords/QXFRoleAttribute.h"
#include "battlerecords/QXFRoleMotion.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/AttackTarget.h"
#include "protocol/FightActionResponse.h"
#include "protocol/FightFriendDataResponse.h"
#include "protocol/HarmTargetResponse.h"
#include "ui/toolkit/QXRoleSeams.h"

namespace qx::battle {

class QXFAIRole;

namespace msg = ::com::tolvo::messages;

using HarmRecord = std::shared_ptr<msg::HarmTargetResponse>;
using HarmRecords = std::shared_ptr<std::vector<HarmRecord>>;

// One attack target of the action a role plays, copied so that handing harm out leaves the fight
// script untouched, with that copy's harm list.
struct QXFRoleHarmData {
    std::shared_ptr<msg::AttackTarget> AttackTarget;
    HarmRecords Harms;
};

// The runtime data of one battle role, a component on the role's object: HP and dander as the
// fight script says, the role's configuration with its motions by state, the harm of the action
// it plays split by target and by target group, and the widgets that show its numbers.
class QXFAIData : public QXBehaviour {
  public:
    // One harm entry of the action; the same object sits in the single-target list and in its
    // group, so handing it out through one marks it used in the other.
    struct HarmObject {
        engine::Ref<QXFAIRole> Role;  // none when no role has the entry's target id
        HarmRecord Harm;
        bool IsValid = true;
        // Its harm went out with an effect that does not mark entries used (a team effect
        // without stages): no later hand-out gives it again.
        bool HarmSent = false;
    };
    using HarmObjectPtr = std::shared_ptr<HarmObject>;
    struct MulHarmObject {
        int32_t Index = 0;
        std::vector<HarmObjectPtr> Harms;
        bool IsValid = true;
    };
    using MulHarmObjectPtr = std::shared_ptr<MulHarmObject>;

    // A walk over a snapshot of one of the harm lists, positioned before the first entry.
    template <class T>
    class ListEnumerator {
      public:
        explicit ListEnumerator(std::vector<T> items) : items_(std::move(items)) {}
        bool MoveNext() { return ++index_ < static_cast<int>(items_.size()); }
        const T& Current() const { return items_.at(static_cast<size_t>(index_)); }

      private:
        std::vector<T> items_;
        int index_ = -1;
    };

    int64_t MaxHp = 0;
    int64_t Hp = 0;
    int32_t MaxDander = 0;
    int32_t Dander = 0;
    int32_t InstanceId = 0;
    int32_t GeneralId = 0;
    bool IsReinforce = false;
    bool IsGeneral = false;
    bool isEnemyLeader = false;
    engine::Ref<engine::Transform> moveToPosition;
    OrderedMap<int32_t, int32_t> motionId2Hash;
    OrderedMap<int32_t, int32_t> hash2MotionId;
    std::map<QXFMotionState, std::vector<std::shared_ptr<msg::QXFRoleMotion>>> motions;

    engine::Ref<QXFAIRole> Host;
    std::shared_ptr<msg::FightActionResponse> CurrentSkillRunTimeData;
    engine::Vector3 MoveDir;
    std::vector<QXFRoleHarmData> CurrentHarmData;
    int32_t UseSkillId = 0;

    const std::shared_ptr<msg::FightFriendDataResponse>& Response() const { return response_; }
    void SetResponse(std::shared_ptr<msg::FightFriendDataResponse> response);
    const std::shared_ptr<msg::QXFRole>& Data() const { return data_; }
    void SetData(std::shared_ptr<msg::QXFRole> data);
    const std::shared_ptr<msg::QXFRoleAttribute>& Attribute() const { return attribute_; }
    void SetAttribute(std::shared_ptr<msg::QXFRoleAttribute> a) { attribute_ = std::move(a); }
    engine::Ref<QXFRoleArmsLook> Tank() const { return tank_; }

    bool IsDead() const { return isDead_; }
    // Dead: HP 0 pushed to the HUD and the portraits, the soldiers flee, the skill button hears.
    void SetIsDead(bool value);
    // The flag alone.
    void SetDeathVar(bool isDeath) { isDead_ = isDeath; }
    void ResetData();

    engine::Ref<QXFRoleSkillListener> SkillListener() const { return skillListener_; }
    void SetSkillListener(engine::Ref<QXFRoleSkillListener> listener);
    engine::Ref<QXFRoleUIListener> UIListener() const { return listener_; }
    void SetUIListener(engine::Ref<QXFRoleUIListener> listener);
    void AddAttachListeners(engine::Ref<QXFRoleUIListener> listener);
    bool RemoveAttachListener(const engine::Ref<QXFRoleUIListener>& listener);
    const std::vector<engine::Ref<QXFRoleUIListener>>& AttachListeners() const {
        return attachListeners_;
    }

    engine::Ref<QXFAIRole> ShotTarget() const { return shotTarget_; }
    void SetShotTarget(engine::Ref<QXFAIRole> role);
    engine::Ref<engine::GameObject> TargetGo() const { return targetGo_; }

    ListEnumerator<HarmObjectPtr> Enumerator() const { return ListEnumerator(targetList_); }
    ListEnumerator<MulHarmObjectPtr> MulEnumerator() const {
        return ListEnumerator(mulHarmObjects_);
    }
    engine::Ref<QXFAIRole> GetRoleTarget(int idx, bool value) const;
    void SetRoleTarget(int idx, bool value) { SetShotTarget(GetRoleTarget(idx, value)); }
    bool SetRoleTarget(const engine::Ref<engine::GameObject>& go);
    std::vector<engine::Ref<engine::GameObject>> GetRoleTargets(int idx) const;
    // The first entry of that role not handed out yet (nor sent with a team effect), marked as
    // handed out; none when there is none left.
    HarmRecord GetHarmDataByRole(const engine::Ref<QXFAIRole>& tRole);

    std::shared_ptr<msg::QXFRoleMotion> GetMotion(int32_t id) const;
    // A motion of that state, drawn at random when there are several.
    std::shared_ptr<msg::QXFRoleMotion> GetMotion(QXFMotionState state) const;
    std::shared_ptr<msg::QXFRoleMotion> GetMotion(int8_t state) const;
    int GetMotionSize(QXFMotionState state) const;
    int32_t GetMotionIdFromHash(int32_t hash) const;

    void SetHp(const msg::HarmTargetResponse& harm);
    void SetDander(int32_t val);
    void SetSkillDander(int32_t val);
    void SetDefense(int8_t defenseType, int64_t defenseValue);
    void UpdateAttribute(const std::vector<std::string>& attributeList);
    void UpdateSkillState(bool isLock);
    void UpdateDeadState(bool isDead);
    void UpdateDeadState(bool isDead, bool isSpring);
    // Builds the single-target list and the groups from CurrentHarmData.
    void SplitHarmDatas();

    // The engine's hash of an animation state's name (the decimal text of a motion id).
    static int32_t AnimationStateHash(const std::string& name);

  private:
    void NotifyHp(int64_t change, int8_t damageType, int8_t defenseType, int64_t defenseValue,
                  int64_t revertHP);

    std::shared_ptr<msg::FightFriendDataResponse> response_;
    engine::Ref<QXFRoleArmsLook> tank_;
    bool tankLooked_ = false;
    int32_t _cacheRoleId = 0;
    std::shared_ptr<msg::QXFRole> data_;
    std::shared_ptr<msg::QXFRoleAttribute> attribute_;
    bool isDead_ = false;
    engine::Ref<QXFRoleSkillListener> skillListener_;
    engine::Ref<QXFRoleUIListener> listener_;
    std::vector<engine::Ref<QXFRoleUIListener>> attachListeners_;
    engine::Ref<engine::GameObject> targetGo_;
    engine::Ref<QXFAIRole> shotTarget_;
    std::vector<HarmObjectPtr> targetList_;
    std::vector<MulHarmObjectPtr> mulHarmObjects_;
};

}  // namespace qx::battle
