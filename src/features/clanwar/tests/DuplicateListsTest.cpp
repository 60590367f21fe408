// The copy dungeon's copy selection (68093) and award list (68092) from their content templates,
// opened and updated by the main copy screen with the dev world's answers: the copies by state
// and price, buying and opening one, the awards sorted claimable first and a claim leaving its row.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/dungeon/DuplicateLists.h"
#include "features/clanwar/dungeon/DuplicateViews.h"
#include "features/clanwar/tests/CaptainClan.h"
#include "features/clanwar/tests/ElementReads.h"
#include "framework/QXLoader.h"
#include "protocol/QX8_ClanFightCopyRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/player/PlayerMgr.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using devserver::ClanwarWorld;
using devserver::LoginRoad;
using engine::Ref;
// With the base at 10^17 the type stands in the digits above the id. A 64-bit integer ends near
// 9.22 x 10^18, so a type up to 91 fits with an id below the base.
constexpr int64_t kResourceBase = 100000000000000000LL;  // a bundle's name: type x base + id

// The part of a copy request these tests compare. The defaulted equality and the printer below let
// EXPECT_EQ match whole requests and print them readably when they differ.
struct Asked {
    int8_t kind;
    int32_t instance, copy;
    bool operator==(const Asked&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Asked& a) {
    // The cast matters: an int8_t streams as a character, so kind 3 would print as a control byte
    // instead of the digit.
    return o << "{kind " << int(a.kind) << " instance " << a.instance << " copy " << a.copy << "}";
}

class DuplicateListsTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        BeCaptainInClan();
    }
    void TearDown() override {
        // The controller is reached through a static Instance(), so its state would outlast the
        // test. It is left while the base fixture is still up.
        ClanFightCtrl::Instance().OnExit();
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    // The room is listed besides the lists themselves because opening a copy from the selection
    // leads into it.
    std::vector<int32_t> Templates() const override {
        return {DuplicateMainView::SceneId, DuplicateRoomView::SceneId, DuplicateTeamView::SceneId,
                DuplicateAwardView::SceneId};
    }
    // Keeps the copy requests in the order they were sent and skips the rest: the dynamic cast
    // yields null for another message type, and for a wrapper without a request.
    static std::vector<Asked> Copies(const std::vector<RequestWrapperPtr>& sent) {
        std::vector<Asked> out;
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightCopyRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_InstanceId(), r->get_CopyId()});
        return out;
    }
    static std::string Dict(int32_t key) { return ConstDict::Instance().Get(key); }
    // The first copy request sent, or a kind of -1 when none was.
    static Asked First(const std::vector<RequestWrapperPtr>& sent) {
        const auto all = Copies(sent);
        return all.empty() ? Asked{-1, 0, 0} : all.front();
    }
    // Returns null when the screen did not open, so callers assert on the result before using it.
    Ref<DuplicateMainView> OpenMain() {
        auto main = Open<DuplicateMainView>(DuplicateMainView::SceneId);
        // The main screen's opening request is answered here. Left pending, it would come first in
        // the next Serve and fail the First checks of the two helpers below.
        if (main) Serve(world, LoginRoad::kCaptainRole);
        Frames(3);
        return main;
    }
    // Presses the main screen's function 2, checks that it asks for the copies, lets the world
    // answer and waits until the selection has rows. The request check is an EXPECT because
    // gtest's ASSERT macros return without a value and do not compile in a function that returns
    // one.
    Ref<DuplicateTeamView> OpenSelection(DuplicateMainView& main) {
        main.OnFunction(2);
        EXPECT_EQ(First(Serve(world, LoginRoad::kCaptainRole)), (Asked{copy::Copies, 0, 0}));
        return WaitFor<DuplicateTeamView>(DuplicateTeamView::SceneId,
                                          [](DuplicateTeamView& v) { return !v.Items().empty(); });
    }
    // Works as OpenSelection does, through function 1 and the awards request. The wait ends once
    // there is a row, so callers may index the first one after asserting on the result.
    Ref<DuplicateAwardView> OpenAwards(DuplicateMainView& main) {
        main.OnFunction(1);
        EXPECT_EQ(First(Serve(world, LoginRoad::kCaptainRole)), (Asked{copy::Awards, 0, 0}));
        return WaitFor<DuplicateAwardView>(
            DuplicateAwardView::SceneId, [](DuplicateAwardView& v) { return !v.Items().empty(); });
    }
    // gtest builds a new fixture object for each test, so a copy bought or an award claimed in one
    // test is back to its start in the next.
    ClanwarWorld world;
};

