// The clan copy dungeon from its content templates, fed by the dev world's decoded answers: the
// main screen's instances and poll, a room's wait panel (members, kick, invite cooldown) and the
// fight it starts on the battle screen with the copy's own join, recall and exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/QXUserInfo.h"
#include "app/SecondUpdater.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/Camera.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/dungeon/DuplicateViews.h"
#include "features/clanwar/tests/CaptainClan.h"
#include "features/clanwar/tests/ElementReads.h"
#include "network/GameCache.h"
#include "protocol/QX8_ClanFightCopyRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "shell/tests/LentChat.h"
#include "state/player/PlayerMgr.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using devserver::ClanwarWorld;
using devserver::LoginRoad;
using engine::Ref;

// As the lists test needs it, plus the user id, which a kick uses to name the member. The order is
// kind, instance, user, copy, and the brace lists below rely on it.
struct Copy {
    int8_t kind;
    int32_t instance, user, copy;
    bool operator==(const Copy&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Copy& c) {
    // Cast so that the int8_t prints as a number and not as a character.
    return o << "{kind " << int(c.kind) << " instance " << c.instance << " user " << c.user
             << " copy " << c.copy << "}";
}

class DuplicateTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        BeCaptainInClan();
        // The flag is static and starting a fight sets it, so it would carry over from one test to
        // the next. It is cleared on both sides of a test: here for a known start, in TearDown so
        // that later suites find it down.
        GameCache::CloseDuplicateMainViewOpen = false;
    }
    void TearDown() override {
        // Leaves the battle the test may have started while the base fixture's surroundings still
        // exist.
        ClanFightCtrl::Instance().OnExit();
        GameCache::CloseDuplicateMainViewOpen = false;
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    // The battle screen is among them because starting a copy from its room leads there.
    std::vector<int32_t> Templates() const override {
        return {DuplicateMainView::SceneId, DuplicateRoomView::SceneId,
                ClanFightBattleView::SceneId};
    }
    static std::vector<Copy> Copies(const std::vector<RequestWrapperPtr>& sent) {
        std::vector<Copy> out;
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightCopyRequest>(rw->request))
                out.push_back(
                    {r->get_ReqType(), r->get_InstanceId(), r->get_User_id(), r->get_CopyId()});
        return out;
    }
    // Opens the main screen and lets the world answer its first request. The whole list is
    // compared, so a second copy request on opening would fail as well.
    Ref<DuplicateMainView> OpenMain() {
        auto main = Open<DuplicateMainView>(DuplicateMainView::SceneId);
        // Without a screen there is nothing to serve; the callers' ASSERT reports the null.
        if (!main) return main;
        auto asked = Copies(Serve(world, LoginRoad::kCaptainRole));
        EXPECT_EQ(asked, (std::vector<Copy>{{copy::List, 0, 0, 0}}));
        Frames(3);
        return main;
    }
    // Enters through the first joined row, which in this world is the room the captain leads. It
    // needs OpenMain to have been served, since before the answer there is no row to index. The
    // wait ends when the room has its instance, not merely when it is open.
    Ref<DuplicateRoomView> EnterLedRoom(DuplicateMainView& main) {
        main.Joined()[0]->OnFunction();
        Serve(world, LoginRoad::kCaptainRole);
        return WaitFor<DuplicateRoomView>(DuplicateRoomView::SceneId,
                                          [](DuplicateRoomView& r) { return bool(r.Response()); });
    }

    ClanwarWorld world;
};

