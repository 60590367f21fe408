// The 3D role displays: the player's own role, loaded roles and war machines, model holders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/QXRoleSurface.h"
#include "ui/toolkit/tests/QXAttributeTestSupport.h"
#include "ui/toolkit/tests/QXRoleTestSupport.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using toolkittest::Constants;
using toolkittest::FakeRole;
using toolkittest::FakeTank;
using toolkittest::ViewUnderTest;

// A role object with animators below it.
struct RoleModel {
    // The object comes first because the initialisers of the role and the top animator add their
    // components to it.
    Ref<GameObject> go = GameObject::Create("role");
    Ref<FakeRole> role = go->AddComponent<FakeRole>();
    Ref<engine::Animator> top = go->AddComponent<engine::Animator>();
    Ref<engine::Animator> inner;
    RoleModel() {
        auto child = GameObject::Create("wheel");
        child->transform().SetParent(&go->transform(), false);
        child->SetActive(false);
        inner = child->AddComponent<engine::Animator>();
    }
};

class RoleLooksTest : public ::testing::Test {
  protected:
    RoleModel model_;
};

TEST_F(RoleLooksTest, AnimatorsBelowTheRoleTakeTheSpeed) {
    model_.inner->speed = 0.5f;
    RoleLooks::ApplyAnimatorSpeed(Ref<IQXFAIRole>(model_.role), 2);
    EXPECT_EQ(model_.top->speed, 2);
    EXPECT_EQ(model_.inner->speed, 2) << "inactive parts too";
    // An empty role is accepted and ignored.
    RoleLooks::ApplyAnimatorSpeed({}, 3);
}

TEST_F(RoleLooksTest, AMotionsCallbackRunsAtItsFirstStopOnly) {
    int calls = 0;
    // The callback travels inside the event handed to PlayMotion. FakeRole keeps that event, so
    // StopMotion can fire it the way a finished motion would.
    RoleLooks::PlayAnimation(Ref<IQXFAIRole>(model_.role), QXFMotionState::Attack,
                             [&] { ++calls; });
    ASSERT_EQ(model_.role->motions.size(), 1u);
    const auto& m = model_.role->motions[0];
    EXPECT_EQ(m.state, QXFMotionState::Attack);
    EXPECT_FALSE(m.isIdle);
    EXPECT_EQ(m.animSpeed, 1);
    EXPECT_TRUE(m.setEvent);
    model_.role->StopMotion();
    // Fires the same event a second time; the count must stay at one.
    model_.role->StopMotion();
    EXPECT_EQ(calls, 1);

    // Without a role the callback is dropped instead of being run at once, so code waiting for it
    // gets no answer.
    RoleLooks::PlayAnimation({}, QXFMotionState::Win, [&] { ++calls; });
    EXPECT_EQ(calls, 1) << "no role, no call";
}

class PlayerSurfaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        loader_ = std::make_shared<toolkittest::HeldLoader>();
        QXLoader::Loader() = loader_;
        // Maps clan 2 to badge image 7002, the id expected among the loads after waking.
        Constants().IntMap(PlayerCardLooks::ClanBadgesId, {{2, 7002}}).Use();
        for (int id : {20, 21, 22, 23, 24}) sprites_[id] = v_.Sprite(id);
        v_.Sprite(100);
        v_.Add<widgets::Texture>(1);
        v_.Add<widgets::Texture>(2);
        v_.Add<widgets::Texture>(3);
        // Counts layout passes. A handled attribute update causes one, so the tests can add up
        // updates through layouts_.
        v_.template Add<widgets::Grid>(999)->onReposition.Add([this] { ++layouts_; });
    }
    void TearDown() override {
        QXLoader::Loader().reset();
        ConstDict::Instance().data = nullptr;
    }
    // Reduces the held requests to id and type, in the order they were made.
    std::vector<std::pair<int32_t, QXLResType>> Loads() const {
        std::vector<std::pair<int32_t, QXLResType>> out;
        for (const auto& r : loader_->requests) out.emplace_back(r.id, r.type);
        return out;
    }

    // Declared before the view, so the fake state is built first and destroyed last.
    testing::StateFakes state_;
    ViewUnderTest<PlayerSurface> v_{true};
    std::shared_ptr<toolkittest::HeldLoader> loader_;
    std::map<int, Ref<widgets::Sprite>> sprites_;
    int layouts_ = 0;
};

