// The mail box 6801901 and the writing and contacts panels it loads, over the built content: the
// page asked for and shown, the selected message with the buttons of its kind, when a message is
// marked read, a changed message redrawn with its stamps, replies through the writing panel and
// picking or deleting contacts in the contacts panel.
#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "base/OrderedMap.h"
#include "data/ConstDict.h"
#include "features/social/mail/EmailView.h"
#include "features/social/mail/EmailWrite.h"
#include "features/social/tests/SocialFixture.h"
#include "framework/MissingContent.h"
#include "netrecords/RequestItem.h"
#include "netrecords/RequestItemList.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "network/TypeTables.h"
#include "protocol/FriendsRequest.h"
#include "protocol/QX8_ArtifactMakeRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/RpgDungeonRequest.h"
#include "protocol/ShortMsgRequest.h"
#include "shell/functions/FunctionManager.h"
#include "thrift/Protocol.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/WrapList.h"

namespace qx::features::social::test {
namespace {

using Ext = QXRefDataExtension;

// Filled by position, so the order of the fields matters: {13, 1, 1, 1, "Report", false,
// "5000000001"} is message 13 of kind 1, state 1, page 1, without awards and with a target. Fields
// left out keep their defaults, so a bare {21, 1, 1} is titled "Mail".
struct MailShape {
    int64_t id;
    int8_t kind;
    int8_t state = 0;
    int8_t page = 1;
    std::string title = "Mail";
    bool awards = false;
    std::string target = {};
    std::string ext = {};
};

// The sender is the same for every message, Scout with id 90002. The reply and artifact tests
// expect those values back in the requests they look at.
MailRecord Mail(const MailShape& s) {
    auto m = std::make_shared<msg::ShortMsgResponse>();
    m->set_MsgID(s.id);
    m->set_MsgType(s.kind);
    m->set_State(s.state);
    m->set_List_type(s.page);
    m->set_Title(s.title);
    // The text is built from the title, so markup put in a title is tested in the body as well.
    m->set_MsgContent("Text of " + s.title);
    m->set_User_name("Scout");
    m->set_User_id(90002);
    m->set_Time(0);
    m->set_Icon(300105);
    m->set_ItemIcon(300300);
    if (s.awards) {
        auto gold = std::make_shared<msg::QX8_ResourceResponse>(int8_t{1});
        gold->set_Resource(" gold");
        gold->set_Num(500);
        gold->set_Icon(300300);
        // Exactly one award, which is why the tests expect one award cell and, once claimed, one
        // stamp.
        m->set_ResourceList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(1, gold));
    }
    // An empty target or ext is not set at all, so those cases stand for a message that lacks the
    // field.
    if (!s.target.empty()) m->set_TargetID(s.target);
    if (!s.ext.empty()) m->set_ExtStr(s.ext);
    return m;
}

// The page number is set on the answer itself, apart from the page each message names. The list is
// set even without mails, so Page(1, {}) says the page is empty rather than leaving the list out.
msg::ShortMsgListResponse Page(int8_t page, const std::vector<MailShape>& mails) {
    msg::ShortMsgListResponse r(EmailView::kPageAnswer);
    r.set_List_type(page);
    auto list = std::make_shared<MailList>();
    for (const auto& s : mails) list->push_back(Mail(s));
    r.set_ShortMsgResponseList(list);
    return r;
}

// Carries one message and no page of its own, so the box has to go by the page in the message: one
// for page 4 does not enter page 1.
msg::ShortMsgListResponse Changed(const MailShape& s) {
    msg::ShortMsgListResponse r(EmailView::kChangedAnswer);
    r.set_ShortMsgResponse(Mail(s));
    return r;
}

// Opens the real box over the built templates and feeds it answers through the parser. The helpers
// read back what a player would see, such as titles, buttons and colours, in place of the view's
// inner state.
class MailBoxTest : public SocialFixture {
  protected:
    void SetUp() override {
        // The base fixture goes first, because the loader filled below belongs to it.
        SocialFixture::SetUp();
        for (int32_t id :
             {EmailView::SceneId, EmailView::kStampComponent, ResourceTemplateContrl::TemplateId,
              ItemData6::TemplateId, EmailContactsPanel::kRowComponent})
            loader->Add(id, uitest::ContentTemplate(id));
        // The panels share their ids with the screens of the same forms.
        loader->Add(EmailView::kWritePanel, uitest::ContentTemplate("6801902-panel"));
        // Registered under the id the box asks for, but with the panel's template, since the
        // number alone would name the screen of the same form.
        loader->Add(EmailContactsPanel::ComponentId, uitest::ContentTemplate("6801903-panel"));
    }
    // The box open on its first page, answered with `mails`.
    engine::Ref<EmailView> OpenBox(const std::vector<MailShape>& mails) {
        // Loading takes frames, and the box asks for its first page once its award grid exists.
        // Answering before that would skip the order a real session has, so the steps below wait
        // for the grid.
        Stack().LoadAsync(EmailView::SceneId, nullptr, false, false);
        auto view = Opened<EmailView>(EmailView::SceneId);
        // Returns the null view for the caller to check, as an ASSERT cannot be used in a function
        // that returns a value.
        if (!view) return view;
        ::qx::testing::StepUntil([&] { return static_cast<bool>(view->rContrl); }, 30,
                                 scenetest::kFrame);
        Frames(2);
        // Taking the opening requests empties the queue, so a later SentOf in a test starts with
        // what that test caused.
        asked = SentOf<msg::ShortMsgRequest>();
        Parse(EmailView::kResponse, Page(1, mails));
        Frames(2);
        return view;
    }
    // The rows are reused and stay in the list while hidden, so inactive ones are skipped. A page
    // with one message still has nine row objects but gives one title.
    static std::vector<std::string> RowTitles(EmailView& view) {
        std::vector<std::string> out;
        for (const auto& row : view.emailItems)
            if (row && row->gameObject().activeInHierarchy())
                out.push_back(Ext::GetText(*row->RefData(), EmailItem::kTitle));
        return out;
    }
    // The ids come out in the fixed order of this loop, whatever their place on screen, so
    // expected lists must follow it, with kOk before kCancel.
    static std::vector<int32_t> ShownButtons(IQXRefData& t) {
        std::vector<int32_t> out;
        for (int32_t id : {EmailView::kOk, EmailView::kCancel, EmailView::kReply, EmailView::kClaim,
                           EmailView::kReplay, EmailView::kArtifact, EmailView::kMark})
            if (Ext::GetVisiable(t, id)) out.push_back(id);
        return out;
    }
    // The rows that read as chosen (their toggle on), by title.
    static std::vector<std::string> ChosenRows(EmailView& view) {
        // Hidden rows are passed over here too, so the toggle of a row that is not in use cannot
        // count as a choice.
        std::vector<std::string> out;
        for (const auto& row : view.emailItems)
            if (row && row->gameObject().activeInHierarchy())
                if (auto toggle = row->gameObject().GetComponent<widgets::Toggle>();
                    toggle && toggle->value())
                    out.push_back(Ext::GetText(*row->RefData(), EmailItem::kTitle));
        return out;
    }
    // The colour a button's caption is drawn in.
    static engine::Color CaptionColor(IQXRefData& t, int32_t id) {
        // The caption sits in the button's own reference table, so it takes two lookups. A missing
        // button, table or label gives a default colour in place of a null access.
        auto b = t.GetEngineElement<QXUIEventTrigger>(id, false);
        auto table = b ? b->RefData() : engine::Ref<IQXRefData>();
        auto label = table
                         ? table->GetEngineElement<widgets::Label>(QXUIEventTrigger::kLabel, false)
                         : engine::Ref<widgets::Label>();
        return label ? label->color() : engine::Color();
    }
    // Time moves in steps of a hundredth of a second, so timers and closing panels run as they
    // would over many frames.
    static void Seconds(double s) { ::qx::testing::StepSeconds(s, 0.01f); }
    // A button that is not found counts as not usable.
    static bool Usable(IQXRefData& t, int32_t id) {
        auto b = t.GetEngineElement<QXUIEventTrigger>(id, false);
        return b && b->State() == QXUITriggerState::Normal;
    }
    std::vector<std::shared_ptr<msg::ShortMsgRequest>> asked;
};

// Works on the records alone, with no screen open. Kind, state and page together decide the
// buttons: kind 0 in state 3 has none on pages 1 and 2, but reply and mark on page 4.
TEST(MailRulesTest, EachKindShowsItsButtons) {
    using V = EmailView;
    struct Case {
        MailShape mail;
        std::vector<int32_t> buttons;
    };
    // The shapes list id, kind, state and page, and the page is 1 where it is left out. Kind 3
    // shows how state alone decides: state 0 offers the claim and state 2 offers nothing.
    const std::vector<Case> cases = {
        {{1, 0, 3, 1}, {}},
        {{1, 0, 3, 2}, {}},
        {{1, 0, 3, 4}, {V::kReply, V::kMark}},
        {{1, 0, 1, 4}, {V::kMark}},
        {{1, 1, 0}, {V::kReplay}},
        {{1, 2, 0}, {V::kReplay}},
        {{1, 3, 0}, {V::kClaim}},
        {{1, 3, 2}, {}},
        {{1, 4, 0}, {V::kOk, V::kCancel}},
        {{1, 9, 1}, {V::kOk, V::kCancel}},
        {{1, 7, 2}, {V::kMark}},
        {{1, 10, 0}, {V::kReply, V::kArtifact}},
        {{1, 11, 0}, {}},
    };
    for (const auto& c : cases) {
        auto m = Mail(c.mail);
        // The values are int8_t, which a stream would print as characters, so they are widened to
        // show as numbers.
        EXPECT_EQ(MailButtons(*m), c.buttons) << "kind " << int(c.mail.kind) << " state "
                                              << int(c.mail.state) << " page " << int(c.mail.page);
    }
}

TEST_F(MailBoxTest, TheCitysMailButtonOpensTheBoxWithItsFirstPagesRequest) {
    // The request table as the client loads it, for the goto's request.
    auto items = std::make_shared<OrderedMap<int16_t, std::shared_ptr<msg::RequestItem>>>();
    // Ties request id 49 to its message class by name, so that the goto has an entry to make its
    // request from.
    items->insert_or_assign(int16_t{49}, std::make_shared<msg::RequestItem>(
                                             int16_t{49}, "com.tolvo.messages.ShortMsgRequest"));
    RequestProtocolManager::Instance().SetData(std::make_shared<msg::RequestItemList>(items));
    // Clears whatever setting up has queued, since the exact number of requests is checked below.
    feed::DropRequests();
    EXPECT_TRUE(shell::functions::FunctionManager::OnFunction(1006));
    auto view = Opened<EmailView>(EmailView::SceneId);
    ASSERT_TRUE(view);
    ::qx::testing::StepUntil([&] { return static_cast<bool>(view->rContrl); }, 30,
                             scenetest::kFrame);
    // The goto list's next command runs a few frames after the screen took it.
    Frames(12);
    // The button's own request for the system page, and the box's once its grid is there.
    auto sent = SentOf<msg::ShortMsgRequest>();
    // Both requests are expected and they are alike: one comes from the button and one from the
    // box itself.
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& r : sent) {
        EXPECT_EQ(r->get_ReqType(), EmailView::kPage);
        EXPECT_EQ(r->get_List_type(), 1);
    }
    Parse(EmailView::kResponse, Page(1, {{31, 3, 0, 1, "Rewards", true}}));
    Frames(2);
    EXPECT_EQ(RowTitles(*view), std::vector<std::string>{"Rewards"});
    // The shown page's tab is the chosen one.
    auto tab = view->RefData()->GetEngineElement<widgets::Toggle>(EmailView::kFirstTab, false);
    // Stops here when the tab is missing, since the lines below would use a null reference.
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->value());
    // ... and reads so: its chosen mark shows, the other pages' tabs show none.
    ASSERT_TRUE(tab->activeSprite) << "the tab has no chosen mark";
    // The toggle's value and its picture are separate things, so the mark's alpha is checked as
    // well: 1 for the chosen tab, 0 for the others.
    EXPECT_FLOAT_EQ(tab->activeSprite->alpha(), 1.f);
    for (const char* other : {"#mail-page-2", "#mail-page-4"}) {
        auto go = widgets::SimulatedInput::Find(other);
        ASSERT_TRUE(go) << other;
        auto toggle = go->GetComponent<widgets::Toggle>();
        ASSERT_TRUE(toggle && toggle->activeSprite) << other;
        EXPECT_FLOAT_EQ(toggle->activeSprite->alpha(), 0.f) << other;
    }
}