// A plain function of numbers, so it runs without the fixture and its world.
TEST(CopyBackgroundTest, TheJoinedBackgroundGrowsARowPerThreeInstances) {
    struct Case {
        size_t joined;
        float spacing;
        int32_t height;
    };
    // Three instances share a row, and each further row adds 110 plus the spacing to 130. Seven
    // make three rows: 130 + 2 x 120 = 370. The fractional cases pin the rounding, a half going to
    // the even number: 130 + 112.5 = 242.5 gives 242 and 130 + 113.5 = 243.5 gives 244. With none
    // joined the height stays at the base.
    const Case cases[] = {{1, 10, 130}, {3, 10, 130},   {4, 10, 250},   {6, 10, 250},
                          {7, 10, 370}, {4, 2.5f, 242}, {4, 3.5f, 244}, {0, 10, 130}};
    for (const auto& c : cases) {
        // Packs both inputs into one distinct number for the failure message: 4 joined with
        // spacing 2.5 reads 425.
        SCOPED_TRACE(c.joined * 100 + static_cast<size_t>(c.spacing * 10));
        EXPECT_EQ(copy::BackgroundHeight(c.joined, 130, 110, c.spacing), c.height);
    }
}

TEST_F(DuplicateTest, TheMainScreenSplitsJoinedInstancesFromTheOthersAndPolls) {
    // The instances' general icon (the world's 1001) as the general icons' preload leaves it.
    auto faces = engine::GameObject::Create("Faces")->AddComponent<widgets::Atlas>();
    // Stored before the screen opens, so the atlas is there by the time the rows are filled.
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), 1001, faces);
    auto main = OpenMain();
    ASSERT_TRUE(main);
    auto t = main->RefData();
    EXPECT_EQ(Text(*t, DuplicateMainView::kTimes),
              Format(ConstDict::Instance().Get(DuplicateMainView::kTimesText),
                     ClanwarWorld::kCopyTimesLeft));
    EXPECT_TRUE(Shown(*t, DuplicateMainView::kJoinedGroup));
    EXPECT_TRUE(Shown(*t, DuplicateMainView::kOthersGroup));
    EXPECT_TRUE(Shown(*t, DuplicateMainView::kBackground));
    auto back = t->GetEngineElement<widgets::Sprite>(DuplicateMainView::kBackground, false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->height(), 130) << "one joined instance: the base height";
    // Asserted, since the rows are indexed from here on. The split is by membership: the captain's
    // own room on one side, a room he is not in on the other.
    ASSERT_EQ(main->Joined().size(), 1u);
    ASSERT_EQ(main->Others().size(), 1u);
    EXPECT_EQ(main->Joined()[0]->Response->get_InstanceId(), ClanwarWorld::kLedRoom);
    EXPECT_EQ(main->Others()[0]->Response->get_InstanceId(), ClanwarWorld::kOtherRoom);
    auto it = main->Joined()[0]->RefData();
    EXPECT_EQ(Text(*it, DuplicateMainItem::kLeader), ClanwarWorld::kLeaderNames[0]);
    // The instance's general shows his face from the general icons' atlas.
    auto icon = it->GetEngineElement<widgets::Sprite>(DuplicateMainItem::kIcon, false);
    ASSERT_TRUE(icon);
    // Compared by identity with the atlas stored above: a different atlas that has a sprite of the
    // same name would not do.
    EXPECT_EQ(icon->ownAtlas(), faces);
    EXPECT_EQ(icon->spriteName(), QXGeneralIconLoader::GENERAL_ICON_SPRITE_NAME);
    // The member count alone is coloured; [-] ends the colour before the limit of 5.
    EXPECT_EQ(Text(*it, DuplicateMainItem::kCount), "[FF6F6D]2[-]/5");
    // The green covers the waiting text, and the joined text follows in the label's own colour.
    EXPECT_EQ(Text(*it, DuplicateMainItem::kState),
              "[00FF00]" + ConstDict::Instance().Get(DuplicateMainItem::kWaiting) + "[-]" +
                  ConstDict::Instance().Get(DuplicateMainItem::kJoined));
    // The poll asks again ten seconds after the refresh.
    ::qx::testing::StepSeconds(9.0, scenetest::kFrame);
    // Nine seconds plus the few frames of OpenMain stay short of the ten, and the next 1.5 go past
    // them. The two checks together pin the interval from both sides.
    EXPECT_TRUE(Copies(feed::TakeRequests()).empty());
    ::qx::testing::StepSeconds(1.5, scenetest::kFrame);
    EXPECT_EQ(Copies(feed::TakeRequests()), (std::vector<Copy>{{copy::List, 0, 0, 0}}));
    // A refresh without a list hides both groups and still polls.
    msg::QX8_ClanFightCopyResponse bare;
    // An answer of the same kind as the list, with the attempts set and the list left out.
    bare.set_RespType(0);
    bare.set_Times(1);
    Route(ClanwarWorld::kCopyResponse, bare);
    EXPECT_FALSE(Shown(*t, DuplicateMainView::kJoinedGroup));
    EXPECT_FALSE(Shown(*t, DuplicateMainView::kOthersGroup));
    // The row object stays in Joined() and is switched off, which is why it can still be indexed
    // here.
    EXPECT_FALSE(main->Joined()[0]->gameObject().activeSelf());
    ::qx::testing::StepSeconds(10.5, scenetest::kFrame);
    // Exactly one request in 10.5 seconds: the refresh restarted the wait and did not add a second
    // poll beside the first.
    EXPECT_EQ(Copies(feed::TakeRequests()).size(), 1u);
}

