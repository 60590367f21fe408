// The reference machines of content/fsm on the role models of each kind, played over real frames:
// each state reports back the way the battle field controller waits for.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../field/RoleClassSupport.h"
#include "battle/engine/creation/QXFRoleTemplates.h"
#include "battle/engine/role/QXFRoleSeams.h"
#include "battle/engine/tables/QXFRoleMgr.h"
#include "battle/engine/tests/role/RoleTestSupport.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "battle/presentation/field/QXFAIGeneral.h"
#include "battle/presentation/field/QXFAIPlayer.h"
#include "engine/Debug.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "network/tests/TableFiles.h"

namespace qx::battle::presentation::roletest {
namespace {

using field::QXFAIFsmRole;
using field::QXFAIGeneral;
using field::QXFAIPlayer;
using field::QXFAISolider;
using E = GameEventConst;
using engine::Vector3;

// Role models as the engine builds them; effects as bare objects under their point (the action
// gives them their effect component).
class ModelLoader final : public IQXL {
  public:
    // Ids in the order they were asked for. Nothing clears the list during a test, so a check on
    // the whole list has to come before any later skill adds to it.
    std::vector<int32_t> effects;
    // Loading finishes inside the call: the object reaches the caller through onLoaded before Load
    // returns, and the returned reference is empty on every path. The position and rotation passed
    // in are ignored; only the parent places the object.
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type, Vector3,
                             engine::Quaternion, engine::Transform* parent, Ref<engine::Object>,
                             OnLoaded onLoaded, int32_t, bool, bool) override {
        Ref<GameObject> go;
        if (type == QXLResType::TemplateRole) {
            go = QXFRoleTemplates::Build(id);
        } else if (type == QXLResType::TemplateParticle) {
            effects.push_back(id);
            go = GameObject::Create("effect" + std::to_string(id));
        } else {
            // For any other resource type onLoaded is never called, so code waiting for such an
            // object gets no answer.
            return {};
        }
        // Parenting comes before the callback, so onLoaded already sees the object in its place in
        // the hierarchy.
        if (parent) go->transform().SetParent(parent, false);
        InvokeGuarded(onLoaded, Ref<engine::Object>(go), false);
        return {};
    }
};

using Directory = qx::battle::roletest::RoleDirectory;

// Sets up the tables, machines, loader and role directory that a role needs to play, then offers
// helpers to build units and give them orders. GoogleTest makes a new fixture for each test, but
// the loader and the service registry are global, so SetUp points them at this test's own objects
// each time. Tests place units with Unit, order them about, and let `events` run the frames and
// record what the roles raise.
class RoleMachinesTest : public ::testing::Test {
  protected:
    // As a member initializer this runs before SetUp, so the tables are installed by the time the
    // machines are loaded and models are built.
    std::shared_ptr<nettest::TableFiles> tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    std::shared_ptr<ModelLoader> loader = std::make_shared<ModelLoader>();
    std::shared_ptr<Directory> directory = std::make_shared<Directory>();
    size_t machines = 0;