TEST_F(MailBoxTest, APageShowsItsMailTheFirstSelectedAndReadTwoSecondsAfterOpening) {
    auto view = OpenBox({{11, 3, 0, 1, "Rewards", true},
                         {12, 4, 0, 1, "Invitation"},
                         {13, 1, 1, 1, "Report", false, "5000000001"}});
    ASSERT_TRUE(view);
    ASSERT_EQ(asked.size(), 1u) << "the first tab asks for its page once the grid is there";
    EXPECT_EQ(asked[0]->get_ReqType(), EmailView::kPage);
    EXPECT_EQ(asked[0]->get_List_type(), 1);
    auto t = view->RefData();
    EXPECT_EQ(RowTitles(*view), (std::vector<std::string>{"Rewards", "Invitation", "Report"}));
    EXPECT_EQ(Ext::GetText(*t, EmailView::kDetailTitle), "Rewards");
    EXPECT_EQ(Ext::GetText(*t, EmailView::kDetailSender),
              Format(ConstDict::Instance().Get(EmailView::kSenderText), "Scout"));
    // Follows from the first message alone: kind 3 in state 0 offers the claim, although the
    // second message would offer two other buttons.
    EXPECT_EQ(ShownButtons(*t), std::vector<int32_t>{EmailView::kClaim});
    EXPECT_TRUE(Usable(*t, EmailView::kPageButton));
    // Kept as the reference for later, when the same button has nothing to do and should be drawn
    // in another colour.
    const engine::Color usable = CaptionColor(*t, EmailView::kPageButton);
    EXPECT_EQ(ChosenRows(*view), std::vector<std::string>{"Rewards"})
        << "the open mail's row reads as chosen";
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()),
              (std::vector<std::string>{"MailSystemTab", "Mail0"}))
        << "the open mail's row shows a mark of its own";
    auto rt = view->emailItems[0]->RefData();
    EXPECT_TRUE(Ext::GetVisiable(*rt, EmailItem::kAwardIcon)) << "unclaimed awards show";
    EXPECT_FALSE(Ext::GetVisiable(*rt, EmailItem::kIcon));
    // The first message has one award, so the grid has one cell.
    EXPECT_EQ(view->rContrl->resourceTemplates.size(), 1u);

    // The first unread message waits two seconds before it is marked read, later ones do not.
    Seconds(1);
    // One second in, still short of the two-second wait, so nothing may have gone out.
    EXPECT_TRUE(SentOf<msg::ShortMsgRequest>().empty());
    // Brings the total to two and a half seconds, far enough past the limit that a frame more or
    // less does not matter.
    Seconds(1.5f);
    auto read = SentOf<msg::ShortMsgRequest>();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->get_ReqType(), EmailView::kRead);
    EXPECT_EQ(read[0]->get_MsgID(), 11);
    // Choosing the second row sends its read request at once, with no time stepped in between. The
    // request for message 11 was already taken above, so the one found must be for 12.
    view->emailItems[1]->OnFunction();
    read = SentOf<msg::ShortMsgRequest>();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->get_MsgID(), 12);
    EXPECT_EQ(ShownButtons(*t), (std::vector<int32_t>{EmailView::kOk, EmailView::kCancel}));
    EXPECT_EQ(ChosenRows(*view), std::vector<std::string>{"Invitation"});
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()),
              (std::vector<std::string>{"MailSystemTab", "Mail1"}));
    // Clicking the selected row again redraws nothing and sends nothing.
    view->emailItems[1]->OnFunction();
    EXPECT_TRUE(SentOf<msg::ShortMsgRequest>().empty());
    EXPECT_EQ(ChosenRows(*view), std::vector<std::string>{"Invitation"});

    // A read message with no awards left shows nothing to do: the page button is disabled.
    Parse(EmailView::kResponse, Page(1, {{21, 1, 1}, {22, 3, 2, 1, "Old", true}}));
    Frames(2);
    // Neither message leaves anything to do: 21 is in state 1 without awards, and 22 is in state 2
    // with its awards already claimed.
    EXPECT_FALSE(Usable(*t, EmailView::kPageButton));
    EXPECT_NE(CaptionColor(*t, EmailView::kPageButton), usable)
        << "a page button with nothing to do reads greyed";
    // A page for another tab is not this one.
    Parse(EmailView::kResponse, Page(2, {{31, 1, 0}}));
    // The answer was for page 2 although its message names page 1, so the answer's page decides
    // and the rows stay. "Mail" is the default title of message 21.
    EXPECT_EQ(RowTitles(*view), (std::vector<std::string>{"Mail", "Old"}));
}

