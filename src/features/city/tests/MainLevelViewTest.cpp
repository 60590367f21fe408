/*
 * Feeds the level map scene with whole maps and updates shaped like server responses and checks
 * its points, flags, card, attachments, paging and layout. OpenMap loads the scene through the
 * scene stack; SetQXThriftData then takes either a Map, which replaces what is shown, or an
 * Update, which changes single levels of the map already there. An update that clears a plain
 * level on a bound page plays a short tween with taps off before the next flags apply, so tests
 * step kClearFrames before reading the result. Two page instances serve all pages, so a level has
 * a point while its page is bound, and its record outlives that point.
 */
#include <algorithm>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Template.h"
#include "features/city/levelmap/MainLevelView.h"
#include "features/city/tests/CityFixture.h"
#include "framework/QXServices.h"
#include "network/GameCache.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralVisitResponse.h"
#include "protocol/QX9_MapLevelAttachData.h"
#include "protocol/QX9_MapLevelBackground.h"
#include "protocol/QX9_MapLevelItem.h"
#include "protocol/QX9_MapLevelNode.h"
#include "shell/functions/NewTagMgr.h"
#include "shell/mainui/MainUIChat.h"
#include "shell/tests/LentChat.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"
#include "widgets/WrapList.h"

namespace qx::features::city::test {
namespace {

using Ext = QXRefDataExtension;
using LevelItem = std::shared_ptr<msg::QX9_MapLevelItem>;
using Items = std::vector<LevelItem>;
// The look that levels get by default. OpenMap registers it with the loader, because a point loads
// its look by this id.
constexpr int32_t kLook = 6804001;
constexpr int kClearFrames = 15;  // the point's clear group lasts 0.3 s

// Template id 0 marks a level as cleared, and such a level is sent without a command. So
// Level(1001, 0) reads "1001 is done" and Level(1002) reads "1002 is the next target", and a test
// can see whether the old command survives a clear.
LevelItem Level(int32_t id, int32_t templateId = kLook, const std::string& cmd = "68005",
                int16_t x = 0) {
    auto p = std::make_shared<msg::QX9_MapLevelItem>();
    p->set_Id(id);
    p->set_TemplateID(templateId);
    if (templateId != 0) p->set_GotoCmd(cmd);
    p->set_X(x);
    p->set_Y(0);
    return p;
}

// State picks which pair of numbers the card shows: 0 the battles, 1 the degrees. The degree
// maximum is 0 on purpose, to try the ratio without a divisor. ShowType 2 asks for the office
// instead of the stars. The bracket in the name shows whether labels escape markup.
std::shared_ptr<msg::QX8_GeneralVisitResponse> Visit(int8_t state, int8_t showType = 0) {
    auto v = std::make_shared<msg::QX8_GeneralVisitResponse>();
    v->set_Name(std::string("Wen [b]"));
    v->set_Icon(4100);
    v->set_State(state);
    v->set_Adam_war_num(3);
    v->set_Adam_war_max_num(10);
    v->set_CurrentDegree(1);
    v->set_MaxDegree(0);
    v->set_ShowType(showType);
    v->set_OfficName(std::string("Marshal"));
    v->set_StarNum(3);
    v->set_Clan(1);
    v->set_Category_id(2);
    return v;
}

// Maps and updates share this response type, so they differ in what the node holds: Levels for a
// map, UpdateItems for an update.
std::shared_ptr<msg::QX8_DungeonAllResponse> Node(std::shared_ptr<msg::QX9_MapLevelNode> node) {
    auto r = std::make_shared<msg::QX8_DungeonAllResponse>();
    r->set_RespType(1);
    r->set_MaplevelNode(std::move(node));
    return r;
}

using Pages =
    std::vector<std::pair<std::shared_ptr<msg::QX9_MapLevelBackground>, std::shared_ptr<Items>>>;

// Pages given by bgIndex, in the order given.
std::shared_ptr<msg::QX8_DungeonAllResponse> Map(std::vector<std::pair<int8_t, Items>> pages,
                                                 std::vector<int32_t> current) {
    auto node = std::make_shared<msg::QX9_MapLevelNode>();
    // The same region that OpenMap passes to Init.
    node->set_Map_id(5);
    Pages list;
    for (auto& [index, items] : pages) {
        auto bg = std::make_shared<msg::QX9_MapLevelBackground>();
        // The index travels in the page's record while the list keeps the caller's order, so the
        // view cannot take a position in the list for the page's index.
        bg->set_BgIndex(index);
        // The list is copied but its levels are shared pointers, so the map refers to the caller's
        // own level records.
        list.emplace_back(bg, std::make_shared<Items>(items));
    }
    node->set_Levels(std::make_shared<Pages>(std::move(list)));
    node->set_CurrentLevelIds(std::make_shared<std::vector<int32_t>>(std::move(current)));
    return Node(node);
}

// Two pages, given out of order: 1001, 1002 on page 0 and 1003 on page 1.
std::shared_ptr<msg::QX8_DungeonAllResponse> FullMap(std::vector<int32_t> current) {
    return Map({{1, {Level(1003)}}, {0, {Level(1001), Level(1002)}}}, std::move(current));
}

// A missing attachment or current list is left unset, not sent empty, so "not given" stays
// different from "given as none".
std::shared_ptr<msg::QX8_DungeonAllResponse> Update(
    Items updates, std::shared_ptr<msg::QX9_MapLevelAttachData> a = {},
    std::optional<std::vector<int32_t>> current = std::nullopt) {
    auto node = std::make_shared<msg::QX9_MapLevelNode>();
    node->set_UpdateItems(std::make_shared<Items>(std::move(updates)));
    if (a) node->set_AttachData(a);
    if (current) node->set_CurrentLevelIds(std::make_shared<std::vector<int32_t>>(*current));
    return Node(node);
}

// Without JSON the field stays unset, as for the kinds that need no data.
std::shared_ptr<msg::QX9_MapLevelAttachData> Attach(int8_t type, const std::string& json = {}) {
    auto a = std::make_shared<msg::QX9_MapLevelAttachData>();
    a->set_Type(type);
    if (!json.empty()) a->set_JsonData(json);
    return a;
}

std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class MainLevelViewTest : public CityFixture {
  protected:
    // Init runs inside the load callback, before the view is handed to the test. If the loaded
    // viewer is not a MainLevelView the cast gives null, the wait runs out and an empty reference
    // comes back, which is why callers assert on the result first.
    engine::Ref<MainLevelView> OpenMap() {
        loader->Add(MainLevelView::SceneId, uitest::ContentTemplate(MainLevelView::SceneId));
        loader->Add(kLook, uitest::ContentTemplate(kLook));
        engine::Ref<MainLevelView> got;
        Stack().LoadAsync(
            MainLevelView::SceneId,
            [&got](SceneMgr::Viewer v) {
                got = engine::Ref<MainLevelView>(dynamic_cast<MainLevelView*>(v.Get()));
                if (got) got->Init(5, "Pine Pass");
            },
            false, false);
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(3);
        return got;
    }
    // A missing command and an empty one both read as "" here.
    static std::string Command(const engine::Ref<LevelPointItem>& p) {
        return p->QXThriftData()->get_GotoCmd().value_or("");
    }
    // Moves a page of the pager to another index, as a scroll does.
    static void MovePage(MainLevelView& view, size_t page, int index) {
        // The position is set before the callback is raised, so the page already stands at its new
        // place when the view binds it. Index 2 puts it at twice the page width.
        auto wrap = view.RefData()->GetEngineElement<widgets::WrapList>(MainLevelView::kPager);
        auto& go = view.Pages()[page]->gameObject();
        go.transform().set_localPosition(
            engine::Vector3(static_cast<float>(index * MainLevelView::kPageWidth), 0, 0));
        // Slot and index are separate numbers: the first names the instance, the second the page
        // it is to show. MovePage(view, 0, 2) makes instance 0 show the third page.
        wrap->onInitializeItem(go, static_cast<int>(page), index);
    }
    // Counts the root itself and all its descendants with no check for being active, so an object
    // that was hidden but not destroyed still counts.
    static int CountNamed(const engine::Transform& root, const std::string& name) {
        int n = root.gameObject().name() == name ? 1 : 0;
        for (auto* c : root.ChildrenRaw()) n += CountNamed(*c, name);
        return n;
    }
};

// One view takes the four maps in turn, so each map must fully replace the points and flags of the
// one before. The number of page instances stays at two for one, two or three pages.
TEST_F(MainLevelViewTest, TheFullMapBindsTwoRecycledPagesAndFlagsTheCurrentLevels) {
    auto view = OpenMap();
    ASSERT_TRUE(view);
    // Opening sends one request, the load of the map. The test answers it by hand through
    // SetQXThriftData.
    EXPECT_EQ(Sent(), (std::vector<std::pair<int16_t, int32_t>>{{158, MainLevelView::kLoadMap}}));
    struct Case {
        const char* what;
        std::shared_ptr<msg::QX8_DungeonAllResponse> map;
        std::vector<int32_t> points;  // bound on the two pages
        std::vector<int32_t> flagged;
        bool sweep;
    };
    // In the second case 1005 lies on page 2 while the two instances show pages 0 and 1, so it has
    // no point. In the last case the command "68013:1" makes the map a sweep, and 1001 stays
    // without a flag although it is current.
    const std::vector<Case> cases = {
        {"two pages out of order", FullMap({1002}), {1001, 1002, 1003}, {1002}, false},
        {"three pages: the third waits for the pager",
         Map({{2, {Level(1005)}}, {0, {Level(1001)}}, {1, {Level(1002), Level(1003)}}}, {1003}),
         {1001, 1002, 1003},
         {1003},
         false},
        {"one page: the second instance has nothing",
         Map({{0, {Level(1001)}}}, {1001}),
         {1001},
         {1001},
         false},
        {"a sweep command: no flags",
         Map({{0, {Level(1001, kLook, "68013:1")}}}, {1001}),
         {1001},
         {},
         true},
    };
    for (const auto& c : cases) {
        view->SetQXThriftData(c.map);
        std::vector<int32_t> ids;
        for (const auto& p : view->Points()) ids.push_back(p->Id());
        // The order in which points were bound is not part of the check, so their ids are sorted
        // first.
        EXPECT_EQ(Sorted(ids), c.points) << c.what;
        EXPECT_EQ(view->Flagged(), c.flagged) << c.what;
        EXPECT_EQ(view->IsSweep(), c.sweep) << c.what;
        EXPECT_EQ(view->Pages().size(), 2u) << c.what;
        EXPECT_EQ(view->DungeonId(), 5) << c.what;
    }
    // The point shows its own template, loaded under it.
    view->SetQXThriftData(FullMap({1002}));
    Frames(2);
    auto point = view->Point(1001);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->currentTemplate, kLook);
    // Asserted before the lookup below, since operator[] on a map would insert an empty entry for
    // a missing key.
    ASSERT_EQ(point->goDict.count(kLook), 1u);
    EXPECT_TRUE(point->goDict[kLook]->activeSelf());
}

// The place is a page and a sideways offset on it. On the outer pages an offset that would scroll
// beyond the map is cut to 0: on page 0 a level at -300 gives 0 and one at 300 gives 300, while on
// the last page 250 gives 0 and -250 stays. A middle page has neighbours on both sides and keeps
// its offset.
TEST_F(MainLevelViewTest, TheCurrentLevelsPageAndOffsetKeepPageEdgesInView) {
    auto view = OpenMap();
    ASSERT_TRUE(view);
    struct Case {
        const char* what;
        int8_t page;
        int16_t x;
        int32_t wantPage;
        float wantOffset;
    };
    for (const auto& c : std::vector<Case>{{"first page, left of centre", 0, -300, 0, 0},
                                           {"first page, right of centre", 0, 300, 0, 300},
                                           {"middle page keeps its offset", 1, -200, 1, -200},
                                           {"last page, right of centre", 2, 250, 2, 0},
                                           {"last page, left of centre", 2, -250, 2, -250}}) {
        std::vector<std::pair<int8_t, Items>> pages;
        // Each page gets one level, 1000 plus its index, and just the page under test has its
        // level off centre. The current id 1000 + c.page therefore picks out that page.
        for (int8_t i = 0; i < 3; ++i)
            pages.push_back({i, {Level(1000 + i, kLook, "68005", i == c.page ? c.x : 0)}});
        view->SetQXThriftData(Map(pages, {1000 + c.page}));
        auto place = view->CurrentPlace();
        ASSERT_TRUE(place) << c.what;
        EXPECT_EQ(place->first, c.wantPage) << c.what;
        EXPECT_FLOAT_EQ(place->second, c.wantOffset) << c.what;
    }
    // No current level, or one on no page: no place.
    view->SetQXThriftData(Map({{0, {Level(1001)}}}, {}));
    EXPECT_FALSE(view->CurrentPlace());
    view->SetQXThriftData(Map({{0, {Level(1001)}}}, {4242}));
    EXPECT_FALSE(view->CurrentPlace());
}

// The cases build on each other and their order matters. The first hides 1001 and flags 1002, the
// second adds a flag on 1003 with nothing to play, and the third sends the same target again and
// must not flag it twice.
TEST_F(MainLevelViewTest, UpdatesPlayTheClearThenMoveTheFlagAndNeverLoseACommand) {
    auto view = OpenMap();
    ASSERT_TRUE(view);
    view->SetQXThriftData(FullMap({1001}));
    struct Case {
        const char* what;
        Items updates;
        bool waits;  // a clear plays before the targets apply
        std::vector<int32_t> flagged;
        std::vector<int32_t> hidden;
    };
    const std::vector<Case> cases = {
        {"cleared and next", {Level(1001, 0), Level(1002)}, true, {1002}, {1001}},
        {"only a new target (nothing to play)", {Level(1003)}, false, {1002, 1003}, {1001}},
        {"again only a new target", {Level(1003)}, false, {1002, 1003}, {1001}},
    };
    for (const auto& c : cases) {
        view->SetQXThriftData(Update(c.updates));
        EXPECT_EQ(view->TapsEnabled(), !c.waits) << c.what;
        if (c.waits) {
            // While the clear plays a tap does nothing.
            Drain();
            view->Point(1002)->OnFunction();
            EXPECT_TRUE(Sent().empty()) << c.what;
            // The tween has to run out before the flags and hidden points are read, because they
            // belong to the state after the clear.
            Frames(kClearFrames);
        }
        EXPECT_TRUE(view->TapsEnabled()) << c.what;
        EXPECT_EQ(Sorted(view->Flagged()), c.flagged) << c.what;
        // A cleared point is hidden but can still be found by id, since its page remains bound.
        for (int32_t id : c.hidden)
            EXPECT_FALSE(view->Point(id)->gameObject().activeSelf()) << c.what;
        // Every shown point still carries its command.
        for (const auto& p : view->Points()) {
            // Cleared points are left out; the check is about levels that a player can still tap.
            if (!p->gameObject().activeSelf()) continue;
            EXPECT_EQ(Command(p), "68005") << c.what;
        }
    }
    // A second update while the first still plays: no command is lost or emptied.
    view->SetQXThriftData(Update({Level(1002, 0)}));
    // No frame has been stepped since the update above, so the clear of 1002 is still playing. The
    // new command must nevertheless reach 1003 once the clear is over.
    view->SetQXThriftData(Update({Level(1003, kLook, "68020")}));
    Frames(kClearFrames);
    EXPECT_TRUE(view->TapsEnabled());
    EXPECT_EQ(Command(view->Point(1003)), "68020");
    // A tap on a level of command "-9999" takes its award; its ids go with it.
    view->Point(1003)->UpdateData(*Level(1003, kLook, "-9999"));
    // Whatever was sent earlier is dropped, so the single request below can come from the tap
    // alone.
    Drain();
    view->Point(1003)->OnFunction();
    auto sent = SentOf<msg::QX8_DungeonRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), MainLevelView::kAward);
    EXPECT_EQ(sent[0]->get_Dungeon_id(), 5);
    // The expected 1 equals the index of the page that holds 1003 in FullMap.
    EXPECT_EQ(sent[0]->get_Dungeon_map_id(), 1);
    EXPECT_EQ(sent[0]->get_Dungeon_general_id(), 1003);
}

