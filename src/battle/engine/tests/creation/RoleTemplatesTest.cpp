// Role models built in code from the role table, and the loader that serves them in front of
// the registered one.
#include <gtest/gtest.h>

#include <filesystem>

#include "battle/engine/creation/QXFBattleRoles.h"
#include "battle/engine/creation/QXFRoleTemplates.h"
#include "battle/engine/tables/QXFRoleMgr.h"
#include "engine/Animator.h"
#include "network/tests/TableFiles.h"
#include "update/tests/BundleFixture.h"

namespace qx::battle::creationtest {
namespace {

using engine::GameObject;
using engine::Ref;

// Stands in for the registered loader. It notes the type of each request and never calls the
// callback, so a test can tell a request that was passed on (asked grows, nothing delivered) from
// one that was built in front of it.
class CountingLoader final : public IQXL {
  public:
    std::vector<QXLResType> asked;
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t, QXLResType type,
                                     engine::Vector3, engine::Quaternion, engine::Transform*,
                                     engine::Ref<engine::Object>, OnLoaded, int32_t, bool,
                                     bool) override {
        asked.push_back(type);
        return {};
    }
};

// Builds models directly, without a loader. The motions are compared with the row of the real
// content table, so the test follows the table when its motions change.
TEST(RoleTemplatesTest, AModelHasTheRowsMotionsAndTheSoldierGroupItsBehaviour) {
    auto tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    auto row = QXFRoleMgr::Instance().GetItem(310001);
    ASSERT_TRUE(row && row->get_MotionList());
    auto model = QXFRoleTemplates::Build(310001);
    auto role = model->GetComponent<QXFAIRole>();
    ASSERT_TRUE(role);
    EXPECT_FALSE(role->IsSolider);
    auto animator = model->GetComponentInChildren<engine::Animator>();
    ASSERT_TRUE(animator);
    // State "0" is expected whatever ids the motion list holds; the loop below checks the listed
    // ones.
    EXPECT_TRUE(animator->HasState("0"));
    for (const auto& m : *row->get_MotionList())
        EXPECT_TRUE(animator->HasState(std::to_string(m->get_Id()))) << m->get_Id();
    EXPECT_FALSE(model->GetComponent<QXFSoliderGroup>());

    auto group = QXFRoleTemplates::Build(QXFBattleRoles::kSoliderRole);
    ASSERT_TRUE(group->GetComponent<QXFAIRole>());
    EXPECT_TRUE(group->GetComponent<QXFAIRole>()->IsSolider);
    auto soldier = group->GetComponent<QXFSoliderGroup>();
    ASSERT_TRUE(soldier);
    // Dying only deactivates the group. The object and its component must survive it, because the
    // same component later receives REBORN and switches the object on again.
    soldier->Event(SoliderAction::DIE);
    EXPECT_FALSE(group->activeSelf());
    soldier->Event(SoliderAction::REBORN);
    EXPECT_TRUE(group->activeSelf());
    // A row the table lacks still gives a role.
    EXPECT_TRUE(QXFRoleTemplates::Build(999999)->GetComponent<QXFAIRole>());
}

TEST(RoleTemplatesTest, TheLoaderBuildsRoleTemplatesAndPassesTheRestOn) {
    auto tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    auto inner = std::make_shared<CountingLoader>();
    QXLoader::Loader() = inner;
    QXFRoleTemplateLoader::Install();
    // A second Install must leave the chain working: the role below is still built without asking
    // the inner loader, and the scene still reaches that loader exactly once.
    QXFRoleTemplateLoader::Install();
    auto parent = GameObject::Create("parent");
    Ref<GameObject> got;
    // No frame is stepped before got is checked, so the callback has to run inside Load. The
    // position is expected as the local position under the parent.
    QXLoader::Load<GameObject>(
        310001, QXLResType::TemplateRole, {1, 2, 3}, engine::Quaternion::identity(),
        &parent->transform(),
        QXLoader::OnLoaded<GameObject>([&](const Ref<GameObject>& o, bool) { got = o; }));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->transform().parent(), &parent->transform());
    EXPECT_EQ(got->transform().localPosition(), (engine::Vector3{1, 2, 3}));
    EXPECT_TRUE(inner->asked.empty());
    QXLoader::Load<GameObject>(105, QXLResType::TemplateScene);
    ASSERT_EQ(inner->asked.size(), 1u);
    EXPECT_EQ(inner->asked[0], QXLResType::TemplateScene);
}

// A role whose model the content authors goes to its bundle; only the others are built.
class RoleTemplateBundlesTest : public bundletest::BundleFixture {};

TEST_F(RoleTemplateBundlesTest, ARoleWithABundleOfItsOwnIsNotBuilt) {
    auto tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    // The manifest names a file for role 1000 only. That makes 1000 the role with its own bundle
    // and leaves 310001 to be built in code.
    WriteManifest(streaming,
                  {{bundletest::FileOf(bundletest::Rid(1000, QXLResType::TemplateRole)), {}}});
    ASSERT_TRUE(Init());
    auto inner = std::make_shared<CountingLoader>();
    QXLoader::Loader() = inner;
    QXFRoleTemplateLoader::Install();
    int built = 0;
    // Counts only deliveries that carry an object. Role 1000 leaves it at 0 because the inner
    // loader never answers; 310001 raises it to 1.
    const auto count = QXLoader::OnLoaded<GameObject>([&](const Ref<GameObject>& o, bool) {
        if (o) ++built;
    });
    QXLoader::Load<GameObject>(1000, QXLResType::TemplateRole, count);
    EXPECT_EQ(built, 0);
    ASSERT_EQ(inner->asked.size(), 1u);
    EXPECT_EQ(inner->asked[0], QXLResType::TemplateRole);
    QXLoader::Load<GameObject>(310001, QXLResType::TemplateRole, count);
    EXPECT_EQ(built, 1);
    // Still one request: the built role was not also passed on to the inner loader.
    EXPECT_EQ(inner->asked.size(), 1u);
    ReleaseManager();
}

}  // namespace
}  // namespace qx::battle::creationtest
