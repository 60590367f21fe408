// The godhead forge page from its content template: a plan put into the furnace, the forge sent
// once its animation ends, the level answer and the result that flies in when the pop-up closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/generals/godhead/GodheadBagPanel.h"
#include "features/generals/godhead/GodheadForgePanel.h"
#include "features/generals/godhead/GodheadOpertaionView.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/ArtifactBuildInfo.h"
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
using Page = GodheadForgePanel;

// Type 100 marks the entry as a plan, where the godheads in the bag tests are 101. No identify
// state is set, as the furnace test doesn't depend on one.
std::shared_ptr<msg::QX8_WuQiBagResponse> Plan(int32_t instance) {
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_Name("Plan " + std::to_string(instance));
    d->set_Type(100);
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    e->set_Instance_id(instance);
    e->set_Detail(d);
    return e;
}

// The page is loaded anew for each test and starts with an empty furnace.
class GodheadForgePanelTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    engine::Ref<Page> page;

    void SetUp() override {
        GeneralsFixture::SetUp();
        // The cost row draws its cells from the page's own template, so kCostCell is loaded here
        // together with the bar.
        for (int32_t id : {Page::TemplateId, GodheadOpertaionView::SceneId, ItemData6::TemplateId,
                           ConsumableTemplateContrl::BarTemplate, Page::kCostCell})
            loader->Add(id, uitest::ContentTemplate(id));
        root = engine::GameObject::Create("Root");
        Utils::LoadComponent<Page>(Page::TemplateId,
                                   engine::Ref<engine::Transform>(&root->transform()),
                                   [this](engine::Ref<Page> p) { page = p; });
        // After these frames the requests sent while loading are read and dropped, so the tests
        // count just their own.
        Frames(4);
        (void)SentOf<msg::QX8_ArtifactMakeRequest>();
    }
    void TearDown() override {
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        Frames(2);
        GeneralsFixture::TearDown();
    }
    // Sends the answer through encoding and the parser, so the page works on a decoded copy, then
    // gives it frames to react.
    void Answer(const msg::QX8_ArtifactMakeResponse& answer) {
        const auto decoded = feed::Frame({{391, &answer}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(4);
    }
    static void PutIn(const std::shared_ptr<msg::QX8_WuQiBagResponse>& e) {
        auto costs = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        r->set_Num(50);
        r->set_Resource("silver");
        costs->push_back(r);
        // The odds are wrapped in std::string on purpose: a bare literal would be stored in the
        // std::any as a const char*, and a cast to std::string would fail.
        GameEventManager::Instance().Dispatch(
            GameEventConst::GODHEAD_PLAN_PUT_IN_FURNACE,
            std::make_shared<InputEventParam>(std::vector<std::any>{e, costs, std::string("60%")}));
    }
    QXUITriggerState State() {
        auto t = page->RefData()->ProbeEngineElement<QXUIEventTrigger>(Page::kForge);
        return t ? t->State() : QXUITriggerState::Null;
    }
};

TEST_F(GodheadForgePanelTest, APlanInTheFurnaceIsForgedAfterItsAnimationAndItsResultFliesIn) {
    ASSERT_TRUE(page);
    // Finishing the load asks for the forge level with type 2, which the answer below carries as
    // well.
    page->ComponentLoadFinish();
    auto sent = SentOf<msg::QX8_ArtifactMakeRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 2);
    msg::QX8_ArtifactMakeResponse level(2);
    level.set_Desc("How forging works.");
    // Experience 4 with a maximum of 0 must leave the bar empty instead of dividing by zero.
    auto info = std::make_shared<msg::ArtifactBuildInfo>();
    info->set_LevelDesc("Forge level 3");
    info->set_Exp(4);
    info->set_ExpMax(0);
    level.set_ArtifactBuildInfo(info);
    Answer(level);
    EXPECT_EQ(Ext::GetText(*page->RefData(), Page::kLevel), "Forge level 3");
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(*page->RefData(), Page::kExpBar), 0.f) << "a maximum of 0";

    // Command 1 starts the forge. With nothing in the furnace it must be ignored, even though the
    // level answer has already come.
    page->OnFunction(1);
    EXPECT_TRUE(SentOf<msg::QX8_ArtifactMakeRequest>().empty()) << "an empty furnace";
    EXPECT_EQ(State(), QXUITriggerState::ShowButDisable);
    PutIn(Plan(31));
    Frames(3);
    EXPECT_EQ(Ext::GetText(*page->RefData(), Page::kOdds), "60%");
    ASSERT_TRUE(page->_planItem);
    ASSERT_TRUE(page->_consumable);
    EXPECT_EQ(page->_consumable->itemTemplateId, Page::kCostCell);
    EXPECT_EQ(State(), QXUITriggerState::Normal);

    // From here the flag is up and nothing is sent. The request follows when the animation ends,
    // and the flag has to be down again by then.
    page->OnFunction(1);
    EXPECT_TRUE(GodheadBagPanel::IsOpertaing());
    EXPECT_TRUE(SentOf<msg::QX8_ArtifactMakeRequest>().empty()) << "not before the animation";
    Frames(20);
    sent = SentOf<msg::QX8_ArtifactMakeRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 4);
    EXPECT_EQ(sent[0]->get_InstanceId(), 31);
    EXPECT_FALSE(GodheadBagPanel::IsOpertaing());

    msg::QX8_ArtifactMakeResponse forged(4);
    // The result gets id 32 while the plan has 31, so the checks below can tell the made godhead
    // from the plan that still lies in the slot.
    auto made = Plan(32);
    forged.set_IdentifyResource(made);
    Answer(forged);
    auto open = SceneMgr::Instance().Get(GodheadOpertaionView::SceneId);
    engine::Ref<GodheadOpertaionView> view(dynamic_cast<GodheadOpertaionView*>(open.Get()));
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->ItemData());
    EXPECT_EQ(view->ItemData()->get_Instance_id(), 32);
    ASSERT_TRUE(page->_planItem) << "the slot stays until the result arrives";
    // Closing the pop-up is what starts the flight of the result, so the plan is expected in the
    // slot right up to this call.
    view->OnBack();
    // A short wait: long enough for the result cell to be made and the slot cleared, short enough
    // that it is still in flight. The twenty frames further down let the flight finish, so the two
    // waits can't be merged.
    Frames(6);
    EXPECT_FALSE(page->_planItem) << "the result cell clears the slot";
    ASSERT_TRUE(page->resultItem);
    EXPECT_EQ(page->resultItem->GetResponse<msg::QX8_WuQiBagResponse>()->get_Instance_id(), 32);
    Frames(20);
    EXPECT_FALSE(page->resultItem) << "back to its pool after the flight";
}

// Another listener shares the event, and destroying the page may take away the page's handler
// alone.
TEST_F(GodheadForgePanelTest, LeavingRemovesOnlyThePagesOwnPutInHandler) {
    int heard = 0;
    auto token = std::make_shared<int>(0);
    GameEventHandler other(std::weak_ptr<const void>(token), [&heard](const InputPtr&) -> OutPtr {
        ++heard;
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::GODHEAD_PLAN_PUT_IN_FURNACE, other);
    engine::Destroy(engine::Ref<engine::Object>(&page->gameObject()));
    Frames(2);
    // The one dispatch must reach the other listener exactly once, with no page left to answer it.
    PutIn(Plan(1));
    EXPECT_EQ(heard, 1);
    GameEventManager::Instance().UnRegister(GameEventConst::GODHEAD_PLAN_PUT_IN_FURNACE, other);
}

}  // namespace
}  // namespace qx::features::generals::test
