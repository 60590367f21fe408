#pragma once
// A headless replay over the battle field's test stage: the built tables, role models carrying
// the field tests' reporting role, the fight scene with its grid, and the battle scene 201 (202)
// carrying the controller, loaded as the response route asks for it. Each run starts from clean
// statics, so two runs in one test are two runs of a fresh client.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/StaticReset.h"
#include "battle/engine/creation/QXFRoleTemplates.h"
#include "battle/presentation/effects/QXFEffectTemplates.h"
#include "battle/presentation/field/QXFAIFsmRole.h"
#include "battle/presentation/field/QXFBattleFieldController.h"
#include "battle/presentation/replay/QXFReplay.h"
#include "battle/presentation/replay/QXFReplayHost.h"
#include "battle/presentation/tests/field/FieldFixture.h"
#include "battle/presentation/tests/replay/ReplayFights.h"
#include "dispatch/RegisterDispatch.h"
#include "dispatch/StepTargets.h"
#include "network/NetMgr.h"
#include "network/tests/TableFiles.h"
#include "ui/toolkit/tests/ConstTestSupport.h"

namespace qx::battle::presentation::replaytest {

using engine::GameObject;
using engine::Ref;
using fieldtest::FieldLoader;
using fieldtest::TestRole;
using replay::QXFReplay;
using replay::QXFReplayOptions;

// The field tests' stage, with the battle scenes the response route loads.
class ReplayStage final : public IQXL {
  public:
    engine::Ref<engine::Object> Load(const std::type_info& type, int32_t id, QXLResType resType,
                                     engine::Vector3 position, engine::Quaternion rotation,
                                     engine::Transform* parent, engine::Ref<engine::Object> user,
                                     OnLoaded onLoaded, int32_t prority, bool firstPool,
                                     bool isWorldSpace) override {
        const bool battleScene =
            id == dispatch::kFightSceneId || id == dispatch::kChildFightSceneId;
        if (resType != QXLResType::TemplateScene || !battleScene)
            return inner_.Load(type, id, resType, position, rotation, parent, std::move(user),
                               std::move(onLoaded), prority, firstPool, isWorldSpace);
        auto field = GameObject::Create("BattleField");
        auto root = GameObject::Create("SceneRoot");
        root->transform().SetParent(&field->transform(), false);
        auto center = GameObject::Create("TeamCenter");
        center->transform().SetParent(&field->transform(), false);
        auto ctrl = field->AddComponent<field::QXFBattleFieldController>();
        ctrl->sceneRoot = Ref<engine::Transform>(&root->transform());
        ctrl->teamCenter = Ref<engine::Transform>(&center->transform());
        InvokeGuarded(onLoaded, Ref<engine::Object>(field), false);
        return {};
    }

  private:
    FieldLoader inner_;
};

// Clean statics, then the stage: the built tables, empty constants, the response routes, the
// battle with the client's loader wrapper, and role models with the field tests' reporting role
// (`silentRoles`: it never reports) or, with `realRoles`, the client's own with their machines.
inline void PrepareStage(bool silentRoles, bool realRoles) {
    ResetAllStatics();
    nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    toolkittest::UseConstants(std::make_shared<msg::ConstStringDict>("1"));
    // With `realRoles`, role models as the client builds them (role classes with their kind's
    // machines) in front of the stage, and the content's effect templates and plane models in
    // front of those, so a strike's plane is not built as a unit.
    QXLoader::Loader() = std::make_shared<ReplayStage>();
    if (realRoles) {
        QXFRoleTemplateLoader::Install();
        effects::QXFEffectTemplateLoader::Install();
    }
    dispatch::RegisterDispatchServices();
    replay::RegisterAppBattle();
    if (realRoles) replay::LoadBattleContent(QX_CONTENT_DIR);
    QXFBattleRoster::Serve();
    TestRole::silent = silentRoles;
    TestRole::journal.clear();
}

class ReplayTest : public ::testing::Test {
  public:
    // One replay of the fight on clean statics; the trace's lines are kept.
    struct Run {
        QXFReplay::Outcome outcome{};
        std::string text;
        std::vector<replay::QXFReplayTrace::Harm> harms;
        std::vector<int32_t> played, skipped;
        std::optional<double> lastActionAt, resultAt;
        size_t requestsLeft = 0;
    };

    Run Replay(const Fight& fight, QXFReplayOptions options = {}, bool silentRoles = false,
               bool realRoles = false) {
        PrepareStage(silentRoles, realRoles);
        QXFReplay player(options, nullptr);
        Run run;
        run.outcome = player.Play(fight, "record");
        const auto& trace = player.Trace();
        run.text = trace.Text();
        run.harms = trace.Harms();
        run.played = trace.Played();
        run.skipped = trace.Skipped();
        run.lastActionAt = trace.LastActionAt();
        run.resultAt = trace.ResultAt();
        run.requestsLeft = NetMgr::Instance().QueuedRequests();
        return run;
    }

  protected:
    static Fight FirstFight() {
        auto fight = battletest::BuiltFirstFight();
        EXPECT_TRUE(fight) << "FirstRpgFight.bytes missing from the built content";
        if (fight) fight->set_RespType(5);
        return fight;
    }
};

}  // namespace qx::battle::presentation::replaytest
