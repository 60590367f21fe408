// The player comparison as the client runs it: the pair of players from the manager's event, the
// requests of the tabs, the lord and the side buttons answered by the dev world, the rows'
// colours and balance, the detail panels, and a new answer replacing rows still flying in.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/player/PlayerCompareView.h"
#include "framework/QXServices.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_CompareRequest.h"
#include "protocol/QX8_CompareResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/FeatureWorld.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Markup.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = PlayerCompareView;
using Type = CompareSeam::PlayerCompareType;
using devserver::LoginRoad;
// Two different ids, so a request with its target and attacker swapped cannot compare equal.
constexpr int32_t kOwn = 90001, kOther = 5150;

// A flat copy of the request fields the tests care about, so that whole lists of requests can be
// compared at once. ServeWorld fills it by position, so the field order here must match the order
// there.
struct Sent {
    int32_t reqType, target, selfGeneral, targetGeneral, attacker, generalType;
    bool operator==(const Sent&) const = default;
};
// Lets GoogleTest print a mismatch as readable text; it finds the operator because it sits in the
// same namespace as Sent.
std::ostream& operator<<(std::ostream& o, const Sent& s) {
    return o << "{" << s.reqType << " target " << s.target << " " << s.selfGeneral << "/"
             << s.targetGeneral << " by " << s.attacker << " type " << s.generalType << "}";
}

// Opens the comparison view on a pair of players and drives it in one of two ways. ServeWorld lets
// the dev world answer the view's real requests; other tests discard those with TakeRequests and
// route handmade answers instead, which gives them exact values to check.
class PlayerCompareTest : public shell::test::FeatureScreenFixture {
  protected:
    // The account values are set after the base set-up and before a view is opened, because the
    // view and the manager take the own side from them.
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        QXUserInfo::GameUserId() = kOwn;
        QXUserInfo::GameRoleName() = "Captain";
        QXUserInfo::GameRoleIcon() = 1001;
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override { return {View::SceneId, 3001}; }

