/*
 * Holds one role's fight state and passes its changes on to listeners. SetResponse fills the
 * numbers from the fight script and SetData indexes the role's motions. SetHp and SetDander then
 * move the values and notify the main listener, the attached ones and, for dander, the skill
 * listener. SplitHarmDatas turns CurrentHarmData into target lists, so it has to run before the
 * target and harm queries can answer for that data.
 */
#include "battle/engine/role/QXFAIData.h"

#include <algorithm>

#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/tables/BattleKinds.h"
#include "engine/Random.h"
#include "framework/QXServices.h"

namespace qx::battle {

// Without a response the role gets 100 of 100 HP and its other fields stay as they were.
void QXFAIData::SetResponse(std::shared_ptr<msg::FightFriendDataResponse> response) {
    response_ = std::move(response);
    if (!response_) {
        MaxHp = 100;
        Hp = 100;
        return;
    }
    const auto& r = *response_;
    InstanceId = r.get_Role_instance_id();
    Hp = r.__isset.hp_long ? r.get_Hp_long() : r.get_Hp();
    MaxHp = r.__isset.maxHp_long ? r.get_MaxHp_long() : r.get_MaxHp();
    Dander = r.get_Dander();
    MaxDander = r.get_Release_skill_dander();
    GeneralId = r.get_General_id();
    // General ids of 1 and below do not count as a general.
    IsGeneral = GeneralId > 1;
    IsReinforce = r.get_Reinforce() > 0;
    // The lookup is repeated on each response while no component is held, so one that appears
    // later is still picked up.
    if (!tankLooked_ || !tank_) {
        tankLooked_ = true;
        tank_ = gameObject().GetComponent<QXFRoleArmsLook>();
    }
    if (tank_) tank_->ChangeArmsMaterial(r.get_Soldier_buff());
}

void QXFAIData::SetData(std::shared_ptr<msg::QXFRole> data) {
    if (!data) return;
    data_ = std::move(data);
    // The same role id again replaces the data but stops here; going on would append its motions
    // to the lists a second time.
    if (data_->get_Id() == _cacheRoleId) return;
    _cacheRoleId = data_->get_Id();
    if (const auto& list = data_->get_MotionList()) {
        for (const auto& motion : *list) {
            if (!motion) continue;
            motions[MotionStateOf(motion->get_State())].push_back(motion);
            // The hash is taken over the decimal text of the motion id. On a repeated id or hash,
            // the first entry stays in each map.
            int32_t hash = AnimationStateHash(std::to_string(motion->get_Id()));
            motionId2Hash.try_emplace(motion->get_Id(), hash);
            hash2MotionId.try_emplace(hash, motion->get_Id());
        }
    }
    for (auto& [state, list] : motions) {
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a->get_Id() < b->get_Id(); });
    }
}

// Death sets HP to 0, informs the listeners and sends all soldiers off. Coming back to life only
// clears the flag and tells the skill listener; HP stays at 0 until something sets it.
void QXFAIData::SetIsDead(bool value) {
    isDead_ = value;
    if (value) {
        Hp = 0;
        if (listener_) listener_->UpdateHp(0, MaxHp, 0, 0, 0, 0, 0);
        for (auto& l : attachListeners_)
            if (l) l->UpdateHp(0, MaxHp, 0, 0, 0, 0, 0);
        if (Host) Host->SoliderEvent(SoliderAction::Escape, kAllSoldiers);
        if (skillListener_) skillListener_->UpdateDeadState(true);
    } else if (skillListener_) {
        skillListener_->UpdateDeadState(false);
    }
}

void QXFAIData::ResetData() {
    // Runs while the skill listener is still attached, so that it hears the role is no longer
    // dead.
    SetIsDead(false);
    Hp = 0;
    MaxDander = 0;
    Dander = 0;
    IsGeneral = false;
    // A pooled role is nobody's leader until a fight says so; true here would make every
    // recycled unit outside a fight script a leader.
    isEnemyLeader = false;
    MaxHp = 0;
    SetSkillListener(nullptr);
    // The values are already zeroed and the attached listeners still in place, so this call shows
    // them the empty state before they are dropped.
    SetUIListener(nullptr);
    attachListeners_.clear();
}

