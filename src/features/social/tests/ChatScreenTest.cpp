// The chat screen 60055 over the built content: the channels it shows, the rows of the selected
// channel as lines arrive, the send rules, links run as player content, changes redrawn, and a
// teardown that leaves other listeners of its events alone.
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/social/chat/ChatManager.h"
#include "features/social/chat/ChatRules.h"
#include "features/social/tests/SocialFixture.h"
#include "protocol/FriendResponse.h"
#include "ui/framework/AppUIService.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/EmojiPanel.h"
#include "ui/toolkit/EmojiProvider.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/SpriteAnimation.h"
#include "widgets/TweenKinds.h"

namespace qx::features::social::test {
namespace {

using Ext = QXRefDataExtension;
using Texts = std::vector<std::string>;

// Drives the chat screen as a player and the server would: lines, levels and selections go in, and
// the tests read back rows, hints, requests and the stack of open screens. Lines may come before
// the screen opens or while it shows, and a tab's toggle, a touch, the channel event or a goto
// changes the channel. The selected index and the asked-for map are static and outlive a screen,
// so the looping tests set what they need and clear the stack before the next case. Loads, tweens
// and scrolling take frames, so such results are checked after stepping.
class ChatScreenTest : public SocialFixture {};

// The city's alliance board as the chat screen finds it on template 6801004: its calls in order.
class TestAllianceBoard final : public QXRefBehaviour, public IAllianceMessageBoard {
  public:
    // Both methods write to one list, so a test can check their order as well as their number: one
    // alliance selection leaves "click" followed by "map N".
    std::vector<std::string> calls;
    void ClickRequest() override { calls.push_back("click"); }
    void ComponentLoadFinish(int32_t mapId) override {
        calls.push_back("map " + std::to_string(mapId));
    }
};

TEST_F(ChatScreenTest, OpensOnTheWorldChannelAndFollowsTheSelectedChannel) {
    Push({{1, 1, "hello all"}, {2, 4, "clan only"}, {3, 1, "mine", kOwnId}});
    auto view = OpenChat();
    ASSERT_TRUE(view);
    // Every configured channel has its button, the captain's level opens them all.
    EXPECT_EQ(view->ChannelItems().size(), NewChatViewer::channelName().size());
    EXPECT_EQ(view->GetCurrentChannel(), 1);
    EXPECT_EQ(RowTexts(*view), (Texts{"hello all", "mine"}));
    auto rows = view->Rows();
    ASSERT_EQ(rows.size(), 2u);
    // The tag is searched for the channel's name rather than compared whole, so decoration around
    // the name does not fail the test.
    auto tag = Ext::GetText(*rows[0]->RefData(), NewChatItem::kTag);
    EXPECT_NE(tag.find("World"), std::string::npos) << tag;

    Push({{4, 1, "more"}, {5, 4, "clan again"}});
    EXPECT_EQ(RowTexts(*view), (Texts{"hello all", "mine", "more"}));

    // Channel 4 was not showing when its second line came, so finding both lines after the switch
    // proves that lines are kept per channel.
    auto clan = Button(*view, 4);
    ASSERT_TRUE(clan && clan->toggle);
    clan->toggle->Set(true, true);
    EXPECT_EQ(view->GetCurrentChannel(), 4);
    EXPECT_EQ(RowTexts(*view), (Texts{"clan only", "clan again"}));
}

// Walks the picker through open, pick and its two ways of closing. Function code 6 opens it and 7
// closes it. Each change is followed by ten frames, because the frame's scale needs time to reach
// its end value.
TEST_F(ChatScreenTest, TheEmojiPickerListsTheContentsEmojiAndAddsTheCodeToTheLine) {
    // Both atlas templates are registered before Init, since the loads it starts look them up.
    loader->Add(EmojiProviderImpl::AtlasTemplate, uitest::ContentTemplate("emoji"));
    loader->Add(EmojiProviderImpl::BigAtlasTemplate, uitest::ContentTemplate("emoji-big"));
    bool loaded = false;
    // The callback and the big atlas are separate conditions, so the wait that follows asks for
    // both before the sprites are read.
    EmojiProviderImpl::Instance().Init([&loaded] { loaded = true; });
    ::qx::testing::StepUntil(
        [&] { return loaded && EmojiProviderImpl::Instance().EmojiAtlasBig(); }, 30,
        scenetest::kFrame);
    auto big = EmojiProviderImpl::Instance().EmojiAtlasBig();
    ASSERT_TRUE(big);
    ASSERT_FALSE(big->sprites.empty());

    auto view = OpenChat();
    ASSERT_TRUE(view);
    auto picker = view->RefData()->GetEngineElement<EmojiPanel>(NewChatViewer::kEmoji, false);
    ASSERT_TRUE(picker);
    // The picker's frame: drawn only while the picker is open.
    auto frame = picker->transform().Find("Frame");
    ASSERT_TRUE(frame);
    // Open or closed is read from the frame's scale and not from an active flag, because the
    // picker closes by shrinking. After the frames have run, an x scale above one half counts as
    // open.
    auto shown = [&] { return frame->localScale().x > 0.5f; };
    EXPECT_FALSE(shown()) << "closed until the emoji button";
    // Text already in the line shows that a pick appends to it instead of replacing it.
    view->input->set_value("hi ");
    view->OnFunction(6);
    Frames(10);
    EXPECT_TRUE(picker->IsShow);
    EXPECT_TRUE(shown());
    ASSERT_EQ(picker->items.size(), big->sprites.size());
    // Items follow the order of the atlas sprites, so item 1 adds "#" and the name of sprite 1
    // after the "hi " typed before.
    picker->items[1]->OnClickEmoji();
    EXPECT_EQ(view->input->value(), "hi #" + big->sprites[1].name);
    // The envelope panel's button closes the picker.
    view->OnFunction(7);
    Frames(10);
    EXPECT_FALSE(picker->IsShow);
    EXPECT_FALSE(shown());
    // And so does its own close key.
    view->OnFunction(6);
    Frames(10);
    ASSERT_TRUE(shown());
    // This goes through simulated input instead of calling the handler, so something lying over
    // the key makes it fail, and blockedBy then goes into the failure text.
    const auto closed = widgets::SimulatedInput::Click("#emoji-close");
    ASSERT_TRUE(closed) << closed.blockedBy;
    Frames(10);
    EXPECT_FALSE(picker->IsShow);
    EXPECT_FALSE(shown());
    // Shrunk away, its emoji take no touch (they all lay on one point under the close key).
    for (const auto& item : picker->items)
        EXPECT_FALSE(item && item->gameObject().activeInHierarchy());
    // Opening once more proves that closing switched the emoji off for the time being and that
    // they come back with the picker.
    view->OnFunction(6);
    Frames(10);
    ASSERT_FALSE(picker->items.empty());
    EXPECT_TRUE(picker->items[0]->gameObject().activeInHierarchy()) << "open again: pressable";
}

// Two separate rules meet here: the level decides which tabs are active, and the stored index
// decides which channel opens. Hidden tabs stay in the list as inactive objects, which is why
// Button is expected to find them at every level.
TEST_F(ChatScreenTest, LowLevelsHideTheirChannelsAndASelectionOutsideTheListIsClamped) {
    struct Case {
        const char* what;
        int32_t level;
        int32_t select;
        int32_t opened;
        bool backToLogin = false;
    };
    // The select values are positions in the channel list, not channel numbers. Index -5 is
    // clamped to the first entry, which is channel 5, and 99 to the last, which is channel 8,
    // while index 1 happens to hold channel 1.
    const std::vector<Case> cases = {
        {"level 20 sees the clan, not the alliance", 20, 1, 1},
        {"beyond the list opens the last channel", 60, 99, 8},
        {"below the list opens the first", 60, -5, 5},
        {"a return to login opens the default channel", 60, 99, 1, true},
    };
    for (const auto& c : cases) {
        Level(c.level);
        NewChatViewer::selectIndex() = c.select;
        // The reset comes after 99 has been stored. Without it this case would open channel 8 like
        // the second one, so opening channel 1 shows that the reset took effect.
        if (c.backToLogin) ChatViewSelection::ResetSelectDefault();
        auto view = OpenChat();
        ASSERT_TRUE(view) << c.what;
        EXPECT_EQ(view->GetCurrentChannel(), c.opened) << c.what;
        auto clan = Button(*view, 4);
        auto ally = Button(*view, 8);
        ASSERT_TRUE(clan && ally);
        // The clan tab is expected from level 20 and the alliance tab from level 30, so the level
        // 20 case sits exactly on the first limit and below the second.
        EXPECT_EQ(clan->gameObject().activeSelf(), c.level >= 20) << c.what;
        EXPECT_EQ(ally->gameObject().activeSelf(), c.level >= 30) << c.what;
        // The index takes effect when a screen opens, so the old screen has to be gone before the
        // next case sets its own.
        Stack().ClearAll();
        Frames();
    }
}

// A region's screen asks for its map's channel before opening the chat: the screen opens there,
// on the default channel for a map without one, and the later of an ask and a return to login
// holds. The ask is taken once.
TEST_F(ChatScreenTest, AMapAskedForOpensOnItsAllianceChannel) {
    struct Case {
        const char* what;
        std::vector<int32_t> steps;  // map ids asked for, 0 a return to login, in order
        int32_t opened;
    };
    // The alliance channel's map as configured.
    const int32_t own = ConstDict::Instance().GetI32DictValue(NewChatViewer::kAllyMaps, 8, -1);
    ASSERT_GT(own, 0);
    const std::vector<Case> cases = {
        {"the alliance's map", {own}, 8},
        {"a map without a channel", {77}, 1},
        {"a return to login after the ask", {own, 0}, 1},
        {"an ask after a return to login", {0, own}, 8},
        {"the later ask", {77, own}, 8},
    };
    Level(60);
    for (const auto& c : cases) {
        // Index 5 is not the default, so a case that expects channel 1 cannot pass on a value left
        // from before.
        NewChatViewer::selectIndex() = 5;
        // The steps run in order and the last one wins: {own, 0} asks for the map and then resets,
        // giving channel 1, while {0, own} resets first and gives channel 8.
        for (int32_t step : c.steps)
            if (step == 0)
                ChatViewSelection::ResetSelectDefault();
            else
                ChatViewSelection::SelectMap(step);
        auto view = OpenChat();
        ASSERT_TRUE(view) << c.what;
        EXPECT_EQ(view->GetCurrentChannel(), c.opened) << c.what;
        // Taking an ask removes it. If one were still waiting here, it would steer the next
        // opening as well.
        EXPECT_FALSE(ChatViewSelection::TakeSelectMap()) << c.what << ": taken by the opening";
        Stack().ClearAll();
        Frames();
    }
}

// One screen serves all cases, so the rules have to look at the player's level at the moment of
// sending and not at the one held when the screen opened.
TEST_F(ChatScreenTest, SendsWhatTheRulesAllowAndHintsAtTheRest) {
    const std::string fifty(50, 'a');
    struct Case {
        const char* what;
        int32_t level;
        int8_t channel;
        std::string text;
        int32_t hint;  // 0: sent
    };
    // The limits are tried from both sides: level 14 is refused and 15 sends, 50 units send and 51
    // are refused. The other cases use level 60, so the level rule cannot hide the rule they are
    // about.
    const std::vector<Case> cases = {
        {"level 14", 14, 1, "hi", ChatSendRules::kLevelHint},
        {"level 15", 15, 1, "hi", 0},
        {"empty", 60, 1, "", ChatSendRules::kEmptyHint},
        {"50 units", 60, 1, fifty, 0},
        {"51 units", 60, 1, fifty + "b", ChatSendRules::kLongHint},
        {"the read-only channel", 60, 5, "hi", ChatSendRules::kReadOnlyHint},
        {"the clan", 60, 4, "to the clan", 0},
    };
    auto view = OpenChat();
    ASSERT_TRUE(view && view->input);
    ASSERT_TRUE(view->input->label) << "the line draws nothing of what is typed";
    for (const auto& c : cases) {
        Level(c.level);
        auto button = Button(*view, c.channel);
        ASSERT_TRUE(button && button->toggle) << c.what;
        button->toggle->Set(true, true);
        // Hints are cleared after the channel switch, so that a hint raised by an earlier case or
        // by the switch is not counted for this send.
        hints.clear();
        view->input->set_value(c.text);
        view->OnSubmit();
        Frames(1);
        // Several cases expect exactly one request, so each call has to return only what was sent
        // since the one before.
        const auto sent = SentChats();
        if (c.hint == 0) {
            ASSERT_EQ(sent.size(), 1u) << c.what;
            EXPECT_EQ(sent[0]->get_ChatType(), c.channel) << c.what;
            EXPECT_EQ(sent[0]->get_Content(), c.text) << c.what;
            // The request leaves the nickname empty even though the player has one, so a sender
            // does not state a name of his own.
            EXPECT_EQ(sent[0]->get_NickName(), "") << c.what;
            // A sent line is emptied in two places, the input's value and the label that draws it.
            // Checking one alone would miss old text that is still visible.
            EXPECT_EQ(view->input->value(), "") << c.what;
            EXPECT_EQ(view->input->label->text(), "") << c.what;
            EXPECT_TRUE(hints.empty()) << c.what;
        } else {
            EXPECT_TRUE(sent.empty()) << c.what;
            // The whole list is compared, so a second hint for the same refusal would fail too.
            EXPECT_EQ(hints, Texts{ConstDict::Instance().Get(c.hint)}) << c.what;
            // Refused text stays in the line, so the player can shorten it or send it elsewhere
            // without typing it again.
            EXPECT_EQ(view->input->value(), c.text) << c.what;
            EXPECT_EQ(view->input->label->text(), c.text) << c.what << ": kept in sight";
        }
    }
}

// Where a row lies against the clip region of the scroll view holding the rows: above it,
// inside it or below it.
enum class Place { Above, Inside, Below };
// Bounds and clip region are both taken in the panel's own space, with y growing upwards. The
// upper edge is tested first, so a row sticking out at both ends counts as Above.
Place PlaceOf(NewChatItem& row) {
    auto scroll = row.gameObject().GetComponentInParent<widgets::ScrollView>();
    auto panel = scroll ? scroll->panel() : engine::Ref<widgets::Panel>();
    // Without a scroll view and its panel the rows are not clipped at all. Below is returned
    // because the tests look for Inside or Above, so a missing list fails them.
    if (!panel) return Place::Below;
    auto widget = row.gameObject().GetComponent<widgets::Widget>();
    const auto b = widgets::CalculateRelativeWidgetBounds(panel->transform(), *widget);
    const auto c = panel->finalClipCenter();
    // With a clip centre at y 0 and a height of 400, the edges are 200 and -200. A row whose top
    // is at 200.3 is still Inside because of the half unit of tolerance, and one at 201 is Above.
    const float top = c.y + panel->clipSize.y * 0.5f, bottom = c.y - panel->clipSize.y * 0.5f;
    if (b.max.y > top + 0.5f) return Place::Above;
    if (b.min.y < bottom - 0.5f) return Place::Below;
    return Place::Inside;
}

// How far below the clip region's top a row's top lies.
float TopGap(NewChatItem& row) {
    auto scroll = row.gameObject().GetComponentInParent<widgets::ScrollView>();
    auto panel = scroll ? scroll->panel() : engine::Ref<widgets::Panel>();
    if (!panel) return -1;
    auto widget = row.gameObject().GetComponent<widgets::Widget>();
    const auto b = widgets::CalculateRelativeWidgetBounds(panel->transform(), *widget);
    // The gap is positive for a row below the upper edge and negative for one scrolled past it.
    // With the edge at 200 and the row's top at 195 the result is 5.
    return panel->finalClipCenter().y + panel->clipSize.y * 0.5f - b.max.y;
}

// The rows lie in a clipped list: a channel holding more than it shows opens and stays on its
// newest line (before, new lines ran on below the input, out of sight), a short one at its start.
TEST_F(ChatScreenTest, ALongChannelShowsItsNewestLineAndAShortOneItsFirst) {
    Push({{1, 1, "first"}, {2, 1, "second"}});
    auto view = OpenChat();
    ASSERT_TRUE(view);
    // The list reaches its scroll position over several frames after its rows change, so the test
    // waits one frame longer than the screen's own settling count.
    Frames(NewChatViewer::kSettleFrames + 1);
    auto rows = view->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(PlaceOf(*rows.front()), Place::Inside);
    EXPECT_EQ(PlaceOf(*rows.back()), Place::Inside);
    EXPECT_NEAR(TopGap(*rows.front()), 0, 1) << "a short list starts at the top";

    std::vector<LineShape> more;
    // Ids 3 to 14 are twelve lines, which with the two already there make the fourteen rows
    // expected below and more than the region can show.
    for (int64_t id = 3; id <= 14; ++id) more.push_back({id, 1, "line " + std::to_string(id)});
    Push(more);
    Frames(NewChatViewer::kSettleFrames + 1);
    // Rows returns a list as it was when asked, so it is fetched again after the new lines.
    rows = view->Rows();
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(PlaceOf(*rows.back()), Place::Inside) << "the newest line is in sight";
    EXPECT_EQ(PlaceOf(*rows.front()), Place::Above) << "the oldest scrolled out at the top";

    // Another channel with one line starts at its top again.
    Push({{15, 4, "clan"}});
    auto clan = Button(*view, 4);
    ASSERT_TRUE(clan && clan->toggle);
    clan->toggle->Set(true, true);
    Frames(NewChatViewer::kSettleFrames + 1);
    rows = view->Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(TopGap(*rows.front()), 0, 1);
}

// Back plays the screen's tween backwards and closes once it has run; a screen without one closes
// at once.
TEST_F(ChatScreenTest, BackClosesAfterItsTweenHasRunBackwards) {
    for (const bool tweened : {true, false}) {
        auto view = OpenChat();
        ASSERT_TRUE(view);
        engine::Ref<widgets::TweenScale> tween;
        if (tweened) {
            // The tween sits on the screen's own object, so its progress can be read from the
            // view's local scale.
            tween = view->gameObject().AddComponent<widgets::TweenScale>();
            tween->from = engine::Vector3(0.9f, 0.9f, 1);
            tween->to = engine::Vector3(1, 1, 1);
            tween->duration = 0.5f;
            // The screen came in with it.
            tween->PlayForward();
            ::qx::testing::StepUntil([&] { return !tween->enabled(); }, 60, scenetest::kFrame);
            // This field is what makes Back wait. The second pass leaves it unset, and the screen
            // is gone within the same three frames.
            view->tweenOfffset = tween;
        }
        view->Back();
        Frames(3);
        EXPECT_EQ(Stack().Contain(NewChatViewer::SceneId), tweened)
            << (tweened ? "open while its tween runs" : "closed at once");
        if (tweened) {
            // Reversed, the scale runs from 1 towards 0.9, so anything under 1 shows that it has
            // started. The half-second duration keeps it running at this check.
            EXPECT_LT(view->transform().localScale().x, 1.f) << "the tween plays backwards";
            ::qx::testing::StepUntil([&] { return !Stack().Contain(NewChatViewer::SceneId); }, 60,
                                     scenetest::kFrame);
            EXPECT_FALSE(Stack().Contain(NewChatViewer::SceneId)) << "closed when it ends";
        }
        Stack().ClearAll();
        Frames();
    }
}

// The first line holds colour and link markup typed by a player, and its brackets must reach the
// row as plain characters. A later change to the same line must then alter that row in place.
TEST_F(ChatScreenTest, PlayersTextShowsLiterallyAndChangesRedrawTheirRow) {
    Push({{1, 1, "[FF0000]red[-] [url=x]link[/url]", 7}});
    auto view = OpenChat();
    ASSERT_TRUE(view);
    auto rows = view->Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(RowTexts(*view), Texts{"[FF0000]red[-] [url=x]link[/url]"});
    auto change = std::make_shared<msg::ChatResponse>();
    // The id matches the line pushed above, which makes this a change to a known line and not a
    // new one.
    change->set_Id(1);
    change->set_Content("fixed");
    msg::ChatAllResponse batch(2);
    batch.set_ChatResponseList(std::make_shared<std::vector<ChatRecord>>(1, change));
    // The batch is encoded and decoded before it is handed to the handler of message 131, so the
    // change takes the same road as one from the network.
    const auto decoded = feed::Frame({{131, &batch}});
    ASSERT_EQ(decoded.size(), 1u);
    dispatch::AllRoutes().at(131)(*decoded.front());
    EXPECT_EQ(RowTexts(*view), Texts{"fixed"});
    // The count guards against the change being added as a second row next to the old one.
    EXPECT_EQ(view->Rows().size(), 1u);
}

// Runs on another player's row and on the player's own, so both kinds of row have to fill and
// clear their titles.
TEST_F(ChatScreenTest, ASendersTitlesShowOnTheRowAndARedrawWithoutThemClearsThem) {
    Push({{1, 1, "titled", 7}, {2, 1, "own", kOwnId}});
    auto view = OpenChat();
    ASSERT_TRUE(view);
    auto rows = view->Rows();
    ASSERT_EQ(rows.size(), 2u);
    using Titles = OrderedMap<int32_t, int32_t>;
    for (const auto& row : rows) {
        auto& t = *row->RefData();
        auto sprite = [&](int32_t id) {
            auto s = t.GetEngineElement<widgets::Sprite>(id, false);
            // A missing element gives its own text here, so a failure shows whether the sprite is
            // absent or just has the wrong name.
            return s ? s->spriteName() : std::string("no element");
        };
        auto animated = [&] {
            auto a = t.GetEngineElement<widgets::SpriteAnimation>(QXRefDataExtendExtension::kTitle2,
                                                                  true);
            return a && a->enabled();
        };
        // The map's keys are the element ids on the row and its values are the sprite names in
        // number form: 31010130 is drawn as the sprite "31010130".
        auto titles = std::make_shared<Titles>();
        (*titles)[QXRefDataExtendExtension::kTitle1] = 31010130;
        (*titles)[QXRefDataExtendExtension::kTitle2] = 31010230;
        row->response->set_TitleMap(titles);
        // Init draws the row again from its record, so changing the record alone would not alter
        // what is shown.
        row->Init();
        EXPECT_EQ(sprite(QXRefDataExtendExtension::kTitle1), "31010130");
        EXPECT_EQ(sprite(QXRefDataExtendExtension::kTitle2), "31010230");
        EXPECT_TRUE(animated());
        // With an empty map both sprites must fall back to "0" and the animation must stop.
        // Otherwise a row drawn again for other data would keep the earlier sender's titles.
        row->response->set_TitleMap(std::make_shared<Titles>());
        row->Init();
        EXPECT_EQ(sprite(QXRefDataExtendExtension::kTitle1), "0");
        EXPECT_EQ(sprite(QXRefDataExtendExtension::kTitle2), "0");
        EXPECT_FALSE(animated());
    }
}

TEST_F(ChatScreenTest, LinksRunAsPlayerContentAboveTheirLevelAndMarkTheMessageUsed) {
    // The link's target is a goto command carried as text in the line itself. It names screen
    // 60042, which the test looks for on the stack.
    const std::string open = R"({"Items": [{"sid": 60042}]})";
    Push({{1, 1, "look", 7, NewChatItem::kGotoMessage, NewChatItem::kUnusedState, open}});
    auto view = OpenChat();
    ASSERT_TRUE(view);
    auto rows = view->Rows();
    ASSERT_EQ(rows.size(), 1u);
    auto row = rows[0];
    auto table = row->RefData();
    EXPECT_TRUE(Ext::GetVisiable(*table, NewChatItem::kLink));
    EXPECT_EQ(Ext::GetText(*table, NewChatItem::kStateText),
              ConstDict::Instance().Get(NewChatItem::kUnusedText));

    // One level below the configured minimum is the highest level that is still refused. The
    // refusal must give the hint, open nothing and leave the message unused, so the player can
    // follow it later.
    Level(ConstDict::Instance().GetI32(NewChatItem::kLinkLevel, 0) - 1);
    row->ClickUText();
    Frames(10);
    EXPECT_EQ(hints, Texts{ConstDict::Instance().Get(NewChatItem::kLinkLevelHint)});
    EXPECT_FALSE(Stack().Contain(60042));
    EXPECT_EQ(row->response->get_Msg_state(), NewChatItem::kUnusedState);

    Level(60);
    // The record is held separately because the used state must reach the stored message and not
    // just the text drawn on the row.
    const auto record = row->response;
    row->ClickUText();
    // The state is read right after the click with no frames between, so the message is marked at
    // once and does not wait for the target screen to load.
    EXPECT_EQ(record->get_Msg_state(), NewChatItem::kUsedState);
    EXPECT_EQ(Ext::GetText(*table, NewChatItem::kStateText),
              ConstDict::Instance().Get(NewChatItem::kUsedText));
    ::qx::testing::StepUntil([&] { return Stack().Contain(60042); }, 30, scenetest::kFrame);
    EXPECT_TRUE(Stack().Contain(60042));
}

TEST_F(ChatScreenTest, AnAllianceChannelShowsItsMapsBoardLoadedOnceUnderElement21) {
    // Component types are registered for the whole process and another test registers this one
    // too, hence the call that does so once.
    engine::ComponentTypes::RegisterOnce<TestAllianceBoard>("TestAllianceBoard");
    loader->Add(IAllianceMessageBoard::TemplateId,
                R"({"name": "Board", "components": [{"type": "TestAllianceBoard"}]})");
    auto view = OpenChat();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->Board()) << "no board before an alliance channel";
    const int32_t map = ConstDict::Instance().GetI32DictValue(NewChatViewer::kAllyMaps, 8, -1);
    ASSERT_GT(map, 0);
    // An assertion that fails in here leaves the lambda and not the test, so the checks after each
    // call still run.
    auto select = [&](int8_t type) {
        auto button = Button(*view, type);
        ASSERT_TRUE(button && button->toggle);
        button->toggle->Set(true, true);
        Frames(3);
    };
    select(8);
    auto* board = dynamic_cast<TestAllianceBoard*>(view->Board().Get());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->transform().parent(),
              view->RefData()->GetEngineElementTransform(NewChatViewer::kBoard).Get());
    EXPECT_EQ(board->calls, (Texts{"click", "map " + std::to_string(map)}));
    // Leaving and coming back must reuse the board. Two alliance selections with two calls each
    // make the four calls counted below, on a single object in the scene.
    select(1);
    select(8);
    EXPECT_EQ(engine::FindObjectsOfType<TestAllianceBoard>().size(), 1u);
    EXPECT_EQ(board->calls.size(), 4u) << "each alliance selection refreshes the same board";
}