    // The self id is a parameter because 0 is a case of its own: the view then has to fall back to
    // the own account.
    static CompareDict Pair(int32_t selfId, const std::string& otherName = "Rival") {
        return {{Type::Self, {selfId, "Captain", 1001}}, {Type::Other, {kOther, otherName, 1002}}};
    }
    // The general type is set before Init so that the opening request already carries it. When the
    // view fails to open, the empty reference is handed back and the caller's ASSERT ends the
    // test.
    Ref<View> OpenCompare(const CompareDict& pair, int8_t generalType = 0) {
        auto view = Open<View>(View::SceneId);
        if (!view) return view;
        view->SetCompareGeneralType(generalType);
        view->Init(pair);
        Frames(2);
        return view;
    }
    // What the client asked, served by the dev world; the comparison requests among them.
    std::vector<Sent> ServeWorld() {
        std::vector<Sent> out;
        // Everything the client asked is served, but requests of other types fail the cast and are
        // left out of the result. A request prompted by an answer is included too: the children
        // test gets two from one call, the second naming generals from the first's answer.
        for (const auto& rw : Serve(world_, LoginRoad::kCaptainRole))
            if (auto r = std::dynamic_pointer_cast<msg::QX8_CompareRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_Target_user_id(), r->get_Self_general_id(),
                               r->get_Target_general_id(), r->get_Attacker_user_id(),
                               r->get_GeneralType()});
        // Gives the rows time to finish flying in, so callers can read them straight away.
        testing::StepSeconds(1.5);
        return out;
    }
    // Gives the button names in list order, without markup and with "*" after a selected one, so a
    // single comparison covers both the order and the pick: "Bram Holt*" is the selected Bram
    // Holt.
    static std::vector<std::string> Names(const std::vector<Ref<PlayerCompareButton>>& list) {
        std::vector<std::string> out;
        for (const auto& b : list)
            out.push_back(
                widgets::StripMarkup(Ext::GetText(*b->RefData(), PlayerCompareButton::kName)) +
                (b->Selected() ? "*" : ""));
        return out;
    }
    static std::vector<std::string> Rows(View& view) {
        std::vector<std::string> out;
        for (const auto& r : view.detailItems)
            out.push_back(Ext::GetText(*r->RefData(), PlayerCompareDetailItem::kName));
        return out;
    }
    // Builds a row whose texts all derive from its two values: 300 and 100 give the name
    // "m300:100", the self text "<300>" and the target text "[100]". The different brackets expose
    // a row that shows its sides swapped.
    static std::shared_ptr<msg::CompareMsg> Measure(int64_t self, int64_t target,
                                                    std::vector<std::string> selfLines = {},
                                                    std::vector<std::string> targetLines = {}) {
        auto m = std::make_shared<msg::CompareMsg>();
        m->set_CompareTapName("m" + std::to_string(self) + ":" + std::to_string(target));
        m->set_SelfDesc("<" + std::to_string(self) + ">");
        m->set_TargetDesc("[" + std::to_string(target) + "]");
        m->set_SelfValue(self);
        m->set_TargetValue(target);
        // True as soon as one side has lines, while the list of an empty side stays unset below.
        // That makes it possible to build a row that claims details but has them for one side.
        m->set_HasDetailsInfo(!selfLines.empty() || !targetLines.empty());
        if (!selfLines.empty())
            m->set_SelfDetailsInfo(std::make_shared<std::vector<std::string>>(selfLines));
        if (!targetLines.empty())
            m->set_TargetDetailsInfo(std::make_shared<std::vector<std::string>>(targetLines));
        return m;
    }
    // Wraps rows in a response as it would arrive from the server; an empty vector gives a list
    // that is set but has no entries, which differs from no list at all.
    static msg::QX8_CompareResponse Answer(int8_t kind,
                                           std::vector<std::shared_ptr<msg::CompareMsg>> rows) {
        msg::QX8_CompareResponse r;
        r.set_RespType(kind);
        r.set_CompareMsgList(
            std::make_shared<std::vector<std::shared_ptr<msg::CompareMsg>>>(std::move(rows)));
        return r;
    }
    static void Click(Ref<PlayerCompareDetailItem> row) { row->OnClick(); }

    // Must come before world_, which keeps a pointer to it: built first, destroyed last.
    devserver::GeneralsWorld generals_;
    devserver::ShopWorld world_{&generals_};
};

TEST_F(PlayerCompareTest, TheManagersEventPairsTheOwnAccountWithTheOtherPlayer) {
    auto manager = QXServices::Instance().GetService<IPlayerCompareManager>();
    ASSERT_TRUE(manager);
    manager->Start();
    CompareDict got;
    // Clears the last result before each dispatch, so a later check cannot pass on an old answer.
    // The name is wrapped in std::string because std::any keeps the exact type it is given, and a
    // bare literal would be stored as a char pointer.
    auto ask = [&] {
        got.clear();
        return GameEventManager::Instance().Dispatch(
            GameEventConst::PLAYER_COMPARE_INIT,
            std::make_shared<InputEventParam>(
                std::vector<std::any>{kOther, std::string("Rival {x}"), 1002}),
            [&](const OutPtr& out) {
                // The callback may be handed an empty result, in which case got stays empty and
                // the size check reports it.
                if (out) got = out->GetParam<CompareDict>(0);
            });
    };
    ASSERT_TRUE(ask());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[Type::Self].UserId, kOwn);
    EXPECT_EQ(got[Type::Self].UserName, "Captain");
    EXPECT_EQ(got[Type::Self].UserPoto, 1001);
    EXPECT_EQ(got[Type::Other].UserId, kOther);
    EXPECT_EQ(got[Type::Other].UserName, "Rival {x}");
    EXPECT_EQ(got[Type::Other].UserPoto, 1002);
    // Stopped, it answers no more and keeps nothing.
    manager->Destroy();
    // The service is known by its interface; the cast reaches the concrete manager, whose
    // dictionary shows that Destroy dropped the pair.
    EXPECT_TRUE(std::dynamic_pointer_cast<PlayerCompareManager>(manager)->Dict().empty());
    // False means that nobody handled the event, so the handler really was removed along with the
    // data.
    EXPECT_FALSE(ask());
    EXPECT_TRUE(got.empty());
}

