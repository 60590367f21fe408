// An action datum's camera part, played by a real role's action timeline over frames, reaches
// the battle camera controller through the engine's camera seam.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CameraFixture.h"
#include "battle/engine/role/QXFRoleSeams.h"
#include "battle/engine/tests/role/RoleTestSupport.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "battlerecords/QXFAction.h"
#include "battlerecords/QXFActionData.h"
#include "battlerecords/QXFActionPiece.h"
#include "battlerecords/QXFCameraAnimation.h"
#include "engine/Loop.h"
#include "framework/QXServices.h"

namespace qx::battle::presentation::cameratest {
namespace {

// One piece of 1 s whose datum at 100 ms shakes the camera for `shakeMs`.
std::shared_ptr<msg::QXFAction> ShakingAction(int32_t shakeMs) {
    auto datum = std::make_shared<msg::QXFActionData>(100);
    auto anim = std::make_shared<msg::QXFCameraAnimation>();
    // Shake durations in the record are milliseconds, while the frames below are in seconds: 200
    // here means four frames of 0.05 s.
    anim->set_ShakeDuration(shakeMs);
    datum->set_CameraAnim(anim);
    auto piece = std::make_shared<msg::QXFActionPiece>(
        std::make_shared<std::vector<std::shared_ptr<msg::QXFActionData>>>(1, datum));
    piece->set_Duration(1000);
    auto action = std::make_shared<msg::QXFAction>(70);
    action->set_Items(
        std::make_shared<std::vector<std::shared_ptr<msg::QXFActionPiece>>>(1, piece));
    return action;
}

TEST(BattleCameraServiceTest, AnActionDatumsCameraPartShakesTheBattleCamera) {
    RegisterBattlePresentation();
    CameraRig rig;
    // The jitter is drawn from this offset; left at zero, a shake would run without moving the
    // view and the check for movement would fail.
    rig.controller->shakeOffset = {0.5f, 0.5f, 0};
    const Vector3 rest = rig.cameraPosition();
    auto unit = roletest::MakeRole("caster", {});
    // The role goes first, so a datum that falls due in a frame has started its shake before that
    // frame's engine step ends.
    auto frame = [&](float dt) {
        unit.role->OnUpdate(dt);
        engine::Loop::Step(dt);
    };
    unit.role->ActiveAction(ShakingAction(200), 1, nullptr, nullptr);
    frame(0.05f);
    EXPECT_FALSE(rig.controller->isShaking) << "the datum is due at 100 ms";
    frame(0.05f);
    ASSERT_TRUE(rig.controller->isShaking);
    bool moved = false;
    // The draws are random, so one differing frame out of three is enough. The view is compared
    // with where it stood before the action.
    for (int i = 0; i < 3; ++i) {
        frame(0.05f);
        moved = moved || !(rig.cameraPosition() == rest);
    }
    EXPECT_TRUE(moved) << "the view jitters while it shakes";
    // By now seven frames, 0.35 s, have passed since the shake was first seen, well beyond its 0.2
    // s.
    for (int i = 0; i < 4; ++i) frame(0.05f);
    EXPECT_FALSE(rig.controller->isShaking);
    EXPECT_TRUE(rig.cameraPosition() == rest) << "the view comes back";
}

// A battle camera registered before the presentation's stays the one served.
TEST(BattleCameraServiceTest, KeepsACameraRegisteredBefore) {
    struct Other final : IQXFBattleCamera {
        void PlayCameraAnimation(const msg::QXFCameraAnimation&,
                                 engine::Ref<engine::Transform>) override {}
    };
    auto other = std::make_shared<Other>();
    QXServices::Instance().Regist<IQXFBattleCamera>(other);
    // The order matters: registering the presentation second is what would replace the earlier
    // camera if it did not look for one first.
    RegisterBattlePresentation();
    EXPECT_EQ(QXServices::Instance().GetService<IQXFBattleCamera>(), other);
}

}  // namespace
}  // namespace qx::battle::presentation::cameratest
