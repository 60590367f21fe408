// The war drum page over the dev world: the unlocked ladder with the reached levels green, an
// upgrade moving the current level and its cost, the top level's mark; the locked offer and its
// purchase; an upgrade answer before the ladder changes nothing.
#include <gtest/gtest.h>

#include "features/gear/tests/GrowthPageFixture.h"
#include "features/gear/wardrum/WarDrumView.h"
#include "protocol/QX8_FightDrumAllResponse.h"
#include "protocol/QX8_FightDrumRequest.h"
#include "protocol/QX8_FightDrumResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/QXAttributeItems.h"

namespace qx::features::gear::test {
namespace {

using Ext = QXRefDataExtension;
using Lines = std::vector<std::string>;

// Both numbers are positions counted from 0, and the row at the current position is green as well:
// with current 3, row 3 is green and row 4 grey. A current of -1 means no level is reached, so
// even row 0 is grey. That case also guards the comparison's types, since -1 turned into an
// unsigned number would exceed every row and paint them green.
TEST(DrumRowTextTest, GreenUpToTheCurrentPositionGreyPastIt) {
    struct Case {
        size_t row;
        int64_t current;
        const char* text;
    };
    for (const auto& c : std::vector<Case>{{0, 0, "[00FF00FF]x"},
                                           {2, 3, "[00FF00FF]x"},
                                           {3, 3, "[00FF00FF]x"},
                                           {4, 3, "[84A49FFF]x"},
                                           {0, -1, "[84A49FFF]x"}})
        EXPECT_EQ(DrumRowText(c.row, c.current, "x"), c.text) << c.row << " at " << c.current;
}

// Runs the war drum page on the growth fixture: Serve answers the queued drum requests and returns
// them, and Asked keeps their types. A press has no effect on the page until it is served.
class WarDrumPageTest : public GrowthPageFixture {
  protected:
    static constexpr int32_t kTab = 1505, kPage = 6802400;
    static constexpr int16_t kDrumRequest = 157;
    void SetUp() override {
        GrowthPageFixture::SetUp();
        loader->Add(kPage, uitest::ContentTemplate(kPage));
    }
    // Serves the page's first request too, so a test starts with the ladder in place and with one
    // entry already in asked.
    engine::Ref<WarDrumView1> Open() {
        auto page = OpenPage<WarDrumView1>(kTab, kPage);
        if (page) Asked(Serve(kDrumRequest));
        return page;
    }
    void Asked(const std::vector<RequestWrapperPtr>& sent) {
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_FightDrumRequest>(rw->request))
                asked.push_back(r->get_ReqType());
    }
    // Dereferences the probe's result unchecked, so the page must be open and built from its full
    // template.
    static WarDrumActivationPanel& Unlocked(WarDrumView1& page) {
        return *page.RefData()->ProbeEngineElement<WarDrumActivationPanel>(WarDrumView1::kUnlocked);
    }
    // The rows' texts, the level label, the top mark and the upgrade group.
    static Lines Shown(WarDrumView1& page) {
        // The ladder rows come first and the level label, top mark and upgrade group are always
        // the last three. Tests can therefore count the rows from the front and the rest from the
        // end.
        auto& panel = Unlocked(page);
        auto& t = *panel.RefData();
        Lines out;
        for (const auto& row : panel.attributeItems)
            if (row && row->gameObject().activeSelf())
                out.push_back(Ext::GetText(*row->RefData(), 3));
        out.push_back(Ext::GetText(t, WarDrumActivationPanel::kLevel));
        out.push_back(Ext::GetVisiable(t, WarDrumActivationPanel::kTop) ? "top" : "-");
        out.push_back(Ext::GetVisiable(t, WarDrumActivationPanel::kUpgradeGroup) ? "upgrade" : "-");
        return out;
    }
    // Not cleared in these tests, so it counts the drum requests since the page was opened.
    std::vector<int> asked;
};

TEST_F(WarDrumPageTest, TheLadderGreensTheReachedLevelsAndAnUpgradeMovesTheLevel) {
    auto page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(asked, (std::vector<int>{0}));
    auto& t = *page->RefData();
    EXPECT_FALSE(Ext::GetVisiable(t, WarDrumView1::kLocked));
    ASSERT_TRUE(Ext::GetVisiable(t, WarDrumView1::kUnlocked));
    auto shown = Shown(*page);
    ASSERT_EQ(shown.size(), 12u) << "nine levels, the label, the marks";
    EXPECT_EQ(shown[0], "[00FF00FF]Troops attack 2% harder");
    EXPECT_EQ(shown[1], "[84A49FFF]Troops attack 4% harder");
    // At level 1 the first row is green and the second grey; the tail shows the label, no top mark
    // and the upgrade button.
    EXPECT_EQ(Lines(shown.end() - 3, shown.end()), (Lines{"Drum level 1", "-", "upgrade"}));

    // Sends type 1, the upgrade. The page changes only once the answer is served, after which the
    // green reaches the second row.
    Unlocked(*page).OnFunction();
    Asked(Serve(kDrumRequest));
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    shown = Shown(*page);
    EXPECT_EQ(shown[1], "[00FF00FF]Troops attack 4% harder");
    EXPECT_EQ(shown[2], "[84A49FFF]Troops attack 6% harder");
    // Positions 0 to 8 are the nine ladder rows, so 9 is the level label.
    EXPECT_EQ(shown[9], "Drum level 2");

    // Up to the top: no cost, the mark instead of the button.
    for (int i = 0; i < 7; ++i) {
        Unlocked(*page).OnFunction();
        Asked(Serve(kDrumRequest));
    }
    shown = Shown(*page);
    EXPECT_EQ(shown[8], "[00FF00FF]Troops attack 18% harder");
    EXPECT_EQ(Lines(shown.end() - 3, shown.end()), (Lines{"Drum level 9", "top", "-"}));
    EXPECT_TRUE(warnings.empty());
    // An empty cost list asks for nothing.
    ASSERT_TRUE(Unlocked(*page).current);
    // Empties the cost on the level the panel is holding, so the press has nothing to pay with.
    Unlocked(*page).current->set_UpgradeConditionList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>());
    Unlocked(*page).OnFunction();
    Asked(Serve(kDrumRequest));
    // One request from opening and eight upgrades make nine; the last press added none.
    EXPECT_EQ(asked.size(), 9u);
}

