#include <gtest/gtest.h>

#include <string>

#include "../effects/EffectFixture.h"
#include "battle/presentation/effects/QXFEffectTemplates.h"
#include "battle/presentation/effects/flyParticle.h"
#include "battle/presentation/fsm/QXEffectActions.h"

namespace qx::battle::effecttest {
namespace {

using presentation::effects::flyParticle;
using presentation::effects::QXFEffectTemplates;
using T = QXLResType;

class QXEffectActionsTest : public EffectFixture {
  protected:
    void SetUp() override {
        EffectFixture::SetUp();
        actor = MakeRole("actor", 1, {40000, 0, 39980});
        a = MakeRole("a", 11, {40000, 0, 40010}, "Defender");
        b = MakeRole("b", 12, {40008, 0, 40010}, "Defender");
        c = MakeRole("c", 13, {40016, 0, 40010}, "Defender");
        data = actor->Data();
        // Two groups: a and b under the first, c under the second.
        ha = Harm(11, -10);
        hb = Harm(12, -20);
        hc = Harm(13, -30);
        SetHarm(*data, {{ha, hb}, {hc}});
    }
    Ref<::fsm::Machine> Creator(const std::string& type, const std::string& settings) {
        return Machine(actor->gameObject(),
                       R"({"type": ")" + type + R"(", "settings": {)" + settings + "}}");
    }
    void Run(::fsm::Machine& m) {
        m.SendEvent("IDLE");
        m.SendEvent("GO");
    }
    static Vector3 Pos(const Ref<QXFAIRole>& r, int element) {
        return r->GetSafePosition(element, true)->position();
    }
    Ref<QXFAIRole> actor, a, b, c;
    Ref<QXFAIData> data;
    HarmRecord ha, hb, hc;
};

// The shot target's mount point is where an Immed effect stands and what a Fly effect aims at;
// a flying effect starts at the muzzle and reports its hit with the shot target's datum.
TEST_F(QXEffectActionsTest, ATargetEffectIsPlacedAtOrFliesToTheShotTargetsMountPoint) {
    struct Case {
        int effectType;
        int rid;
        bool fromMuzzle;
    };
    for (Case k : {Case{2, QXFEffectTemplates::kHitEffect, false},
                   Case{1, QXFEffectTemplates::kProjectile, true}}) {
        SetHarm(*data, {{ha, hb}, {hc}});
        loader->requests.clear();
        raised.clear();
        auto m = Creator(
            "CreateQXParticleObject",
            R"("targetIndex": 1, "targetType": 1, "effectType": )" + std::to_string(k.effectType) +
                R"(, "rid": )" + std::to_string(k.rid) + R"(, "targetPositionIndex": )" +
                std::to_string(kMount) + R"(, "isWorldTarget": true, "tid": )" +
                std::to_string(QXFEffectTemplates::kMuzzleFlash) +
                R"(, "haveHarmTarget": true, "enableStage": true, "finishEvent": "DONE")");
        Frames(1);
        Run(*m);
        EXPECT_EQ(m->ActiveState()->name(), "Idle") << "the finish event was sent";
        EXPECT_EQ(data->ShotTarget(), b);
        auto made = loader->Of(T::TemplateParticle, k.rid);
        ASSERT_EQ(made.size(), 1u) << k.effectType;
        const Vector3 expected = k.fromMuzzle ? Pos(actor, kMuzzle) : Pos(b, kMount);
        EXPECT_TRUE(Vector3::Approximately(made[0]->position, expected)) << k.effectType;
        EXPECT_TRUE(made[0]->isWorld);
        EXPECT_EQ(made[0]->parent, QXFWorldRoot::Root().Get());
        auto effect = made[0]->made->GetComponent<QXFParticle>();
        EXPECT_EQ(effect->HitEffectId(), QXFEffectTemplates::kMuzzleFlash);
        if (!k.fromMuzzle) {
            // Placed without a target object and without immediate trigger: nothing raised yet.
            EXPECT_FALSE(effect->TargetRole());
            EXPECT_TRUE(raised.empty());
            continue;
        }
        EXPECT_EQ(effect->TargetRole(), b);
        for (int i = 0; i < 200 && raised.empty(); ++i) Frames(1);
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0].id, GameEventConst::FINGHT_HURT_PROCESS);
        EXPECT_EQ(raised[0].role, b);
        EXPECT_EQ(raised[0].harm, hb);
        // The hit effect shows where the projectile hit.
        EXPECT_EQ(loader->Of(T::TemplateParticle, QXFEffectTemplates::kMuzzleFlash).size(), 1u);
    }
}

