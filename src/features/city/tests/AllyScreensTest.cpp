/*
 * Builds the alliance screens from their content templates and plays both the server and the
 * player: answers are delivered through the response parser, and key codes go to the views'
 * OnFunction. A test then reads the shown elements, the stack of screens and the requests that
 * were queued. Asked() empties that queue, so the order of calls matters: a check covers what was
 * sent since the last one, and leftovers must be taken before the step under test. Loading takes
 * frames, so screens and tab pages are waited for before they are used. Small probe screens take
 * the place of the chat and the mail contacts.
 */
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Template.h"
#include "features/city/alliance/AdvanceAllyView.h"
#include "features/city/alliance/AllyManager.h"
#include "features/city/alliance/AllyViews.h"
#include "features/city/alliance/DialogView.h"
#include "features/city/pages/DungeonCityMessageBoardView.h"
#include "features/city/pages/DungeonCitySupremacyView.h"
#include "features/city/pages/DungeonCityTradeView.h"
#include "features/city/tests/CityFixture.h"
#include "framework/QXServices.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_DungeonAllyAllResponse.h"
#include "protocol/QX8_DungeonAllyMatchingResponse.h"
#include "protocol/QX8_DungeonAllyRequest.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/AllianceBoardSeams.h"
#include "ui/framework/AppUIService.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"

namespace qx::features::city::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using Panel = AdvanceAllyView;
using Row = AdvanceAllyItem;
using Member = std::shared_ptr<msg::QX8_DungeonAllyUserResponse>;

// Two more members beside the fixture's player and ally. With kThird the alliance is full at
// three, and kFourth goes past that limit.
constexpr int32_t kThird = 7003, kFourth = 7004;

// One alliance request reduced to the values the tests compare. Equality is memberwise, so
// comparing vectors checks the number, the order and the content of the requests at once.
struct AllyAsk {
    int8_t kind;
    int32_t dungeon;
    int32_t user;
    std::string text;
    bool operator==(const AllyAsk&) const = default;
};

// Makes a new record on each call, so a test can alter one, such as its region or its vote,
// without touching a record it delivered earlier.
Member Person(int32_t user, const std::string& name) {
    auto u = std::make_shared<msg::QX8_DungeonAllyUserResponse>();
    u->set_User_id(user);
    u->set_User_name(name);
    u->set_Dungeon_id(kRegion);
    u->set_Level(30);
    u->set_Clan(1);
    return u;
}

// The member list is set even when `users` is empty, so an answer without members carries an empty
// list and not a missing one.
std::shared_ptr<msg::QX8_DungeonAllyAllResponse> Answer322(int8_t kind, std::vector<Member> users) {
    auto r = std::make_shared<msg::QX8_DungeonAllyAllResponse>();
    r->set_RespType(kind);
    r->set_Dungeon_id(kRegion);
    r->set_UserListResponse(std::make_shared<std::vector<Member>>(std::move(users)));
    return r;
}

// Looks at the element's own switch and not at its parents, so an element under a hidden parent
// can still count as shown. An element that does not exist counts as hidden.
bool Shown(IQXRefData& t, int32_t id) {
    auto go = t.GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}

