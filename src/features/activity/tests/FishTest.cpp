/*
 * Drives the fishing screen against the dev world and checks what its ponds, reward bar and
 * ranking rows show. OpenPonds must run before T, Pond, Count or MarkerAt, which all read through
 * the view it sets. From there a test either acts on the view and lets Sent pass the requests to
 * the world and bring back its answers, or builds an answer by hand and pushes it in with Feed.
 * Fish take time to swim, so the frame counts between checks are part of what is tested.
 */
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Template.h"
#include "features/activity/hall/FishView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/QX8_FishingRequest.h"
#include "protocol/QX8_FishingResponse.h"
#include "protocol/TopPlayerResponse.h"
#include "protocol/TopResponse.h"
#include "protocol/TopTypeResponse.h"
#include "requests/RequestFactory.h"
#include "testing/devserver/WorldCalls.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Label.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// Ponds 1 to 12 lie in rows of four, so 8 to 5 is a move along one row and 10 to 2 a move straight
// up one column. Angles count from Top as 0, positive towards the left and negative towards the
// right, which makes BottomLeft 135 and BottomRight -135.
TEST(FishDirTest, FishSwimTowardsTheirPondAcrossTheGrid) {
    struct Case {
        int32_t from, to;
        FishDir dir;
        float angle;
    } cases[] = {
        {1, 12, FishDir::BottomRight, -135},
        {8, 5, FishDir::Left, 90},
        {10, 2, FishDir::Top, 0},
        {7, 5, FishDir::Left, 90},
        {6, 9, FishDir::BottomLeft, 135},
        {3, 3, FishDir::None, 0},
        {1, 4, FishDir::Right, -90},
        {2, 10, FishDir::Bottom, 180},
        {12, 1, FishDir::TopLeft, 45},
        {9, 4, FishDir::TopRight, -45},
        {4, 5, FishDir::BottomLeft, 135},
        {5, 4, FishDir::TopRight, -45},
        {0, 5, FishDir::Bottom, 180},
        {13, 2, FishDir::Left, 90},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FishView::GetDir(c.from, c.to), c.dir) << c.from << " to " << c.to;
        EXPECT_FLOAT_EQ(Fish::Angle(c.dir), c.angle) << c.from << " to " << c.to;
    }
    // Row first, then column, both from zero: pond 7 is row (7 - 1) / 4 = 1 and column (7 - 1) % 4
    // = 2.
    EXPECT_EQ(FishView::GetXY(7), (std::pair<int32_t, int32_t>{1, 2}));
    EXPECT_EQ(FishView::GetXY(99), (std::pair<int32_t, int32_t>{0, 0}));
}

class FishTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        return {FishView::SceneId, ItemData6::TemplateId, 69030};
    }
    Ref<FishView> view;
    // Stays void because ASSERT_ macros return from the function they stand in. The twelve ponds
    // are counted after Serve, when the world's answer to the opening request has arrived.
    void OpenPonds() {
        view = Open<FishView>(FishView::SceneId);
        ASSERT_TRUE(view);
        RequestFactory::SendQX8_FishingRequest(0, 0);
        Serve();
        ASSERT_EQ(view->groupDict.size(), 12u);
    }
    IQXRefData& T() { return *view->RefData(); }
    IQXRefData& Pond(int32_t i) { return *view->groupDict.at(i)->RefData(); }
    std::string Count(int32_t i) { return Ext::GetText(Pond(i), FishGroup::kCount); }
    // Serving has a side effect: the queued requests go to the world and its answers reach the
    // view. A test that must see the screen before the answer uses feed::TakeRequests instead.
    std::vector<std::shared_ptr<msg::QX8_FishingRequest>> Sent() {
        std::vector<std::shared_ptr<msg::QX8_FishingRequest>> out;
        for (const auto& [type, r] : Serve())
            if (auto f = std::dynamic_pointer_cast<msg::QX8_FishingRequest>(r)) out.push_back(f);
        return out;
    }
    // Where marker k stands on the bar, as the bar's value there.
    float MarkerAt(size_t k) {
        auto bar = T().GetEngineElement<widgets::Slider>(FishView::kBar, false);
        const float y = view->fishAwards[k]->transform().position().y;
        // The bar stands upright, so its fullWidth is measured along y and its middle is 0.5. On a
        // bar 200 long, a marker 80 below the middle gives -80 / 200 + 0.5 = 0.1.
        return (y - bar->transform().position().y) / static_cast<float>(bar->fullWidth) + 0.5f;
    }
    // Brings in an answer that no request asked for, which lets a test choose its fields freely.
    static void Feed(const msg::QX8_FishingResponse& r) {
        FeatureScreenFixture::Route(devserver::ActivityWorld::kFishingResponse, r);
    }
    static std::shared_ptr<msg::FishingInfo> Info(int32_t index, int32_t n) {
        auto i = std::make_shared<msg::FishingInfo>(index);
        i->set_FishNumber(n);
        i->set_Percentage("9%");
        return i;
    }
};

