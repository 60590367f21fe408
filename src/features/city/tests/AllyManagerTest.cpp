/*
 * Drives the AllyManager singleton from both ends: server answers go straight into ProcessNetData,
 * and the board's question goes through GameEventManager. The outcome is read in three places: the
 * raised events with their parameter counts, the alliance requests waiting in NetMgr, and the
 * cache reached by Find and Cache. The manager, the event manager and the request queue outlive a
 * single test, so the fixture starts the manager and empties the queue beforehand and takes its
 * registrations back afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "features/city/CityAreas.h"
#include "features/city/alliance/AllyManager.h"
#include "network/NetMgr.h"
#include "protocol/QX8_DungeonAllyMatchingResponse.h"
#include "protocol/QX8_DungeonAllyRequest.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/DialogMgr.h"

namespace qx::features::city::test {
namespace {

namespace msg = com::tolvo::messages;
using Mgr = AllyManager;
using User = std::shared_ptr<msg::QX8_DungeonAllyUserResponse>;

User Member(int32_t id, int32_t region, int32_t help = 0, bool thank = false) {
    auto u = std::make_shared<msg::QX8_DungeonAllyUserResponse>();
    u->set_User_id(id);
    u->set_Dungeon_id(region);
    u->set_User_name(std::string("M") + std::to_string(id));
    u->set_Help_times(help);
    u->set_Thank(thank);
    return u;
}

// An empty `users` leaves the member list unset instead of setting an empty one; the "left without
// members" case and the chat answers take that form.
std::shared_ptr<msg::QX8_DungeonAllyAllResponse> Answer(int8_t kind, int32_t region,
                                                        std::vector<User> users = {}) {
    auto r = std::make_shared<msg::QX8_DungeonAllyAllResponse>();
    r->set_RespType(kind);
    r->set_Dungeon_id(region);
    if (!users.empty()) r->set_UserListResponse(std::make_shared<std::vector<User>>(users));
    return r;
}

std::shared_ptr<msg::AllyChatResponse> Line(const std::string& text) {
    return std::make_shared<msg::AllyChatResponse>(text, 1);
}

// Listens to five alliance events and notes how many parameters came with them. An event that was
// not raised has no key in `raised`, so comparing the whole map also catches events nobody
// expected.
class AllyManagerTest : public ::testing::Test {
  protected:
    // Events raised: id -> the parameter counts, in order.
    std::map<int32_t, std::vector<size_t>> raised;
    // The handlers hold this token weakly, so the fixture has to own it for as long as they are
    // registered.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<std::pair<int32_t, GameEventHandler>> listeners;

    void SetUp() override {
        RegisterAll();
        Mgr::Instance().Start();
        for (int32_t id :
             {GameEventConst::JION_ALLY_RESPONSE, GameEventConst::LEAVE_ALLY_RESPONSE,
              GameEventConst::MULTIPLE_CITY_LOGS, GameEventConst::MULTIPLE_CITY_LOGS_ADD,
              GameEventConst::MULTIPLE_CITY_MESSAGE_ADD}) {
            // The id is captured by value because the same lambda serves all five events. A null
            // input counts as zero parameters.
            GameEventHandler h(std::weak_ptr<const void>(token), [this, id](const InputPtr& in) {
                raised[id].push_back(in ? in->param.size() : 0);
                return OutPtr{};
            });
            GameEventManager::Instance().Register(id, h);
            listeners.emplace_back(id, h);
        }
        Drain();
    }
    void TearDown() override {
        // The handlers capture the fixture, so they must be gone before it is.
        for (auto& [id, h] : listeners) GameEventManager::Instance().UnRegister(id, h);
        Mgr::Instance().Destroy();
        Drain();
    }
    static void Drain() { feed::DropRequests(); }
    // The alliance requests sent: (kind, region).
    static std::vector<std::pair<int32_t, int32_t>> Sent() {
        std::vector<std::pair<int32_t, int32_t>> out;
        // Taking requests until none is left empties the queue, so a result holds what was sent
        // since the previous call. Requests of other classes are dropped on the way.
        while (auto rw = NetMgr::Instance().TakeRequest())
            if (auto a = std::dynamic_pointer_cast<msg::QX8_DungeonAllyRequest>(rw->request))
                out.emplace_back(a->get_ReqType(), a->get_Dungeon_id());
        return out;
    }
};

TEST_F(AllyManagerTest, AnswersBecomeEventsAndAskForTheLogsOfTheFirstMember) {
    struct Case {
        const char* what;
        std::shared_ptr<msg::QX8_DungeonAllyAllResponse> answer;
        std::map<int32_t, std::vector<size_t>> events;
        std::vector<std::pair<int32_t, int32_t>> requests;
    };
    // With a matching record and IsOneAlly set, one answer of kind 8 raises the join event twice,
    // first with two parameters and then with one. It also asks for the logs twice, hence {2, 1}
    // and two times {9, 3}.
    auto matched = Answer(8, 3, {Member(1, 3)});
    matched->set_MatchingResponse(std::make_shared<msg::QX8_DungeonAllyMatchingResponse>());
    matched->set_IsOneAlly(1);
    const std::vector<Case> cases = {
        {"joined",
         Answer(8, 3, {Member(1, 3)}),
         {{GameEventConst::JION_ALLY_RESPONSE, {1}}},
         {{9, 3}}},
        {"left",
         Answer(3, 6, {Member(1, 6)}),
         {{GameEventConst::LEAVE_ALLY_RESPONSE, {1}}},
         {{9, 6}}},
        {"left without members", Answer(3, 6), {}, {}},
        {"matched and joined",
         matched,
         {{GameEventConst::JION_ALLY_RESPONSE, {2, 1}}},
         {{9, 3}, {9, 3}}},
        {"ignored kind", Answer(4, 3, {Member(1, 3)}), {}, {}},
    };
    for (const auto& c : cases) {
        // The manager is not restarted between cases, so the events are cleared here, while Sent()
        // empties the queue by itself.
        raised.clear();
        Mgr::Instance().ProcessNetData(c.answer);
        EXPECT_EQ(raised, c.events) << c.what;
        EXPECT_EQ(Sent(), c.requests) << c.what;
    }
    // A record of another class is ignored.
    raised.clear();
    Mgr::Instance().ProcessNetData(std::make_shared<msg::QX8_DungeonAllyUserResponse>());
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AllyManagerTest, TheCacheKeepsOneEntryPerRegionRefilledInPlace) {
    auto first = Answer(9, 3, {Member(1, 3), Member(2, 3, 0, false)});
    first->set_AllyChatList(std::make_shared<std::vector<std::shared_ptr<msg::AllyChatResponse>>>(
        std::vector<std::shared_ptr<msg::AllyChatResponse>>{Line("hello")}));
    Mgr::Instance().ProcessNetData(first);
    auto entry = Mgr::Instance().Find(3);
    ASSERT_TRUE(entry);
    // The list's address is kept to tell refilling from replacing: after the second answer it must
    // be the same list, now emptied because that answer carries no chat.
    auto* chat = entry->AllyChatList.get();
    EXPECT_EQ(chat->size(), 1u);
    Mgr::Instance().ProcessNetData(Answer(9, 3, {Member(1, 3)}));
    // Whoever holds the entry sees the new content, since the second answer of kind 9 fills the
    // same object: two members become one and the cache still has one entry.
    EXPECT_EQ(Mgr::Instance().Find(3), entry);
    EXPECT_EQ(Mgr::Instance().Cache().size(), 1u);
    EXPECT_EQ(entry->AllyChatList.get(), chat);
    EXPECT_TRUE(chat->empty());
    EXPECT_EQ(entry->UserList->size(), 1u);

    // Thanks: the member's help count and flag, and the log line even for an unknown member.
    auto thanks = Answer(10, 3, {Member(1, 3, 4, true)});
    thanks->set_DungeonAllyLogResponse(std::make_shared<msg::QX8_DungeonAllyLogResponse>());
    Mgr::Instance().ProcessNetData(thanks);
    EXPECT_EQ(entry->UserList->front()->get_Help_times(), 4);
    EXPECT_TRUE(entry->UserList->front()->get_Thank());
    auto stranger = Answer(10, 3, {Member(99, 3, 1, true)});
    stranger->set_DungeonAllyLogResponse(std::make_shared<msg::QX8_DungeonAllyLogResponse>());
    Mgr::Instance().ProcessNetData(stranger);
    // Two answers of kind 10 give two log lines, although member 99 is not in the region's list.
    EXPECT_EQ(entry->DungeonAllyLogList->size(), 2u);

    // Chat: appended; an empty list or an unknown region raises nothing.
    auto chatAnswer = Answer(14, 3);
    chatAnswer->set_AllyChatList(
        std::make_shared<std::vector<std::shared_ptr<msg::AllyChatResponse>>>(
            std::vector<std::shared_ptr<msg::AllyChatResponse>>{Line("a"), Line("b")}));
    Mgr::Instance().ProcessNetData(chatAnswer);
    auto emptyChat = Answer(14, 3);
    emptyChat->set_AllyChatList(
        std::make_shared<std::vector<std::shared_ptr<msg::AllyChatResponse>>>());
    Mgr::Instance().ProcessNetData(emptyChat);
    // Region 9 has no cache entry. It is given the same two lines as region 3, so a wrong append
    // would show as four lines in `chat`.
    auto elsewhere = Answer(14, 9);
    elsewhere->set_AllyChatList(chatAnswer->get_AllyChatList());
    Mgr::Instance().ProcessNetData(elsewhere);
    EXPECT_EQ(chat->size(), 2u);
    // The counts sum up the whole test: two answers of kind 9, two of kind 10, and one chat answer
    // out of three that had both lines and a known region.
    EXPECT_EQ(raised[GameEventConst::MULTIPLE_CITY_LOGS].size(), 2u);
    EXPECT_EQ(raised[GameEventConst::MULTIPLE_CITY_LOGS_ADD].size(), 2u);
    EXPECT_EQ(raised[GameEventConst::MULTIPLE_CITY_MESSAGE_ADD].size(), 1u);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AllyManagerTest, TheBoardAsksTheCacheAndAMissingRegionIsFetched) {
    auto ask = [](int32_t region) {
        OutPtr out;
        // The answer is caught in a local by reference and returned at once, so this works only
        // because the callback runs before Dispatch returns.
        GameEventManager::Instance().Dispatch(
            GameEventConst::GET_MULTIPLE_LOGS,
            std::make_shared<InputEventParam>(std::vector<std::any>{region}),
            [&out](const OutPtr& o) { out = o; });
        return out;
    };
    auto out = ask(3);
    ASSERT_TRUE(out);
    // A miss still gives an answer: an empty entry and true as the second parameter, while a
    // request of kind 9 goes out.
    EXPECT_FALSE(out->GetParam<Mgr::Entry>(0));
    EXPECT_TRUE(out->GetParam<bool>(1));
    ask(3);
    // Asking twice before the server replies sends two requests; a pending one does not hold back
    // the next.
    EXPECT_EQ(Sent(), (std::vector<std::pair<int32_t, int32_t>>{{9, 3}, {9, 3}}));
    Mgr::Instance().ProcessNetData(Answer(9, 3, {Member(1, 3)}));
    out = ask(3);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetParam<Mgr::Entry>(0), Mgr::Instance().Find(3));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AllyManagerTest, StoppingDropsTheCacheAndOnlyItsOwnHandlers) {
    auto& events = GameEventManager::Instance();
    int heard = 0;
    GameEventHandler other(std::weak_ptr<const void>(token), [&heard](const InputPtr&) {
        ++heard;
        return OutPtr{};
    });
    // A second listener on the same event shows whether Destroy removes the manager's own handler
    // or clears the event altogether.
    events.Register(GameEventConst::GET_MULTIPLE_LOGS, other);
    Mgr::Instance().ProcessNetData(Answer(9, 3, {Member(1, 3)}));
    Mgr::Instance().Destroy();
    EXPECT_TRUE(Mgr::Instance().Cache().empty());
    // The handler still counted is `other`; the manager's handler for this event and the one for
    // INVITE are gone.
    EXPECT_EQ(events.Count(GameEventConst::GET_MULTIPLE_LOGS), 1u);
    EXPECT_EQ(events.Count(GameEventConst::INVITE), 0u);
    events.Dispatch(GameEventConst::GET_MULTIPLE_LOGS,
                    std::make_shared<InputEventParam>(std::vector<std::any>{int32_t{3}}));
    EXPECT_EQ(heard, 1);
    // A running manager would have asked for region 3 here, as its cache has just been dropped.
    EXPECT_TRUE(Sent().empty());
    // The handler refers to the local `heard`, so it is removed before the test returns. Starting
    // the manager again gives TearDown a running one to destroy.
    events.UnRegister(GameEventConst::GET_MULTIPLE_LOGS, other);
    Mgr::Instance().Start();
}

}  // namespace
}  // namespace qx::features::city::test
