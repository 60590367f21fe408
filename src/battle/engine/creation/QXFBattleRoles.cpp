/*
 * Puts both sides of a fight on the field and answers questions about who stands there. Load
 * counts the units of the response, CreateRole fetches a model for each, and OnModel and
 * OnLoadedRole bind the data, place the role and count it until onFinish runs. Models may arrive
 * at once or later, so their callbacks compare the field_ they captured with the current one;
 * RemoveAllRoles raises field_ and thereby disowns loads still under way. _tanks remembers each
 * model's pool key until ParkModels returns it, while roles_ and players_ serve the queries.
 */
#include "battle/engine/creation/QXFBattleRoles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/QXUserInfo.h"
#include "battle/engine/creation/QXFRoleTemplates.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "battle/engine/tables/QXFRoleMgr.h"
#include "engine/Random.h"
#include "framework/IQXRefData.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "network/QXFPS.h"
#include "shell/login/UILoadLevel.h"
#include "state/player/PlayerMgr.h"
#include "staterecords/QXFModelItem.h"
#include "ui/toolkit/QXPool.h"

namespace qx::battle {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {

bool Exists(const QXFBattleRoles::RoleRef& r) { return static_cast<bool>(r); }

bool Alive(const QXFBattleRoles::RoleRef& r) { return r && !r->Data()->IsDead(); }

// The world root's layer, the battle tag of the team.
void Enlist(QXFAIRole& role, int32_t team, const Ref<Transform>& root) {
    role.gameObject().set_tag(team == QXFBattleRoles::kAttackerTeam ? "Attacker" : "Defender");
    if (root) role.SetLayer(root->gameObject().layer());
}

}  // namespace

// ---- loading

void QXFBattleRoles::Load(OnFinish onFinish) {
    const auto& script = QXFightLoader::Instance().Response();
    if (!script) return;
    QXFBattleRoster::Serve();
    loadResourceCount_ = 0;
    loadResourceIndex_ = 0;
    // Cleared before any role arrives: a single role that has to run in sets it again in
    // OnLoadedRole.
    QXFightLoader::Instance().IsRunToEnter = false;
    const auto& attackers = script->get_AttackerFriend();
    const auto& defenders = script->get_TargetFriend();
    // Both sides are counted before the first CreateRole, since a model may arrive inside that
    // call and is then compared with the total. With 3 attackers and 2 defenders onFinish waits
    // for the fifth role.
    if (attackers) loadResourceCount_ += static_cast<int32_t>(attackers->size());
    if (defenders) loadResourceCount_ += static_cast<int32_t>(defenders->size());
    // Nothing to wait for: the pass is over at once.
    if (loadResourceCount_ == 0) {
        if (onFinish) InvokeGuarded(onFinish);
        return;
    }
    // Copies: a callback that arrives at once must not meet a map being walked.
    auto copy = [](const auto& side) {
        std::vector<std::pair<int32_t, Unit>> out;
        if (side)
            for (const auto& [grid, unit] : *side) out.emplace_back(grid, unit);
        return out;
    };
    for (const auto& [grid, unit] : copy(attackers))
        CreateRole(unit, kAttackerTeam, grid, onFinish);
    for (const auto& [grid, unit] : copy(defenders))
        CreateRole(unit, kDefenderTeam, grid, onFinish);
}

void QXFBattleRoles::CreateRole(Unit data, int8_t team, int32_t grid, OnFinish onFinish) {
    if (!data) return;
    const uint64_t field = field_;
    const int32_t image = data->get_Image();
    auto arrive = [this, field, image, data, team, grid, onFinish](Ref<GameObject> model,
                                                                   bool parked) {
        if (!model) return;
        if (field != field_) {
            // The field was cleared while the model loaded.
            TankCachePool::Instance().PushTank(parked ? image : kAvatarModel, model);
            return;
        }
        OnModel(model, image, parked, data, team, grid, onFinish);
    };
    // parked is true for models fetched by the unit's image and false for the avatar, whichever
    // way it is loaded; the later steps choose the pool key and the role record by it.
    if (data->get_General_id() != kAvatarGeneralId) {
        TankCachePool::Instance().GetTank(image, QXFWorldRoot::Root(),
                                          [arrive](Ref<GameObject> m) { arrive(m, true); });
        return;
    }
    // The player's own avatar, from a fresh avatar template whose body is model 3000.
    auto templete = PlayerMgr::Instance().CreateNewGenerateData();
    if (templete && templete->get_Items()) {
        auto& items = *templete->get_Items();
        for (size_t i = 0; i < items.size() && i < 3; ++i)
            if (items[i]) items[i]->set_Id(i == 0 ? kAvatarModel : 0);
    }
    const int32_t body = kAvatarModel;
    // An avatar model parked by an earlier fight is used again.
    auto& pool = TankCachePool::Instance();
    if (auto it = pool.cache().find(body); it != pool.cache().end() && !it->second.empty()) {
        pool.GetTank(body, {}, [arrive](Ref<GameObject> m) { arrive(m, false); });
        return;
    }
    QXLoader::Load<GameObject>(body, QXLResType::TemplateRole, Vector3::zero(),
                               engine::Quaternion::identity(), nullptr,
                               QXLoader::OnLoaded<GameObject>(
                                   [arrive](const Ref<GameObject>& m, bool) { arrive(m, false); }));
}

void QXFBattleRoles::OnModel(Ref<GameObject> model, int32_t image, bool parked, Unit data,
                             int32_t team, int32_t grid, OnFinish onFinish) {
    // Noted before the role check, so a model without a QXFAIRole still returns to the pool with
    // the others.
    if (parked)
        _tanks[image].push_back(model);
    else
        _tanks[kAvatarModel].push_back(model);
    auto role = model->GetComponent<QXFAIRole>();
    if (!role) {
        // A model that is no role cannot stand on the field; the pass still counts it.
        ++loadResourceIndex_;
        if (onFinish && loadResourceIndex_ >= loadResourceCount_) InvokeGuarded(onFinish);
        return;
    }
    role->EnableAnimator(true);
    role->EnableSmokeing(false);
    auto runtime = role->Data();
    runtime->Host = role;
    // The avatar is its body role's model, so it plays that role's motions whatever image the
    // unit names, and carries that role's own buffers, as a role loaded by id does.
    const auto record = QXFRoleMgr::Instance().GetItem(parked ? image : kAvatarModel);
    // Record and response must be in place before OnLoadedRole, which reads the response to choose
    // the role's spot and its soldiers.
    runtime->SetData(record);
    runtime->SetResponse(data);
    if (!parked && record && record->__isset.buffer && record->get_Buffer())
        role->HandleBuffer(*record->get_Buffer(), QXFBufferType::Self);
    OnLoadedRole(role, team, grid, onFinish);
}

void QXFBattleRoles::OnLoadedRole(const RoleRef& role, int32_t team, int32_t grid,
                                  const OnFinish& onFinish) {
    auto& loader = QXFightLoader::Instance();
    auto runtime = role->Data();
    role->SetTeamId(team);
    role->SetGrid(grid);

    Ref<Transform> place, face;
    const auto& unit = runtime->Response();
    // Reinforcements enter at their own entry point. A role without a unit, or with a state up to
    // 1, stands on its fight cell at once; from state 2 on it begins at the start position with
    // the fight cell as its goal.
    if (runtime->IsReinforce) {
        place = QXFBattlePosition::GetPosition(QXFBattlePosition::kReinforcementEntry);
    } else if (!unit || unit->get_State() <= 1) {
        place = QXFBattlePosition::GetFightPosition(grid);
    } else {
        place = QXFBattlePosition::GetStartPosition(team, grid);
        face = QXFBattlePosition::GetFightPosition(grid);
        runtime->moveToPosition = face;
        loader.IsRunToEnter = true;
    }
    auto root = QXFWorldRoot::Root();
    auto& t = role->transform();
    t.SetParent(root, true);
    if (place) {
        t.set_position(place->position());
        t.set_rotation(place->rotation());
    }
    t.set_localScale(Vector3::one());
    Enlist(*role, team, root);
    // A role on its fight cell keeps the cell marker's rotation: facing its own spot says nothing.
    if (face) role->LookAt(face->position());

    if (const auto& script = loader.Response())
        runtime->isEnemyLeader = runtime->InstanceId == script->get_Leader_id();
    if (unit && unit->get_Equipment_buff() && runtime->GeneralId != kAvatarGeneralId)
        role->HandleBuffer(*unit->get_Equipment_buff(), QXFBufferType::Normal);

    auto view = loader.UI();
    // A view that lacks the hooks is allowed: the role then comes without UI or skill button.
    // Skill buttons are wired for attackers only.
    auto* hooks = view ? dynamic_cast<IQXFRoleViewHooks*>(view.Get()) : nullptr;
    if (hooks) {
        hooks->CreateRoleUI(role);
        if (team == kAttackerTeam)
            if (auto button = hooks->GetSkillUI(runtime->InstanceId))
                runtime->SetSkillListener(button);
    }
    if (!loader.IsHideSolider()) CreateSoliders(role);
    roles_.push_back(role);

    if (!runtime->IsGeneral) {
        // A role that is no general is its team's player figure: its renderers are off, and
        // try_emplace keeps the first one should a second arrive. The key is true for the
        // attacker.
        role->EnableRenders(false);
        players_.try_emplace(team == kAttackerTeam, role);
    }
    // Counted last, so that onFinish meets a role already placed and listed in roles_. Roles may
    // arrive in any order, as only their number matters. Soldiers are not waited for.
    ++loadResourceIndex_;
    UILoadLevel::SetProgress(Progress());
    if (onFinish && loadResourceIndex_ >= loadResourceCount_) InvokeGuarded(onFinish);
}

float QXFBattleRoles::Progress() const {
    // Covers the last tenth of the bar: 0.9 with nothing loaded, 0.96 after 3 of 5 roles, 1.0 at
    // the end. A total of zero counts as done and avoids the division.
    if (loadResourceCount_ <= 0) return 1.0f;
    return 0.9f +
           0.1f * static_cast<float>(loadResourceIndex_) / static_cast<float>(loadResourceCount_);
}

// ---- soldiers

int32_t QXFBattleRoles::SoliderCount(int32_t potential, bool lowMemory, bool lowFps, float fps) {
    int32_t count = std::min(potential, kMaxSoliders);
    // Low memory takes precedence over a low frame rate. The integer division drops the half: 7
    // soldiers become 3.
    if (lowMemory) return count <= 5 ? 3 : count / 2;
    if (!lowFps) return count;
    float f = fps / 35.0f;
    // NaN or a negative rate reads as the slowest.
    float r = !(f >= MinReducePercent) ? MinReducePercent : std::min(f, 1.0f);
    // Truncated, then raised to at least 5. At 17.5 frames a second, with MinReducePercent no
    // higher than 0.5, a count of 12 gives 6, while 8 gives 4 and so ends at 5.
    return std::max(static_cast<int32_t>(std::trunc(r * static_cast<float>(count))), 5);
}

void QXFBattleRoles::CreateSoliders(const RoleRef& role) {
    if (!role) return;
    const auto& unit = role->Data()->Response();
    // Soldier_image only says whether the unit has soldiers; CreateSolider loads kSoliderRole
    // whatever its value.
    if (!unit || unit->get_Soldier_image() == 0) return;
    const int32_t count = SoliderCount(unit->get_Potential(), QXDeviceInfo::IsLimitMemory(),
                                       QXFPS::IsLowFPS(), QXFPS::FPS());
    for (int32_t i = 0; i < count; ++i) CreateSolider(role);
}

namespace {
QXFSoldierFigureHook& FigureHook() {
    // A static inside the function is built on first use, so the hook can be set during start-up
    // without depending on initialisation order. It stays empty until someone sets it.
    static QXFSoldierFigureHook hook;
    return hook;
}
}  // namespace

void SetSoldierFigureHook(QXFSoldierFigureHook hook) { FigureHook() = std::move(hook); }
const QXFSoldierFigureHook& SoldierFigureHook() { return FigureHook(); }

void QXFBattleRoles::CreateSolider(const RoleRef& role) {
    if (!role) return;
    const uint64_t field = field_;
    RoleRef general = role;
    QXLoader::Load<GameObject>(
        kSoliderRole, QXLResType::TemplateRole, Vector3::zero(), engine::Quaternion::identity(),
        nullptr,
        QXLoader::OnLoaded<GameObject>([this, field, general](const Ref<GameObject>& go, bool) {
            if (!go) return;
            // Soldiers are not kept in _tanks, so a late one is destroyed instead of parked.
            if (!general || field != field_) {
                engine::Destroy(Ref<engine::Object>(go));
                return;
            }
            auto root = QXFWorldRoot::Root();
            go->transform().SetParent(root, true);
            if (root) SceneObjectExtension::SetLayer(go, root->gameObject().layer());
            SetSoliderPosition(general, go->transform(), kSoliderRadius);
            Ref<IQXFSoldier> soldier;
            // The hook has first say, then a soldier component already on the model; a plain
            // QXFSoliderGroup is added only when both give nothing. The general is assigned here
            // for groups only, while the hook receives it as an argument.
            if (const auto& hook = SoldierFigureHook()) soldier = hook(*go, general);
            if (!soldier) soldier = go->GetComponent<IQXFSoldier>();
            if (!soldier) soldier = Ref<IQXFSoldier>(go->AddComponent<QXFSoliderGroup>().Get());
            if (auto* group = dynamic_cast<QXFSoliderGroup*>(soldier.Get()))
                group->general = general;
            general->AddSolider(soldier);
        }));
}

Vector3 QXFBattleRoles::GetPosition(Transform& t, int32_t team, bool worldSpace, float radius) {
    const float dx = engine::Random::Range(-radius, radius);
    const float d = engine::Random::Range(radius * 0.5f, radius);
    const Vector3 b = worldSpace ? t.position() : t.localPosition();
    // d lies between half the radius and the radius, so for a positive radius depth lies between a
    // quarter and a half of the radius squared and does not reach 0. With radius 2 and d 1.5 depth
    // is 1.5: a general at z 10 gets the soldier at 11.5 for defenders and 8.5 for attackers.
    const float depth = 0.5f * radius * d;
    return {b.x + dx, 0.0f, team == kDefenderTeam ? b.z + depth : b.z - depth};
}

void QXFBattleRoles::SetSoliderPosition(const RoleRef& role, Transform& t, float radius) {
    if (!role) return;
    // Local coordinates fit because general and soldier share the world root as parent.
    const Vector3 p = GetPosition(role->transform(), role->TeamId(), false, radius);
    t.set_localPosition({p.x, 0.0f, p.z});
    // Yaw only, toward the general.
    const Vector3 to = role->transform().position() - t.position();
    // Straight on top of the general there is no direction, so the rotation stays as it is.
    // Otherwise yaw is measured from +z: an offset of x 1, z 1 turns the soldier 45 degrees.
    if (to.x != 0 || to.z != 0) {
        const float yaw = std::atan2(to.x, to.z) * 57.29578f;
        t.set_rotation(engine::Quaternion::Euler(0, yaw, 0));
    }
}

// ---- queries

std::vector<QXFBattleRoles::RoleRef> QXFBattleRoles::Roles() const {
    std::vector<RoleRef> out;
    for (const auto& r : roles_)
        if (Exists(r)) out.push_back(r);
    return out;
}

QXFBattleRoles::RoleRef QXFBattleRoles::GetPlayer(bool attacker) const {
    auto it = players_.find(attacker);
    return it != players_.end() && it->second ? it->second : RoleRef();
}

QXFBattleRoles::RoleRef QXFBattleRoles::GetRole(int32_t instanceId) const {
    // 0 stands for no role. A dead role is still found by its id.
    if (instanceId == 0) return {};
    for (const auto& r : roles_)
        if (Exists(r) && r->Data()->InstanceId == instanceId) return r;
    return {};
}

std::vector<QXFBattleRoles::RoleRef> QXFBattleRoles::GetGenerals(int32_t team) const {
    std::vector<RoleRef> out;
    for (const auto& r : roles_) {
        if (!Alive(r)) continue;
        auto d = r->Data();
        // Players and reinforcements are left out; team 0 asks for both sides.
        if (!d->IsGeneral || d->IsReinforce) continue;
        if (team == 0 || r->TeamId() == team) out.push_back(r);
    }
    return out;
}

QXFBattleRoles::RoleRef QXFBattleRoles::FindNextTarget(const RoleRef& role) const {
    if (!role) return {};
    auto& loader = QXFightLoader::Instance();
    // Looks one action ahead: when the role is the attacker there, its first listed target is
    // returned, which may be dead, or empty if that role has left the field.
    if (const auto a = loader.GetAction(loader.ActionId() + 1);
        a && a->get_AttackerObjectID() == role->Data()->InstanceId) {
        const auto& targets = a->get_AttackTargetList();
        // An attack on no one: the nearest enemy, as for any other action.
        if (targets && !targets->empty() && targets->front())
            return GetRole(targets->front()->get_TargetObjectID());
    }
    return GetNearestTarget(role);
}

QXFBattleRoles::RoleRef QXFBattleRoles::GetNearestTarget(const RoleRef& role) const {
    if (!role) return {};
    const Vector3 from = role->transform().position();
    RoleRef best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& r : roles_) {
        if (!Alive(r) || r->TeamId() == role->TeamId()) continue;
        auto d = r->Data();
        if (!d->IsGeneral || d->IsReinforce) continue;
        const Vector3 v = r->transform().position() - from;
        const float distance = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // Only a strictly nearer role replaces the best, so at equal distance the one earlier in
        // roles_ stays the target.
        if (!best || distance < bestDistance) {
            best = r;
            bestDistance = distance;
        }
    }
    return best;
}

