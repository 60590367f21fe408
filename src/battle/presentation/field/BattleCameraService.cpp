/*
 * Puts a stateless adapter behind the engine's battle camera seam. Registration stores one shared
 * instance in the service table, and a request made through the seam then ends in a static call on
 * the scene's camera controller.
 */
#include "battle/presentation/field/BattleCameraService.h"

#include <memory>

#include "battle/engine/role/QXFRoleSeams.h"
#include "battle/presentation/field/QXFCameraAnimationController.h"
#include "framework/QXServices.h"

namespace qx::battle::presentation::field {

namespace {

// Forwards to whichever controller the current battle scene has; none: nothing happens.
class BattleCameraService final : public IQXFBattleCamera {
  public:
    void PlayCameraAnimation(const msg::QXFCameraAnimation& anim,
                             engine::Ref<engine::Transform> host) override {
        // The host crosses as a raw pointer, so the adapter keeps no reference to it between
        // calls.
        QXFCameraAnimationController::PlayCameraAnimation(anim, host.Get());
    }
};

}  // namespace

void RegisterBattleCameraService() {
    auto& services = QXServices::Instance();
    if (!services.GetService<IQXFBattleCamera>())
        services.Regist<IQXFBattleCamera>(std::make_shared<BattleCameraService>());
}

}  // namespace qx::battle::presentation::field
