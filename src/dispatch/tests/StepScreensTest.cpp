// The rows that feed screens on the real screen stack: dungeons, trade caravans, the clan copy,
// barbarians, a general's award and the godhead operations.
#include <gtest/gtest.h>

#include "StepFixture.h"
#include "app/QXUserInfo.h"
#include "data/tests/EmptyConstData.h"
#include "network/GameCache.h"
#include "network/GameEventManager.h"
#include "protocol/ClanFightCopyInstance.h"
#include "protocol/ClanFightPointResponse.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/QX8_ArtifactMakeResponse.h"
#include "protocol/QX8_ClanFightBarbariansInfo.h"
#include "protocol/QX8_ClanFightBarbariansRequest.h"
#include "protocol/QX8_ClanFightBarbariansResponse.h"
#include "protocol/QX8_ClanFightCopyRequest.h"
#include "protocol/QX8_ClanFightCopyResponse.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "protocol/QX8_DungeonResponse.h"
#include "protocol/QX8_GenralAwardResponse.h"
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/DialogMgr.h"

namespace qx::dispatch::steptest {
namespace {

// ---- 319

using DungeonRoute = StepFixture;

// A row opens some screens, routes one record 319 and compares the whole journal, order included.
// The first row opens both the main level and the city map for type 1 but expects only "68040
// record 1", so it also proves that the city map stays silent for that type.
TEST_F(DungeonRoute, AnswerTypeChoosesTheScreens) {
    struct Case {
        const char* what;
        int8_t respType;
        bool withDungeon;
        std::vector<int32_t> open;
        std::vector<std::string> journal;
        // Screens that must be open at the end. An empty list checks nothing about them.
        std::vector<int32_t> openAfter;
    };
    // Types 1 and 2 can reach several screens in one go, as with type 2, which logs "68040 record
    // 2" and then "68004 panel 2". Types 4 and 5 need no screen beforehand, because the answer
    // opens its own. Type 6 is taken by the single-city map but ignored by the city map and the
    // dungeon panel.
    const std::vector<Case> cases = {
        {"main level", 1, false, {kMainLevelViewId, kDungeonCityViewId}, {"68040 record 1"}, {}},
        {"main level closed", 6, false, {kDungeonCityViewId}, {}, {}},
        {"main level and the open suppression tip",
         2,
         false,
         {kMainLevelViewId, kSuppressTipViewId},
         {"68040 record 2", "68013 record 2"},
         {}},
        {"the dungeon panel's maps", 1, false, {kDungeonPanelId}, {"68004 panel 1"}, {}},
        {"the dungeon panel's fight beside the main level",
         2,
         false,
         {kMainLevelViewId, kDungeonPanelId},
         {"68040 record 2", "68004 panel 2"},
         {}},
        {"the dungeon panel leaves kind 6", 6, false, {kDungeonPanelId}, {}, {}},
        {"suppression tip opens", 4, false, {}, {"68013 record 4"}, {kSuppressTipViewId}},
        {"suppression result opens", 5, false, {}, {"68015 record 5"}, {kSuppressResultsTipId}},
        {"city map", 3, false, {kMainLevelViewId, kDungeonCityViewId}, {"68010 record 3"}, {}},
        {"any other type goes to the city map",
         7,
         false,
         {kMainLevelViewId, kDungeonCityViewId},
         {"68010 record 7"},
         {}},
        {"driven out", 19, true, {kDungeonCityViewId}, {"6800701 [dungeon]"}, {}},
        {"driven out without a dungeon", 19, false, {kDungeonCityViewId}, {}, {}},
        {"the single-city map's points beside the level map",
         1,
         false,
         {kMainLevelViewId, kSingleCityViewId},
         {"68040 record 1", "97418 record 1"},
         {}},
        {"a chest taken on the single-city map",
         6,
         false,
         {kSingleCityViewId},
         {"97418 record 6"},
         {}},
        {"any other type goes to the single-city map too",
         7,
         false,
         {kSingleCityViewId},
         {"97418 record 7"},
         {}},
    };
    // Declared outside the loop so that it listens during every row. The "driven out" row expects
    // its event in the same journal that the screens write to.
    EventLog events({GameEventConst::SATRAP_DRIVEOUT});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a screen left open by the row before would take this row's record too and
        // add entries to the journal.
        Stack().ClearAll();
        Frames(2);
        for (int32_t id : c.open) OpenScreen(id);
        msg::QX8_DungeonAllResponse record;
        record.set_RespType(c.respType);
        // The field stays unset in the other rows. For type 19 that is the difference between one
        // event and none.
        if (c.withDungeon) record.set_DungeonResponse(std::make_shared<msg::QX8_DungeonResponse>());
        Route(319, record);
        EXPECT_EQ(Settle(), c.journal);
        for (int32_t id : c.openAfter) EXPECT_TRUE(IsOpen(id)) << id;
    }
    // An empty message throws for 319, unlike the other routes tested below, where RouteNone
    // passes and leaves no trace.
    EXPECT_THROW(RouteNone(319), NullReferenceException);
}

// ---- 339

using TradeRoute = StepFixture;

// The caravans reach the city map only when it is open and the type is 4. The list and the single
// caravan are independent of each other; with both present the list is logged first, as "trade
// list 2" for its two entries and then "trade one".
TEST_F(TradeRoute, CityMapShowsTheCaravansOfType4) {
    struct Case {
        const char* what;
        bool open;
        int8_t respType;
        bool list;
        bool single;
        std::vector<std::string> journal;
    };
    const std::vector<Case> cases = {
        {"both", true, 4, true, true, {"68010 trade list 2", "68010 trade one"}},
        {"the list only", true, 4, true, false, {"68010 trade list 2"}},
        {"the current one only", true, 4, false, true, {"68010 trade one"}},
        {"another type", true, 3, true, true, {}},
        {"the map closed", false, 4, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stack().ClearAll();
        Frames(2);
        if (c.open) OpenScreen(kDungeonCityViewId);
        msg::QX8_TradeCaravanListResponse record(c.respType);
        // Each part is set only when the row asks for it, so a false flag means an absent field,
        // not an empty list.
        if (c.list)
            record.set_TradeCaravanResponseList(std::make_shared<std::vector<steps::TradeRecord>>(
                std::vector{std::make_shared<msg::QX8_TradeCaravanResponse>(),
                            std::make_shared<msg::QX8_TradeCaravanResponse>()}));
        if (c.single)
            record.set_TradeCaravanResponse(std::make_shared<msg::QX8_TradeCaravanResponse>());
        Route(339, record);
        EXPECT_EQ(TakeJournal(), c.journal);
    }
    RouteNone(339);
    EXPECT_TRUE(TakeJournal().empty());
}

// ---- 373

constexpr int32_t kOwnUser = 4242;
// Needs only to differ from kOwnUser. It comes back in the journal, as in "room kick 77".
constexpr int32_t kOtherUser = 77;

// In the rows below, state 1 is a room to show and state 2 a fight start. A fight is entered only
// if the point is set as well, so leaving it out gives a start that must do nothing.
std::shared_ptr<msg::ClanFightCopyInstance> Room(int32_t instance, int8_t state, bool point) {
    auto r = std::make_shared<msg::ClanFightCopyInstance>();
    r->set_InstanceId(instance);
    r->set_State(state);
    if (point) r->set_ClanFightPointResponse(std::make_shared<msg::ClanFightPointResponse>(3));
    return r;
}

// A null room leaves the field unset. Times is fixed at 5, which is the last number in entries
// such as "room init 30 5".
msg::QX8_ClanFightCopyResponse CopyAnswer(int8_t respType, int32_t user, int32_t instance,
                                          std::shared_ptr<msg::ClanFightCopyInstance> room) {
    msg::QX8_ClanFightCopyResponse r(respType);
    r.set_User_id(user);
    r.set_InstanceId(instance);
    r.set_Times(5);
    if (room) r.set_ClanFightCopyInstance(std::move(room));
    return r;
}

// Supplies an own user id to tell "I" from "another" and a fake fight control that records entries
// and keeps the callbacks passed to it.
class ClanCopyRoute : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        // Set before any record is routed, because the answers are judged by comparing their
        // User_id with this value.
        QXUserInfo::GameUserId() = kOwnUser;
        QXServices::Instance().Regist<IClanFightCtrl>(ctrl_);
    }
    // GoogleTest builds a new fixture object for each test, so the entry count and the stored
    // callbacks don't carry over from one test to the next.
    std::shared_ptr<FakeClanFightCtrl> ctrl_ = std::make_shared<FakeClanFightCtrl>();
};