bool QXFBattleRoles::RoleIsAllFree() const {
    // The dead do not hold the others up, and an empty field counts as free.
    for (const auto& r : roles_)
        if (Exists(r) && !r->Data()->IsDead() && !r->IsFree()) return false;
    return true;
}

bool QXFBattleRoles::AllEnemyIsDead() const {
    // Also true when no defender is on the field, for instance before loading.
    for (const auto& r : roles_)
        if (Alive(r) && r->TeamId() == kDefenderTeam) return false;
    return true;
}

// Each entry is tested again right before its turn, since an earlier call may have destroyed it.
void QXFBattleRoles::ProcessAllRoles(const std::function<void(RoleRef)>& action) const {
    if (!action) return;
    // A copy: the action may remove roles.
    for (const auto& r : Roles())
        if (Exists(r)) action(r);
}

std::vector<QXFRoleSummary> QXFBattleRoles::RoleSummaries() const {
    std::vector<QXFRoleSummary> out;
    for (const auto& r : Roles()) {
        auto d = r->Data();
        out.push_back(
            {r->TeamId(), !d->IsDead(), d->IsReinforce, d->IsGeneral, r->transform().position()});
    }
    return out;
}

// ---- changes

void QXFBattleRoles::RemoveRole(const RoleRef& role) {
    if (!role) return;
    std::erase_if(roles_, [&](const RoleRef& r) { return r.Get() == role.Get(); });
    std::erase_if(players_, [&](const auto& kv) { return kv.second.Get() == role.Get(); });
    role->PoolPush();
}

