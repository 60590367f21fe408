#include <string>
#include <utility>
#include <vector>

#include "data/ConstDict.h"
#include "features/tournament/rankings/GeneralRankingView.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "protocol/GeneralPlayerRanking.h"
#include "protocol/GeneralRankingType.h"
#include "protocol/QX8_GeneralRankingResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/TournamentWorld.h"
#include "thrift/Protocol.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::tournament::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using View = GeneralRankingView;
using devserver::TournamentWorld;
constexpr int16_t kRaceRequest = 246;

class GeneralRankingViewTest : public TournamentFixture {
  protected:
    TournamentWorld world;
    Ref<View> view;
    // What the client sent, answered by the dev world as the client takes it.
    void Serve() {
        for (const auto& rw : feed::TakeRequests()) {
            auto r = std::dynamic_pointer_cast<msg::QX8_GeneralRankingRequest>(rw->request);
            ASSERT_TRUE(r);
            ParsedRequest parsed;
            parsed.type = kRaceRequest;
            parsed.body = thrift::Serialize(*r);
            std::vector<std::pair<int16_t, std::string>> got;
            ASSERT_TRUE(world.OnRequest("Captain", parsed, [&](const auto& records) {
                got.insert(got.end(), records.begin(), records.end());
            }));
            for (const auto& [type, bytes] : got) {
                if (type != TournamentWorld::kRaceResponse) continue;
                msg::QX8_GeneralRankingResponse a;
                thrift::Deserialize(a, bytes.data(), bytes.size());
                Route(type, a);
            }
        }
    }
    IQXRefData& T() { return *view->RefData(); }
    Ref<GeneralRankingItem> Row(int k) {
        auto go = T().GetEngineElementSceneObject(View::kFirstRow + k);
        return go ? go->GetComponent<GeneralRankingItem>() : Ref<GeneralRankingItem>();
    }
    int ShownRows() {
        int n = 0;
        for (int k = 0; k < View::kRows; ++k)
            if (auto r = Row(k); r && r->gameObject().activeSelf()) ++n;
        return n;
    }
    bool Shown(IQXRefData& t, int32_t id) {
        auto tr = t.GetEngineElementTransform(id);
        return tr && tr->gameObject().activeSelf();
    }
    // Opens the screen and serves its first asks: the races, then the first race's players.
    void OpenRanking() {
        view = Open<View>(View::SceneId);
        ASSERT_TRUE(view);
        Serve();
        ASSERT_TRUE(::qx::testing::StepUntil([&] { return view->typeItems.size() == 3; }, 30,
                                             scenetest::kFrame));
        Serve();
    }
};

TEST_F(GeneralRankingViewTest, TheRacesBecomeTabsAndTheFirstRaceShowsItsPlayers) {
    OpenRanking();
    EXPECT_EQ(view->currentItem.Get(), view->typeItems[0].Get());
    // Nine players on seven rows; texts split at "&", awards for those that have them.
    EXPECT_EQ(ShownRows(), View::kRows);
    EXPECT_FALSE(Shown(T(), View::kEmpty));
    struct Case {
        int row;
        std::string first, second;
        bool awards;
    };
    for (const Case& c :
         {Case{0, "Stars 30", "Level 60", true}, Case{4, "Stars 26", "Level 56", false}}) {
        auto& rt = *Row(c.row)->RefData();
        EXPECT_EQ(Ext::GetText(rt, GeneralRankingItem::kFirstText), c.first) << c.row;
        EXPECT_EQ(Ext::GetText(rt, GeneralRankingItem::kSecondText), c.second) << c.row;
        EXPECT_EQ(Shown(rt, GeneralRankingItem::kAwards), c.awards) << c.row;
        EXPECT_EQ(Ext::GetText(rt, GeneralRankingItem::kRank), std::to_string(c.row + 1));
    }
    // The row was filled again while its cell loaded: still one cell, showing the award.
    Frames(10);
    ASSERT_EQ(Row(0)->itemData6s.size(), 1u);
    EXPECT_TRUE(Row(0)->itemData6s[0]->GetResponse<msg::QX8_ResourceResponse>());

    // Choosing the current race again sends nothing; another race asks once.
    view->typeItems[0]->OnFunction();
    EXPECT_EQ(Requests(), std::vector<Sent>{});
    view->typeItems[1]->OnFunction();
    view->typeItems[1]->OnFunction();
    EXPECT_EQ(Requests(), (std::vector<Sent>{{kRaceRequest, View::kAskRace, 2}}));
    // The second race's texts have no second part.
    view->typeItems[0]->OnFunction();
    view->typeItems[1]->OnFunction();
    Serve();
    EXPECT_EQ(ShownRows(), 2);
    EXPECT_EQ(Ext::GetText(*Row(1)->RefData(), GeneralRankingItem::kSecondText), "");
    // The closed race has nobody: the rows go and the empty note shows.
    view->typeItems[2]->OnFunction();
    Serve();
    EXPECT_EQ(ShownRows(), 0);
    EXPECT_TRUE(Shown(T(), View::kEmpty));
}

TEST_F(GeneralRankingViewTest, ARaceCountsDownEachSecondAndThenSaysItIsClosed) {
    OpenRanking();
    const std::string closed = ConstDict::Instance().Get(GeneralRankingTypeItem::kOverText);
    auto left = [&](int tab) {
        return Ext::GetText(*view->typeItems[tab]->RefData(), GeneralRankingTypeItem::kTimeLeft);
    };
    EXPECT_EQ(left(2), closed);
    // A race of three seconds: 3 at once, 2 a second later, closed two seconds after the start.
    auto race = std::make_shared<msg::GeneralRankingType>();
    race->set_Race_type(9);
    race->set_Name(std::string("Short race"));
    race->set_Second(3);
    view->typeItems[1]->Init(race);
    EXPECT_EQ(left(1), Utils::GetTimeResidue(3));
    ::qx::testing::StepSeconds(1.02);
    EXPECT_EQ(left(1), Utils::GetTimeResidue(2));
    ::qx::testing::StepSeconds(1.0);
    EXPECT_EQ(left(1), closed);
    EXPECT_FALSE(view->typeItems[1]->IsInvoking(GeneralRankingTypeItem::kTick));
    EXPECT_EQ(left(0), Utils::GetTimeResidue(30 * 86400 - 2));
}

}  // namespace
}  // namespace qx::features::tournament::test
