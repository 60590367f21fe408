/*
 * Generating a role here is a single call into the role loader with a finish callback that ignores
 * the role it is handed.
 */
#include "battle/presentation/hud/QXGeneratePlayer.h"

#include <utility>

#include "battle/presentation/field/QXRoleLoader.h"

namespace qx::battle::presentation::hud {

void QXGeneratePlayer::Generate(
    std::shared_ptr<com::tolvo::messages::QXFRoleGenerateTemplete> templete) {
    using field::QXRoleLoader;
    // The template is moved, not copied, so this call gives up its own share of it.
    QXRoleLoader::Load(std::move(templete), QXRoleLoader::OnFinish([](engine::Ref<QXFAIRole>) {}),
                       nullptr, nullptr, false);
}

}  // namespace qx::battle::presentation::hud
