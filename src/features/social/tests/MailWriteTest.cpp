// The mail-writing screen 6801902 and the contacts screen 6801903 over the built content: when a
// mail may go and what it carries, whose id goes with it, the contact rows from the server's
// answer, and what picking or removing a contact sends.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "engine/ComponentTypes.h"
#include "features/social/mail/EmailWrite.h"
#include "features/social/tests/SocialFixture.h"
#include "protocol/FriendsRequest.h"
#include "protocol/QX8_DungeonAllyRequest.h"
#include "protocol/ShortMsgRequest.h"
#include "ui/framework/PlayerSearchSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::features::social::test {
namespace {

using Ext = QXRefDataExtension;

// Builds a fresh shared record each call. The friend kind is fixed at 0, the kind the contacts
// screen asks for, and the icon at 1, so rows differ only by id, name and online mark.
ContactRecord Contact(int32_t id, const std::string& name, bool online) {
    auto c = std::make_shared<msg::FriendResponse>();
    c->set_FriendType(0);
    c->set_User_id(id);
    c->set_UserName(name);
    c->set_Icon(1);
    c->set_IsOnLine(online);
    return c;
}

// The search results (68061) as the feature that owns them serves them: what the picker hands over.
class ResultsStandIn final : public QXSceneViewerNoneResponse, public IPlayerSearchList {
  public:
    // Keeps each value in call order instead of the latest one, so comparing the whole vector with
    // {4007} also catches a call that is missing or made twice.
    std::vector<std::optional<int32_t>> sendValues;
    void SetSendValue(std::optional<int32_t> dungeonId) override {
        sendValues.push_back(dungeonId);
    }
};

inline constexpr const char* kResultsJson = R"({"name": "Results", "layer": 5, "components": [
  {"type": "QXRefData", "fields": {"elements": [
    {"id": 3, "elementType": 200, "uObj": {"$ref": "@3"}}]}},
  {"type": "ResultsStandIn"}], "children": [
  {"name": "Search", "id": "@3", "layer": 5, "components": [{"type": "Input"}]}]})";

class MailWriteTest : public SocialFixture {
  protected:
    // The fixture's own SetUp goes first because the loader is used right after it. Both mail
    // screens come from the built content, while the results screen is the small JSON above.
    void SetUp() override {
        SocialFixture::SetUp();
        for (int32_t id : {EmailWriteView::SceneId, EmailContactsView::SceneId})
            loader->Add(id, uitest::ContentTemplate(id));
        engine::ComponentTypes::RegisterOnce<ResultsStandIn>("ResultsStandIn");
        loader->Add(IPlayerSearchList::ScreenId, kResultsJson);
    }
    // Gives false for a missing button as well as for a disabled one. A test that expects false
    // should also expect true at some point on the same table, as the first test does, to prove
    // the button is there.
    static bool SendUsable(IQXRefData& t) {
        auto send = t.GetEngineElement<QXUIEventTrigger>(MailForm::kSend, false);
        return send && send->State() == QXUITriggerState::Normal;
    }
    static void Answer(const msg::MyFriendsResponse& r) { Parse(154, r); }
    // Source and dungeon are set on the view that Opened hands back, so whatever the screen does
    // before that point cannot see them. A view that failed to open is returned empty for the
    // caller's ASSERT.
    engine::Ref<EmailContactsView> OpenContacts(int32_t source, int32_t dungeon) {
        Stack().LoadAsync(EmailContactsView::SceneId, nullptr, false, false);
        auto view = Opened<EmailContactsView>(EmailContactsView::SceneId);
        // The comma joins both assignments into one statement under the if; a semicolon there
        // would leave the second one to run on an empty view.
        if (view) view->OpenSource = source, view->SendValue = dungeon;
        return view;
    }
};

