// The godhead recycle page beside the bag, both from their content templates: presses and the
// automatic fill choose up to five godheads into the slots, a slot cell takes one out, and the
// recycle sends their ids after the slots' animation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/generals/godhead/GodheadBagPanel.h"
#include "features/generals/godhead/GodheadRecyclePanel.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ArtifactMakeRequest.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals::test {
namespace {

using Page = GodheadRecyclePanel;

// Loads the recycle page and the bag page under one root and stands in for the bag's data source:
// the handler answers the bag query from `bag`, so the cells that the tests press come from eight
// known godheads.
class GodheadRecyclePanelTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    engine::Ref<Page> page;
    engine::Ref<GodheadBagPanel> bagPanel;
    std::vector<GodheadEntry> bag;
    // Declared before `bagEar`, whose initializer takes a weak pointer to it; members are
    // initialized in declaration order, so swapping the two would hand over an unset token.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    // Each query gets a fresh copy of the vector, read when the query arrives, so entries pushed
    // after registration are still included and a receiver that reorders its list leaves `bag`
    // untouched.
    GameEventHandler bagEar{std::weak_ptr<const void>(token), [this](const InputPtr&) -> OutPtr {
                                auto out = std::make_shared<std::vector<GodheadEntry>>(bag);
                                return std::make_shared<OutEventParam>(std::vector<std::any>{out});
                            }};

    void SetUp() override {
        GeneralsFixture::SetUp();
        // The page, the bag and the bag's cells each load from their own template, so all three
        // are added before the first `LoadComponent`.
        for (int32_t id : {Page::TemplateId, GodheadBagPanel::TemplateId, ItemData6::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
        GameEventManager::Instance().Register(GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY,
                                              bagEar);
        for (int i = 1; i <= 8; ++i) {
            auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
            // Levels run from 49 for instance 1 down to 42 for instance 8.
            d->set_RequiredLevel(50 - i);  // bag order is the instance order
            d->set_Type(101);
            auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
            e->set_Instance_id(i);
            e->set_Detail(d);
            bag.push_back(e);
        }
        root = engine::GameObject::Create("Root");
        auto at = engine::Ref<engine::Transform>(&root->transform());
        Utils::LoadComponent<GodheadBagPanel>(
            GodheadBagPanel::TemplateId, at,
            [this](engine::Ref<GodheadBagPanel> p) { bagPanel = p; });
        // The refs are filled by the load callbacks, so `page` and `bagPanel` can be used only
        // after the frames that follow.
        Utils::LoadComponent<Page>(Page::TemplateId, at, [this](engine::Ref<Page> p) { page = p; });
        Frames(4);
        // 101 is the type given to the entries above; type and key are static state of the bag
        // panel, set here so that the bag shows these godheads. Requests sent while loading are
        // then dropped, so a test sees only its own.
        GodheadBagPanel::SetCurrentType(101);
        GodheadBagPanel::SetCurrentKey(1);
        Frames(4);
        (void)SentOf<msg::QX8_ArtifactMakeRequest>();
    }
    void TearDown() override {
        // The handler's lambda captures the fixture, so it is taken out before the fixture goes
        // away.
        GameEventManager::Instance().UnRegister(GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY,
                                                bagEar);
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        Frames(2);
        GeneralsFixture::TearDown();
    }
    // Finds the shown cell by the instance id of its bound response; null means that no cell shows
    // that godhead, so callers assert before pressing.
    engine::Ref<ItemData6> BagCell(int32_t instance) {
        for (auto& c : GodheadBagPanel::GetItemData6s())
            if (c && c->GetResponse<msg::QX8_WuQiBagResponse>()->get_Instance_id() == instance)
                return c;
        return nullptr;
    }
    // A missing trigger reads as `Null`, which makes an expectation fail instead of crashing the
    // test.
    QXUITriggerState State(int32_t id) {
        auto t = page->RefData()->ProbeEngineElement<QXUIEventTrigger>(id);
        return t ? t->State() : QXUITriggerState::Null;
    }
    // Lists the slots from left to right with 0 for an empty one; the bag's ids start at 1, so 0
    // cannot be confused with a godhead.
    std::vector<int32_t> SlotIds() {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < Page::kSlots; ++i) {
            auto c = page->SlotCell(i);
            out.push_back(c ? c->GetResponse<msg::QX8_WuQiBagResponse>()->get_Instance_id() : 0);
        }
        return out;
    }
};

TEST_F(GodheadRecyclePanelTest, PressesAndTheFillChooseFiveAndASlotCellTakesOneOut) {
    ASSERT_TRUE(page && bagPanel);
    page->ComponentLoadFinish();
    Frames(12);
    EXPECT_EQ(State(Page::kAutoFill), QXUITriggerState::Normal) << "the bag shows cells";
    EXPECT_EQ(State(Page::kRecycle), QXUITriggerState::ShowButDisable);
    // The list keeps the order of the presses, and the second press on 3 adds nothing.
    for (int32_t id : {3, 1, 3}) {
        ASSERT_TRUE(BagCell(id));
        BagCell(id)->OnFunction();
    }
    Frames(3);
    EXPECT_EQ(page->_cycleList, (std::vector<int32_t>{3, 1}))
        << "a chosen godhead is not chosen again";
    EXPECT_EQ(State(Page::kRecycle), QXUITriggerState::Normal);
    // Function 100 is the automatic fill. It keeps 3 and 1, passes over them in the bag and adds
    // 2, 4 and 5, which makes five.
    page->OnFunction(100);
    Frames(3);
    EXPECT_EQ(page->_cycleList, (std::vector<int32_t>{3, 1, 2, 4, 5}))
        << "the first free ones in bag order";
    EXPECT_EQ(SlotIds(), (std::vector<int32_t>{3, 1, 2, 4, 5}));
    page->OnFunction(100);
    BagCell(6)->OnFunction();
    Frames(3);
    EXPECT_EQ(page->_cycleList.size(), 5u) << "no sixth";

    // Slot indexes start at 0 and the slots hold 3, 1, 2, 4, 5, so index 1 is godhead 1. The list
    // closes the gap while the slot stays empty, so from here on list order and slot order can
    // differ.
    page->SlotCell(1)->OnFunction();  // take godhead 1 out of slot 1
    EXPECT_EQ(page->_cycleList, (std::vector<int32_t>{3, 2, 4, 5}));
    BagCell(7)->OnFunction();
    Frames(3);
    EXPECT_EQ(SlotIds(), (std::vector<int32_t>{3, 7, 2, 4, 5})) << "the first free slot";
    // After their entry animations the five stand side by side, each at its own place.
    Frames(20);
    std::vector<float> xs;
    for (int32_t i = 0; i < Page::kSlots; ++i) {
        ASSERT_TRUE(page->SlotCell(i));
        xs.push_back(page->SlotCell(i)->transform().position().x);
    }
    // The margin of 50 makes cells that are stacked or still on top of each other fail, not just
    // cells in the wrong order.
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1] + 50) << i;
}