TEST_F(FishTest, TheOpeningShowsTwelvePondsTheCastsAndTheCatchOnItsBar) {
    OpenPonds();
    EXPECT_EQ(Ext::GetText(T(), FishView::kTimes), "Casts left: 3");
    EXPECT_EQ(Ext::GetText(T(), FishView::kCatch), "Caught: 25 fish");
    struct Row {
        int32_t pond;
        std::string count, chance;
        bool fish, tappable;
    } rows[] = {{1, "3 fish", "15%", true, true},
                {2, "0 fish", "20%", false, false},
                {8, "6 fish", "50%", true, true}};
    for (const auto& r : rows) {
        EXPECT_EQ(Count(r.pond), r.count) << r.pond;
        EXPECT_EQ(Ext::GetText(Pond(r.pond), FishGroup::kChance), r.chance) << r.pond;
        EXPECT_EQ(Shown(Pond(r.pond), FishGroup::kFish), r.fish) << r.pond;
        EXPECT_EQ(Shown(Pond(r.pond), FishGroup::kEmpty), !r.fish) << r.pond;
        EXPECT_EQ(view->groupDict.at(r.pond)->Tappable(), r.tappable) << r.pond;
    }
    // An empty pond says so instead of showing a bare box.
    auto empty = Pond(2).GetEngineElementSceneObject(FishGroup::kEmpty);
    ASSERT_TRUE(empty);
    auto words = empty->GetComponentInChildren<widgets::Label>(false);
    ASSERT_TRUE(words);
    EXPECT_NE(words->text(), "");
    // Rewards at 10, 20 and 100 fish with 25 caught.
    ASSERT_EQ(view->fishAwards.size(), 3u);
    // A marker stands at its reward's share of the last one: 10 / 100, 20 / 100 and 100 / 100. The
    // bar's fill of 25 / 100 below uses the same scale.
    const float at[] = {0.1f, 0.2f, 1.f};
    const float barX =
        T().GetEngineElement<widgets::Slider>(FishView::kBar, false)->transform().position().x;
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(MarkerAt(k), at[k], 0.01f) << k;
        EXPECT_NEAR(view->fishAwards[k]->transform().position().x, barX, 0.01f)
            << k << ": the marker stands on the bar";
    }
    EXPECT_NEAR(Ext::GetSliderValue(T(), FishView::kBar), 0.25f, 0.001f);
    EXPECT_TRUE(Shown(*view->fishAwards[0]->RefData(), FishAward::kTaken));
    EXPECT_FALSE(Shown(*view->fishAwards[1]->RefData(), FishAward::kTaken));
    // The help pop-up has no title and no action button.
    view->OnHelp();
    ASSERT_EQ(help->opened.size(), 1u);
    EXPECT_EQ(help->opened[0], ": Tap a pond to cast; the fish that flee swim to other ponds.");
}

TEST_F(FishTest, ACastPlaysFirstThenTheFleeingFishSwimToTheirPonds) {
    OpenPonds();
    view->OnCatch(1);
    EXPECT_TRUE(feed::TakeRequests().empty()) << "the cast plays before the request";
    // Half a second at 30 frames a second, long enough for the cast to end and queue its request.
    Frames(15);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    EXPECT_EQ(sent[0]->get_Index(), 1);
    // Three fish: one caught, one each to ponds 2 and 7; pond 1 empties.
    EXPECT_EQ(Ext::GetText(T(), FishView::kTimes), "Casts left: 2");
    EXPECT_EQ(Count(1), "");
    EXPECT_FALSE(Shown(Pond(1), FishGroup::kFish));
    EXPECT_FALSE(view->groupDict.at(1)->Tappable());
    Frames(21);
    EXPECT_TRUE(Shown(Pond(1), FishGroup::kEmpty)) << "0.7 s later";
    EXPECT_EQ(view->swimming, 2);
    EXPECT_EQ(Count(2), "0 fish") << "not before its fish arrives";
    Frames(45);
    EXPECT_EQ(view->swimming, 0);
    // By now 21 + 45 = 66 frames have passed since the answer, 2.2 s, which is past the 2 s a
    // first fish needs.
    EXPECT_EQ(Count(2), "1 fish");
    EXPECT_EQ(Count(7), "1 fish");
    EXPECT_TRUE(view->groupDict.at(2)->Tappable());
}