// Level -10001 is the boss here. Its clear has nothing to play, so all the changes happen inside
// the SetQXThriftData call and the test steps no frames before checking them.
TEST_F(MainLevelViewTest, ABossClearSkipsTheGroupAndItsFlagIsTheBossFlag) {
    auto view = OpenMap();
    ASSERT_TRUE(view);
    view->SetQXThriftData(Map({{0, {Level(-10001), Level(1002)}}}, {-10001}));
    auto boss = view->Point(-10001);
    ASSERT_TRUE(boss && boss->curFlag);
    // The flag's parent is what tells the two kinds apart: a boss carries it under kBossFlag, a
    // plain level under kFlag.
    auto bossParent = boss->RefData()->GetEngineElementTransform(LevelPointItem::kBossFlag);
    EXPECT_EQ(boss->curFlag->transform().parent().Get(), bossParent.Get());
    view->SetQXThriftData(Update({Level(-10001, 0), Level(1002)}));
    // No tween: hidden and the next target flagged at once.
    EXPECT_TRUE(view->TapsEnabled());
    EXPECT_FALSE(boss->gameObject().activeSelf());
    EXPECT_EQ(view->Flagged(), std::vector<int32_t>{1002});
    auto plain = view->Point(1002);
    auto plainParent = plain->RefData()->GetEngineElementTransform(LevelPointItem::kFlag);
    EXPECT_EQ(plain->curFlag->transform().parent().Get(), plainParent.Get());
}