// Walks the four rows against a table in the order the world lists them, then buys the gold copy
// and reads the same row again.
TEST_F(DuplicateListsTest, TheSelectionShowsEachCopyByItsStateAndPrice) {
    auto main = OpenMain();
    ASSERT_TRUE(main);
    auto team = OpenSelection(*main);
    ASSERT_TRUE(team);
    EXPECT_EQ(Text(*team->RefData(), DuplicateTeamView::kTimes),
              Format(Dict(DuplicateMainView::kTimesText), ClanwarWorld::kCopyTimesLeft));
    using Item = DuplicateTeamItem;
    // What one row has to show: gold is the buy button with its price, open the open button, spent
    // the grey mark. The body is expected exactly where gold is false, so it needs no field.
    struct Case {
        int32_t copy;
        bool gold, open, spent;
        std::string name, state;
    };
    // The colour is read from the same dictionary the rows use, keyed by grade, so the expected
    // name follows the content instead of a copied colour.
    const std::string grade2 =
        *ConstDict::Instance().GetStringDictValue(DuplicateMainItem::kGradeColours, 2);
    // Copy 2 has the closed text and still shows its open button. The unbought copy has an empty
    // name and its body hidden, yet its state element holds the open text. The spent copy trades
    // its grade colour for the grey 808080 and has no state text.
    const Case cases[] = {
        {1, false, true, false,
         "[" + *ConstDict::Instance().GetStringDictValue(DuplicateMainItem::kGradeColours, 1) +
             "]Ember Pass",
         Dict(Item::kOpenText)},
        {2, false, true, false, "[" + grade2 + "]Frost Hollow", Dict(Item::kClosedText)},
        {ClanwarWorld::kGoldCopy, true, false, false, "", Dict(Item::kOpenText)},
        {ClanwarWorld::kSpentCopy, false, false, true, "[808080]Sunken Vault", ""},
    };
    // This has to stop the test, not just fail it: the loop and the purchase below index the rows
    // by position.
    ASSERT_EQ(team->Items().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.copy);
        const auto& item = team->Items()[i];
        ASSERT_TRUE(item->Response);
        EXPECT_EQ(item->Response->get_CopyId(), c.copy);
        auto t = item->RefData();
        EXPECT_EQ(Shown(*t, Item::kGold), c.gold);
        EXPECT_EQ(Shown(*t, Item::kOpen), c.open);
        EXPECT_EQ(Shown(*t, Item::kGreyMark), c.spent);
        EXPECT_EQ(Shown(*t, Item::kBody), !c.gold);
        EXPECT_EQ(Text(*t, Item::kName), c.name);
        EXPECT_EQ(Text(*t, Item::kState), c.state);
        // Every grade's picture is one the client can load: a bundle of the built content.
        const int32_t picture = ConstDict::Instance().GetI32DictValue(
            Item::kGradePictures, item->Response->get_Trait(), 0);
        // A grade without a picture in the dictionary must not pass unnoticed: 0 is the value
        // handed to the lookup as its last argument, and it fails here.
        EXPECT_GT(picture, 0);
        // The file is named by type x base + picture. Were the type 3 and the picture 42, the name
        // would be 300000000000000042.bytes.
        EXPECT_TRUE(std::filesystem::exists(
            std::filesystem::path(QX_CONTENT_DIR) / "StreamingAssets" / "abs" /
            (std::to_string(static_cast<int64_t>(QXLResType::TextureUIImage) * kResourceBase +
                            picture) +
             ".bytes")))
            << "grade picture " << picture;
        if (c.gold) {
            EXPECT_EQ(Text(*t, Item::kGold),
                      Format(Dict(Item::kBuyText), ClanwarWorld::kCopyPrice));
        }
    }

    // Bought, the gold copy comes back open with the copies' new list.
    team->Items()[2]->OnFunction(2);
    // A purchase names the copy and leaves the instance at 0, since no room exists for it yet.
    EXPECT_EQ(First(Serve(world, LoginRoad::kCaptainRole)),
              (Asked{copy::Buy, 0, ClanwarWorld::kGoldCopy}));
    EXPECT_EQ(refusals, 0);
    // The row is fetched again by index after the answer brought the new list. That also checks
    // that the bought copy kept its place as the third row.
    auto bought = team->Items()[2]->RefData();
    EXPECT_FALSE(Shown(*bought, Item::kGold));
    EXPECT_TRUE(Shown(*bought, Item::kOpen));
    // The copy's id serves as the grade key here, so this expectation holds as long as the world
    // gives the gold copy a grade equal to its id.
    EXPECT_EQ(Text(*bought, Item::kName),
              "[" +
                  *ConstDict::Instance().GetStringDictValue(DuplicateMainItem::kGradeColours,
                                                            ClanwarWorld::kGoldCopy) +
                  "]Ashen Keep");
    // Any button of the selection asks for the attempts, which reach both screens.
    team->OnFunction(0);
    EXPECT_EQ(First(Serve(world, LoginRoad::kCaptainRole)), (Asked{copy::Back, 0, 0}));
    EXPECT_EQ(Text(*team->RefData(), DuplicateTeamView::kTimes),
              Format(Dict(DuplicateMainView::kTimesText), ClanwarWorld::kCopyTimesLeft));
}

