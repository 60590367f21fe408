// The private chat panel of the chat screen's friend channel and the friend-verification screen
// 6005502, over the built content: the conversation list's order and filter, opening a
// conversation with its stored history, which arriving lines show, pinning, the system lines,
// and answering friend requests.
#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/QXLConst.h"
#include "data/ConstDict.h"
#include "features/shop/player/OtherPlayerInfoView.h"
#include "features/social/privatechat/ChatHandleManager.h"
#include "features/social/privatechat/SecretChatPanel.h"
#include "features/social/tests/SocialFixture.h"
#include "protocol/FriendsRequest.h"
#include "protocol/MyFriendsResponse.h"
#include "protocol/QueryPlayerDetailResponse.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::features::social::test {
namespace {

namespace fs = std::filesystem;
using Ext = QXRefDataExtension;
using Partners = std::vector<PartnerRecord>;

// Lets a partner be written in one line: {43, "Oak", 0, 4, 1} is not pinned, last talked at 4 and
// has friend kind 1. Fields left out fall back to not pinned, no last line and kind 0.
struct PartnerShape {
    int32_t id;
    std::string name;
    int32_t topping = 0;
    int64_t lastTalk = 0;
    int8_t friendType = 0;
};

// Turns the short form into the record the server would send. Each partner gets an unread count of
// 2.
PartnerRecord Partner(const PartnerShape& s) {
    auto p = std::make_shared<msg::FriendResponse>(s.friendType, s.id, s.name, 1, 30, 0, 0, true);
    p->set_Topping(s.topping);
    // A time of 0 means no last line at all, so the record carries no ChatInfo. With 200, Birch
    // gets the text "last from Birch" at time 200.
    if (s.lastTalk) {
        auto last = std::make_shared<msg::ChatResponse>();
        last->set_Content("last from " + s.name);
        last->set_ChatTime(s.lastTalk);
        p->set_ChatInfo(last);
    }
    p->set_Unread(2);
    return p;
}

// Makes a line on chat type 6, the friend channel. State 1 marks an accepted sender; 0 is used for
// lines from someone not yet accepted and for friend requests.
ChatRecord PrivateLine(int64_t id, int32_t from, int32_t to, const std::string& text,
                       int32_t state = 1) {
    auto l = std::make_shared<msg::ChatResponse>();
    l->set_Id(id);
    l->set_ChatType(6);
    l->set_User_id(from);
    l->set_To_user_id(to);
    l->set_Content(text);
    l->set_Add_friend_state(state);
    return l;
}

class PrivateChatTest : public SocialFixture {
  protected:
    // Here root is a folder on disk. It hides the scene object of the same name that the mini chat
    // tests attach to.
    fs::path root;
    engine::Ref<NewChatViewer> chat;
    engine::Ref<SecretChatPanel> panel;