// The region panel's board key runs the configured goto with its region: the chat opens on the
// alliance channel with that region's board under element 21, also for a region without a channel
// of its own, and a goto reaching the open chat switches it there. An alliance channel the
// player's level hides is not opened.
TEST_F(ChatScreenTest, TheBoardGotoOpensTheAllianceChannelOnTheRegionsBoard) {
    engine::ComponentTypes::RegisterOnce<TestAllianceBoard>("TestAllianceBoard");
    loader->Add(IAllianceMessageBoard::TemplateId,
                R"({"name": "Board", "components": [{"type": "TestAllianceBoard"}]})");
    // The configured command has "{0}" where the region goes. The test stops if it is missing,
    // because run replaces exactly those three characters with the number.
    const std::string goto9001 = ConstDict::Instance().Get(9001);
    ASSERT_NE(goto9001.find("{0}"), std::string::npos) << goto9001;
    const int32_t own = ConstDict::Instance().GetI32DictValue(NewChatViewer::kAllyMaps, 8, -1);
    ASSERT_GT(own, 0);
    auto run = [&](int32_t region) {
        std::string cmd = goto9001;
        cmd.replace(cmd.find("{0}"), 3, std::to_string(region));
        // The command runs as configuration here, while a link in a chat line runs as player
        // content.
        GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
    };
    auto boardOf = [](const engine::Ref<NewChatViewer>& view) {
        return view ? dynamic_cast<TestAllianceBoard*>(view->Board().Get()) : nullptr;
    };
    // Steps until the chat's board last showed the region.
    auto shown = [&](int32_t region) {
        // The screen may not be open yet, so it is looked up again at every step. If the time runs
        // out, the last view found is returned, possibly null, and the callers have to check it.
        engine::Ref<NewChatViewer> view;
        ::qx::testing::StepUntil(
            [&] {
                view = Stack().Get<NewChatViewer>(NewChatViewer::SceneId);
                auto* board = boardOf(view);
                return board && !board->calls.empty() &&
                       board->calls.back() == "map " + std::to_string(region);
            },
            60, scenetest::kFrame);
        return view;
    };
    Level(60);
    for (int32_t region : {own, own + 2}) {
        // Index 1 would open the world channel, so finding channel 8 shows that the goto decided.
        NewChatViewer::selectIndex() = 1;
        run(region);
        auto view = shown(region);
        ASSERT_TRUE(boardOf(view)) << "region " << region;
        EXPECT_EQ(view->GetCurrentChannel(), 8) << "region " << region;
        auto* board = boardOf(view);
        EXPECT_EQ(board->transform().parent(),
                  view->RefData()->GetEngineElementTransform(NewChatViewer::kBoard).Get());
        // Drawn by the screen's camera: the board takes the screen's layer.
        EXPECT_EQ(board->gameObject().layer(), view->gameObject().layer());
        EXPECT_NE(view->gameObject().layer(), 0) << "the content's screen layer";
        // The size is checked before the last but one call is read, since the index would wrap
        // round on a shorter list.
        ASSERT_GE(board->calls.size(), 2u);
        EXPECT_EQ(board->calls[board->calls.size() - 2], "click") << "region " << region;
        EXPECT_EQ(view->Rows().size(), 0u) << "the alliance table is the one shown";

        // On another channel, the goto switches the open chat back to the alliance's board.
        auto world = Button(*view, 1);
        ASSERT_TRUE(world && world->toggle);
        world->toggle->Set(true, true);
        Frames(2);
        // Each goto names a different region, so the wait cannot end on a call recorded for an
        // earlier one.
        run(region + 1);
        EXPECT_EQ(shown(region + 1), view) << "the same screen";
        EXPECT_EQ(view->GetCurrentChannel(), 8);
        // Already on the alliance channel: the board steps to the region asked.
        run(region + 3);
        EXPECT_EQ(shown(region + 3), view);
        // The player's own selection shows the channel's map again.
        world->toggle->Set(true, true);
        Button(*view, 8)->toggle->Set(true, true);
        Frames(2);
        // The region from the goto holds for that goto alone. Even in the pass for own + 2, a
        // selection by hand goes back to the channel's configured map.
        EXPECT_EQ(board->calls.back(), "map " + std::to_string(own));
        Stack().ClearAll();
        Frames();
    }

    // At level 20 the alliance tab is hidden, since it needs 30. The goto still opens the chat,
    // but on channel 1 and without a board.
    Level(20);
    run(own);
    auto view = AwaitChat(60, 10);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetCurrentChannel(), 1) << "the hidden alliance channel stays unchosen";
    EXPECT_FALSE(view->Board());
}