TEST_F(PlayerCompareTest, GeneralsCompareTheLordsFirstThenThePickedPair) {
    // A self entry of user id 0 compares the own account; names go in as text.
    auto view = OpenCompare(Pair(0, "[FF0000]Rival"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->_userId, kOwn);
    // The colour tag in the name must show as typed characters; unescaped, it would be read as
    // markup and colour the text.
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kTargetName),
              widgets::EscapeMarkup("[FF0000]Rival"));
    // Type 0 with both general ids 0 is the comparison of the lords. The attacker is the own
    // account even though the pair was given user id 0.
    EXPECT_EQ(ServeWorld(), (std::vector<Sent>{{0, kOther, 0, 0, kOwn, 0}}));
    ASSERT_TRUE(view->characterButton);
    EXPECT_TRUE(view->characterButton->Selected());
    // No name carries a star: while the lord is selected, no general on either side is.
    EXPECT_EQ(Names(view->mineButtons),
              (std::vector<std::string>{"Arden \"Longblade\" {Vale}", "Bram Holt"}));
    EXPECT_EQ(Names(view->otherButtons), (std::vector<std::string>{"Cato Reyes", "Dara [Quill]"}));
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"Fight power", "Level", "Clan rank"}));

    // A self general picked: the lord lets go, the other side takes its first.
    view->mineButtons[1]->OnClick();
    // Picking 3002 alone is not enough for a request of type 1, which needs a general from each
    // side, so the view adds 4001, the first on the other side.
    EXPECT_EQ(ServeWorld(), (std::vector<Sent>{{1, kOther, 3002, 4001, kOwn, 0}}));
    EXPECT_FALSE(view->characterButton->Selected());
    EXPECT_EQ(Names(view->mineButtons),
              (std::vector<std::string>{"Arden \"Longblade\" {Vale}", "Bram Holt*"}));
    EXPECT_EQ(Names(view->otherButtons), (std::vector<std::string>{"Cato Reyes*", "Dara [Quill]"}));
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"Potential", "Fight power"}));
    // Another general on the other side replaces only that side's pick.
    view->otherButtons[1]->OnClick();
    // The self general stays 3002 and only the target changes, from 4001 to 4002.
    EXPECT_EQ(ServeWorld(), (std::vector<Sent>{{1, kOther, 3002, 4002, kOwn, 0}}));
    EXPECT_EQ(Names(view->otherButtons), (std::vector<std::string>{"Cato Reyes", "Dara [Quill]*"}));
    // The lord again: both picks cleared.
    view->characterButton->OnClick();
    EXPECT_EQ(ServeWorld(), (std::vector<Sent>{{0, kOther, 0, 0, kOwn, 0}}));
    // Both picks are empty again, which matches the two zeros in the request just sent.
    EXPECT_FALSE(view->leftClick);
    EXPECT_FALSE(view->rightClick);
    // Counts over the whole test: none of the four requests was turned down.
    EXPECT_EQ(refusals, 0);
}

