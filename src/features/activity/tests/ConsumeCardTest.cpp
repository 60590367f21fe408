/*
 * Checks the screen that offers rewards for currency spent, where entries of several tracks that
 * ask for the same degree share one card. The grouping is tested alone as a plain function; the
 * rest runs against an opened view. Data reaches that view in two ways: OpenCards sends a real
 * request that Serve answers from the dev world, while Feed routes a response built in the test.
 * Either way the view must be open first, and frames must pass before its cards exist. Claims are
 * then read back from the requests the cards send.
 */
#include <memory>
#include <string>
#include <vector>

#include "features/activity/minigames/ConsumeCardView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/QX8_ActivityActiveRequest.h"
#include "protocol/QX8_ActivityActiveResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/TweenKinds.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Track = std::shared_ptr<msg::ActiveList>;

// A track of entries (id, degree, state), one award each.
Track MakeTrack(int8_t type, std::vector<std::tuple<int32_t, int32_t, int8_t>> entries) {
    // In these tests state 0 is an entry still open, 1 one that can be claimed and 2 one already
    // claimed. The title is built from the type, so two tracks of different types can be told
    // apart by their text.
    auto t = std::make_shared<msg::ActiveList>(type);
    t->set_Title("Track " + std::to_string(type));
    auto list = std::make_shared<std::vector<ActiveInfoPtr>>();
    for (auto [id, degree, state] : entries) {
        auto e = std::make_shared<msg::ActiveInfo>(id, state);
        e->set_ActiveDegree(degree);
        auto award = std::make_shared<msg::QX8_ResourceResponse>();
        award->set_Num(1);
        // The award list is a shared pointer to a vector of shared pointers, so each entry gets a
        // list and an award of its own and shares neither with another entry.
        e->set_RefresResource(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{award}));
        list->push_back(e);
    }
    t->set_ActiveInfoList(list);
    return t;
}

// The first track sets the order 100, 300, 600 with ids 1, 2 and 3. The second adds no group: its
// id 4 joins 100 behind id 1, and its id 5 joins 300 behind id 2. The null track at the end has to
// be passed over without adding a group.
TEST(ConsumeCardGroups, EntriesOfAllTracksGroupByDegreeInTheOrderFirstMet) {
    auto groups = GroupByDegree({MakeTrack(1, {{1, 100, 0}, {2, 300, 0}, {3, 600, 0}}),
                                 MakeTrack(2, {{4, 100, 0}, {5, 300, 0}}), nullptr});
    // This has to stop the test on failure, because the loop below indexes the three cases by the
    // number of groups and a fourth group would read past the array.
    ASSERT_EQ(groups.size(), 3u);
    struct Case {
        int32_t degree;
        std::vector<int32_t> ids;
    } cases[] = {{100, {1, 4}}, {300, {2, 5}}, {600, {3}}};
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].Degree, cases[i].degree);
        std::vector<int32_t> ids;
        for (const auto& e : groups[i].ActiveInfos) ids.push_back(e->get_Active_id());
        EXPECT_EQ(ids, cases[i].ids) << cases[i].degree;
    }
    EXPECT_TRUE(GroupByDegree({}).empty());
}

class ConsumeCardTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        return {ConsumeCardView::SceneId, ItemData6::TemplateId};
    }
    Ref<ConsumeCardView> view;
    // The dev world's cards: degrees 100 (101 claimed, 201 claimable), 300 (102 claimable, 202
    // open) and 600 (103 open), 350 spent, the pass not bought.
    void OpenCards() {
        // ASSERT macros return from the function they stand in and need it to be void, so the view
        // is handed to the test through the member and not as a result.
        view = Open<ConsumeCardView>(ConsumeCardView::SceneId);
        ASSERT_TRUE(view);
        // Sending only queues the request; Serve delivers the dev world's answer, and the frames
        // after it give the view time to build the cards from it.
        RequestFactory::SendQX8_ActivityActiveRequest(0, 0, nullptr, 0);
        Serve();
        Frames(5);
        ASSERT_EQ(view->consumeCardItems.size(), 3u);
    }
    IQXRefData& T() { return *view->RefData(); }
    // Grouping leaves one card per degree, so the first match is the one wanted. A degree without
    // a card gives an empty Ref, and a card that has no Info yet is passed over.
    Ref<ConsumeCardItem> Card(int32_t degree) {
        for (auto& c : view->consumeCardItems)
            if (c && c->Info && c->Info->Degree == degree) return c;
        return {};
    }
    // The degrees come in the order of the view's cards, so comparing the result with a list
    // checks the cards' order as well.
    std::vector<int32_t> Highlighted() {
        std::vector<int32_t> out;
        for (auto& c : view->consumeCardItems)
            if (c->Highlighted()) out.push_back(c->Info->Degree);
        return out;
    }
    // Serve takes the waiting requests and answers them, so a call has side effects: the claims it
    // returns are carried out, and the next call sees only what was sent since.
    std::vector<std::vector<int32_t>> Claims() {
        std::vector<std::vector<int32_t>> out;
        for (const auto& [type, r] : Serve())
            if (auto c = std::dynamic_pointer_cast<msg::QX8_ActivityActiveRequest>(r)) {
                // An activity request of another kind fails the test here, even when the ids it
                // carries are the expected ones.
                EXPECT_EQ(c->get_ReqType(), ConsumeCardView::kClaimKind);
                // A claim sent without an id list still counts as a claim and shows up as an empty
                // inner list, which differs from no claim at all.
                out.push_back(c->get_Active_ids() ? *c->get_Active_ids() : std::vector<int32_t>{});
            }
        return out;
    }
    // Takes the place of the server: the response goes in by its message number without a request
    // before it, and the frames let the view act on it.
    static void Feed(const msg::QX8_ActivityActiveResponse& r, int frames = 8) {
        FeatureScreenFixture::Route(devserver::ActivityWorld::kConsumeResponse, r, frames);
    }
};

TEST_F(ConsumeCardTest, TheOpeningMakesOneCardPerDegreeWithEveryTracksEntry) {
    OpenCards();
    // The title texts stand on consecutive ids after kTitles, one for each track.
    EXPECT_EQ(Ext::GetText(T(), ConsumeCardView::kTitles + 1), "Spend gold");
    EXPECT_EQ(Ext::GetText(T(), ConsumeCardView::kTitles + 2), "Spend with the pass");
    EXPECT_EQ(Ext::GetText(T(), ConsumeCardView::kConsumed), "350");
    EXPECT_EQ(Ext::GetSpriteName(T(), ConsumeCardView::kCurrency), "9730101");
    EXPECT_EQ(Ext::GetText(T(), ConsumeCardView::kPriceDesc), "The pass: 30 gold");
    ASSERT_EQ(view->descLabels.size(), 2u);
    EXPECT_EQ(view->descLabels[1]->text(), "Rewards can be claimed until the event ends.");
    // Among the dev world's entries only 103 asks for 600, so this card has no second entry, which
    // the checks on its place 1 below rely on.
    EXPECT_EQ(Card(600)->Info->ActiveInfos.size(), 1u);
    auto& c100 = *Card(100)->RefData();
    EXPECT_EQ(Ext::GetText(c100, ConsumeCardItem::kDegree), "100");
    // The mark's id is kReached plus the entry's place on the card: place 0 is 101 and place 1 is
    // 201. Both count as reached, whether claimed or not.
    EXPECT_TRUE(Shown(c100, ConsumeCardItem::kReached)) << "claimed";
    EXPECT_TRUE(Shown(c100, ConsumeCardItem::kReached + 1)) << "claimable";
    EXPECT_FALSE(Shown(*Card(600)->RefData(), ConsumeCardItem::kReached)) << "open";
    // An entry's own Claim stands on its reached mark: none for an entry not reached or not there.
    auto claimShown = [&](int32_t degree, int entry) {
        const std::string i = std::to_string(entry);
        auto claim = Card(degree)->transform().Find("ConsumeCardReached" + i + "/ConsumeClaim" + i);
        return claim && claim->gameObject().activeInHierarchy();
    };
    EXPECT_TRUE(claimShown(300, 0)) << "102 claimable";
    EXPECT_FALSE(claimShown(300, 1)) << "202 open";
    EXPECT_FALSE(claimShown(600, 0)) << "103 open";
    EXPECT_FALSE(claimShown(600, 1)) << "the card holds one entry";
    EXPECT_EQ(Card(100)->cells[0].size(), 1u);
    EXPECT_EQ(Card(300)->cells[0].size(), 2u);
    auto green = [](engine::Color c) { return c.r == 0 && c.g == 1 && c.b == 0; };
    EXPECT_TRUE(green(Ext::GetColor(c100, ConsumeCardItem::kDegree))) << "reached";
    EXPECT_FALSE(green(Ext::GetColor(*Card(600)->RefData(), ConsumeCardItem::kDegree)));
    // 350 spent reaches 100 and 300. The 600 card is lit too although it is not reached, because
    // it is the next one.
    EXPECT_EQ(Highlighted(), (std::vector<int32_t>{100, 300, 600}));
    EXPECT_TRUE(Shown(T(), ConsumeCardView::kSpecialName));
    auto trigger = T().GetEngineElement<QXUIEventTrigger>(ConsumeCardView::kBuy, false);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->State(), QXUITriggerState::Normal);
}