// The chosen channel's tab shows its chosen frame and no other tab does, however it was chosen:
// on opening, by a touch, by the channel event, and on the friend channel's private panel.
TEST_F(ChatScreenTest, OnlyTheChosenChannelsTabLooksChosen) {
    Level(60);
    auto view = OpenChat();
    ASSERT_TRUE(view);
    ASSERT_GE(view->ChannelItems().size(), 4u);
    // Looks at every tab and not just the expected one, because the mistake to catch is an old tab
    // that stays lit.
    auto expectChosen = [&](int8_t type, const char* how) {
        for (const auto& item : view->ChannelItems()) {
            ASSERT_TRUE(item->toggle && item->toggle->activeSprite) << how;
            const auto& frame = item->toggle->activeSprite;
            // The frame must be a child of its own tab. If tabs shared one sprite, the last one
            // drawn would decide how all of them look.
            EXPECT_EQ(frame->transform().parent(), &item->transform())
                << how << ": each tab its own frame";
            // A tab without a channel type counts as -1, which matches no channel, so it must look
            // unchosen.
            const int32_t shown = item->channelType ? item->channelType->Type : -1;
            EXPECT_EQ(frame->alpha(), shown == type ? 1.0f : 0.0f)
                << how << ", the tab of channel " << shown;
            EXPECT_EQ(item->toggle->value(), shown == type) << how << ", channel " << shown;
        }
    };
    expectChosen(1, "on opening");
    auto clan = Button(*view, 4);
    ASSERT_TRUE(clan);
    clan->toggle->OnTouchClick();
    Frames();
    expectChosen(4, "by a touch");
    // A toggle could switch itself off on a second touch, which would leave no tab chosen.
    clan->toggle->OnTouchClick();
    Frames();
    expectChosen(4, "a second touch on the chosen tab");
    // A std::any gives its value back only as the exact type stored, so the channel is wrapped as
    // int8_t and not as a plain int.
    GameEventManager::Instance().Dispatch(
        GameEventConst::INFORM_CHATVIEW,
        std::make_shared<InputEventParam>(std::vector<std::any>{int8_t{3}}));
    Frames();
    expectChosen(3, "by the channel event");
    auto friends = Button(*view, 6);
    ASSERT_TRUE(friends);
    friends->toggle->OnTouchClick();
    Frames();
    expectChosen(6, "the friend channel");
}