TEST_F(PlayerSurfaceTest, WakingShowsTheCachedValuesAndFollowsChanges) {
    // The values are set before waking, so they have to be picked up from the cache and not from a
    // change event.
    state_.player->Set(AttributeId(PlayerAttribute::clan), 2);
    state_.player->Set(AttributeId(PlayerAttribute::player_gem), 5);
    state_.player->Set(AttributeId(PlayerAttribute::icon), 6001);
    v_.Wake();
    // Clan was set first, yet the icon loads first: the order follows the registration of the
    // listeners. The gem needs no load, as its value becomes a sprite name.
    EXPECT_EQ(Loads(),
              (std::vector<std::pair<int32_t, QXLResType>>{{6001, QXLResType::TextureRoleHalfImage},
                                                           {7002, QXLResType::TextureUIImage}}))
        << "in registration order";
    EXPECT_EQ(sprites_[23]->spriteName(), "5");
    // One pass for each of the three cached values.
    EXPECT_EQ(layouts_, 3);
    for (int32_t type : PlayerSurface::Watched())
        EXPECT_EQ(state_.player->ListenerCount(type), 1u) << type;

    state_.player->Set(AttributeId(PlayerAttribute::player_plane_image), 801);
    EXPECT_EQ(Loads().back(), std::make_pair(801, QXLResType::TextureUIImage));
    state_.player->Set(AttributeId(PlayerAttribute::player_signals), 0);
    EXPECT_EQ(sprites_[20]->spriteName(), "0");
    EXPECT_TRUE(sprites_[20]->gameObject().activeSelf()) << "a banner stays shown";
    state_.player->Set(AttributeId(PlayerAttribute::player_mounts_image), 0);
    EXPECT_TRUE(sprites_[21]->gameObject().activeSelf());
    // Three passes from waking and one for each of the three changes since.
    EXPECT_EQ(layouts_, 6);
}

TEST_F(PlayerSurfaceTest, EquipmentGemAndPopularityShowWhenPositive) {
    v_.Wake();
    for (int32_t type :
         {AttributeId(PlayerAttribute::player_equip), AttributeId(PlayerAttribute::player_gem),
          AttributeId(PlayerAttribute::player_popularity)}) {
        const int id = type == AttributeId(PlayerAttribute::player_equip) ? 22
                       : type == AttributeId(PlayerAttribute::player_gem) ? 23
                                                                          : 24;
        // Zero hides the sprite and a positive value shows it again, unlike the banners, which
        // stay visible at zero.
        state_.player->Set(type, 0);
        EXPECT_FALSE(sprites_[id]->gameObject().activeSelf()) << type;
        state_.player->Set(type, 9);
        EXPECT_TRUE(sprites_[id]->gameObject().activeSelf()) << type;
        EXPECT_EQ(sprites_[id]->spriteName(), "9") << type;
    }
    v_.view().UpdatePlayerAttribute(int32_t{1}, AttributeId(PlayerAttribute::total_fighting),
                                    AttributeValueType::I32);
    // Nothing was cached at waking, so the sum is three attributes with two changes each, plus
    // this direct call: 3 * 2 + 1 = 7.
    EXPECT_EQ(layouts_, 7) << "any other attribute only relays the row";
}

TEST_F(PlayerSurfaceTest, DestructionStopsListening) {
    v_.Wake();
    engine::DestroyImmediate(Ref<engine::Object>(v_.ref()));
    for (int32_t type : PlayerSurface::Watched())
        EXPECT_EQ(state_.player->ListenerCount(type), 0u) << type;
    // The listeners are gone, so this change must not reach sprite 23, whose name stays empty.
    state_.player->Set(AttributeId(PlayerAttribute::player_gem), 3);
    EXPECT_EQ(sprites_[23]->spriteName(), "");
}

