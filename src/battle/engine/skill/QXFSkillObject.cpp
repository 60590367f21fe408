/*
 * Launches the effects of a skill stage, moves them, applies their harm and returns them to the
 * pool. The public Lanuch picks the current stage, gathers start and end points and requests one
 * particle load for each pair; the load callback sets up and registers the object. OnUpdate then
 * drives it until DestroySkillObject ends it, which may launch the skill's next stage. Objects
 * share a registry of launch times and a count of readers for each run-time skill, and each Hold
 * needs its matching LetGo before the skill can go back to its pool.
 */
#include "battle/engine/skill/QXFSkillObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "app/IAudioCtrl.h"
#include "base/StaticReset.h"
#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/role/RoleMath.h"
#include "battle/engine/skill/QXFSkillHelper.h"
#include "battle/engine/tables/BattleKinds.h"
#include "battle/engine/tables/BattleRecordRules.h"
#include "battle/engine/tables/QXFActionMgr.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"

namespace qx::battle {

using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {

struct Registry {
    std::recursive_mutex mLock;
    // Every live object and its launch time, in launch order.
    std::vector<std::pair<Ref<QXFSkillObject>, std::chrono::system_clock::time_point>> skills;
};

// Built on first use, so it doesn't depend on the order in which static objects of different files
// are initialized.
Registry& State() {
    static Registry state;
    return state;
}

// How many objects (and loads under way) still read each run-time skill. The skill goes back to
// its pool when the last of them lets go, so no object reads a skill that someone else reuses.
std::map<const msg::QXFRTSkill*, int>& Users() {
    // The key is a bare address and keeps nothing alive; the shared pointers in the load callbacks
    // and objects do that while they are counted.
    static std::map<const msg::QXFRTSkill*, int> users;
    return users;
}

const StaticResetRegistration resetSkills([] {
    std::lock_guard lock(State().mLock);
    State().skills.clear();
    // An object that outlives the reset finds no entry in LetGo, which then returns without
    // releasing its skill.
    Users().clear();
});

std::chrono::system_clock::time_point Now() {
    const auto& clock = QXFSkillObject::LaunchClock();
    return clock ? clock() : std::chrono::system_clock::now();
}

void Register(const Ref<QXFSkillObject>& object) {
    std::lock_guard lock(State().mLock);
    auto& skills = State().skills;
    // A pooled object can be launched again, so its earlier entry goes first. That keeps one entry
    // per object, with its latest launch time, at the end of the list.
    std::erase_if(skills, [&](const auto& e) { return !e.first || e.first == object; });
    skills.emplace_back(object, Now());
}

void Unregister(const QXFSkillObject* object) {
    std::lock_guard lock(State().mLock);
    std::erase_if(State().skills,
                  [&](const auto& e) { return !e.first || e.first.Get() == object; });
}

void Hold(const QXFSkillObject::RTSkill& skill) { ++Users()[skill.get()]; }

void LetGo(const QXFSkillObject::RTSkill& skill) {
    auto& users = Users();
    auto it = users.find(skill.get());
    if (it == users.end()) return;
    // With two targets whose loads answer later, the count starts at 2. Each answer raises it to 3
    // in Setup and lowers it to 2 again; the two objects' ends bring it to 1 and then 0, and the
    // skill is released.
    if (--it->second > 0) return;
    users.erase(it);
    if (skill->get_ReleaseTag()) return;
    // Set before the skill is handed back, so a skill already marked as released isn't given to
    // the pool a second time.
    skill->set_ReleaseTag(true);
    QXFActionMgr::ReleaseRuntimeData(skill);
}

// The caster's harm list, where its role type keeps one.
QXFSkillObject::HarmEntries HarmListOf(QXFAIRole& role) {
    QXFSkillObject::HarmEntries entries;
    for (const auto& [hit, harm] : role.HarmList) entries.emplace_back(hit, harm);
    return entries;
}

// A distance that is not a number reads as 0, which ends a flight at once.
float DistanceBetween(const Transform& a, const Transform& b) {
    const float d = (b.position() - a.position()).magnitude();
    return std::isfinite(d) ? d : 0.0f;
}

}  // namespace

// ---- launching

void QXFSkillObject::Lanuch(Ref<QXFAIRole> lanucher, RTSkill skill) {
    if (!lanucher || !lanucher->Target || !skill) return;
    auto stage = CurrentStage(*skill);
    if (!stage) return;
    if (stage->get_IsPlayer()) {
        LanuchPlayer(lanucher, stage);
        return;
    }
    std::vector<Ref<Transform>> hosts;
    std::vector<Ref<Transform>> targets;
    GetTargetList(lanucher, stage->get_LanuchType(), stage->get_LanuchPositionIndex(), hosts);
    GetTargetList(lanucher, stage->get_TargetType(), stage->get_TargetPositionIndex(), targets);
    // One side must be a single point: 1 host and 3 targets launch three effects, as do 3 hosts
    // and 1 target. With 2 and 2, or with an empty side, nothing is launched.
    if (hosts.size() == 1) {
        for (const auto& t : targets) Lanuch(hosts.front(), t, lanucher, stage, skill);
    } else if (targets.size() == 1) {
        for (const auto& h : hosts) Lanuch(h, targets.front(), lanucher, stage, skill);
    }
}

void QXFSkillObject::GetTargetList(const Ref<QXFAIRole>& lanucher, int8_t targetType,
                                   int32_t positionIndex, std::vector<Ref<Transform>>& list,
                                   const HarmEntries* harmList) {
    if (!lanucher) return;
    auto add = [&](const Ref<QXFAIRole>& role) {
        if (!role) return;
        // Points are appended and the list isn't cleared first. A role without a point at this
        // index is left out, so the list can be shorter than the number of roles.
        if (auto point = role->GetSafePosition(positionIndex, true)) list.push_back(point);
    };
    const QXFTargetType type = TargetTypeOf(targetType);
    switch (type) {
        case QXFTargetType::Attacker:
            add(lanucher);
            return;
        case QXFTargetType::Target:
            add(lanucher->Target);
            return;
        case QXFTargetType::FixedPosition:
            if (auto cell = QXFBattlePosition::GetFightPosition(positionIndex))
                list.push_back(cell);
            return;
        case QXFTargetType::TeamAttacker:
        case QXFTargetType::TeamTarget: {
            const HarmEntries own = harmList ? HarmEntries{} : HarmListOf(*lanucher);
            const HarmEntries& entries = harmList ? *harmList : own;
            const int32_t team = lanucher->TeamId();
            for (const auto& [role, harm] : entries) {
                if (!role) continue;
                // An entry is skipped only when its target flag is set and false; an entry without
                // the flag, or without a harm record, counts.
                if (harm && harm->__isset.target && !harm->get_Target()) continue;
                const bool sameTeam = role->TeamId() == team;
                // TeamAttacker takes the roles of the caster's own team and TeamTarget those of
                // the other, so a role is added when both tests agree.
                if (sameTeam == (type == QXFTargetType::TeamAttacker)) add(role);
            }
            return;
        }
        default:
            return;
    }
}

void QXFSkillObject::Lanuch(Ref<Transform> host, Ref<Transform> target, Ref<QXFAIRole> lanucher,
                            SkillData skillData, RTSkill skill) {
    if (!host || !target) return;
    const bool isWorld = skillData->get_IsWorld();
    // A world effect stands under the world root at the host's pose and doesn't follow it
    // afterwards. Other effects become children of the host with no offset and move along with it.
    Ref<Transform> parent = isWorld ? QXFWorldRoot::Root() : host;
    const Vector3 position = isWorld ? host->position() : Vector3::zero();
    const engine::Quaternion rotation = isWorld ? host->rotation() : engine::Quaternion::identity();
    // The load may answer later: until then it counts as one of the skill's readers.
    Hold(skill);
    QXLoader::OnLoaded<engine::GameObject> onLoaded([=](Ref<engine::GameObject> go, bool error) {
        if (error || !go) {
            LetGo(skill);
            return;
        }
        auto effect = SceneObjectExtension::GetComponentSafe<QXFParticle>(go);
        // The parent or target may have been destroyed while the load was under way. The effect
        // then goes straight back to its pool, and the hold taken for the load is given up.
        if (!parent || !target) {
            effect->PoolPush();
            LetGo(skill);
            return;
        }
        effect->Reduce();
        effect->PrepareParticle(target->gameObject().layer(), kRenderQueue);
        auto object = SceneObjectExtension::GetComponentSafe<QXFSkillObject>(go);
        // Setup takes the object's own hold before the load's hold ends. The other way round, the
        // count could reach 0 and the skill would be released while the object still reads it.
        object->Setup(effect, lanucher, host, target, skill, skillData);
        LetGo(skill);  // the object holds it now
        Register(object);
    });
    try {
        QXLoader::Load<engine::GameObject>(
            skillData->get_ParticleTemplateId(), QXLResType::TemplateParticle, position, rotation,
            parent.Get(), onLoaded, {}, QXLoader::DefaultPrority, true, isWorld);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        LetGo(skill);
    }
}

void QXFSkillObject::LanuchPlayer(const Ref<QXFAIRole>& lanucher, const SkillData& stage) {
    auto data = lanucher->Data();
    if (!data || !data->Data()) return;
    const int32_t team = lanucher->TeamId();
    int32_t start = stage->get_LanuchPositionIndex();
    int32_t end = stage->get_TargetPositionIndex();
    // Team 2 runs the same line the other way. With indices 1 and 5, team 1 runs from its cell 1
    // to cell 5 of team 2, and team 2 from its cell 5 to cell 1 of team 1.
    if (team == 2) std::swap(start, end);
    // Scale and speed are kept in thousandths: 1500 gives 1.5. An unset speed becomes 0, which
    // leaves the pace to the role.
    const float scale = stage->__isset.scale ? stage->get_Scale() / 1000.0f : 1.0f;
    const float speed = stage->__isset.flySpeed ? stage->get_FlySpeed() / 1000.0f : 0.0f;
    QXFSkillHelper::RunAcross(SkillModelIdOf(*data->Data()), team, start, end, scale, speed,
                              QXFMotionState::RunFaster, true);
}

// ---- one object

void QXFSkillObject::Setup(Ref<QXFParticle> effect, Ref<QXFAIRole> lanucher, Ref<Transform> host,
                           Ref<Transform> target, RTSkill skill, SkillData skillData) {
    // A reused object that never ended lets go of its earlier skill first.
    if (holdsSkill_) LetGoOfSkill();
    templateData_ = std::move(effect);
    _lanucher = std::move(lanucher);
    _host = std::move(host);
    _target = std::move(target);
    _skill = std::move(skill);
    _skillData = std::move(skillData);
    Hold(_skill);
    holdsSkill_ = true;
    // Comes last because it reads the stage and the target stored above.
    ResetToBegin();
}

void QXFSkillObject::ResetToBegin() {
    _processSkillEffect = false;
    _processDestroy = false;
    _processCollider = false;
    _lifeTime = 0;
    _tran = Ref<Transform>(&transform());
    const auto& stage = *_skillData;
    if (stage.get_FlySpeed() > 0 && _target) {
        const float speed = static_cast<float>(stage.get_FlySpeed());
        const float d = DistanceBetween(*_tran, *_target);
        if (stage.get_MoveType() == 2) {
            // In seconds, as the speed is in thousandths of a unit per second: 10 units at 5000
            // take 2 s, and the factor allows 3 s. The extra time is needed because OnUpdate
            // steers this type at an angle to the straight line.
            _flyDuration = d * 1000.0f / speed * 1.5f;
        } else if (stage.get_MoveType() == 1) {
            // Move type 1 is aimed once, here; OnUpdate keeps this heading even if the target
            // moves.
            const Vector3 dir = _target->position() - _tran->position();
            if (Vector3::IsFinite(dir))
                _tran->set_rotation(rolemath::LookRotation(dir, _tran->rotation()));
            _flyDuration = d * 1000.0f / speed;
        }
    }
    if (stage.__isset.audioId) {
        try {
            if (auto audio = QXServices::Instance().GetService<IAudioCtrl>())
                audio->Play(stage.get_AudioId(), _tran.Get(), QXAudioType::Sound, false, false);
        } catch (...) {
            // Sound is decoration; the skill goes on without it.
        }
    }
    if (templateData_)
        templateData_->SetSkillTarget(Ref<engine::GameObject>(&_target->gameObject()));
}

void QXFSkillObject::OnUpdate(float deltaTime) {
    if (_processDestroy || !_skillData) return;
    // A frame time that is not a finite, non-negative number ages nothing.
    if (!std::isfinite(deltaTime) || deltaTime < 0) deltaTime = 0;
    _lifeTime += deltaTime;
    const auto& stage = *_skillData;
    // A stage without both fields stands still and isn't ended by arrival, only by its duration or
    // by ClearByTime.
    if (!_processCollider && stage.__isset.flySpeed && stage.__isset.moveType) {
        const float speed = stage.get_FlySpeed() / 1000.0f;
        const float d = _target ? DistanceBetween(*_tran, *_target) : 0.0f;
        if (stage.get_MoveType() == 2 && _target) {
            const Vector3 dir = _target->position() - _tran->position();
            if (Vector3::IsFinite(dir))
                _tran->set_rotation(rolemath::LookRotation(dir, _tran->rotation()));
            // Negative pitch lifts the nose. From a distance of 0.001 upward the ratio is 1, so
            // -45 is held at -42. Heading 42 degrees off closes in at about 0.74 of the speed, so
            // a still target is reached after about 1.35 times the straight flight time, within
            // the 1.5 allowed.
            const float pitch = std::clamp(kPitchScale * std::min(d / moveDistance, 1.0f),
                                           -kPitchLimit, kPitchLimit);
            _tran->set_rotation(_tran->rotation() *
                                engine::Quaternion::AngleAxis(pitch, Vector3{1, 0, 0}));
            // Capped at the distance left, so a long frame can't carry the effect far past its
            // target.
            const float step = std::min(speed * deltaTime, d);
            _tran->set_position(_tran->position() + rolemath::Forward(_tran->rotation()) * step);
        } else if (stage.get_MoveType() == 1) {
            // This step has no cap; an effect that jumps past the arrival radius is ended by
            // _flyDuration.
            _tran->set_position(_tran->position() +
                                rolemath::Forward(_tran->rotation()) * (speed * deltaTime));
        }
        const float left = _target ? DistanceBetween(*_tran, *_target) : 0.0f;
        // Within 1 unit counts as arrived. A target that is gone gives 0 and so ends the flight at
        // once.
        if (left <= _MinDistance || _lifeTime >= _flyDuration) {
            _processCollider = true;
            DestroySkillObject();
        }
    }
    // Whole milliseconds, rounded down: 0.2509 s gives 250. The cap is applied before the cast,
    // since converting a double too large for the integer type is undefined.
    const double lifeMs = std::trunc(static_cast<double>(_lifeTime) * 1000.0);
    const int64_t ms = lifeMs >= static_cast<double>(std::numeric_limits<int32_t>::max())
                           ? std::numeric_limits<int32_t>::max()
                           : static_cast<int64_t>(lifeMs);
    // With a delay of 300 the harm waits at 299 ms and is applied at 300. Without a delay it comes
    // with the first update.
    if (!_processSkillEffect && stage.get_IsValid() &&
        (!stage.__isset.validDelay || ms >= stage.get_ValidDelay()))
        processSkillEffect();
    if (_processDestroy) return;
    if (stage.__isset.duration && ms >= stage.get_Duration()) DestroySkillObject();
}

void QXFSkillObject::processSkillEffect() {
    // Set before the harm is processed, so a call that leads back into this object doesn't apply
    // it twice.
    _processSkillEffect = true;
    if (_lanucher && _skill) _lanucher->ProcessHarm(_skill->get_PieceIndex());
}

void QXFSkillObject::DestroySkillObject() {
    if (_processDestroy) return;
    // Set first, so a further call while the object is ending returns at once.
    _processDestroy = true;
    // An object that ends before its delay has passed still applies its harm: a flight arriving at
    // 200 ms with a delay of 300 hits now.
    if (!_processSkillEffect && _skillData && _skillData->get_IsValid()) processSkillEffect();
    auto skill = _skill;
    // Only a stage that deals no harm itself leads on to the next one. NextTag is set before
    // Lanuch, which asks for the current stage again.
    if (skill && !_skillData->get_IsValid() && MovesToNextStage(*skill)) {
        skill->set_NextTag(true);
        Lanuch(_lanucher, skill);
    }
    // Taken off the list before it goes to the pool, so ClearByTime doesn't find an object that
    // waits for reuse.
    Unregister(this);
    PoolPush();
    // After any second stage took its own hold, so the skill outlives this object only as long
    // as someone still reads it.
    LetGoOfSkill();
}

void QXFSkillObject::PoolPush() {
    if (templateData_) templateData_->PoolPush();
}

void QXFSkillObject::LetGoOfSkill() {
    // Setup, DestroySkillObject and _OnDestroy can each get here for the same launch; the flag
    // lets the hold be given back once.
    if (!holdsSkill_) return;
    holdsSkill_ = false;
    auto skill = std::move(_skill);
    _skill = nullptr;
    if (skill) LetGo(skill);
}

void QXFSkillObject::ClearByTime(float seconds) {
    std::vector<Ref<QXFSkillObject>> old;
    {
        std::lock_guard lock(State().mLock);
        auto& skills = State().skills;
        if (skills.empty()) return;
        const auto now = Now();
        const std::chrono::duration<double> age(seconds);
        for (const auto& [object, launched] : skills) {
            // Strictly older: with 5 seconds, an object launched exactly 5 s ago stays and one
            // launched 5.1 s ago ends.
            if (object && now - launched > age) old.push_back(object);
        }
    }
    // Ended after the walk and outside the lock, because each end removes entries from the list
    // and may launch a next stage.
    for (auto& object : old) {
        if (object) object->DestroySkillObject();
    }
}

QXFSkillObject::Clock& QXFSkillObject::LaunchClock() {
    // Handed out by reference so that a caller can put its own clock here; an empty one makes
    // Now() read the system clock.
    static Clock clock;
    return clock;
}

size_t QXFSkillObject::LiveCount() {
    std::lock_guard lock(State().mLock);
    return static_cast<size_t>(
        std::count_if(State().skills.begin(), State().skills.end(),
                      [](const auto& e) { return static_cast<bool>(e.first); }));
}

// ---- life cycle

void QXFSkillObject::_OnEable() {
    QXBehaviour::_OnEable();
    Ref<QXFSkillObject> self(this);
    // Subscribed at each enable and tied to this object's disposal, which _OnDisable raises. An
    // object waiting in the pool gets no ticks, and enabling it again doesn't double them.
    QXTickHelper::Update(QXTickHelper::DeltaAction(self.Token(),
                                                   [self](float dt) {
                                                       if (self) self->OnUpdate(dt);
                                                   }),
                         static_cast<IDisposableOnDestroy*>(this));
}

void QXFSkillObject::_OnDisable() {
    ForceRaiseDispose();
    QXBehaviour::_OnDisable();
}

void QXFSkillObject::_OnDestroy() {
    // An object destroyed from outside skips DestroySkillObject: it leaves the registry and gives
    // back its hold, but applies no late harm and launches no next stage.
    Unregister(this);
    LetGoOfSkill();
    QXBehaviour::_OnDestroy();
}

}  // namespace qx::battle