TEST_F(FishTest, APondRedrawsWhenItsLastFishArrives) {
    OpenPonds();
    view->TapIdx = 1;
    msg::QX8_FishingResponse r;
    r.set_ReqType(1);
    r.set_State(1);
    // UpdateFishing says how many fish swim to each pond; the list below holds the totals the
    // ponds end with. Pond 5 gets three fish and ends at 7, pond 12 gets one and ends at 5.
    r.set_UpdateFishing(std::make_shared<OrderedMap<int32_t, int32_t>>(
        OrderedMap<int32_t, int32_t>{{5, 3}, {12, 1}}));
    r.set_FishingInfoList(std::make_shared<std::vector<std::shared_ptr<msg::FishingInfo>>>(
        std::vector<std::shared_ptr<msg::FishingInfo>>{Info(5, 7), Info(12, 5)}));
    Feed(r);
    // Five frames have gone; the first fish of each stream lands at 2 s, the third of pond 5
    // 0.24 s later.
    Frames(57);
    // Feed's 5 frames and these 57 make 62, about 2.07 s: after the first landings at 2 s and
    // before the third fish of pond 5 at 2.24 s.
    EXPECT_EQ(Count(12), "5 fish");
    EXPECT_EQ(Count(5), "4 fish") << "two of three fish are in";
    Frames(10);
    // One more fish takes the label from 4 to 7, so the last arrival writes the answer's total and
    // does not simply add one.
    EXPECT_EQ(Count(5), "7 fish");
    EXPECT_EQ(view->swimming, 0);
}

TEST_F(FishTest, AnswersThatChangeLittleLeaveThePondsAsTheyWere) {
    OpenPonds();
    struct Case {
        const char* name;
        int8_t state;
        int32_t fish;
        int32_t swimmers;
    } cases[] = {{"state 0 leaves the tapped pond", 0, 0, 0},
                 {"a hostile count sends no more than the cap", 1, 5000, FishView::kMaxFish}};
    for (const auto& c : cases) {
        view->TapIdx = 8;
        msg::QX8_FishingResponse r;
        r.set_ReqType(1);
        r.set_State(c.state);
        if (c.fish)
            r.set_UpdateFishing(std::make_shared<OrderedMap<int32_t, int32_t>>(
                OrderedMap<int32_t, int32_t>{{9, c.fish}}));
        Feed(r);
        int most = 0;
        // 210 frames are 7 s. The swimmers are sampled after each frame because the peak would be
        // gone by the end.
        for (int f = 0; f < 30 * 7; ++f) {
            Frames(1);
            most = std::max(most, view->swimming);
        }
        EXPECT_LE(most, c.swimmers) << c.name;
        EXPECT_EQ(view->swimming, 0) << c.name;
        if (c.state == 0) {
            EXPECT_EQ(Count(8), "6 fish") << c.name;
            EXPECT_TRUE(view->groupDict.at(8)->Tappable()) << c.name;
        }
    }
}

// Times 0 takes the casts away first. The request is then read with TakeRequests straight after
// the tap, with no Frames call between, which shows that no animation delays it.
TEST_F(FishTest, WithoutCastsATapAsksAtOnceAndTheWorldRefuses) {
    OpenPonds();
    msg::QX8_FishingResponse r;
    r.set_ReqType(4);
    r.set_Times(0);
    Feed(r);
    view->OnCatch(3);
    auto sent = feed::TakeRequests();
    ASSERT_EQ(sent.size(), 1u) << "no cast animation first";
    EXPECT_FALSE(Shown(Pond(3), FishGroup::kBurst)) << "no cast, no burst";
    feed::DropRequests();
}