TEST_F(MailWriteTest, AMailGoesWithRecipientAndContentAndThePickedIdOnlyWhileTheNameIsTheirs) {
    Utils::OpenWriteEmaliView("Scout", 90002);
    auto view = Opened<EmailWriteView>(EmailWriteView::SceneId);
    ASSERT_TRUE(view);
    auto t = view->RefData();
    EXPECT_EQ(Ext::GetInputValue(*t, MailForm::kName), "Scout");
    EXPECT_EQ(view->UserId(), 90002);
    // The recipient is already filled in, so it is the empty content that keeps the button
    // disabled here.
    EXPECT_FALSE(SendUsable(*t));

    // Typing another name drops the contact's id; typing theirs again brings it back.
    struct Case {
        std::string name;
        int32_t id;
    };
    // "Scou" is one letter short and already loses the id. The view must remember the picked name
    // and id, since typing "Scout" again restores 90002. That case stands last so the steps below
    // start with a valid recipient.
    for (const auto& c : std::vector<Case>{{"Scou", 0}, {"Rider", 0}, {"Scout", 90002}}) {
        Ext::SetInputValue(*t, MailForm::kName, c.name);
        EXPECT_EQ(view->UserId(), c.id) << c.name;
    }
    Ext::SetInputValue(*t, MailForm::kContent, "Meet at the gate.");
    EXPECT_TRUE(SendUsable(*t));
    // The content is still there, so this shows the other half of the rule: a mail needs both a
    // recipient and a text.
    Ext::SetInputValue(*t, MailForm::kName, "");
    EXPECT_FALSE(SendUsable(*t));
    // A press on the drawn-disabled button sends nothing.
    view->OnFunction(100);
    EXPECT_TRUE(SentOf<msg::ShortMsgRequest>().empty());

    // Retyping the contact's name makes the mail sendable again and also brings back 90002, which
    // the request is checked for below.
    Ext::SetInputValue(*t, MailForm::kName, "Scout");
    view->SetTheme("Orders");
    bool told = false;
    // The callback writes to a local through a reference, so the press that triggers it has to
    // come while this test is still running.
    view->OnSendEmail = [&] { told = true; };
    view->OnFunction(100);
    const auto sent = SentOf<msg::ShortMsgRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), MailForm::kSendRequest);
    EXPECT_EQ(sent[0]->get_MsgID(), 0);
    EXPECT_EQ(sent[0]->get_List_type(), MailForm::kListType);
    EXPECT_EQ(sent[0]->get_UserName(), "Scout");
    EXPECT_EQ(sent[0]->get_Title(), "Orders");
    EXPECT_EQ(sent[0]->get_Content(), "Meet at the gate.");
    EXPECT_EQ(sent[0]->get_User_id(), 90002);
    EXPECT_TRUE(told);
    // Closing is given a few frames to finish before the stack is checked.
    Frames(5);
    EXPECT_FALSE(Stack().Contain(EmailWriteView::SceneId));
}

// What a field holds is what the player reads in it: the recipient, the title and the text.
TEST_F(MailWriteTest, EachFieldShowsWhatItHolds) {
    Utils::OpenWriteEmaliView("Scout", 90002);
    auto view = Opened<EmailWriteView>(EmailWriteView::SceneId);
    ASSERT_TRUE(view);
    view->SetTheme("Orders");
    view->SetContent("Meet at the gate.");
    auto t = view->RefData();
    struct Case {
        int32_t field;
        std::string shown;
    } cases[] = {{MailForm::kName, "Scout"},
                 {MailForm::kTitle, "Orders"},
                 {MailForm::kContent, "Meet at the gate."}};
    for (const auto& c : cases) {
        auto input = t->GetEngineElement<widgets::Input>(c.field, false);
        ASSERT_TRUE(input) << c.field;
        // This has to stop the test, because the next line reads through the label.
        ASSERT_TRUE(input->label) << "field " << c.field << " has nothing to show its text in";
        // Compares the drawn label and not the input's value, so a field that stores its text
        // without drawing it fails here.
        EXPECT_EQ(input->label->text(), c.shown) << c.field;
    }
    // Its close button closes it, sending nothing.
    const auto close = widgets::SimulatedInput::Click("#mail-write-close");
    // The click goes through simulated input to the named button instead of calling the view, so a
    // covered button fails too, and the message says what blocked it.
    EXPECT_TRUE(close) << close.blockedBy;
    Frames(5);
    EXPECT_FALSE(Stack().Contain(EmailWriteView::SceneId));
    EXPECT_TRUE(SentOf<msg::ShortMsgRequest>().empty());
}