TEST_F(PlayerSurfaceTest, AHeldRoleDrawsAtOrderOneEveryFrameAndCanBeForgotten) {
    v_.Wake();
    RoleModel model;
    v_.view().role = Ref<IQXFAIRole>(model.role);
    engine::Loop::Step(0.1f);
    engine::Loop::Step(0.1f);
    // One entry per frame: the order is applied again on each update, not just when the role is
    // assigned.
    EXPECT_EQ(model.role->sortingOrders, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(v_.view().GetModel(), Ref<IQXFAIRole>(model.role));
    int stops = 0;
    v_.view().PlayAnimation(QXFMotionState::Win, [&] { ++stops; });
    model.role->StopMotion();
    EXPECT_EQ(stops, 1);
    v_.view().ApplyAnimatorSpeed(0.25f);
    EXPECT_EQ(model.top->speed, 0.25f);
    // Drops the reference only. The third frame adds no sorting order, and the role does not go
    // back to its pool.
    v_.view().SetNull();
    engine::Loop::Step(0.1f);
    EXPECT_EQ(model.role->sortingOrders.size(), 2u);
    EXPECT_EQ(model.role->pushes, 0) << "forgetting returns nothing to the pool";
}

TEST(PlayerSurfaceWithoutMirrorTest, WakesWithoutAPlayerMirror) {
    // No StateFakes are made here, so the direct update and the destruction both have to cope
    // without a player state.
    ViewUnderTest<PlayerSurface> v;
    v.view().UpdatePlayerAttribute(int32_t{3}, AttributeId(PlayerAttribute::player_gem),
                                   AttributeValueType::I32);
    engine::DestroyImmediate(Ref<engine::Object>(v.ref()));
}

class RoleSurfaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        loader_ = std::make_shared<toolkittest::HeldLoader>();
        QXLoader::Loader() = loader_;
        mount_ = v_.Object(10);
        mount_->set_layer(5);
    }
    void TearDown() override { QXLoader::Loader().reset(); }
    // A war machine as its template would arrive.
    Ref<GameObject> Tank() {
        // Position and scale differ from the defaults, so the tests can see the surface reset
        // them. tankAction_ points at the component of the latest machine made.
        auto go = GameObject::Create("tank");
        go->transform().set_localPosition({4, 5, 6});
        go->transform().set_localScale({2, 2, 2});
        tankAction_ = go->AddComponent<FakeTank>();
        return go;
    }
    void Seconds(float s) {
        // The small margin absorbs rounding in the summed float: without it, a sum just below the
        // target would add one more step. Seconds(0.1f) makes two steps and Seconds(0.15f) three.
        for (float t = 0; t < s - 1e-4f; t += 0.05f) engine::Loop::Step(0.05f);
    }

    ViewUnderTest<RoleSurface> v_;
    Ref<GameObject> mount_;
    std::shared_ptr<toolkittest::HeldLoader> loader_;
    Ref<FakeTank> tankAction_;
};

TEST_F(RoleSurfaceTest, ALoadedRoleSitsUnderTheMountWithACopyOfTheAttachment) {
    auto attach = GameObject::Create("flag");
    attach->transform().set_localPosition({1, 1, 1});
    std::vector<Ref<GameObject>> finished;
    v_.view().LoadRole(
        30201, [&](Ref<GameObject> go) { finished.push_back(go); }, attach, 4);
    ASSERT_EQ(loader_->requests.size(), 1u);
    const auto& r = loader_->requests[0];
    EXPECT_EQ(r.id, 30201);
    EXPECT_EQ(r.type, QXLResType::TemplateRole);
    EXPECT_EQ(r.prority, 50);
    EXPECT_TRUE(r.firstPool);
    EXPECT_TRUE(finished.empty());

    auto tank = Tank();
    // The answer triggers the placement: parent, position, scale and layer all come from the
    // surface, since the machine arrives unparented at (4, 5, 6) with scale 2.
    loader_->Answer(0, Ref<engine::Object>(tank), false);
    EXPECT_EQ(v_.view().GetTank(), tank);
    EXPECT_EQ(tank->transform().parent(), &mount_->transform());
    EXPECT_EQ(tank->transform().localPosition(), engine::Vector3::zero());
    EXPECT_EQ(tank->transform().localScale(), engine::Vector3::one());
    EXPECT_EQ(tank->layer(), 5);
    ASSERT_EQ(tank->transform().childCount(), 1);
    auto& copy = *tank->transform().GetChild(0);
    // The attachment is copied, so the caller's object is left where it was. The copy is centred
    // and takes its scale from LoadRole's last argument, 4.
    EXPECT_NE(&copy, &attach->transform());
    EXPECT_EQ(copy.localPosition(), engine::Vector3::zero());
    EXPECT_EQ(copy.localScale(), engine::Vector3(4, 4, 4));
    EXPECT_EQ(finished, (std::vector<Ref<GameObject>>{tank}));

    v_.view().SetTankNull();
    EXPECT_FALSE(v_.view().GetTank());
    EXPECT_TRUE(tank) << "forgetting destroys nothing";
}