TEST_F(PlayerCompareTest, ChildrenPickTheFirstOfEachSideAndAnEmptySelfListPicksNothing) {
    auto view = OpenCompare(Pair(kOwn), 1);
    ASSERT_TRUE(view);
    // Type 1 children have no lord comparison to rest on, so the answer to the opening request
    // makes the view pick the first of each side and ask again, here for 7001 against 8001.
    EXPECT_EQ(ServeWorld(),
              (std::vector<Sent>{{0, kOther, 0, 0, kOwn, 1}, {1, kOther, 7001, 8001, kOwn, 1}}));
    // Passes when the lord's button is absent as well as when it exists but is switched off.
    EXPECT_FALSE(view->characterButton && view->characterButton->gameObject().activeSelf());
    EXPECT_EQ(Names(view->mineButtons), (std::vector<std::string>{"Little Pim*"}));
    EXPECT_EQ(Names(view->otherButtons), (std::vector<std::string>{"Little Wren*"}));
    auto& pim = *view->mineButtons[0]->RefData();
    EXPECT_FALSE(Ext::GetVisiable(pim, PlayerCompareButton::kPotential));
    EXPECT_TRUE(Ext::GetVisiable(pim, PlayerCompareButton::kStars));

    // A handmade answer whose self list is set but empty, with the other side's list carried over
    // from the view's current data.
    msg::QX8_CompareResponse none;
    none.set_RespType(0);
    none.set_CompareGeneralMsgList(std::make_shared<std::vector<CompareGeneralPtr>>());
    none.set_TargetCompareGeneralMsgList(view->QXThriftData()->get_TargetCompareGeneralMsgList());
    // Delivers the answer directly to the client, bypassing the dev world, so that anything the
    // view asks next stays in the queue for the check below.
    Route(568, none);
    // Without a self general there is no pair to compare, so no second request may follow this
    // time.
    EXPECT_TRUE(feed::TakeRequests().empty());
    EXPECT_TRUE(view->mineButtons.empty());
    EXPECT_FALSE(view->leftClick);
}

TEST_F(PlayerCompareTest, RowsColourTheSideAheadAndBalanceTheSlider) {
    auto view = OpenCompare(Pair(kOwn));
    ASSERT_TRUE(view);
    // Throws away the opening request, so the dev world never answers it and the rows come from
    // the routed answer alone.
    feed::TakeRequests();
    struct Case {
        int64_t self, target;
        const char *selfTag, *targetTag;
        float slider;
    };
    // The slider shows self / (self + target): 300 / (300 + 100) = 0.75. The side that is strictly
    // greater gets the [AECCCCFF] tag, so on a tie neither does and both carry the other one. With
    // 0 and 0 the sum is zero as well, and the middle stands in for the division.
    const std::vector<Case> cases = {
        {300, 100, "[AECCCCFF]", "[FF7070FF]", 0.75f},
        {100, 300, "[FF7070FF]", "[AECCCCFF]", 0.25f},
        {7, 7, "[FF7070FF]", "[FF7070FF]", 0.5f},
        {0, 0, "[FF7070FF]", "[FF7070FF]", 0.5f},
        // Summing to nothing: no share to show, the middle.
        {5, -5, "[AECCCCFF]", "[FF7070FF]", 0.5f},
    };
    std::vector<std::shared_ptr<msg::CompareMsg>> rows;
    for (const auto& c : cases) rows.push_back(Measure(c.self, c.target));
    Route(568, Answer(1, rows));
    testing::StepSeconds(2);
    // Must stop the test on a mismatch, because the loop below uses the same index for the cases
    // and the rows.
    ASSERT_EQ(view->detailItems.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        const auto& c = cases[k];
        auto& row = *view->detailItems[k]->RefData();
        EXPECT_EQ(Ext::GetText(row, PlayerCompareDetailItem::kSelf),
                  std::string(c.selfTag) + "<" + std::to_string(c.self) + ">");
        EXPECT_EQ(Ext::GetText(row, PlayerCompareDetailItem::kTarget),
                  std::string(c.targetTag) + "[" + std::to_string(c.target) + "]");
        EXPECT_NEAR(Ext::GetSliderValue(row, PlayerCompareDetailItem::kSlider), c.slider, 1e-3);
        // These rows were built without detail lines, so there is nothing to unfold and the arrow
        // stays hidden.
        EXPECT_FALSE(Ext::GetVisiable(row, PlayerCompareDetailItem::kArrow));
        const auto at = view->detailItems[k]->transform().localPosition();
        // Rows stack downwards by a fixed step: the third row, k = 2, rests two steps below the
        // first.
        EXPECT_FLOAT_EQ(at.y, View::kFirstRowY - View::kRowStep * static_cast<float>(k));
    }
}

