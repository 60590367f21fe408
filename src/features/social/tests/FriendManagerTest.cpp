// The friends store: each kind of change against each kind of listener, whole lists from the
// parser, and the return to login forgetting the account's lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dispatch/Routes.h"
#include "features/social/SocialAreas.h"
#include "features/social/chat/FriendManager.h"
#include "protocol/MyFriendsResponse.h"
#include "testing/feed/ResponseFeed.h"

namespace qx::features::social {
namespace {

namespace msg = com::tolvo::messages;

// An empty name becomes "F" plus the id, so Friend(2, 0) is called "F2". Passing "Renamed" for the
// same id gives a record that can be told from the first by its name.
FriendRecord Friend(int32_t id, int8_t kind, const std::string& name = "") {
    return std::make_shared<msg::FriendResponse>(
        kind, id, name.empty() ? "F" + std::to_string(id) : name, 1, 10, 0, 0, true);
}

// List({}) gives a list that is present but empty, which is not the same as a null pointer. The
// parser test needs that difference.
FriendRecordList List(std::vector<FriendRecord> entries) {
    return std::make_shared<std::vector<FriendRecord>>(std::move(entries));
}

// A null list reads as no ids, so this compares contents and order but cannot tell a missing list
// from an empty one.
std::vector<int32_t> Ids(const FriendRecordList& list) {
    std::vector<int32_t> out;
    if (list)
        for (const auto& f : *list) out.push_back(f->get_User_id());
    return out;
}

// Stands in for a screen that follows one kind of list. It keeps single changes in the order they
// were told and merely counts whole-list updates.
class Follower : public IFriendUpdater {
  public:
    explicit Follower(int8_t kind) : kind(kind) {}
    int8_t kind;
    std::vector<std::pair<int32_t, UpdateType>> changes;
    int lists = 0;
    int8_t getFriendType() override { return kind; }
    void UpdateFriend(const FriendRecord& e, UpdateType t) override {
        changes.emplace_back(e->get_User_id(), t);
    }
    void UpdateFriendList(const FriendRecordList&) override { ++lists; }
};

class FriendManagerTest : public ::testing::Test {
  protected:
    FriendManager& mgr = FriendManager::Instance();
    // The manager is handed the addresses of these members, so they have to be unregistered before
    // the fixture is destroyed.
    Follower friends{FriendManager::kFriends}, blacklist{FriendManager::kBlacklist},
        query{FriendManager::kQuery};
    void SetUp() override {
        // The manager is a singleton that outlives each test. Resetting it before registering, and
        // again in TearDown, keeps one test's lists from reaching the next.
        mgr.OnSingletonReset();
        for (auto* f : {&friends, &blacklist, &query}) mgr.regist(f, false);
    }
    void TearDown() override {
        for (auto* f : {&friends, &blacklist, &query}) mgr.unregist(f);
        mgr.OnSingletonReset();
    }
};

TEST_F(FriendManagerTest, EachKindOfChangeMovesThePlayerAndTellsTheListsConcerned) {
    using U = UpdateType;
    // One change to player 2, with the ids each list should then hold and the changes each
    // follower should hear. The order counts in both.
    struct Case {
        const char* what;
        int8_t kind;
        std::vector<int32_t> friendsAfter, blackAfter;
        std::vector<std::pair<int32_t, U>> toFriends, toBlack;
    };
    // Before each case: friends 1 and 2, blacklist 3.
    const std::vector<Case> cases = {
        {"befriending a friend updates in place",
         0,
         {1, 2},
         {3},
         {{2, U::Update}},
         {{2, U::Remove}}},
        {"blocking a friend moves him", 1, {1}, {3, 2}, {{2, U::Remove}}, {{2, U::Add}}},
        {"unfriending", 5, {1}, {3}, {{2, U::Remove}}, {}},
        {"unblocking someone not blocked", 6, {1, 2}, {3}, {}, {{2, U::Remove}}},
        {"another kind changes nothing", 7, {1, 2}, {3}, {}, {}},
    };
    for (const auto& c : cases) {
        // Both lists are loaded afresh for every case, so no case depends on the one before. Kind
        // 1, for example, starts from friends 1, 2 and blacklist 3 and ends with 1 and 3, 2.
        mgr.InitFriendList(List({Friend(1, 0), Friend(2, 0)}), FriendManager::kFriends);
        mgr.InitFriendList(List({Friend(3, 1)}), FriendManager::kBlacklist);
        // Cleared after the loading, so that what is compared below comes from the single
        // Response.
        friends.changes.clear();
        blacklist.changes.clear();
        mgr.Response(Friend(2, c.kind, "Renamed"));
        EXPECT_EQ(Ids(mgr.GetAllFriend()), c.friendsAfter) << c.what;
        EXPECT_EQ(Ids(mgr.GetAllBlack()), c.blackAfter) << c.what;
        EXPECT_EQ(friends.changes, c.toFriends) << c.what;
        EXPECT_EQ(blacklist.changes, c.toBlack) << c.what;
        // This follower is not cleared between cases, so the check covers every load and change so
        // far.
        EXPECT_TRUE(query.changes.empty()) << c.what;
    }
    // The in-place update holds the new record.
    mgr.InitFriendList(List({Friend(2, 0)}), FriendManager::kFriends);
    mgr.Response(Friend(2, 0, "Renamed"));
    EXPECT_EQ(mgr.GetFriendByUserId(2)->get_UserName(), "Renamed");
    EXPECT_TRUE(mgr.IsMyFriend(2));
    // Player 3 is still on the blacklist from the last case, and being there does not make him a
    // friend.
    EXPECT_FALSE(mgr.IsMyFriend(3));
}

TEST_F(FriendManagerTest, ListsFromTheParserReplaceOnlyWhatTheyCarry) {
    feed::UseContentResponseTypes();
    // The routes must be registered before the lookup below, since at(154) throws for a code that
    // has none.
    RegisterAll();
    // The answer is encoded and decoded again before it is routed, so the store sees what a real
    // frame would carry. A failed ASSERT here leaves the lambda, not the test.
    auto route = [](const msg::MyFriendsResponse& r) {
        auto decoded = feed::Frame({{154, &r}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::AllRoutes().at(154)(*decoded.front());
    };
    msg::MyFriendsResponse both(0, 0, 0, 0);
    both.set_FriendList(List({Friend(1, 0), Friend(2, 0)}));
    both.set_BrackFriendList(List({Friend(9, 1)}));
    route(both);
    EXPECT_EQ(Ids(mgr.GetAllFriend()), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Ids(mgr.GetAllBlack()), (std::vector<int32_t>{9}));
    EXPECT_EQ(friends.lists, 1);
    EXPECT_EQ(blacklist.lists, 1);
    msg::MyFriendsResponse onlyBlack(0, 0, 0, 0);
    // The friend list is left unset while the blacklist is set but empty. The first must stay as
    // it was and the second must be cleared.
    onlyBlack.set_BrackFriendList(List({}));
    route(onlyBlack);
    EXPECT_EQ(Ids(mgr.GetAllFriend()), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(mgr.GetAllBlack()->empty());
    msg::MyFriendsResponse search(3, 0, 0, 0);
    search.set_QueryFriendList(List({Friend(5, 0)}));
    route(search);
    EXPECT_EQ(Ids(mgr.GetQueryList()), (std::vector<int32_t>{5}));
    // One update in all: the two earlier answers carried no search result and so did not tell this
    // follower.
    EXPECT_EQ(query.lists, 1);
    // The return to login: the next account sees none of these.
    mgr.OnSingletonReset();
    EXPECT_EQ(mgr.FriendNum(), 0u);
    EXPECT_TRUE(mgr.GetAllBlack()->empty());
    EXPECT_TRUE(mgr.GetQueryList()->empty());
}

}  // namespace
}  // namespace qx::features::social