TEST_F(MailBoxTest, ThePlayersMailShowsAsTypedAndTheServersKeepsItsMarkup) {
    struct Case {
        int8_t kind;
        bool escaped;
    };
    // Kind 0 is the player's own text and must have its markup escaped. Kind 3 comes from the
    // server and keeps it, so "[ff0000]" may colour the text.
    for (const auto& c : {Case{0, true}, Case{3, false}}) {
        SCOPED_TRACE(int(c.kind));
        auto view = OpenBox({{41, c.kind, 1, 1, "[ff0000]Hi[-]"}});
        ASSERT_TRUE(view);
        auto shown = [&](const std::string& text) {
            return c.escaped ? widgets::EscapeMarkup(text) : text;
        };
        auto t = view->RefData();
        EXPECT_EQ(Ext::GetText(*t, EmailView::kDetailTitle), shown("[ff0000]Hi[-]"));
        EXPECT_EQ(Ext::GetText(*t, EmailView::kDetailText), shown("Text of [ff0000]Hi[-]"));
        EXPECT_EQ(Ext::GetText(*view->emailItems[0]->RefData(), EmailItem::kTitle),
                  shown("[ff0000]Hi[-]"));
        // Closes the box and lets the frames run, so that the second kind opens a new box and does
        // not find the first one's rows.
        Stack().ClearAll();
        Frames(2);
    }
}

