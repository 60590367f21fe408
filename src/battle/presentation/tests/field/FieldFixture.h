#pragma once
// A battle field over real engine objects: the built tables, a resource loader that builds role
// models carrying a test role, the fight scene with the battle grid's markers (or fails it), no
// fight HUD unless the test hands one in, and the controller on its own object.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/engine/creation/QXFBattleRoles.h"
#include "battle/engine/creation/QXFRoleTemplates.h"
#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/tables/QXFRoleMgr.h"
#include "battle/engine/tests/FirstFight.h"
#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "battle/presentation/field/QXFBattleFieldController.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "network/tests/TableFiles.h"
#include "protocol/AttackTarget.h"
#include "protocol/FightFriendDataResponse.h"
#include "protocol/RpgDungeonRequest.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/tests/ConstTestSupport.h"

namespace qx::battle::presentation::fieldtest {

using engine::GameObject;
using engine::Ref;
using field::QXFBattleFieldController;

inline void Frames(int n, float delta = 0.1f) { engine::Loop::StepFrames(n, delta); }

// A role whose states report back the way the role classes' machines do: a skill lands its
// record's harm, then finishes (an opening skill reports as one); a move arrives; a ready
// report comes. `silent` roles never report; a role of `silentSkillOnce` keeps quiet about its
// next skill; a role of `silentAfterHarm` hands out and lands that many of its next skill's harm
// entries (the copies its data hands out, as staged effects carry them), then keeps quiet. A
// skill keeps the role `UseSkilling` until it reports, as a general's does.
class TestRole : public QXFAIRole {
  public:
    static inline bool silent = false;
    static inline std::set<int32_t> silentSkillOnce;
    static inline std::map<int32_t, size_t> silentAfterHarm;
    // How a skill lands its harm: one event per record, or the groups through an effect's hit
    // or its immediate trigger.
    enum class GroupHarm { None, Hit, Immediate };
    static inline GroupHarm groupHarm = GroupHarm::None;
    static inline std::vector<std::string> journal;
    static constexpr float kStateSeconds = 0.3f;

    void TriggerState(const std::string& state) override {
        journal.push_back(std::to_string(Data()->InstanceId) + " " + state);
        if (silent) return;
        if (state == "SKILL" && silentSkillOnce.erase(Data()->InstanceId) > 0) return;
        auto self = Ref<TestRole>(this);
        if (auto it = silentAfterHarm.find(Data()->InstanceId);
            state == "SKILL" && it != silentAfterHarm.end()) {
            const size_t count = it->second;
            silentAfterHarm.erase(it);
            QXTickHelper::Waitfor(
                QXTickHelper::Action(Token(), [self, count] { self->HandOutHarm(count); }),
                kStateSeconds, this);
            return;
        }
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(), [self, state] { self->Report(state); }),
                              kStateSeconds, this);
    }
    void Revive() override { journal.push_back(std::to_string(Data()->InstanceId) + " REVIVE"); }
    void UseSkill(int32_t skillID) override {
        UseSkilling = true;
        QXFAIRole::UseSkill(skillID);
    }

  private:
    static InputPtr With(Ref<QXFAIRole> role) {
        return std::make_shared<InputEventParam>(std::vector<std::any>{role});
    }
    void HandOutHarm(size_t count) {
        auto data = Data();
        auto list = data->Enumerator();
        for (size_t i = 0; i < count && list.MoveNext(); ++i) {
            const auto role = list.Current()->Role;
            if (auto harm = data->GetHarmDataByRole(role))
                GameEventManager::Instance().Dispatch(
                    GameEventConst::FINGHT_HURT_PROCESS,
                    std::make_shared<InputEventParam>(std::vector<std::any>{role, harm}));
        }
    }
    void Report(const std::string& state) {
        auto& bus = GameEventManager::Instance();
        Ref<QXFAIRole> me(this);
        if (state == "SKILL" && groupHarm != GroupHarm::None) {
            // The skill's harm groups go out as one group event from a real effect.
            auto effect = GameObject::Create("Effect");
            auto particle = effect->AddComponent<QXFParticle>();
            particle->SetHarmData(Data()->CurrentHarmData);
            if (groupHarm == GroupHarm::Hit)
                particle->OnHitTarget();
            else
                particle->SetIsImmedTrigger(true);
            engine::DestroyImmediate(effect);
        }
        if (state == "SKILL") {
            auto action = Data()->CurrentSkillRunTimeData;
            if (groupHarm == GroupHarm::None && action && action->get_AttackTargetList())
                for (const auto& t : *action->get_AttackTargetList())
                    if (t && t->get_HarmTargetList())
                        for (const auto& h : *t->get_HarmTargetList()) {
                            auto role = QXFBattleRoles::Instance().GetRole(h->get_TargetObjectID());
                            bus.Dispatch(
                                GameEventConst::FINGHT_HURT_PROCESS,
                                std::make_shared<InputEventParam>(std::vector<std::any>{role, h}));
                        }
            const bool opening = action && action->get_OpType() == QXFightLoader::kOpCommandSkill;
            UseSkilling = false;
            bus.Dispatch(opening ? GameEventConst::FINGHT_BLESSING_SKILL_FINISH
                                 : GameEventConst::FINGHT_SKILL_FINISH,
                         With(me));
        } else if (state == "MOVE") {
            if (auto to = Data()->moveToPosition) transform().set_position(to->position());
            bus.Dispatch(GameEventConst::FINGHT_MOVE_FINISH, With(me));
        } else if (state == "READY") {
            if (auto to = Data()->moveToPosition) transform().set_position(to->position());
            bus.Dispatch(GameEventConst::FINGHT_READY_FINISH, With(me));
        }
    }
};

