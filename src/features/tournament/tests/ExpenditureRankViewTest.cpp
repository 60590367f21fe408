/*
 * Checks how the screen of gold spenders turns raw text and server answers into what the player
 * sees. The first two tests feed plain strings to the splitting functions and need no screen. The
 * others call OpenEvent, which opens the view, sends the full request and lets TournamentWorld
 * answer it, then read the rows back through their element ids. View, world and rows are kept
 * between steps, so the order of presses, Serve calls and frames in a test is part of what it
 * checks.
 */
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "features/tournament/kingsfight/BattleKingPanels.h"
#include "features/tournament/ladder/LegendOfEmpireGradingResultPanel.h"
#include "features/tournament/rankings/ExpenditureRankView.h"
#include "features/tournament/rankings/GeneralRankingView.h"
#include "features/tournament/rankings/RankingView.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "protocol/GoldConsumeRankInfo.h"
#include "protocol/QX8_GoldConsumeRankRequest.h"
#include "protocol/QX8_GoldConsumeRankResponse.h"
#include "requests/RequestFactory.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::tournament::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using View = ExpenditureRankView;
using Item = ExpenditureRankItem;
using devserver::TournamentWorld;

// Whole vectors are compared, so the order, kind, text and both sizes of the pieces all count. The
// size cases fix the bounds at 1 to 1024: 1024 and 1 are kept, while 0, -40 and 1025 drop the
// picture. A dropped picture takes no neighbouring text with it, as "[gold#4x#40]x" still yields
// "x".
TEST(DescriptionPieces, TextsAndPicturesInOrderAndMalformedPicturesLeftOut) {
    using P = DescriptionPiece;
    // A text piece is expected with both sizes at 0; a picture piece carries its name and the two
    // sizes in the order they are written.
    struct Case {
        std::string desc;
        std::vector<P> pieces;
    };
    const Case cases[] = {
        {"Spend [gold#40#40] to win",
         {{false, "Spend ", 0, 0}, {true, "gold", 40, 40}, {false, " to win", 0, 0}}},
        {"a{coin;20;30}b", {{false, "a", 0, 0}, {true, "coin", 20, 30}, {false, "b", 0, 0}}},
        {"[gold#40]", {}},                               // too few parts: nothing shows
        {"[gold#4x#40]x", {{false, "x", 0, 0}}},         // a size that is no number
        {"[gold#99999999999#1]", {}},                    // a size past 32 bits
        {"[gold#-40#40][gold#0#40][gold#1025#40]", {}},  // sizes out of bounds
        {"[gold#1024#1]", {{true, "gold", 1024, 1}}},
        {"plain text", {{false, "plain text", 0, 0}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDescription(c.desc), c.pieces) << c.desc;
}

// The three functions get the same input because their marks and their handling of the rest
// differ. The content splitter cuts at "&" and drops what follows a second one. The ladder
// splitter cuts at the first "#" and keeps the rest, so "S5#Iron Wen#2" gives "S5" and "Iron
// Wen#2". The contest name is the part between the first and second dot, or the whole text where
// there is no dot.
TEST(ServerNameSplitters, ContentsContestNamesAndLadderNamesSplitAtTheirFirstMark) {
    using Pair = std::pair<std::string, std::string>;
    struct Case {
        std::string text;
        Pair content, ladder;
        std::string contest;
    };
    const Case cases[] = {
        {"Stars 30&Level 60&x",
         {"Stars 30", "Level 60"},
         {"Stars 30&Level 60&x", ""},
         "Stars 30&Level 60&x"},
        {"S3.Lady Qiu", {"S3.Lady Qiu", ""}, {"S3.Lady Qiu", ""}, "Lady Qiu"},
        {"S3.Lady.Qiu", {"S3.Lady.Qiu", ""}, {"S3.Lady.Qiu", ""}, "Lady"},
        {"S5#Iron Wen#2", {"S5#Iron Wen#2", ""}, {"S5", "Iron Wen#2"}, "S5#Iron Wen#2"},
        {"&.#", {"", ".#"}, {"&.", ""}, "#"},
        {"", {"", ""}, {"", ""}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitRankingContent(c.text), c.content) << c.text;
        EXPECT_EQ(SplitLadderName(c.text), c.ladder) << c.text;
        EXPECT_EQ(ContestName(c.text), c.contest) << c.text;
    }
}

// Each test gets its own world and an empty view reference, so OpenEvent has to run before
// anything that reads the screen.
class ExpenditureRankViewTest : public TournamentFixture {
  protected:
    // Adds the screen's id to the base list instead of replacing it, so what the fixture already
    // names stays included.
    std::vector<int32_t> Templates() const override {
        auto ids = TournamentFixture::Templates();
        ids.push_back(View::SceneId);
        return ids;
    }
    TournamentWorld world;
    Ref<View> view;

    // Opens the screen as its goto does: the screen, then the event's request.
    void OpenEvent() {
        view = Open<View>(View::SceneId);
        // ASSERT macros return from the enclosing function and so need a void one; that is why the
        // opened screen is handed over through the view field and not as a return value.
        ASSERT_TRUE(view);
        RequestFactory::SendQX8_GoldConsumeRankRequest(View::kFullAnswer, 0, 0);
        Serve(world);
        Frames(10);
    }
    // Dereferences the view, so it may be called only once the screen is open.
    IQXRefData& T() { return *view->RefData(); }
    // The view keeps rows it has hidden, so its list can be longer than what the player sees. The
    // result is a snapshot: a row that is hidden later stays in a vector taken earlier, which the
    // claim test relies on.
    std::vector<Ref<Item>> ShownTiers() {
        std::vector<Ref<Item>> out;
        for (const auto& row : view->consumeRankInfos)
            if (row && row->gameObject().activeSelf()) out.push_back(row);
        return out;
    }
    // Flattens a row's description into strings in child order: a label gives its text, and a
    // picture gives its name and width, so sprite 7201 at width 40 reads "<7201 40>". Children are
    // not filtered by visibility, so a piece left over from an earlier binding would show up as an
    // extra entry.
    static std::vector<std::string> Pieces(Item& row) {
        std::vector<std::string> out;
        auto holder = row.RefData()->GetEngineElementTransform(Item::kPieces);
        for (int i = 0; i < holder->childCount(); ++i) {
            auto& go = holder->GetChild(i)->gameObject();
            if (auto l = go.GetComponent<widgets::Label>())
                out.push_back(l->text());
            else if (auto s = go.GetComponent<widgets::Sprite>())
                out.push_back("<" + s->spriteName() + " " + std::to_string(s->width()) + ">");
        }
        return out;
    }
};

TEST_F(ExpenditureRankViewTest, TheEventShowsTheSpendersTheOwnRowTheTextsAndTheEventsTiers) {
    OpenEvent();
    // The expected name is taken from the trigger itself, so the check holds whatever the template
    // calls that tab.
    const auto tab = T().GetEngineElement<QXUIEventTrigger>(View::kShowTrigger, false);
    ASSERT_TRUE(tab);
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()),
              std::vector<std::string>{tab->gameObject().name()})
        << "the event's tab, pressed by the answer, shows its mark";
    EXPECT_EQ(Ext::GetText(T(), View::kTimeLeft),
              Utils::GetTimeResidue(TournamentWorld::kGoldCountdown, true));
    EXPECT_EQ(Ext::GetText(T(), View::kDescFirst), "Spend gold while the event lasts");
    EXPECT_EQ(Ext::GetText(T(), View::kDescSecond), "The more you spend, the more you win");
    // Five spenders on the recycled rows; the player is not among them.
    ASSERT_GE(view->rankingItems.size(), 5u);
    // On this screen the kTopName element carries the amount of gold: 90000 for the first spender,
    // and a dash on the own row below.
    auto& first = *view->rankingItems[0]->RefData();
    EXPECT_EQ(Ext::GetText(first, RankingItem::kRank), "1");
    EXPECT_EQ(Ext::GetText(first, RankingItem::kTopName), "90000");
    EXPECT_EQ(Ext::GetSpriteName(first, RankingItem::kMedal), "40010001");
    // The own row: not ranked, no gold, the own label, no icon.
    auto own = T().GetEngineElementTransform(View::kOwnRow)
                   ->GetChild(0)
                   ->gameObject()
                   .GetComponent<RankingItem>();
    ASSERT_TRUE(own);
    auto& ot = *own->RefData();
    EXPECT_EQ(Ext::GetText(ot, RankingItem::kRank),
              ConstDict::Instance().Get(RankingItem::kNoRankText));
    EXPECT_EQ(Ext::GetText(ot, RankingItem::kTopName), "-");
    EXPECT_EQ(Ext::GetText(ot, RankingItem::kName), ConstDict::Instance().Get(View::kOwnRankLabel));
    EXPECT_FALSE(ot.GetEngineElementTransform(RankingItem::kIcon)->gameObject().activeSelf());
    // The data pressed the event's tab: its three tiers, described, without progress.
    auto tiers = ShownTiers();
    // The size is asserted, not merely expected, because the rows at index 0 and 2 are
    // dereferenced next.
    ASSERT_EQ(tiers.size(), 3u);
    EXPECT_EQ(Pieces(*tiers[0]), (std::vector<std::string>{"Rank 1", "<7201 40>"}));
    EXPECT_EQ(Pieces(*tiers[2]), (std::vector<std::string>{"Ranks 4-10"}));
    EXPECT_FALSE(
        tiers[0]->RefData()->GetEngineElementTransform(Item::kOwnOnly)->gameObject().activeSelf());
    ASSERT_TRUE(tiers[0]->contrl);
    EXPECT_EQ(tiers[0]->contrl->resourceTemplates.size(), 1u);

    // A second answer refills the own row instead of making another.
    RequestFactory::SendQX8_GoldConsumeRankRequest(View::kFullAnswer, 0, 0);
    Serve(world);
    EXPECT_EQ(T().GetEngineElementTransform(View::kOwnRow)->childCount(), 1);
}