// The grade picture carries its grade as a caption: nothing else of the copy's cell lies over it,
// and the cells stay below the attempts on the screen's top band.
TEST_F(DuplicateListsTest, NothingOfACopyCoversItsGradePicture) {
    auto main = OpenMain();
    ASSERT_TRUE(main);
    auto team = OpenSelection(*main);
    ASSERT_TRUE(team);
    Frames(2);
    using Item = DuplicateTeamItem;
    // Every box is measured relative to the selection's own transform. Bounds taken from different
    // parents could not be compared.
    const auto& root = team->transform();
    // Gives no box for an element that is missing or inactive, itself or through a parent. What is
    // not drawn covers nothing, so the loop below passes over it, while the grade and the attempts
    // are asserted to have one.
    auto box = [&](IQXRefData& t, int32_t el) -> std::optional<widgets::Bounds> {
        auto o = t.GetEngineElementSceneObject(el);
        if (!o || !o->activeInHierarchy()) return std::nullopt;
        return widgets::CalculateRelativeWidgetBounds(root, o->transform());
    };
    // Two boxes are apart when a gap separates them on at least one axis, and touching edges count
    // as apart. Spans of 0..10 and 10..20 in x pass since 10 <= 10; 0..10 and 9..20 overlap in x
    // and then need to be clear of each other in y.
    auto apart = [](const widgets::Bounds& a, const widgets::Bounds& b) {
        return a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
    };
    auto times = box(*team->RefData(), DuplicateTeamView::kTimes);
    ASSERT_TRUE(times);
    // Without rows the loop would check nothing and the test would pass empty.
    ASSERT_FALSE(team->Items().empty());
    for (const auto& item : team->Items()) {
        SCOPED_TRACE(item->Response ? item->Response->get_CopyId() : 0);
        auto& t = *item->RefData();
        auto grade = box(t, Item::kGrade);
        ASSERT_TRUE(grade);
        for (int32_t el : {Item::kName, Item::kPortrait, Item::kGreyMark, Item::kState, Item::kGold,
                           Item::kOpen})
            if (auto other = box(t, el)) {
                EXPECT_TRUE(apart(*grade, *other)) << "element " << el;
            }
        // Here the whole cell is measured, children included, so a part that sticks out of its
        // cell towards the attempts is caught too.
        EXPECT_TRUE(apart(*times, widgets::CalculateRelativeWidgetBounds(root, item->transform())));
    }
}