// A new listener receives the current dander and death flag at once, without waiting for the next
// change.
void QXFAIData::SetSkillListener(engine::Ref<QXFRoleSkillListener> listener) {
    skillListener_ = std::move(listener);
    if (!skillListener_) return;
    skillListener_->UpdateDander(Dander);
    skillListener_->UpdateDeadState(isDead_);
}

// Passing null detaches the main listener, yet the attached ones are still refreshed. The zeros
// after the HP values mean that nothing changed.
void QXFAIData::SetUIListener(engine::Ref<QXFRoleUIListener> listener) {
    listener_ = std::move(listener);
    if (listener_) {
        listener_->UpdateHp(Hp, MaxHp, 0, 0, 0, 0, 0);
        listener_->UpdateDander(Dander, MaxDander, 0);
    }
    for (auto& l : attachListeners_) {
        if (!l) continue;
        l->UpdateHp(Hp, MaxHp, 0, 0, 0, 0, 0);
        l->UpdateDander(Dander, MaxDander, 0);
    }
}

// Null and repeated listeners are ignored, so none is notified twice. The new one is not sent the
// current values and first hears of them with the next update.
void QXFAIData::AddAttachListeners(engine::Ref<QXFRoleUIListener> listener) {
    if (!listener) return;
    if (std::find(attachListeners_.begin(), attachListeners_.end(), listener) !=
        attachListeners_.end())
        return;
    if (attachListeners_.capacity() < 6) attachListeners_.reserve(6);
    attachListeners_.push_back(std::move(listener));
}

bool QXFAIData::RemoveAttachListener(const engine::Ref<QXFRoleUIListener>& listener) {
    auto it = std::find(attachListeners_.begin(), attachListeners_.end(), listener);
    if (it == attachListeners_.end() || !listener) return false;
    attachListeners_.erase(it);
    return true;
}

void QXFAIData::SetShotTarget(engine::Ref<QXFAIRole> role) {
    shotTarget_ = std::move(role);
    targetGo_ = shotTarget_ ? engine::Ref<engine::GameObject>(&shotTarget_->gameObject())
                            : engine::Ref<engine::GameObject>();
}

// With value true, idx names a harm group and the answer is its first target; with false, idx
// counts through all targets in one flat list. For groups of 2 and 3 targets, group 1 and flat
// index 2 give the same role. The role can be null if none was found for the target id.
engine::Ref<QXFAIRole> QXFAIData::GetRoleTarget(int idx, bool value) const {
    if (idx < 0) return {};
    auto i = static_cast<size_t>(idx);
    if (value) {
        if (i >= mulHarmObjects_.size() || mulHarmObjects_[i]->Harms.empty()) return {};
        return mulHarmObjects_[i]->Harms.front()->Role;
    }
    if (i >= targetList_.size()) return {};
    return targetList_[i]->Role;
}

// The shot target changes only when the object belongs to a role in the current target list.
bool QXFAIData::SetRoleTarget(const engine::Ref<engine::GameObject>& go) {
    if (!go) return false;
    for (const auto& entry : targetList_) {
        if (entry->Role && engine::Ref<engine::GameObject>(&entry->Role->gameObject()) == go) {
            SetShotTarget(entry->Role);
            return true;
        }
    }
    return false;
}

std::vector<engine::Ref<engine::GameObject>> QXFAIData::GetRoleTargets(int idx) const {
    std::vector<engine::Ref<engine::GameObject>> out;
    if (idx < 0 || static_cast<size_t>(idx) >= mulHarmObjects_.size()) return out;
    // Targets without a role are left out, so positions here need not match those in Harms.
    for (const auto& entry : mulHarmObjects_[static_cast<size_t>(idx)]->Harms)
        if (entry->Role) out.emplace_back(&entry->Role->gameObject());
    return out;
}

