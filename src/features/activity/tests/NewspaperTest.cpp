/*
 * Checks the page on which a player composes a newspaper issue from plates, and the picking
 * function behind its random choice. The fixture opens the page, presses plates and buttons by
 * calling OnFunction directly, and reads the outcome from the view's fields and widgets. A press
 * leaves a request waiting; Sent() has it answered and returns it, so whatever depends on the
 * answer is checked after that call. Where a test needs particular server values, it builds the
 * response by hand and passes it to Feed.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/activity/minigames/NewspaperView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/QX9_NewspaperRequest.h"
#include "protocol/QX9_NewspaperResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// A plate that is taken leaves the pool, and the rest close up in order: drawing position 0 twice
// from 1 to 5 gives 1 and then 2, not 5. With {4, 6} and position 1, 6 goes first; position 1 then
// lies past the single plate left, is clamped to 0 and gives 4, and the pool runs dry before the
// third pick.
TEST(NewspaperPickTest, APickTakesDistinctFreePlatesNoMoreThanWanted) {
    struct Case {
        const char* name;
        std::vector<int32_t> free;
        int32_t wanted;
        int32_t always;  // the position the draw names (clamped to the pool)
        std::vector<int32_t> picked;
    } cases[] = {
        {"two of five, the same position each time", {1, 2, 3, 4, 5}, 2, 0, {1, 2}},
        {"more wanted than free", {4, 6}, 3, 1, {6, 4}},
        {"nothing wanted", {1, 2}, 0, 0, {}},
        {"nothing free", {}, 2, 0, {}},
        {"a draw past the end", {7, 8, 9}, 1, 99, {9}},
    };
    for (const auto& c : cases) {
        const int32_t at = c.always;
        // The lambda ignores its argument, so it can name a position outside the pool, which is
        // what the clamping cases rely on.
        EXPECT_EQ(PickPlates(c.free, c.wanted, [at](int32_t) { return at; }), c.picked) << c.name;
    }
}

class NewspaperTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override { return {NewspaperView::SceneId}; }
    Ref<NewspaperView> view;
    // The plates exist only once the request made by function 1 has been answered, so Serve() has
    // to come before the count. The ASSERT macros need a function that returns void, which is why
    // the view is left in a member.
    void OpenPage() {
        view = Open<NewspaperView>(NewspaperView::SceneId);
        ASSERT_TRUE(view);
        view->OnFunction(1);
        Serve();
        ASSERT_EQ(view->dicNewspaperPlate.size(), 5u);
    }
    IQXRefData& T() { return *view->RefData(); }
    // A missing trigger reads as Null, so a comparison with Normal or ShowButDisable fails instead
    // of dereferencing nothing.
    QXUITriggerState State(int32_t id) {
        auto b = T().GetEngineElement<QXUIEventTrigger>(id, false);
        return b ? b->State() : QXUITriggerState::Null;
    }
    // A button's caption lives in the button's own reference table, not in the page's, hence the
    // detour through its game object. A missing button or table gives an empty string.
    std::string ButtonText(int32_t id) {
        auto tr = T().GetEngineElementTransform(id);
        auto table = tr ? tr->gameObject().GetComponent<IQXRefData>() : nullptr;
        return table ? Ext::GetText(*table, 2) : std::string();
    }
    // The press toggles: on a chosen plate it takes the plate out again. An id the page does not
    // offer makes at() throw.
    void Choose(int32_t id) { view->dicNewspaperPlate.at(id)->OnFunction(100); }
    QXUITriggerState PlateState(int32_t id) {
        auto b = view->dicNewspaperPlate.at(id)->gameObject().GetComponent<QXUIEventTrigger>();
        return b ? b->State() : QXUITriggerState::Null;
    }
    engine::Color PlateTitleColor(int32_t id) {
        auto t = view->dicNewspaperPlate.at(id)->RefData();
        auto label = t ? t->GetEngineElement<widgets::Label>(NewspaperPlateItem::kTitle, false)
                       : Ref<widgets::Label>();
        return label ? label->color() : engine::Color::clear();
    }
    // Serving empties the queue, so each call returns just the requests made since the previous
    // one. Requests of other types are served too but left out of the result.
    std::vector<std::shared_ptr<msg::QX9_NewspaperRequest>> Sent() {
        std::vector<std::shared_ptr<msg::QX9_NewspaperRequest>> out;
        for (const auto& [type, r] : Serve())
            if (auto p = std::dynamic_pointer_cast<msg::QX9_NewspaperRequest>(r)) out.push_back(p);
        return out;
    }
    static std::vector<int32_t> Ids(const std::shared_ptr<msg::QX9_NewspaperRequest>& r) {
        return r && r->get_Opration_type() ? *r->get_Opration_type() : std::vector<int32_t>();
    }
    // The marks have consecutive element ids, so k counts from 0, and each mark holds its lit part
    // in a table of its own.
    bool Lit(int32_t k) {
        auto tr = T().GetEngineElementTransform(NewspaperView::kFirstMark + k);
        auto table = tr ? tr->gameObject().GetComponent<IQXRefData>() : nullptr;
        return table && Shown(*table, NewspaperView::kMarkLit);
    }
    static void Feed(const msg::QX9_NewspaperResponse& r) {
        FeatureScreenFixture::Route(devserver::ActivityWorld::kNewspaperResponse, r);
    }
};

TEST_F(NewspaperTest, ThePageOffersThePlatesAndShowsTheIssuesSoFar) {
    OpenPage();
    EXPECT_EQ(view->N(), 3);
    EXPECT_TRUE(Shown(T(), NewspaperView::kComposePage));
    EXPECT_FALSE(Shown(T(), NewspaperView::kHistoryPage));
    EXPECT_EQ(Ext::GetText(T(), NewspaperView::kLeft), "Plates left to choose: 3");
    EXPECT_EQ(State(NewspaperView::kRandom), QXUITriggerState::Normal);
    EXPECT_EQ(State(NewspaperView::kPublish), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(ButtonText(NewspaperView::kPublish), "Publish");
    EXPECT_EQ(Ext::GetText(T(), NewspaperView::kProgressText), "Issues: 2/7");
    // The 2.f matters: 2 / 7 in integers would be 0.
    EXPECT_NEAR(Ext::GetSliderValue(T(), NewspaperView::kProgressBar), 2.f / 7, 0.001f);
    auto bar = T().GetEngineElement<widgets::Slider>(NewspaperView::kProgressBar, false);
    ASSERT_TRUE(bar && bar->foreground) << "the bar draws its value with a fill";
    EXPECT_EQ(bar->foreground->width(), bar->fullWidth * 2 / 7);
    for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(Lit(k), k < 2) << k;
    EXPECT_EQ(view->idxList, (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(NewspaperTest, ChoosingByHandFillsTheIssueAndReportsEachChange) {
    OpenPage();
    // Three plates fill the issue, since N() is 3. Each press sends the whole selection rather
    // than the change, so the last request alone carries {2, 4, 5}.
    for (int32_t id : {2, 4, 5}) Choose(id);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.back()->get_ReqType(), NewspaperView::kChoice);
    EXPECT_EQ(Ids(sent.back()), (std::vector<int32_t>{2, 4, 5}));
    EXPECT_EQ(State(NewspaperView::kRandom), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(State(NewspaperView::kPublish), QXUITriggerState::Normal);
    EXPECT_EQ(Ext::GetText(T(), NewspaperView::kLeft), "Plates left to choose: 0");
    // The plates left out of the full issue show greyed that they take no press; the chosen
    // ones can still be taken out.
    for (int32_t id = 1; id <= 5; ++id)
        EXPECT_EQ(PlateState(id),
                  id == 1 || id == 3 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal)
            << id;
    EXPECT_EQ(PlateTitleColor(1), PlateTitleColor(3));
    // Unequal colours also rule out that both lookups fell back to clear, which would satisfy the
    // line above by itself.
    EXPECT_NE(PlateTitleColor(1), PlateTitleColor(2));
    // The call goes past the plate's disabled trigger, so the refusal has to come from the plate's
    // handler or the view.
    Choose(1);
    EXPECT_TRUE(Sent().empty()) << "a full issue takes no fourth plate";
    EXPECT_FALSE(view->dicNewspaperPlate.at(1)->Chosen());
    Choose(4);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Ids(sent[0]), (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(State(NewspaperView::kRandom), QXUITriggerState::Normal);
    EXPECT_EQ(State(NewspaperView::kPublish), QXUITriggerState::ShowButDisable);
    for (int32_t id = 1; id <= 5; ++id)
        EXPECT_EQ(PlateState(id), QXUITriggerState::Normal) << id << ": open again";
    EXPECT_EQ(PlateTitleColor(1), PlateTitleColor(2));
    // The preview shows the issue as the server has it.
    auto preview = T().GetEngineElement<NewspaperItem>(NewspaperView::kPreview, false);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->Response);
    EXPECT_EQ(preview->Response->get_NewspaperPlateInfos()->size(), 2u);
}

TEST_F(NewspaperTest, ARandomPickAddsDistinctOtherPlatesAndPublishingShowsTheIssue) {
    OpenPage();
    // The pick is random, so several rounds give a repeated plate more chances to show up.
    for (int round = 0; round < 5; ++round) {
        Choose(3);
        view->RandomPick();
        // A copy is needed: the loop below presses these plates, which changes the view's own list
        // while it runs.
        const auto chosen = view->selectNewIdxList;
        ASSERT_EQ(chosen.size(), 3u) << round;
        EXPECT_EQ(chosen[0], 3) << round;
        EXPECT_EQ(std::set<int32_t>(chosen.begin(), chosen.end()).size(), 3u) << round;
        EXPECT_EQ(view->count, 3) << round;
        EXPECT_EQ(State(NewspaperView::kPublish), QXUITriggerState::Normal) << round;
        auto sent = Sent();
        // One request for the plate chosen by hand and one for the whole random pick, not one per
        // plate added.
        ASSERT_EQ(sent.size(), 2u) << round;
        EXPECT_EQ(Ids(sent[1]), chosen) << round;
        // The last round keeps its full issue, because publishing needs one.
        if (round == 4) break;
        for (int32_t id : chosen) Choose(id);
        Sent();
        ASSERT_EQ(view->count, 0) << round;
    }
    view->OnFunction(3);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), NewspaperView::kPublishKind);
    EXPECT_TRUE(view->selectNewIdxList.empty());
    EXPECT_EQ(ButtonText(NewspaperView::kPublish), "Published");
    EXPECT_EQ(State(NewspaperView::kPublish), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(Ext::GetText(T(), NewspaperView::kLeft), "");
    EXPECT_EQ(Ext::GetText(T(), NewspaperView::kProgressText), "Issues: 3/7");
    auto preview = T().GetEngineElement<NewspaperItem>(NewspaperView::kPreview, false);
    ASSERT_TRUE(preview && preview->Response);
    EXPECT_EQ(preview->Response->get_PlayerName().value_or(""), "Captain");
}

TEST_F(NewspaperTest, AFreshPageStartsAnEmptyIssueAndTooFewPlatesLeaveItShort) {
    OpenPage();
    for (int32_t id : {1, 2, 3}) Choose(id);
    // Serves the three choices now, so that their answers cannot arrive after the page built
    // below.
    Sent();
    // A new page of two plates: the old choice is gone and the pick can only add two.
    msg::QX9_NewspaperResponse page;
    page.set_ReqType(1);
    page.set_State(0);
    page.set_OprationTypeMap(std::make_shared<OrderedMap<int32_t, std::string>>(
        OrderedMap<int32_t, std::string>{{8, "Eight"}, {9, "Nine"}}));
    page.set_SurplusTime(1);
    // With a total of 0, dividing 1 by it would give no usable bar value; the bar has to stay at
    // 0.
    page.set_AllSurplusTime(0);
    Feed(page);
    EXPECT_EQ(view->count, 0);
    EXPECT_TRUE(view->selectNewIdxList.empty());
    const float bar = Ext::GetSliderValue(T(), NewspaperView::kProgressBar);
    EXPECT_FALSE(std::isnan(bar));
    EXPECT_FLOAT_EQ(bar, 0.f) << "no whole to count against";
    // Three plates are wanted but two exist, so both are taken and 3 - 2 = 1 is left to choose.
    view->RandomPick();
    EXPECT_EQ(view->count, 2);
    EXPECT_EQ(Ext::GetText(T(), NewspaperView::kLeft), "Plates left to choose: 1");
    EXPECT_EQ(State(NewspaperView::kPublish), QXUITriggerState::ShowButDisable)
        << "a short issue cannot be published";
    feed::DropRequests();
}

TEST_F(NewspaperTest, TheRewardClaimsOnlyWhenClaimableAndOtherwisePreviews) {
    OpenPage();
    struct Case {
        int32_t rewardState, done;
        bool claims;
        int litCount;
    } cases[] = {{2, 7, false, 7}, {1, 7, true, 7}, {0, 3, false, 3}};
    for (const auto& c : cases) {
        msg::QX9_NewspaperResponse r;
        r.set_ReqType(3);
        r.set_RewardState(c.rewardState);
        r.set_SurplusTime(c.done);
        r.set_AllSurplusTime(7);
        r.set_RewardInfoList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{
                    std::make_shared<msg::QX8_ResourceResponse>(1)}));
        Feed(r);
        int lit = 0;
        for (int32_t k = 0; k < 7; ++k) lit += Lit(k) ? 1 : 0;
        EXPECT_EQ(lit, c.litCount) << c.rewardState;
        view->OnFunction(4);
        // The requests are taken without being answered, so no server reply alters the page before
        // the next case.
        auto sent = feed::TakeRequests();
        EXPECT_EQ(sent.size(), c.claims ? 1u : 0u) << c.rewardState;
    }
}

}  // namespace
}  // namespace qx::features::activity::test