// Both lists stand on their screen's own back: no row, and nothing of one, reaches past it.
TEST_F(DuplicateListsTest, EveryRowOfTheSelectionAndTheAwardsLiesOnItsScreensBack) {
    auto main = OpenMain();
    ASSERT_TRUE(main);
    // Takes the screen and its rows as plain transforms, so both lists share it. An ASSERT in here
    // leaves the lambda alone: the test goes on with the next list after a failure.
    auto within = [](engine::Component& screen, const std::vector<engine::Transform*>& rows) {
        auto back = screen.transform().Find("Back");
        ASSERT_TRUE(back);
        const auto b = widgets::CalculateRelativeWidgetBounds(screen.transform(), *back);
        ASSERT_FALSE(rows.empty());
        for (auto* row : rows) {
            const auto r = widgets::CalculateRelativeWidgetBounds(screen.transform(), *row);
            // Edges may coincide with the back's, and one unit beyond fails. The message prints
            // the horizontal spans only, so a vertical overrun shows as a failure with fitting x
            // values.
            EXPECT_TRUE(r.min.x >= b.min.x && r.max.x <= b.max.x && r.min.y >= b.min.y &&
                        r.max.y <= b.max.y)
                << row->gameObject().name() << " x " << r.min.x << ".." << r.max.x << " of "
                << b.min.x << ".." << b.max.x;
        }
    };
    auto awards = OpenAwards(*main);
    ASSERT_TRUE(awards);
    Frames(3);
    std::vector<engine::Transform*> rows;
    for (const auto& item : awards->Items())
        if (item->gameObject().activeInHierarchy()) rows.push_back(&item->transform());
    within(*awards, rows);
    // The awards are taken off before the selection opens, while the main screen stays to open it
    // from.
    SceneMgr::Instance().Remove(DuplicateAwardView::SceneId, true, true);
    Frames(5);
    auto team = OpenSelection(*main);
    ASSERT_TRUE(team);
    Frames(3);
    // The pointers still lead into the awards screen just removed, so they have to go before the
    // list is filled again.
    rows.clear();
    for (const auto& item : team->Items())
        if (item->gameObject().activeInHierarchy()) rows.push_back(&item->transform());
    within(*team, rows);
}

TEST_F(DuplicateListsTest, CopyNamesAndDescriptionsKeepTheServersMarkupAndLeadersNamesDoNot) {
    auto main = OpenMain();
    ASSERT_TRUE(main);
    auto team = OpenSelection(*main);
    ASSERT_TRUE(team);
    ASSERT_FALSE(team->Items().empty());
    const std::string grade1 =
        *ConstDict::Instance().GetStringDictValue(DuplicateMainItem::kGradeColours, 1);
    // The messages in this test are made by hand and given straight to Init, because the markup
    // under test is not in the world's own answers.
    auto copy = std::make_shared<msg::ClanFightCopy>();
    copy->set_CopyId(1);
    copy->set_Trait(1);
    copy->set_CopyName("[b]Ember[/b] Pass");
    team->Items()[0]->Init(copy);
    EXPECT_EQ(Text(*team->Items()[0]->RefData(), DuplicateTeamItem::kName),
              "[" + grade1 + "][b]Ember[/b] Pass");

    // Both lists hold the same row type, so whichever has a row will do; the joined one is
    // preferred.
    const auto& rows = main->Joined().empty() ? main->Others() : main->Joined();
    ASSERT_FALSE(rows.empty());
    auto instance = std::make_shared<msg::ClanFightCopyInstance>();
    instance->set_Trait(1);
    instance->set_CopyName("[b]Ember[/b] Pass");
    // A leader's name takes the opposite road to a copy's name: its brackets are escaped, so
    // [FF0000] is shown as text and does not turn the name red.
    instance->set_LeaderName("[FF0000]Ann");
    rows[0]->Init(instance);
    EXPECT_EQ(Text(*rows[0]->RefData(), DuplicateMainItem::kName),
              "[" + grade1 + "][b]Ember[/b] Pass");
    EXPECT_EQ(Text(*rows[0]->RefData(), DuplicateMainItem::kLeader),
              widgets::EscapeMarkup("[FF0000]Ann"));

    auto awards = OpenAwards(*main);
    ASSERT_TRUE(awards);
    auto award = std::make_shared<msg::ClanFightCopyAward>();
    award->set_Trait(1);
    award->set_CopyName("[b]Ember[/b] Pass");
    award->set_Desc("[00FF00]Cleared[-]");
    awards->Items()[0]->Init(award);
    auto t = awards->Items()[0]->RefData();
    EXPECT_EQ(Text(*t, DuplicateAwardItem::kName), "[" + grade1 + "][b]Ember[/b] Pass");
    // The description keeps its markup as well, and unlike the name it gets no grade colour in
    // front.
    EXPECT_EQ(Text(*t, DuplicateAwardItem::kDesc), "[00FF00]Cleared[-]");
}