// Adds the alliance screens to the city fixture. The templates go into the loader before a test
// opens anything, and the manager runs because some dialogs and requests come from it and not from
// the views.
class AllyScreensTest : public CityFixture {
  protected:
    void SetUp() override {
        CityFixture::SetUp();
        for (int32_t id : {DialogView::SceneId, AllyView::SceneId, AllyOutputView::SceneId,
                           AllyResponseView::ComponentId, Panel::TemplateId, 1000002, 6801004,
                           6800900, DungeonCitySupremacyView::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
        AllyManager::Instance().Start();
    }
    void TearDown() override {
        // The panel goes first, while the manager and the fixture's services still exist. Tests
        // that made no panel leave object_ empty.
        if (object_) engine::DestroyImmediate(Ref<engine::Object>(object_.Get()));
        AllyManager::Instance().Destroy();
        CityFixture::TearDown();
    }
    // Creates the member panel without a screen around it, lets one frame pass and hands it
    // kRegion, as a loader would. The state request this causes is checked and taken here, so a
    // test starts with an empty queue.
    Ref<Panel> MakePanel() {
        object_ = engine::Template::Parse(uitest::ContentTemplate(Panel::TemplateId), "97403")
                      ->Instantiate(nullptr);
        Frames(1);
        auto panel = object_->GetComponent<Panel>();
        panel->ComponentLoadFinish(kRegion);
        EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Panel::kState, kRegion, kPlayer, ""}}));
        return panel;
    }
    // As the client's drain hands it on: the registered views first, then the parser's own case.
    static void Deliver(const std::shared_ptr<msg::QX8_DungeonAllyAllResponse>& r) {
        // The record is framed under its response type and must come out as exactly one message. A
        // failed ASSERT leaves only this helper and not the calling test.
        const auto decoded = feed::Frame({{Panel::kResponseType, r.get()}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
    }
    // Takes everything that is queued and keeps the alliance requests; the rest is discarded. A
    // missing message reads as an empty text.
    static std::vector<AllyAsk> Asked() {
        std::vector<AllyAsk> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_DungeonAllyRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_Dungeon_id(), r->get_User_id(),
                               r->get_Ally_msg().value_or("")});
        return out;
    }
    // The shown rows, each as its member's id (0 for a free place).
    static std::vector<int32_t> RowIds(const Ref<Panel>& panel) {
        // Rows() can contain empty and hidden rows, so both are skipped and the result is what a
        // player would see, from first to last.
        std::vector<int32_t> out;
        for (const auto& r : panel->Rows())
            if (r && r->gameObject().activeSelf())
                out.push_back(r->Respones() ? r->Respones()->get_User_id() : 0);
        return out;
    }
    // Waits until the dialog's screen is on the stack and gives it two more frames. The wait has a
    // limit, so callers must check the result before using it.
    Ref<DialogView> Dialog() {
        ::qx::testing::StepUntil([&] { return Stack().Contain(DialogView::SceneId); }, 30,
                                 scenetest::kFrame);
        Frames(2);
        return Stack().Get<DialogView>(DialogView::SceneId);
    }
    // The object a test builds by hand; TearDown destroys it if it is still there.
    Ref<engine::GameObject> object_;
};

TEST_F(AllyScreensTest, AStateAnswerPadsFreePlacesWithoutChangingTheRecord) {
    struct Case {
        const char* what;
        std::vector<int32_t> members;
        std::vector<int32_t> rows;
        std::vector<bool> removable;  // per shown row
        std::string count;
    };
    // The removal key needs exactly three members and stays off the player's own row. One member
    // is padded with two free rows but still counted as 1/3, while four members give four rows,
    // 4/3 and no removal key.
    const std::vector<Case> cases = {
        {"alone", {kPlayer}, {kPlayer, 0, 0}, {false, false, false}, "Members: 1/3"},
        {"full",
         {kAlly, kPlayer, kThird},
         {kAlly, kPlayer, kThird},
         {true, false, true},
         "Members: 3/3"},
        {"more than three",
         {kPlayer, kAlly, kThird, kFourth},
         {kPlayer, kAlly, kThird, kFourth},
         {false, false, false, false},
         "Members: 4/3"},
    };
    // One panel goes through all the cases, so rows must also lose what the previous answer left
    // on them.
    auto panel = MakePanel();
    ASSERT_TRUE(panel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Member> users;
        for (int32_t id : c.members) users.push_back(Person(id, "P" + std::to_string(id)));
        auto answer = Answer322(Panel::kState, users);
        Deliver(answer);
        Frames(1);
        EXPECT_EQ(RowIds(panel), c.rows);
        // The free rows must be added to the panel's own list: one member stays one in the record
        // even though three rows show.
        EXPECT_EQ(answer->get_UserListResponse()->size(), c.members.size())
            << "others hold the same record";
        std::vector<bool> removable;
        for (const auto& r : panel->Rows())
            if (r && r->gameObject().activeSelf())
                removable.push_back(Shown(*r->RefData(), Row::kKickout));
        EXPECT_EQ(removable, c.removable);
        auto& t = *panel->RefData();
        EXPECT_EQ(Ext::GetText(t, Panel::kCount), c.count);
        EXPECT_EQ(Ext::GetText(t, Panel::kTitle), "Three Rivers alliance");
        // A free place shows its mark and nothing of a member.
        for (const auto& r : panel->Rows()) {
            if (!r || !r->gameObject().activeSelf()) continue;
            auto& rt = *r->RefData();
            // The free mark and the member's name exclude each other, and the record of the row
            // decides which one shows.
            EXPECT_EQ(Shown(rt, Row::kFreeMark), !r->Respones());
            EXPECT_EQ(Shown(rt, Row::kName), r->Respones() != nullptr);
            if (r->Respones()) {
                EXPECT_EQ(Shown(rt, Row::kOwnMark), r->Respones()->get_User_id() == kPlayer);
            }
        }
    }
}