TEST_F(DuplicateTest, TheCopyListsBackFillsScreensWiderThanTheDesign) {
    // The first size is 16:9, the second has the same height and is 320 wider, so a back with a
    // fixed width would pass the first and fall short on the second.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Set before the screen opens, so it is laid out for this size from the start.
        engine::Screen::SetResolution(w, h);
        auto main = OpenMain();
        ASSERT_TRUE(main);
        // The helper answers with a text, and an empty one means nothing is short. A failure
        // therefore prints what it found.
        EXPECT_EQ(layouttest::ShortOfScreen(main->gameObject(), "Back"), "");
        Stack().ClearAll();
        Frames(3);
    }
    // The resolution belongs to the engine and not to the fixture, so it is put back for the tests
    // that follow.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(DuplicateTest, TheLeadersRoomShowsItsMembersAndKicksByUserId) {
    auto main = OpenMain();
    ASSERT_TRUE(main);
    auto room = EnterLedRoom(*main);
    ASSERT_TRUE(room);
    auto rt = room->RefData();
    EXPECT_FALSE(Shown(*rt, DuplicateRoomView::kPrepare));
    ASSERT_TRUE(Shown(*rt, DuplicateRoomView::kWait));
    // The wait panel is a component of its own with its own element table, so its buttons are read
    // through wt and the room's count through rt.
    auto wait = rt->GetEngineElement<DuplicateWaitPanel>(DuplicateRoomView::kWait, false);
    ASSERT_TRUE(wait);
    auto wt = wait->RefData();
    EXPECT_TRUE(Shown(*wt, DuplicateWaitPanel::kInvite));
    EXPECT_TRUE(Shown(*wt, DuplicateWaitPanel::kStart));
    EXPECT_FALSE(Shown(*wt, DuplicateWaitPanel::kLeave));
    EXPECT_EQ(Text(*rt, DuplicateRoomView::kCount),
              Format(ConstDict::Instance().Get(DuplicateRoomView::kCountText), 2, 5));
    // The loop and the kick below index both views.
    ASSERT_EQ(wait->Players().size(), 2u);
    // The captain leads: his view has the leader's mark, the mate's the kick. Only the mate's
    // portrait takes a press (his profile): the captain's own would open nothing.
    const bool marks[2][3] = {{false, true, false}, {true, false, true}};  // {kick, mark, press}
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto vt = wait->Players()[i]->RefData();
        EXPECT_EQ(Shown(*vt, DuplicateWaitPanel::kKick), marks[i][0]);
        EXPECT_EQ(Shown(*vt, DuplicateWaitPanel::kLeaderMark), marks[i][1]);
        auto collider = wait->Players()[i]->gameObject().GetComponent<widgets::BoxCollider>();
        ASSERT_TRUE(collider);
        // Disabling the collider is what makes a portrait deaf to presses; the component itself is
        // present on both views.
        EXPECT_EQ(collider->enabled(), marks[i][2]);
    }
    // A kick through the mate's view; the world's answer takes his view away.
    wait->Players()[1]->OnFunctionEx(2);
    auto sent = Serve(world, LoginRoad::kCaptainRole);
    // The kick names the member by user id and the room by instance, with no copy. A list request
    // comes behind it in the same Serve, so the main screen is refreshed without waiting for its
    // ten seconds.
    EXPECT_EQ(Copies(sent),
              (std::vector<Copy>{{copy::Kick, ClanwarWorld::kLedRoom, ClanwarWorld::kMateUser, 0},
                                 {copy::List, 0, 0, 0}}));
    EXPECT_EQ(refusals, 0);
    EXPECT_FALSE(wait->Players()[1]->gameObject().activeSelf());
    // The view is hidden and also no longer tied to a member, while the leader's view keeps its
    // tie. Views are reused, not removed: index 1 is still valid after the kick.
    EXPECT_FALSE(wait->Maps(wait->Players()[1]));
    EXPECT_TRUE(wait->Maps(wait->Players()[0]));
}