TEST_F(MailBoxTest, AClaimRedrawsTheMessageWithStampsAndAnEmptyPageClearsTheSelection) {
    auto view = OpenBox({{11, 3, 1, 1, "Rewards", true}});
    ASSERT_TRUE(view);
    auto t = view->RefData();
    // The message is in state 1, read but unclaimed, so no read request mixes with the claim.
    view->OnFunction(EmailView::kClaim);
    auto claim = SentOf<msg::ShortMsgRequest>();
    ASSERT_EQ(claim.size(), 1u);
    EXPECT_EQ(claim[0]->get_ReqType(), EmailView::kClaimAwards);
    EXPECT_EQ(claim[0]->get_MsgID(), 11);

    // The same id comes back in state 2, so the row and the open message are redrawn in place and
    // no second row appears.
    Parse(EmailView::kResponse, Changed({11, 3, 2, 1, "Rewards", true}));
    Frames(3);
    EXPECT_EQ(view->currentData->get_State(), 2);
    EXPECT_TRUE(ShownButtons(*t).empty()) << "claimed: the claim button goes";
    auto rt = view->emailItems[0]->RefData();
    EXPECT_FALSE(Ext::GetVisiable(*rt, EmailItem::kAwardIcon));
    ASSERT_EQ(view->attachObjects.size(), 1u) << "one stamp per award cell";
    // The tick sits in a corner of the award's picture, whose middle names the award.
    auto box = [](engine::Transform* at) {
        auto sprite = at ? at->gameObject().GetComponent<widgets::Sprite>() : nullptr;
        // A missing transform or sprite gives an empty default box, so the lookups below do not
        // end in a null access.
        if (!sprite) return layouttest::Box{};
        auto [lo, hi] = sprite->LocalRect();
        return layouttest::WorldBox(*sprite, lo, hi);
    };
    // The stamp is a child of the award cell, so the cell's picture is reached through the stamp's
    // parent.
    auto& stamp = view->attachObjects[0]->transform();
    const auto tick = box(stamp.Find("Mark").Get());
    const auto picture = box(stamp.parent()->Find("Scale/Icon").Get());
    EXPECT_TRUE(tick.Overlaps(picture)) << tick.Text() << " beside " << picture.Text();
    // The tick has to touch the picture without covering its centre. For a picture from 0 to 10 on
    // both axes, a tick from 6 to 10 passes and one from 4 to 8 fails, since it covers 5, 5.
    const float cx = (picture.x0 + picture.x1) / 2, cy = (picture.y0 + picture.y1) / 2;
    EXPECT_FALSE(tick.x0 < cx && cx < tick.x1 && tick.y0 < cy && cy < tick.y1)
        << tick.Text() << " over the middle of " << picture.Text();
    // The page's one message is claimed, so the button for the whole page has nothing left to act
    // on.
    EXPECT_FALSE(Usable(*t, EmailView::kPageButton));

    // A change to a message no row shows, on the current page, comes in at the top.
    Parse(EmailView::kResponse, Changed({15, 0, 3, 1, "New"}));
    Frames(2);
    EXPECT_EQ(RowTitles(*view), (std::vector<std::string>{"New", "Rewards"}));
    // One for another page changes nothing here.
    Parse(EmailView::kResponse, Changed({16, 0, 3, 4, "Elsewhere"}));
    // Still New and Rewards: the message for page 4 did not enter this page's list.
    EXPECT_EQ(view->localShortMsgResponseList.size(), 2u);

    Parse(EmailView::kResponse, Page(1, {}));
    Frames(2);
    EXPECT_TRUE(Ext::GetVisiable(*t, EmailView::kEmptyPage));
    // With no rows there is nothing to select. The record, the detail text and the stamps must all
    // go, or they would still show the message from before.
    EXPECT_FALSE(view->currentData);
    EXPECT_EQ(Ext::GetText(*t, EmailView::kDetailTitle), "");
    EXPECT_TRUE(view->attachObjects.empty());
}