// The keys a row offers follow what the row holds: the player's own row leaves, a member's opens
// the profile, a free place invites; none of them stands on a row it does nothing for.
TEST_F(AllyScreensTest, EachRowOffersOnlyTheKeysOfWhatItHolds) {
    auto panel = MakePanel();
    ASSERT_TRUE(panel);
    // Two members leave the third row free, which gives one row of each kind.
    Deliver(Answer322(Panel::kState, {Person(kPlayer, "Captain"), Person(kAlly, "Mira")}));
    Frames(1);
    ASSERT_EQ(RowIds(panel), (std::vector<int32_t>{kPlayer, kAlly, 0}));
    // The row's keys by their codes, each as whether it can be pressed now.
    auto keys = [](const Ref<Row>& row) {
        // Keys are collected from inactive objects too, and activeInHierarchy then tells whether
        // one can be reached, so a key under a hidden parent counts as not offered.
        std::map<int32_t, bool> out;
        for (auto& trigger : row->gameObject().GetComponentsInChildren<QXUIEventTrigger>(true))
            for (const auto& t : trigger->triggers)
                out[t.arg] = trigger->gameObject().activeInHierarchy();
        return out;
    };
    // The codes the row's triggers carry as their argument. Reading them with at() makes a key
    // that is missing from the template fail the test, not pass as hidden.
    constexpr int32_t kMail = 100, kInvite = 101, kLeave = 102, kProfile = 103;
    const auto own = keys(panel->Rows()[0]);
    const auto other = keys(panel->Rows()[1]);
    const auto free = keys(panel->Rows()[2]);
    EXPECT_TRUE(own.at(kLeave));
    EXPECT_TRUE(own.at(kProfile));
    EXPECT_FALSE(own.at(kInvite));
    EXPECT_FALSE(own.at(kMail));
    EXPECT_TRUE(other.at(kMail));
    EXPECT_TRUE(other.at(kProfile));
    EXPECT_FALSE(other.at(kInvite));
    EXPECT_FALSE(other.at(kLeave));
    EXPECT_TRUE(free.at(kInvite));
    for (int32_t code : {kMail, kLeave, kProfile}) EXPECT_FALSE(free.at(code)) << code;
    // Nor does a free place show a member's marks: privilege, leader.
    auto& freeTable = *panel->Rows()[2]->RefData();
    for (int32_t id : {Row::kPrivilege, Row::kPrivilegeTop, Row::kLeader})
        EXPECT_FALSE(Shown(freeTable, id)) << id;
}

TEST_F(AllyScreensTest, AVoteGreysTheTargetAndTellsTheThirdMember) {
    auto panel = MakePanel();
    ASSERT_TRUE(panel);
    Deliver(Answer322(Panel::kState, {Person(kPlayer, "Captain"), Person(kAlly, "Mira"),
                                      Person(kThird, "[b]Odo[/b]")}));
    Frames(1);
    // The player's new record names kThird as the member voted out. It is a separate object, so
    // the own row shows below whether it took the new record.
    auto own = Person(kPlayer, "Captain");
    own->set_OutUserId(kThird);
    // Without the player's record the vote answer changes nothing.
    Deliver(Answer322(Panel::kVoteAnswer, {Person(kAlly, "Mira")}));
    // The verdict texts are still empty after the first answer, since its one record belongs to
    // kAlly and not to the player.
    for (const auto& r : panel->Rows()) EXPECT_EQ(Ext::GetText(*r->RefData(), Row::kVerdict), "");
    Deliver(Answer322(Panel::kVoteAnswer, {own}));
    for (const auto& r : panel->Rows()) {
        auto& t = *r->RefData();
        const int32_t id = r->Respones()->get_User_id();
        SCOPED_TRACE(id);
        if (id == kThird) {
            // The member named in OutUserId keeps the key in sight, but it is disabled and can't
            // be pressed a second time.
            EXPECT_EQ(t.ProbeEngineElement<QXUIEventTrigger>(Row::kKickout)->State(),
                      QXUITriggerState::ShowButDisable);
            EXPECT_EQ(Ext::GetText(t, Row::kVerdict), "");
        } else if (id == kAlly) {
            EXPECT_FALSE(Shown(t, Row::kKickout));
            EXPECT_EQ(Ext::GetText(t, Row::kVerdict), "You voted to remove Mira");
        } else {
            EXPECT_EQ(r->Respones()->get_OutUserId(), kThird) << "the own row takes the new record";
        }
    }
    ASSERT_GE(panel->Rows().size(), 2u);
    // The row's vote key asks to remove that member.
    panel->Rows()[1]->OnFunction(Row::kVoteCode);
    // Rows keep the order of the answer, so row 1 is kAlly, and that id goes into the request. The
    // single entry also shows that the vote answers themselves asked for nothing.
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Row::kVote, kRegion, kAlly, ""}}));
}

