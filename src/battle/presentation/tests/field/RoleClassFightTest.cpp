// The first fight played by the client's own role models: the role classes, the content's
// reference machines and effect templates, over real frames, to its result.
#include <algorithm>

#include "battle/presentation/effects/QXFEffectTemplates.h"
#include "battle/presentation/field/QXFAIFsmRole.h"
#include "battle/presentation/field/QXFAIGeneral.h"
#include "battle/presentation/tests/field/FieldFixture.h"
#include "engine/Debug.h"

namespace qx::battle::presentation::fieldtest {
namespace {

// The fight scene; role models and effects come from the template loaders above it.
class SceneOnly final : public IQXL {
  public:
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t, QXLResType type,
                                     engine::Vector3, engine::Quaternion, engine::Transform* parent,
                                     engine::Ref<engine::Object>, OnLoaded onLoaded, int32_t, bool,
                                     bool) override {
        Ref<GameObject> made;
        if (type == QXLResType::TemplateScene) made = FieldLoader::Scene();
        if (made && parent) made->transform().SetParent(parent, false);
        InvokeGuarded(onLoaded, Ref<engine::Object>(made), !made);
        return {};
    }
};

class RoleClassFightTest : public FieldTest {
  protected:
    void SetUp() override {
        FieldTest::SetUp();
        ASSERT_GT(field::LoadRoleMachines(std::string(QX_CONTENT_DIR) + "/fsm"), 0u);
        effects::QXFEffectTemplates::AddFolder(std::filesystem::path(QX_CONTENT_SOURCE_DIR) /
                                               "effects");
        QXLoader::Loader() = std::make_shared<SceneOnly>();
        QXFRoleTemplateLoader::Install();
        effects::QXFEffectTemplateLoader::Install();
        engine::Debug::ClearEntries();
    }
};

TEST_F(RoleClassFightTest, TheFirstFightPlaysToItsResultWithTheRecordsHp) {
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight);
    float now = 0, lastReport = -1;
    auto owner = std::make_shared<int>(0);
    GameEventManager::Instance().Register(
        GameEventConst::FINGHT_SKILL_FINISH,
        GameEventHandler(std::weak_ptr<const void>(owner), [&](const InputPtr&) -> OutPtr {
            lastReport = now;
            return nullptr;
        }));
    Start(fight);
    const float delta = 0.05f;
    while (results.empty() && now < 200) {
        Frames(1, delta);
        now += delta;
    }
    ASSERT_EQ(results, std::vector<std::string>{"result"});
    EXPECT_TRUE(skipped.empty()) << skipped.front();
    std::vector<std::string> expected;
    for (const auto& a : *fight->get_FightActionList())
        expected.push_back(std::to_string(a->get_Action_id()));
    EXPECT_EQ(played, expected);
    // The roles are the client's own classes, not a stand-in.
    ASSERT_TRUE(roles.GetRole(1001).As<field::QXFAIGeneral>());
    for (const auto& [id, want] : LastHarm(*fight)) {
        auto role = roles.GetRole(id);
        ASSERT_TRUE(role) << id;
        EXPECT_EQ(role->Data()->Hp, want.hp) << id;
        EXPECT_EQ(role->Data()->IsDead(), want.dead) << id;
    }
    ASSERT_GE(lastReport, 0);
    EXPECT_NEAR(now - lastReport, 0.7f + 0.5f + 2.0f, 2 * delta);
    // No machine called an operation its role lacks, nothing threw.
    const auto errors = engine::Debug::Messages(engine::LogType::Error);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace qx::battle::presentation::fieldtest