TEST_F(MailWriteTest, TheContactsScreenAsksForFriendsAndListsTheAnswer) {
    auto view = OpenContacts(EmailContactsView::kPrivateChat, 0);
    ASSERT_TRUE(view);
    // Opening the screen is enough to send this; nothing has been pressed yet.
    const auto asked = SentOf<msg::FriendsRequest>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->get_ReqType(), EmailContactsView::kList);
    EXPECT_EQ(asked[0]->get_User_id(), kOwnId);
    EXPECT_EQ(asked[0]->get_FriendType(), 0);

    // The first argument is the answer's kind. The screen takes 0 and kDelete as its list and
    // ignores 3, as the steps below show.
    msg::MyFriendsResponse answer(0, 2, 50, 0);
    answer.set_FriendList(std::make_shared<std::vector<ContactRecord>>(
        std::vector{Contact(90002, "[b]Scout[/b]", true), Contact(90003, "Rider", false)}));
    answer.set_FriendType(0);
    Answer(answer);
    auto t = view->RefData();
    ASSERT_EQ(view->contactList.size(), 2u);
    std::vector<std::string> names, online;
    for (const auto& row : view->contactList) {
        auto rt = row->RefData();
        // The first name contains real markup characters. Stripping the row's text must give back
        // "[b]Scout[/b]" whole, which works only if the row escaped the name; inserted raw, it
        // would come out as "Scout".
        names.push_back(widgets::StripMarkup(Ext::GetText(*rt, ContactsItem::kName)));
        online.push_back(Ext::GetText(*rt, ContactsItem::kOnline));
        // The chat button belongs to picking for a conversation. The same row opened with source 0
        // hides it, as the invitation test checks.
        EXPECT_TRUE(Ext::GetVisiable(*rt, ContactsItem::kChat));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"[b]Scout[/b]", "Rider"}));
    EXPECT_EQ(online,
              (std::vector<std::string>{ConstDict::Instance().Get(ContactsItem::kOnlineText),
                                        ConstDict::Instance().Get(ContactsItem::kOfflineText)}));
    EXPECT_FALSE(Ext::GetVisiable(*t, EmailContactsView::kEmpty));
    EXPECT_FALSE(Ext::GetVisiable(*t, EmailContactsView::kDeleteMode));

    // A row's second button removes that contact alone.
    view->contactList[1]->OnFunction1();
    const auto removed = SentOf<msg::FriendsRequest>();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->get_ReqType(), EmailContactsView::kDelete);
    ASSERT_TRUE(removed[0]->get_User_id_list());
    EXPECT_EQ(*removed[0]->get_User_id_list(), std::vector<int32_t>{90003});

    // An answer of another kind is not this list; one without a list shows the empty note.
    msg::MyFriendsResponse other(3, 0, 0, 0);
    Answer(other);
    // The ignored answer had no list either, yet the row stays. The kind is therefore checked
    // before the list is looked at.
    EXPECT_EQ(view->contactList[0]->gameObject().activeSelf(), true);
    msg::MyFriendsResponse none(EmailContactsView::kDelete, 0, 0, 0);
    Answer(none);
    EXPECT_TRUE(Ext::GetVisiable(*t, EmailContactsView::kEmpty));
    // Rows are hidden and kept, not removed: index 0 is still valid after an empty answer. The
    // size of contactList therefore does not tell how many contacts are showing.
    EXPECT_FALSE(view->contactList[0]->gameObject().activeSelf());

    // Picking for a private conversation raises the event with the contact and closes.
    Answer(answer);
    ContactRecord picked;
    GameEventHandler onPick([&](const InputPtr& in) {
        picked = in->GetParam<ContactRecord>(0);
        return OutPtr();
    });
    GameEventManager::Instance().Register(GameEventConst::SELECT_PLAYER_SECRET, onPick);
    view->contactList[0]->OnFunction();
    // The handler writes to the local above through a reference, so it must leave the shared event
    // manager before this test ends.
    GameEventManager::Instance().UnRegister(GameEventConst::SELECT_PLAYER_SECRET, onPick);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->get_User_id(), 90002);
    Frames(5);
    EXPECT_FALSE(Stack().Contain(EmailContactsView::SceneId));
}