// Both cases go to the same open view, so the second one also shows that new data replaces what
// the first one left behind.
TEST_F(ConsumeCardTest, ThePassDecidesWhichCardsAreHighlighted) {
    view = Open<ConsumeCardView>(ConsumeCardView::SceneId);
    ASSERT_TRUE(view);
    struct Case {
        int8_t special;
        std::vector<int32_t> lit;
        const char* button;
    } cases[] = {{0, {100, 300, 600}, "Buy"}, {1, {600}, "Bought"}};
    for (const auto& c : cases) {
        msg::QX8_ActivityActiveResponse r(0);
        r.set_ActiveList(std::make_shared<std::vector<Track>>(
            std::vector<Track>{MakeTrack(1, {{1, 100, 2}, {2, 300, 1}, {3, 600, 0}}),
                               MakeTrack(2, {{4, 100, 1}, {5, 300, 0}})}));
        // The text is the currency's id, the separator and the amount spent. An amount of 350 lies
        // past 100 and 300 and short of 600, so 600 is the next card in both cases.
        r.set_ConsumeMap(std::string("9730101#350"));
        r.set_Special_state(c.special);
        Feed(r);
        EXPECT_EQ(view->consumeCardItems.size(), 3u) << "a new set replaces the old one";
        // The numbering starts again at 1 for the second set and does not run on from the first.
        EXPECT_EQ(view->consumeCardItems.front()->_uItemId, 1);
        EXPECT_EQ(Highlighted(), c.lit) << int(c.special);
        // A lit card's highlight pulses; an unlit one's stands still.
        for (auto& card : view->consumeCardItems) {
            auto pulse = card->RefData()->GetEngineElement<widgets::TweenAlpha>(
                ConsumeCardItem::kHighlight, false);
            ASSERT_TRUE(pulse);
            EXPECT_EQ(pulse->enabled(), card->Highlighted()) << card->Info->Degree;
        }
        auto tr = T().GetEngineElementTransform(ConsumeCardView::kBuy);
        // The caption belongs to the button's own reference data, not to the view's, so the
        // button's object has to be fetched first.
        EXPECT_EQ(Ext::GetText(*tr->gameObject().GetComponent<IQXRefData>(), 2), c.button);
    }
}