// Follows the claim from the press to the row's removal: bind the own tiers, claim two, let the
// world answer, run the animation, then bind both lists again to see that the view's data and its
// reused rows still agree.
TEST_F(ExpenditureRankViewTest, OwnTiersShowProgressAndAClaimedOneFliesOutAndLeaves) {
    OpenEvent();
    view->OnFunction(View::kOwnAwardsCode);
    Frames(5);
    auto tiers = ShownTiers();
    ASSERT_EQ(tiers.size(), 3u);
    struct Case {
        size_t row;
        std::string progress;
        QXUITriggerState claim;
    };
    // The first number stops at the tier's threshold. Where both are equal the claim button is
    // usable; at 1000/5000 it stays visible but disabled.
    for (const Case& c : {Case{0, "500/500", QXUITriggerState::Normal},
                          Case{1, "1000/1000", QXUITriggerState::Normal},
                          Case{2, "1000/5000", QXUITriggerState::ShowButDisable}}) {
        auto& rt = *tiers[c.row]->RefData();
        EXPECT_EQ(Ext::GetText(rt, Item::kProgress), c.progress) << c.row;
        EXPECT_EQ(rt.GetEngineElement<QXUIEventTrigger>(Item::kClaim)->State(), c.claim) << c.row;
        EXPECT_TRUE(rt.GetEngineElementTransform(Item::kOwnOnly)->gameObject().activeSelf());
    }
    // The rows reused from the event's tiers take their own pieces.
    EXPECT_EQ(Pieces(*tiers[0]), (std::vector<std::string>{"Spend 500", "<7201 24>"}));

    // Two claims answered at once: both rows fly out; the list re-lays after the second.
    const auto start = tiers[1]->transform().localPosition();
    tiers[0]->OnFunction();
    tiers[1]->OnFunction();
    Serve(world);
    EXPECT_EQ(world.GoldClaimed(devserver::LoginRoad::kCaptainRole), (std::set<int32_t>{11, 12}));
    EXPECT_EQ(view->pCount, 2);
    // The claimed awards leave the data as soon as the answers arrive, going from three to one,
    // while pCount still holds the two rows in flight.
    EXPECT_EQ(view->golds1.size(), 1u);
    ::qx::testing::StepSeconds(1.0, scenetest::kFrame);
    EXPECT_EQ(view->pCount, 0);
    EXPECT_FALSE(tiers[0]->gameObject().activeSelf());
    EXPECT_FALSE(tiers[1]->gameObject().activeSelf());
    // The fly-out ran from where the row stood and its steps are put back for the next one.
    auto* step = tiers[1]->FirstPositionStep(2);
    ASSERT_TRUE(step);
    // stage2To is an offset, and the step's real target adds the row's starting place. With an
    // offset of 300 and a start of 20 the target would be 320.
    EXPECT_EQ(step->tweener.to.x, tiers[1]->stage2To.x + start.x);
    // Without the reset, a reused row would begin its next flight with the old starting place
    // still added to its target.
    tiers[1]->ResetAnimationData();
    EXPECT_EQ(step->tweener.to, tiers[1]->stage2To);
    // After the claims' answers the event's tiers still come back on their tab.
    view->OnFunction(View::kEventTiersCode);
    Frames(5);
    ASSERT_EQ(ShownTiers().size(), 3u);
    EXPECT_EQ(Pieces(*ShownTiers()[2]), (std::vector<std::string>{"Ranks 4-10"}));
    // Bound again, the claimed tiers are gone; the unreached one is refused by the world.
    view->OnFunction(View::kOwnAwardsCode);
    Frames(5);
    ASSERT_EQ(ShownTiers().size(), 1u);
    EXPECT_EQ(Ext::GetText(*ShownTiers()[0]->RefData(), Item::kProgress), "1000/5000");
    // Calling the row directly passes over its disabled button, so the request does go out and the
    // world has to refuse it.
    ShownTiers()[0]->OnFunction();
    Serve(world);
    EXPECT_EQ(refusals, 1);
    // A claim answer for an award not held changes nothing.
    msg::QX8_GoldConsumeRankResponse stray(View::kClaimAnswer);
    stray.set_AwardId(99);
    Route(TournamentWorld::kGoldResponse, stray);
    EXPECT_EQ(view->golds1.size(), 1u);
    // A count raised here would have no row in flight to bring it down again.
    EXPECT_EQ(view->pCount, 0);
}

}  // namespace
}  // namespace qx::features::tournament::test