TEST_F(AllyScreensTest, TheMessageIsSentOnlyWhenItHoldsMoreThanBlanks) {
    auto panel = MakePanel();
    ASSERT_TRUE(panel);
    auto mine = Person(kPlayer, "Captain");
    // The player's record is put in region 9 while the panel was opened on kRegion. The expected
    // request names 9, so the message goes to the region of the record.
    mine->set_Dungeon_id(9);
    Deliver(Answer322(Panel::kState, {mine}));
    struct Case {
        std::string typed;
        std::vector<AllyAsk> asked;
    };
    // Three blanks and an empty text send nothing. A text with a leading blank is sent as typed,
    // so blanks matter for the check but are not trimmed.
    for (const auto& c :
         {Case{"   ", {}}, Case{"", {}},
          Case{" Hold the bridge", {{Panel::kSetMessage, 9, 0, " Hold the bridge"}}}}) {
        SCOPED_TRACE(c.typed);
        panel->OnFunction(Panel::kMessageCode);
        auto dialog = Dialog();
        ASSERT_TRUE(dialog);
        auto& t = *dialog->RefData();
        // The same dialog also serves as a plain confirmation in other tests, so the input field
        // has to be switched on for a message.
        EXPECT_TRUE(Shown(t, DialogView::kInput));
        EXPECT_EQ(t.GetEngineElementSceneObject(DialogView::kInput)
                      ->GetComponent<widgets::Input>()
                      ->characterLimit,
                  60);
        Ext::SetInputValue(t, DialogView::kInput, c.typed);
        dialog->OnFunction(DialogView::kConfirmKey);
        // Time for the confirmation to run its course before the next case opens the dialog again.
        Frames(3);
        EXPECT_EQ(Asked(), c.asked);
    }
    // The message answer shows the text escaped.
    auto answer = Answer322(Panel::kSetMessage, {});
    answer->set_Ally_msg(std::string("[b]go[/b]"));
    Deliver(answer);
    // The panel shows the text of the answer and not the one typed. It comes from a player, so
    // tags such as [b] must appear as characters and not as formatting.
    EXPECT_EQ(Ext::GetText(*panel->RefData(), Panel::kMessage), widgets::EscapeMarkup("[b]go[/b]"));
}

TEST_F(AllyScreensTest, OpeningPlacesAsksFirstAndOnlyWhileOneIsFree) {
    auto panel = MakePanel();
    ASSERT_TRUE(panel);
    // Every place taken: nothing asked, nothing opened.
    Deliver(
        Answer322(Panel::kState, {Person(kPlayer, "C"), Person(kAlly, "M"), Person(kThird, "O")}));
    panel->OnFunction(Panel::kOpenCode);
    // A dialog needs some frames to load, so its absence means something only after waiting.
    Frames(5);
    EXPECT_FALSE(Stack().Contain(DialogView::SceneId));
    // The same panel now has two free places, so the key that did nothing above opens the dialog.
    Deliver(Answer322(Panel::kState, {Person(kPlayer, "C")}));
    panel->OnFunction(Panel::kOpenCode);
    auto dialog = Dialog();
    ASSERT_TRUE(dialog);
    // Opening the dialog sends nothing; the request leaves when the player confirms.
    EXPECT_TRUE(Asked().empty());
    dialog->OnFunction(DialogView::kConfirmKey);
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Panel::kOpen, kRegion, kPlayer, ""}}));
    panel->OnFunction(Panel::kMatchCode);
    // Matching goes out at once without a dialog, and with user 0 in place of the player's id.
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Panel::kMatch, kRegion, 0, ""}}));
}

