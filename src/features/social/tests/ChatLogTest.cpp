// The older chat store: which listener hears which line, where a friend's line is filed, the
// friend logs on disk (merge by id, the twenty kept, foreign names and damaged text), the move of
// older lines into the log, and the account boundary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/QXLConst.h"
#include "app/QXUserInfo.h"
#include "features/social/chat/ChatManager.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace qx::features::social {
namespace {

namespace fs = std::filesystem;
namespace msg = com::tolvo::messages;

constexpr int32_t kOwn = 700, kFriend = 42;

// Id and Msg_id get the same number, so a test can look a line up by either. Msg_id has 32 bits
// only, so a very large id is cut down there while Id stays whole.
ChatLine Line(int64_t id, int8_t type, int32_t from, int32_t to = 0,
              const std::string& text = "hi") {
    auto l = std::make_shared<msg::ChatResponse>();
    l->set_Id(id);
    l->set_ChatType(type);
    l->set_User_id(from);
    l->set_To_user_id(to);
    l->set_Content(text);
    l->set_Msg_id(static_cast<int32_t>(id));
    return l;
}

std::vector<int64_t> Ids(const ChatLines& lines) {
    std::vector<int64_t> out;
    for (const auto& l : lines) out.push_back(l->get_Id());
    return out;
}

// Both ends are included: Range(6, 25) has twenty ids. A start above the end gives an empty list.
std::vector<int64_t> Range(int64_t from, int64_t to) {
    std::vector<int64_t> out;
    for (int64_t i = from; i <= to; ++i) out.push_back(i);
    return out;
}

// Notes the ids it is told, in order. The store is handed its address, so no line may be sent to
// the store after a registered Recorder has gone out of scope. The reset in TearDown drops the
// registrations.
struct Recorder : IChatUpdater {
    int8_t type;
    std::vector<int64_t> heard;
    explicit Recorder(int8_t t) : type(t) {}
    int8_t getChatType() override { return type; }
    void UpdateChat(const ChatLine& line) override { heard.push_back(line->get_Id()); }
};

class ChatLogTest : public ::testing::Test {
  protected:
    testing::TempDir root{"qx-chatlog"};
    ChatManager& store = ChatManager::Instance();
    void SetUp() override {
        QXLConst::SetDownloadRootPath(root.str());
        QXUserInfo::GameUserId() = kOwn;
        store.OnSingletonReset();
    }
    void TearDown() override { store.OnSingletonReset(); }
    // Writes the text as it is, valid or not, so a test can plant a damaged log. The folder has to
    // be created here because the store has not saved anything yet.
    void WriteLog(int32_t user, const std::string& text) {
        fs::create_directories(ChatManager::LogFolder());
        std::ofstream(ChatManager::LogPath(user), std::ios::binary) << text;
    }
    // Parses the file itself and leaves the store's memory out. A missing file reads as empty text
    // and so as no lines.
    ChatLines Logged(int32_t user) {
        std::ifstream in(ChatManager::LogPath(user), std::ios::binary);
        return ChatManager::ReadLogText(std::string(std::istreambuf_iterator<char>(in), {}));
    }
};

TEST_F(ChatLogTest, ListenersHearTheTypesTheyFollow) {
    // The two answers differ for listener 127: it is told of every line, but the first check
    // refuses it. Following is one-way as well: 1 takes lines of type 5 and 6 those of 7, not the
    // reverse.
    struct Case {
        int8_t listener, line;
        bool getItems, told;
    };
    for (const Case& c :
         {Case{1, 1, true, true}, Case{1, 5, true, true}, Case{5, 1, false, false},
          Case{6, 7, true, true}, Case{7, 6, false, false}, Case{127, 3, false, true},
          Case{127, 7, false, true}, Case{2, 3, false, false}}) {
        // The types are int8_t, which a stream would print as characters. std::to_string turns
        // them into readable numbers.
        SCOPED_TRACE(std::to_string(c.listener) + " <- " + std::to_string(c.line));
        EXPECT_EQ(ChatManager::isValidChatType(c.listener, c.line), c.getItems);
        EXPECT_EQ(ChatManager::isValidChatType2(c.listener, c.line), c.told);
    }
    Recorder world(1), every(127), friends(6);
    store.Response(Line(1, 1, 5));
    store.Response(Line(2, 5, 5));
    store.regist(&world, true);
    EXPECT_EQ(world.heard, (std::vector<int64_t>{1, 2})) << "the kept lines at once";
    store.regist(&world, true);
    EXPECT_EQ(world.heard.size(), 2u) << "a listener is there once";
    // With false, nothing from before is handed over: this listener's first line is 3, although 1
    // and 2 are still kept.
    store.regist(&every, false);
    store.regist(&friends, false);
    store.Response(Line(3, 7, kFriend, kOwn));
    store.Response(Line(4, 1, 5));
    EXPECT_EQ(world.heard, (std::vector<int64_t>{1, 2, 4}));
    EXPECT_EQ(every.heard, (std::vector<int64_t>{3, 4}));
    EXPECT_EQ(friends.heard, (std::vector<int64_t>{3}));
    store.unregist(&every);
    store.Response(Line(5, 1, 5));
    EXPECT_EQ(every.heard.size(), 2u);
}

TEST_F(ChatLogTest, PublicLinesAreCappedAndFriendLinesFiledUnderThePeer) {
    // Of the 40 lines sent, 1 to 9 are dropped and 10 to 40 remain, which makes 31.
    for (int64_t i = 1; i <= 40; ++i) store.Response(Line(i, 1, 5));
    EXPECT_EQ(Ids(store.items_Other), Range(10, 40)) << "at most 31 kept, the oldest go";

    store.Response(Line(100, 6, kOwn, kFriend));  // the player writes
    EXPECT_EQ(Ids(store.friendChats[kFriend]), (std::vector<int64_t>{100}));
    EXPECT_TRUE(store.cacheNewFriendChatList.empty()) << "the player's own line is no news";
    store.Response(Line(101, 7, kFriend, kOwn));
    store.Response(Line(102, 7, kFriend, kOwn));
    EXPECT_EQ(Ids(store.friendChats[kFriend]), (std::vector<int64_t>{100, 101, 102}));
    // Two lines from the same friend enter him once, so the list names conversations with news and
    // not single lines.
    EXPECT_EQ(store.cacheNewFriendChatList, (std::vector<int32_t>{kFriend}));
    EXPECT_TRUE(store.IsHasUnreadChatsByFriendId(kFriend));
    // Takes away the unread mark. The friend's lines are not deleted by it: the newest stay in
    // friendChats, and a surplus is moved towards the log.
    store.RemoveFriendChat(kFriend);
    EXPECT_FALSE(store.IsHasUnreadChatsByFriendId(kFriend));

    store.RemoveUserChat(kFriend);
    EXPECT_TRUE(store.cacheDelFriendChatList.empty()) << "not yet known as a conversation";
    // After this call the friend counts as a known conversation, so the same removal that did
    // nothing above now records him, and only once for two calls.
    store.GetCacheNewChat();
    store.RemoveUserChat(kFriend);
    store.RemoveUserChat(kFriend);
    EXPECT_EQ(store.cacheDelFriendChatList, (std::vector<int32_t>{kFriend}));
}

TEST_F(ChatLogTest, TheLogKeepsTheTwentyNewestMergedById) {
    ChatLines file;
    for (int64_t i = 1; i <= 10; ++i) file.push_back(Line(i, 7, kFriend, kOwn, "old"));
    ChatLines fresh;
    for (int64_t i = 11; i <= 25; ++i) fresh.push_back(Line(i, 7, kFriend, kOwn, "new"));
    // Ten old and fifteen new lines make 25. The limit of twenty takes the five with the lowest
    // ids, leaving 6 to 25.
    EXPECT_EQ(Ids(ChatManager::MergeLog(file, fresh)), Range(6, 25));

    // A known id is replaced where it stood; the file's first of two equal ids is kept.
    file.push_back(Line(3, 7, kFriend, kOwn, "second copy"));
    const auto merged = ChatManager::MergeLog(file, {Line(5, 7, kFriend, kOwn, "edited")});
    EXPECT_EQ(Ids(merged), Range(1, 10));
    // The ids run from 1 without gaps, so index 2 is id 3 and index 4 is id 5. "old" here shows
    // that the file's later copy of id 3 was dropped.
    EXPECT_EQ(merged[2]->get_Content(), "old");
    EXPECT_EQ(merged[4]->get_Content(), "edited");

    // Every kept field comes back from the text; a text without value stays unset.
    auto full = Line(9007199254740993, 6, kOwn, kFriend, "\"quoted\" [b]");
    full->set_ChatTime(1767000000123);
    full->set_Icon(12);
    full->set_LinkId(3);
    full->set_LinkType(2);
    full->set_Msg_check_num(4);
    full->set_Msg_state(1);
    full->set_Msg_type(3);
    full->set_User_name("Ann");
    full->set_GotoCmd("not kept");
    // Carries an id and nothing else. It must come back with its content unset, which is not the
    // same as an empty text, and its negative id must survive.
    auto bare = std::make_shared<msg::ChatResponse>();
    bare->set_Id(-7);
    // The byte E9 opens a three-byte UTF-8 sequence, but the text ends there, so it is invalid. A
    // strict JSON writer would refuse the whole list because of it.
    auto badText = Line(8, 7, kFriend, kOwn, "caf\xE9");
    ASSERT_EQ(ChatManager::ReadLogText(ChatManager::LogText({badText})).size(), 1u)
        << "a text that is no UTF-8 does not lose the line";
    const auto back = ChatManager::ReadLogText(ChatManager::LogText({full, bare}));
    ASSERT_EQ(back.size(), 2u);
    // GotoCmd does not survive the round trip, so it is cleared on the original before the two are
    // compared.
    full->set_GotoCmd(std::nullopt);
    // Comparing the written texts checks all the logged fields at once, so a field added to the
    // log is covered as soon as this test sets it.
    EXPECT_EQ(ChatManager::LogText({back[0]}), ChatManager::LogText({full}));
    // This id is 2^53 + 1, which a double cannot hold. Read as a JSON number by way of a double it
    // would become 9007199254740992.
    EXPECT_EQ(back[0]->get_Id(), 9007199254740993) << "the id travels as text, never rounded";
    EXPECT_FALSE(back[0]->get_GotoCmd());
    EXPECT_FALSE(back[1]->get_Content());
    EXPECT_EQ(back[1]->get_Id(), -7);
}

TEST_F(ChatLogTest, ATextThatIsNoLogReadsAsNoLinesWithoutShowingIt) {
    testing::LogCapture log;
    // Besides broken JSON, this covers well-formed JSON of the wrong shape: a single object where
    // a list is expected, and a list whose entries are no objects.
    for (const std::string text : {"", "{", "not json", "{\"Id\": \"1\"}", "[1, 2]"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ChatManager::ReadLogText(text).empty());
    }
    EXPECT_GE(log.Count("Parse Json Error"), 4);
    EXPECT_FALSE(log.Contains("not json")) << "a conversation stays out of the log";
    // Entries whose id is no 64-bit number are skipped, the rest kept.
    const auto lines = ChatManager::ReadLogText(
        R"([{"Id": "12"}, {"Id": "x1"}, {"Id": 13}, {"Id": "99999999999999999999"}, {"Id": "14"}])");
    // "x1" is no number, 13 lacks the quotes, and the twenty nines exceed the 64-bit maximum of
    // 9223372036854775807. Each costs its own entry only.
    EXPECT_EQ(Ids(lines), (std::vector<int64_t>{12, 14}));
}

TEST_F(ChatLogTest, OnlyTheStoresOwnFileNamesAreRead) {
    struct Case {
        std::string name;
        std::optional<int32_t> user;
    };
    // A name counts only in the exact form the store would write: no sign, no leading zeros,
    // nothing after ".txt", the same capitals. 99999999999 is refused because it exceeds the
    // 32-bit maximum of 2147483647.
    for (const Case& c :
         {Case{"ChatLog-42.txt", 42}, Case{"ChatLog-0.txt", 0}, Case{"ChatLog-.txt", {}},
          Case{"ChatLog--4.txt", {}}, Case{"ChatLog-+4.txt", {}}, Case{"ChatLog-007.txt", {}},
          Case{"ChatLog-4a.txt", {}}, Case{"Chatlog-4.txt", {}}, Case{"ChatLog-4.txt.tmp", {}},
          Case{"ChatLog-99999999999.txt", {}}, Case{"notes.txt", {}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChatManager::LogFileUser(c.name), c.user);
    }
    EXPECT_FALSE(store.GetRecentlyChat()) << "no folder yet";
    WriteLog(kFriend, ChatManager::LogText({Line(1, 7, kFriend, kOwn)}));
    WriteLog(43, "damaged");
    // A folder may carry a valid log name. It must be passed over, which is why two entries are
    // expected below and not three.
    fs::create_directories(ChatManager::LogFolder() / "ChatLog-44.txt");
    std::ofstream(ChatManager::LogFolder() / "other-45-x.txt") << "[]";
    const auto logged = store.GetRecentlyChat();
    ASSERT_TRUE(logged);
    ASSERT_EQ(logged->size(), 2u);
    EXPECT_EQ(Ids(logged->at(kFriend)), (std::vector<int64_t>{1}));
    // A damaged log still yields an entry, with no lines, so the friend stays listed as a
    // conversation.
    EXPECT_TRUE(logged->at(43).empty());
    EXPECT_EQ(store.allFriendUserIds.size(), 2u);

    // Older lines join the log behind the memory's own.
    store.Response(Line(2, 7, kFriend, kOwn));
    EXPECT_EQ(Ids(store.getItemByUserId(kFriend)), (std::vector<int64_t>{1, 2}));
}

TEST_F(ChatLogTest, MoreThanTwentyInMemoryMoveTheOlderOnesToTheLog) {
    for (int64_t i = 1; i <= 30; ++i) store.Response(Line(i, 7, kFriend, kOwn));
    store.RemoveFriendChat(kFriend);
    // Thirty lines are in memory and twenty may stay, so 1 to 10 leave. They wait in
    // oldFriendChats, and no file is written for so few.
    EXPECT_EQ(Ids(store.friendChats[kFriend]), Range(11, 30));
    EXPECT_EQ(Ids(store.oldFriendChats.at(kFriend)), Range(1, 10)) << "ten wait for more";
    EXPECT_FALSE(fs::exists(ChatManager::LogPath(kFriend)));

    // Memory now holds 35 lines, so 11 to 25 leave and join the ten waiting. These 25 are enough
    // to be written, and the log's own limit then drops 1 to 5.
    for (int64_t i = 31; i <= 45; ++i) store.Response(Line(i, 7, kFriend, kOwn));
    store.RemoveFriendChat(kFriend);
    EXPECT_EQ(Ids(store.friendChats[kFriend]), Range(26, 45));
    // The waiting lines are gone once they have been written, so they cannot be logged a second
    // time.
    EXPECT_EQ(store.oldFriendChats.count(kFriend), 0u);
    EXPECT_EQ(Ids(Logged(kFriend)), Range(6, 25)) << "the 25 moved, the last twenty logged";
    for (const auto& entry : fs::directory_iterator(ChatManager::LogFolder()))
        EXPECT_EQ(entry.path().extension(), ".txt") << "no temporary file left";

    // A checked line of a friend with lines in memory changes there; the log is left alone.
    store.SetFriendMsgState(kFriend, 30);
    EXPECT_EQ(store.friendChats[kFriend][4]->get_Msg_state(), 1);
    EXPECT_EQ(store.friendChats[kFriend][4]->get_Msg_check_num(), 1);
    // Without lines in memory the log's line is marked and written back.
    store.friendChats.erase(kFriend);
    store.SetFriendMsgState(kFriend, 7);
    const auto after = Logged(kFriend);
    ASSERT_EQ(after.size(), 20u);
    EXPECT_EQ(after[1]->get_Msg_state(), 1);
    store.DelFriendChatLog(kFriend);
    EXPECT_FALSE(fs::exists(ChatManager::LogPath(kFriend)));
}

TEST_F(ChatLogTest, AWriteThatFailsKeepsTheOldLogAndTheNextAccountStartsEmpty) {
    WriteLog(kFriend, ChatManager::LogText({Line(1, 7, kFriend, kOwn)}));
    // A folder stands where the temporary file has to be opened, so the write fails before the
    // real log is touched.
    fs::create_directories(ChatManager::LogFolder() / "ChatLog-42.txt.tmp");
    testing::LogCapture log;
    store.Response(Line(2, 7, kFriend, kOwn));
    EXPECT_NO_THROW(store.AllFriendChatLogSave());
    EXPECT_TRUE(log.Contains("chat log of 42 not written"));
    // The log still holds its former line and not the new one: a failed save leaves the previous
    // contents whole.
    EXPECT_EQ(Ids(Logged(kFriend)), (std::vector<int64_t>{1}));

    Recorder world(1);
    store.regist(&world, false);
    store.Response(Line(3, 1, 5));
    store.GetCacheNewChat();
    store.OnSingletonReset();
    EXPECT_TRUE(store.items_Other.empty());
    EXPECT_TRUE(store.friendChats.empty());
    EXPECT_TRUE(store.cacheNewFriendChatList.empty());
    EXPECT_TRUE(store.allFriendUserIds.empty());
    // This line has the type that `world` followed, so it would be heard if the registration had
    // outlived the reset.
    store.Response(Line(4, 1, 5));
    EXPECT_EQ(world.heard, (std::vector<int64_t>{3})) << "the last account's listeners are gone";
}

}  // namespace
}  // namespace qx::features::social