    void SetUp() override {
        SocialFixture::SetUp();
        loader->Add(SecretChatVerifyView::SceneId,
                    uitest::ContentTemplate(SecretChatVerifyView::SceneId));
        // The test's name is part of the path, so tests of this suite do not read each other's
        // stored history.
        root = fs::temp_directory_path() /
               ("qx-private-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left its folder behind, and old history in it would
        // show up in the conversations.
        fs::remove_all(root);
        fs::create_directories(root);
        // The path is set before the history store starts, since the store keeps its files below
        // it.
        QXLConst::SetDownloadRootPath(root.string());
        ChatHandleManager::Instance().OnSingletonReset();
        ChatHandleManager::Instance().Start();
        // The chat opens after the store has started, so the panel finds it running.
        chat = OpenChat();
        ASSERT_TRUE(chat);
        panel = chat->PrivatePanel();
        ASSERT_TRUE(panel);
    }
    // The store is stopped and reset first and its folder removed last, so nothing is still using
    // the files when they go.
    void TearDown() override {
        ChatHandleManager::Instance().Destroy();
        ChatHandleManager::Instance().OnSingletonReset();
        SocialFixture::TearDown();
        fs::remove_all(root);
    }
    // Returns what was sent since the previous call. A bare Asked() therefore serves to throw away
    // earlier requests before a step is measured.
    static std::vector<std::shared_ptr<msg::FriendsRequest>> Asked() {
        return SentOf<msg::FriendsRequest>();
    }
    // Reduces requests to their type numbers in sending order, so one comparison checks which were
    // sent, how many and in what order.
    static std::vector<int> Ops(const std::vector<std::shared_ptr<msg::FriendsRequest>>& sent) {
        std::vector<int> out;
        for (const auto& r : sent) out.push_back(r->get_ReqType());
        return out;
    }
    // Switches the channel through its button's toggle, as a press would. The ASSERT leaves only
    // this helper, not the test that calls it.
    void OpenFriendChannel() {
        auto button = Button(*chat, 6);
        ASSERT_TRUE(button && button->toggle);
        button->toggle->Set(true, true);
        Frames(2);
    }
    // The first argument says which request is being answered, for example 13 for the partner
    // list. An empty argument still sends a list with no entries, not a missing one.
    static void Answer(int8_t type, const Partners& partners) {
        msg::MyFriendsResponse r(type, 0, 0, 0);
        r.set_FriendList(std::make_shared<Partners>(partners));
        Parse(154, r);
    }
    std::vector<std::string> PartnerNames() const {
        std::vector<std::string> out;
        for (const auto& row : panel->PartnerRows())
            out.push_back(row->friendEntry->get_UserName().value_or(""));
        return out;
    }
    // Reads the message rows in panel order with markup stripped, so a conversation compares as
    // plain text.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& row : panel->MessageRows())
            if (auto t = row->RefData())
                out.push_back(widgets::StripMarkup(Ext::GetText(*t, NewChatItem::kText)));
        return out;
    }
    // The grid's children in order: partner names, "|" for the separator.
    std::vector<std::string> GridOrder() const {
        std::vector<std::string> out;
        auto list = panel->gameObject().GetComponentInChildren<SecretChatSubPanel>(true);
        auto grid = list->RefData()->GetEngineElementTransform(SecretChatSubPanel::kGrid);
        for (int i = 0; i < grid->childCount(); ++i) {
            auto& go = grid->GetChild(i)->gameObject();
            // Rows and the separator are hidden when not needed and stay in the grid, so inactive
            // children have to be skipped.
            if (!go.activeSelf()) continue;
            if (auto row = go.GetComponent<NewChatItem>(); row && row->friendEntry)
                out.push_back(row->friendEntry->get_UserName().value_or(""));
            else if (go.name() == "Separator")
                out.push_back("|");
        }
        return out;
    }
    // Raises the same event the contacts screen raises for a picked contact, so conversations open
    // here without that screen.
    void Open(const PartnerRecord& p) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::SELECT_PLAYER_SECRET,
            std::make_shared<InputEventParam>(std::vector<std::any>{p}));
        Frames(2);
    }
    // Parses a copy, so later changes to the test's own record do not reach the line that arrived.
    // Anything the line needs, such as its icon, must be set before this call.
    static void Arrive(const ChatRecord& line) {
        msg::ChatResponse copy(*line);
        Parse(130, copy);
    }
};

TEST_F(PrivateChatTest, TheFriendChannelAsksOnceAndListsPinnedPartnersFirstNewestFirst) {
    // Throws away what opening the chat in SetUp sent.
    Asked();
    OpenFriendChannel();
    EXPECT_EQ(Ops(Asked()), std::vector<int>{13});
    EXPECT_TRUE(panel->ListShowing());
    EXPECT_FALSE(panel->ChatShowing());

    Answer(13, {Partner({1, "Ash", 1, 100}), Partner({2, "Birch", 0, 200}),
                Partner({3, "Cedar", 0, 300})});
    Frames(2);
    // Ash is pinned and comes first although 100 is the oldest time. Below the separator, Cedar at
    // 300 goes before Birch at 200.
    EXPECT_EQ(GridOrder(), (std::vector<std::string>{"Ash", "|", "Cedar", "Birch"}));
    auto first = panel->PartnerRows().front()->RefData();
    // The row's text is the content of the partner's last line.
    EXPECT_EQ(widgets::StripMarkup(Ext::GetText(*first, NewChatItem::kText)), "last from Ash");

    // A second list reuses the rows; without pinned partners the separator goes.
    Answer(13, {Partner({2, "Birch", 0, 200}), Partner({4, "Dune", 0, 50})});
    Frames(2);
    EXPECT_EQ(GridOrder(), (std::vector<std::string>{"Birch", "Dune"}));

    // Another channel hides the panel; coming back asks no second time.
    Button(*chat, 1)->toggle->Set(true, true);
    Frames(1);
    EXPECT_FALSE(panel->ListShowing());
    OpenFriendChannel();
    // The list was requested on the first visit; entering the channel again uses what is already
    // there.
    EXPECT_TRUE(Ops(Asked()).empty());
}