TEST_F(AllyScreensTest, MemberChangesAskAgainOnlyWhileThePanelShows) {
    auto panel = MakePanel();
    ASSERT_TRUE(panel);
    // The region is put into the event as an int32_t, because std::any keeps the exact type it was
    // given.
    auto raise = [](int32_t event) {
        GameEventManager::Instance().Dispatch(
            event, std::make_shared<InputEventParam>(std::vector<std::any>{int32_t{kRegion}}));
    };
    raise(GameEventConst::JION_ALLY_RESPONSE);
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Panel::kState, kRegion, kPlayer, ""}}));
    object_->SetActive(false);
    // The panel's object still exists but is inactive, so the event must not lead to a request.
    raise(GameEventConst::LEAVE_ALLY_RESPONSE);
    EXPECT_TRUE(Asked().empty());
    // Switched on again so that the next silence comes from the destroyed panel and not from the
    // hidden one.
    object_->SetActive(true);
    // Gone: its handlers go, the manager's stay.
    engine::DestroyImmediate(Ref<engine::Object>(object_.Get()));
    raise(GameEventConst::JION_ALLY_RESPONSE);
    EXPECT_TRUE(Asked().empty());
    // This event is answered by the manager, which shows that destroying the panel removed no
    // handlers but its own.
    raise(GameEventConst::LEAVE_ALLY_REQUEST);
    Frames(3);
    EXPECT_TRUE(Stack().Contain(DialogView::SceneId)) << "the manager still asks to confirm";
}

// The chat screen as far as a region's screen reaches it: what it is asked for when it starts.
class ChatProbe : public QXSceneViewerNoneResponse {
  public:
    std::optional<int32_t> asked;
    // Tells a screen that has not started yet from one that started and was given no region, as
    // `asked` is empty in both cases.
    bool started = false;

  protected:
    void _OnStart() override {
        QXSceneViewerNoneResponse::_OnStart();
        started = true;
        asked = ChatViewSelection::TakeSelectMap();
    }
};

// The chat key of the alliance panel and of the trade page opens the chat screen asking for the
// channel of the region each shows.
TEST_F(AllyScreensTest, TheChatKeysOpenTheChatOnTheRegionsChannel) {
    // The screen's template names its component by this text, so the class must be registered
    // before the screen is loaded.
    engine::ComponentTypes::RegisterOnce<ChatProbe>("ChatProbe");
    // The probe takes over the id of the real chat screen, so the keys open it without knowing.
    loader->Add(Panel::kChatScreen, scenetest::ScreenJson("ChatProbe"));
    auto panel = MakePanel();
    ASSERT_TRUE(panel);
    auto tradeObject = engine::Template::Parse(
                           uitest::ContentTemplate(DungeonCityTradeView::TemplateId), "6800900")
                           ->Instantiate(nullptr);
    auto trade = tradeObject->GetComponent<DungeonCityTradeView>();
    ASSERT_TRUE(trade);
    Frames(1);
    // The trade page gets a different region from the panel, so a key that passed on the other
    // one's region would fail.
    trade->ComponentLoadFinish(kRegion + 1);
    // Discards the requests the two views made while loading.
    Asked();
    struct Case {
        const char* what;
        std::function<void()> press;
        int32_t region;
    };
    const std::vector<Case> cases = {
        {"the alliance panel", [&] { panel->OnFunction(Panel::kChatCode); }, kRegion},
        {"the trade page", [&] { trade->OnFunction(DungeonCityTradeView::kChatKey); }, kRegion + 1},
    };
    for (const auto& c : cases) {
        c.press();
        Ref<ChatProbe> chat;
        ::qx::testing::StepUntil(
            [&] {
                // Being on the stack is not enough: the region is read in _OnStart, so the wait
                // goes on until the probe has started.
                chat = Stack().Get<ChatProbe>(Panel::kChatScreen);
                return chat && chat->started;
            },
            30, scenetest::kFrame);
        ASSERT_TRUE(chat) << c.what;
        EXPECT_EQ(chat->asked, std::optional<int32_t>(c.region)) << c.what;
        // Removes the first probe, or the second case would find it at once and read the old
        // region.
        Stack().ClearAll();
        Frames();
    }
    // The trade page is not held in object_, so TearDown would not destroy it.
    engine::DestroyImmediate(Ref<engine::Object>(tradeObject.Get()));
}

// Stands in for the mail's contacts and notes the regions it is handed. Keeping them in a list
// also reveals a second call.
class RowContactsProbe : public QXSceneViewerNoneResponse, public IAllianceInviteContacts {
  public:
    void SetSendValue(int32_t region) override { regions.push_back(region); }
    std::vector<int32_t> regions;
};