TEST_F(MailBoxTest, NineRowsServeALongPageAndOneMessageStillBoundsTheRange) {
    std::vector<MailShape> many;
    // Ids 100 to 124, all read, so no read requests are involved.
    for (int64_t i = 0; i < 25; ++i) many.push_back({100 + i, 1, 1});
    auto view = OpenBox(many);
    ASSERT_TRUE(view);
    auto wrap = view->RefData()->GetEngineElement<widgets::WrapList>(EmailView::kWrap, false);
    ASSERT_TRUE(wrap);
    // The indices run downwards from 0, so 25 messages end at -(25 - 1) = -24.
    EXPECT_EQ(wrap->minIndex, -24);
    EXPECT_EQ(wrap->maxIndex, 0);
    // The number of rows does not grow with the page: the nine are reused as the list is scrolled.
    EXPECT_EQ(view->emailItems.size(), 9u);
    Parse(EmailView::kResponse, Page(1, {{7, 1, 1}}));
    Frames(2);
    // By the same sum one message would give 0, equal to the maximum, so the minimum is set to -1
    // instead.
    EXPECT_EQ(wrap->minIndex, -1) << "an equal minimum and maximum would not bound the list";
    EXPECT_EQ(RowTitles(*view).size(), 1u);
    // The wrap list places its rows: nothing asks it to be a grid or a table.
    for (const auto& entry : MissingContent())
        EXPECT_EQ(entry.find("element #99 of"), std::string::npos) << entry;
}

