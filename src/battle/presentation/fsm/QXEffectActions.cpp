/*
 * Lets a skill's state machine load particle effects, hand them their harm data, and read the
 * skill's targets into machine variables. The creator actions fetch the role and its data from the
 * machine's object, pick points and targets, and describe each effect in an EffectLoad that
 * SpawnEffect passes to the loader. The effect is configured only in the load callback, so harm is
 * attached there through a stored function. QXFAIData is the shared state: it holds the shot
 * target, the target lists and the harm entries, whose used marks outlast a single action.
 */
#include "battle/presentation/fsm/QXEffectActions.h"

#include <utility>
#include <vector>

#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "battle/presentation/fsm/QXProcessSkill.h"
#include "engine/Debug.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "fsm/ActionTypes.h"

namespace qx::battle::presentation::machines {

namespace {

constexpr int kEffectRenderQueue = 3000;

using engine::Ref;
using engine::Transform;

// The role and its data on the machine's object; both none when the object is no role.
struct Actor {
    Ref<QXFAIRole> role;
    Ref<QXFAIData> data;
    explicit operator bool() const { return role && data; }
};

// Finds the role on the machine's object and then its data, and logs the action's type name if
// either is absent. Callers must test the result before using it.
Actor ActorOf(const ::fsm::Action& action) {
    Actor a;
    if (auto owner = action.owner()) a.role = owner->GetComponent<QXFAIRole>();
    if (a.role) a.data = a.role->Data();
    if (!a) engine::Debug::LogError(action.typeName() + ": the machine's object is no battle role");
    return a;
}

Ref<engine::GameObject> ObjectOf(const Ref<Transform>& t) {
    return t ? Ref<engine::GameObject>(&t->gameObject()) : Ref<engine::GameObject>();
}

// The harm datum of the role above `target` when the effect has loaded.
std::function<void(QXFParticle&)> HarmOfTarget(const Ref<QXFAIData>& data,
                                               const Ref<engine::GameObject>& target) {
    // The references are captured by value because the function runs from the load callback, when
    // the action may already have finished. If no harm is found for the role, the effect keeps
    // what it had.
    return [data, target](QXFParticle& effect) {
        if (!data || !target) return;
        auto role = target->GetComponent<QXFAIRole>();
        if (auto harm = data->GetHarmDataByRole(role)) effect.SetHarmData(std::move(harm));
    };
}

}  // namespace

void SpawnEffect(EffectLoad load) {
    // An empty point drops the effect silently, and the harm it would have carried goes with it.
    // Callers rely on this and pass on points they have not checked.
    if (!load.point || !QXLoader::Loader()) return;
    auto root = QXFWorldRoot::Root();
    engine::Vector3 position = engine::Vector3::zero();
    engine::Quaternion rotation = engine::Quaternion::identity();
    Transform* parent = load.point.Get();
    // A world effect takes the point's position and rotation once and hangs under the world root,
    // so it does not follow the point afterwards. Otherwise the point itself is the parent, with
    // zero offset and identity rotation.
    if (load.isWorld) {
        position = load.point->position();
        rotation = load.point->rotation();
        parent = root.Get();
    }
    // Copied first because one argument of the call below moves load away while another still
    // needs this flag.
    const bool isWorld = load.isWorld;
    QXLoader::Load<engine::GameObject>(
        load.effectId, QXLResType::TemplateParticle, position, rotation, parent,
        [load = std::move(load)](Ref<engine::GameObject> object, bool error) {
            if (error || !object) return;
            auto effect = SceneObjectExtension::GetComponentSafe<QXFParticle>(object);
            // Hit effect, target, harm and trigger flag are all set before Reduce() and
            // PrepareParticle(), so both work on a fully configured effect.
            if (load.setHitEffectId) effect->SetHitEffectId(load.hitEffectId);
            if (load.hasTarget && load.target) effect->SetTargetObject(load.target);
            if (load.harm) load.harm(*effect);
            effect->SetIsImmedTrigger(load.isImmedTrigger);
            effect->Reduce();
            // The root is asked for again rather than captured, since it can have changed by the
            // time the load completes. Without one the effect goes on layer 0.
            auto layerRoot = QXFWorldRoot::Root();
            effect->PrepareParticle(layerRoot ? layerRoot->gameObject().layer() : 0,
                                    kEffectRenderQueue);
        },
        {}, QXLoader::MinPrority, true, isWorld);
}

Ref<Transform> MuzzleOf(QXFAIRole& role, int muzzleId) {
    if (auto muzzle = role.GetCustomMuzzle(muzzleId)) return muzzle;
    // A model without that mount point fires from its own place, so the effect (and its harm)
    // still reaches the target.
    return Ref<Transform>(&role.transform());
}

// ---- the creators' shared settings

void QXFTargetEffectAction::Reset() {
    targetIndex = 0;
    tid = 0;
    targetPositionIndex = 0;
    isWorldTarget = false;
    haveHarmTarget = false;
    finishEvent = {};
}

void QXFTargetEffectAction::VisitSettings(::fsm::SettingVisitor& v) {
    v.Field("targetIndex", targetIndex);
    v.Field("tid", tid);
    v.Field("targetPositionIndex", targetPositionIndex);
    v.Field("isWorldTarget", isWorldTarget);
    v.Field("haveHarmTarget", haveHarmTarget);
    v.Event("finishEvent", finishEvent);
}

// Each level resets its base first and then its own settings; VisitSettings follows the same
// chain, so a new setting belongs in both methods of the class that declares it.
void QXFMuzzleEffectAction::Reset() {
    QXFTargetEffectAction::Reset();
    rid = 0;
    selfMuzzleId = QXFAIRole::kMuzzleElement;
}

void QXFMuzzleEffectAction::VisitSettings(::fsm::SettingVisitor& v) {
    QXFTargetEffectAction::VisitSettings(v);
    v.Field("rid", rid);
    v.Field("selfMuzzleId", selfMuzzleId);
}

// ---- CreateQXParticleObject

void CreateQXParticleObject::Reset() {
    QXFMuzzleEffectAction::Reset();
    mulTarget = false;
    targetType = 0;
    effectType = 0;
    isImmedTriggerTarget = false;
    enableStage = false;
    sid = 0;
    selfType = 0;
    selfPositionIndex = 0;
    isWorldSelf = false;
    isImmedTriggerSelf = false;
}

void CreateQXParticleObject::VisitSettings(::fsm::SettingVisitor& v) {
    QXFMuzzleEffectAction::VisitSettings(v);
    v.Field("mulTarget", mulTarget);
    v.Field("targetType", targetType);
    v.Field("effectType", effectType);
    v.Field("isImmedTriggerTarget", isImmedTriggerTarget);
    v.Field("enableStage", enableStage);
    v.Field("sid", sid);
    v.Field("selfType", selfType);
    v.Field("selfPositionIndex", selfPositionIndex);
    v.Field("isWorldSelf", isWorldSelf);
    v.Field("isImmedTriggerSelf", isImmedTriggerSelf);
}

std::function<void(QXFParticle&)> CreateQXParticleObject::SkillHarm(
    const Ref<QXFAIData>& roleData) const {
    // The stage switch is read now, but the harm is looked up when the effect has loaded, so it
    // follows the data as it stands then. With stages it is the harm entry of the shot target, and
    // nothing is set if there is none; without stages CurrentHarmData is passed on as it is.
    if (enableStage.Get()) {
        return [roleData](QXFParticle& effect) {
            if (!roleData) return;
            if (auto harm = roleData->GetHarmDataByRole(roleData->ShotTarget()))
                effect.SetHarmData(std::move(harm));
        };
    }
    return [roleData](QXFParticle& effect) {
        if (roleData) effect.SetHarmData(roleData->CurrentHarmData);
    };
}

void CreateQXParticleObject::OnEnter() {
    if (auto actor = ActorOf(*this)) {
        // The target is set before either effect is made because ProcessTarget and the staged harm
        // lookup read ShotTarget(). The event and Finish() below run even without a role, so the
        // machine is not held up.
        actor.data->SetRoleTarget(targetIndex.Get(), mulTarget.Get());
        ProcessSelf(*actor.role, actor.data);
        ProcessTarget(*actor.role, actor.data);
    }
    SendEvent(finishEvent);
    Finish();
}

void CreateQXParticleObject::ProcessSelf(QXFAIRole& role, const Ref<QXFAIData>& roleData) {
    if (static_cast<QXFSelfType>(selfType.Get()) != QXFSelfType::Self) return;
    EffectLoad load;
    load.effectId = sid.Get();
    load.point = role.GetSafePosition(selfPositionIndex.Get(), true);
    load.isWorld = isWorldSelf.Get();
    load.setHitEffectId = true;
    load.hitEffectId = -1;
    // The self effect gets its harm function regardless of haveHarmTarget, which governs only the
    // target effects.
    load.harm = SkillHarm(roleData);
    load.isImmedTrigger = isImmedTriggerSelf.Get();
    SpawnEffect(std::move(load));
}

void CreateQXParticleObject::ProcessTarget(QXFAIRole& role, const Ref<QXFAIData>& roleData) {
    const auto kind = static_cast<QXFTargetType>(targetType.Get());
    const auto effect = static_cast<QXFEffectType>(effectType.Get());
    // Settings common to all target effects: rid is the effect loaded and tid the hit effect it is
    // given. The point, target and harm are left for each case to fill in.
    auto base = [&] {
        EffectLoad load;
        load.effectId = rid.Get();
        load.isWorld = isWorldTarget.Get();
        load.setHitEffectId = true;
        load.hitEffectId = tid.Get();
        load.isImmedTrigger = isImmedTriggerTarget.Get();
        return load;
    };
    switch (kind) {
        case QXFTargetType::Target: {
            auto shot = roleData->ShotTarget();
            if (!shot || effect == QXFEffectType::None) return;
            auto point = shot->GetSafePosition(targetPositionIndex.Get(), true);
            auto load = base();
            if (haveHarmTarget.Get()) load.harm = SkillHarm(roleData);
            // An immediate effect appears right at the target's point and is given no target
            // object. Any other kind starts at the caster's muzzle and gets the object of the
            // target's mount point, not the role's own object, to aim for.
            if (effect == QXFEffectType::Immed) {
                load.point = point;
            } else {
                load.point = MuzzleOf(role, selfMuzzleId.Get());
                load.hasTarget = true;
                load.target = ObjectOf(point);
            }
            SpawnEffect(std::move(load));
            return;
        }
        case QXFTargetType::FixedPosition: {
            auto load = base();
            // Here targetPositionIndex selects a battle position instead of a mount point on a
            // role, and effectType plays no part.
            load.point = QXFBattlePosition::GetFightPosition(targetPositionIndex.Get());
            if (haveHarmTarget.Get()) load.harm = SkillHarm(roleData);
            SpawnEffect(std::move(load));
            return;
        }
        case QXFTargetType::SelfTeam:
        case QXFTargetType::TargetTeam: {
            // Pairs of (point, harm entry); with stages every entry handed out is marked used,
            // so a second run in the same skill finds nothing left. Without stages a second run
            // shows the effects again, but an entry's harm goes out with one effect only.
            std::vector<std::pair<Ref<Transform>, QXFAIData::HarmObjectPtr>> pairs;
            const int mount = targetPositionIndex.Get();
            if (enableStage.Get()) {
                // Every valid group is walked in one go. An entry without a role yields no pair
                // but is still marked used: of three valid entries with one lacking a role, two
                // effects are made and all three entries are spent.
                auto groups = roleData->MulEnumerator();
                while (groups.MoveNext()) {
                    const auto& group = groups.Current();
                    if (!group->IsValid) continue;
                    for (const auto& entry : group->Harms) {
                        if (!entry->IsValid) continue;
                        if (entry->Role)
                            pairs.emplace_back(entry->Role->GetSafePosition(mount, true), entry);
                        entry->IsValid = false;
                    }
                    group->IsValid = false;
                }
            } else {
                auto list = roleData->Enumerator();
                while (list.MoveNext()) {
                    const auto& entry = list.Current();
                    if (entry->IsValid && entry->Role)
                        pairs.emplace_back(entry->Role->GetSafePosition(mount, true), entry);
                }
            }
            // Tested only after the collecting, so with stages an effect type of None still uses
            // up the entries although nothing is loaded.
            if (effect == QXFEffectType::None) return;
            for (auto& [point, entry] : pairs) {
                auto load = base();
                // Only Fly starts at the muzzle; other kinds appear at the target's point. Unlike
                // in the single target case, both are given the target object.
                load.point =
                    effect == QXFEffectType::Fly ? MuzzleOf(role, selfMuzzleId.Get()) : point;
                load.hasTarget = true;
                load.target = ObjectOf(point);
                // The mark sits on the shared entry, not on the pair, so it still holds in a later
                // run. It is set when the load is requested, not when it completes, which keeps a
                // second run from sending the same harm while the first load is under way.
                if (haveHarmTarget.Get() && entry->Harm && !entry->HarmSent) {
                    entry->HarmSent = true;
                    // Captures the entry's harm itself, so this effect's harm is fixed now,
                    // whereas SkillHarm looks it up after loading.
                    load.harm = [harm = entry->Harm](QXFParticle& e) { e.SetHarmData(harm); };
                }
                SpawnEffect(std::move(load));
            }
            return;
        }
        case QXFTargetType::None:
            return;
    }
}

// ---- CreateQXParticleObject1

void CreateQXParticleObject1::OnEnter() {
    if (auto actor = ActorOf(*this)) {
        // The list is taken before SetRoleTarget runs, so it reflects the data as it was before
        // that call. Without a shot target nothing is loaded, even if the list has entries.
        const auto targets = actor.data->GetRoleTargets(targetIndex.Get());
        actor.data->SetRoleTarget(targetIndex.Get(), true);
        if (auto shot = actor.data->ShotTarget()) {
            auto point = shot->GetSafePosition(targetPositionIndex.Get(), true);
            for (const auto& target : targets) {
                EffectLoad load;
                // In this action tid is the effect loaded, not a hit effect as in the other two
                // creators; rid is not used.
                load.effectId = tid.Get();
                load.isWorld = isWorldTarget.Get();
                // In world mode every effect appears at the shot target's point, yet each keeps
                // its own target and harm: three targets give three effects in one place.
                // Otherwise each sits on its own target, and an empty target gives an empty point,
                // which SpawnEffect drops.
                load.point = load.isWorld ? point
                             : target     ? Ref<Transform>(&target->transform())
                                          : Ref<Transform>();
                load.hasTarget = true;
                load.target = target;
                load.isImmedTrigger = true;
                if (haveHarmTarget.Get()) load.harm = HarmOfTarget(actor.data, target);
                SpawnEffect(std::move(load));
            }
        }
    }
    SendEvent(finishEvent);
    Finish();
}

// ---- CreateQXParticleObject2

void CreateQXParticleObject2::OnEnter() {
    if (auto actor = ActorOf(*this)) {
        const auto targets = actor.data->GetRoleTargets(targetIndex.Get());
        actor.data->SetRoleTarget(targetIndex.Get(), true);
        if (actor.data->ShotTarget()) {
            // Looked up once, since all effects of the volley start from the same mount point. An
            // empty target does not stop its effect here, because the point is the muzzle; the
            // effect then gets neither target nor harm.
            auto muzzle = MuzzleOf(*actor.role, selfMuzzleId.Get());
            for (const auto& target : targets) {
                EffectLoad load;
                load.effectId = rid.Get();
                load.isWorld = isWorldTarget.Get();
                load.point = muzzle;
                load.setHitEffectId = true;
                load.hitEffectId = tid.Get();
                load.hasTarget = true;
                load.target = target;
                load.isImmedTrigger = false;
                if (haveHarmTarget.Get()) load.harm = HarmOfTarget(actor.data, target);
                SpawnEffect(std::move(load));
            }
        }
    }
    SendEvent(finishEvent);
    Finish();
}

// ---- DestroyQXParticleObject

void DestroyQXParticleObject::OnEnter() {
    if (auto object = owner()) {
        // An object that carries QXFParticle is handed to PoolPush() instead of being destroyed;
        // anything else is destroyed outright.
        if (auto effect = object->GetComponent<QXFParticle>())
            effect->PoolPush();
        else
            engine::Destroy(Ref<engine::Object>(object.Get()));
    }
    Finish();
}

// ---- QXGetTarget, QXGetTargetArray

void QXGetTarget::Reset() {
    targetIndex = 0;
    storeValue = ::fsm::AnySetting();
    mulTarget = false;
}

void QXGetTarget::VisitSettings(::fsm::SettingVisitor& v) {
    v.Field("targetIndex", targetIndex);
    v.Field("storeValue", storeValue);
    v.Field("mulTarget", mulTarget);
}

void QXGetTarget::OnEnter() {
    auto actor = ActorOf(*this);
    // Without a role the variable keeps its earlier value. Neither this path nor the normal one
    // calls Finish(), in contrast to the creators; QXGetTargetArray behaves the same way.
    if (!actor) return;
    auto role = actor.data->GetRoleTarget(targetIndex.Get(), mulTarget.Get());
    ::fsm::SceneRef object = role ? ::fsm::SceneRef(&role->gameObject()) : ::fsm::SceneRef();
    // When no role is found an empty reference is stored, so an earlier target does not linger in
    // the variable.
    if (!storeValue.Store(::fsm::Value(object)))
        engine::Debug::LogWarning(
            "QXGetTarget: storeValue is no variable that takes a scene object");
}

void QXGetTargetArray::Reset() {
    targetIndex = 0;
    storeValue = ::fsm::ArraySetting(::fsm::VarType::SceneObject);
}

void QXGetTargetArray::VisitSettings(::fsm::SettingVisitor& v) {
    v.Field("targetIndex", targetIndex);
    v.Field("storeValue", storeValue);
}

void QXGetTargetArray::OnEnter() {
    auto actor = ActorOf(*this);
    if (!actor) return;
    ::fsm::Array array{::fsm::VarType::SceneObject, {}};
    // The array is built afresh on each entry, so an empty target list stores an empty array
    // instead of leaving old items behind.
    for (const auto& object : actor.data->GetRoleTargets(targetIndex.Get()))
        array.items.emplace_back(object);
    storeValue.StoreArray(std::move(array));
}

// Each action is registered under its class name, which is the string a machine description uses.
// QXProcessSkill is added here too, although its class is declared in its own header.
void RegisterEffectActions() {
    using Types = ::fsm::ActionTypes;
    Types::Register<CreateQXParticleObject>("CreateQXParticleObject");
    Types::Register<CreateQXParticleObject1>("CreateQXParticleObject1");
    Types::Register<CreateQXParticleObject2>("CreateQXParticleObject2");
    Types::Register<DestroyQXParticleObject>("DestroyQXParticleObject");
    Types::Register<QXGetTarget>("QXGetTarget");
    Types::Register<QXGetTargetArray>("QXGetTargetArray");
    Types::Register<QXProcessSkill>("QXProcessSkill");
}

}  // namespace qx::battle::presentation::machines