// Follows one cooldown through the press, the count, a closed and reopened room and its end. Time
// is stepped by hand, so the minute costs no waiting.
TEST_F(DuplicateTest, TheInviteCoolsDownForAMinuteAndSurvivesReopeningTheRoom) {
    auto main = OpenMain();
    ASSERT_TRUE(main);
    auto room = EnterLedRoom(*main);
    ASSERT_TRUE(room);
    auto wait =
        room->RefData()->GetEngineElement<DuplicateWaitPanel>(DuplicateRoomView::kWait, false);
    ASSERT_TRUE(wait);
    auto wt = wait->RefData();
    EXPECT_EQ(State(*wt, DuplicateWaitPanel::kInvite), QXUITriggerState::Normal);
    wait->OnFunction(1);
    Frames(2);
    EXPECT_EQ(State(*wt, DuplicateWaitPanel::kInvite), QXUITriggerState::ShowButDisable);
    const std::string cooling = ConstDict::Instance().Get(DuplicateWaitPanel::kCooling);
    // The label starts at the full 60 on the press itself: the world has not been served yet, so
    // the cooldown does not depend on its answer.
    EXPECT_EQ(Text(*wt, DuplicateWaitPanel::kInvite), Format(cooling, 60));
    ::qx::testing::StepSeconds(3.0, scenetest::kFrame);
    // Three seconds off 60 leave 57. The lower bound gives two seconds of slack for how the ticks
    // fall on the frames.
    EXPECT_LE(wait->Time(), 57);
    EXPECT_GE(wait->Time(), 55);
    // The label shows the second before the tick counted it down.
    EXPECT_EQ(Text(*wt, DuplicateWaitPanel::kInvite), Format(cooling, wait->Time() + 1));
    // Only the first request is compared, because others may have been sent during the stepped
    // seconds.
    EXPECT_EQ(Copies(Serve(world, LoginRoad::kCaptainRole)).front(),
              (Copy{copy::Invite, ClanwarWorld::kLedRoom, 0, 0}));
    EXPECT_EQ(refusals, 0);
    // Closed and entered again, the room keeps what is left of the minute.
    SceneMgr::Instance().Remove(DuplicateRoomView::SceneId, true, true);
    Frames(5);
    room = EnterLedRoom(*main);
    ASSERT_TRUE(room);
    // The panel is fetched anew from the new room; the one held so far belonged to the closed
    // room.
    wait = room->RefData()->GetEngineElement<DuplicateWaitPanel>(DuplicateRoomView::kWait, false);
    ASSERT_TRUE(wait);
    // The upper bound rules out a cooldown restarted at 60, the lower one a cooldown forgotten at
    // closing. Between the two readings only frames pass, so the value stays close to the earlier
    // one.
    EXPECT_GE(wait->Time(), 50);
    EXPECT_LE(wait->Time(), 57);
    EXPECT_EQ(State(*wait->RefData(), DuplicateWaitPanel::kInvite),
              QXUITriggerState::ShowButDisable);
    // At the end of the minute the button is ready again.
    ::qx::testing::StepSeconds(62.0, scenetest::kFrame);
    // At most 57 seconds were left, so 62 carry it past the end. The label goes back to its ready
    // text along with the button's state.
    EXPECT_EQ(Text(*wait->RefData(), DuplicateWaitPanel::kInvite),
              ConstDict::Instance().Get(DuplicateWaitPanel::kReady));
    EXPECT_EQ(State(*wait->RefData(), DuplicateWaitPanel::kInvite), QXUITriggerState::Normal);
}