// Role models as the engine builds them, with the test role; the fight scene with a marker per
// cell (the content's fight scene); screens fail to load.
class FieldLoader final : public IQXL {
  public:
    bool failScene = false;
    std::vector<int32_t> scenesAsked;
    // While set, role models are held back until the test delivers them (held[i]()).
    bool holdRoles = false;
    std::vector<std::function<void()>> held;

    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type,
                                     engine::Vector3, engine::Quaternion, engine::Transform* parent,
                                     engine::Ref<engine::Object>, OnLoaded onLoaded, int32_t, bool,
                                     bool) override {
        Ref<GameObject> made;
        if (type == QXLResType::TemplateRole && holdRoles) {
            held.push_back([id, parent, onLoaded] {
                auto role = Role(id);
                if (parent) role->transform().SetParent(parent, false);
                InvokeGuarded(onLoaded, Ref<engine::Object>(role), false);
            });
            return {};
        }
        if (type == QXLResType::TemplateRole) made = Role(id);
        if (type == QXLResType::TemplateScene) {
            scenesAsked.push_back(id);
            if (!failScene) made = Scene();
        }
        if (made && parent) made->transform().SetParent(parent, false);
        InvokeGuarded(onLoaded, Ref<engine::Object>(made), !made);
        return {};
    }

    static Ref<GameObject> Role(int32_t id) {
        auto root = GameObject::Create("Role" + std::to_string(id));
        root->AddComponent<QXRefData>();
        auto body = GameObject::Create("Body");
        body->transform().SetParent(&root->transform(), false);
        body->AddComponent<engine::Animator>()->AddState("0", 1.0f, true);
        root->AddComponent<TestRole>()->Data();
        return root;
    }
    // The content's fight scene, whose markers are laid out as it is built.
    static Ref<GameObject> Scene() {
        static auto tpl = engine::Template::LoadFile(
            (std::filesystem::path(QX_CONTENT_DIR) / "templates" / "201001.json").string());
        return tpl->Instantiate(nullptr);
    }
};

