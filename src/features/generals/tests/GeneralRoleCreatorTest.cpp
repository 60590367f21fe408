// The model stage from its content template over the general mirror: the general's model and
// squad on their mounts, buffs, reloads on pushed images, stale loads and the pool hand-back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/role/GeneralRoleCreator.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "framework/QXServices.h"
#include "state/generals/GeneralAttribute.h"
#include "ui/toolkit/tests/QXRoleTestSupport.h"

namespace qx::features::generals::test {
namespace {

using A = ::qx::GeneralAttribute;
using toolkittest::FakeRole;

// SetUp registers the stage's content template under this id and Make instantiates it by the same
// id, so the two must stay in step.
constexpr int32_t kStage = 100040000;

// Holds every load until the test answers it, in any order.
class HeldRoleLoader final : public IQXRoleLoader {
  public:
    // The parent transform passed to Load is not kept. Where a role ends up therefore shows what
    // the creator does in its callback, not what the loader did.
    struct Request {
        int32_t roleId = 0;
        OnLoaded onLoaded;
    };
    // Answering a request does not remove it. An index stays the arrival order of the load until a
    // test clears the list, and the tests count on that to tell refreshes apart.
    std::vector<Request> requests;

    void Load(int32_t roleId, engine::Transform*, OnLoaded onLoaded) override {
        requests.push_back({roleId, std::move(onLoaded)});
    }
    // This overload and the template one below drop their callback and record nothing, so a role
    // asked for through them would neither arrive nor appear in Requested.
    void LoadRecord(const std::string&, engine::Transform*, OnLoaded) override {}
    void Load(std::shared_ptr<com::tolvo::messages::QXFRoleGenerateTemplete>, engine::Transform*,
              OnLoaded) override {}

    // Plays the finished load of request i. The new role starts at (5, 6, 7) on purpose: a creator
    // that forgets to zero the local position on its mount is then caught. An index past the end
    // throws from at().
    engine::Ref<FakeRole> Answer(size_t i) {
        auto go = engine::GameObject::Create("Role" + std::to_string(i));
        go->transform().set_localPosition({5, 6, 7});
        auto role = go->AddComponent<FakeRole>();
        InvokeGuarded(requests.at(i).onLoaded, engine::Ref<IQXFAIRole>(role.Get()));
        return role;
    }
    // The size is read again on each pass, so a load requested from inside a callback is answered
    // in the same call. Answered requests stay in the list; clear it or pass `from` before calling
    // again, or the old callbacks run a second time.
    std::vector<engine::Ref<FakeRole>> AnswerAll(size_t from = 0) {
        std::vector<engine::Ref<FakeRole>> out;
        for (size_t i = from; i < requests.size(); ++i) out.push_back(Answer(i));
        return out;
    }
};

// Builds an attribute update whose value is a list. Push carries a single number, so the buff
// attribute, which holds several ids, goes to the mirror through this message.
std::shared_ptr<msg::UpdateGeneralAttributeResponse> ListAttr(int32_t general, int16_t id,
                                                              std::vector<int32_t> values) {
    auto a = std::make_shared<msg::UpdateGeneralAttributeResponse>(general, id);
    a->set_Attribute_list(std::make_shared<std::vector<int32_t>>(std::move(values)));
    return a;
}

class GeneralRoleCreatorTest : public GeneralsFixture {
  protected:
    std::shared_ptr<HeldRoleLoader> roles = std::make_shared<HeldRoleLoader>();
    // Bind and Mount dereference this without a check, so a test assigns the result of Make first.
    engine::Ref<QXGeneralRoleCreator> stage;