// Leaving (6) closes the room only if both the user and the instance match: own user with 30
// against a shown 30 closes it, while own user with 31 logs "room kick 4242" and keeps it open.
// Being kicked (7) looks at the user alone, so own user with 31 closes the room showing 30.
TEST_F(ClanCopyRoute, RoomAnswersCloseKickOrInitTheRoom) {
    struct Case {
        const char* what;
        bool roomOpen;
        int32_t shownInstance;  // the room's instance, 0 for none
        msg::QX8_ClanFightCopyResponse record;
        std::vector<std::string> journal;
        bool roomOpenAfter;
    };
    // For type 11 with state 1, an open room is initialised whoever the user is, but a closed one
    // is opened only for the own user. A state 2 record leaves the room alone, and both such rows
    // lack something the entry needs: one the own user, the other the point.
    const std::vector<Case> cases = {
        {"I left my room", true, 30, CopyAnswer(6, kOwnUser, 30, nullptr), {"room close"}, false},
        {"another left my room",
         true,
         30,
         CopyAnswer(6, kOtherUser, 30, nullptr),
         {"room kick 77"},
         true},
        {"I left another room",
         true,
         30,
         CopyAnswer(6, kOwnUser, 31, nullptr),
         {"room kick 4242"},
         true},
        {"left with no room open", false, 0, CopyAnswer(6, kOwnUser, 30, nullptr), {}, false},
        {"I was kicked", true, 30, CopyAnswer(7, kOwnUser, 31, nullptr), {"room close"}, false},
        {"another was kicked",
         true,
         30,
         CopyAnswer(7, kOtherUser, 30, nullptr),
         {"room kick 77"},
         true},
        {"kicked with no room open", false, 0, CopyAnswer(7, kOwnUser, 30, nullptr), {}, false},
        {"room state into the open room",
         true,
         30,
         CopyAnswer(11, kOtherUser, 30, Room(30, 1, false)),
         {"room init 30 5"},
         true},
        {"my room state opens the room",
         false,
         0,
         CopyAnswer(11, kOwnUser, 32, Room(32, 1, false)),
         {"room init 32 5"},
         true},
        {"another's room state does not",
         false,
         0,
         CopyAnswer(11, kOtherUser, 32, Room(32, 1, false)),
         {},
         false},
        {"a room state without room",
         true,
         30,
         CopyAnswer(11, kOtherUser, 30, nullptr),
         {"room init none 5"},
         true},
        {"another's fight start",
         true,
         30,
         CopyAnswer(11, kOtherUser, 30, Room(30, 2, true)),
         {},
         true},
        {"a fight start without point",
         true,
         30,
         CopyAnswer(11, kOwnUser, 30, Room(30, 2, false)),
         {},
         true},
        {"other types", true, 30, CopyAnswer(3, kOwnUser, 30, Room(30, 1, false)), {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stack().ClearAll();
        Frames(2);
        if (c.roomOpen) {
            // The typed pointer is dereferenced below, so a failed open has to end the test here
            // through ASSERT.
            auto* room = OpenScreen<FakeRoom>(kDuplicateRoomViewId);
            ASSERT_NE(room, nullptr);
            // This is the instance that a type 6 answer is compared with.
            if (c.shownInstance) room->shown = Room(c.shownInstance, 1, false);
        }
        Route(373, c.record);
        EXPECT_EQ(Settle(30), c.journal);
        EXPECT_EQ(IsOpen(kDuplicateRoomViewId), c.roomOpenAfter);
        // No row may enter a fight, not even the two with state 2.
        EXPECT_EQ(ctrl_->entries, 0);
    }
    RouteNone(373);
    EXPECT_TRUE(Settle().empty());
}

// With the main screen open, the route must do nothing at all: no kick, no close, no entry and no
// request, even though the room is open too and would otherwise react.
TEST_F(ClanCopyRoute, OpenMainScreenTakesEveryAnswerItself) {
    OpenScreen(kDuplicateMainViewId);
    OpenScreen(kDuplicateRoomViewId);
    for (int8_t type : std::vector<int8_t>{6, 7, 11}) {
        SCOPED_TRACE(static_cast<int>(type));
        // An own fight start with a point, which for type 11 would enter the dungeon if the main
        // screen were closed.
        Route(373, CopyAnswer(type, kOwnUser, 30, Room(30, 2, true)));
        // Another user's room state, which would initialise the open room if the main screen were
        // closed.
        Route(373, CopyAnswer(type, kOtherUser, 30, Room(30, 1, false)));
    }
    // Not even the record's class is looked at.
    RouteNone(373, std::make_shared<msg::QX8_DungeonAllResponse>());
    EXPECT_TRUE(Settle(30).empty());
    EXPECT_TRUE(IsOpen(kDuplicateRoomViewId));
    EXPECT_EQ(ctrl_->entries, 0);
    EXPECT_TRUE(Sent().empty());
}

// Follows one fight from the start answer, through the delayed entry, to the requests sent by the
// join, recall and exit callbacks, and then checks when leaving brings the main screen back.
TEST_F(ClanCopyRoute, FightStartEntersTheDungeonLaterAndItsAnswersSendTheCopyRequest) {
    Route(373, CopyAnswer(11, kOwnUser, 30, Room(30, 2, true)));
    // The screens change meanwhile: the entry still comes, after 0.6 s and not before.
    Stack().ClearAll();
    // The two steps enclose the 0.6 s delay: nothing has happened at 0.5 s, and the entry is there
    // by 0.7 s.
    testing::StepSeconds(0.5, scenetest::kFrame);
    EXPECT_EQ(ctrl_->entries, 0);
    testing::StepSeconds(0.2, scenetest::kFrame);
    // The callbacks called below are set by the entry, so the test must stop here if it didn't
    // come.
    ASSERT_EQ(ctrl_->entries, 1);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ctrl enter point"}));

    (*ctrl_->join)(30, std::make_shared<std::vector<int32_t>>(std::vector{4, 5}));
    (*ctrl_->recall)(30);
    // With the flag off, exit still sends its request but must not reopen the main screen.
    GameCache::CloseDuplicateMainViewOpen = false;
    (*ctrl_->exit)(30);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    // The request types in calling order: 8 for join, 9 for recall, 13 for exit.
    const std::vector<int8_t> ops = {8, 9, 13};
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].type, 209);
        const auto r = Body<msg::QX8_ClanFightCopyRequest>(sent[i]);
        EXPECT_EQ(r.get_ReqType(), ops[i]);
        EXPECT_EQ(r.get_InstanceId(), 30);
        // Only join carries troops. The other two must leave the field unset, not send an empty
        // list.
        EXPECT_EQ(r.__isset.troopsIdList, i == 0);
    }
    EXPECT_EQ(*Body<msg::QX8_ClanFightCopyRequest>(sent[0]).get_TroopsIdList(),
              (std::vector<int32_t>{4, 5}));
    // Reopening takes two frames when the flag is on, so four are enough to show that it isn't
    // coming.
    Frames(4);
    EXPECT_FALSE(IsOpen(kDuplicateMainViewId));

    // The main screen started the fight: leaving reopens it two frames later.
    GameCache::CloseDuplicateMainViewOpen = true;
    // Drops the earlier load requests, so that the count below covers only what this exit causes.
    loader->requests.clear();
    (*ctrl_->exit)(30);
    // Exit uses the flag up; if it stayed on, a later exit would reopen the screen as well.
    EXPECT_FALSE(GameCache::CloseDuplicateMainViewOpen);
    // The three earlier requests were taken by the Sent() call above, so this one belongs to the
    // second exit.
    EXPECT_EQ(Sent().size(), 1u);
    // One frame is still too early: the loader must not have been asked for the screen yet.
    engine::Loop::Step(scenetest::kFrame);
    EXPECT_EQ(loader->Count(kDuplicateMainViewId), 0);
    // The wait has a limit, so the check after it is what fails if the screen didn't open.
    testing::StepUntil([&] { return IsOpen(kDuplicateMainViewId); }, 10, scenetest::kFrame);
    EXPECT_TRUE(IsOpen(kDuplicateMainViewId));
}

