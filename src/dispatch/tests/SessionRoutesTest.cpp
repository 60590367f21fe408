// The session rows beside the login road: function and feature states, new-item tags, chat and
// friends, on real decoded responses with recording managers and screens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dispatch/tests/SessionFixture.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/ChatAllResponse.h"
#include "protocol/ChatResponse.h"
#include "protocol/FriendResponse.h"
#include "protocol/IconListResponse.h"
#include "protocol/IconResponse.h"
#include "protocol/MyFriendsResponse.h"
#include "protocol/OprationNotifyListResponse.h"
#include "protocol/UpdateHintListResponse.h"
#include "protocol/WarningResponse.h"
#include "ui/framework/DialogMgr.h"
#include "uirecords/UIHintItem.h"

namespace qx::dispatch::sessiontest {
namespace {

using Lines = std::vector<std::string>;
using ChatList = std::shared_ptr<std::vector<std::shared_ptr<msg::ChatResponse>>>;

// The type is the sender's choice here because the 130 row picks the event by it, while the batch
// row goes by the type of the batch.
std::shared_ptr<msg::ChatResponse> Chat(int8_t type, std::string content) {
    auto chat = std::make_shared<msg::ChatResponse>();
    chat->set_ChatType(type);
    chat->set_Content(std::move(content));
    return chat;
}

// The contents come by value so that each string can be moved into its line. Every line gets type
// 0, which on row 130 raises neither event, so in a batch the batch's own type has to decide.
ChatList Chats(std::vector<std::string> contents) {
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::ChatResponse>>>();
    for (auto& c : contents) list->push_back(Chat(0, std::move(c)));
    return list;
}

// Ids count up from 101, since the counter is raised before use: "Guan" and "Zhang" become 101 and
// 102. They repeat from one list to the next. No names give an empty list, not a null one, and the
// friend rows treat those two differently.
FriendList Players(std::vector<std::string> names) {
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::FriendResponse>>>();
    int32_t id = 100;
    for (auto& n : names)
        list->push_back(
            std::make_shared<msg::FriendResponse>(0, ++id, std::move(n), 1, 10, 0, 0, false));
    return list;
}

// Event tests call Listen before they route, as a raise is recorded only once a handler is
// registered. The recorded values stay in the fixture, so counts add up across the cases of one
// test.
class SessionRoutesTest : public SessionFixture {
  protected:
    // Records every raise of the event: its first parameter, as the handler gets it.
    std::vector<std::any>& Listen(int32_t id) {
        // The handler and the caller both keep this reference. A std::map does not move its
        // elements when others are added, so listening to a second event leaves the first
        // reference valid.
        auto& got = events_[id];
        GameEventManager::Instance().Register(
            id, GameEventHandler([&got](const InputPtr& input) {
                // A raise without input or without parameters is stored as an empty value, so the
                // size of the list is the number of raises whatever they carried.
                got.push_back(input && !input->param.empty() ? input->param[0] : std::any());
                return OutPtr();
            }));
        return got;
    }
    // The dialog being opened is held apart from the queue, so it is put in front to give one list
    // of everything raised. The queue is copied first and the manager's own list is not changed.
    std::vector<QXDialogItemPtr> Dialogs() {
        auto all = DialogMgr::Instance().Items();
        if (auto& opening = DialogMgr::Instance().PopingItem()) all.insert(all.begin(), opening);
        return all;
    }