// A free row's invite opens the mail's contacts on the panel's region; nothing is sent yet and
// the player search stays closed.
TEST_F(AllyScreensTest, AFreeRowsInviteOpensTheContactsOnThePanelsRegion) {
    engine::ComponentTypes::RegisterOnce<RowContactsProbe>("RowContactsProbe");
    loader->Add(IAllianceInviteContacts::ScreenId, scenetest::ScreenJson("RowContactsProbe"));
    auto panel = MakePanel();
    ASSERT_TRUE(panel);
    // The player alone leaves two free rows. The loop below has no break, so it ends with the last
    // of them.
    Deliver(Answer322(Panel::kState, {Person(kPlayer, "Me")}));
    Frames(1);
    Ref<Row> free;
    for (const auto& r : panel->Rows())
        if (r && r->gameObject().activeSelf() && !r->Respones()) free = r;
    ASSERT_TRUE(free);
    free->OnFunction(Row::kInviteCode);
    Ref<RowContactsProbe> contacts;
    ::qx::testing::StepUntil(
        [&] {
            contacts = Stack().Get<RowContactsProbe>(IAllianceInviteContacts::ScreenId);
            // The screen can be on the stack before it is given its region, so the wait covers
            // both steps.
            return contacts && !contacts->regions.empty();
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(contacts);
    // The whole list is compared, so the region must arrive exactly once.
    EXPECT_EQ(contacts->regions, std::vector<int32_t>{kRegion});
    EXPECT_FALSE(Stack().Contain(AllyManager::kFindPlayer));
    EXPECT_TRUE(Asked().empty());
}

TEST_F(AllyScreensTest, TheMatchingDialogPutsThePlayerFirstAndGreetsAFirstAllianceOnce) {
    auto root = engine::GameObject::Create("Root");
    int greeted = 0;
    auto token = std::make_shared<int>(0);
    GameEventManager::Instance().Register(
        GameEventConst::THE_FIRST_TIME_ALIGNMENT,
        GameEventHandler(std::weak_ptr<const void>(token), [&greeted](const InputPtr&) {
            ++greeted;
            return OutPtr{};
        }));
    // One dialog to build: the members in the order of the answer, the IsOneAlly value, and the
    // animation that must play. The player is put last in both cases, so coming first proves the
    // reordering.
    struct Case {
        std::vector<int32_t> members;
        int8_t oneAlly;
        int32_t anim;
    };
    for (const auto& c : {Case{{kAlly, kPlayer}, 1, AllyResponseView::kSmallAnim},
                          Case{{kAlly, kThird, kPlayer}, 0, AllyResponseView::kLargeAnim}}) {
        SCOPED_TRACE(c.members.size());
        Ref<AllyResponseView> dialog;
        // The dialog arrives through the callback, so it is checked only after some frames have
        // passed.
        Utils::LoadComponent<AllyResponseView>(AllyResponseView::ComponentId,
                                               Ref<engine::Transform>(&root->transform()),
                                               [&dialog](Ref<AllyResponseView> d) { dialog = d; });
        Frames(4);
        ASSERT_TRUE(dialog);
        std::vector<Member> users;
        for (int32_t id : c.members) users.push_back(Person(id, "P"));
        auto record = Answer322(1, users);
        auto matching = std::make_shared<msg::QX8_DungeonAllyMatchingResponse>();
        matching->set_Msg(std::string("Allies found"));
        record->set_MatchingResponse(matching);
        record->set_IsOneAlly(c.oneAlly);
        auto item = std::make_shared<QXDialogItem>();
        item->data = record;
        dialog->SetData(item);
        auto& t = *dialog->RefData();
        EXPECT_EQ(Ext::GetText(t, AllyResponseView::kText), "Allies found");
        // The list is reordered and not cut: the player moves to the front and the number of
        // members stays the same.
        ASSERT_EQ(dialog->NewUserListResponse.size(), c.members.size());
        EXPECT_EQ(dialog->NewUserListResponse.front()->get_User_id(), kPlayer);
        // The cards follow the number of members. With two members cards 0 and 1 show and the rest
        // must be hidden.
        for (int32_t i = 0; i < AllyResponseView::kCards; ++i)
            EXPECT_EQ(Shown(t, AllyResponseView::kFirstCard + i),
                      i < static_cast<int32_t>(c.members.size()));
        EXPECT_TRUE(Ext::IsPlayingAnimation(t, c.anim));
        // Closing twice stands for a double tap, which must not repeat what closing does.
        dialog->OnFunction(AllyResponseView::kCloseCode);
        dialog->OnFunction(AllyResponseView::kCloseCode);
        Frames(2);
    }
    // Two dialogs and four presses of the close key add up to one greeting; only the first case
    // has IsOneAlly set to 1.
    EXPECT_EQ(greeted, 1);
}

TEST_F(AllyScreensTest, TheMatchScreenAsksForTheCityRegionAndClosesOnceAfterTwoSeconds) {
    // The match screen is opened below without a region, so the one it asks for has to come from
    // the city screen under it.
    auto city = Open(kRegion);
    ASSERT_TRUE(city);
    // Removes the requests made by opening the city, which would otherwise mix with those of the
    // match key.
    Drain();
    Stack().LoadAsync(
        AllyView::SceneId, [](SceneMgr::Viewer) {}, false, false);
    ::qx::testing::StepUntil([&] { return Stack().Contain(AllyView::SceneId); }, 30,
                             scenetest::kFrame);
    Frames(2);
    auto view = Stack().Get<AllyView>(AllyView::SceneId);
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    EXPECT_TRUE(Shown(t, AllyView::kStart));
    EXPECT_FALSE(Shown(t, AllyView::kWaiting));
    // Pressing twice sends two requests, but it must still lead to a single close.
    view->OnFunction(AllyView::kMatchCode);
    view->OnFunction(AllyView::kMatchCode);
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{AllyView::kMatch, kRegion, 0, ""},
                                             {AllyView::kMatch, kRegion, 0, ""}}));
    EXPECT_FALSE(Shown(t, AllyView::kStart));
    EXPECT_TRUE(Shown(t, AllyView::kWaiting));
    ::qx::testing::StepSeconds(1, scenetest::kFrame);
    // After one second the screen is still open. The next step brings the total to 2.5 seconds,
    // past the two second mark.
    EXPECT_TRUE(Stack().Contain(AllyView::SceneId));
    ::qx::testing::StepSeconds(1.5, scenetest::kFrame);
    EXPECT_FALSE(Stack().Contain(AllyView::SceneId));
    // A second close would hit whatever is on top by then, which is the city, so its presence
    // shows that the screen closed once.
    EXPECT_TRUE(Stack().Contain(DungeonCityView::SceneId)) << "only the match screen closed";
}

