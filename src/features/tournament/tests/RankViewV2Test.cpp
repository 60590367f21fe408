#include <map>
#include <set>
#include <string>
#include <vector>

#include "features/tournament/rankings/RankViewV2.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/TopPlayerResponse.h"
#include "protocol/TopResponse.h"
#include "protocol/TopTypeResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RankingSeams.h"
#include "ui/toolkit/AwardGrid.h"
#include "widgets/Scroll.h"

namespace qx::features::tournament::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
constexpr int16_t kTop = 381;

TopPlayerPtr Player(int rank, int32_t user, const std::map<std::string, std::string>& values = {},
                    bool awards = false) {
    auto p = std::make_shared<msg::TopPlayerResponse>(rank, "x", user, "P" + std::to_string(rank),
                                                      0, 1001);
    if (!values.empty()) {
        auto m = std::make_shared<OrderedMap<std::string, std::string>>();
        for (const auto& [k, v] : values) (*m)[k] = v;
        p->set_TopValue(m);
    }
    if (awards) {
        auto a = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        a->set_Resource_id(20001);
        a->set_Num(5);
        p->set_ResourceList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{a}));
    }
    return p;
}

// A kind 1 answer with one type in `top` and no `topTypeResponse`.
msg::TopResponse Single(std::vector<TopPlayerPtr> players) {
    auto t = std::make_shared<msg::TopTypeResponse>(1, std::string("Escort"), std::string("Goods"));
    t->set_Top(std::make_shared<std::vector<TopPlayerPtr>>(std::move(players)));
    msg::TopResponse a(1);
    a.set_Top(std::make_shared<std::vector<TopTypePtr>>(std::vector<TopTypePtr>{t}));
    return a;
}

class RankViewV2Test : public TournamentFixture {
  protected:
    Ref<RankViewV2> view;
    int requests = 0;
    std::vector<std::string> filled;  // the opener's values, as it was asked to fill them

    // Opened as another feature opens it: through the seam, the callbacks set when loaded.
    void OpenBoard() {
        Stack().LoadAsync<IQXSceneViewer>(IRankBoard::ScreenId, [this](
                                                                    const Ref<IQXSceneViewer>& v) {
            auto* board = dynamic_cast<IRankBoard*>(v.Get());
            ASSERT_TRUE(board);
            board->SetCallbacks(
                [this] { ++requests; }, [] { return std::string("Escort ranking"); },
                [](int32_t id) { return id == 3 ? std::string("Goods") : std::string(); },
                [this](IQXRefData& table, const IRankBoard::Player& p,
                       const std::map<std::string, std::string>& values) {
                    Ext::SetText(table, 4, values.at("goods"));
                    filled.push_back(p->get_User_name().value_or("") + "=" + values.at("goods"));
                });
        });
        ::qx::testing::StepUntil(
            [&] { return static_cast<bool>(view = Stack().Get<RankViewV2>(RankViewV2::SceneId)); },
            30, scenetest::kFrame);
        Frames(3);
    }
    IQXRefData& T() { return *view->RefData(); }
    bool Shown(int32_t id) {
        auto tr = T().GetEngineElementTransform(id);
        return tr && tr->gameObject().activeSelf();
    }
};

TEST_F(RankViewV2Test, TheOpenersCallbacksAskNameAndFillTheBoard) {
    OpenBoard();
    ASSERT_TRUE(view);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(Ext::GetText(T(), RankViewV2::kTitle), "Escort ranking");
    // Only the caption the opener names changes; empty ones keep the template's.
    EXPECT_EQ(Ext::GetText(T(), 3), "Goods");
    EXPECT_EQ(Ext::GetText(T(), 2), "Name");

    Route(kTop, Single({Player(1, 7, {{"goods", "90"}}, true), Player(2, kOwnId),
                        Player(3, 8, {{"goods", "40"}})}));
    EXPECT_FALSE(Shown(RankViewV2::kEmpty));
    // Only rows with values reach the opener (rows refill as the list sorts); the own row shows
    // the captain.
    EXPECT_EQ(std::set<std::string>(filled.begin(), filled.end()),
              (std::set<std::string>{"P1=90", "P3=40"}));
    auto row0 = T().GetEngineElementSceneObject(RankViewV2::kFirstRow)->GetComponent<RankItemV2>();
    EXPECT_EQ(Ext::GetText(*row0->RefData(), 4), "90");
    EXPECT_TRUE(Shown(RankViewV2::kOwnRow));
    auto own = T().GetEngineElementSceneObject(RankViewV2::kOwnRow)->GetComponent<RankItemV2>();
    EXPECT_EQ(own->QXThriftData()->get_User_id(), kOwnId);
    // Three players do not scroll.
    EXPECT_FALSE(T().GetEngineElement<widgets::ScrollView>(RankViewV2::kScroll)->enabled());
    // The awarded row asks for its grid once and builds it from its record.
    EXPECT_TRUE(row0->isLoad);
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return static_cast<bool>(row0->contrl); }, 60,
                                         scenetest::kFrame));
    EXPECT_EQ(row0->contrl->resourceTemplates.size(), 1u);
    for (const auto& cell : row0->contrl->resourceTemplates)
        EXPECT_TRUE(cell && cell->gameObject().activeSelf());

    // A list without the captain hides the own row.
    filled.clear();
    Route(kTop, Single({Player(1, 9)}));
    EXPECT_FALSE(Shown(RankViewV2::kOwnRow));
    EXPECT_TRUE(filled.empty());
    // The first row now holds a player without awards: none of the earlier player's cells show.
    Frames(2);
    EXPECT_EQ(row0->QXThriftData()->get_User_id(), 9);
    for (const auto& cell : row0->contrl->resourceTemplates)
        EXPECT_FALSE(cell && cell->gameObject().activeSelf());
}

}  // namespace
}  // namespace qx::features::tournament::test
