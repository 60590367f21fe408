// The treasure chest as the client runs it: the built template and scene row, answers 561
// through the response parser, the bag's count of the chest, the count buttons and the open
// requests as they leave, and the opening's drops flying along the template's paths, started by
// the chest's own animation event.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/shop/ShopAreas.h"
#include "features/shop/chest/ItemChestView.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_TreasureChestRequest.h"
#include "protocol/QX8_TreasureChestResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/bag/PlayerBagMgr.h"
#include "testing/EngineSteps.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/BagStateService.h"
#include "ui/framework/PlayerStateService.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/toolkit/ObtainGuide.h"
#include "widgets/Controls.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

constexpr int32_t kChest = 27001, kChestStack = 901;

ChestResourcePtr Res(int32_t id, int32_t num, const std::string& name = "Drop") {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(0));
    r->set_Resource(name);
    r->set_Resource_id(id);
    r->set_Num(num);
    return r;
}

TEST(ChestAffordableTest, TheCostsDecideHowManyAndWhichCostIsShort) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int64_t>> costs;  // (num, owned), ids 1, 2, ...
        int64_t count;
        int32_t cost;  // id of the out cost, 0: none
    };
    for (const auto& c :
         {Case{"both allow: the smaller, the last cost", {{5, 20}, {2, 3}}, 1, 2},
          Case{"the second allows none", {{5, 20}, {2, 1}}, 0, 2},
          Case{"the first allows none: the walk stops", {{5, 4}, {2, 9}}, 0, 1},
          Case{"a cost of 0 allows none", {{0, 9}}, 0, 1}, Case{"nothing to pay", {}, -1, 0}}) {
        SCOPED_TRACE(c.name);
        ChestResourceList costs;
        std::map<int32_t, int64_t> owned;
        int32_t id = 0;
        for (const auto& [num, have] : c.costs) {
            costs.push_back(Res(++id, num));
            owned[id] = have;
        }
        auto got = chest::AffordableCount(costs, [&owned](const msg::QX8_ResourceResponse& r) {
            return owned[r.get_Resource_id()];
        });
        EXPECT_EQ(got.count, c.count);
        EXPECT_EQ(got.cost ? got.cost->get_Resource_id() : 0, c.cost);
    }
}

class ChestViewTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        msg::QX8_PlayerBagResponse bag;
        bag.set_Type(0);
        bag.set_Size(100);
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_BagResponse>>>();
        list->push_back(
            std::make_shared<msg::QX8_BagResponse>(kChestStack, 90001, kChest, 1, 3, 1, 0, 0));
        bag.set_PlayerBag(list);
        Route(307, bag, 2);
    }
    void TearDown() override {
        PlayerBagMgr::Instance().Clear(false);
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override {
        RegisterAll();
        // The cells' price checks and the bag counts read the state through these.
        ui::RegisterPlayerStateService();
        ui::RegisterBagStateService();
    }
    std::vector<int32_t> Templates() const override {
        return {ItemChestView::SceneId, ItemData6::TemplateId, 3001, FindView::FindSceneId};
    }
    static std::vector<std::vector<int32_t>> Requests() {
        std::vector<std::vector<int32_t>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_TreasureChestRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_Good_id(), r->get_Num()});
        return out;
    }
    static msg::QX8_TreasureChestResponse Shown(const std::string& images, int32_t all,
                                                int32_t now) {
        msg::QX8_TreasureChestResponse a(0);
        a.set_Chest_image(images);
        a.set_Good_id(kChest);
        a.set_RichAllNum(all);
        a.set_RichNum(now);
        a.set_RichItem(Res(30001, 1, "Golden [horse]"));
        auto rows =
            std::make_shared<ChestResourceList>(ChestResourceList{Res(20101, 2), Res(20103, 5)});
        for (auto& row : *rows) row->set_ExpandStr("Common");
        a.set_ChestList(rows);
        a.set_Consume_responseList(
            std::make_shared<ChestResourceList>(ChestResourceList{Res(20199, 1)}));
        return a;
    }
    Ref<ItemChestView> OpenOn(const msg::QX8_TreasureChestResponse& answer) {
        auto view = Open<ItemChestView>(ItemChestView::SceneId);
        if (view) Route(561, answer, 5);
        ::qx::testing::StepSeconds(0.4);
        Requests();
        return view;
    }
    static Ref<ItemChestEvents> Events(ItemChestView& view) {
        return view.RefData()->ProbeEngineElement<ItemChestEvents>(ItemChestView::kEvents);
    }
};