// Hands out each harm once: clearing IsValid claims the entry. If a role is hit twice, two calls
// return the two harms in order and a third returns null. SplitHarmDatas makes fresh entries.
HarmRecord QXFAIData::GetHarmDataByRole(const engine::Ref<QXFAIRole>& tRole) {
    for (const auto& entry : targetList_) {
        if (!entry->IsValid || entry->HarmSent || !(entry->Role == tRole) || !entry->Role) continue;
        entry->IsValid = false;
        return entry->Harm;
    }
    return nullptr;
}

std::shared_ptr<msg::QXFRoleMotion> QXFAIData::GetMotion(int32_t id) const {
    if (!data_ || !data_->get_MotionList()) return nullptr;
    for (const auto& motion : *data_->get_MotionList())
        if (motion && motion->get_Id() == id) return motion;
    return nullptr;
}

std::shared_ptr<msg::QXFRoleMotion> QXFAIData::GetMotion(QXFMotionState state) const {
    auto it = motions.find(state);
    if (it == motions.end() || it->second.empty()) return nullptr;
    if (it->second.size() == 1) return it->second.front();
    int count = static_cast<int>(it->second.size());
    // Relies on Range leaving out its upper bound, since count itself is past the end of the list.
    return it->second[static_cast<size_t>(engine::Random::Range(0, count))];
}

std::shared_ptr<msg::QXFRoleMotion> QXFAIData::GetMotion(int8_t state) const {
    return GetMotion(MotionStateOf(state));
}

int QXFAIData::GetMotionSize(QXFMotionState state) const {
    auto it = motions.find(state);
    return it == motions.end() ? 0 : static_cast<int>(it->second.size());
}

int32_t QXFAIData::GetMotionIdFromHash(int32_t hash) const {
    auto it = hash2MotionId.find(hash);
    return it == hash2MotionId.end() ? -1 : it->second;
}

// Takes over one harm result in a fixed order: HP, maximum, clamp, soldier count, then the
// listeners. The clamp needs the new maximum, so the maximum must be read first.
void QXFAIData::SetHp(const msg::HarmTargetResponse& harm) {
    const auto& set = harm.__isset;
    // Older servers send only the 32-bit fields; each value comes from whichever twin is there.
    int64_t change = set.damageHp_long ? harm.get_DamageHp_long() : harm.get_DamageHp();
    int64_t revertHP = set.maxAddHp_long ? harm.get_MaxAddHp_long() : harm.get_MaxAddHp();
    int64_t defenseValue =
        set.defenseValue_long ? harm.get_DefenseValue_long() : harm.get_DefenseValue();
    int8_t damageType = harm.get_DamageType();
    int8_t defenseType = harm.get_DefenseType();
    // A carried HP value wins over the change. Without one the change is added, so a loss is
    // negative: 500 HP and -120 give 380.
    if (set.object_hp_long) {
        Hp = harm.get_Object_hp_long();
    } else if (set.object_hp) {
        Hp = harm.get_Object_hp();
    } else {
        Hp += change;  // no HP carried: the damage alone moves it
    }
    bool maxCarried = set.maxHp_long || set.maxHp;
    if (set.maxHp_long) {
        MaxHp = harm.get_MaxHp_long();
    } else if (set.maxHp) {
        MaxHp = harm.get_MaxHp();
    }
    // With neither a change nor a maximum the listeners are not told, although a carried HP has
    // been stored by now.
    if (change == 0 && !maxCarried) return;
    if (change != 0) {
        // A negative maximum is treated as 0 because clamp requires its upper bound not to lie
        // below the lower one.
        Hp = std::clamp<int64_t>(Hp, 0, std::max<int64_t>(MaxHp, 0));
        if (Host) {
            if (Hp == 0) {
                Host->SoliderEvent(SoliderAction::Escape, kAllSoldiers);
            } else {
                int64_t soldiers = Host->SoliderTotalSize();
                // Multiplying before dividing keeps the fraction that integer division would lose.
                // 300 of 1000 HP with 20 soldiers shows 6; 50 HP works out at 1 and is raised to
                // 3.
                int64_t shown = MaxHp == 0 ? 0 : Hp * soldiers / MaxHp;
                Host->SetSoliderSize(static_cast<int>(std::max<int64_t>(3, shown)));
            }
        }
    }
    NotifyHp(change, damageType, defenseType, defenseValue, revertHP);
}