// Team effects: one per harm entry still due, with its own datum; with stages a second run in
// the same skill finds everything handed out, without them it makes the same effects again, but
// with no harm: each entry's harm lands once, and no later hand-out gives it again.
TEST_F(QXEffectActionsTest, TeamEffectsFollowTheHarmEntriesStillDue) {
    for (bool stage : {true, false}) {
        SetHarm(*data, {{ha, hb}, {hc}});
        loader->requests.clear();
        raised.clear();
        auto m = Creator("CreateQXParticleObject",
                         R"("targetType": 4, "effectType": 2, "rid": 9100001,
                            "targetPositionIndex": )" +
                             std::to_string(kMount) +
                             R"(, "isImmedTriggerTarget": true, "haveHarmTarget": true,
                            "enableStage": )" +
                             std::string(stage ? "true" : "false"));
        Frames(1);
        Run(*m);
        ASSERT_EQ(raised.size(), 3u) << stage;
        const std::vector<HarmRecord> order{ha, hb, hc};
        const std::vector<Ref<QXFAIRole>> roles{a, b, c};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(raised[i].id, GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER);
            EXPECT_EQ(raised[i].harm, order[i]);
            EXPECT_EQ(raised[i].role, roles[i]);
            EXPECT_TRUE(Vector3::Approximately(loader->requests[i]->made->transform().position(),
                                               Pos(roles[i], kMount)));
        }
        Run(*m);
        EXPECT_EQ(loader->requests.size(), stage ? 3u : 6u) << stage;
        EXPECT_EQ(raised.size(), 3u) << stage << ": the harm of an entry lands once";
        EXPECT_FALSE(data->GetHarmDataByRole(b)) << stage;
    }
}

// A fixed cell takes its effect whatever the effect type says; the self effect always carries
// the skill's harm (the whole list without stages) and, immediate, raises it at once.
TEST_F(QXEffectActionsTest, FixedCellsIgnoreTheEffectTypeAndTheSelfEffectCarriesTheHarm) {
    auto m = Creator("CreateQXParticleObject",
                     R"("targetType": 2, "effectType": 0, "rid": 9100003,
                        "targetPositionIndex": 3, "selfType": 1, "sid": 9100001,
                        "selfPositionIndex": )" +
                         std::to_string(kMount) + R"(, "isImmedTriggerSelf": true)");
    Frames(1);
    Run(*m);
    auto cell = loader->Of(T::TemplateParticle, QXFEffectTemplates::kMuzzleFlash);
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_EQ(cell[0]->parent, QXFBattlePosition::GetFightPosition(3).Get());
    auto self = loader->Of(T::TemplateParticle, QXFEffectTemplates::kHitEffect);
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0]->parent, actor->GetSafePosition(kMount, true).Get());
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].id, GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER_TEAM);
    ASSERT_EQ(raised[0].harms.size(), 2u);
    EXPECT_EQ(raised[0].harms[1].Harms->front(), hc);
}