// ---- 385

class FixedTexts : public data::test::EmptyConstData {
  public:
    std::map<int32_t, std::string> texts;
    // Returns a reference, so an unknown id must yield a lasting empty string and not a temporary.
    // Looking up with find also keeps unknown ids from being added to the map.
    const std::string& Get(int32_t id) override {
        auto it = texts.find(id);
        return it == texts.end() ? empty_ : it->second;
    }
};

// Shared by the award and godhead tests, which both compare texts taken from the constant data.
class TextRoute : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        // Text 9014 is a template: each -1 in it stands where the general's id goes.
        texts_->texts = {{9014, "[{\"sid\":160002,\"id\":-1},{\"g\":-1}]"},
                         {6205, "A general awaits"},
                         {6232, "Identify"},
                         {6233, "Recast"},
                         {6234, "Result"}};
        QXServices::Instance().Regist<IConstData>(texts_);
        // The dialog manager is a singleton that outlives a test, so dialogs left by an earlier
        // one would upset the item count.
        DialogMgr::Instance().OnSingletonReset();
    }
    std::shared_ptr<FixedTexts> texts_ = std::make_shared<FixedTexts>();
};

using AwardRoute = TextRoute;

// Both -1 marks become the general's id. The id -10 is a telling choice because it contains "-1"
// itself: a replacement that scanned its own output again would turn "-10" into "-100".
TEST_F(AwardRoute, Type99AsksToGoToTheGeneral) {
    msg::QX8_GenralAwardResponse record(99);
    record.set_Genral_id(-10);
    Route(385, record);
    const auto& items = DialogMgr::Instance().Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->componentId, DialogMgr::ConfirmComponentId);
    // The cast gives null if the dialog carries another kind of data, which the ASSERT catches
    // before the fields are read.
    auto confirm = std::dynamic_pointer_cast<msg::ConfirmmationResponse>(items[0]->data);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->get_Content(), "A general awaits");
    EXPECT_EQ(confirm->get_GotoCmd(), "[{\"sid\":160002,\"id\":-10},{\"g\":-10}]");

    // Removes the first dialog, so the final check shows that neither type 98 nor an empty message
    // adds one.
    DialogMgr::Instance().OnSingletonReset();
    Route(385, msg::QX8_GenralAwardResponse(98));
    RouteNone(385);
    EXPECT_TRUE(DialogMgr::Instance().Items().empty());
}