// A change to a level without a point is written to its record, and the pager's later bind reads
// the record. This keeps an update from being lost for pages that are not bound when it arrives.
TEST_F(MainLevelViewTest, LevelsOffTheShownPagesChangeInTheRecordsThePagerBindsLater) {
    auto view = OpenMap();
    ASSERT_TRUE(view);
    view->SetQXThriftData(
        Map({{0, {Level(1001)}}, {1, {Level(1002)}}, {2, {Level(1003)}}}, {1001}));
    // The test depends on this: three pages but two instances, so the third page has no point yet.
    ASSERT_FALSE(view->Point(1003));
    // 1002 plays its clear; 1003 is on the third page, which no instance shows yet.
    view->SetQXThriftData(Update({Level(1002, 0), Level(1003, 0)}));
    // The clear of 1002 turns the taps off; 1003 has no point that could play one.
    EXPECT_FALSE(view->TapsEnabled());
    // The pager moves page 0's instance to the third page while taps are off.
    MovePage(*view, 0, 2);
    // Its instance has moved on to another page, so 1001 has no point until the pager comes back
    // to page 0.
    EXPECT_FALSE(view->Point(1001));
    ASSERT_TRUE(view->Point(1003));
    // Bound from a record that is already cleared, so it is hidden at once, without a clear of its
    // own.
    EXPECT_FALSE(view->Point(1003)->gameObject().activeSelf());
    Frames(kClearFrames);
    EXPECT_TRUE(view->TapsEnabled());
    // Back on page 0, 1001 has its own command and its flag.
    MovePage(*view, 0, 0);
    // The same instance showed 1003 in between, so the command and the flag must be taken afresh
    // from the record of 1001 and not be left over from the cleared level.
    EXPECT_EQ(Command(view->Point(1001)), "68005");
    EXPECT_EQ(view->Flagged(), std::vector<int32_t>{1001});
    // Clearing sets the template id of the record to 0 but keeps its old command, because the
    // update brought none.
    EXPECT_EQ(view->Record(1003)->get_TemplateID(), 0);
    EXPECT_EQ(view->Record(1003)->get_GotoCmd().value_or(""), "68005");
    // An index past the last page hides the instance.
    MovePage(*view, 1, 3);
    // With three pages the valid indexes are 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(view->Pages()[1]->gameObject().activeSelf());
}