TEST_F(ChestViewTest, TheAnswerShowsTheChestItsContentsAndTheProgress) {
    auto view = OpenOn(Shown("301#302", 50, 20));
    ASSERT_TRUE(view);
    auto& table = *view->RefData();
    EXPECT_EQ(view->_imgs, (std::vector<int32_t>{301, 302}));
    EXPECT_EQ(Ext::GetText(table, ItemChestView::kOwned), "3");
    EXPECT_EQ(view->needNum, 30);
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(table, ItemChestView::kPrizeBar), 0.4f);
    // The bar shows it: its fill covers that share of the bar's back.
    ::qx::testing::StepSeconds(0.5);
    {
        auto bar = table.ProbeEngineElement<widgets::Slider>(ItemChestView::kPrizeBar);
        ASSERT_TRUE(bar && bar->foreground);
        auto back = bar->gameObject().GetComponent<widgets::Widget>();
        ASSERT_TRUE(back);
        EXPECT_NEAR(bar->foreground->width(), 0.4f * back->width(), 1.f);
    }
    EXPECT_EQ(view->_chestItems.size(), 2u);
    // A row's cell is in the simple look and hides its extra-text tag: its description,
    // have/need line and tag do not lie over the row's own texts.
    for (const auto& row : view->_chestItems) {
        ASSERT_TRUE(row && row->_prizeItem);
        for (int32_t part : {4, 5, 8}) EXPECT_FALSE(row->_prizeItem->IsVisiable(part)) << part;
        auto tag = row->_prizeItem->RefData()->GetEngineElementSceneObject(40);
        EXPECT_TRUE(!tag || !tag->activeSelf());
    }
    EXPECT_EQ(Ext::GetText(table, ItemChestView::kChosen), "1");
    // The chest's own text, not the war drum's under 7106.
    EXPECT_EQ(
        Ext::GetText(table, ItemChestView::kPrizeText).rfind("30 more to the grand prize: ", 0),
        0u);
    // The open buttons name the template's counts.
    for (const auto& [element, text] : {std::pair{ItemChestView::kOpenFirst, "Open 1"},
                                        std::pair{ItemChestView::kOpenSecond, "Open 10"}}) {
        auto button = table.GetEngineElementSceneObject(element)->GetComponent<QXRefData>();
        ASSERT_TRUE(button);
        EXPECT_EQ(Ext::GetText(*button, 2), text);
    }
    // A picture list that does not read keeps the pictures; a total of 0 shows an empty bar.
    Route(561, Shown("30a#1", 0, 5), 5);
    ::qx::testing::StepSeconds(0.4);
    EXPECT_EQ(view->_imgs, (std::vector<int32_t>{301, 302}));
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(table, ItemChestView::kPrizeBar), 0.f);
    EXPECT_EQ(view->needNum, -5);
}

TEST_F(ChestViewTest, TheCountStaysWithinTheChestsOwnedAndTheButtonsSendTheirOwnCounts) {
    auto early = Open<ItemChestView>(ItemChestView::SceneId);
    ASSERT_TRUE(early);
    early->OnFunction(4);  // before any answer: nothing
    EXPECT_TRUE(Requests().empty());
    Route(561, Shown("301", 50, 20), 5);
    for (int i = 0; i < 5; ++i) early->OnFunction(2);
    EXPECT_EQ(early->_prepareNum, 3);
    for (int i = 0; i < 5; ++i) early->OnFunction(1);
    EXPECT_EQ(early->_prepareNum, 1);
    early->OnFunction(4);
    early->OnFunction(100);
    EXPECT_EQ(Requests(), (std::vector<std::vector<int32_t>>{{1, kChest, 1}, {1, kChest, 10}}));
    // The cost is an item the player lacks: each opening also opens its obtain guide.
    Frames(5);
    EXPECT_TRUE(Stack().Contain(FindView::FindSceneId));
    // The cost (an item the player lacks) allows none: maximum gives 0.
    early->OnFunction(3);
    EXPECT_EQ(early->_prepareNum, 0);
    // A chest that costs nothing: maximum is the chests owned, not -1.
    auto free = Shown("301", 50, 20);
    free.set_Consume_responseList(std::make_shared<ChestResourceList>());
    Route(561, free, 5);
    early->OnFunction(3);
    EXPECT_EQ(early->_prepareNum, 3);
    EXPECT_EQ(Ext::GetText(*early->RefData(), ItemChestView::kChosen), "3");
}

TEST_F(ChestViewTest, AnOpeningsDropsFlyTheirPathsOnceTheChestAnimationCallsForThem) {
    struct Case {
        const char* name;
        int32_t richState;
        std::vector<int32_t> drops;  // resource ids
        std::vector<int32_t> paths;
    };
    // The template has int 100 = 3: ordinary paths 1 and 2.
    for (const auto& c : {Case{"ordinary drops cycle the paths", 0, {1, 2, 3}, {1, 2, 1}},
                          Case{"the jackpot takes its own path", 2, {1, 2, 2}, {1, 101, 2}},
                          Case{"no jackpot id marks nothing, not even id 0", 0, {0, 0}, {1, 2}}}) {
        SCOPED_TRACE(c.name);
        auto view = OpenOn(Shown("301", 50, 20));
        ASSERT_TRUE(view);
        auto events = Events(*view);
        ASSERT_TRUE(events);
        msg::QX8_TreasureChestResponse opened(1);
        opened.set_RichAllNum(50);
        opened.set_RichNum(c.richState ? 0 : 25);
        if (c.richState) opened.set_RichState(c.richState);
        ChestResourceList drops;
        for (int32_t id : c.drops) drops.push_back(Res(id, 1));
        opened.set_OpenChestResponseList(std::make_shared<ChestResourceList>(drops));
        Route(561, opened, 2);
        EXPECT_TRUE(events->_playDropIteming);
        EXPECT_TRUE(events->PathsTaken().empty());  // the lid opens first
        ::qx::testing::StepSeconds(2.0);
        EXPECT_EQ(events->PathsTaken(), c.paths);
        EXPECT_EQ(events->RefData()
                      ->GetEngineElementSceneObject(ItemChestEvents::kJackpotPanel)
                      ->activeSelf(),
                  c.richState != 0);
        ::qx::testing::StepSeconds(2.0);
        EXPECT_FALSE(events->_playDropIteming);
        EXPECT_EQ(events->startLine, 1);
        EXPECT_EQ(events->chestDropItems.size(), c.drops.size());  // every drop back in the pool
        Stack().ClearAll();
        Frames();
    }
}

}  // namespace
}  // namespace qx::features::shop::test