TEST_F(GodheadRecyclePanelTest, TheRecycleSendsTheIdsAfterTheAnimationAndTheAnswerEmptiesTheSlots) {
    ASSERT_TRUE(page);
    // Function 101 is the recycle; with an empty list it sends nothing.
    page->OnFunction(101);
    EXPECT_TRUE(SentOf<msg::QX8_ArtifactMakeRequest>().empty()) << "nothing chosen";
    page->OnFunction(100);
    Frames(3);
    ASSERT_EQ(page->_cycleList.size(), 5u);
    // Three frames end before the delay of 0.5 s and the twenty after them pass it, so the request
    // is checked on both sides of the delay.
    page->OnFunction(101);
    Frames(3);
    EXPECT_TRUE(SentOf<msg::QX8_ArtifactMakeRequest>().empty()) << "not before 0.5 s";
    Frames(20);
    auto sent = SentOf<msg::QX8_ArtifactMakeRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 17);
    ASSERT_TRUE(sent[0]->get_InstanceIdList());
    EXPECT_EQ(*sent[0]->get_InstanceIdList(), (std::vector<int32_t>{1, 2, 3, 4, 5}));

    // The page hidden during the animation (another tab): the recycle still goes out.
    page->OnFunction(101);
    // No answer has come yet, so the five are still chosen and a second recycle can start. Hiding
    // the page in the middle must neither drop the request nor send it twice.
    page->gameObject().SetActive(false);
    Frames(20);
    page->gameObject().SetActive(true);
    sent = SentOf<msg::QX8_ArtifactMakeRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 17);
    ASSERT_TRUE(sent[0]->get_InstanceIdList());
    EXPECT_EQ(sent[0]->get_InstanceIdList()->size(), 5u);
    // Fills the slots again before the answer, so that the emptiness checked below is the answer's
    // doing.
    page->OnFunction(100);
    Frames(3);

    // The answer carries the request's type, 17, and goes through framing and the response parser,
    // the way a server message reaches the page.
    msg::QX8_ArtifactMakeResponse done(17);
    const auto decoded = feed::Frame({{391, &done}});
    ASSERT_EQ(decoded.size(), 1u);
    dispatch::ResponseParser::Instance().parse(*decoded.front());
    Frames(3);
    EXPECT_TRUE(page->_cycleList.empty());
    EXPECT_EQ(SlotIds(), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(State(Page::kRecycle), QXUITriggerState::ShowButDisable);
}

}  // namespace
}  // namespace qx::features::generals::test
