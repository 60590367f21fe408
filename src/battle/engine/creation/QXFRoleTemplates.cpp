#include "battle/engine/creation/QXFRoleTemplates.h"

#include <algorithm>
#include <string>

#include "battle/engine/creation/QXFBattleRoles.h"
#include "battle/engine/role/QXFAIData.h"
#include "battle/engine/tables/QXFRoleMgr.h"
#include "engine/Animator.h"
#include "ui/framework/QXRefData.h"
#include "update/ABSMgr4.h"

namespace qx::battle {

void QXFSoliderGroup::Event(SoliderAction action) {
    // Any other action leaves the group's visibility as it is.
    if (action == SoliderAction::DIE || action == SoliderAction::Escape)
        gameObject().SetActive(false);
    else if (action == SoliderAction::REBORN)
        gameObject().SetActive(true);
}

namespace {
QXFRoleTemplates::KindParts& Parts() {
    static QXFRoleTemplates::KindParts parts;
    return parts;
}
}  // namespace

QXFRoleKind QXFRoleTemplates::KindOf(int32_t id) {
    // The two exact ids must be tested before the division: 3000 / 10000 is 0 and 30001 / 10000 is
    // 3, and both would end as General.
    if (id == QXFBattleRoles::kAvatarModel) return QXFRoleKind::Commander;
    if (id == QXFBattleRoles::kSoliderRole) return QXFRoleKind::SoliderGroup;
    // The integer division keeps the leading digits, so 340012 gives 34 and is a Tank, while
    // 310005 gives 31 and falls to the default, General.
    switch (id / 10000) {
        case 32:
            return QXFRoleKind::Solider;
        case 33:
            return QXFRoleKind::Animal;
        case 34:
            return QXFRoleKind::Tank;
        case 35:
            return QXFRoleKind::Plane;
        case 36:
            return QXFRoleKind::Commander;
        default:
            return QXFRoleKind::General;
    }
}

void QXFRoleTemplates::SetKindParts(KindParts parts) { Parts() = std::move(parts); }

engine::Ref<engine::GameObject> QXFRoleTemplates::Build(int32_t id) {
    auto root = engine::GameObject::Create("Role" + std::to_string(id));
    root->AddComponent<QXRefData>();
    auto body = engine::GameObject::Create("Body");
    body->transform().SetParent(&root->transform(), false);
    auto animator = body->AddComponent<engine::Animator>();
    animator->AddState("0", kMotionSeconds, true);
    if (auto row = QXFRoleMgr::Instance().GetItem(id); row && row->get_MotionList())
        for (const auto& m : *row->get_MotionList())
            if (m) animator->AddState(std::to_string(m->get_Id()), kMotionSeconds, false);
    engine::Ref<QXFAIRole> role;
    if (Parts()) role = Parts()(*root, KindOf(id));
    // Covers both an unset function and one that returned nothing, so the code below can use role
    // without a check.
    if (!role) role = root->AddComponent<QXFAIRole>();
    role->Data();
    if (id == QXFBattleRoles::kSoliderRole) {
        role->IsSolider = true;
        root->AddComponent<QXFSoliderGroup>();
    }
    return root;
}

engine::Ref<engine::GameObject> QXFRoleTemplateLoader::Serve(int32_t id, QXLResType resType,
                                                             engine::Transform* parent) {
    // An empty result means this loader does not serve the request.
    if (resType != QXLResType::TemplateRole) return {};
    // A model the content authors (the road's tank with its health bar, the soldiers' models) is
    // its bundle's: only roles without one are built here.
    if (ABSMgr4::HasInstance()) {
        const auto& bundles = ABSMgr4::Instance().ManifestAssetsArray();
        const auto name = ABSMgr4::GetAssetName(QXLOp::GetResId(id, resType));
        if (std::find(bundles.begin(), bundles.end(), name) != bundles.end()) return {};
    }
    auto model = QXFRoleTemplates::Build(id);
    if (parent) model->transform().SetParent(parent, false);
    return model;
}

}  // namespace qx::battle