// Each role's HP after a fight and whether it fell: the last harm the record gives it, else its
// HP at the start.
struct RecordEnd {
    int64_t hp = 0;
    bool dead = false;
};
inline std::map<int32_t, RecordEnd> LastHarm(const msg::RpgFightResponse& fight) {
    std::map<int32_t, RecordEnd> out;
    auto units = [&](const auto& side) {
        if (side)
            for (const auto& [grid, u] : *side) out[u->get_Role_instance_id()] = {u->get_Hp_long()};
    };
    units(fight.get_AttackerFriend());
    units(fight.get_TargetFriend());
    for (const auto& a : *fight.get_FightActionList()) {
        units(a->get_Attackers());
        units(a->get_Targets());
        if (const auto& targets = a->get_AttackTargetList())
            for (const auto& t : *targets)
                if (t && t->get_HarmTargetList())
                    for (const auto& h : *t->get_HarmTargetList())
                        out[h->get_TargetObjectID()] = {h->get_Object_hp_long(), h->get_Dead()};
    }
    return out;
}

class FieldTest : public ::testing::Test {
  protected:
    std::shared_ptr<nettest::TableFiles> tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    std::shared_ptr<FieldLoader> resources = std::make_shared<FieldLoader>();
    QXFightLoader& loader = QXFightLoader::Instance();
    QXFBattleRoles& roles = QXFBattleRoles::Instance();
    Ref<GameObject> field;
    Ref<QXFBattleFieldController> ctrl;
    std::vector<std::string> played, skipped, results;

    void SetUp() override {
        toolkittest::UseConstants(std::make_shared<com::tolvo::messages::ConstStringDict>("1"));
        QXLoader::Loader() = resources;
        presentation::RegisterBattlePresentation();
        SentDungeonRequests();
        QXFBattleRoster::Serve();
        TestRole::silent = false;
        TestRole::silentSkillOnce.clear();
        TestRole::silentAfterHarm.clear();
        TestRole::groupHarm = TestRole::GroupHarm::None;
        TestRole::journal.clear();
        QXFBattleFieldObserver::onAction = [this](const msg::FightActionResponse& a) {
            played.push_back(std::to_string(a.get_Action_id()));
        };
        QXFBattleFieldObserver::onSkipped = [this](const msg::FightActionResponse& a,
                                                   const std::string& why) {
            skipped.push_back(std::to_string(a.get_Action_id()) + ": " + why);
        };
        QXFBattleFieldObserver::onResult = [this](bool forced) {
            results.push_back(forced ? "forced" : "result");
        };
    }
    void TearDown() override { QXFBattleFieldObserver::Clear(); }

    // Holds the fight as the response route does and puts the controller on the field.
    void Start(FightScript fight) {
        loader.SetResponse(fight);
        loader.IsFighting = true;
        field = GameObject::Create("BattleField");
        auto root = GameObject::Create("SceneRoot");
        root->transform().SetParent(&field->transform(), false);
        auto center = GameObject::Create("TeamCenter");
        center->transform().SetParent(&field->transform(), false);
        ctrl = field->AddComponent<QXFBattleFieldController>();
        ctrl->sceneRoot = Ref<engine::Transform>(&root->transform());
        ctrl->teamCenter = Ref<engine::Transform>(&center->transform());
    }
    // Frames until the result screen is asked for (or the limit passes); the game seconds it
    // took.
    float RunToResult(float limit = 120.0f, float delta = 0.1f) {
        float t = 0;
        while (results.empty() && t < limit) {
            Frames(1, delta);
            t += delta;
        }
        return t;
    }
    // The request types of the dungeon requests sent since the last call.
    static std::vector<int> SentDungeonRequests() {
        std::vector<int> out;
        while (auto rw = NetMgr::Instance().TakeRequest())
            if (auto r = std::dynamic_pointer_cast<msg::RpgDungeonRequest>(rw->request))
                out.push_back(r->get_ReqType());
        return out;
    }
};

}  // namespace qx::battle::presentation::fieldtest