TEST_F(MailWriteTest, PickingForAnInvitationAsksTheAllianceAndShortSearchesAreRefused) {
    auto view = OpenContacts(0, 4007);
    ASSERT_TRUE(view);
    // Drops what opening the screen sent, so the empty checks in the search loop see only what a
    // search sends.
    feed::DropRequests();
    msg::MyFriendsResponse answer(0, 1, 50, 0);
    answer.set_FriendList(
        std::make_shared<std::vector<ContactRecord>>(1, Contact(90003, "Rider", false)));
    Answer(answer);
    ASSERT_EQ(view->contactList.size(), 1u);
    EXPECT_FALSE(Ext::GetVisiable(*view->contactList[0]->RefData(), ContactsItem::kChat));

    auto t = view->RefData();
    // No character and one character are both refused, and the screen stays open. The next test
    // searches for "Rider" and gets through.
    for (const std::string text : {"", "R"}) {
        Ext::SetInputValue(*t, EmailContactsView::kSearch, text);
        view->OnInputSubmit();
        Frames(2);
        EXPECT_TRUE(feed::TakeRequests().empty()) << text;
        EXPECT_TRUE(Stack().Contain(EmailContactsView::SceneId)) << text;
    }

    view->contactList[0]->OnFunction();
    const auto invited = SentOf<msg::QX8_DungeonAllyRequest>();
    ASSERT_EQ(invited.size(), 1u);
    EXPECT_EQ(invited[0]->get_ReqType(), EmailContactsView::kInvite);
    // The two ids have different origins: 4007 is the SendValue set when the screen was opened,
    // 90003 comes from the pressed row.
    EXPECT_EQ(invited[0]->get_Dungeon_id(), 4007);
    EXPECT_EQ(invited[0]->get_User_id(), 90003);
}

TEST_F(MailWriteTest, ANameSearchOpensTheResultsWithThePickersDungeonAndText) {
    struct Case {
        const char* what;
        int32_t source;
    };
    for (const Case& c : {Case{"for an invitation", 0},
                          Case{"for a conversation", EmailContactsView::kPrivateChat}}) {
        SCOPED_TRACE(c.what);
        auto view = OpenContacts(c.source, 4007);
        ASSERT_TRUE(view);
        feed::DropRequests();
        Ext::SetInputValue(*view->RefData(), EmailContactsView::kSearch, "Rider");
        view->OnInputSubmit();
        auto results = Opened<ResultsStandIn>(IPlayerSearchList::ScreenId);
        ASSERT_TRUE(results);
        // The dungeon id is handed over exactly once for both sources, even when the contact is
        // picked for a conversation.
        EXPECT_EQ(results->sendValues, (std::vector<std::optional<int32_t>>{4007}));
        EXPECT_EQ(Ext::GetInputValue(*results->RefData(), 3), "Rider");
        // The source decides which request carries the search: an alliance request with the
        // dungeon for an invitation, a friends request for a conversation.
        if (c.source == 0) {
            const auto asked = SentOf<msg::QX8_DungeonAllyRequest>();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0]->get_Dungeon_id(), 4007);
        } else {
            EXPECT_EQ(SentOf<msg::FriendsRequest>().size(), 1u);
        }
        Frames(5);
        EXPECT_FALSE(Stack().Contain(EmailContactsView::SceneId));
        // The results screen is still open at this point. Clearing the stack and the pending
        // requests lets the second case start from nothing, so its counts are its own.
        Stack().ClearAll();
        Frames(3);
        feed::DropRequests();
    }
}

}  // namespace
}  // namespace qx::features::social::test