TEST_F(DuplicateTest, AFightStartedFromTheOpenCopyScreenCarriesTheCopysActions) {
    auto main = OpenMain();
    ASSERT_TRUE(main);
    auto room = EnterLedRoom(*main);
    ASSERT_TRUE(room);
    auto wait =
        room->RefData()->GetEngineElement<DuplicateWaitPanel>(DuplicateRoomView::kWait, false);
    ASSERT_TRUE(wait);
    // Function 2 starts the fight, where 1 invited and 3 leaves.
    wait->OnFunction(2);
    Serve(world, LoginRoad::kCaptainRole);
    Frames(5);
    EXPECT_EQ(refusals, 0);
    auto& ctrl = ClanFightCtrl::Instance();
    EXPECT_EQ(ctrl.BattleInstanceId(), ClanwarWorld::kLedRoom);
    // Starting from the open copy screen raises this flag, which SetUp had cleared.
    EXPECT_TRUE(GameCache::CloseDuplicateMainViewOpen);
    // The battle's recall reaches the copy: before, a fight from this screen had none.
    feed::DropRequests();
    // Called on the controller directly, as the battle would. The requests were dropped just
    // before, so what is taken next comes from this call alone.
    ctrl.OnDungeonRecall(ClanwarWorld::kLedRoom);
    EXPECT_EQ(Copies(feed::TakeRequests()), (std::vector<Copy>{{9, ClanwarWorld::kLedRoom, 0, 0}}));
    // The join carries a list as well, but Copies does not read it: the comparison covers kind,
    // room, user and copy and says nothing about the numbers in the list.
    ctrl.OnDungeonJoin(ClanwarWorld::kLedRoom,
                       std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1}));
    EXPECT_EQ(Copies(feed::TakeRequests()), (std::vector<Copy>{{8, ClanwarWorld::kLedRoom, 0, 0}}));
}