TEST_F(DuplicateListsTest, OpeningACopyOpensItsRoomPreparingAndSpentCopiesAreRefused) {
    auto main = OpenMain();
    ASSERT_TRUE(main);
    auto team = OpenSelection(*main);
    ASSERT_TRUE(team);
    team->Items()[3]->OnFunction(1);  // spent for the day
    Serve(world, LoginRoad::kCaptainRole);
    EXPECT_EQ(refusals, 1);
    // The refused press must leave no room behind, or the wait for a room further down could be
    // met by the wrong one.
    EXPECT_FALSE(SceneMgr::Instance().Get(DuplicateRoomView::SceneId));
    // Frost Hollow is led by a mate: the player gets a room of his own.
    team->Items()[1]->OnFunction(1);
    // Entering names copy 2 and leaves the instance at 0, although a mate's room for that copy
    // exists: the world answers with a new room.
    EXPECT_EQ(First(Serve(world, LoginRoad::kCaptainRole)), (Asked{copy::Enter, 0, 2}));
    // The count runs on through the test, so an unchanged 1 means this press was accepted.
    EXPECT_EQ(refusals, 1);
    auto room = WaitFor<DuplicateRoomView>(DuplicateRoomView::SceneId,
                                           [](DuplicateRoomView& r) { return bool(r.Response()); });
    ASSERT_TRUE(room);
    EXPECT_EQ(room->Response()->get_InstanceId(), ClanwarWorld::kFirstOpened);
    EXPECT_TRUE(Shown(*room->RefData(), DuplicateRoomView::kPrepare));
    EXPECT_FALSE(Shown(*room->RefData(), DuplicateRoomView::kWait));
    const auto rooms = world.RoomsOf(LoginRoad::kCaptainRole);
    // Asserted before back() is used. The new room is the last of the three, and its leader is
    // compared by user id, not by the role id the rooms were asked with.
    ASSERT_EQ(rooms.size(), 3u);
    EXPECT_EQ(rooms.back().leader, LoginRoad::kUserId);
}

