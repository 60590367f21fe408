// The channel store: what each listener hears, capped histories with read flags, unread counts,
// field-by-field changes announced on the event bus, and the reset at the return to login.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/Routes.h"
#include "features/social/SocialAreas.h"
#include "features/social/chat/ChatMgr.h"
#include "framework/QXSingletonHelper.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/ChatAllResponse.h"
#include "testing/feed/ResponseFeed.h"

namespace qx::features::social {
namespace {

namespace msg = com::tolvo::messages;

// State 0 leaves Msg_state unset, which the store counts as unread. The name made from the id lets
// a test see that a change left it alone.
ChatRecord Line(int64_t id, int8_t type, const std::string& text, int32_t state = 0) {
    auto r = std::make_shared<msg::ChatResponse>();
    r->set_Id(id);
    r->set_ChatType(type);
    r->set_Content(text);
    r->set_User_name("U" + std::to_string(id));
    if (state) r->set_Msg_state(state);
    return r;
}

// The key is the chat type to follow, and -1 follows every type. Texts, whole lists and counts are
// kept apart, so a test can tell which of the three calls was made.
class Recorder : public IChatUpdateListener {
  public:
    explicit Recorder(int32_t key) : key(key) {}
    int32_t key;
    std::vector<std::string> chats;
    std::vector<ChatRecordList> lists;
    std::vector<int32_t> sums;
    int32_t GetHashKey() override { return key; }
    void UpdateChat(const ChatRecord& r) override {
        chats.push_back(r->get_Content().value_or(""));
    }
    // Kept even when null, since a null list is how the store reports a channel without history.
    void UpdateChatList(const ChatRecordList& l) override { lists.push_back(l); }
    void UpdateNewChatSum(int32_t s) override { sums.push_back(s); }
};

std::vector<std::string> Texts(const ChatRecordList& list) {
    std::vector<std::string> out;
    if (list)
        for (const auto& r : *list) out.push_back(r->get_Content().value_or(""));
    return out;
}

class ChatMgrTest : public ::testing::Test {
  protected:
    ChatMgr& mgr = ChatMgr::Instance();
    void SetUp() override {
        mgr.Clear();
        // Type 1 is limited to two lines, and the other types have no entry and so no limit. The
        // tests rely on this small cap to reach trimming with three lines.
        auto caps = std::make_shared<ConstDict::I32Dict>();
        caps->insert_or_assign(1, 2);
        mgr.UseCaps(caps);
    }
    void TearDown() override { mgr.Clear(); }
};

TEST_F(ChatMgrTest, ListenersHearTheirTypeOrEveryTypeAndReadLinesRaiseNoCount) {
    Recorder world(1), clan(4), all(-1);
    for (auto* l : {&world, &clan, &all}) mgr.Regist(l, false);
    // A fresh line brings two calls to its followers: the line itself, then the unread count of
    // its type. The line of type 4 arrives already read, so `clan` gets the text but no count.
    mgr.Add(Line(1, 1, "w1"));
    mgr.Add(Line(2, 4, "c1", ChatMgr::kReadState));
    mgr.Add(Line(3, 1, "w2"));
    EXPECT_EQ(world.chats, (std::vector<std::string>{"w1", "w2"}));
    EXPECT_EQ(world.sums, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(clan.chats, (std::vector<std::string>{"c1"}));
    EXPECT_TRUE(clan.sums.empty());
    EXPECT_EQ(all.chats, (std::vector<std::string>{"w1", "c1", "w2"}));
    // The listener for all types gets 1 and 2 from the two lines of type 1. The read line between
    // them adds nothing and sends no count.
    EXPECT_EQ(all.sums, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(mgr.UnreadCount(4), 0);
    // Reading a channel flags its lines and leaves the counts.
    mgr.ViewChannelMessage(1);
    EXPECT_TRUE(mgr.FindChatData(mgr.GetAllDataList()[0]->response)->read);
    // The lines are flagged as read above, but the count stays at 2: the flag and the count are
    // separate, and viewing changes the first alone.
    EXPECT_EQ(mgr.UnreadCount(1), 2);
}

TEST_F(ChatMgrTest, TheOldestMakesRoomOnlyOnceSomethingWasRead) {
    struct Case {
        const char* what;
        std::vector<int32_t> states;  // of lines 1, 2, 3 on the capped type
        std::vector<std::string> kept;
    };
    // The third line finds the cap of two reached. If some line has been read, the oldest goes
    // even when it is itself unread, as in the first case. If none has, all three stay and the
    // list exceeds its cap.
    const std::vector<Case> cases = {
        {"1 unread, 2 read: 1 goes, not 2", {0, 3, 0}, {"2", "3"}},
        {"all unread: nothing goes", {0, 0, 0}, {"1", "2", "3"}},
        {"all read", {3, 3, 3}, {"2", "3"}},
    };
    for (const auto& c : cases) {
        mgr.Clear();
        for (size_t i = 0; i < c.states.size(); ++i)
            mgr.Add(Line(static_cast<int64_t>(i + 1), 1, std::to_string(i + 1), c.states[i]));
        EXPECT_EQ(Texts(mgr.GetChatList(1)), c.kept) << c.what;
        // Trimming shortens the list of the one type. The list of all lines still has the three.
        EXPECT_EQ(mgr.GetAllDataList().size(), 3u) << c.what;
    }
    // A type without a cap keeps everything.
    mgr.Clear();
    // All five are read, so the rule above would allow trimming. The missing cap is the sole
    // reason they stay.
    for (int i = 0; i < 5; ++i) mgr.Add(Line(i, 3, "x", ChatMgr::kReadState));
    EXPECT_EQ(mgr.GetChatList(3)->size(), 5u);
    EXPECT_EQ(mgr.GetMaxHistorySum(3), ChatMgr::kNoCap);
}

TEST_F(ChatMgrTest, RegisteringTwiceChangesNothingAndAskingNowGivesTheHistory) {
    Recorder world(1);
    mgr.Regist(&world, true);
    ASSERT_EQ(world.lists.size(), 1u);
    // Asking at once calls back even when the channel has no lines yet, and the list handed over
    // is then null and not empty.
    EXPECT_EQ(world.lists[0], nullptr);
    mgr.Add(Line(1, 1, "w1"));
    mgr.Regist(&world, true);
    // The second registration is ignored as a whole: it neither sends the history again nor makes
    // later lines arrive twice.
    EXPECT_EQ(world.lists.size(), 1u);
    EXPECT_EQ(world.chats.size(), 1u);
    mgr.Unregist(&world);
    mgr.Add(Line(2, 1, "w2"));
    EXPECT_EQ(world.chats.size(), 1u);
    Recorder late(1);
    mgr.Regist(&late, true);
    ASSERT_EQ(late.lists.size(), 1u);
    // "w2" was added while nobody was registered. The history is kept whether or not anyone
    // listens.
    EXPECT_EQ(Texts(late.lists[0]), (std::vector<std::string>{"w1", "w2"}));
}

TEST_F(ChatMgrTest, AChangeCopiesTheFieldsItSetsAndIsAnnouncedById) {
    std::vector<int64_t> announced;
    // The handler holds a reference to the local `announced`, so it has to be unregistered before
    // the test returns. The bus is a singleton and would otherwise call it later with a dead
    // reference.
    GameEventHandler h([&](const InputPtr& in) {
        announced.push_back(in->GetParam<int64_t>(0));
        return OutPtr();
    });
    GameEventManager::Instance().Register(GameEventConst::MODIFICATION_MESSAGE, h);
    Recorder world(1);
    mgr.Regist(&world, false);
    // The pointer is kept so the stored line can be checked directly. The change shows up through
    // it, so the store holds this very object and edits it in place.
    auto stored = Line(7, 1, "before");
    mgr.Add(stored);
    // Only the id and the content are set. Unset fields mean "leave as it is", which is why the
    // name and the type survive below.
    auto change = std::make_shared<msg::ChatResponse>();
    change->set_Id(7);
    change->set_Content("after");
    mgr.Modification(change);
    EXPECT_EQ(stored->get_Content(), "after");
    EXPECT_EQ(stored->get_User_name(), "U7");
    EXPECT_EQ(stored->get_ChatType(), 1);
    EXPECT_EQ(announced, (std::vector<int64_t>{7}));
    // A change goes out on the event bus alone; UpdateChat is not called for it. A view that shows
    // the line has to follow the event as well.
    EXPECT_EQ(world.chats.size(), 1u);
    // No stored line has that id: nothing, not even the event.
    change->set_Id(8);
    mgr.Modification(change);
    EXPECT_EQ(announced.size(), 1u);
    GameEventManager::Instance().UnRegister(GameEventConst::MODIFICATION_MESSAGE, h);
}

TEST_F(ChatMgrTest, TheParserFeedsBatchesAndTheResetForgetsEverything) {
    feed::UseContentResponseTypes();
    RegisterAll();
    msg::ChatAllResponse batch(0);
    batch.set_ChatResponseList(std::make_shared<std::vector<ChatRecord>>(
        std::vector<ChatRecord>{Line(1, 1, "w1"), Line(2, 1, "w2")}));
    auto decoded = feed::Frame({{131, &batch}});
    // Stops the test here if nothing was decoded, because front() on an empty list is undefined.
    ASSERT_EQ(decoded.size(), 1u);
    // Sends the decoded message through the registered route, as incoming traffic would go, so the
    // wiring of 131 to the store is tested along with the store.
    dispatch::AllRoutes().at(131)(*decoded.front());
    EXPECT_EQ(Texts(mgr.GetChatList(1)), (std::vector<std::string>{"w1", "w2"}));
    // Built with 2 where the batch above had 0. The same route then treats its lines as changes to
    // stored ones and not as new ones.
    msg::ChatAllResponse change(2);
    auto c = std::make_shared<msg::ChatResponse>();
    c->set_Id(2);
    c->set_Content("edited");
    change.set_ChatResponseList(std::make_shared<std::vector<ChatRecord>>(1, c));
    decoded = feed::Frame({{131, &change}});
    ASSERT_EQ(decoded.size(), 1u);
    dispatch::AllRoutes().at(131)(*decoded.front());
    EXPECT_EQ(Texts(mgr.GetChatList(1)), (std::vector<std::string>{"w1", "edited"}));
    Recorder world(1);
    mgr.Regist(&world, false);
    mgr.OnSingletonReset();
    EXPECT_EQ(mgr.GetLastChatData(), nullptr);
    EXPECT_EQ(mgr.GetChatList(1), nullptr);
    // Added after the reset with the type `world` followed. It stays silent, so the reset drops
    // the listeners together with the lines.
    mgr.Add(Line(3, 1, "w3"));
    EXPECT_TRUE(world.chats.empty());
}

}  // namespace
}  // namespace qx::features::social