TEST_F(WarDrumPageTest, ALockedDrumShowsItsOfferAndAnEarlyUpgradeAnswerChangesNothing) {
    auto page = Open();
    ASSERT_TRUE(page);
    auto& t = *page->RefData();
    // RespType 1 is the answer to an upgrade and carries a level but no ladder.
    msg::QX8_FightDrumAllResponse early;
    early.set_RespType(1);
    early.set_Level(3);
    // A fresh panel with no ladder yet: the answer moves nothing.
    auto& panel = Unlocked(*page);
    // Opening the page already delivered a ladder, so the flag is reset by hand to put the panel
    // in its state before the first answer.
    panel.hasLadder = false;
    // Taken after the flag is reset, so any difference afterwards comes from the answer alone.
    const auto before = Shown(*page);
    Answer(early, WarDrumView1::kResponse);
    EXPECT_EQ(Shown(*page), before);

    msg::QX8_FightDrumAllResponse locked;
    // RespType 0 with level 0 and no ladder switches the page from the ladder to the offer; the
    // two groups are never meant to show together, so both are checked.
    locked.set_RespType(0);
    locked.set_Level(0);
    locked.set_Content("Unlock the war drum for 30 gold.");
    locked.set_Time("Offer ends in 2 days");
    locked.set_Amount(30);
    locked.set_Goods_id(9001);
    Answer(locked, WarDrumView1::kResponse);
    EXPECT_TRUE(Ext::GetVisiable(t, WarDrumView1::kLocked));
    EXPECT_FALSE(Ext::GetVisiable(t, WarDrumView1::kUnlocked));
    auto* offer = t.ProbeEngineElement<WarDrumNotActivationPanel>(WarDrumView1::kLocked).Get();
    ASSERT_TRUE(offer);
    EXPECT_EQ(Ext::GetText(*offer->RefData(), WarDrumNotActivationPanel::kOffer),
              "Unlock the war drum for 30 gold.");
    EXPECT_EQ(Ext::GetText(*offer->RefData(), WarDrumNotActivationPanel::kTime),
              "Offer ends in 2 days");
    // The panel keeps the answer itself besides drawing its texts, so the goods id can still be
    // read from it later.
    ASSERT_TRUE(offer->_data);
    EXPECT_EQ(offer->_data->get_Goods_id(), 9001);
}

}  // namespace
}  // namespace qx::features::gear::test