// ---- 386

class BarbarianRoute : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        QXServices::Instance().Regist<IClanFightCtrl>(ctrl_);
    }
    std::shared_ptr<FakeClanFightCtrl> ctrl_ = std::make_shared<FakeClanFightCtrl>();
    // As a member it listens from before the test body until the fixture is destroyed, so every
    // event of every row is journaled.
    EventLog events_{
        {GameEventConst::BARBARIAN_INIT, GameEventConst::UPDATE_BARARIAN_PROGRESS,
         GameEventConst::UPDATE_BARARIAN_PROGRESS_OUR, GameEventConst::VISIBLE_BARARIAN_INVADE_TIME,
         GameEventConst::THANK_BARBARIAN_ALLYFREND, GameEventConst::COLLECTED_BARBARIAN_AWARD,
         GameEventConst::COLLECTED_DEFEND_BARBARIAN_AWARD}};
};

// The npc number serves to tell records apart in the journal: Info(3, 11) appears as "info 11".
std::shared_ptr<msg::QX8_ClanFightBarbariansInfo> Info(int8_t state, int32_t npcs) {
    auto i = std::make_shared<msg::QX8_ClanFightBarbariansInfo>();
    i->set_State(state);
    i->set_Npc_num(npcs);
    return i;
}

// Each type raises its own events in a fixed order. Type 20 depends on which infos are present:
// attack progress first, then the countdown if the attack state is 3, then defence progress with
// the building id.
TEST_F(BarbarianRoute, AnswerTypesRaiseTheirEvents) {
    struct Case {
        const char* what;
        msg::QX8_ClanFightBarbariansResponse record;
        std::vector<std::string> journal;
    };
    // Every record gets a countdown of 90 and building 606, so a row whose journal lacks them
    // shows that the type or state decides, not a missing value.
    auto make = [](int8_t type) {
        msg::QX8_ClanFightBarbariansResponse r(type);
        r.set_Dungeon_build_id(606);
        r.set_Countdown(90);
        return r;
    };
    auto progress = make(20);
    progress.set_AttackInfo(Info(3, 11));
    progress.set_DefensiveInfo(Info(1, 12));
    auto attackOnly = make(20);
    // State 1 here, so the countdown event must stay away although the record holds 90.
    attackOnly.set_AttackInfo(Info(1, 13));
    auto defenceOnly = make(20);
    defenceOnly.set_DefensiveInfo(Info(1, 14));
    auto thanks = make(5);
    thanks.set_DungeonAllyUserList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>>(
            std::vector{std::make_shared<msg::QX8_DungeonAllyUserResponse>()}));
    const std::vector<Case> cases = {
        {"init", make(0), {"680101301 [barbarians 0]"}},
        {"attack award", make(4), {"680101306"}},
        {"defence award", thanks, {"680101307 [606]", "680101305 [allies 1]"}},
        {"revenge countdown",
         progress,
         {"680101302 [info 11]", "680101304 [90]", "680101303 [606, info 12]"}},
        {"attack progress", attackOnly, {"680101302 [info 13]"}},
        {"defence progress", defenceOnly, {"680101303 [606, info 14]"}},
        {"other types", make(7), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each row, so a log line from the revenge row can't be found in a later
        // one.
        testing::LogCapture capture;
        Route(386, c.record);
        EXPECT_EQ(TakeJournal(), c.journal);
        const auto all = capture.All();
        // Compares two truths, so the countdown line must appear in the revenge row and be absent
        // from all others. The attack info is tested before its state is read, because most rows
        // have none.
        EXPECT_EQ(all.find("蛮族复仇倒计时:90") != std::string::npos,
                  c.record.get_RespType() == 20 && c.record.get_AttackInfo() &&
                      c.record.get_AttackInfo()->get_State() == 3);
    }
    // A record of another class and an empty message must both pass without raising an event.
    RouteNone(386, std::make_shared<msg::QX8_DungeonAllResponse>());
    RouteNone(386);
    EXPECT_TRUE(TakeJournal().empty());
}