TEST_F(PrivateChatTest, TheFilterShowsThePartnersWhoseNameHoldsTheText) {
    OpenFriendChannel();
    Answer(13,
           {Partner({1, "Abel", 1, 10}), Partner({2, "Cab", 0, 20}), Partner({3, "Dan", 0, 30})});
    Frames(2);
    // The match is case-sensitive and works anywhere in the name: "ab" finds Cab but not Abel,
    // "Ab" the reverse. Matches keep the list's order, so "a" gives Dan at 30 before Cab at 20.
    struct Case {
        std::string text;
        std::vector<std::string> shown;
    };
    // A shorter text brings back the rows it matches again.
    for (const auto& c : std::vector<Case>{{"ab", {"Cab"}},
                                           {"Ab", {"Abel"}},
                                           {"a", {"Dan", "Cab"}},
                                           {"zz", {}},
                                           {"", {"Abel", "Dan", "Cab"}}}) {
        auto list = panel->gameObject().GetComponentInChildren<SecretChatSubPanel>(true);
        ASSERT_TRUE(list);
        Ext::SetInputValue(*list->RefData(), SecretChatSubPanel::kFilter, c.text);
        // The filter is applied by this call, after the text has been put into the field.
        panel->OnInputValueChange();
        EXPECT_EQ(PartnerNames(), c.shown) << c.text;
        // Abel is the only pinned partner and sorts first, so the first name tells whether a
        // separator is due. When it is, the grid holds one entry more than the names.
        const bool pinnedShown = !c.shown.empty() && c.shown.front() == "Abel";
        EXPECT_EQ(GridOrder().size() > c.shown.size(), pinnedShown) << c.text;
    }
}

TEST_F(PrivateChatTest, APartnerOpensWithTheStoredHistoryOnceAndAnotherKindWithout) {
    auto& store = ChatHandleManager::Instance();
    // Both lines go straight into the history store before any conversation exists, so what shows
    // later can only come from there.
    for (auto [id, text] : {std::pair{1, "hello"}, std::pair{2, "how are you"}})
        store.SecretChatAdd(std::make_shared<InputEventParam>(
            std::vector<std::any>{PrivateLine(id, 42, kOwnId, text)}));
    OpenFriendChannel();
    Answer(13, {Partner({42, "Pine", 0, 5}), Partner({43, "Oak", 0, 4, 1})});
    Frames(2);
    // Clears the list request so that the press is measured alone.
    Asked();
    // Pressing the row opens the conversation and reports it read.
    panel->PartnerRows().front()->_OnFunction(100);
    Frames(2);
    EXPECT_TRUE(panel->ChatShowing());
    EXPECT_FALSE(panel->ListShowing());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"hello", "how are you"}));
    // Type 16 is the read report, sent once for opening the conversation.
    EXPECT_EQ(Ops(Asked()), std::vector<int>{16});
    // The same partner again adds nothing.
    Open(panel->CurrentTarget());
    // Loading the history a second time would give four rows here.
    EXPECT_EQ(Lines().size(), 2u);

    // Back to the list parks the rows; a partner of another kind opens without history.
    panel->_OnFunction(204);
    Answer(13, {Partner({42, "Pine", 0, 5}), Partner({43, "Oak", 0, 4, 1})});
    Frames(2);
    EXPECT_TRUE(panel->MessageRows().empty());
    EXPECT_FALSE(panel->CurrentTarget());
    // Oak stands second because its last talk, 4, is older than Pine's 5. Its friend kind is 1,
    // the case that opens without history.
    Open(panel->PartnerRows()[1]->friendEntry);
    EXPECT_TRUE(panel->ChatShowing());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(PrivateChatTest, OnlyTheConversationsOwnLinesShowAndEachAnswerIsReportedRead) {
    OpenFriendChannel();
    Answer(13, {Partner({42, "Pine", 0, 5})});
    Frames(2);
    Open(panel->PartnerRows().front()->friendEntry);
    struct Case {
        const char* what;
        ChatRecord line;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"from the partner", PrivateLine(10, 42, kOwnId, "p1"), true},
        {"from someone else", PrivateLine(11, 77, kOwnId, "x1"), false},
        {"the player's to someone else", PrivateLine(12, kOwnId, 77, "o1"), true},
        {"not yet accepted", PrivateLine(13, 42, kOwnId, "p0", 0), false},
    };
    for (const auto& c : cases) {
        // Each case starts with no pending requests and its own row count, so one line's effect
        // cannot be taken for another's.
        Asked();
        const size_t before = Lines().size();
        Arrive(c.line);
        Frames(1);
        EXPECT_EQ(Lines().size(), before + (c.shown ? 1 : 0)) << c.what;
        // The history store took it first.
        EXPECT_EQ(Ops(Asked()),
                  (c.line->get_User_id() == 77 ? std::vector<int>{} : std::vector<int>{16}))
            << c.what;
    }
    // The rows hold exactly the shown cases in order of arrival.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"p1", "o1"}));
    // History is kept in one file per partner, named by the partner's id, in a folder named by the
    // player's own id.
    EXPECT_TRUE(fs::exists(root / "ChatRecord" / std::to_string(kOwnId) / "42.data"));
}