// Each case clears levels with one attachment and counts three possible effects: the raised event,
// the marker object and the queued finish dialog. A case must cause its own effect and none of the
// others.
TEST_F(MainLevelViewTest, AttachmentsPlayOnceAfterTheClear) {
    auto view = OpenMap();
    ASSERT_TRUE(view);
    int raised = 0;
    int32_t icon = 0;
    // The handler gets this token as a weak pointer, so the token is kept in a local for the whole
    // test and the handler's owner stays alive while events are raised.
    auto token = std::make_shared<int>(0);
    GameEventHandler h(std::weak_ptr<const void>(token), [&](const InputPtr& in) {
        ++raised;
        icon = in->GetParam<int32_t>(0);
        return OutPtr{};
    });
    GameEventManager::Instance().Register(GameEventConst::DUNGEON_PASS_EVENT, h);
    // The queue holds the finish entry instead of playing it.
    auto& dialogs = DialogMgr::Instance();
    // The dialog manager is a singleton, so a changed threshold would carry over into later tests.
    // It is saved here and put back at the end.
    const int32_t threshold = dialogs.TopScenePriority();
    dialogs.SetTopScenePriority(DialogMgr::OpeningPriority);
    struct Case {
        const char* what;
        std::shared_ptr<msg::QX9_MapLevelAttachData> attach;
        int talks;
        bool marker;
        bool dialog;
    };
    // Broken JSON and the unknown kind 9 must do nothing at all, and still give the taps back
    // after the clear.
    const std::vector<Case> cases = {
        {"award marker", Attach(MainLevelView::kAwardMarker), 0, true, false},
        {"boss talk", Attach(MainLevelView::kBossTalk, R"({"bossGeneralIcon": 42})"), 1, false,
         false},
        {"malformed boss talk", Attach(MainLevelView::kBossTalk, "{broken"), 0, false, false},
        {"region finished", Attach(MainLevelView::kFinished), 0, false, true},
        {"unknown kind", Attach(9), 0, false, false},
    };
    for (const auto& c : cases) {
        // A new map brings back the levels the last round cleared. The counter and the dialog
        // queue start over as well, so a case counts just its own effects.
        view->SetQXThriftData(FullMap({1001, 1002}));
        raised = 0;
        dialogs.OnSingletonReset();
        // Two points cleared by one update: the attachment still plays once.
        view->SetQXThriftData(Update({Level(1001, 0), Level(1002, 0), Level(1003)}, c.attach));
        // The clear, then the marker's delay.
        Frames(kClearFrames + 8);
        EXPECT_TRUE(view->TapsEnabled()) << c.what;
        EXPECT_EQ(raised, c.talks) << c.what;
        // The icon keeps its value from an earlier round, so it is compared only when this round
        // is expected to raise the event.
        if (c.talks) {
            EXPECT_EQ(icon, 42) << c.what;
        }
        // The suffix belongs to an instantiated copy, so a source object plainly named
        // "AwardMarker" is not counted.
        const int markers = CountNamed(view->transform(), "AwardMarker(Clone)");
        EXPECT_EQ(markers, c.marker ? 1 : 0) << c.what;
        int finish = 0;
        // Entries are picked by priority, so other dialogs in the queue do not disturb the count.
        for (const auto& item : dialogs.Items())
            if (item->priority == MainLevelView::kFinishPriority) ++finish;
        EXPECT_EQ(finish, c.dialog ? 1 : 0) << c.what;
        // The marker lands and goes.
        Frames(20);
        EXPECT_EQ(CountNamed(view->transform(), "AwardMarker(Clone)"), 0) << c.what;
    }
    // The handler writes to locals of this test by reference, so it must be unregistered before
    // they go out of scope. The manager is shared and would otherwise keep calling it.
    GameEventManager::Instance().UnRegister(GameEventConst::DUNGEON_PASS_EVENT, h);
    dialogs.OnSingletonReset();
    dialogs.SetTopScenePriority(threshold);
}