// Type 1 enters through the control with no waiting step in the test, while a 373 fight start
// comes only after 0.6 s. The flag follows IsFight: 1 sets it and 0 clears it.
TEST_F(BarbarianRoute, EnteringReusesItsCallbacksWhichSendTheBarbarianRequest) {
    auto enter = [](int8_t fight) {
        msg::QX8_ClanFightBarbariansResponse r(1);
        r.set_IsFight(fight);
        r.set_ClanFightPointResponse(std::make_shared<msg::ClanFightPointResponse>(8));
        return r;
    };
    Route(386, enter(1));
    EXPECT_TRUE(GameCache::IsNotAttackBarbarian);
    // Keeps the addresses, not copies: after the second entry they must be the very same callback
    // objects.
    const auto* join = ctrl_->join;
    const auto* recall = ctrl_->recall;
    const auto* exit = ctrl_->exit;
    Route(386, enter(0));
    EXPECT_FALSE(GameCache::IsNotAttackBarbarian);
    EXPECT_EQ(ctrl_->entries, 2);
    EXPECT_EQ(ctrl_->join, join);
    EXPECT_EQ(ctrl_->recall, recall);
    EXPECT_EQ(ctrl_->exit, exit);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ctrl enter point", "ctrl enter point"}));

    (*join)(40, std::make_shared<std::vector<int32_t>>(std::vector{1, 2, 3}));
    (*recall)(41);
    (*exit)(42);
    // Exit also tells the control to leave. Join and recall only send their requests.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ctrl exit"}));
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    // Type and instance for join, recall and exit. Each call used a different instance, so
    // mixed-up callbacks would show.
    const std::vector<std::pair<int8_t, int32_t>> expected = {{2, 40}, {3, 41}, {9, 42}};
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].type, 222);
        const auto r = Body<msg::QX8_ClanFightBarbariansRequest>(sent[i]);
        EXPECT_EQ(r.get_ReqType(), expected[i].first);
        EXPECT_EQ(r.get_InstanceId(), expected[i].second);
        // The callbacks fill in only the type and the instance, plus the troops for join, so these
        // fields keep 0.
        EXPECT_EQ(r.get_DungeonId(), 0);
        EXPECT_EQ(r.get_Dungeon_build_id(), 0);
        EXPECT_EQ(r.get_UserId(), 0);
        EXPECT_EQ(r.__isset.troopsIdList, i == 0);
    }
    EXPECT_EQ(*Body<msg::QX8_ClanFightBarbariansRequest>(sent[0]).get_TroopsIdList(),
              (std::vector<int32_t>{1, 2, 3}));
}