void QXFBattleRoles::RemoveAllRoles() {
    // Raised first: loads still under way now hold an old number, so their models are parked and
    // their soldiers destroyed on arrival.
    ++field_;
    auto roles = std::move(roles_);
    roles_.clear();
    players_.clear();
    for (const auto& r : roles)
        if (Exists(r)) r->PoolPush();
    ParkModels();
    loadResourceCount_ = 0;
    loadResourceIndex_ = 0;
}

void QXFBattleRoles::RoleDead(const RoleRef& role) {
    if (role && role->gameObject().GetComponent<QXFAIData>())
        role->Data()->UpdateDeadState(true, true);
}

void QXFBattleRoles::RoleReborn(const RoleRef& role) {
    if (role && role->gameObject().GetComponent<QXFAIData>())
        role->Data()->UpdateDeadState(false, false);
}

void QXFBattleRoles::EnableTankSmokeing() {
    for (const auto& r : Roles()) r->EnableSmokeing(true);
}

void QXFBattleRoles::ParkModels() {
    // Taking the map first empties it, so a RemoveAllRoles that follows RecoveryTank finds no
    // models left to park again.
    auto tanks = std::move(_tanks);
    _tanks.clear();
    for (const auto& [image, list] : tanks)
        for (const auto& model : list)
            if (model) TankCachePool::Instance().PushTank(image, model);
}