  private:
    std::map<int32_t, std::vector<std::any>> events_;
};

// ---- function and feature states, new-item tags

TEST_F(SessionRoutesTest, StatesAndTagsReachTheirManagersWithTheRecord) {
    RegisterManagers();
    msg::OprationNotifyListResponse notices;
    notices.set_RespType(2);
    auto rw = Decoded(125, notices);
    Route(rw);
    ASSERT_EQ(functions->got.size(), 1u);
    // These are pointer comparisons: the manager has to receive the decoded record itself, not an
    // equal copy.
    EXPECT_EQ(functions->got[0], rw->response);

    auto icons = std::make_shared<std::vector<std::shared_ptr<msg::IconResponse>>>();
    // The constructor takes the state first and the id second, while the journal writes the id
    // first: (1, 4001) is expected as "function 4001 1".
    icons->push_back(std::make_shared<msg::IconResponse>(1, 4001));
    icons->push_back(std::make_shared<msg::IconResponse>(0, 4002));
    Route(135, msg::IconListResponse(icons));
    // A lone icon on 136 must reach the manager in the same form as the entries of the list on
    // 135.
    Route(136, msg::IconResponse(2, 4003));

    msg::UpdateHintListResponse tags;
    auto tagRw = Decoded(237, tags);
    Route(tagRw);
    ASSERT_EQ(newTags->got.size(), 1u);
    EXPECT_EQ(newTags->got[0], tagRw->response);

    // One journal serves all the recording managers, so this also fixes the order: the list's
    // icons in list order, then the single one, then the tags.
    EXPECT_EQ(Journal(), (Lines{"functions", "function 4001 1", "function 4002 0",
                                "function 4003 2", "new tags"}));
}

TEST_F(SessionRoutesTest, WithoutTheirManagersTheRowsLogOnceAndGoOn) {
    // Each row runs twice but its message is expected once, so the second pass shows both that the
    // row still returns normally and that the log line is not repeated.
    for (int i = 0; i < 2; ++i) {
        Route(125, msg::OprationNotifyListResponse());
        Route(136, msg::IconResponse(2, 4003));
        Route(237, msg::UpdateHintListResponse());
        // This batch carries no list and no log line is asserted for it; it only has to pass
        // without an exception or a journal entry.
        Route(131, msg::ChatAllResponse(0));
    }
    EXPECT_EQ(log->Count("no IFunctionManager is registered"), 1);
    EXPECT_EQ(log->Count("no IGuideManager is registered"), 1);
    EXPECT_EQ(log->Count("no INewTagMgr is registered"), 1);
    EXPECT_EQ(Journal(), Lines{});
}

// ---- chat

TEST_F(SessionRoutesTest, ASystemChatLineIsAHintOrASecretChatByItsType) {
    auto& hints = Listen(GameEventConst::ADD_HINT);
    auto& secrets = Listen(GameEventConst::SECRET_CHAT_ADD);
    struct Case {
        int8_t type;
        size_t hints, secrets;
    };
    // The counts are running totals, because the event lists are not emptied between cases. Type 5
    // adds a hint, type 6 adds a secret chat line, and types 0 and 12 add nothing, so both totals
    // stay at 1. Reordering the cases means recounting them.
    for (const auto& c : {Case{5, 1, 0}, Case{6, 1, 1}, Case{0, 1, 1}, Case{12, 1, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto rw = Decoded(130, *Chat(c.type, "line " + std::to_string(c.type)));
        Route(rw);
        EXPECT_EQ(hints.size(), c.hints);
        EXPECT_EQ(secrets.size(), c.secrets);
    }
    ASSERT_EQ(hints.size(), 1u);
    // The cast throws unless the event carries exactly this pointer type, so it checks the
    // payload's class as well.
    auto hint = std::any_cast<std::shared_ptr<msg::UIHintItem>>(hints[0]);
    EXPECT_EQ(hint->get_Message(), "line 5");
    EXPECT_EQ(hint->get_Index(), 1);
    // The flag tells a field that was never set from one set to an empty value; the hint must
    // leave the icon unset.
    EXPECT_FALSE(hint->__isset.icon);
    EXPECT_TRUE(hint->get_Waitfor());
    EXPECT_EQ(hint->get_ShowType(), 2);
    EXPECT_EQ(hint->get_TemplateId(), 0);
    ASSERT_EQ(secrets.size(), 1u);
    auto secret = std::any_cast<std::shared_ptr<msg::ChatResponse>>(secrets[0]);
    EXPECT_EQ(secret->get_Content(), "line 6");
    // The line was sent with type 6 and arrives in the event as 12, so the row changes the type on
    // its way. A line that comes in as 12 raises nothing, as the last case above shows.
    EXPECT_EQ(secret->get_ChatType(), 12) << "shown as a secret chat line";
}

TEST_F(SessionRoutesTest, AChatRowIgnoresARecordOfAnotherClass) {
    auto& secrets = Listen(GameEventConst::SECRET_CHAT_ADD);
    // The record is decoded under its own number to get its real class, and only then is the
    // envelope's number changed, so row 130 is handed a batch. The second half does the reverse
    // with row 131.
    auto rw = Decoded(131, msg::ChatAllResponse(6));
    rw->responseType = 130;
    Route(rw);
    auto other = Decoded(130, *Chat(0, "x"));
    other->responseType = 131;
    Route(other);
    ResponseWrapper none;
    none.responseType = 130;
    // An envelope with no record at all is handed straight to the row, since there is nothing to
    // decode.
    AllRoutes().at(130)(none);
    EXPECT_TRUE(secrets.empty());
    EXPECT_EQ(Journal(), Lines{});
}

TEST_F(SessionRoutesTest, ChatBatchesAddModifyOrRaiseTheSecretChatEvents) {
    RegisterManagers();
    auto& modified = Listen(GameEventConst::MODIFY_SECRET_CHAT);
    auto& offline = Listen(GameEventConst::SYNC_OFFLINE_CHAT);
    struct Case {
        int8_t type;
        Lines journal;
        size_t modified, offline;
    };
    // The last two numbers are running totals over the whole loop, while the journal is emptied
    // for each case. Type 100 brings the modify count to 1, type 101 brings the offline count to
    // 1, and type 7 leaves both alone. Types 0 and 1 add line by line, type 2 modifies line by
    // line.
    const Case cases[] = {
        {0, {"chat add a", "chat add b"}, 0, 0},
        {1, {"chat add a", "chat add b"}, 0, 0},
        {2, {"chat modify a", "chat modify b"}, 0, 0},
        {100, {}, 1, 0},
        {101, {}, 1, 1},
        {7, {}, 1, 1},
    };
    ChatList lastList;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Journal().clear();
        msg::ChatAllResponse batch(c.type);
        batch.set_ChatResponseList(Chats({"a", "b"}));
        auto rw = Decoded(131, batch);
        Route(rw);
        // Decoding builds a new list, so the one to compare with is taken from the decoded record
        // and not from the batch that was sent. The offline event has to carry this same list
        // object.
        lastList = rw->As<msg::ChatAllResponse>()->get_ChatResponseList();
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(modified.size(), c.modified);
        EXPECT_EQ(offline.size(), c.offline);
        if (c.type == 101) {
            EXPECT_EQ(std::any_cast<ChatList>(offline.back()), lastList);
        }
    }
    // Without a list nothing happens, whatever the type.
    Journal().clear();
    // With a list, type 100 would have raised the modify count to 2 and type 0 would have written
    // to the journal.
    Route(131, msg::ChatAllResponse(100));
    Route(131, msg::ChatAllResponse(0));
    EXPECT_EQ(modified.size(), 1u);
    EXPECT_EQ(Journal(), Lines{});
}

// ---- friends

TEST_F(SessionRoutesTest, AFriendChangeGoesToTheFriendManager) {
    RegisterManagers();
    // The temporary list lasts until the end of this statement, so the record inside it is still
    // there while it is being decoded.
    auto rw = Decoded(153, *(*Players({"Zhao"}))[0]);
    Route(rw);
    ASSERT_EQ(friends->changed.size(), 1u);
    EXPECT_EQ(friends->changed[0], rw->response);
}

TEST_F(SessionRoutesTest, FriendListsSearchesAndTheFindPlayerScreen) {
    RegisterManagers();
    struct Case {
        const char* what;
        int8_t respType;
        FriendList friendList, blacklist, query;
        bool findOpen;
        Lines journal;
        bool emptyMessage;
    };
    // The number after "friend list" tells the lists apart: 0 friends, 1 blacklist, 2 search
    // results. A null pointer leaves the field unset and an empty list is sent as such: empty
    // friends still reach the manager, whereas an empty or unset search result brings the message
    // dialog instead. With answer type 11 the lists go out before the screen is updated.
    const Case cases[] = {
        {"both lists",
         0,
         Players({"Guan", "Zhang"}),
         Players({"Lu"}),
         nullptr,
         false,
         {"friend list 0 [Guan,Zhang]", "friend list 1 [Lu]"},
         false},
        {"an empty friend list still comes",
         0,
         Players({}),
         nullptr,
         nullptr,
         false,
         {"friend list 0 []"},
         false},
        {"search results",
         3,
         nullptr,
         nullptr,
         Players({"Ma"}),
         false,
         {"friend list 2 [Ma]"},
         false},
        {"search found nothing", 3, nullptr, nullptr, Players({}), false, {}, true},
        {"search without a list", 3, nullptr, nullptr, nullptr, false, {}, true},
        {"find player, screen open",
         11,
         nullptr,
         nullptr,
         Players({"Huang"}),
         true,
         {"element 4 hidden", "found [Huang]"},
         false},
        {"find player, screen closed", 11, nullptr, nullptr, Players({"Huang"}), false, {}, false},
        {"find player with lists",
         11,
         Players({"Guan"}),
         nullptr,
         nullptr,
         true,
         {"friend list 0 [Guan]", "element 4 hidden", "found none"},
         false},
        {"other kind ignores the query", 4, nullptr, nullptr, Players({"Ma"}), true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen is opened before the journal is emptied, so whatever opening it writes is not
        // taken for the row's work.
        if (c.findOpen) {
            ASSERT_TRUE(OpenScreen<FakeFindPlayer>(IFindPlayerListView::ScreenId));
        }
        Journal().clear();
        // Dialogs outlive a case, so they are dropped here; otherwise the count of one message
        // would include those of earlier cases.
        DialogMgr::Instance().OnSingletonReset();
        msg::MyFriendsResponse record(c.respType, 1, 2, 3);
        if (c.friendList) record.set_FriendList(c.friendList);
        if (c.blacklist) record.set_BrackFriendList(c.blacklist);
        if (c.query) record.set_QueryFriendList(c.query);
        Route(154, record);
        EXPECT_EQ(Journal(), c.journal);
        const auto dialogs = Dialogs();
        ASSERT_EQ(dialogs.size(), c.emptyMessage ? 1u : 0u);
        if (c.emptyMessage) {
            EXPECT_EQ(dialogs[0]->componentId, DialogMgr::MessageComponentId);
            EXPECT_EQ(dialogs[0]->priority, 60);
            // The dialog holds its data under a more general type, and the cast gives null if the
            // row queued another kind of record.
            auto message = std::dynamic_pointer_cast<msg::WarningResponse>(dialogs[0]->data);
            ASSERT_TRUE(message);
            EXPECT_EQ(message->get_WarningContent(), "查询结果为空");
            EXPECT_FALSE(message->get_Self_closing());
        }
        // Closing the screen here is what makes the "screen closed" cases true for the next pass.
        Stack().ClearAll();
    }
}

TEST_F(SessionRoutesTest, AFindPlayerScreenOfAnotherClassIsLoggedAndSkipped) {
    RegisterManagers();
    // The row list is emptied first, so the binding of this id to PlainScreen is the one that
    // counts when the screen is opened.
    rows.clear();
    Screen(IFindPlayerListView::ScreenId, "PlainScreen");
    ASSERT_TRUE(OpenScreen<PlainScreen>(IFindPlayerListView::ScreenId));
    msg::MyFriendsResponse record(11, 0, 0, 0);
    record.set_QueryFriendList(Players({"Huang"}));
    Route(154, record);
    // The same kind of record gives "element 4 hidden" and "found [Huang]" when the screen is a
    // FakeFindPlayer, so an empty journal shows that neither call was made.
    EXPECT_EQ(Journal(), Lines{});
    EXPECT_EQ(log->Count("no IFindPlayerListView"), 1) << log->All();
}

}  // namespace
}  // namespace qx::dispatch::sessiontest
