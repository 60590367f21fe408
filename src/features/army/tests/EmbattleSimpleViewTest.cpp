// The formation summary widget from the dev screen's template: cards for the stored formation on
// a grid or on site parents, redrawn when the formation changes, nothing for type 0, and the tap
// that opens the pre-fight panel for its formation.
#include <gtest/gtest.h>

#include <vector>

#include "features/army/embattle/EmbattleSimpleView.h"
#include "features/army/tests/ArmyFixture.h"

namespace qx::features::army::test {
namespace {

class EmbattleSimpleViewTest : public ArmyFixture {
  protected:
    engine::Ref<FormationSummaryDrill> screen;

    void SetUp() override {
        ArmyFixture::SetUp();
        loader->Add(FormationSummaryDrill::SceneId,
                    uitest::ContentTemplate(FormationSummaryDrill::SceneId));
    }
    void OpenScreen() {
        SceneMgr::Instance().LoadAsync(FormationSummaryDrill::SceneId, nullptr, false, false);
        ::qx::testing::StepUntil(
            [&] {
                screen =
                    SceneMgr::Instance().Get<FormationSummaryDrill>(FormationSummaryDrill::SceneId);
                return static_cast<bool>(screen);
            },
            30, scenetest::kFrame);
        Frames(3);
        ASSERT_TRUE(screen);
    }
    engine::Ref<EmbattleSimpleView> Summary(const char* name) {
        for (const auto& view :
             screen->gameObject().GetComponentsInChildren<EmbattleSimpleView>(true))
            if (view && view->gameObject().name() == name) return view;
        return {};
    }
    // A change of the stored formation as the server's answer makes it: the listeners hear it.
    static void Changed(int32_t type, const Page& sites) {
        auto r = std::make_shared<msg::NewPlayerEmbattleSequenceResponse>();
        r->set_Embattle_type(type);
        r->set_General_site(std::make_shared<Page>(sites));
        EmbattleMgr::Instance().Update(type, r, true);
    }
    static std::vector<int32_t> Ids(const EmbattleSimpleView& view) {
        std::vector<int32_t> out;
        for (const auto& card : view.items) out.push_back(card ? card->GeneralId() : -1);
        return out;
    }
};

TEST_F(EmbattleSimpleViewTest, CardsFollowTheStoredFormationOnAGridOrOnSiteParents) {
    Mirror({{1001}, {1002}, {1003}});
    Saved(EmbattleType::PVE, {{1, 1001}, {4, 1002}});
    OpenScreen();
    auto grid = Summary("GridSummary"), sites = Summary("SiteSummary"), none = Summary("NoSummary");
    ASSERT_TRUE(grid && sites && none);
    EXPECT_EQ(Ids(*grid), (std::vector<int32_t>{1001, 1002}));
    EXPECT_EQ(Ids(*sites), (std::vector<int32_t>{1001, 1002}));
    // Without a grid each card stands under its site's parent.
    auto parentOf = [&](size_t i) {
        return sites->items[i]->transform().parent() ==
               sites->RefData()
                   ->GetEngineElementTransform(EmbattleSimpleView::kSiteParentBase +
                                               (i == 0 ? 1 : 4))
                   .Get();
    };
    EXPECT_TRUE(parentOf(0));
    EXPECT_TRUE(parentOf(1));
    EXPECT_TRUE(none->items.empty());
    EXPECT_EQ(EmbattleMgr::Instance().ListenerCount(EmbattleType::PVE), 2u);
    EXPECT_EQ(EmbattleMgr::Instance().ListenerCount(EmbattleType::None), 0u);

    // A change of the formation redraws: old cards go, a site holding 0 still gets a card.
    auto old = grid->items;
    Changed(EmbattleType::PVE, {{0, 1003}, {2, 0}});
    Frames(1);
    EXPECT_EQ(Ids(*grid), (std::vector<int32_t>{1003, 0}));
    EXPECT_EQ(Ids(*sites), (std::vector<int32_t>{1003, 0}));
    for (const auto& card : old) EXPECT_FALSE(card);
    // Another formation type changes nothing.
    Changed(EmbattleType::LadderAttack, {{0, 1001}});
    Frames(1);
    EXPECT_EQ(Ids(*grid), (std::vector<int32_t>{1003, 0}));

    Stack().ClearAll();
    Frames();
    EXPECT_EQ(EmbattleMgr::Instance().ListenerCount(EmbattleType::PVE), 0u);
}

TEST_F(EmbattleSimpleViewTest, ATapOpensThePanelForTheSummarysFormation) {
    Mirror({{1001}});
    Saved(EmbattleType::PVE, {{1, 1001}});
    OpenScreen();
    auto touch = widgets::SimulatedInput::Click("#summary-grid");
    EXPECT_TRUE(touch) << touch.blockedBy;
    engine::Ref<Panel> panel;
    ::qx::testing::StepUntil(
        [&] {
            panel = SceneMgr::Instance().Get<Panel>(Panel::SceneId);
            return static_cast<bool>(panel);
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(panel);
    Frames(3);
    EXPECT_EQ(panel->EmbattleType(), EmbattleType::PVE);
    // Other keys do nothing.
    Stack().ClearAll();
    Frames();
    OpenScreen();
    Summary("NoSummary")->OnFunction(2);
    Frames(5);
    EXPECT_FALSE(SceneMgr::Instance().Get<Panel>(Panel::SceneId));
}

}  // namespace
}  // namespace qx::features::army::test
