// The UI's tween steps over the battle side as RegisterBattlePresentation serves it: a role load
// makes a real battle role under the step's target, a motion step plays on it, and an effect
// replay prepares and plays the effect without handing a screen's object to a pool.
#include <gtest/gtest.h>

#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/tests/creation/CreationFixture.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "engine/Assets.h"
#include "engine/Loop.h"
#include "engine/ParticleSystem.h"
#include "ui/framework/PlayerStateService.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::battle::presentation::roletest {
namespace {

using engine::GameObject;
using engine::Ref;
using S = nTweenStyle;

class TweenOverBattleTest : public creationtest::CreationTest {
  protected:
    Ref<GameObject> root = GameObject::Create("Screen");
    Ref<nTweenGroup> group = root->AddComponent<nTweenGroup>();
    Ref<GameObject> target = GameObject::Create("Figure");

    void SetUp() override {
        CreationTest::SetUp();
        RegisterBattlePresentation();
        target->transform().SetParent(&root->transform(), false);
        target->set_layer(5);
    }
    nTweener& Add(int stage, S kind, TweenVector4 from = {}, std::string text = {}) {
        nTweener t;
        t.groupId = stage;
        t.nStyle = kind;
        t.target = target;
        t.tweener.from = from;
        t.tweener.text = std::move(text);
        group->tweens.push_back(t);
        return group->tweens.back();
    }
};

TEST_F(TweenOverBattleTest, ARoleLoadStepMakesABattleRoleUnderItsTarget) {
    struct Case {
        const char* name;
        TweenVector4 from;
        std::string text;
        int32_t roleId;  // the record the role carries; 0 for none
    };
    const Case cases[] = {
        {"by id", {310001, 0, 0, 0}, "", 310001},
        {"by record text", {}, R"({"Id": 7, "ModelId": 340001})", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        group->tweens.clear();
        Add(1, S::RoleLoad, c.from, c.text);
        Add(2, S::Delay);
        group->OnStart(false, 1);
        ASSERT_FALSE(group->_roles.empty());
        auto* role = dynamic_cast<QXFAIRole*>(group->_roles.back().Get());
        ASSERT_TRUE(role);
        EXPECT_EQ(role->transform().parent(), &target->transform());
        EXPECT_EQ(role->gameObject().layer(), 5);
        ASSERT_TRUE(role->Data()->Data());
        EXPECT_EQ(role->Data()->Data()->get_Id(), c.roleId);
        EXPECT_EQ(group->groupId, 2) << "the load hands over";
    }
}

TEST_F(TweenOverBattleTest, ThePlayersFigureLoadsFromTheMirrorsRoleId) {
    // No player image in the mirror: role id 0, a model without record, still under the parent.
    templates->asked.clear();
    std::vector<Ref<IQXFAIRole>> got;
    ui::LoadPlayerNoMount(&target->transform(),
                          ui::OnPlayerLoaded([&](Ref<IQXFAIRole> r) { got.push_back(r); }));
    ASSERT_EQ(templates->asked, std::vector<int32_t>{0});
    ASSERT_EQ(got.size(), 1u);
    auto obj = RoleObject(got[0]);
    EXPECT_EQ(obj->transform().parent(), &target->transform());
    EXPECT_EQ(obj->layer(), 5);
}

TEST_F(TweenOverBattleTest, AReplayedEffectPlaysAndLeavesTheScreensObjectAlone) {
    auto system = GameObject::Create("Glow");
    system->transform().SetParent(&target->transform(), false);
    auto particles = system->AddComponent<engine::ParticleSystem>();
    system->AddComponent<engine::Renderer>()->set_sharedMaterials(
        {engine::Material::Create(engine::Shader::Register("Effect"))});
    Add(1, S::ReplayParticle);
    group->OnStart(false, 1);
    auto effect = target->GetComponent<QXFParticle>();
    ASSERT_TRUE(effect);
    EXPECT_TRUE(particles->isPlaying());
    // Well past the effect's usual return time.
    engine::Loop::StepFrames(40, 0.25f);
    EXPECT_TRUE(target);
    EXPECT_TRUE(target->activeSelf());
}

}  // namespace
}  // namespace qx::battle::presentation::roletest