// ---- 391

std::shared_ptr<msg::QX8_WuQiBagResponse> WuQi(int32_t instance, int8_t identifyState) {
    // In the recast rows, state 1 marks the original item as identified and state 2 as not
    // identified.
    auto w = std::make_shared<msg::QX8_WuQiBagResponse>();
    w->set_Instance_id(instance);
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_IdentifyState(identifyState);
    w->set_Detail(d);
    return w;
}

using GodheadRoute = TextRoute;

// Types 8, 9 and 20 show the identify item and differ only in their buttons. Type 22 shows the
// original item instead: with 62 as the result and 63 as the original, the journal has "item 63"
// and then "recast 62". Without a result it falls back to the identify title, and without an
// original too it shows "item none".
TEST_F(GodheadRoute, AnswersSetUpTheOperationScreen) {
    auto consume = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::vector{std::make_shared<msg::QX8_ResourceResponse>(1)});
    // A null item leaves its field unset, which is how the rows express "no result" and "nothing".
    // All records share one consume list.
    auto answer = [&](int8_t type, const std::shared_ptr<msg::QX8_WuQiBagResponse>& identify,
                      const std::shared_ptr<msg::QX8_WuQiBagResponse>& org) {
        msg::QX8_ArtifactMakeResponse r(type);
        r.set_UserId(515);
        if (identify) r.set_IdentifyResource(identify);
        if (org) r.set_OrgResource(org);
        r.set_ConsumeResource(consume);
        return r;
    };
    // Builds the journal common to the three identify types, so that a row states only which of
    // buttons 9, 3 and 10 are on.
    auto identify = [](bool b9, bool b3, bool b10) {
        return std::vector<std::string>{"user 515",
                                        "title1 Identify",
                                        "item 61",
                                        "label102 off",
                                        std::string("button9 ") + (b9 ? "on" : "off"),
                                        std::string("button3 ") + (b3 ? "on" : "off"),
                                        std::string("button10 ") + (b10 ? "on" : "off")};
    };
    struct Case {
        const char* what;
        msg::QX8_ArtifactMakeResponse record;
        std::vector<std::string> journal;
    };
    const std::vector<Case> cases = {
        {"identify 8", answer(8, WuQi(61, 0), nullptr), identify(false, true, true)},
        {"identify 9", answer(9, WuQi(61, 0), nullptr), identify(true, false, false)},
        {"identify 20", answer(20, WuQi(61, 0), nullptr), identify(false, false, true)},
        {"recast with a result, identified",
         answer(22, WuQi(62, 0), WuQi(63, 1)),
         {"item 63", "title1 Recast", "title2 Result", "recast 62", "node2 on", "node301 on",
          "node300 off", "button12 on", "button13 on", "state 8 0", "button5 off", "button7 off",
          "label102 off", "consume 1 20", "function 5"}},
        {"recast without a result, not identified",
         answer(22, nullptr, WuQi(63, 2)),
         {"item 63", "title1 Identify", "button3 on", "button10 on", "state 15 -300", "button16 on",
          "label102 off", "consume 1 22"}},
        {"recast of nothing",
         answer(22, nullptr, nullptr),
         {"item none", "title1 Identify", "button3 on", "button10 on", "state 15 -300",
          "button16 on", "label102 off", "consume 1 22"}},
        {"other types", answer(21, WuQi(61, 0), WuQi(63, 1)), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stack().ClearAll();
        Frames(2);
        // Empties the journal after the old screen is cleared, so that the check right after Route
        // sees only what this record caused.
        TakeJournal();
        Route(391, c.record);
        EXPECT_TRUE(TakeJournal().empty());  // only once the screen has loaded
        EXPECT_EQ(Settle(), c.journal);
        // The screen must open exactly when the row expects entries, so type 21 must leave it
        // closed even with both items set.
        EXPECT_EQ(IsOpen(kGodheadOpertaionViewId), !c.journal.empty());
    }
    RouteNone(391);
    EXPECT_TRUE(Settle().empty());
}

}  // namespace
}  // namespace qx::dispatch::steptest