void QXFBattleRoles::RecoveryTank() {
    // Models are parked and the roles stripped of UI, tweens, buffers and state, but roles_ and
    // players_ keep their entries.
    ParkModels();
    for (const auto& r : Roles()) {
        auto d = r->Data();
        if (auto ui = d->UIListener())
            if (auto* unit = dynamic_cast<IPoolUnit*>(ui.Get())) unit->PoolPush();
        r->CleanTween();
        r->ClearBuffer(QXFBufferType::All);
        r->StopAndResetFsm();
        d->ResetData();
    }
}

void QXFBattleRoles::HideALL() {
    if (auto root = QXFWorldRoot::Root()) root->gameObject().SetActive(false);
}

void QXFBattleRoles::OnSingletonReset() { RemoveAllRoles(); }

// ---- the roster

void QXFBattleRoster::Serve() {
    static std::shared_ptr<QXFBattleRoster> roster;
    // One roster is shared by both places. It fills only empty ones, so a roster or finder set
    // earlier stays, and Load can call this on every pass.
    if (!roster) roster = std::make_shared<QXFBattleRoster>();
    if (!QXFightLoader::RoleRoster()) QXFightLoader::SetRoleRoster(roster);
    auto& services = QXServices::Instance();
    if (!services.GetService<IQXFRoleFinder>()) services.Regist<IQXFRoleFinder>(roster);
}

}  // namespace qx::battle