// The icon is required and must be a whole JSON number that fits in 32 bits: "77" is a string,
// 77.5 is not whole, and 3e9 is above 2147483647. The talk and addVisitNum may be absent, but an
// addVisitNum out of range, such as 300, rejects the whole record even though its icon is good.
TEST_F(MainLevelViewTest, ABossTalkIsReadChecked) {
    struct Case {
        std::string json;
        bool reads;
        int32_t icon;
    };
    for (const auto& c : std::vector<Case>{
             {R"({"bossGeneralIcon": 77, "bossGeneralTalk": "Again!", "addVisitNum": 2})", true,
              77},
             {R"({"bossGeneralIcon": 77})", true, 77},
             {R"({"bossGeneralTalk": "no icon"})", false, 0},
             {R"({"bossGeneralIcon": "77"})", false, 0},
             {R"({"bossGeneralIcon": 99999999999})", false, 0},
             {R"({"bossGeneralIcon": 3e9})", false, 0},
             {R"({"bossGeneralIcon": 77.5})", false, 0},
             {R"({"bossGeneralIcon": 77, "addVisitNum": 300})", false, 0},
             {R"({"bossGeneralIcon": 77, "addVisitNum": 6e23})", false, 0},
             {"not json", false, 0},
             {"[1, 2]", false, 0},
             {"", false, 0}}) {
        auto talk = MainLevelView::ReadBossTalk(c.json);
        EXPECT_EQ(talk.has_value(), c.reads) << c.json;
        // A rejected record has no value to look into, so the icon is compared just for those that
        // read.
        if (talk) {
            EXPECT_EQ(talk->icon, c.icon) << c.json;
        }
    }
}

