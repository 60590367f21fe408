#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../effects/EffectFixture.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/presentation/effects/QXFEffectTemplates.h"
#include "battle/presentation/fsm/QXProcessSkill.h"
#include "battle/presentation/units/PlayerPlaneObject.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/FightFriendDataResponse.h"

namespace qx::battle::effecttest {
namespace {

using presentation::effects::QXFEffectTemplates;
using presentation::units::PlaneAni;
using T = QXLResType;

class Controller : public QXBehaviour, public IQXFBattleFieldController {
  public:
    void CallNextAction(bool) override {}
    void CallFightResult(bool, bool) override {}
};

class QXProcessSkillTest : public EffectFixture {
  protected:
    void SetUp() override {
        EffectFixture::SetUp();
        // No player of either side is this role: its skill is the defender's.
        actor = MakeRole("bomber", 1, {40000, 0, 40030}, "Defender");
        auto unit = std::make_shared<msg::FightFriendDataResponse>();
        unit->set_Mounts_image(QXFEffectTemplates::kStrikePlane);
        actor->Data()->SetResponse(unit);
        SetHarm(*actor->Data(), {{Harm(11)}});
        machine = Machine(actor->gameObject(), R"({"type": "QXProcessSkill", "settings": {
            "skillDatas": [{"from": 0, "to": 2, "interval": 0.5}, {"from": 1, "to": 1,
            "interval": 1.0}, {"from": 2, "to": 0, "interval": 1.5}], "hitTime": 2,
            "onFinish": "DONE"}})");
        Frames(1);
    }
    std::vector<Ref<PlaneAni>> Planes() const {
        std::vector<Ref<PlaneAni>> out;
        for (const auto& r : loader->Of(T::TemplateRole, QXFEffectTemplates::kStrikePlane))
            if (r->made) out.push_back(r->made->GetComponent<PlaneAni>());
        return out;
    }
    static Vector3 StartCell(int team, int grid) {
        return QXFBattlePosition::GetStartPosition(team, grid)->position();
    }
    Ref<QXFAIRole> actor;
    Ref<::fsm::Machine> machine;
};

// Three planes half a second apart; the finish event at once; the harm at hitTime, on its own.
TEST_F(QXProcessSkillTest, PlanesLaunchAtTheirIntervalsAndTheHarmComesAtHitTime) {
    machine->SendEvent("GO");
    EXPECT_EQ(machine->ActiveState()->name(), "Idle");
    struct Step {
        int frames;  // of 0.1 s
        size_t planes;
        int harm;
    };
    for (Step s : {Step{4, 0, 0}, Step{2, 1, 0}, Step{5, 2, 0}, Step{5, 3, 0}, Step{5, 3, 1}}) {
        Frames(s.frames, 0.1f);
        EXPECT_EQ(Planes().size(), s.planes);
        EXPECT_EQ(Count(GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER_TEAM), s.harm);
    }
    ASSERT_EQ(raised.back().harms.size(), 1u);
    EXPECT_EQ(raised.back().harms[0].Harms->front()->get_TargetObjectID(), 11);
}

// A defender's entries are exchanged in place: the first use flies from its start cell 2 to the
// attacker's cell 0, the next use of the same action from its cell 0 to the attacker's cell 2.
TEST_F(QXProcessSkillTest, ADefendersPlanesAlternateTheirLanesFromUseToUse) {
    for (auto [from, to] : {std::pair{2, 0}, std::pair{0, 2}}) {
        loader->requests.clear();
        machine->SendEvent("GO");
        Frames(6, 0.1f);
        auto planes = Planes();
        ASSERT_EQ(planes.size(), 1u);
        EXPECT_FALSE(planes[0]->IsAttack());
        EXPECT_EQ(planes[0]->PanleId(), QXFEffectTemplates::kStrikePlane);
        EXPECT_TRUE(Vector3::Approximately(planes[0]->StartPosition(), StartCell(2, from)));
        EXPECT_TRUE(Vector3::Approximately(planes[0]->EndPosition(), StartCell(1, to)));
        EXPECT_EQ(planes[0]->gameObject().layer(), QXFWorldRoot::Root()->gameObject().layer());
        Frames(20, 0.1f);
    }
}

// A fight cleared before the timers come due gets neither planes nor harm from them.
TEST_F(QXProcessSkillTest, AClearedFightGetsNoLatePlanesOrHarm) {
    auto holder = GameObject::Create("BattleField");
    auto controller = holder->AddComponent<Controller>();
    auto& fight = QXFightLoader::Instance();
    fight.SetController(Ref<IQXFBattleFieldController>(controller.Get()));
    machine->SendEvent("GO");
    Frames(6, 0.1f);
    EXPECT_EQ(Planes().size(), 1u);
    fight.ClearAll(false);
    Frames(30, 0.1f);
    EXPECT_EQ(Planes().size(), 1u);
    EXPECT_EQ(Count(GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER_TEAM), 0);
}

// A role without a plane model launches nothing and still finishes and deals its harm.
TEST_F(QXProcessSkillTest, WithoutAPlaneModelOnlyTheHarmComes) {
    actor->Data()->Response()->set_Mounts_image(0);
    machine->SendEvent("GO");
    Frames(25, 0.1f);
    EXPECT_TRUE(loader->Of(T::TemplateRole).empty());
    EXPECT_EQ(Count(GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER_TEAM), 1);
}

}  // namespace
}  // namespace qx::battle::effecttest