TEST_F(AllyScreensTest, TheTabbedScreenHandsItsRegionToTheTabItShows) {
    // The region travels as text in `msg`, and `functionId` names the tab. Region 6 differs from
    // kRegion, so it can't come from the city by chance.
    GotoRunner::Goto(R"({"Items":[{"Sid":97401,"msg":"6","functionId":97401}]})",
                     GotoSource::Config, nullptr);
    ::qx::testing::StepUntil([&] { return Stack().Contain(AllyOutputView::SceneId); }, 30,
                             scenetest::kFrame);
    auto screen = Stack().Get<AllyOutputView>(AllyOutputView::SceneId);
    ASSERT_TRUE(screen);
    Ref<Panel> panel;
    ::qx::testing::StepUntil(
        [&] {
            // The page of a tab loads after the screen itself, so it is searched for, inactive
            // objects included, until it appears.
            panel = screen->gameObject().GetComponentInChildren<Panel>(true);
            return static_cast<bool>(panel);
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(panel) << "the first tab is the member panel";
    Frames(2);
    EXPECT_EQ(screen->CurrentDungeonId, 6);
    EXPECT_EQ(screen->uINavigationItems.size(), 4u);
    EXPECT_EQ(panel->DungeonId(), 6);
    // One state request for region 6, so the region reached the panel before it first asked.
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Panel::kState, 6, kPlayer, ""}}));
    // The board's tab gets the same region.
    {
        // A real click on the tab's element, not a direct call, so it also fails when something
        // covers the tab; blockedBy then names it.
        const auto touch = widgets::SimulatedInput::Click("#tab-97402");
        ASSERT_TRUE(touch) << touch.blockedBy;
    }
    Frames(4);
    auto board = screen->gameObject().GetComponentInChildren<DungeonCityMessageBoardView>(true);
    ASSERT_TRUE(board);
    // Changing the tab asks for the board's logs and nothing else; the member panel does not ask
    // again.
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{AllyManager::kLogs, 6, 0, ""}}));
    // And the supremacy tab, which asks for its page.
    {
        const auto touch = widgets::SimulatedInput::Click("#tab-97404");
        ASSERT_TRUE(touch) << touch.blockedBy;
    }
    ::qx::testing::StepUntil(
        [&] {
            // The supremacy page is waited for because it too loads after the click.
            return static_cast<bool>(
                screen->gameObject().GetComponentInChildren<DungeonCitySupremacyView>(true));
        },
        30, scenetest::kFrame);
    auto supremacy = screen->gameObject().GetComponentInChildren<DungeonCitySupremacyView>(true);
    ASSERT_TRUE(supremacy);
    EXPECT_EQ(supremacy->CurrentShowDungeonId(), 6);
}