TEST_F(ConsumeCardTest, TheCardsAreMadeFiveAFrame) {
    view = Open<ConsumeCardView>(ConsumeCardView::SceneId);
    ASSERT_TRUE(view);
    std::vector<std::tuple<int32_t, int32_t, int8_t>> entries;
    // The degrees run from 10 to 120 without a repeat, so grouping merges nothing and twelve
    // entries make twelve cards.
    for (int32_t i = 1; i <= 12; ++i) entries.emplace_back(i, i * 10, 0);
    msg::QX8_ActivityActiveResponse r(0);
    r.set_ActiveList(
        std::make_shared<std::vector<Track>>(std::vector<Track>{MakeTrack(1, entries)}));
    // No frames are run here, since any run inside Route could build cards before they are
    // counted.
    FeatureScreenFixture::Route(devserver::ActivityWorld::kConsumeResponse, r, 0);
    // How many frames pass before the building starts is left open, up to five; counting begins
    // with the first batch seen.
    for (int i = 0; i < 5 && view->consumeCardItems.empty(); ++i) Frames(1);
    std::vector<size_t> made{view->consumeCardItems.size()};
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        made.push_back(view->consumeCardItems.size());
    }
    // Twelve cards come as 5, 5 and 2. The repeated 12 shows that a further frame adds nothing.
    EXPECT_EQ(made, (std::vector<size_t>{5, 10, 12, 12}));
}

TEST_F(ConsumeCardTest, CardKeysClaimOneEntryOrEveryOpenOne) {
    OpenCards();
    struct Case {
        const char* name;
        int32_t degree;
        int32_t key;
        std::vector<std::vector<int32_t>> sent;
    } cases[] = {
        {"an entry by place", 300, 100, {{102}}},
        {"a place past the card's entries", 600, 101, {}},
        {"every entry not claimed", 100, 102, {{201}}},
        {"a card with every entry claimed", 100, 102, {}},
    };
    for (const auto& c : cases) {
        Card(c.degree)->OnFunction(c.key);
        EXPECT_EQ(Claims(), c.sent) << c.name;
    }
    EXPECT_EQ(refusals, 0) << "nothing unclaimable was asked for";
    // The answer to the first case must reach the entry the card already holds, so its state is
    // read from the same Info and not from a new set.
    EXPECT_EQ(Card(300)->Info->ActiveInfos[0]->get_State(), 2);
    EXPECT_FALSE(Shown(*Card(100)->RefData(), ConsumeCardItem::kClaimAll)) << "all claimed";
    EXPECT_TRUE(Shown(*Card(300)->RefData(), ConsumeCardItem::kClaimAll)) << "202 still open";
    auto marks = Card(100)->warpDict[ConsumeCardItem::kMarks + 10];
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(Shown(*marks[0]->RefData(), ConsumeCardMark::kClaimed));
    EXPECT_FALSE(Shown(*marks[0]->RefData(), ConsumeCardMark::kClaimable));
}

TEST_F(ConsumeCardTest, AConsumedTextWithoutItsSeparatorReachesNoCard) {
    view = Open<ConsumeCardView>(ConsumeCardView::SceneId);
    ASSERT_TRUE(view);
    // The second text does have a separator, but no number follows it. Its 1000 stands in the id's
    // place and must not be taken for the amount, which would reach both cards.
    for (const char* text : {"no separator", "1000#lots"}) {
        msg::QX8_ActivityActiveResponse r(0);
        r.set_ActiveList(std::make_shared<std::vector<Track>>(
            std::vector<Track>{MakeTrack(1, {{1, 100, 0}, {2, 300, 0}})}));
        r.set_ConsumeMap(std::string(text));
        r.set_Special_state(0);
        Feed(r);
        // A degree of -1 lies below both cards, so neither is reached and 100 is the next one. A
        // degree of 0 would light the same card but claim that a spend had been read.
        EXPECT_EQ(view->degree, -1) << text;
        EXPECT_EQ(Ext::GetText(T(), ConsumeCardView::kConsumed), "") << text;
        EXPECT_EQ(Highlighted(), (std::vector<int32_t>{100})) << text << ": only the next";
    }
}

}  // namespace
}  // namespace qx::features::activity::test