TEST_F(ChatScreenTest, ClosingTheScreenLeavesOthersHandlersOfItsEvents) {
    auto& events = GameEventManager::Instance();
    // Counts are taken before anything is added, so the checks hold whatever else listens to these
    // events.
    const size_t before1 = events.Count(GameEventConst::INFORM_CHATVIEW);
    const size_t before2 = events.Count(GameEventConst::MODIFICATION_MESSAGE);
    GameEventHandler other([](const InputPtr&) { return OutPtr(); });
    events.Register(GameEventConst::INFORM_CHATVIEW, other);
    auto view = OpenChat();
    ASSERT_TRUE(view);
    // The address is kept to ask ChatMgr after closing whether the screen is still registered as a
    // listener.
    const IChatUpdateListener* listener = view.Get();
    // Two more than before: the test's own handler and the one the screen adds on opening. After
    // closing, just the test's handler may remain.
    EXPECT_EQ(events.Count(GameEventConst::INFORM_CHATVIEW), before1 + 2);
    // The event selects the channel it names.
    events.Dispatch(GameEventConst::INFORM_CHATVIEW,
                    std::make_shared<InputEventParam>(std::vector<std::any>{int8_t{4}}));
    EXPECT_EQ(view->GetCurrentChannel(), 4);
    Stack().ClearAll();
    Frames();
    EXPECT_EQ(events.Count(GameEventConst::INFORM_CHATVIEW), before1 + 1);
    EXPECT_EQ(events.Count(GameEventConst::MODIFICATION_MESSAGE), before2);
    EXPECT_FALSE(ChatMgr::Instance().IsRegistered(listener));
    // The event manager outlives the test, so the test removes its handler itself.
    events.UnRegister(GameEventConst::INFORM_CHATVIEW, other);
}