TEST_F(PrivateChatTest, PinningFlipsTheMarksAndTheSystemLinesFollowTheFriendKind) {
    OpenFriendChannel();
    Answer(13, {Partner({42, "Pine", 0, 5})});
    Frames(2);
    Open(panel->PartnerRows().front()->friendEntry);
    auto face = panel->gameObject().GetComponentInChildren<SecretChatSubPanel1>(true);
    ASSERT_TRUE(face);
    auto ft = face->RefData();
    // The partner came with a topping of 0, so the panel starts on the unpinned mark.
    EXPECT_TRUE(Ext::GetVisiable(*ft, SecretChatSubPanel1::kNotPinned));
    EXPECT_FALSE(Ext::GetVisiable(*ft, SecretChatSubPanel1::kPinned));
    Asked();
    // The first press turns 0 into 1 and the second turns it back. No answer is parsed between
    // them, so the record and both marks change at the press itself.
    for (int pinned : {1, 0}) {
        panel->_OnFunction(202);
        EXPECT_EQ(panel->CurrentTarget()->get_Topping(), pinned);
        EXPECT_EQ(Ext::GetVisiable(*ft, SecretChatSubPanel1::kPinned), pinned == 1);
        EXPECT_EQ(Ext::GetVisiable(*ft, SecretChatSubPanel1::kNotPinned), pinned == 0);
    }
    auto sent = Asked();
    ASSERT_EQ(Ops(sent), (std::vector<int>{14, 14}));
    EXPECT_EQ(sent[0]->get_User_id(), 42);

    struct Case {
        int8_t kind;
        int32_t text;
    };
    // The line depends on the kind in the answer: 1 adds text 6293, 2 adds 6294 and 0 adds none.
    for (const auto& c : std::vector<Case>{{1, 6293}, {2, 6294}, {0, 0}}) {
        const size_t before = Lines().size();
        auto entry = Partner({42, "Pine"});
        entry->set_TarAddFriendType(c.kind);
        // This answers the read report, so the partner's side of the friendship is learned right
        // after a conversation is opened.
        Answer(16, {entry});
        if (c.text == 0) {
            EXPECT_EQ(Lines().size(), before) << int(c.kind);
        } else {
            // Stops the test when no row was added, because the next line reads the last one.
            ASSERT_EQ(Lines().size(), before + 1) << int(c.kind);
            EXPECT_EQ(Lines().back(), ConstDict::Instance().Get(c.text));
        }
    }
    // Removing the partner asks for the list again and forgets them.
    Asked();
    panel->_OnFunction(200);
    Answer(4, {});
    // Only the answer to the removal, type 4, sets off the second request, the 13 for a fresh
    // list.
    EXPECT_EQ(Ops(Asked()), (std::vector<int>{4, 13}));
    EXPECT_FALSE(panel->CurrentTarget());
    panel->_OnFunction(201);
    // With no current partner left, this button has nobody to act on and sends nothing.
    EXPECT_TRUE(Asked().empty());
}