TEST_F(RoleSurfaceTest, AFailedLoadLeavesNothingAndALateOneAfterTheSurfaceIsGoneIsDropped) {
    int finished = 0;
    v_.view().LoadRole(1, [&](Ref<GameObject>) { ++finished; });
    // An error leaves the surface without a machine, and the finish callback is not run, so a
    // caller is not told of the failure this way.
    loader_->Answer(0, {}, true);
    EXPECT_FALSE(v_.view().GetTank());
    EXPECT_EQ(finished, 0);

    v_.view().LoadRole(2, [&](Ref<GameObject>) { ++finished; });
    // The second request is still open when the surface goes. Its answer is at index 1 because the
    // loader keeps answered requests in its list.
    engine::DestroyImmediate(Ref<engine::Object>(&v_.root()));
    auto late = Tank();
    loader_->Answer(1, Ref<engine::Object>(late), false);
    EXPECT_EQ(finished, 0);
    // The unwanted machine is gone after a frame has passed, so the check has to follow a step.
    engine::Loop::Step(0.05f);
    EXPECT_FALSE(late) << "nobody holds it: destroyed";
}

TEST_F(RoleSurfaceTest, AttackAndDeathOnlyWhileActiveWithALoadedObject) {
    // Nothing is loaded yet, so this call must do nothing; the count of one below comes from the
    // later call.
    v_.view().PlayAttackAnimation();
    v_.view().LoadRole(1, nullptr);
    loader_->Answer(0, Ref<engine::Object>(Tank()), false);
    v_.view().PlayAttackAnimation();
    v_.view().PlayDeadAnimation();
    EXPECT_EQ(tankAction_->attacks, 1);
    EXPECT_EQ(tankAction_->deaths, 1);
    v_.root().SetActive(false);
    v_.view().PlayAttackAnimation();
    EXPECT_EQ(tankAction_->attacks, 1);
}

TEST_F(RoleSurfaceTest, WheelsStartAfterATenthAndAFirstStopWinsAfterThreeTenths) {
    v_.view().LoadRole(1, nullptr);
    loader_->Answer(0, Ref<engine::Object>(Tank()), false);
    // Both timers start together and neither cancels the other. At 0.05 s nothing has happened, at
    // 0.15 s the wheels turn at 1.5 and the tracks at 2, and at 0.35 s both are back to zero.
    v_.view().StartMoveWheelSpeed();
    v_.view().StopMoveWheelSpeed(true);
    Seconds(0.05f);
    EXPECT_EQ(tankAction_->wheelSpeed, 0);
    Seconds(0.1f);
    EXPECT_EQ(tankAction_->wheelSpeed, 1.5f);
    EXPECT_EQ(tankAction_->trackSpeed, 2.0f);
    Seconds(0.2f);
    EXPECT_EQ(tankAction_->wheelSpeed, 0);
    EXPECT_EQ(tankAction_->trackSpeed, 0);

    v_.view().StartMoveWheelSpeed();
    Seconds(0.15f);
    // With false the stop comes sooner: the wheels still turn 0.05 s later and stand still after
    // 0.15 s.
    v_.view().StopMoveWheelSpeed(false);
    Seconds(0.05f);
    EXPECT_EQ(tankAction_->wheelSpeed, 1.5f);
    Seconds(0.1f);
    EXPECT_EQ(tankAction_->wheelSpeed, 0);
}