// One effect per role of the group: the hit form raises each role's datum at once, the flying
// form starts every effect at the muzzle and reports the hits; beyond the groups, nothing.
TEST_F(QXEffectActionsTest, GroupCreatorsMakeOneEffectPerRoleOfTheGroup) {
    auto hit = Creator("CreateQXParticleObject1", R"("targetIndex": 0, "tid": 9100001,
                           "haveHarmTarget": true, "finishEvent": "DONE")");
    Frames(1);
    Run(*hit);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].role, a);
    EXPECT_EQ(raised[0].harm, ha);
    EXPECT_EQ(raised[1].harm, hb);
    EXPECT_EQ(loader->requests[1]->parent, &b->transform()) << "attached to its target";

    raised.clear();
    loader->requests.clear();
    auto flying = Creator("CreateQXParticleObject2", R"("targetIndex": 1, "rid": 9100002,
                              "tid": 9100003, "haveHarmTarget": true)");
    Frames(1);
    Run(*flying);
    ASSERT_EQ(loader->requests.size(), 1u);
    EXPECT_EQ(loader->requests[0]->parent, actor->GetCustomMuzzle(kMuzzle).Get());
    for (int i = 0; i < 200 && raised.empty(); ++i) Frames(1);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].id, GameEventConst::FINGHT_HURT_PROCESS);
    EXPECT_EQ(raised[0].role, c);
    EXPECT_EQ(raised[0].harm, hc);

    loader->requests.clear();
    auto none = Creator("CreateQXParticleObject2", R"("targetIndex": 5, "rid": 9100002)");
    Frames(1);
    Run(*none);
    EXPECT_TRUE(loader->requests.empty());
}

TEST_F(QXEffectActionsTest, TargetsGoIntoMachineVariables) {
    auto m = Machine(actor->gameObject(),
                     R"({"type": "QXGetTarget", "settings": {"targetIndex": 1, "mulTarget": true,
                         "storeValue": {"var": "one"}}},
                        {"type": "QXGetTargetArray", "settings": {"targetIndex": 0,
                         "storeValue": {"var": "all"}}})",
                     R"({"one": {"type": "sceneObject"}, "all": {"type": "array",
                         "element": "int"}})");
    Frames(1);
    Run(*m);
    EXPECT_EQ(*m->variables().Get<::fsm::SceneRef>("one"), Ref<GameObject>(&c->gameObject()));
    auto all = *m->variables().Get<::fsm::Array>("all");
    EXPECT_EQ(all.element, ::fsm::VarType::SceneObject);
    ASSERT_EQ(all.items.size(), 2u);
    EXPECT_EQ(std::get<::fsm::SceneRef>(all.items[1].data), Ref<GameObject>(&b->gameObject()));
    // Neither action finishes: the state stays.
    Frames(2);
    EXPECT_EQ(m->ActiveState()->name(), "Go");

    // Beyond the groups: no target and an empty array.
    auto beyond = Machine(actor->gameObject(),
                          R"({"type": "QXGetTarget", "settings": {"targetIndex": 7,
                              "storeValue": {"var": "one"}}})",
                          R"({"one": {"type": "sceneObject"}})");
    beyond->variables().SetValue("one", ::fsm::Value(Ref<GameObject>(&a->gameObject())));
    Frames(1);
    Run(*beyond);
    EXPECT_FALSE(*beyond->variables().Get<::fsm::SceneRef>("one"));
}

// The effect that carries the machine goes back (its pool, else away); any other object is
// destroyed.
TEST_F(QXEffectActionsTest, TheDestroyActionRemovesTheObjectThatCarriesIt) {
    auto effectGo = GameObject::Create("effect");
    effectGo->AddComponent<QXFParticle>();
    auto plain = GameObject::Create("plain");
    for (auto& go : {effectGo, plain}) {
        auto m = Machine(*go, R"({"type": "DestroyQXParticleObject"})");
        Frames(1);
        m->SendEvent("GO");
        Frames(1);
        EXPECT_FALSE(go) << "gone";
    }
}

}  // namespace
}  // namespace qx::battle::effecttest