TEST_F(PrivateChatTest, PartnersLinesAndRequestsShowTheSendersGeneralIcon) {
    // The icon is put in the cache first, and the three places below are then compared with that
    // same icon.
    const auto icon = CacheGeneralIcon(3001, 0);
    OpenFriendChannel();
    auto pine = Partner({42, "Pine", 0, 5});
    pine->set_Icon(3001);
    Answer(13, {pine});
    Frames(2);
    ASSERT_EQ(panel->PartnerRows().size(), 1u);
    EXPECT_TRUE(
        ShowsGeneralIcon(*panel->PartnerRows()[0]->RefData(), NewChatItem::kPortrait, icon));

    Open(pine);
    auto line = PrivateLine(1, 42, kOwnId, "hello");
    // Set before the line arrives, because arriving takes a copy.
    line->set_Icon(3001);
    Arrive(line);
    Frames(2);
    ASSERT_EQ(Lines(), std::vector<std::string>{"hello"});
    EXPECT_TRUE(
        ShowsGeneralIcon(*panel->MessageRows().back()->RefData(), NewChatItem::kPortrait, icon));

    // Code 99 on the panel opens the friend-verification screen.
    panel->_OnFunction(99);
    auto verify = Opened<SecretChatVerifyView>(SecretChatVerifyView::SceneId);
    ASSERT_TRUE(verify);
    msg::MyFriendsResponse requests(18, 0, 0, 0);
    auto request = PrivateLine(50, 50, kOwnId, "be my friend", 0);
    request->set_Icon(3001);
    // Requests travel in the chat line list, not in the friend list the other answers fill.
    requests.set_ChatResponseList(std::make_shared<std::vector<ChatRecord>>(1, request));
    Parse(154, requests);
    Frames(1);
    ASSERT_EQ(verify->secretChatVerifyItems.size(), 1u);
    EXPECT_TRUE(ShowsGeneralIcon(*verify->secretChatVerifyItems[0]->RefData(),
                                 SecretChatVerifyItem::kIcon, icon));
}

TEST_F(PrivateChatTest, AcceptingTheLastRequestClosesTheScreenAndOpensThatConversation) {
    OpenFriendChannel();
    Asked();
    panel->_OnFunction(99);
    auto verify = Opened<SecretChatVerifyView>(SecretChatVerifyView::SceneId);
    ASSERT_TRUE(verify);
    // The screen asks for the pending requests by itself when it opens.
    EXPECT_EQ(Ops(Asked()), std::vector<int>{18});
    msg::MyFriendsResponse requests(18, 0, 0, 0);
    auto list = std::make_shared<std::vector<ChatRecord>>();
    // Each number serves as both line id and sender id, so decisions can be checked by 50 and 51.
    // The second name carries markup characters to show that a name is drawn as written: stripping
    // must return it whole.
    for (auto [id, name] : {std::pair{50, "Lancer"}, std::pair{51, "[b]Archer[/b]"}}) {
        auto q = PrivateLine(id, id, kOwnId, "be my friend", 0);
        q->set_User_name(name);
        list->push_back(q);
    }
    requests.set_ChatResponseList(list);
    Parse(154, requests);
    Frames(1);
    ASSERT_EQ(verify->secretChatVerifyItems.size(), 2u);
    auto row = verify->secretChatVerifyItems[1];
    auto rt = row->RefData();
    EXPECT_EQ(widgets::StripMarkup(Ext::GetText(*rt, SecretChatVerifyItem::kName)),
              "[b]Archer[/b]");
    EXPECT_TRUE(Ext::GetVisiable(*rt, SecretChatVerifyItem::kAccept));

    // Refusing one keeps the screen; its row shows the decision.
    verify->secretChatVerifyItems[0]->_OnFunction(101);
    auto sent = Asked();
    // Type 19 is the refusal, and it names the sender of that row.
    ASSERT_EQ(Ops(sent), std::vector<int>{19});
    EXPECT_EQ(sent[0]->get_User_id(), 50);
    Answer(19, {Partner({50, "Lancer"})});
    Frames(2);
    // One request is still undecided, so the screen has to stay.
    ASSERT_TRUE(Stack().Get<SecretChatVerifyView>(SecretChatVerifyView::SceneId));
    auto r0 = verify->secretChatVerifyItems[0]->RefData();
    EXPECT_EQ(Ext::GetText(*r0, SecretChatVerifyItem::kState), ConstDict::Instance().Get(6292));
    // A decided row swaps its accept button for the state text, so it cannot be accepted
    // afterwards.
    EXPECT_FALSE(Ext::GetVisiable(*r0, SecretChatVerifyItem::kAccept));

    // Accepting the last one closes it; the next list opens the new friend's conversation.
    row->_OnFunction(100);
    // The answer to the acceptance settles the last open row, and that is what closes the screen.
    Answer(1, {Partner({51, "Archer"})});
    Frames(10);
    EXPECT_FALSE(Stack().Get<SecretChatVerifyView>(SecretChatVerifyView::SceneId));
    // Drops the acceptance and anything sent with it, so the check at the end sees only what the
    // new list causes.
    Asked();
    Answer(13, {Partner({42, "Pine", 0, 5}), Partner({51, "Archer", 0, 1})});
    Frames(2);
    ASSERT_TRUE(panel->CurrentTarget());
    // Archer's last talk is 1, behind Pine's 5, so this is not just the first row being opened.
    // The accepted id was remembered until a list containing it arrived.
    EXPECT_EQ(panel->CurrentTarget()->get_User_id(), 51);
    EXPECT_TRUE(panel->ChatShowing());
    EXPECT_EQ(Ops(Asked()), std::vector<int>{16});
}