TEST_F(MailBoxTest, ReplaysAndArtifactsSendOnlyForIdsThatRead) {
    struct Case {
        MailShape mail;
        int32_t button;
        bool sends;
    };
    // The id is text in the message, in target for a replay and in ext for an artifact. "50x" must
    // be refused as a whole and not read as 50, and an empty ext has no id to send.
    const std::vector<Case> cases = {
        {{1, 1, 1, 2, "Report", false, "5000000001"}, EmailView::kReplay, true},
        {{2, 1, 1, 2, "Report", false, "50x"}, EmailView::kReplay, false},
        {{3, 10, 1, 1, "Artifact", false, {}, "77"}, EmailView::kArtifact, true},
        {{4, 10, 1, 1, "Artifact", false, {}, ""}, EmailView::kArtifact, false},
    };
    auto view = OpenBox({});
    ASSERT_TRUE(view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mail.id);
        Parse(EmailView::kResponse, Page(1, {c.mail}));
        Frames(2);
        // Drawing the page may queue requests of its own, so they are dropped before the button is
        // pressed.
        feed::DropRequests();
        view->OnFunction(c.button);
        std::vector<std::shared_ptr<msg::RpgDungeonRequest>> replays;
        std::vector<std::shared_ptr<msg::QX8_ArtifactMakeRequest>> artifacts;
        // Sorts what was sent by type and passes over the rest, so that just the two kinds under
        // test are counted.
        for (const auto& rw : feed::TakeRequests()) {
            if (auto r = std::dynamic_pointer_cast<msg::RpgDungeonRequest>(rw->request))
                replays.push_back(r);
            if (auto a = std::dynamic_pointer_cast<msg::QX8_ArtifactMakeRequest>(rw->request))
                artifacts.push_back(a);
        }
        // The sum is checked, so a button that sent the other kind in addition would fail as well.
        EXPECT_EQ(replays.size() + artifacts.size(), c.sends ? 1u : 0u);
        if (!replays.empty()) {
            // 5000000001 does not fit in 32 bits, so this also shows that the id is read and sent
            // at full width.
            EXPECT_EQ(replays[0]->get_Fight_id(), 5000000001LL);
        }
        if (!artifacts.empty()) {
            EXPECT_EQ(artifacts[0]->get_ReqType(), EmailView::kArtifactMake);
            EXPECT_EQ(artifacts[0]->get_InstanceId(), 77);
            // The request names the message's sender, 90002, as the user.
            EXPECT_EQ(artifacts[0]->get_UserId(), 90002);
        }
    }
    // Without a selected message only writing does anything.
    Parse(EmailView::kResponse, Page(1, {}));
    feed::DropRequests();
    // There is no current message now, so each of these codes must return without touching it.
    for (int32_t code : {EmailView::kOk, EmailView::kClaim, EmailView::kReplay})
        view->OnFunction(code);
    EXPECT_TRUE(feed::TakeRequests().empty());
}

TEST_F(MailBoxTest, AReplyGoesThroughThePanelWithTheRecipientFixedAndTheSentResultClosesIt) {
    auto view = OpenBox({{11, 0, 3, 4, "Hello"}});
    ASSERT_TRUE(view);
    // The panel is loaded on first use and arrives some frames later, hence the wait before it is
    // read.
    view->OnFunction(EmailView::kReply);
    ::qx::testing::StepUntil([&] { return static_cast<bool>(view->emailWritePanel); }, 30,
                             scenetest::kFrame);
    auto panel = view->emailWritePanel;
    ASSERT_TRUE(panel);
    Frames(2);
    auto pt = panel->RefData();
    EXPECT_EQ(Ext::GetInputValue(*pt, MailForm::kName), "Scout");
    EXPECT_FALSE(Ext::GetBoxColliderEnable(*pt, MailForm::kName)) << "a reply's recipient is fixed";
    EXPECT_FALSE(Ext::GetVisiable(*pt, EmailWritePanel::kContacts));
    auto limit = pt->GetEngineElement<widgets::Input>(MailForm::kName, false);
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->characterLimit, 16) << "the limit the panel's int element 100 holds";

    Ext::SetInputValue(*pt, MailForm::kContent, "At noon, then.");
    panel->OnFunction(EmailWritePanel::kSend);
    auto sent = SentOf<msg::ShortMsgRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), MailForm::kSendRequest);
    // A reply carries the id of the message it answers and the id of that message's sender, so it
    // does not depend on the name shown in the field.
    EXPECT_EQ(sent[0]->get_MsgID(), 11);
    EXPECT_EQ(sent[0]->get_User_id(), 90002);
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "it stays open until the server confirms";

    msg::ShortMsgListResponse result(EmailView::kSentAnswer);
    auto state = std::make_shared<msg::ShortMsgResponse>();
    // The result holds a state and nothing else: the box takes this kind of answer as word on the
    // sent mail, not as a message to list.
    state->set_State(1);
    result.set_ShortMsgResponse(state);
    Parse(EmailView::kResponse, result);
    Seconds(1);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(Ext::GetInputValue(*pt, MailForm::kContent), "");
    // The id has to go back to 0, or the next new mail would be sent as a reply to message 11.
    EXPECT_EQ(panel->msgId, 0);

    // A new mail: the same panel, blank, its recipient free and its contacts button back.
    view->OnFunction(EmailView::kWrite);
    Frames(2);
    // The reference taken before the reply is used again, which shows that the closed panel was
    // reopened and not loaded a second time.
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(Ext::GetInputValue(*pt, MailForm::kName), "");
    EXPECT_TRUE(Ext::GetBoxColliderEnable(*pt, MailForm::kName));
    EXPECT_TRUE(Ext::GetVisiable(*pt, EmailWritePanel::kContacts));
}