TEST_F(DuplicateTest, AnAnswerForAnotherRoomOnlyPollsAtOnce) {
    auto main = OpenMain();
    ASSERT_TRUE(main);
    auto room = EnterLedRoom(*main);
    ASSERT_TRUE(room);
    feed::DropRequests();
    // One routed answer: the room it speaks of, the state it gives that room, and whether a
    // request must follow at once.
    struct Case {
        const char* name;
        int32_t instance, user;
        int8_t state;
        bool polls;
    };
    // The cases run in turn against the same open room, so their order counts. The second brings
    // up the prepare panel and the third has to put it away again.
    const Case cases[] = {
        {"another room", ClanwarWorld::kOtherRoom, LoginRoad::kUserId, 1, true},
        {"the shown room, preparing", ClanwarWorld::kLedRoom, LoginRoad::kUserId, 0, false},
        {"the shown room, waiting", ClanwarWorld::kLedRoom, LoginRoad::kUserId, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        msg::QX8_ClanFightCopyResponse r;
        r.set_RespType(11);
        r.set_User_id(c.user);
        r.set_Times(2);
        auto inst = std::make_shared<msg::ClanFightCopyInstance>();
        inst->set_InstanceId(c.instance);
        inst->set_State(c.state);
        inst->set_User_id(LoginRoad::kUserId);
        r.set_ClanFightCopyInstance(inst);
        Route(ClanwarWorld::kCopyResponse, r);
        // Holds after each case: an answer for the other room must not replace the one on show.
        EXPECT_EQ(room->Response()->get_InstanceId(), ClanwarWorld::kLedRoom);
        // The prepare panel belongs to state 0 of the shown room; the other room's answer leaves
        // it hidden.
        EXPECT_EQ(Shown(*room->RefData(), DuplicateRoomView::kPrepare),
                  c.instance == ClanwarWorld::kLedRoom && c.state == 0);
        // No time is stepped between the answer and this check, so a request found here was sent
        // by the answer and not by the ten-second poll.
        EXPECT_EQ(Copies(feed::TakeRequests()).size(), c.polls ? 1u : 0u);
    }
}

TEST_F(DuplicateTest, TheRoomLendsTheMiniChatItsAnchorUntilThePlayerActsAndTakesItBackOnce) {
    struct Case {
        const char* what;
        int32_t code;  // the wait panel's key
        bool backOnKey;
    };
    const Case cases[] = {{"leaving", 3, true}, {"starting", 2, true}, {"inviting", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared first in the pass, so it is in place when the room lends its anchor and is
        // destroyed after the references declared below it.
        shell::test::ChatStandIn stand;
        auto main = OpenMain();
        ASSERT_TRUE(main);
        auto room = EnterLedRoom(*main);
        ASSERT_TRUE(room);
        auto anchor = room->RefData()->GetEngineElementTransform(DuplicateRoomView::kChatMount);
        ASSERT_TRUE(anchor);
        // Comparing the whole vector checks two things: the anchor is the room's chat mount, and
        // it was lent once.
        EXPECT_EQ(stand.chat->lent, std::vector<engine::Transform*>{anchor.Get()});
        auto wait =
            room->RefData()->GetEngineElement<DuplicateWaitPanel>(DuplicateRoomView::kWait, false);
        ASSERT_TRUE(wait);
        wait->OnFunction(c.code);
        // Leaving and starting give the chat back on the key, before the room closes. Inviting
        // keeps the player in the room, so the chat stays.
        EXPECT_EQ(stand.chat->takenBack, c.backOnKey ? 1 : 0);
        // Closing and destroying after the key take nothing more back.
        room->OnClose();
        Frames(3);
        EXPECT_FALSE(Stack().Contain(DuplicateRoomView::SceneId));
        // One for the three cases alike: after an invite the closing takes it back, after the
        // other two it finds nothing left to take.
        EXPECT_EQ(stand.chat->takenBack, 1);
        EXPECT_EQ(stand.chat->lent.size(), 1u);
        Stack().ClearAll();
        Frames(3);
        // OpenMain compares the full list of copy requests, so a leftover from this pass would
        // fail the next one.
        feed::DropRequests();
    }
}

// The mini chat the room borrows opens the chat over the war's screens, by their rows' levels;
// closing the chat lands in the room again, not on the main city's map.
TEST_F(DuplicateTest, TheChatOpenedFromTheRoomStandsOverTheWarAndClosesBackToTheRoom) {
    constexpr int32_t kWarMap = 68070, kChat = 60055;
    // These two screens get a bare layout by hand, as they are not among the fixture's templates.
    // Their place in the stack is what counts here, not their content.
    loader->Add(kWarMap, scenetest::ScreenJson());
    loader->Add(kChat, scenetest::ScreenJson());
    // The war map goes in first, so the copy screens open above it as they do in play.
    ASSERT_TRUE(Open<scenetest::ProbeScreen>(kWarMap));
    auto main = OpenMain();
    ASSERT_TRUE(main);
    ASSERT_TRUE(EnterLedRoom(*main));
    auto chat = Open<scenetest::ProbeScreen>(kChat);
    ASSERT_TRUE(chat);
    // Opening the chat may cover the war's screens but must not take them off the stack, or
    // closing it would have no room to go back to.
    for (int32_t id : {kWarMap, DuplicateMainView::SceneId, DuplicateRoomView::SceneId})
        EXPECT_TRUE(Stack().Contain(id)) << id;
    EXPECT_EQ(Stack().TopSceneId(), kChat);
    chat->OnBack();
    Frames(5);
    EXPECT_FALSE(Stack().Contain(kChat));
    EXPECT_EQ(Stack().TopSceneId(), DuplicateRoomView::SceneId);
    feed::DropRequests();
}

TEST_F(DuplicateTest, PreparingGivesTheChatBackOnlyWithAttemptsLeft) {
    struct Case {
        int32_t times;
        int takenBack;
    };
    const Case cases[] = {{0, 0}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.times);
        shell::test::ChatStandIn stand;
        // Opened without the main screen and filled through Init by hand, which lets the test
        // choose the attempts.
        auto room = Open<DuplicateRoomView>(DuplicateRoomView::SceneId);
        ASSERT_TRUE(room);
        auto inst = std::make_shared<msg::ClanFightCopyInstance>();
        inst->set_InstanceId(ClanwarWorld::kLedRoom);
        inst->set_CopyId(3);
        inst->set_State(0);
        // Twice on purpose: a second Init of the same room must not lend the anchor again.
        room->Init(inst, c.times);
        room->Init(inst, c.times);
        EXPECT_EQ(stand.chat->lent.size(), 1u) << "lent once while it is lent";
        auto prepare = room->RefData()->GetEngineElement<DuplicatePrepearePanel>(
            DuplicateRoomView::kPrepare, false);
        ASSERT_TRUE(prepare);
        // Another's room: its keys stand greyed, the world would refuse them; his own: live.
        for (const int32_t leader : {ClanwarWorld::kMateUser, LoginRoad::kUserId}) {
            // The instance is shared with the room, and Init is called again so that the keys are
            // set for the new leader. The player himself comes last, which leaves the keys live
            // for the press below.
            inst->set_User_id(leader);
            room->Init(inst, c.times);
            for (int32_t key :
                 {DuplicatePrepearePanel::kPrepareKey, DuplicatePrepearePanel::kOpenKey})
                EXPECT_EQ(State(*prepare->RefData(), key), leader == LoginRoad::kUserId
                                                               ? QXUITriggerState::Normal
                                                               : QXUITriggerState::ShowButDisable)
                    << leader << " " << key;
        }
        // With 0 attempts the press changes nothing for the chat, which stays lent until the room
        // ends. With 2 it is given back at once, and the end must not give it back a second time.
        prepare->OnFunction(1);
        EXPECT_EQ(stand.chat->takenBack, c.takenBack);
        EXPECT_EQ(room->ChatLent(), c.takenBack == 0);
        Stack().ClearAll();
        Frames(3);
        EXPECT_EQ(stand.chat->takenBack, 1) << "the room's end takes back what is still lent";
        feed::DropRequests();
    }
}

TEST_F(DuplicateTest, ARoomAnotherPlayerPreparesGreysItsKeysAndNamesItsLeader) {
    auto main = OpenMain();
    ASSERT_TRUE(main);
    ASSERT_EQ(main->Others().size(), 1u);
    // The row from the other list, so this is a room the player does not lead.
    main->Others()[0]->OnFunction();
    Serve(world, LoginRoad::kCaptainRole);
    auto room = WaitFor<DuplicateRoomView>(DuplicateRoomView::SceneId,
                                           [](DuplicateRoomView& r) { return bool(r.Response()); });
    ASSERT_TRUE(room);
    EXPECT_EQ(room->Response()->get_InstanceId(), ClanwarWorld::kOtherRoom);
    auto prepare = room->RefData()->GetEngineElement<DuplicatePrepearePanel>(
        DuplicateRoomView::kPrepare, false);
    ASSERT_TRUE(prepare);
    auto pt = prepare->RefData();
    EXPECT_TRUE(Shown(*pt, DuplicatePrepearePanel::kHint));
    // The hint is built from the name of the second leader in the world's list, the one of this
    // room.
    EXPECT_EQ(Text(*pt, DuplicatePrepearePanel::kHint),
              Format(ConstDict::Instance().Get(DuplicatePrepearePanel::kLeadsText),
                     ClanwarWorld::kLeaderNames[1]));
    for (int32_t key : {DuplicatePrepearePanel::kPrepareKey, DuplicatePrepearePanel::kOpenKey}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(State(*pt, key), QXUITriggerState::ShowButDisable);
        // Drawn grey, so the player sees why a press does nothing.
        EXPECT_TRUE(GreysWhenDisabled(*pt, key));
    }
    // Pressed by the name of the object, the way a touch would arrive, and not through OnFunction.
    // That puts the disabled state itself to the test: no copy request may leave.
    for (const char* key : {"prepare-1", "prepare-2"}) {
        ASSERT_TRUE(uitest::PressNamed(room->gameObject(), key)) << key;
        EXPECT_TRUE(Copies(Serve(world, LoginRoad::kCaptainRole)).empty()) << key;
    }
}

// The leader of a copy he opened, still preparing: Fight now enters its battle at once, Open to
// clan sets it waiting for members.
struct PrepareCase {
    // The key is the object name to press, sent the kind of the request expected first, and fights
    // tells whether a battle follows.
    const char* key;
    int8_t sent;
    bool fights;
};
// Takes the whole DuplicateTest fixture and adds the parameter, so each key starts with a new
// world and an unbought gold copy.
class DuplicatePrepareTest : public DuplicateTest,
                             public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(DuplicatePrepareTest, TheLeadersPreparingRoomFightsAtOnceOrOpensToTheClan) {
    const auto& c = GetParam();
    auto main = OpenMain();
    ASSERT_TRUE(main);
    // The gold copy has to be bought before it can be entered. Both requests go out together and
    // the world answers them in one Serve, the purchase first.
    copy::Send(copy::Buy, 0, 0, ClanwarWorld::kGoldCopy);
    copy::Send(copy::Enter, 0, 0, ClanwarWorld::kGoldCopy);
    Serve(world, LoginRoad::kCaptainRole);
    auto room = WaitFor<DuplicateRoomView>(DuplicateRoomView::SceneId,
                                           [](DuplicateRoomView& r) { return bool(r.Response()); });
    ASSERT_TRUE(room);
    EXPECT_EQ(room->Response()->get_InstanceId(), ClanwarWorld::kFirstOpened);
    auto rt = room->RefData();
    ASSERT_TRUE(Shown(*rt, DuplicateRoomView::kPrepare));
    auto prepare = rt->GetEngineElement<DuplicatePrepearePanel>(DuplicateRoomView::kPrepare, false);
    ASSERT_TRUE(prepare);
    // The hint names another leader; in the player's own room it stays away.
    EXPECT_FALSE(Shown(*prepare->RefData(), DuplicatePrepearePanel::kHint));
    // Clears what opening the room may have sent, so that the first request after the press is the
    // key's own.
    feed::DropRequests();
    ASSERT_TRUE(uitest::PressNamed(room->gameObject(), c.key));
    const auto sent = Copies(Serve(world, LoginRoad::kCaptainRole));
    ASSERT_FALSE(sent.empty());
    // Both keys name the copy and leave the instance at 0, although the room already has an id.
    EXPECT_EQ(sent[0], (Copy{c.sent, 0, 0, ClanwarWorld::kGoldCopy}));
    Frames(5);
    EXPECT_EQ(refusals, 0);
    // 0 stands for no battle, so opening to the clan must leave the controller without one.
    EXPECT_EQ(ClanFightCtrl::Instance().BattleInstanceId(),
              c.fights ? ClanwarWorld::kFirstOpened : 0);
    EXPECT_EQ(GameCache::CloseDuplicateMainViewOpen, c.fights);
    // Opened to the clan, the same room swaps its prepare panel for the wait panel. In the other
    // case the fight has taken over, and the panels are not checked.
    if (!c.fights) {
        EXPECT_FALSE(Shown(*rt, DuplicateRoomView::kPrepare));
        EXPECT_TRUE(Shown(*rt, DuplicateRoomView::kWait));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, DuplicatePrepareTest,
                         ::testing::Values(PrepareCase{"prepare-1", copy::Prepare, true},
                                           PrepareCase{"prepare-2", copy::Open, false}));

}  // namespace
}  // namespace qx::features::clanwar::test
