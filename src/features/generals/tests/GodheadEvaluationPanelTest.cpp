// The godhead evaluation page from its content template: the levels answer, a godhead put into
// its slot from the pop-up, the evaluation sent once its animation ends, the result cell and
// the page's own handlers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "features/generals/godhead/GodheadBagPanel.h"
#include "features/generals/godhead/GodheadEvaluationPanel.h"
#include "features/generals/godhead/GodheadOpertaionView.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ArtifactMakeRequest.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Page = GodheadEvaluationPanel;

// The state decides which button the page offers: 0 leads to evaluating, 1 to recasting. The arms
// name "Blades" matches an entry of the map that Levels sends.
std::shared_ptr<msg::QX8_WuQiBagResponse> Godhead(int32_t instance, int8_t state) {
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_Name("Godhead " + std::to_string(instance));
    d->set_Trait(2);
    d->set_IdentifyState(state);
    d->set_ArmsName("Blades");
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    e->set_Instance_id(instance);
    e->set_Detail(d);
    return e;
}
// One level record. The experience and its maximum feed the bar, so 5 of 10 shows as a half.
std::shared_ptr<msg::ArtifactBuildInfo> Level(const std::string& name, int32_t exp, int32_t max) {
    auto b = std::make_shared<msg::ArtifactBuildInfo>();
    b->set_Name(name);
    b->set_Exp(exp);
    b->set_ExpMax(max);
    b->set_LevelDesc(name + " level");
    return b;
}

// A maximum of zero or below gives an empty bar, and experience past the maximum is held at a full
// one, as with 12 of 10.
TEST(GodheadEvaluationRules, TheBarShareNeverDividesByZero) {
    struct Case {
        int32_t exp, max;
        float share;
    };
    for (const auto& c : std::vector<Case>{{5, 10, 0.5f}, {0, 0, 0.f}, {12, 10, 1.f}, {3, -1, 0.f}})
        EXPECT_FLOAT_EQ(godheadeval::Share(c.exp, c.max), c.share) << c.exp << "/" << c.max;
}