TEST_F(PlayerCompareTest, DetailPanelsAlternateTheSidesAndOnlyOneIsOpen) {
    auto view = OpenCompare(Pair(kOwn));
    ASSERT_TRUE(view);
    feed::TakeRequests();
    Route(568, Answer(1, {Measure(1, 2, {"s1", "s2", "s3"}, {"o1"}), Measure(3, 4, {"a"}, {"b"}),
                          Measure(5, 6), Measure(7, 8, {"only self"})}));
    testing::StepSeconds(2);
    ASSERT_EQ(view->detailItems.size(), 4u);
    Click(view->detailItems[0]);
    ASSERT_EQ(view->detailPanelDict.size(), 1u);
    auto first = view->detailPanelDict.begin()->second;
    // Lines are taken in turn, self then other, until both lists run out: s1, o1, then s2 and s3
    // alone because the other side has one line. The flag follows the position in the lists, true
    // for the first pair, false for the second, true for the third, so s1 and o1 share it.
    EXPECT_EQ(first->lines, (std::vector<std::pair<std::string, bool>>{
                                {"s1", true}, {"o1", true}, {"s2", false}, {"s3", true}}));
    // Placed right after its row.
    EXPECT_EQ(first->transform().GetSiblingIndex(),
              view->detailItems[0]->transform().GetSiblingIndex() + 1);
    // The second row's panel closes the first.
    Click(view->detailItems[1]);
    // One frame for the closed panel to be destroyed; the check on first below depends on it.
    Frames(1);
    ASSERT_EQ(view->detailPanelDict.size(), 1u);
    // Panels are filed under the raw pointer of their row, so the key tells which row the open one
    // belongs to.
    EXPECT_EQ(view->detailPanelDict.begin()->first, view->detailItems[1].Raw());
    // The reference still points at the old panel and tests false once that object is destroyed,
    // which shows more than its removal from the dictionary.
    EXPECT_FALSE(first);
    // Pressed again it closes; a row without details or with one side's only opens nothing.
    Click(view->detailItems[1]);
    Click(view->detailItems[2]);
    // This row has its details flag set but a list for the self side alone, so the flag by itself
    // must not open a panel.
    Click(view->detailItems[3]);
    EXPECT_TRUE(view->detailPanelDict.empty());
}

TEST_F(PlayerCompareTest, ANewAnswerStopsTheOlderRowsFlyingIn) {
    auto view = OpenCompare(Pair(kOwn));
    ASSERT_TRUE(view);
    feed::TakeRequests();
    std::vector<std::shared_ptr<msg::CompareMsg>> many;
    // Gives names from "m0:8" to "m7:1", none of which equals "m1:1" or "m2:2", so a row left over
    // from this answer would stand out.
    for (int k = 0; k < 8; ++k) many.push_back(Measure(k, 8 - k));
    Route(568, Answer(1, many));
    testing::StepSeconds(0.25);
    // The precondition of the test: if all eight rows had landed by now, the next answer would
    // interrupt nothing and the checks below would prove nothing.
    ASSERT_TRUE(view->Flying());
    Route(568, Answer(1, {Measure(1, 1), Measure(2, 2)}));
    // Long enough for the older rows to have gone on landing had they not been stopped.
    testing::StepSeconds(2);
    EXPECT_FALSE(view->Flying());
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"m1:1", "m2:2"}));
    for (size_t k = 0; k < view->detailItems.size(); ++k) {
        EXPECT_TRUE(view->detailItems[k]->gameObject().activeSelf());
        EXPECT_FLOAT_EQ(view->detailItems[k]->transform().localPosition().y,
                        View::kFirstRowY - View::kRowStep * static_cast<float>(k));
    }
    // Rows of the older answer are gone from the column.
    EXPECT_EQ(view->RefData()->GetEngineElementTransform(View::kRows)->childCount(), 2);
    // An answer without rows clears them.
    Route(568, Answer(1, {}));
    testing::StepSeconds(0.5);
    EXPECT_TRUE(view->detailItems.empty());
}

}  // namespace
}  // namespace qx::features::shop::test