TEST_F(RoleSurfaceTest, WheelTimersDoNothingWhileInactiveAndDieWithTheSurface) {
    v_.view().LoadRole(1, nullptr);
    loader_->Answer(0, Ref<engine::Object>(Tank()), false);
    auto tank = v_.view().GetTank();
    tank->transform().SetParent(nullptr, true);  // the machine outlives the surface below
    v_.view().StartMoveWheelSpeed();
    v_.root().SetActive(false);
    // Longer than the start delay of a tenth, so the timer falls due while the surface is inactive
    // and must leave the speed alone.
    Seconds(0.2f);
    EXPECT_EQ(tankAction_->wheelSpeed, 0);
    v_.root().SetActive(true);
    v_.view().StartMoveWheelSpeed();
    // Destroyed with a start pending. The machine was taken out of the hierarchy above, so its
    // speed can still be read afterwards.
    engine::DestroyImmediate(Ref<engine::Object>(&v_.root()));
    Seconds(0.2f);
    EXPECT_EQ(tankAction_->wheelSpeed, 0);
}

TEST_F(RoleSurfaceTest, RecoveryGivesTheRoleBackMovingAndDestructionRecovers) {
    RoleModel model;
    // A stopped animator makes visible that recovery sets the speed back to 1 before the role is
    // used again.
    model.top->speed = 0;
    v_.view().Recovery();  // no role: nothing
    v_.view().role = Ref<IQXFAIRole>(model.role);
    v_.view().ChangBufferList(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{7, 8}));
    // A null list reaches the role as an empty one, which gives the second, empty entry below.
    v_.view().ChangBufferList(nullptr);
    EXPECT_EQ(model.role->buffers, (std::vector<std::vector<int32_t>>{{7, 8}, {}}));
    v_.view().Recovery();
    EXPECT_EQ(model.top->speed, 1);
    EXPECT_EQ(model.role->bodyReleases, 1);
    EXPECT_EQ(model.role->pushes, 1);
    EXPECT_FALSE(v_.view().GetModel());

    // The role is held again so that destruction has something to recover; it raises the pushes
    // from one to two.
    v_.view().role = Ref<IQXFAIRole>(model.role);
    engine::DestroyImmediate(Ref<engine::Object>(&v_.root()));
    EXPECT_EQ(model.role->pushes, 2) << "a destroyed surface recovers its role";
}

TEST(PlayerModellingItemTest, HeldModelOperations) {
    auto holder = GameObject::Create("holder");
    auto item = holder->AddComponent<PlayerModellingItem>();
    // No model is held at this point, so these four calls must pass without effect.
    item->RemoveBoxCollider();
    item->MountBuff(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1}));
    item->Recycle();
    item->Renderder();
    int built = 0;
    // With these arguments Init builds nothing: the callback is not run and no model is held.
    item->Init(1, 2, 3, {}, [&](Ref<IQXFAIRole>) { ++built; });
    EXPECT_EQ(built, 0);
    EXPECT_FALSE(item->_modelling);

    RoleModel model;
    auto part = GameObject::Create("part");
    part->transform().SetParent(&model.go->transform(), false);
    // One collider sits on a child and one on the role's own object, so the removal has to cover
    // the whole hierarchy.
    auto box = part->AddComponent<widgets::BoxCollider>();
    auto own = model.go->AddComponent<widgets::BoxCollider>();
    item->_modelling = Ref<IQXFAIRole>(model.role);
    item->SortingOrder = 12;
    item->Renderder();
    EXPECT_EQ(model.role->sortingOrders, (std::vector<int32_t>{12}));
    // Here null is ignored, unlike RoleSurface's ChangBufferList, which passes on an empty list.
    // Only {4} is recorded.
    item->MountBuff(nullptr);
    item->MountBuff(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{4}));
    EXPECT_EQ(model.role->buffers, (std::vector<std::vector<int32_t>>{{4}}));
    item->RemoveBoxCollider();
    // The colliders are checked after a frame has passed; the child object that carried one
    // remains.
    engine::Loop::Step(0.05f);
    EXPECT_FALSE(box);
    EXPECT_FALSE(own);
    EXPECT_TRUE(part);
    item->Recycle();
    EXPECT_EQ(model.role->pushes, 1);
    EXPECT_FALSE(item->_modelling);
}

}  // namespace
}  // namespace qx