// The visit record hangs on the current level, 1001, and each case replaces the whole map. Stars
// and office exclude each other, so a case that shows one must also hide the other.
TEST_F(MainLevelViewTest, TheGeneralCardShowsTheVisitRecord) {
    auto view = OpenMap();
    ASSERT_TRUE(view);
    auto table = view->RefData();
    struct Case {
        const char* what;
        std::shared_ptr<msg::QX8_GeneralVisitResponse> visit;
        std::string progress;
        float ratio;
        bool stars;
    };
    // Three battles of ten give a bar of 3 / 10 = 0.3. Degree 1 with a maximum of 0 must give an
    // empty bar instead of a division by zero, while the text still prints both numbers.
    const std::vector<Case> cases = {
        {"not met: battles", Visit(0), "3/10", 0.3f, true},
        {"met, no degree maximum: empty bar", Visit(1), "1/0", 0.f, true},
        {"an office instead of stars", Visit(0, 2), "3/10", 0.3f, false},
    };
    for (const auto& c : cases) {
        auto level = Level(1001);
        level->set_VisitResponse(c.visit);
        view->SetQXThriftData(Map({{0, {level, Level(1002)}}}, {1001}));
        ASSERT_TRUE(view->CardRecord()) << c.what;
        EXPECT_TRUE(table->GetEngineElementSceneObject(MainLevelView::kCard)->activeSelf())
            << c.what;
        // The record's name is "Wen [b]". The label holds the opening bracket doubled, so that it
        // is drawn as a bracket and does not start a tag.
        EXPECT_EQ(Ext::GetText(*table, MainLevelView::kCardName), "Wen [[b]") << c.what;
        EXPECT_EQ(Ext::GetText(*table, MainLevelView::kCardProgress), c.progress) << c.what;
        EXPECT_FLOAT_EQ(Ext::GetSliderValue(*table, MainLevelView::kCardSlider), c.ratio) << c.what;
        EXPECT_EQ(table->GetEngineElementSceneObject(MainLevelView::kCardStars)->activeSelf(),
                  c.stars)
            << c.what;
        EXPECT_EQ(table->GetEngineElementSceneObject(MainLevelView::kCardOffice)->activeSelf(),
                  !c.stars)
            << c.what;
        if (c.stars) {
            // StarNum is 3, so three children of the star element must be active. With an office
            // the whole element is hidden and its children are not looked at.
            int shown = 0;
            for (auto* s :
                 table->GetEngineElementTransform(MainLevelView::kCardStars)->ChildrenRaw())
                shown += s->gameObject().activeSelf() ? 1 : 0;
            EXPECT_EQ(shown, 3) << c.what;
        }
    }
    // The current level is a plain award level: the card is the level's before it.
    auto before = Level(1001);
    before->set_VisitResponse(Visit(0));
    view->SetQXThriftData(Map({{0, {before, Level(1002, kLook, "-9999")}}}, {1002}));
    EXPECT_EQ(view->CardRecord()->get_Id(), 1001);
    // ...but never before the first level.
    view->SetQXThriftData(Map({{0, {Level(1002, kLook, "-9999")}}}, {1002}));
    EXPECT_EQ(view->CardRecord()->get_Id(), 1002);
    // The card has fallen back on 1002 itself, which carries no visit record, so there is nothing
    // to show and the card is hidden.
    EXPECT_FALSE(table->GetEngineElementSceneObject(MainLevelView::kCard)->activeSelf());
}

// The flying card is filled and shown within the call that starts the clear. It then shrinks to
// half size while it moves onto its target.
TEST_F(MainLevelViewTest, AClearedGeneralFliesToTheCardAsACard) {
    auto view = OpenMap();
    ASSERT_TRUE(view);
    auto table = view->RefData();
    auto level = Level(1001);
    level->set_VisitResponse(Visit(0));
    view->SetQXThriftData(Map({{0, {level, Level(1002)}}}, {1001}));
    auto fly = table->GetEngineElementSceneObject(MainLevelView::kFly);
    ASSERT_FALSE(fly->activeSelf());
    // The cleared level in this update has no visit record of its own, so the name and the icon
    // must come from the record that the map brought earlier.
    view->SetQXThriftData(Update({Level(1001, 0), Level(1002)}));
    EXPECT_TRUE(fly->activeSelf());
    EXPECT_EQ(Ext::GetText(*table, MainLevelView::kFlyName), "Wen [[b]");
    EXPECT_EQ(Ext::GetSpriteName(*table, MainLevelView::kFlyIcon), "4100");
    // Forty frames have to be enough for the flight to end; the scale and the position are
    // compared with a small tolerance because they are the result of a tween.
    Frames(40);
    EXPECT_NEAR(fly->transform().localScale().x, 0.5f, 1e-3);
    const auto goal = table->GetEngineElementTransform(MainLevelView::kFlyTarget)->position();
    EXPECT_NEAR(fly->transform().position().x, goal.x, 1e-2);
    EXPECT_NEAR(fly->transform().position().y, goal.y, 1e-2);
    // A level without a visit record sends no card.
    fly->SetActive(false);
    // The object was switched off by hand just before, so if it were active now, this update would
    // have caused it.
    view->SetQXThriftData(Update({Level(1002, 0)}));
    EXPECT_FALSE(fly->activeSelf());
}

// Where the level map's key 100 leads (constant 9025: the conquest map).
class ConquestStandIn : public QXSceneViewerNoneResponse {};

TEST_F(MainLevelViewTest, TheMiniChatSitsUnderElementHundredWhileTheMapShows) {
    // Set up before the map opens, because the map lends its anchor to the chat while opening.
    shell::test::ChatStandIn stand;
    auto& chat = stand.chat;
    auto view = OpenMap();
    ASSERT_TRUE(view);
    auto anchor = view->RefData()->GetEngineElementTransform(MainLevelView::kChatParent);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(chat->lent, std::vector<engine::Transform*>{anchor.Get()});
    // Opened again on another region: the anchor is lent once.
    view->Init(6, "Cold Ford");
    // A second Init on the same view must neither lend the anchor again nor take the chat back;
    // that happens once, when the scene closes.
    EXPECT_EQ(chat->lent.size(), 1u);
    EXPECT_EQ(chat->takenBack, 0);
    Stack().ClearAll();
    Frames(3);
    EXPECT_EQ(chat->takenBack, 1);
}