// A friend's profile starts the private chat (code 99) on the channel that holds the private
// panel, with the chat screen open or not: the conversation shows, and a line typed there goes to
// the friend on that channel, not to the public channel the chat showed before.
TEST_F(PrivateChatTest, TheProfilesPrivateChatTalksOnTheFriendChannel) {
    using Profile = shop::OtherPlayerInfoView;
    shop::RegisterOtherPlayerInfo();
    loader->Add(Profile::SceneId, uitest::ContentTemplate(Profile::SceneId));
    for (const bool chatOpen : {true, false}) {
        SCOPED_TRACE(chatOpen ? "chat open" : "chat closed");
        // This also takes away the chat opened in SetUp, so the chat and panel members are stale
        // until they are assigned again below.
        Stack().ClearAll();
        Frames(2);
        // The chosen channel outlives the screen, and without this reset the second pass would
        // inherit the friend channel from the first.
        NewChatViewer::ResetSelectDefault();
        if (chatOpen) {
            chat = OpenChat();
            ASSERT_TRUE(chat);
            EXPECT_EQ(chat->GetCurrentChannel(), 1);
        }
        Stack().LoadAsync(Profile::SceneId, nullptr, false, false);
        auto profile = Opened<Profile>(Profile::SceneId);
        ASSERT_TRUE(profile);
        msg::QueryPlayerDetailResponse details(42);
        // Marks the answer as the one the profile screen is waiting for.
        details.set_RespType(Profile::kProfile);
        details.set_UserName("Pine");
        details.set_Friend(Partner({42, "Pine"}));
        Parse(569, details);
        Frames(2);
        // Opening the chat and the profile sent requests of their own; the order checked below
        // must start at the press.
        feed::DropRequests();

        profile->OnFunction(99);
        // Finds the chat in both passes, whether it was open already or was opened by the press.
        chat = Opened<NewChatViewer>(NewChatViewer::SceneId);
        ASSERT_TRUE(chat);
        panel = chat->PrivatePanel();
        ASSERT_TRUE(panel);
        // The list the channel asks for comes back before the conversation opens.
        Answer(13, {Partner({42, "Pine", 0, 5}), Partner({7, "Ash", 0, 9})});
        ::qx::testing::StepUntil([&] { return panel->ChatShowing(); }, 30, scenetest::kFrame);
        Frames(2);
        EXPECT_EQ(chat->GetCurrentChannel(), NewChatViewer::kFriendChannel);
        EXPECT_TRUE(panel->ChatShowing());
        ASSERT_TRUE(panel->CurrentTarget());
        // Ash is in the list with a newer talk, 9 against 5, so the partner comes from the profile
        // and not from the list's order.
        EXPECT_EQ(panel->CurrentTarget()->get_User_id(), 42);
        if (chatOpen) {
            EXPECT_FALSE(Stack().Get(Profile::SceneId)) << "the profile closes";
        }
        const auto asked = Asked();
        // The channel's list request goes out first, and the read report follows once the
        // conversation opens.
        EXPECT_EQ(Ops(asked), (std::vector<int>{13, 16}));
        // The EXPECT above does not stop the test, so the size is checked before the second entry
        // is read.
        if (asked.size() == 2) {
            EXPECT_EQ(asked[1]->get_User_id(), 42);
        }

        chat->input->set_value("Hello Pine");
        chat->OnSubmit();
        const auto sent = SentChats();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->get_ChatType(), NewChatViewer::kFriendChannel);
        // The name of the addressee was never typed; it comes from the open conversation.
        EXPECT_EQ(sent[0]->get_NickName().value_or(""), "Pine");
        EXPECT_EQ(sent[0]->get_Content().value_or(""), "Hello Pine");
    }
}

}  // namespace
}  // namespace qx::features::social::test