// With 25 fish caught the three rewards cover three states: 10 is taken, 20 can be claimed and 100
// is out of reach.
TEST_F(FishTest, AClaimableRewardClaimsOthersOnlyPreview) {
    OpenPonds();
    view->fishAwards[0]->OnFunction(0);
    view->fishAwards[2]->OnFunction(0);
    Frames(5);
    // Other request types are allowed here; only a fishing request would mean a claim. Taking them
    // also empties the queue, so that Sent below sees the claim alone.
    for (const auto& rw : feed::TakeRequests())
        EXPECT_EQ(std::dynamic_pointer_cast<msg::QX8_FishingRequest>(rw->request), nullptr);
    view->fishAwards[1]->OnFunction(0);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 3);
    // Index is the reward's own number counted from 1, so position 1 in the vector is sent as 2.
    EXPECT_EQ(sent[0]->get_Index(), 2);
    EXPECT_TRUE(Shown(*view->fishAwards[1]->RefData(), FishAward::kTaken));
    view->fishAwards[1]->OnFunction(0);
    Frames(3);
    for (const auto& rw : feed::TakeRequests())
        EXPECT_EQ(std::dynamic_pointer_cast<msg::QX8_FishingRequest>(rw->request), nullptr);
}

// Scaling by a last reward of 0 fish would give 25 / 0 for the fill and 0 / 0 for the marker,
// which in floating point are infinity and NaN. The expected fill is a plain 0, and the marker
// must still have a real position.
TEST_F(FishTest, ALastRewardOfNoFishLeavesAnEmptyBar) {
    OpenPonds();
    msg::QX8_FishingResponse r;
    r.set_ReqType(3);
    r.set_FishNumber(25);
    auto reward = std::make_shared<msg::FishingNumberRewardInfo>(1, 0);
    r.set_RewardInfoList(
        std::make_shared<std::vector<std::shared_ptr<msg::FishingNumberRewardInfo>>>(
            std::vector<std::shared_ptr<msg::FishingNumberRewardInfo>>{reward}));
    Feed(r);
    const float v = Ext::GetSliderValue(T(), FishView::kBar);
    EXPECT_FALSE(std::isnan(v));
    EXPECT_FLOAT_EQ(v, 0.f);
    EXPECT_FALSE(std::isnan(MarkerAt(0)));
}

// The leaderboard hands a row to the opener only when the row carries values of its own: the
// world's fishing ranking must carry them, or its catch column stays empty.
TEST_F(FishTest, TheRankingRowsShowEachAnglersCatch) {
    devserver::WorldRecords got;
    ASSERT_TRUE(devserver::AskWorld(world, "Captain", devserver::ActivityWorld::kFishingRequest,
                                    msg::QX8_FishingRequest(FishView::kRankKind), got));
    auto ranking =
        devserver::FindRecord<msg::TopResponse>(got, devserver::ActivityWorld::kTopResponse);
    ASSERT_TRUE(ranking && ranking->get_Top() && !ranking->get_Top()->empty());
    const auto& players = ranking->get_Top()->front()->get_Top();
    ASSERT_TRUE(players && players->size() == 3u);
    // A row with just the two labels that are checked after FillRankRow, elements 4 and 11, so the
    // test does not need the leaderboard's own template.
    auto row = engine::Template::Parse(R"({"name": "Row", "components": [
      {"type": "QXRefData", "fields": {"elements": [
        {"id": 4, "elementType": 200, "uObj": {"$ref": "value"}},
        {"id": 11, "elementType": 200, "uObj": {"$ref": "extra"}}]}}],
      "children": [
        {"name": "Value", "components": [{"type": "Label", "id": "value"}]},
        {"name": "Extra", "components": [{"type": "Label", "id": "extra"}]}]})",
                                       "fishing rank row")
                   ->Instantiate(nullptr);
    ASSERT_TRUE(row);
    auto table = row->GetComponent<QXRefData>();
    ASSERT_TRUE(table);
    const std::string catches[] = {"88", "61", "40"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& player = (*players)[i];
        EXPECT_TRUE(player->get_TopValue() && !player->get_TopValue()->empty())
            << player->get_User_name().value_or("") << " carries no values";
        // Leftover text is planted before each fill to prove that FillRankRow clears label 11 and
        // does not merely leave it alone.
        Ext::SetText(*table, 11, "stale");
        FishView::FillRankRow(*table, player);
        EXPECT_EQ(Ext::GetText(*table, 4), catches[i]) << i;
        EXPECT_EQ(Ext::GetText(*table, 11), "") << i;
    }
    engine::DestroyImmediate(engine::Ref<engine::Object>(row));
    // The board's captions stand over its columns by element: 1 the rank, 2 the name, 3 the
    // value (the row's label 4, the catch), 4 the awards' column, where a row shows its change.
    const std::string captions[] = {"Rank", "Angler", "Catch", "Change"};
    for (int32_t column = 1; column <= 4; ++column)
        EXPECT_EQ(FishView::RankCaption(column), captions[column - 1]) << column;
}

}  // namespace
}  // namespace qx::features::activity::test