// The mini chat lent to the map lies clear of the levels' names and pictures and of the general's
// card, inside the map's page: over a name it left the level unreadable.
TEST_F(MainLevelViewTest, TheLentMiniChatLiesClearOfTheLevelsAndTheCard) {
    shell::test::ChatStandIn stand;
    auto view = OpenMap();
    ASSERT_TRUE(view);
    Items levels;
    for (int i = 0; i < 3; ++i) {
        // The levels stand at -400, 0 and 400, spread over the page's width, so the chat has to
        // keep clear of the left, the middle and the right.
        auto level = Level(1001 + i, kLook, "68005", static_cast<int16_t>(-400 + 400 * i));
        level->set_LevelName("Level " + std::to_string(i + 1));
        levels.push_back(level);
    }
    view->SetQXThriftData(Map({{0, levels}}, {1001}));
    Frames(4);
    auto anchor = view->RefData()->GetEngineElementTransform(MainLevelView::kChatParent);
    ASSERT_TRUE(anchor);
    // The mini chat's box (the chat's template 6005510: 520 x 90) as the chat puts it under the
    // lent anchor.
    auto box = engine::GameObject::Create("MiniChatBox");
    box->transform().SetParent(anchor.Get(), false);
    auto size = box->AddComponent<widgets::Widget>();
    size->set_width(520);
    size->set_height(90);
    Frames(1);
    const auto& root = view->transform();
    // All boxes are taken relative to the view's root, so that chat, points and card can be
    // compared in one space.
    const auto chat = widgets::CalculateRelativeWidgetBounds(root, box->transform());
    // A box without width would lie apart from nearly everything, and the checks below would pass
    // without testing much.
    ASSERT_GT(chat.size().x, 0);
    // Two boxes are apart when one ends before the other begins on at least one axis. Edges that
    // just touch count as apart.
    auto apart = [&chat](const widgets::Bounds& b) {
        return b.max.x <= chat.min.x || b.min.x >= chat.max.x || b.max.y <= chat.min.y ||
               b.min.y >= chat.max.y;
    };
    for (int32_t id : {1001, 1002, 1003}) {
        auto point = view->Point(id);
        ASSERT_TRUE(point) << id;
        const auto b = widgets::CalculateRelativeWidgetBounds(root, point->transform());
        EXPECT_TRUE(apart(b)) << id << " lies under the chat: " << b.min.x << "," << b.min.y << " "
                              << b.max.x << "," << b.max.y << " chat " << chat.min.x << ","
                              << chat.min.y << " " << chat.max.x << "," << chat.max.y;
    }
    auto card = view->RefData()->GetEngineElementTransform(MainLevelView::kCard);
    ASSERT_TRUE(card);
    // The levels here carry no visit record, so the card itself is not shown. Its place must still
    // be free for maps that show it.
    EXPECT_TRUE(apart(widgets::CalculateRelativeWidgetBounds(root, *card, true)));
    // Within the page's height, so it is seen whole.
    EXPECT_GE(chat.min.y, -300);
}

// The map opens deaf to touches for the lock time, names its region to the new-tag manager, and
// a close destroys it even when its scene row would cache it.
TEST_F(MainLevelViewTest, TheMapOpensDeafForAMomentAndACloseDestroysIt) {
    auto view = OpenMap();
    ASSERT_TRUE(view);
    EXPECT_EQ(shell::functions::NewTagMgr::Instance().DungeonId(), 5);
    auto camera = view->GetUICam();
    ASSERT_TRUE(camera);
    // The few frames that OpenMap stepped are shorter than the lock, so the camera must still be
    // off here.
    EXPECT_FALSE(camera->enabled());
    ::qx::testing::StepSeconds(GameCache::LOCK_UICAMERA_TIME + 0.1f, scenetest::kFrame);
    EXPECT_TRUE(camera->enabled());
    auto row = view->GetConfigure();
    ASSERT_TRUE(row);
    // The scene row is shared configuration, so its value is kept and written back at the end;
    // later tests would otherwise find this scene set to be cached.
    const int8_t configured = row->get_CacheInMemory();
    // Asks for caching, which the close has to override for this view without changing the row.
    row->set_CacheInMemory(1);
    view->OnBack();
    Frames(5);
    EXPECT_FALSE(Stack().Contain(MainLevelView::SceneId));
    EXPECT_FALSE(Stack().IsCached(MainLevelView::SceneId));
    EXPECT_EQ(row->get_CacheInMemory(), 1) << "the scene row keeps its setting";
    row->set_CacheInMemory(configured);
}

TEST_F(MainLevelViewTest, KeyHundredRunsTheConstantsGotoAndOtherKeysNothing) {
    engine::ComponentTypes::RegisterOnce<ConquestStandIn>("ConquestStandIn");
    // Registered before either key is tried, so a wrong jump by key 101 would find a scene to open
    // and be noticed.
    loader->Add(68020, scenetest::ScreenJson("ConquestStandIn"));
    auto view = OpenMap();
    ASSERT_TRUE(view);
    // Called directly and not by a click, so it is the key itself that leads nowhere and not the
    // touch lock.
    view->OnFunction(101);
    Frames(5);
    EXPECT_FALSE(Stack().Contain(68020));
    ::qx::testing::StepSeconds(GameCache::LOCK_UICAMERA_TIME + 0.1f, scenetest::kFrame);
    auto button = view->gameObject().transform().Find("ReturnToWorld");
    ASSERT_TRUE(button);
    // A real click needs a camera that listens to touches, which is why the lock time was stepped
    // first.
    auto hit = widgets::SimulatedInput::Click(
        PathOf(engine::Ref<engine::GameObject>(&button->gameObject())));
    // The scene could also open by another way, so the click is checked on its own: nothing may
    // lie over the button.
    EXPECT_TRUE(hit.blockedBy.empty()) << hit.blockedBy;
    ::qx::testing::StepUntil([&] { return Stack().Contain(68020); }, 30, scenetest::kFrame);
    EXPECT_TRUE(Stack().Contain(68020));
}