    // The base fixture comes first because the content loader used here is set up by it. The role
    // loader is registered before a stage exists, so the first Bind already meets the held loads.
    void SetUp() override {
        GeneralsFixture::SetUp();
        QXServices::Instance().Regist<IQXRoleLoader>(roles);
        loader->Add(kStage, uitest::ContentTemplate(kStage));
        // 1001 wears 310001 with soldiers of image 1, potential 2.
        Mirror({{1001}, {1002}});
        for (auto [attribute, value] : std::vector<std::pair<A, int32_t>>{
                 {A::image, 310001}, {A::solider_image, 1}, {A::potential, 2}})
            Push(1001, static_cast<int16_t>(attribute), value);
        GeneralMgr::Instance().UpdateAttribute(
            ListAttr(1001, static_cast<int16_t>(A::equip_buffer), {7, 8}));
    }
    // A negative max leaves the template's own squad size; zero or more overrides it. The override
    // is written before the first frame runs. A missing component is reported with EXPECT, since a
    // function that returns a value cannot use ASSERT, and the null ref goes back to the caller.
    engine::Ref<QXGeneralRoleCreator> Make(engine::Transform* parent, int32_t max = -1) {
        auto go = loader->templates.at(kStage)->Instantiate(parent);
        auto creator = go->GetComponent<QXGeneralRoleCreator>();
        EXPECT_TRUE(creator);
        if (creator && max >= 0) creator->max = max;
        Frames(1);
        return creator;
    }
    // Hands the stage the mirror's current record. Binding the same general again counts as a new
    // refresh and loads the models anew.
    void Bind(int32_t general) {
        stage->SetQXThriftData(GeneralMgr::Instance().GetGeneralResponse(general));
    }
    // Role ids in the order they were asked for. Passing the list size noted earlier as `from`
    // leaves just the loads made since then.
    std::vector<int32_t> Requested(size_t from = 0) const {
        std::vector<int32_t> ids;
        for (size_t i = from; i < roles->requests.size(); ++i)
            ids.push_back(roles->requests[i].roleId);
        return ids;
    }
    engine::Ref<engine::Transform> Mount(int32_t id) {
        return stage->RefData()->GetEngineElementTransform(id);
    }
    static engine::Transform* Parent(const engine::Ref<FakeRole>& role) {
        return role->gameObject().transform().parent().Get();
    }
};

TEST_F(GeneralRoleCreatorTest, TheSquadSizeComesFromTheLayoutOrThePotential) {
    struct Case {
        int32_t max, potential;
        std::vector<int32_t> loads;  // role ids, the general first
    };
    // A positive max wins over the potential: 3 with potential 2 gives the general and three
    // soldiers. A max of 0 falls back to the potential, so 2 gives two soldiers and 0 the general
    // alone. The last row's id list is not compared; that case checks the count.
    const std::vector<Case> cases = {
        {3, 2, {310001, 10001, 10001, 10001}},
        {0, 2, {310001, 10001, 10001}},
        {0, 0, {310001}},
        // A hostile potential is bounded by the mounts' numbering.
        {0, 100000, std::vector<int32_t>(1, 310001)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max * 1000 + c.potential);
        roles->requests.clear();
        // The potential is pushed before the stage is made and bound, so Bind reads the new value
        // from the mirror.
        Push(1001, static_cast<int16_t>(A::potential), c.potential);
        stage = Make(&root->transform(), c.max);
        Bind(1001);
        auto loads = Requested();
        if (c.potential == 100000) {
            EXPECT_EQ(loads.size(), 1u + QXGeneralRoleCreator::kMaxSquad);
        } else {
            EXPECT_EQ(loads, c.loads);
        }
        // The old stage must be gone before the next round pushes a potential, or it could react
        // and add its own loads to the cleared list.
        engine::DestroyImmediate(engine::Ref<engine::Object>(&stage->gameObject()));
        Frames(1);
    }
}

TEST_F(GeneralRoleCreatorTest, ModelsStandOnTheirMountsWithBuffsAndTheIdle) {
    stage = Make(&root->transform());
    // Here 1001 is a motion id that happens to equal the general's id. It is set before Bind, and
    // the checks below expect it on the soldiers but not on the general.
    stage->SetAnimation(1001);
    Bind(1001);
    // Potential is 2, yet three soldiers load: Make got no max, so the template's own size
    // applies.
    ASSERT_EQ(Requested(), (std::vector<int32_t>{310001, 10001, 10001, 10001}));
    // Mounts take the uniform scale of map 999999.
    EXPECT_EQ(Mount(300)->localScale().x, 1.f);

    auto body = roles->Answer(0);
    EXPECT_EQ(Parent(body), Mount(1).Get());
    EXPECT_EQ(body->gameObject().transform().localPosition().x, 0.f);
    EXPECT_EQ(body->buffers, (std::vector<std::vector<int32_t>>{{7, 8}}));
    EXPECT_TRUE(body->motions.empty());

    // Soldiers arrive in any order; each takes its own mount and idles.
    auto third = roles->Answer(3);
    // Request 2 stays unanswered. Request 3 lands on mount 302 and request 1 on 300, so the mount
    // follows the place in the request order, while Soliders() lists arrivals and has the third
    // soldier first.
    auto first = roles->Answer(1);
    EXPECT_EQ(Parent(third), Mount(302).Get());
    EXPECT_EQ(Parent(first), Mount(300).Get());
    ASSERT_EQ(third->motions.size(), 1u);
    EXPECT_EQ(third->motions[0].motionId, 1001);
    EXPECT_TRUE(third->motions[0].isIdle);
    ASSERT_EQ(stage->Soliders().size(), 2u);
    EXPECT_EQ(stage->Soliders()[0].Get(), static_cast<IQXFAIRole*>(third.Get()));

    std::vector<IQXFAIRole*> acted;
    stage->DoAction([&](IQXFAIRole& r) { acted.push_back(&r); });
    EXPECT_EQ(acted, (std::vector<IQXFAIRole*>{body.Get(), third.Get(), first.Get()}));
}

TEST_F(GeneralRoleCreatorTest, PushesReloadOnlyWhatChanged) {
    stage = Make(&root->transform());
    Bind(1001);
    auto first = roles->AnswerAll();
    auto body = first[0];
    // This is 4 here, the general and three soldiers, and marks where the reloads below start.
    const size_t before = roles->requests.size();

    // Buffs change the effects on the same model.
    GeneralMgr::Instance().UpdateAttribute(
        ListAttr(1001, static_cast<int16_t>(A::equip_buffer), {9}));
    EXPECT_EQ(body->buffers.back(), (std::vector<int32_t>{9}));
    EXPECT_EQ(roles->requests.size(), before);

    // Another general's push and an unrelated attribute leave the stage alone.
    Push(1002, static_cast<int16_t>(A::image), 310002);
    Push(1001, static_cast<int16_t>(A::level), 20);
    EXPECT_EQ(roles->requests.size(), before);

    // A soldier image, even the same, sends the squad back and loads it all again.
    Push(1001, static_cast<int16_t>(A::solider_image), 1);
    EXPECT_EQ(Requested(before), (std::vector<int32_t>{10001, 10001, 10001}));
    for (size_t i = 1; i < first.size(); ++i) EXPECT_EQ(first[i]->pushes, 1) << i;
    EXPECT_EQ(body->pushes, 0);
    EXPECT_TRUE(stage->Soliders().empty());

    // A new image replaces the general's model.
    Push(1001, static_cast<int16_t>(A::image), 310002);
    EXPECT_EQ(body->pushes, 1);
    // The squad's reload took the three requests after `before`, so skipping them leaves the
    // general's load. General() is empty until that load is answered.
    EXPECT_EQ(Requested(before + 3), (std::vector<int32_t>{310002}));
    EXPECT_FALSE(stage->General());
}

TEST_F(GeneralRoleCreatorTest, LoadsOfAnEarlierRefreshGoBackToThePool) {
    stage = Make(&root->transform());
    Bind(1001);
    // A second refresh before anything arrived: 4 + 4 loads outstanding.
    Bind(1001);
    ASSERT_EQ(roles->requests.size(), 8u);
    // The answers run in request order, so the four stale models arrive first and must not take
    // the places of the current ones. Index 4 is the general of the second refresh.
    auto all = roles->AnswerAll();
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(all[i]->pushes, 1) << "stale " << i;
    for (size_t i = 4; i < 8; ++i) EXPECT_EQ(all[i]->pushes, 0) << "current " << i;
    EXPECT_EQ(stage->General().Get(), static_cast<IQXFAIRole*>(all[4].Get()));
    EXPECT_EQ(stage->Soliders().size(), 3u);
}

TEST_F(GeneralRoleCreatorTest, TheScreenUnloadingTakesEveryModelBack) {
    auto screen = OpenScreen<GeneralInfomationView>(160002);
    ASSERT_TRUE(screen);
    const size_t hosts = screen->PoolHostCount();
    stage = Make(&screen->gameObject().transform());
    // A stage made below a screen joins that screen's pool hosts, which is how the unload reaches
    // it.
    EXPECT_EQ(screen->PoolHostCount(), hosts + 1);
    Bind(1001);
    auto models = roles->AnswerAll(0);
    // Clearing here makes the later AnswerAll start at the loads of the second Bind. The first
    // models meet both that Bind and PoolPush, and a count of 1 shows they were not handed back
    // twice.
    roles->requests.clear();
    Bind(1001);
    stage->PoolPush();
    for (auto& m : models) EXPECT_EQ(m->pushes, 1);
    EXPECT_FALSE(stage->General());
    EXPECT_TRUE(stage->Soliders().empty());
    // What was still loading arrives after the unload: straight back to the pool.
    auto late = roles->AnswerAll();
    for (auto& m : late) EXPECT_EQ(m->pushes, 1);
    EXPECT_FALSE(stage->General());
}

TEST_F(GeneralRoleCreatorTest, AStageGoneBeforeItsModelsArriveReturnsThem) {
    stage = Make(&root->transform());
    Bind(1001);
    // Four loads are still held, and their callbacks outlive the stage. They must cope with a
    // missing owner and still hand each model back.
    engine::DestroyImmediate(engine::Ref<engine::Object>(&stage->gameObject()));
    Frames(1);
    // Pushes after the stage left reach no listener.
    Push(1001, static_cast<int16_t>(A::image), 310002);
    ASSERT_EQ(roles->requests.size(), 4u);
    for (auto& m : roles->AnswerAll()) EXPECT_EQ(m->pushes, 1);
}

}  // namespace
}  // namespace qx::features::generals::test