void QXFAIData::NotifyHp(int64_t change, int8_t damageType, int8_t defenseType,
                         int64_t defenseValue, int64_t revertHP) {
    if (listener_)
        listener_->UpdateHp(Hp, MaxHp, change, damageType, defenseType, defenseValue, revertHP);
    for (auto& l : attachListeners_)
        if (l) l->UpdateHp(Hp, MaxHp, change, damageType, defenseType, defenseValue, revertHP);
}

void QXFAIData::SetDander(int32_t val) {
    // The change is measured from the requested value, before the clamp. From 80 of 100, a request
    // for 130 stores 100 and reports a change of 50.
    int32_t change = val - Dander;
    Dander = std::clamp(val, 0, std::max(MaxDander, 0));
    if (listener_) listener_->UpdateDander(Dander, MaxDander, change);
    for (auto& l : attachListeners_)
        if (l) l->UpdateDander(Dander, MaxDander, change);
    if (skillListener_) skillListener_->UpdateDander(Dander);
}

void QXFAIData::SetSkillDander(int32_t val) {
    // Zero is not passed on, and only the main listener hears of it.
    if (val != 0 && listener_) listener_->UpdateSkillDander(val);
}

void QXFAIData::SetDefense(int8_t defenseType, int64_t defenseValue) {
    if (listener_) listener_->UpdateDefense(defenseType, defenseValue);
}

void QXFAIData::UpdateAttribute(const std::vector<std::string>& attributeList) {
    if (listener_) listener_->UpdateAttributeList(attributeList);
}

void QXFAIData::UpdateSkillState(bool isLock) {
    if (skillListener_) skillListener_->UpdateSkillLockState(isLock);
}

// Only passes the state to the skill listener; the role's own death flag is left alone.
void QXFAIData::UpdateDeadState(bool isDead) {
    if (skillListener_) skillListener_->UpdateDeadState(isDead);
}

// Reaches just those listeners that also implement the dead-state view; the others are skipped.
void QXFAIData::UpdateDeadState(bool isDead, bool isSpring) {
    if (listener_)
        if (auto view = listener_.As<QXFRoleDeadStateView>())
            view->UpdateDeadState(isDead, isSpring);
    for (auto& l : attachListeners_)
        if (l)
            if (auto view = l.As<QXFRoleDeadStateView>()) view->UpdateDeadState(isDead, isSpring);
}

// Builds two views of the same entries, a flat list and one group per harm data. Because the
// entries are shared, a harm claimed through the flat list is also marked in its group.
void QXFAIData::SplitHarmDatas() {
    targetList_.clear();
    mulHarmObjects_.clear();
    int32_t index = 0;
    for (const auto& data : CurrentHarmData) {
        auto group = std::make_shared<MulHarmObject>();
        group->Index = index++;
        if (data.Harms) {
            for (const auto& harm : *data.Harms) {
                if (!harm) continue;
                auto entry = std::make_shared<HarmObject>();
                // The role is resolved once, here, and may be null; readers of the entry check for
                // that.
                entry->Role = FindBattleRole(harm->get_TargetObjectID());
                entry->Harm = harm;
                targetList_.push_back(entry);
                group->Harms.push_back(std::move(entry));
            }
        }
        // A group without harms is added too, so a group's position matches its place in
        // CurrentHarmData.
        mulHarmObjects_.push_back(std::move(group));
    }
}

int32_t QXFAIData::AnimationStateHash(const std::string& name) {
    // 32-bit FNV-1a: stable across runs and platforms.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

}  // namespace qx::battle