TEST_F(ChatScreenTest, FriendButtonsComeOnceGoAsDeletedConversationsAndMarkNews) {
    auto& chats = ChatManager::Instance();
    // These lists belong to a shared manager, so leftovers from elsewhere could hide the friend's
    // button or mark it as news.
    chats.cacheDelFriendChatList.clear();
    chats.cacheNewFriendChatList.clear();
    chats.allFriendUserIds = {90002};
    auto view = OpenChat();
    ASSERT_TRUE(view);
    const size_t channels = view->ChannelItems().size();
    const int32_t opened = view->GetCurrentChannel();
    auto scout = std::make_shared<msg::FriendResponse>(0, 90002, "Scout", 1, 41, 1, 0, true);
    auto friendButton = [&]() -> engine::Ref<ChannelItem> {
        for (const auto& item : view->ChannelItems())
            if (item->friendResponse && item->friendResponse->get_User_id() == 90002) return item;
        return {};
    };

    // The second argument says the conversation has news and the third selects it. With true and
    // false the button is added and marked new, but the channel on show does not change.
    view->AddFriendToChannel(scout, true, false);
    auto button = friendButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(view->ChannelItems().size(), channels + 1);
    EXPECT_TRUE(button->isNewChat);
    ASSERT_GT(NewChatViewer::ChinnelList().size(), 4u);
    // A friend's button has no channel entry of its own and uses the one at position 4 of the
    // list, so the list needs at least five.
    EXPECT_EQ(button->channelType, NewChatViewer::ChinnelList()[4]);
    // Opening it again reuses the button, selects it and clears its news.
    view->AddFriendToChannel(scout, true, true);
    EXPECT_EQ(view->ChannelItems().size(), channels + 1);
    EXPECT_FALSE(button->isNewChat);
    EXPECT_EQ(view->CurrentChannelItem(), button);

    // News for the selected conversation mark nothing; once another channel shows they do.
    chats.cacheNewFriendChatList = {90002};
    view->updateChannelItem(90002);
    EXPECT_FALSE(button->isNewChat);
    // The id stays in the list of news, so the same call can still mark the button once another
    // channel is showing.
    EXPECT_EQ(chats.cacheNewFriendChatList, std::vector<int32_t>{90002});
    auto world = Button(*view, 1);
    ASSERT_TRUE(world && world->toggle);
    world->toggle->Set(true, true);
    view->updateChannelItem(90002);
    EXPECT_TRUE(button->isNewChat);
    // Marking the button uses up the entry, which keeps the same news from being reported twice.
    EXPECT_TRUE(chats.cacheNewFriendChatList.empty());

    // Deleting the button deletes the conversation: it stays away until it is new again.
    button->OnDelet();
    Frames();
    EXPECT_FALSE(friendButton());
    EXPECT_EQ(chats.cacheDelFriendChatList, std::vector<int32_t>{90002});
    EXPECT_EQ(view->GetCurrentChannel(), opened);
    // Without news a deleted conversation is refused. The next call, with news, brings the button
    // back and takes the id off the deleted list.
    view->AddFriendToChannel(scout, false, false);
    EXPECT_FALSE(friendButton());
    view->AddFriendToChannel(scout, true, false);
    EXPECT_TRUE(friendButton());
    EXPECT_TRUE(chats.cacheDelFriendChatList.empty());
    // The friend list is shared too, so the made-up friend is removed for the tests that follow.
    chats.allFriendUserIds.clear();
}

}  // namespace
}  // namespace qx::features::social::test