// The map is a scene from edge to edge at every width: the page's picture over the whole height,
// the sky and the ground past its sides, never a dark fill; each level stands as a picture of
// its own, not an empty frame.
TEST_F(MainLevelViewTest, TheSceneFillsTheStageAndEveryLevelShowsItsPicture) {
    // The height stays at 720, so the second width leaves more room at the sides, which the fills
    // have to cover.
    for (int width : {1280, 1600}) {
        SCOPED_TRACE(width);
        // Set before the scene opens, so that it is laid out for this size from the start.
        engine::Screen::SetResolution(width, 720);
        auto view = OpenMap();
        ASSERT_TRUE(view);
        view->SetQXThriftData(FullMap({1001}));
        Frames(3);
        auto clip = view->gameObject().transform().Find("PagerClip");
        ASSERT_TRUE(clip);
        // The pager clips its pages, so a picture counts at a point only where this window reaches
        // as well.
        const auto window = layouttest::ClipBox(*clip->gameObject().GetComponent<widgets::Panel>());
        // The page's picture as drawn, and the plain fills behind it (a fill is no part the
        // layout reads, so its rectangle is taken here).
        std::vector<layouttest::Box> pictures;
        std::vector<std::pair<layouttest::Box, engine::Color>> fills;
        for (const auto& p : layouttest::ShownParts(view->gameObject()))
            if (p.go->name() == "Background") pictures.push_back(p.box);
        // Takes the objects whose name begins with "Backdrop". Nearly opaque ones alone count,
        // since a fill that lets through what lies behind it proves nothing about the colour seen.
        for (const auto& f : view->gameObject().GetComponentsInChildren<widgets::Widget>())
            // A bare widget draws nothing: a fill is a sprite that paints its colour.
            if (f->gameObject().name().rfind("Backdrop", 0) == 0 && f->finalAlpha() > 0.99f &&
                std::string(f->Kind()) != "Widget") {
                auto [lo, hi] = f->LocalRect();
                fills.emplace_back(layouttest::WorldBox(*f, lo, hi), f->color());
            }
        // Half the stage less 2 units, which puts the points below just inside its edges.
        const float w = widgets::UIRoot::activeWidth() / 2 - 2,
                    h = widgets::UIRoot::activeHeight() / 2 - 2;
        // The four corners and the middles of the four sides, where a gap between picture and
        // fills would show first.
        for (auto [x, y] : {std::pair{-w, h},
                            {0.f, h},
                            {w, h},
                            {-w, 0.f},
                            {w, 0.f},
                            {-w, -h},
                            {0.f, -h},
                            {w, -h}}) {
            const layouttest::Box at{x - 1, y - 1, x + 1, y + 1};
            bool scene = false;
            for (const auto& b : pictures) scene |= b.Overlaps(at, 0) && window.Overlaps(at, 0);
            // A fill counts if it is not dark. Its brightness is the weighted sum of red, green
            // and blue: a grey of 0.5 gives 0.5 and passes, a grey of 0.1 gives 0.1 and fails.
            for (const auto& [b, c] : fills)
                scene |= b.Overlaps(at, 0) && 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.25f;
            EXPECT_TRUE(scene) << "at (" << x << ", " << y << ")";
        }
        int looks = 0;
        for (const auto& t : view->gameObject().GetComponentsInChildren<widgets::Sprite>()) {
            if (t->gameObject().name() != "Tower") continue;
            ++looks;
            EXPECT_NE(t->spriteName(), "panel") << "a frame with nothing in it";
            EXPECT_FALSE(t->spriteName().empty());
        }
        // FullMap has three levels on its two bound pages. Without this count the loop above would
        // pass on a map that shows no level at all.
        EXPECT_EQ(looks, 3) << "the bound pages' levels";
        // The current level's "Fight" reads clear of the level's look.
        std::vector<layouttest::Box> towers, fights;
        for (const auto& p : layouttest::ShownParts(view->gameObject())) {
            auto parent = p.go->transform().parent();
            if (p.go->name() == "Tower") towers.push_back(p.box);
            if (p.label && parent && parent->gameObject().name() == "Attack")
                fights.push_back(p.box);
        }
        // Guards the loop below, which would check nothing if no caption were found.
        EXPECT_FALSE(fights.empty());
        for (const auto& f : fights)
            for (const auto& t : towers) EXPECT_FALSE(f.Overlaps(t)) << f.Text() << " " << t.Text();
        // The scene is closed before the next width, so that OpenMap builds a new one for that
        // size.
        Stack().ClearAll();
        Frames(2);
    }
    // The resolution is global and would stay at 1600 for the tests that follow.
    engine::Screen::SetResolution(1280, 720);
}

}  // namespace
}  // namespace qx::features::city::test