    void SetUp() override {
        RegisterBattlePresentation();
        machines = field::LoadRoleMachines(std::string(QX_CONTENT_DIR) + "/fsm");
        QXLoader::Loader() = loader;
        QXServices::Instance().Regist<IQXFRoleFinder>(directory);
    }
    // The model of that role id as a unit of the fight.
    template <class T>
    Ref<T> Unit(int32_t image, int32_t instance, int32_t team, Vector3 at) {
        // The image id decides which role class the model carries, so T has to match it: 310001
        // goes with QXFAIGeneral, 3000 with QXFAIPlayer. A mismatch records a failure and returns
        // an empty role before any data is filled in.
        auto model = QXFRoleTemplates::Build(image);
        auto role = model->GetComponent<T>();
        EXPECT_TRUE(role) << image;
        if (!role) return role;
        auto unit = std::make_shared<msg::FightFriendDataResponse>();
        unit->set_Role_instance_id(instance);
        unit->set_Image(image);
        unit->set_General_id(instance);
        unit->set_Hp_long(1000);
        unit->set_MaxHp_long(1000);
        role->Data()->SetData(QXFRoleMgr::Instance().GetItem(image));
        role->Data()->SetResponse(unit);
        role->SetTeamId(team);
        role->gameObject().set_tag(team == 1 ? "Attacker" : "Defender");
        model->transform().set_position(at);
        // Listed under its instance id, the same number the harm entries use to name their target,
        // in the directory SetUp registered as the role finder.
        directory->roles[instance] = role;
        return role;
    }
    // An action of the attacker hitting `target` for 100.
    static std::shared_ptr<msg::FightActionResponse> Hit(int8_t opType, int32_t target) {
        // Built from the inside out: one harm entry, inside one attack target, inside the action.
        // Both levels name the same target, and the damage is stored as a negative number, -100.
        auto harm = std::make_shared<msg::HarmTargetResponse>();
        harm->set_TargetObjectID(target);
        harm->set_DamageHp_long(-100);
        auto t = std::make_shared<msg::AttackTarget>();
        t->set_TargetObjectID(target);
        t->set_HarmTargetList(
            std::make_shared<std::vector<std::shared_ptr<msg::HarmTargetResponse>>>(
                std::vector{harm}));
        auto a = std::make_shared<msg::FightActionResponse>();
        a->set_OpType(opType);
        // Unit sets no maximum for this value, which is why the general's test expects 0 after the
        // skill and not 40.
        a->set_AttackerDander(40);
        a->set_AttackTargetList(
            std::make_shared<std::vector<std::shared_ptr<msg::AttackTarget>>>(std::vector{t}));
        return a;
    }
    // Asks for the skill as play-back does: the action, its harm, the shot target, the skill.
    static void Attack(QXFAIRole& role, const Ref<QXFAIRole>& target, int8_t opType) {
        // The order matters: PreSkillHarmData takes no arguments and works from the role's own
        // data, so the action must be stored first, and the shot target must be set before
        // UseSkill starts the skill.
        auto data = role.Data();
        data->CurrentSkillRunTimeData = Hit(opType, target->Data()->InstanceId);
        role.PreSkillHarmData();
        data->SetShotTarget(target);
        role.UseSkill(1);
    }
    static Ref<engine::Transform> Cell(Vector3 at) {
        // A destination is held as a transform, not as a point, so each one needs an object of its
        // own.
        auto cell = GameObject::Create("cell");
        cell->transform().set_position(at);
        return Ref<engine::Transform>(&cell->transform());
    }
    FightEvents events;
};

TEST_F(RoleMachinesTest, EveryKindsModelCarriesItsClassItsMachineAndTheTicker) {
    // Seven machines are loaded, while the cases below name six different ones. Adding or removing
    // a machine in the content folder changes this number.
    EXPECT_EQ(machines, 7u);
    struct Case {
        int32_t id;
        const char* machine;
        bool general, player, solider;
    } cases[] = {
        {310001, "General", true, false, false},   {3000, "Commander", false, true, false},
        {360001, "Commander", false, true, false}, {320002, "Solider", true, false, false},
        {30001, "Solider", false, false, true},    {330001, "Animal", true, false, false},
        {340001, "Tank", true, false, false},      {350001, "Plane", true, false, false},
    };
    for (const Case& c : cases) {
        auto model = QXFRoleTemplates::Build(c.id);
        // Absence is checked as well as presence, because class and machine vary separately:
        // 320002 and 30001 both run "Solider", but the first carries QXFAIGeneral and the second
        // QXFAISolider.
        EXPECT_EQ(static_cast<bool>(model->GetComponent<QXFAIGeneral>()), c.general) << c.id;
        EXPECT_EQ(static_cast<bool>(model->GetComponent<QXFAIPlayer>()), c.player) << c.id;
        EXPECT_EQ(static_cast<bool>(model->GetComponent<QXFAISolider>()), c.solider) << c.id;
        auto role = model->GetComponent<QXFAIFsmRole>();
        ASSERT_TRUE(role && role->StateMachine()) << c.id;
        EXPECT_EQ(role->StateMachine()->machineName(), c.machine);
        EXPECT_TRUE(::fsm::FindMachine(*model, QXFAIFsmRole::kTickMachine)) << c.id;
    }
    events.Frames(2);
    EXPECT_TRUE(engine::Debug::Messages(engine::LogType::Error).empty());
}

TEST_F(RoleMachinesTest, AGeneralReportsReadySkillOpeningSkillMoveAndDeathOverFrames) {
    auto general = Unit<QXFAIGeneral>(310001, 1001, 1, {0, 0, 0});
    auto foe = Unit<QXFAIGeneral>(310004, 2001, 2, {0, 0, 20});
    events.Frames(2);

    // The run onto the field: to its cell, then ready.
    general->Data()->moveToPosition = Cell({4, 0, 0});
    // The call names no place, so moveToPosition has to be set beforehand.
    general->EnterReady();
    ASSERT_TRUE(events.RunUntil(E::FINGHT_READY_FINISH));
    // Arrival is approximate: stopping at x 3.9 passes, being 0.1 away, while 3.7 fails.
    EXPECT_LT((general->transform().position() - Vector3(4, 0, 0)).magnitude(), 0.2f);

    // A skill hands its harm to a hit effect at the target at once, then reports its end.
    events.raised.clear();
    Attack(*general, foe, 1);
    ASSERT_TRUE(events.RunUntil(E::FINGHT_SKILL_FINISH));
    ASSERT_EQ(events.Count(E::FINGHT_EFFECT_IMMED_TRIGGER), 1u);
    for (const auto& r : events.raised)
        if (r.id == E::FINGHT_EFFECT_IMMED_TRIGGER) {
            // The effect event carries the role being hit, whereas the finish event checked below
            // carries the attacker.
            EXPECT_EQ(r.role.Get(), foe.Get());
            ASSERT_TRUE(r.harm);
            EXPECT_EQ(r.harm->get_TargetObjectID(), 2001);
        }
    EXPECT_EQ(events.raised.back().role.Get(), general.Get());
    EXPECT_FALSE(general->UseSkilling);
    EXPECT_EQ(general->Data()->Dander, 0);  // no maximum: held at 0
    EXPECT_EQ(loader->effects, std::vector<int32_t>{9100001});

    // An opening skill reports as one.
    events.raised.clear();
    Attack(*general, foe, 8);
    ASSERT_TRUE(events.RunUntil(E::FINGHT_BLESSING_SKILL_FINISH));
    // This count covers only what was raised since the last clear; without that, the first skill's
    // finish event would be counted too. Only the op type, 8 in place of 1, differs from that
    // skill.
    EXPECT_EQ(events.Count(E::FINGHT_SKILL_FINISH), 0u);

    // A move to a new cell.
    events.raised.clear();
    general->Data()->moveToPosition = Cell({4, 0, 8});
    general->Move();
    ASSERT_TRUE(events.RunUntil(E::FINGHT_MOVE_FINISH));
    EXPECT_LT((general->transform().position() - Vector3(4, 0, 8)).magnitude(), 0.2f);
    EXPECT_FALSE(general->Moveing);

    // Death: the fallen role leaves its side's searches.
    general->Death();
    // No event is awaited for death; the state is simply read after three frames.
    events.Frames(3);
    EXPECT_EQ(general->StateMachine()->ActiveStateName(), "DEATH");
    // Unit had tagged this role "Attacker", so the change comes from the death.
    EXPECT_EQ(general->gameObject().tag(), "Untagged");
    EXPECT_TRUE(engine::Debug::Messages(engine::LogType::Error).empty());
}

TEST_F(RoleMachinesTest, ACommandersStrikeHandsTheWholeHarmOverAfterItsTimeThenReports) {
    auto commander = Unit<QXFAIPlayer>(3000, 1000, 1, {0, 0, -10});
    auto foe = Unit<QXFAIGeneral>(310004, 2001, 2, {0, 0, 20});
    events.Frames(2);
    Attack(*commander, foe, 1);
    ASSERT_TRUE(events.RunUntil(E::FINGHT_SKILL_FINISH));
    // Unlike a general, who raises one event with a single harm, the commander raises a team event
    // carrying a list, here with one entry because Hit builds only one.
    ASSERT_EQ(events.Count(E::FINGHT_EFFECT_IMMED_TRIGGER_TEAM), 1u);
    for (const auto& r : events.raised)
        if (r.id == E::FINGHT_EFFECT_IMMED_TRIGGER_TEAM) {
            ASSERT_EQ(r.harms.size(), 1u);
            EXPECT_EQ(r.harms[0].AttackTarget->get_TargetObjectID(), 2001);
        }
    // The harm comes before the report.
    EXPECT_EQ(events.raised.back().id, E::FINGHT_SKILL_FINISH);
}

TEST_F(RoleMachinesTest, TheTickerStepsTheRolesMoveEveryFrame) {
    auto general = Unit<QXFAIGeneral>(310001, 1001, 1, {0, 0, 0});
    events.Frames(2);
    general->Move(Vector3(10, 0, 0), nullptr, false, false, true, QXFMotionState::Run, 5.0f, 0.1f);
    events.Frames(10);
    // Only progress is required, not arrival: from x 0 towards 10, the role must be past 1 after
    // ten frames.
    EXPECT_GT(general->transform().position().x, 1.0f);
}

}  // namespace
}  // namespace qx::battle::presentation::roletest
