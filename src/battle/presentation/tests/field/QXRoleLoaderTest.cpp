// Loading roles by id, by record and as a stack of models.
#include <gtest/gtest.h>

#include <vector>

#include "battle/engine/tests/creation/CreationFixture.h"
#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/field/QXRoleLoader.h"
#include "battle/presentation/hud/QXGeneratePlayer.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "staterecords/QXFModelItem.h"

namespace qx::battle::presentation::roletest {
namespace {

using field::QXRoleLoader;
using Item = std::shared_ptr<msg::QXFModelItem>;

// Checks how QXRoleLoader turns an id, a record or a list of models into roles, and what reaches
// the caller's callback. Into() supplies a callback that collects the delivered roles in got, and
// Stack() builds the list for a composite role. The fixture's templates object logs the requested
// model ids in asked and, when hold is set, keeps each load pending until Deliver releases it,
// which exposes the order of the requests. The last test goes through the scene's generator and
// finds the result among the root objects.
class Failing final : public IQXL {
  public:
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t, QXLResType, engine::Vector3,
                                     engine::Quaternion, engine::Transform*,
                                     engine::Ref<engine::Object>, OnLoaded onLoaded, int32_t, bool,
                                     bool) override {
        // Reports the failure at once, within the Load call: an empty object with the failed flag
        // set.
        InvokeGuarded(onLoaded, engine::Ref<engine::Object>(), true);
        return {};
    }
};

class QXRoleLoaderTest : public creationtest::CreationTest {
  protected:
    std::vector<engine::Ref<QXFAIRole>> got;
    QXRoleLoader::OnFinish Into() {
        return QXRoleLoader::OnFinish([this](engine::Ref<QXFAIRole> r) { got.push_back(r); });
    }
    // Each pair is a model id and its ChildPosId, listed from the body upwards.
    static QXRoleLoader::Templete Stack(std::vector<std::pair<int, int>> items) {
        auto t = std::make_shared<msg::QXFRoleGenerateTemplete>();
        auto list = std::make_shared<std::vector<Item>>();
        for (auto [id, pos] : items) {
            auto i = std::make_shared<msg::QXFModelItem>();
            i->set_Id(id);
            i->set_ChildPosId(pos);
            list->push_back(i);
        }
        t->set_Items(list);
        return t;
    }
};

TEST_F(QXRoleLoaderTest, ARoleIdTakesItsRecordAndAnUnknownIdIsAModelWithoutOne) {
    auto unit = creationtest::MakeUnit(1001, 310001, 2);
    QXRoleLoader::Load(310001, Into(), unit);
    QXRoleLoader::Load(999999, nullptr, Into());
    // With hold not set, both loads have finished by the time Load returns, so no frames are
    // needed here.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->Data()->Data()->get_Id(), 310001);
    EXPECT_EQ(got[0]->Data()->Response(), unit);
    EXPECT_EQ(got[0]->Data()->Host.Get(), got[0].Get());
    // The unknown id still delivers a role; just its record is empty.
    EXPECT_FALSE(got[1]->Data()->Data());
    EXPECT_EQ(templates->asked, (std::vector<int32_t>{310001, 999999}));

    // A record's own buffers are synced; a failed load calls nobody.
    auto row = std::make_shared<msg::QXFRole>(7);
    // The record's own id is 7 and its model is 340001, so the two need not match.
    row->set_ModelId(340001);
    row->set_Buffer(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{901}));
    QXRoleLoader::Load(row, Into());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2]->BufferIds(QXFBufferType::Self), std::vector<int32_t>{901});
    QXLoader::Loader() = std::make_shared<Failing>();
    QXRoleLoader::Load(310001, Into());
    // The count stays at 3: the callback is skipped altogether and not called with an empty role.
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(QXRoleLoaderTest, ACompositeRoleStacksItsModelsAndHandsBackTheBody) {
    // An item with id 0 adds no model, so the body arrives without a child.
    QXRoleLoader::Load(Stack({{310001, 0}, {0, 0}}), Into());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0]->ChildRole);

    got.clear();
    // Drops the request made by the first stack, so that the final comparison of asked covers the
    // three held models alone.
    templates->asked.clear();
    templates->hold = true;
    QXRoleLoader::Load(Stack({{310001, 0}, {340001, 0}, {350001, 0}}), Into());
    // Each model is asked once the one below has arrived.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(got.empty());
        // Before Deliver(0) one request is held, and each delivery sets off the next. The callback
        // must stay silent until the third model has arrived, and then run once with the body.
        ASSERT_EQ(templates->held.size(), i + 1);
        templates->Deliver(i);
    }
    ASSERT_EQ(got.size(), 1u);
    auto body = got[0];
    auto second = body->ChildRole;
    ASSERT_TRUE(second && second->ChildRole);
    EXPECT_EQ(second->ParentRole.Get(), body.Get());
    EXPECT_EQ(second->ChildRole->ParentRole.Get(), second.Get());
    EXPECT_EQ(second->transform().parent().Get(), &body->transform());
    // Upper models share the body's record: the second one carries that of 310001, although its
    // model is 340001.
    EXPECT_EQ(second->Data()->Data(), body->Data()->Data());  // the body's record
    EXPECT_EQ(templates->asked, (std::vector<int32_t>{310001, 340001, 350001}));
}

// A scene's generator loads the whole stack, outside any fight, at the scene's root.
TEST_F(QXRoleLoaderTest, TheGeneratorLoadsATemplatesStackAtTheRoot) {
    auto host = engine::GameObject::Create("Generator");
    auto generator = host->AddComponent<hud::QXGeneratePlayer>();
    generator->Generate(Stack({{310001, 0}, {340001, 0}}));
    EXPECT_EQ(templates->asked, (std::vector<int32_t>{310001, 340001}));
    std::vector<engine::Ref<QXFAIRole>> bodies;
    // The test picks up the result by scanning the roots. GetComponent looks at the root object
    // itself, so a second model correctly mounted on the body is not counted, while one left at
    // the root would make two.
    for (const auto& root : engine::Scene::GetRootGameObjects())
        if (auto role = root->GetComponent<QXFAIRole>()) bodies.push_back(role);
    ASSERT_EQ(bodies.size(), 1u) << "the body at the root, the second model on it";
    ASSERT_TRUE(bodies[0]->ChildRole);
    EXPECT_EQ(bodies[0]->ChildRole->transform().parent().Get(), &bodies[0]->transform());
    EXPECT_EQ(bodies[0]->Data()->Data()->get_Id(), 310001);
    // No unit was passed in, so the role has a record but no response.
    EXPECT_FALSE(bodies[0]->Data()->Response());
}

}  // namespace
}  // namespace qx::battle::presentation::roletest