TEST_F(DuplicateListsTest, AwardsSortClaimableFirstAndAClaimedRowLeaves) {
    auto main = OpenMain();
    ASSERT_TRUE(main);
    auto awards = OpenAwards(*main);
    ASSERT_TRUE(awards);
    using Item = DuplicateAwardItem;
    // The expected look of one row. The claim button and the claimed mark exclude each other, and
    // a pending award shows its button disabled instead of hiding it.
    struct Row {
        int32_t instance;
        bool claim, claimed;
        QXUITriggerState button;
    };
    // The world lists them claimed, claimable, pending.
    const Row rows[] = {
        {ClanwarWorld::kClaimableAward, true, false, QXUITriggerState::Normal},
        {ClanwarWorld::kPendingAward, true, false, QXUITriggerState::ShowButDisable},
        {ClanwarWorld::kClaimedAward, false, true, QXUITriggerState::ShowButDisable}};
    ASSERT_EQ(awards->Items().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].instance);
        const auto& item = awards->Items()[i];
        EXPECT_EQ(item->Response->get_InstanceId(), rows[i].instance);
        auto t = item->RefData();
        EXPECT_EQ(Shown(*t, Item::kClaim), rows[i].claim);
        EXPECT_EQ(Shown(*t, Item::kClaimed), rows[i].claimed);
        EXPECT_EQ(State(*t, Item::kClaim), rows[i].button);
        // The claim's own table names its caption, which it draws grey while disabled.
        auto claim = t->GetEngineElementSceneObject(Item::kClaim);
        ASSERT_TRUE(claim);
        auto trigger = claim->GetComponent<QXUIEventTrigger>();
        ASSERT_TRUE(trigger && trigger->RefData());
        EXPECT_TRUE(trigger->RefData()->GetEngineElementSceneObject(QXUIEventTrigger::kLabel));
    }
    // The claimable one is claimed: its row turns claimed and leaves.
    auto first = awards->Items()[0];
    first->OnFunction();
    // The claim names the award's instance and also its copy, which is 1 for this award.
    EXPECT_EQ(First(Serve(world, LoginRoad::kCaptainRole)),
              (Asked{copy::Claim, ClanwarWorld::kClaimableAward, 1}));
    EXPECT_EQ(refusals, 0);
    // The row's own Response carries the new state, so a later press on the same row sees it as
    // claimed.
    EXPECT_EQ(first->Response->get_State(), Item::Claimed);
    EXPECT_TRUE(Shown(*first->RefData(), Item::kClaimed));
    // The row counts as leaving from the answer until its exit has run; one stepped second is
    // enough for that. It is then switched off but not destroyed, so the reference held here stays
    // usable.
    EXPECT_EQ(awards->Leaving(), 1);
    ::qx::testing::StepSeconds(1.0, scenetest::kFrame);
    EXPECT_EQ(awards->Leaving(), 0);
    EXPECT_FALSE(first->gameObject().activeSelf());
    // Claiming it again is refused and changes nothing.
    first->OnFunction();
    Serve(world, LoginRoad::kCaptainRole);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(awards->Leaving(), 0);
}

TEST_F(DuplicateListsTest, TwoClaimsInQuickSuccessionCloseTheListOnceBothRowsLeft) {
    auto main = OpenMain();
    ASSERT_TRUE(main);
    auto awards = OpenAwards(*main);
    ASSERT_TRUE(awards);
    // The two answers are routed straight to the client, with no press and no request before them.
    // The pending award is answered as claimed too: the row follows the answer, not the state it
    // had.
    for (int32_t instance : {ClanwarWorld::kClaimableAward, ClanwarWorld::kPendingAward}) {
        msg::QX8_ClanFightCopyResponse r;
        r.set_RespType(3);
        auto a = std::make_shared<msg::ClanFightCopyAward>();
        a->set_InstanceId(instance);
        a->set_State(DuplicateAwardItem::Claimed);
        r.set_ClanFightCopyAward(a);
        Route(ClanwarWorld::kCopyResponse, r, 1);
    }
    // Both rows are on their way out at once, so the second answer neither waited for the first
    // row nor replaced it.
    EXPECT_EQ(awards->Leaving(), 2);
    ::qx::testing::StepSeconds(1.0, scenetest::kFrame);
    EXPECT_EQ(awards->Leaving(), 0);
    // Rows that left stay in Items() at their old index, merely inactive. The third row was listed
    // as claimed from the start and is not taken away.
    EXPECT_FALSE(awards->Items()[0]->gameObject().activeSelf());
    EXPECT_FALSE(awards->Items()[1]->gameObject().activeSelf());
    EXPECT_TRUE(awards->Items()[2]->gameObject().activeSelf());
    // An answer for an award the list does not hold changes nothing.
    msg::QX8_ClanFightCopyResponse stray;
    stray.set_RespType(3);
    auto a = std::make_shared<msg::ClanFightCopyAward>();
    // No award in the list has this instance, so no row may start to leave.
    a->set_InstanceId(999);
    a->set_State(DuplicateAwardItem::Claimed);
    stray.set_ClanFightCopyAward(a);
    Route(ClanwarWorld::kCopyResponse, stray);
    EXPECT_EQ(awards->Leaving(), 0);
}

}  // namespace
}  // namespace qx::features::clanwar::test