TEST_F(MailBoxTest, TheContactsPanelPicksARecipientAndDeletesTheMarkedContactsInOneRequest) {
    auto view = OpenBox({});
    ASSERT_TRUE(view);
    view->OnFunction(EmailView::kWrite);
    ::qx::testing::StepUntil([&] { return static_cast<bool>(view->emailWritePanel); }, 30,
                             scenetest::kFrame);
    auto panel = view->emailWritePanel;
    ASSERT_TRUE(panel);
    // Writing comes before the picker, so its requests are dropped to leave just the contacts
    // request to count.
    feed::DropRequests();
    panel->OnFunction(EmailWritePanel::kPick);
    ::qx::testing::StepUntil([&] { return static_cast<bool>(panel->emailContactsPanel); }, 30,
                             scenetest::kFrame);
    auto picker = panel->emailContactsPanel;
    ASSERT_TRUE(picker);
    const auto asked = SentOf<msg::FriendsRequest>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->get_ReqType(), EmailContactsView::kList);

    msg::MyFriendsResponse answer(0, 3, 50, 0);
    // Smith has type 2 and the others type 0, so the type in the delete request shows which
    // contact it was taken from.
    auto contact = [](int32_t id, const std::string& name, int8_t type) {
        auto c = std::make_shared<msg::FriendResponse>();
        c->set_FriendType(type);
        c->set_User_id(id);
        c->set_UserName(name);
        return c;
    };
    answer.set_FriendList(std::make_shared<std::vector<ContactRecord>>(std::vector{
        contact(90002, "Scout", 0), contact(90003, "Rider", 0), contact(90004, "Smith", 2)}));
    answer.set_FriendType(0);
    Parse(154, answer);
    Frames(3);
    ASSERT_EQ(picker->contactList.size(), 3u);
    auto kt = picker->RefData();
    EXPECT_TRUE(Ext::GetVisiable(*kt, EmailContactsPanel::kDeleteMode));

    // Delete mode: Rider then Smith marked, Scout marked and unmarked; one request for both,
    // with the friend type of the last marked.
    picker->OnFunction1(EmailContactsPanel::kEnterDelete);
    EXPECT_TRUE(Ext::GetVisiable(*picker->contactList[0]->RefData(), ContactsItem::kCheckBox));
    for (int k : {1, 0, 2, 0}) picker->contactList[static_cast<size_t>(k)]->OnFunction();
    EXPECT_TRUE(Ext::GetVisiable(*kt, EmailContactsPanel::kDeleteSelected));
    EXPECT_TRUE(Ext::GetInputValue(*panel->RefData(), MailForm::kName).empty())
        << "a pick in delete mode is no recipient";
    picker->OnFunction1(EmailContactsPanel::kDelete);
    const auto removed = SentOf<msg::FriendsRequest>();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->get_ReqType(), EmailContactsView::kDelete);
    // The ids are in the order they were marked, and Scout's 90002 was taken out again when he was
    // unmarked.
    EXPECT_EQ(*removed[0]->get_User_id_list(), (std::vector<int32_t>{90003, 90004}));
    EXPECT_EQ(removed[0]->get_FriendType(), 2);
    // Sending the request leaves delete mode by itself, before any answer from the server.
    EXPECT_FALSE(picker->isDelete);
    EXPECT_FALSE(Ext::GetVisiable(*kt, EmailContactsPanel::kDeleteBar));

    // Out of delete mode a pick fills the recipient and closes the picker.
    picker->OnFunction1(EmailContactsPanel::kCancel);
    // The same click that marked a contact before now chooses him, because the mode decides what a
    // row does.
    picker->contactList[0]->OnFunction();
    Seconds(1);
    EXPECT_EQ(Ext::GetInputValue(*panel->RefData(), MailForm::kName), "Scout");
    // The id is handed over along with the name, so the mail can be addressed by id.
    EXPECT_EQ(panel->UserId(), 90002);
    EXPECT_FALSE(picker->gameObject().activeSelf());
}