// The tabbed screen opens on a chosen tab: the one its goto names (in its own command or in a
// following one of the same screen), else the first, and no other tab's page is asked for; a
// goto naming no region means the city's.
TEST_F(AllyScreensTest, TheTabbedScreenOpensOnTheGotosTabOrTheFirst) {
    // A goto with the tab it must mark and the requests it must cause. The first case names
    // neither region nor tab, and the last one names the tab in a second command.
    struct Case {
        const char* gotoText;
        std::vector<std::string> marked;
        std::vector<AllyAsk> asked;
    };
    // Past map 4: the city stands in the multi-player region 3 (constant 20402 marks 3, 6, 9).
    QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
    auto reached = std::make_shared<msg::UpdatePlayerAttributeResponse>(
        static_cast<int16_t>(PlayerAttribute::dungeon_id));
    // Reaching map 4 makes the player's current multi-player region 3, which is kRegion.
    reached->set_Attribute_value(4);
    PlayerMgr::Instance().Update(static_cast<int16_t>(PlayerAttribute::dungeon_id), reached, true);
    // The first case expects kRegion without naming it, so this must hold before that case can
    // prove anything.
    ASSERT_EQ(PlayerMgr::Instance().GetCurrentMultiDungeonId(), kRegion);
    const std::vector<Case> cases = {
        {R"({"Items":[{"sid":97401}]})", {"tab-97401"}, {{Panel::kState, kRegion, kPlayer, ""}}},
        {R"({"Items":[{"sid":97401,"msg":"6"}]})",
         {"tab-97401"},
         {{Panel::kState, 6, kPlayer, ""}}},
        {R"({"Items":[{"sid":97401,"msg":"6","functionId":97402}]})",
         {"tab-97402"},
         {{AllyManager::kLogs, 6, 0, ""}}},
        {R"({"Items":[{"sid":97401,"msg":"6"},{"functionId":97402}]})",
         {"tab-97402"},
         {{AllyManager::kLogs, 6, 0, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gotoText);
        GotoRunner::Goto(c.gotoText, GotoSource::Config, nullptr);
        ::qx::testing::StepUntil([&] { return Stack().Contain(AllyOutputView::SceneId); }, 30,
                                 scenetest::kFrame);
        auto screen = Stack().Get<AllyOutputView>(AllyOutputView::SceneId);
        ASSERT_TRUE(screen);
        ::qx::testing::StepUntil([&] { return static_cast<bool>(screen->currentShowItem); }, 60,
                                 scenetest::kFrame);
        Frames(4);
        EXPECT_TRUE(screen->currentShowItem) << "a page shows under the tabs";
        std::vector<std::string> marked;
        // The mark is looked up under each tab's own object, which gives the marked tabs by their
        // ids and not just their number.
        for (const auto& tab : screen->uINavigationItems)
            if (tab && tab->Data && !uitest::MarkedTabs(tab->gameObject()).empty())
                marked.push_back("tab-" + std::to_string(tab->Data->get_Id()));
        EXPECT_EQ(marked, c.marked);
        // Counted over the whole screen as well, so a mark outside the listed tabs would be
        // noticed.
        EXPECT_EQ(uitest::MarkedTabs(screen->gameObject()).size(), 1u);
        // The list is compared whole, so a page loaded for another tab would show up as an extra
        // request.
        EXPECT_EQ(Asked(), c.asked);
        // The screen is removed so that the next goto opens a new one and does not find this one
        // with its tab already chosen.
        Stack().Remove(AllyOutputView::SceneId, true, true);
        Frames(4);
        // Takes requests that came in while the screen was closing, so they don't count for the
        // next case.
        feed::TakeRequests();
    }
}

}  // namespace
}  // namespace qx::features::city::test
