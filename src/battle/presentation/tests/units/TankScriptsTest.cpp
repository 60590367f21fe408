/*
 * Checks a battle tank's buff materials, arms smoke, crew speech, recoil and height guard, and
 * then a menu tank's shots, wheels and death. The battle fixture gives hull and turret a renderer
 * each with the same base material, plus a list of buff materials and three smoke objects. Tests
 * call the script, step the engine loop and read the outcome from the renderers, transforms,
 * recorded sounds or a loader that only takes notes. The menu tank test needs none of this and
 * builds its own object.
 */
#include <gtest/gtest.h>

#include "UnitFixture.h"
#include "battle/presentation/units/TankAction.h"
#include "battle/presentation/units/TankAni.h"
#include "engine/Assets.h"
#include "engine/ImageEffects.h"
#include "engine/Transform.h"
#include "framework/QXLoader.h"

namespace qx::battle::unittest {
namespace {

using engine::GameObject;
using engine::Material;
using engine::Ref;
using engine::Renderer;
using engine::Vector3;
using presentation::units::MeshBuff;
using presentation::units::TankAction;
using presentation::units::TankAni;

// Records the loads it is asked for and delivers nothing.
class CountingLoader final : public IQXL {
  public:
    std::vector<std::pair<int32_t, QXLResType>> loads;
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type, Vector3,
                             engine::Quaternion, engine::Transform*, Ref<engine::Object>, OnLoaded,
                             int32_t, bool, bool) override {
        // The empty result and the uncalled OnLoaded mean the script under test has to manage
        // without an effect object.
        loads.emplace_back(id, type);
        return {};
    }
};

class TankAniTest : public UnitFixture {
  protected:
    Ref<GameObject> tank = GameObject::Create("Tank");
    Ref<GameObject> turretObject = GameObject::Create("Turret");
    Ref<Renderer> body, top;
    std::vector<Ref<Material>> buffs;
    Ref<Material> base;
    Ref<TankAni> ani;
    std::vector<Ref<GameObject>> smoke;

