// The private-chat history files: where each line is filed, what a file on disk reads as (and
// that an unreadable one is set aside, not lost), atomic rewrites, and the account boundary.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/QXLConst.h"
#include "app/QXUserInfo.h"
#include "features/social/privatechat/ChatHandleManager.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "shell/tests/ContentScreenFixture.h"
#include "thrift/Protocol.h"

namespace qx::features::social {
namespace {

namespace fs = std::filesystem;
namespace msg = com::tolvo::messages;
using Line = std::shared_ptr<msg::ChatResponse>;
using Lines = std::shared_ptr<std::vector<Line>>;
using State = ChatHandleManager::FileState;

constexpr int32_t kOwn = 700;

// Builds a private line the way the store expects it on the bus. `type` 0 leaves Msg_type unset
// instead of writing a zero, so an ordinary line and one with an explicit type differ in the
// record itself.
Line Private(int64_t id, int32_t from, int32_t to, const std::string& text, int8_t type = 0) {
    auto l = std::make_shared<msg::ChatResponse>();
    l->set_Id(id);
    l->set_ChatType(12);
    l->set_User_id(from);
    l->set_To_user_id(to);
    l->set_Content(text);
    if (type) l->set_Msg_type(type);
    return l;
}

// Reads the raw bytes, tag included. A file that cannot be opened gives an empty string rather
// than an error, so a check on the contents also fails when the file is missing.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void Spit(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the next line of a test looks at them.
    std::ofstream(p, std::ios::binary) << bytes;
}

// A null history and one without a list both come out as no texts, and a line without content as
// "". A test that must tell null from empty has to check the pointer itself.
std::vector<std::string> Texts(const ChatHistory& r) {
    std::vector<std::string> out;
    if (r && r->get_ChatResponseList())
        for (const auto& l : *r->get_ChatResponseList())
            out.push_back(l->get_Content().value_or(""));
    return out;
}

// Over the built content, whose constants hold the tag key and the size limit.
class ChatHistoryTest : public shell::test::ContentScreenFixture {
  protected:
    fs::path root;
    ChatHandleManager& store = ChatHandleManager::Instance();
    void SetUp() override {
        ContentScreenFixture::SetUp();
        // The test's name is part of the folder, so two tests of one run do not see each other's
        // files. Anything left by an interrupted run under the same name is removed before use.
        root = fs::temp_directory_path() /
               ("qx-chat-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        // RecordPath depends on both this root and the account id, so the two are set before the
        // store is reset and started.
        QXLConst::SetDownloadRootPath(root.string());
        QXUserInfo::GameUserId() = kOwn;
        // The store is a singleton that outlives each test. Without the reset, histories held in
        // memory would answer for files that this test never wrote.
        store.OnSingletonReset();
        store.Start();
    }
    void TearDown() override {
        store.Destroy();
        store.OnSingletonReset();
        fs::remove_all(root);
        ContentScreenFixture::TearDown();
    }
    // Wraps one value as the event's parameter 0. std::any keeps the exact type it is given, so
    // callers pass a Line or a Lines, which is what the helpers here return.
    static void Raise(int32_t event, std::any param) {
        GameEventManager::Instance().Dispatch(
            event, std::make_shared<InputEventParam>(std::vector<std::any>{std::move(param)}));
    }
    static Lines List(std::vector<Line> l) {
        return std::make_shared<std::vector<Line>>(std::move(l));
    }
    // Goes past the store's memory and reads the file itself with the default key, so a check
    // through it proves what was written and not what is remembered.
    static ChatHistory Read(const fs::path& p) {
        return ChatHandleManager::ReadRecordBytes(Slurp(p), ChatHandleManager::kDefaultKey).record;
    }
};

TEST_F(ChatHistoryTest, LinesAreFiledUnderTheirPeerAndLocalLinesNever) {
    Raise(GameEventConst::SECRET_CHAT_ADD, Private(1, 42, kOwn, "to me"));
    Raise(GameEventConst::SECRET_CHAT_ADD, Private(2, kOwn, 42, "from me"));
    Raise(GameEventConst::SECRET_CHAT_ADD, Private(3, kOwn, 42, "local", 4));
    Raise(GameEventConst::SECRET_CHAT_ADD, Private(4, kOwn, 0, "nobody"));
    const auto file = ChatHandleManager::RecordPath(42);
    EXPECT_EQ(file, root / "ChatRecord" / "700" / "42.data");
    EXPECT_EQ(Texts(Read(file)), (std::vector<std::string>{"to me", "from me"}));
    EXPECT_FALSE(fs::exists(ChatHandleManager::RecordPath(0)));
    // Only the account may look in.
    EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The new contents go through a ".tmp" neighbour that is renamed over the record, so none may
    // remain after a successful save.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

// The folder is made private by the first save, and made again when it goes meanwhile.
TEST_F(ChatHistoryTest, TheFolderIsMadePrivateOnceAndAgainWhenItGoes) {
    const auto folder = ChatHandleManager::RecordPath(42).parent_path();
    // The folder exists beforehand with wider rights, so the first save has to tighten it.
    // Creating a missing folder privately would not be enough to pass.
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    Raise(GameEventConst::SECRET_CHAT_ADD, Private(1, 42, kOwn, "before"));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // The file goes with the folder, so "before" can come back only from the lines held in memory.
    // The second save must also notice that the folder is gone and restrict the new one again.
    fs::remove_all(folder);
    Raise(GameEventConst::SECRET_CHAT_ADD, Private(2, 42, kOwn, "after"));
    EXPECT_EQ(Texts(Read(ChatHandleManager::RecordPath(42))),
              (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    Raise(GameEventConst::SECRET_CHAT_ADD, Private(3, 43, kOwn, "another peer"));
    EXPECT_EQ(Texts(Read(ChatHandleManager::RecordPath(43))),
              std::vector<std::string>{"another peer"});
}

TEST_F(ChatHistoryTest, AFileReadsAsAHistoryOnlyWhenWholeAndOwn) {
    msg::ChatAllResponse earlier(0);
    earlier.set_ChatResponseList(List({Private(1, 42, kOwn, "old")}));
    // A complete valid file: the body followed by its tag. The damaged cases below are cut or
    // altered from these bytes, so each differs from a readable file in one respect.
    const std::string good =
        ChatHandleManager::RecordFileBytes(earlier, ChatHandleManager::kDefaultKey);
    struct Case {
        const char* what;
        std::string bytes;  // empty with `none`: no file
        bool none;
        State state;
    };
    const std::vector<Case> cases = {
        {"missing", "", true, State::Missing},
        {"under 16 bytes", "0123456789", false, State::Short},
        {"another key's tag", ChatHandleManager::RecordFileBytes(earlier, "other key"), false,
         State::Foreign},
        {"a flipped body byte",
         [&] {
             auto b = good;
             // Flipping one bit changes the body while the old tag stays, so the two no longer
             // match. That is reported as Foreign, the same state as a tag made with another key.
             b[3] ^= 0x40;
             return b;
         }(),
         false, State::Foreign},
        {"cut short", good.substr(0, good.size() - 5), false, State::Foreign},
        {"a tagged body that does not read",
         [] {
             // The length is given because the bytes contain zeros. Without it the string would
             // end at the first zero and hold one byte instead of four.
             const std::string junk("\x08\x00\x01\x00", 4);
             // The junk gets a correct tag, so it passes the tag check and fails only when the
             // body is parsed. This is what separates Damaged from Foreign.
             return junk + ChatHandleManager::Tag(junk, ChatHandleManager::kDefaultKey);
         }(),
         false, State::Damaged},
        {"valid", good, false, State::Valid},
    };
    for (const auto& c : cases) {
        // Forgets the previous case's history, which would otherwise be answered from memory.
        // Start is not called again: the event raised further down still arrives, so the
        // registration survives a reset.
        store.OnSingletonReset();
        const auto file = ChatHandleManager::RecordPath(42);
        // Removes the whole folder, since an ".unread" file from the case before would upset the
        // check on this one.
        fs::remove_all(file.parent_path());
        if (!c.none) {
            Spit(file, c.bytes);
            EXPECT_EQ(
                ChatHandleManager::ReadRecordBytes(c.bytes, ChatHandleManager::kDefaultKey).state,
                c.state)
                << c.what;
        }
        // Asking for the history is what reads the file and, when it is no history, moves it
        // aside. The checks on ".unread" therefore have to come after this call.
        auto got = store.GetChatRecordById(42);
        EXPECT_EQ(static_cast<bool>(got), c.state == State::Valid) << c.what;
        // A file that is no history is kept aside, and a new line starts afresh beside it.
        EXPECT_EQ(fs::exists(file.string() + ".unread"), !c.none && c.state != State::Valid)
            << c.what;
        Raise(GameEventConst::SECRET_CHAT_ADD, Private(9, 42, kOwn, "new"));
        const auto expected = c.state == State::Valid ? std::vector<std::string>{"old", "new"}
                                                      : std::vector<std::string>{"new"};
        EXPECT_EQ(Texts(Read(file)), expected) << c.what;
        if (!c.none && c.state != State::Valid) {
            // Compared after the new line was saved, so this also shows that the later write left
            // the bytes set aside unchanged.
            EXPECT_EQ(Slurp(file.string() + ".unread"), c.bytes) << c.what;
        }
    }
}

TEST_F(ChatHistoryTest, AFileOverTheLimitIsSetAsideUnread) {
    const auto file = ChatHandleManager::RecordPath(42);
    Spit(file, std::string(ChatHandleManager::kDefaultMaxBytes + 1, 'x'));
    EXPECT_EQ(store.GetChatRecordById(42), nullptr);
    // The file was moved, not copied: its old path is free again for the next save.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(file.string() + ".unread"));
}

// A conversation that outgrows the size read back keeps its newest lines on disk, never a file the
// next run would set aside whole.
TEST_F(ChatHistoryTest, AHistoryOutgrowingTheLimitDropsItsOldestLines) {
    const std::string big(ChatHandleManager::kDefaultMaxBytes / 3, 'x');
    for (int i = 1; i <= 5; ++i)
        Raise(GameEventConst::SECRET_CHAT_ADD, Private(i, 42, kOwn, std::to_string(i) + big));
    const auto file = ChatHandleManager::RecordPath(42);
    EXPECT_LE(fs::file_size(file), ChatHandleManager::kDefaultMaxBytes);
    // Reset and start stand in for the next run: the history asked for below has to come from the
    // file.
    store.OnSingletonReset();
    store.Start();
    const auto read = store.GetChatRecordById(42);
    ASSERT_TRUE(read);
    std::vector<std::string> heads;
    for (const auto& text : Texts(read)) heads.push_back(text.substr(0, 1));
    EXPECT_EQ(heads, (std::vector<std::string>{"4", "5"}));
    EXPECT_FALSE(fs::exists(file.string() + ".unread"));
}

// The batch is split by peer and keeps its order within each. Both lines with id 1 are appended,
// as nothing is merged by id here, and the later change to id 1 blanks both of them.
TEST_F(ChatHistoryTest, ChangesClearMatchingLinesAndOfflineBatchesAppendInOrder) {
    Raise(GameEventConst::SYNC_OFFLINE_CHAT,
          List({Private(1, 42, kOwn, "a"), Private(2, 43, kOwn, "b"),
                Private(1, 42, kOwn, "a again"), Private(3, 42, kOwn, "c")}));
    EXPECT_EQ(Texts(Read(ChatHandleManager::RecordPath(42))),
              (std::vector<std::string>{"a", "a again", "c"}));
    EXPECT_EQ(Texts(Read(ChatHandleManager::RecordPath(43))), std::vector<std::string>{"b"});
    // The second change names peer 44, who has no history, and must not create a file for him.
    Raise(GameEventConst::MODIFY_SECRET_CHAT,
          List({Private(1, 42, kOwn, ""), Private(5, 44, kOwn, "")}));
    EXPECT_EQ(Texts(Read(ChatHandleManager::RecordPath(42))),
              (std::vector<std::string>{"", "", "c"}));
    EXPECT_FALSE(fs::exists(ChatHandleManager::RecordPath(44)));
    // A rename of the player changes no file.
    const auto before = Slurp(ChatHandleManager::RecordPath(42));
    GameEventManager::Instance().Dispatch(
        GameEventConst::MODIFY_SECRET_CHAT_NAME,
        std::make_shared<InputEventParam>(std::vector<std::any>{kOwn, std::string("Old")}));
    EXPECT_EQ(Slurp(ChatHandleManager::RecordPath(42)), before);
}

TEST_F(ChatHistoryTest, AFailedWriteLosesOnlyThatFileAndTheBatchGoesOn) {
    // A folder where 43's file should be: its rename fails.
    const auto blocked = ChatHandleManager::RecordPath(43);
    // The file inside keeps the folder from being empty, and a regular file cannot be renamed over
    // a directory, so the save of 43 fails at its last step.
    Spit(blocked / "keep", "x");
    // The line that cannot be saved stands first in the batch, so 42's file shows that the failure
    // did not end the work.
    Raise(GameEventConst::SYNC_OFFLINE_CHAT,
          List({Private(1, 43, kOwn, "b"), Private(2, 42, kOwn, "a")}));
    EXPECT_EQ(Texts(Read(ChatHandleManager::RecordPath(42))), std::vector<std::string>{"a"});
    EXPECT_TRUE(fs::is_directory(blocked));
    // The line is missing on disk but still held in memory, so the conversation can be shown for
    // the rest of the run.
    EXPECT_EQ(Texts(store.GetChatRecordById(43)), std::vector<std::string>{"b"});
}

TEST_F(ChatHistoryTest, EachAccountHasItsOwnFolderAndNoAccountWritesNothing) {
    Raise(GameEventConst::SECRET_CHAT_ADD, Private(1, 42, kOwn, "first account"));
    // A second start registers nothing twice: one line, one copy.
    store.Start();
    Raise(GameEventConst::SECRET_CHAT_ADD, Private(2, 42, kOwn, "once"));
    EXPECT_EQ(Texts(Read(ChatHandleManager::RecordPath(42))),
              (std::vector<std::string>{"first account", "once"}));
    // The reset comes before the account changes. Histories are kept by peer, and peer 42 exists
    // under both accounts, so lines of 700 left in memory could end up in the file of 701.
    store.OnSingletonReset();
    QXUserInfo::GameUserId() = 701;
    Raise(GameEventConst::SECRET_CHAT_ADD, Private(3, 42, 701, "second account"));
    EXPECT_EQ(Texts(Read(ChatHandleManager::RecordPath(42))),
              std::vector<std::string>{"second account"});
    EXPECT_EQ(Texts(Read(root / "ChatRecord" / "700" / "42.data")).size(), 2u);
    // Id 0 means that no account has entered yet. The line is dropped instead of being filed under
    // a folder "0".
    QXUserInfo::GameUserId() = 0;
    Raise(GameEventConst::SECRET_CHAT_ADD, Private(4, 42, 5, "before the entry"));
    EXPECT_FALSE(fs::exists(root / "ChatRecord" / "0"));
}

}  // namespace
}  // namespace qx::features::social