// Each test starts with the page loaded under a bare root, no levels answer received and an empty
// slot.
class GodheadEvaluationPanelTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    engine::Ref<Page> page;

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id :
             {Page::TemplateId, GodheadOpertaionView::SceneId, ItemData6::TemplateId,
              ConsumableTemplateContrl::BarTemplate, ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        // Set before anything is sent, since the evaluation request is expected to carry this id.
        QXUserInfo::GameUserId() = 555;
        root = engine::GameObject::Create("Root");
        Utils::LoadComponent<Page>(Page::TemplateId,
                                   engine::Ref<engine::Transform>(&root->transform()),
                                   [this](engine::Ref<Page> p) { page = p; });
        // Loading may send requests of its own. SentOf hands over what was sent and forgets it, so
        // reading it once here lets each test count from zero.
        Frames(4);
        (void)SentOf<msg::QX8_ArtifactMakeRequest>();
    }
    void TearDown() override {
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        Frames(2);
        GeneralsFixture::TearDown();
    }
    // The answer is encoded as message 391 and parsed again, so the page receives a decoded copy
    // along the normal route and not the object built by the test. A failed assertion in here
    // leaves this helper alone; the calling test goes on.
    void Answer(const msg::QX8_ArtifactMakeResponse& answer) {
        const auto decoded = feed::Frame({{391, &answer}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(4);
    }
    // Answers request type 5 with two arms. Blades goes in first and is the one the page is
    // expected to show while its slot is empty.
    void Levels() {
        msg::QX8_ArtifactMakeResponse levels(5);
        levels.set_Desc("How evaluation works.");
        auto map =
            std::make_shared<OrderedMap<std::string, std::shared_ptr<msg::ArtifactBuildInfo>>>();
        map->insert_or_assign("Blades", Level("Blades", 5, 10));
        map->insert_or_assign("Bows", Level("Bows", 1, 4));
        levels.set_ArtifactBuildInfoMap(map);
        Answer(levels);
    }
    // Raises the event that puts a godhead into the slot, with the entry, its costs and the odds
    // in that order. All three sit in std::any, so their types are part of the agreement as much
    // as their places.
    static void PutIn(const std::shared_ptr<msg::QX8_WuQiBagResponse>& e, const std::string& odds) {
        auto costs = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        r->set_Num(50);
        r->set_Resource("silver");
        costs->push_back(r);
        GameEventManager::Instance().Dispatch(
            GameEventConst::GODHEAD_PLAN_PUT_IN_FITTING,
            std::make_shared<InputEventParam>(std::vector<std::any>{e, costs, odds}));
    }
    std::string Text(int32_t id) { return Ext::GetText(*page->RefData(), id); }
    bool Shown(int32_t id) {
        auto go = page->RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    // Returns Null when the element has no trigger, so a missing button shows up as a failed
    // comparison instead of a crash.
    QXUITriggerState State(int32_t id) {
        auto t = page->RefData()->ProbeEngineElement<QXUIEventTrigger>(id);
        return t ? t->State() : QXUITriggerState::Null;
    }
};

TEST_F(GodheadEvaluationPanelTest, TheLevelsAnswerShowsTheFirstArmsAndAPutInItsOwn) {
    ASSERT_TRUE(page);
    // Finishing the load is what asks for the levels. SetUp has emptied the list of sent requests,
    // so the one found here comes from this call.
    page->ComponentLoadFinish();
    auto sent = SentOf<msg::QX8_ArtifactMakeRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 5);
    Levels();
    const std::string prefix = ConstDict::Instance().Get(Page::kTitlePrefix);
    EXPECT_EQ(Text(Page::kLevelTitle), prefix + "(Blades):");
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(*page->RefData(), Page::kExpBar), 0.5f);
    // The levels alone don't enable the button; a godhead has to be put in first.
    EXPECT_EQ(State(Page::kEvaluate), QXUITriggerState::ShowButDisable) << "nothing in the slot";

    struct Case {
        int8_t state;
        bool evaluate, recast;
    };
    int32_t instance = 10;
    // State 0 must show the evaluate button and hide recast, state 1 the reverse. Both rounds run
    // on the same page, so the second also proves that the buttons switch back and forth.
    for (const auto& c : std::vector<Case>{{0, true, false}, {1, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        auto e = Godhead(++instance, c.state);
        // Replaces the default Blades, so the title can read Bows only if the page follows the
        // godhead in the slot and not the first entry of the map.
        e->get_Detail()->set_ArmsName("Bows");
        PutIn(e, "80%");
        Frames(3);
        EXPECT_EQ(Text(Page::kOdds), "80%");
        EXPECT_EQ(Text(Page::kLevelTitle), prefix + "(Bows):");
        ASSERT_TRUE(page->_planItem);
        // The event passes the shared pointer itself, so the cell must hold the very same entry
        // and not an equal one.
        EXPECT_EQ(page->_planItem->Response(), e);
        EXPECT_EQ(Shown(Page::kEvaluate), c.evaluate);
        EXPECT_EQ(Shown(Page::kRecast), c.recast);
        EXPECT_EQ(State(c.evaluate ? Page::kEvaluate : Page::kRecast), QXUITriggerState::Normal);
        ASSERT_TRUE(page->_consumable);
    }
}

TEST_F(GodheadEvaluationPanelTest, EvaluatingWaitsForItsAnimationAndTheResultKeepsOneCell) {
    // Pressed before any answer and with the slot empty, this must neither send nor start the
    // animation.
    page->OnFunction(Page::kEvaluate);
    EXPECT_TRUE(SentOf<msg::QX8_ArtifactMakeRequest>().empty()) << "no answer yet: ignored";
    Levels();
    // The second round goes over the same page to show that its result takes the place of the
    // first one, and it brings arms the map doesn't know.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        PutIn(Godhead(20 + round, 0), "50%");
        Frames(3);
        page->OnFunction(Page::kEvaluate);
        // The flag belongs to the bag panel and stays up from the press until the request is sent,
        // which marks the whole time the animation runs.
        EXPECT_TRUE(GodheadBagPanel::IsOpertaing());
        EXPECT_EQ(State(Page::kEvaluate), QXUITriggerState::ShowButDisable);
        EXPECT_TRUE(SentOf<msg::QX8_ArtifactMakeRequest>().empty()) << "not before the animation";
        // Enough frames for the animation to end. If it is made longer, this wait has to grow with
        // it.
        Frames(20);
        auto sent = SentOf<msg::QX8_ArtifactMakeRequest>();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->get_ReqType(), 6);
        EXPECT_EQ(sent[0]->get_InstanceId(), 20 + round);
        EXPECT_EQ(sent[0]->get_UserId(), 555);
        EXPECT_FALSE(GodheadBagPanel::IsOpertaing());

        msg::QX8_ArtifactMakeResponse result(6);
        result.set_IdentifyResource(Godhead(20 + round, 1));
        // Round 0 raises the experience of Blades from 5 to 7. Round 1 names Spears, which Levels
        // never sent, and must leave the map as it is.
        result.set_ArtifactBuildInfo(Level(round == 0 ? "Blades" : "Spears", 7, 10));
        Answer(result);
        EXPECT_FALSE(page->_planItem) << "the slot empties";
        auto open = SceneMgr::Instance().Get(GodheadOpertaionView::SceneId);
        // The cast gives null if another screen answers to the id, and the assertion then stops
        // the test before the pop-up is used.
        engine::Ref<GodheadOpertaionView> view(dynamic_cast<GodheadOpertaionView*>(open.Get()));
        ASSERT_TRUE(view);
        // Closes the pop-up, so that the next round has to open it again for its own result.
        view->OnBack();
        Frames(10);
    }
    // One result cell, showing the last result.
    auto at = page->RefData()->GetEngineElementSceneObject(Page::kResult);
    ASSERT_TRUE(at);
    size_t active = 0;
    // Each active cell adds one. Cells that are inactive but still below the mount add nothing.
    for (auto& c : at->GetComponentsInChildren<ItemData6>(false))
        active += c->gameObject().activeSelf();
    EXPECT_EQ(active, 1u);
    ASSERT_TRUE(page->resultItem);
    // The second round's godhead is 20 + 1, so 21 shows that the cell was refilled and didn't keep
    // the first result.
    EXPECT_EQ(page->resultItem->GetResponse<msg::QX8_WuQiBagResponse>()->get_Instance_id(), 21);
    // Only a name the map holds is replaced.
    EXPECT_EQ(page->_artifactInfo->find("Blades")->second->get_Exp(), 7);
    EXPECT_EQ(page->_artifactInfo->find("Spears"), page->_artifactInfo->end());
}

// A second listener on the same event stands in for some other part of the game. After the page is
// destroyed it must still be called, and the page must no longer be.
TEST_F(GodheadEvaluationPanelTest, LeavingRemovesOnlyThePagesOwnPutInHandler) {
    int heard = 0;
    auto token = std::make_shared<int>(0);
    GameEventHandler other(std::weak_ptr<const void>(token), [&heard](const InputPtr&) -> OutPtr {
        ++heard;
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::GODHEAD_PLAN_PUT_IN_FITTING, other);
    engine::Destroy(engine::Ref<engine::Object>(&page->gameObject()));
    Frames(2);
    // Runs after the destroyed page has had its frames. A handler of the page left in the manager
    // would be called here with the page already gone.
    PutIn(Godhead(1, 0), "");
    EXPECT_EQ(heard, 1);
    // The manager outlives the test, so the local handler is taken out before it goes out of
    // scope.
    GameEventManager::Instance().UnRegister(GameEventConst::GODHEAD_PLAN_PUT_IN_FITTING, other);
}

}  // namespace
}  // namespace qx::features::generals::test