    void SetUp() override {
        UnitFixture::SetUp();
        turretObject->transform().SetParent(&tank->transform(), false);
        // The rest position of the turret; both recoil tests expect it to come back to (0, 1, 0).
        turretObject->transform().set_localPosition({0, 1, 0});
        auto shader = engine::Shader::Register("Tank", {});
        base = Material::Create(shader);
        // Types index this list, so 0 to 6 have a material and 42 has none.
        for (int i = 0; i < 7; ++i) buffs.push_back(Material::Create(shader));
        body = tank->AddComponent<Renderer>();
        body->set_sharedMaterials({base});
        auto turretRenderer = turretObject->AddComponent<Renderer>();
        turretRenderer->set_sharedMaterials({base});
        top = turretRenderer;
        for (int i = 0; i < 3; ++i) {
            smoke.push_back(GameObject::Create("Smoke" + std::to_string(i)));
            smoke.back()->transform().SetParent(&tank->transform(), false);
        }
        // Fields first, as a template sets them before the behaviour wakes.
        tank->SetActive(false);
        ani = tank->AddComponent<TankAni>();
        ani->turret = turretObject;
        ani->bodyMesh = body;
        ani->turretMesh = top;
        ani->BuffMaterials = buffs;
        ani->assSmoke = smoke;
        tank->SetActive(true);
    }
    // Builds the full expected list, base material first. The comparison is by position, so the
    // types must be given in ascending order, whatever order they were switched on in.
    std::vector<Ref<Material>> Expect(std::initializer_list<int> types) const {
        std::vector<Ref<Material>> out{base};
        for (int t : types) out.push_back(buffs[static_cast<size_t>(t)]);
        return out;
    }
};

TEST_F(TankAniTest, BuffMaterialsToggleAndFollowTheirEffects) {
    // Each call toggles its type: 3 and then 1 gives base, 1, 3, and a second call with 3 takes it
    // off again.
    ani->ChangeMaterial(3);
    ani->ChangeMaterial(1);
    EXPECT_EQ(body->sharedMaterials(), Expect({1, 3}));
    EXPECT_EQ(top->sharedMaterials(), Expect({1, 3}));
    ani->ChangeMaterial(3);
    EXPECT_EQ(body->sharedMaterials(), Expect({1}));
    ani->ChangeMaterial(1);
    EXPECT_EQ(body->sharedMaterials(), Expect({}));
    // A type without its material adds nothing.
    ani->ChangeMaterial(42);
    EXPECT_EQ(body->sharedMaterials(), Expect({}));
    // Pairs with the call above, so that type 42 is not left half toggled for the steps that
    // follow.
    ani->ChangeMaterial(42);

    // A buff effect inside the tank adds its material while it lives.
    auto effect = GameObject::Create("Frozen");
    // Hung under the turret rather than the tank, so the effect has to reach a script that sits
    // two levels up.
    effect->transform().SetParent(&turretObject->transform(), false);
    auto buff = effect->AddComponent<MeshBuff>();
    // Set before the first step, after which the material at index 6, the last in the list, must
    // be showing.
    buff->type = MeshBuff::MeshBuffType::冰冻BUFF;
    engine::Loop::Step(0.1f);
    EXPECT_EQ(body->sharedMaterials(), Expect({6}));
    engine::Destroy(Ref<engine::Object>(effect));
    engine::Loop::Step(0.1f);
    EXPECT_EQ(body->sharedMaterials(), Expect({}));

    // One that outlives an arms reset leaves no look behind when it goes.
    auto late = GameObject::Create("Grid");
    late->transform().SetParent(&tank->transform(), false);
    late->AddComponent<MeshBuff>()->type = MeshBuff::MeshBuffType::网格效果;
    engine::Loop::Step(0.1f);
    // The arms change clears the buff materials while the effect that brought this one is still
    // alive.
    ani->ChangeArmsMaterial(1);
    EXPECT_EQ(body->sharedMaterials(), Expect({}));
    // Since ChangeMaterial toggles, an effect that simply toggled its type on leaving would put
    // the cleared material back; both meshes must keep the base alone.
    engine::Destroy(Ref<engine::Object>(late));
    engine::Loop::Step(0.1f);
    EXPECT_EQ(body->sharedMaterials(), Expect({}));
    EXPECT_EQ(top->sharedMaterials(), Expect({}));
}

TEST_F(TankAniTest, ArmsLevelsShowTheirSmokeAndLoadTheArmsEffect) {
    auto loader = std::make_shared<CountingLoader>();
    // Swapped in before the first arms change, so that every load in this test is counted.
    QXLoader::Loader() = loader;
    auto shown = [&] {
        std::vector<bool> s;
        for (auto& o : smoke) s.push_back(o->activeSelf());
        return s;
    };
    // A buff is switched on first to show that the arms change removes it.
    ani->ChangeMaterial(4);
    // The level indexes the smoke list, so 2 shows the third object. Level 3 is past the end and
    // leaves things as they were, while -1 hides them all.
    ani->ChangeArmsMaterial(2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(body->sharedMaterials(), Expect({}));
    ani->ChangeArmsMaterial(3);  // keeps the smoke
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    ani->ChangeArmsMaterial(-1);  // shows none
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    // One load for each of the three calls, including the one with -1 that shows no smoke.
    ASSERT_EQ(loader->loads.size(), 3u);
    for (auto& [id, type] : loader->loads) {
        EXPECT_EQ(id, TankAni::kArmsEffect);
        EXPECT_EQ(type, QXLResType::TemplateParticle);
    }
    // Without smoke objects the arms level is ignored entirely.
    ani->assSmoke.clear();
    ani->ChangeArmsMaterial(1);
    EXPECT_EQ(loader->loads.size(), 3u);
}

TEST_F(TankAniTest, CrewSpeaksOnlyOnTheAttackerSide) {
    struct Case {
        const char* tag;
        int type;
        // Both ends count as part of the range, and a type such as 6 or -1 is silent even for an
        // attacker.
        int from, to;  // expected range, 0 for silence
    } cases[] = {
        {"Attacker", 2, 101, 129}, {"Attacker", 4, 131, 151}, {"Defender", 2, 0, 0},
        {"Attacker", 6, 0, 0},     {"Attacker", -1, 0, 0},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or sounds from the case before would be counted again.
        audio->played.clear();
        tank->set_tag(c.tag);
        // Repeated 20 times to sample the range more widely; the count must also be 20, so each
        // call speaks exactly once.
        for (int i = 0; i < 20; ++i) ani->PlaySound(c.type);
        // Sounds may come late, so they are counted after 6.1 seconds, and the silent cases get
        // the same time to prove themselves.
        Run(6.1f, 0.1f);
        if (c.from == 0) {
            EXPECT_TRUE(audio->played.empty()) << c.tag << " " << c.type;
        } else {
            EXPECT_EQ(audio->Count(c.from, c.to), 20) << c.tag << " " << c.type;
        }
    }
}

TEST_F(TankAniTest, RecoilReturnsTurretAndTankAndTheGroundGuardHoldsHeight) {
    // Away from the origin, so that a tank wrongly reset to zero would be noticed.
    tank->transform().set_position({5, 0, 5});
    ani->Attack();
    engine::Loop::Step(0.05f);
    // Caught early in the recoil, when the turret must already be more than 0.5 back.
    EXPECT_LT(turretObject->transform().localPosition().z, -0.5f);
    Run(1.5f);
    EXPECT_TRUE(Vector3::Approximately(turretObject->transform().localPosition(), {0, 1, 0}));
    EXPECT_TRUE(Vector3::Approximately(tank->transform().position(), {5, 0, 5}));
    // An empty routine marks the recoil as over; the next test relies on this to know that one is
    // still running.
    EXPECT_FALSE(ani->routine);

    // Heights of 1.5 and -1.2 are put back to 0, while 0.9 is within the limit and stays; x must
    // not change.
    for (auto [height, expect] : {std::pair{1.5f, 0.0f}, {0.9f, 0.9f}, {-1.2f, 0.0f}}) {
        tank->transform().set_position({1, height, 2});
        engine::Loop::Step(0.02f);
        EXPECT_FLOAT_EQ(tank->transform().position().y, expect) << height;
        EXPECT_FLOAT_EQ(tank->transform().position().x, 1);
    }
}

// A second shot during a recoil starts the recoil over from rest: one recoil runs at a time, and
// the tank and its turret end where they stood.
TEST_F(TankAniTest, AShotDuringARecoilStartsItOverFromRest) {
    tank->transform().set_position({5, 0, 5});
    // The second shot comes early, midway and late in the first recoil. The assertion below makes
    // sure that the recoil is still running each time.
    for (float gap : {0.05f, 0.2f, 0.5f}) {
        ani->Attack();
        Run(gap);
        ASSERT_TRUE(ani->routine) << gap;
        ani->Attack();
        Run(1.5f);
        EXPECT_FALSE(ani->routine) << gap;
        // If the second recoil took the displaced pose as its starting point, turret and tank
        // would settle away from their rest positions.
        EXPECT_TRUE(Vector3::Approximately(turretObject->transform().localPosition(), {0, 1, 0}))
            << gap;
        EXPECT_TRUE(Vector3::Approximately(tank->transform().position(), {5, 0, 5}))
            << gap << ": the tank stands off its spot";
    }
}

TEST_F(UnitFixture, MenuTankShootsDiesAndRollsItsWheels) {
    auto tank = GameObject::Create("MenuTank");
    auto shot = GameObject::Create("Shot");
    shot->transform().SetParent(&tank->transform(), false);
    auto boom = GameObject::Create("Boom");
    boom->SetActive(false);
    boom->transform().SetParent(&tank->transform(), false);
    auto wheel = GameObject::Create("Wheel");
    wheel->transform().SetParent(&tank->transform(), false);
    // Inactive until the particles, animator, track and wheels are all assigned.
    tank->SetActive(false);
    auto action = tank->AddComponent<TankAction>();
    auto animator = tank->AddComponent<engine::Animator>();
    action->ShootParticle = shot;
    action->DieParticle = boom;
    action->animator = animator;
    action->track = tank->AddComponent<Renderer>();
    action->track->set_sharedMaterials({Material::Create(engine::Shader::Register("Track", {}))});
    action->wheels = {wheel};
    tank->SetActive(true);

    action->Attack();
    action->Attack();
    // The tank starts with three children, shot, boom and wheel, and each of the two attacks adds
    // one.
    EXPECT_EQ(tank->transform().childCount(), 5);  // two shot copies beside the template
    // After firing, the field refers to another object, so the original cannot be reached through
    // it any more.
    EXPECT_NE(action->ShootParticle, shot);
    EXPECT_TRUE(animator->GetTrigger("attack"));
    EXPECT_EQ(audio->played, (std::vector<int32_t>{203, 203}));

    action->SetWheelSpeed(1.5f);
    action->SetTrackSpeed(2);
    // A single step of 0.1 at speed 1.5 turns the wheel 9 degrees, that is 60 degrees a second for
    // each unit of speed.
    engine::Loop::Step(0.1f);
    EXPECT_NEAR(wheel->transform().localEulerAngles().x, 9, 1e-3f);
    EXPECT_NEAR(engine::GetVector(*action->track->materials()[0], "_MainTex_ST").w, 2.2f, 1e-4f);

    // Death switches on the boom object itself, and the tank is destroyed between 1.5 and 1.7
    // seconds later.
    action->Die();
    EXPECT_TRUE(boom->activeSelf());
    Run(1.5f);
    EXPECT_TRUE(tank);
    Run(0.2f);
    EXPECT_FALSE(tank);
}

}  // namespace
}  // namespace qx::battle::unittest