TEST_F(MailBoxTest, AConfirmingPickerHandsOverTheChosenContactOnlyOnConfirm) {
    auto view = OpenBox({});
    ASSERT_TRUE(view);
    // Set by the loading callback some frames later, so it is null until the wait below ends.
    engine::Ref<EmailContactsPanel> picker;
    Utils::LoadComponent<EmailContactsPanel>(
        EmailContactsPanel::ComponentId, engine::Ref<engine::Transform>(&view->transform()),
        [&](engine::Ref<EmailContactsPanel> p) { picker = p; });
    ::qx::testing::StepUntil([&] { return static_cast<bool>(picker); }, 30, scenetest::kFrame);
    ASSERT_TRUE(picker);
    std::vector<std::pair<int32_t, std::string>> confirmed;
    picker->SetConfirm(
        [&](int32_t id, const std::string& name) { confirmed.emplace_back(id, name); });
    // Set before the panel opens, so that the first list already comes up in confirming mode,
    // without the delete button.
    picker->ConfiromButton(true);
    picker->Open();
    msg::MyFriendsResponse answer(0, 1, 50, 0);
    auto c = std::make_shared<msg::FriendResponse>();
    c->set_FriendType(0);
    c->set_User_id(90003);
    c->set_UserName("Rider");
    answer.set_FriendList(std::make_shared<std::vector<ContactRecord>>(1, c));
    answer.set_FriendType(0);
    Parse(154, answer);
    Frames(3);
    auto kt = picker->RefData();
    EXPECT_FALSE(Ext::GetVisiable(*kt, EmailContactsPanel::kDeleteMode))
        << "a confirming picker deletes nothing";
    // The confirm button stays disabled until a contact is chosen, so there is no empty choice to
    // hand over.
    EXPECT_FALSE(Usable(*kt, EmailContactsPanel::kConfirm));
    ASSERT_EQ(picker->contactList.size(), 1u);
    picker->contactList[0]->OnFunction();
    // In this mode a click on a row just marks the choice. The callback has to wait for the
    // confirm button.
    EXPECT_TRUE(confirmed.empty());
    EXPECT_TRUE(Usable(*kt, EmailContactsPanel::kConfirm));
    picker->OnFunction1(EmailContactsPanel::kConfirmCode);
    EXPECT_EQ(confirmed, (std::vector<std::pair<int32_t, std::string>>{{90003, "Rider"}}));
    Seconds(1);
    // The picker is not merely hidden, as it is when opened from the writing panel. The reference
    // reads as null once its object is gone.
    EXPECT_FALSE(picker) << "destroyed once confirmed";
}

// Answers a hostile server could send, bound to the open box: bytes of a real page and a real
// change, cut short and with bytes flipped, decoded as the client decodes a frame. Whatever reads
// is shown or refused; the box survives every one and still shows the next real page.
TEST_F(MailBoxTest, HostileAnswersLeaveTheBoxWorking) {
    auto view = OpenBox({{1, 3, 0, 1, "Season rewards", true}});
    ASSERT_TRUE(view);
    // The messages mix kinds and fill target and ext with values such as "x", "abc" and "-1", so
    // even bytes that decode cleanly give the view ids that are not usable.
    auto page = Page(1, {{7, 4, 0, 1, "Invite", false, "12", "x"},
                         {8, 10, 3, 1, "Artifact", true, "9", "abc"},
                         {9, 0, 3, 4, "Hello", false, "-1"}});
    auto change = Changed({1, 3, 2, 1, "Season rewards", true});
    std::vector<std::string> bodies = {thrift::Serialize(page), thrift::Serialize(change)};
    // A fixed seed gives the same damage on every run, so a failing round can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so they are dropped. The
        // multiplication wraps, which is well defined for unsigned numbers.
        return seed >> 8;
    };
    auto& net = NetMgr::Instance();
    for (int round = 0; round < 300; ++round) {
        // Even rounds start from the page and odd ones from the change, each time from an
        // undamaged copy.
        std::string bytes = bodies[round % 2];
        // Every third round cuts the body to between 0 and its full length. The + 1 allows the
        // full length and keeps the divisor above zero.
        if (round % 3 == 0) bytes.resize(next() % (bytes.size() + 1));
        // Changes one to four bytes. A body cut to nothing is skipped, since the modulo by its
        // size would divide by zero.
        for (int flips = 1 + static_cast<int>(next() % 4); flips > 0 && !bytes.empty(); --flips)
            bytes[next() % bytes.size()] = static_cast<char>(next());
        // The frame is built after the damage, so its outer layout matches the bytes it holds and
        // the fault lies in the message body.
        const auto frame = ResponseFrameBuilder::Build({{EmailView::kResponse, bytes}}, 0);
        if (!net.AddInData(frame.data(), 0, frame.size())) continue;
        // Empties the queue, so that nothing from this round is left to be parsed in the next.
        while (auto rw = net.Dequeue()) {
            try {
                dispatch::ResponseParser::Instance().parse(*rw);
            } catch (const std::exception&) {
                // A refusal is fine; a crash is not.
            }
        }
        // Now and then a claim is pressed and a frame drawn, so that whatever message was accepted
        // is also used and not just stored.
        if (round % 25 == 0) {
            view->OnFunction(EmailView::kClaim);
            Frames(1);
        }
        // Requests caused by the odd messages are thrown away each round to keep the queue from
        // growing.
        feed::DropRequests();
    }
    // The box must still be open before its view is used for the last page.
    ASSERT_TRUE(Stack().Get<EmailView>(EmailView::SceneId));
    Parse(EmailView::kResponse, Page(1, {{20, 0, 0, 1, "After the storm"}}));
    Frames(2);
    EXPECT_EQ(RowTitles(*view), std::vector<std::string>{"After the storm"});
}

}  // namespace
}  // namespace qx::features::social::test
