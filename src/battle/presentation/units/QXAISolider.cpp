#include "battle/presentation/units/QXAISolider.h"

#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "battle/presentation/effects/QXFEffectLoads.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "navmesh/NavMesh.h"
#include "navmesh/NavMeshObstacle.h"
#include "navmesh/NavMeshSurface.h"

namespace qx::battle::presentation::units {

using engine::GameObject;
using engine::Ref;

// ---- QXAISolider

Ref<Soldier_demo> QXAISolider::SoldierV2() {
    if (!mSoldierV2) mSoldierV2 = gameObject().GetComponent<Soldier_demo>();
    return mSoldierV2;
}

Ref<QXFAIRole> QXAISolider::Role() {
    if (!_role) _role = gameObject().GetComponent<QXFAIRole>();
    return _role;
}

void QXAISolider::Event(int e) {
    auto figure = SoldierV2();
    if (!figure) return;
    switch (static_cast<SoliderAction>(e)) {
        case SoliderAction::DIE:
            figure->Die();
            break;
        case SoliderAction::HURT:
            figure->BeHit();
            break;
        case SoliderAction::Escape:
            figure->GoOut();
            break;
        case SoliderAction::Win:
            figure->Win();
            break;
        default:
            break;
    }
}

void QXAISolider::OnChangeHp(int32_t changeVal) {
    if (auto role = Role())
        role->AddHint(Ref<engine::Transform>(&transform()), changeVal, kHintType, 0.3f, "");
}

// ---- Soldier

Ref<QXAISolider> Soldier::ai() {
    if (!_ai) _ai = gameObject().GetComponent<QXAISolider>();
    return _ai;
}

void Soldier::ChangeHp(int32_t changeVal) {
    if (auto receiver = ai()) receiver->OnChangeHp(changeVal);
}

void Soldier::PlaySound(int32_t audioId) {
    if (engine::Random::Range(0, 101) <= 49) effects::PlaySoundAt(audioId, transform());
}

// ---- the figure hook

namespace {

// The box of a role that brings none of its own, and the ground laid under a field without a
// walkable surface (our own sizes: the role models carry no art to measure).
constexpr engine::Vector3 kRoleBox{2, 2, 3};
constexpr float kGroundSize = 400;

void EnsureGround(const engine::Vector3& at) {
    navmesh::NavMeshHit hit;
    if (navmesh::NavMesh::SamplePosition(at, hit, 50, navmesh::NavMesh::AllAreas)) return;
    auto ground = GameObject::Create("NavGround");
    if (auto root = QXFWorldRoot::Root()) ground->transform().SetParent(root, true);
    ground->transform().set_position({at.x, 0, at.z});
    ground->AddComponent<navmesh::NavMeshSurface>()->size = {kGroundSize, kGroundSize};
}

}  // namespace

Ref<IQXFSoldier> ReadySoldierFigure(GameObject& figure, Ref<QXFAIRole> general) {
    if (!general) return {};
    auto& tank = general->gameObject();
    if (!tank.GetComponent<navmesh::NavMeshObstacle>()) {
        auto box = tank.AddComponent<navmesh::NavMeshObstacle>();
        box->size = kRoleBox;
    }
    EnsureGround(tank.transform().position());

    if (!figure.GetComponent<navmesh::NavMeshAgent>()) figure.AddComponent<navmesh::NavMeshAgent>();
    auto demo = figure.GetComponent<Soldier_demo>();
    if (!demo) {
        demo = figure.AddComponent<Soldier_demo>();
        auto flash = GameObject::Create("Muzzle");
        flash->transform().SetParent(&figure.transform(), false);
        flash->SetActive(false);
        demo->shootParticle = flash;
    }
    auto receiver = figure.GetComponent<QXAISolider>();
    if (!receiver) receiver = figure.AddComponent<QXAISolider>();
    receiver->general = general;
    demo->isDead = false;
    demo->action.reset();
    demo->SetMyTank(Ref<GameObject>(&tank));
    demo->teamId = general->TeamId();
    demo->Ready();
    return Ref<IQXFSoldier>(receiver.Get());
}

}  // namespace qx::battle::presentation::units
