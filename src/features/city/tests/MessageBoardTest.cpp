/*
 * Drives the alliance message board, built from its content template, and checks both what it
 * displays and which alliance requests it sends. Small builders make chat, log and ally responses
 * and pack them into a region's cache entry, which a test hands to the board through Init or
 * through the game event manager. The board and the test share that entry, so read marks and added
 * lines are seen on both sides. Reading the sent requests also empties the feed, so tests drain it
 * after setup and before the step they measure. Later tests open the surrounding screens and press
 * real buttons instead of calling the board directly.
 */
#include <algorithm>
#include <cmath>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Template.h"
#include "features/city/alliance/AllyManager.h"
#include "features/city/pages/DungeonCityMessageBoardView.h"
#include "features/city/tests/CityFixture.h"
#include "framework/QXServices.h"
#include "network/GameEventManager.h"
#include "protocol/AllyChatResponse.h"
#include "protocol/QX8_DungeonAllyAllResponse.h"
#include "protocol/QX8_DungeonAllyLogResponse.h"
#include "protocol/QX8_DungeonAllyRequest.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "ui/framework/AllianceBoardSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::features::city::test {
namespace {

using engine::Ref;
using Board = DungeonCityMessageBoardView;
using Entry = AllyManager::Entry;

// One sent request reduced to the fields the tests compare. The defaulted equality lets a whole
// vector be compared at once, so an extra, missing or reordered request fails as well as a wrong
// field.
struct AllyAsk {
    int8_t kind;
    int32_t dungeon;
    int32_t user;
    std::string text;
    bool operator==(const AllyAsk&) const = default;
};

// In these tests state 0 is an unread message and 1 a read one. The sender's name is "Mira" even
// when the user is the player, so ownership has to come from the user id.
std::shared_ptr<msg::AllyChatResponse> Chat(const std::string& text, int32_t state,
                                            int32_t user = kAlly) {
    auto c = std::make_shared<msg::AllyChatResponse>(text, user);
    c->set_User_name(std::string("Mira"));
    c->set_Msg_state(state);
    return c;
}

std::shared_ptr<msg::QX8_DungeonAllyLogResponse> Log(const std::string& time,
                                                     const std::string& text) {
    auto l = std::make_shared<msg::QX8_DungeonAllyLogResponse>();
    l->set_Time(time);
    l->set_Msg(text);
    return l;
}

// The helps and the thank flag are independent: helps sets the count on the card, thank decides
// whether a thank plays effects.
std::shared_ptr<msg::QX8_DungeonAllyUserResponse> Ally(int32_t user, const std::string& name,
                                                       int32_t helps, bool thank) {
    auto u = std::make_shared<msg::QX8_DungeonAllyUserResponse>();
    u->set_User_id(user);
    u->set_User_name(name);
    u->set_Dungeon_id(kRegion);
    u->set_Help_times(helps);
    u->set_Thank(thank);
    return u;
}

// All three lists exist even when empty, and the log list stays empty. The entry holds shared
// pointers, so a test that keeps a message or the entry sees the board's changes to it.
Entry MakeEntry(int32_t region, std::vector<std::shared_ptr<msg::AllyChatResponse>> chats,
                std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>> users = {}) {
    auto e = std::make_shared<AllyManager::LocalAllyLogAndMessage>();
    e->DungeonId = region;
    e->AllyChatList =
        std::make_shared<std::vector<std::shared_ptr<msg::AllyChatResponse>>>(std::move(chats));
    e->UserList = std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>>(
        std::move(users));
    e->DungeonAllyLogList =
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonAllyLogResponse>>>();
    return e;
}

class MessageBoardTest : public CityFixture {
  protected:
    // The manager is started before the board is instantiated, and TearDown undoes this in
    // reverse: board, manager, then the base fixture.
    void SetUp() override {
        CityFixture::SetUp();
        AllyManager::Instance().Start();
        object_ = engine::Template::Parse(uitest::ContentTemplate(Board::TemplateId), "6801004")
                      ->Instantiate(nullptr);
        board = object_->GetComponent<Board>();
        Frames(1);
        Drain();
    }
    void TearDown() override {
        // A test that destroys the board itself must clear object_, otherwise the same object
        // would be destroyed here again.
        if (object_) engine::DestroyImmediate(Ref<engine::Object>(object_.Get()));
        AllyManager::Instance().Destroy();
        CityFixture::TearDown();
    }
    // The alliance requests sent since the last call.
    static std::vector<AllyAsk> Asked() {
        std::vector<AllyAsk> out;
        // The whole feed is taken and requests of other types are dropped, so a bare call to
        // Asked() works as a reset. A request without a text and one with an empty text both read
        // as "".
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_DungeonAllyRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_Dungeon_id(), r->get_User_id(),
                               r->get_Ally_msg().value_or("")});
        return out;
    }
    // A std::any gives its value back only under the exact type it was stored with, which is why
    // callers spell out int32_t{...} for a region and pass an Entry for a cache.
    static void Raise(int32_t event, std::any value) {
        GameEventManager::Instance().Dispatch(
            event, std::make_shared<InputEventParam>(std::vector<std::any>{std::move(value)}));
    }
    std::string Text(int32_t id) { return QXRefDataExtension::GetText(*board->RefData(), id); }
    Ref<DungeonCityAllyThinkItem> Card(int32_t id) {
        return board->RefData()->GetEngineElement<DungeonCityAllyThinkItem>(id);
    }
    Ref<engine::GameObject> object_;
    // A component of object_, so it goes when object_ is destroyed.
    Ref<Board> board;
};

TEST(MessageBoardLogTest, NewestFirstEachAsTimeThenTextInTheLogColourWithTheServersMarkup) {
    using Logs = AllyManager::List<msg::QX8_DungeonAllyLogResponse>;
    // A missing list and an empty one both give an empty text, with no colour tag or line break
    // left over.
    EXPECT_EQ(Board::FillMessage1(nullptr), "");
    EXPECT_EQ(Board::FillMessage1(std::make_shared<Logs::element_type>()), "");
    auto logs = std::make_shared<Logs::element_type>(
        Logs::element_type{Log("09:00", "A"), Log("10:00", "B"), Log("11:00", "[FF0000FF]C")});
    const std::string got = Board::FillMessage1(logs);
    // One entry is the colour, the time, a line break, the text, then "[-]" and a line break. The
    // text's own "[FF0000FF]" passes through unescaped, and the entry still ends in a single
    // "[-]".
    const std::string c = std::string(Board::kLogColour) + "11:00\n" + "[FF0000FF]C" + "[-]\n";
    EXPECT_EQ(got, c + Board::kLogColour + "10:00\nB[-]\n" + Board::kLogColour + "09:00\nA[-]\n");
    EXPECT_EQ((*logs)[0]->get_Msg(), "A") << "the cache keeps its order";
}

TEST_F(MessageBoardTest, AShownCacheFillsCardsAndChatWithADividerBeforeTheFirstUnread) {
    ASSERT_TRUE(board);
    // With states 1, 1, 0, 0 the first unread message has index 2, so the divider belongs before
    // Items()[2]. Three allies are given for two cards, which take the first two in list order.
    auto entry = MakeEntry(
        kRegion, {Chat("one", 1), Chat("two", 1), Chat("three", 0), Chat("four", 0)},
        {Ally(kAlly, "Mira", 2, true), Ally(7003, "Odo", 0, false), Ally(7004, "Third", 1, true)});
    board->Init(entry);
    EXPECT_EQ(Text(Board::kRegionName), "Three Rivers");
    ASSERT_TRUE(Card(Board::kCard1) && Card(Board::kCard2));
    EXPECT_EQ(Card(Board::kCard1)->Response->get_User_id(), kAlly);
    EXPECT_EQ(Card(Board::kCard2)->Response->get_User_id(), 7003);
    // Items counts message bubbles only. The divider is a sibling of the bubbles in the hierarchy
    // but is not in this list.
    ASSERT_EQ(board->Items().size(), 4u);
    ASSERT_TRUE(board->Divider());
    EXPECT_EQ(board->Divider()->transform().GetSiblingIndex() + 1,
              board->Items()[2]->transform().GetSiblingIndex())
        << "the divider stands just before the third message";
    // Two unread messages lead to one read request for the region, not one for each message.
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Board::kRead, kRegion, kPlayer, ""}}));
    // The marks are written to the entry itself, which is why showing the same entry again below
    // finds nothing unread.
    for (const auto& c : *entry->AllyChatList) EXPECT_EQ(c->get_Msg_state(), 1);
    // Shown again: all read, no divider, nothing asked.
    board->Init(entry);
    EXPECT_FALSE(board->Divider());
    EXPECT_TRUE(Asked().empty());
    // A region with one ally: the second card stays free.
    board->Init(MakeEntry(kRegion, {}, {Ally(kAlly, "Mira", 1, false)}));
    EXPECT_TRUE(Card(Board::kCard1)->Response);
    EXPECT_FALSE(Card(Board::kCard2)->Response);
}

TEST_F(MessageBoardTest, CachesAndAdditionsOfOtherRegionsAreNotShownUnlessAsked) {
    ASSERT_TRUE(board);
    // The message is already read, so showing this cache has no unread line to mark.
    auto here = MakeEntry(kRegion, {Chat("hi", 1)});
    Raise(GameEventConst::MULTIPLE_CITY_LOGS, here);
    EXPECT_EQ(board->Current(), here) << "nothing shown yet: the first cache shows";
    auto there = MakeEntry(6, {Chat("far", 1)});
    Raise(GameEventConst::MULTIPLE_CITY_LOGS, there);
    EXPECT_EQ(board->Current(), here);
    // A click lets the next cache of another region replace the shown one. The same event was
    // ignored just before it, so the click alone makes the difference.
    board->ClickRequest();
    Raise(GameEventConst::MULTIPLE_CITY_LOGS, there);
    EXPECT_EQ(board->Current(), there);
    Raise(GameEventConst::MULTIPLE_CITY_LOGS, here);
    EXPECT_EQ(board->Current(), there) << "the click is spent";
    // Drops the requests gathered so far, so the checks below see only what the additions cause.
    Asked();

    // An addition for another region changes nothing; for the shown one, even with nothing
    // new, the messages are marked read.
    Raise(GameEventConst::MULTIPLE_CITY_MESSAGE_ADD, int32_t{kRegion});
    EXPECT_TRUE(Asked().empty());
    Raise(GameEventConst::MULTIPLE_CITY_MESSAGE_ADD, int32_t{6});
    // An addition for the shown region sends the read request even though its one message is
    // already read. Init differs: given an entry with everything read, it sends nothing.
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Board::kRead, 6, kPlayer, ""}}));
    EXPECT_EQ(board->Items().size(), 1u);
    // The event carries only a region id, so the new line has to be in the shared cache before the
    // event is raised.
    there->AllyChatList->push_back(Chat("<b>new</b>", 0));
    Raise(GameEventConst::MULTIPLE_CITY_MESSAGE_ADD, int32_t{6});
    ASSERT_EQ(board->Items().size(), 2u);
    EXPECT_EQ(there->AllyChatList->back()->get_Msg_state(), 1);
    // A player's text is shown escaped, so "<b>" appears as typed. The log text from the server
    // differs and keeps its markup.
    EXPECT_EQ(QXRefDataExtension::GetText(*board->Items().back()->RefData(),
                                          DungeonCityMessageItem::kContent),
              widgets::EscapeMarkup("<b>new</b>"));
}

TEST_F(MessageBoardTest, AppendedLinesStandAndScrollAsLayingOutEveryLineWouldPutThem) {
    ASSERT_TRUE(board);
    std::vector<std::shared_ptr<msg::AllyChatResponse>> chats;
    for (int i = 0; i < 12; ++i) chats.push_back(Chat("line " + std::to_string(i), i < 9 ? 1 : 0));
    auto entry = MakeEntry(kRegion, chats);
    board->Init(entry);
    ASSERT_TRUE(board->Divider());
    Frames(1);
    auto t = board->RefData();
    auto layout = t->GetEngineElement<widgets::Table>(Board::kTable);
    auto panel = t->GetEngineElement<widgets::Panel>(Board::kScroll);
    auto scroll = panel ? panel->gameObject().GetComponent<widgets::ScrollView>()
                        : Ref<widgets::ScrollView>{};
    ASSERT_TRUE(layout && panel && scroll);
    auto& list = layout->transform();
    // Takes the position of each child of the list, the divider included, so a shifted divider is
    // noticed too.
    auto places = [&] {
        std::vector<engine::Vector3> out;
        for (auto* row : list.ChildrenRaw()) out.push_back(row->localPosition());
        return out;
    };
    // Appending and laying out afresh may reach the same place through different float sums, so
    // positions are compared within a thousandth instead of exactly.
    auto near = [](engine::Vector3 a, engine::Vector3 b) {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f &&
               std::fabs(a.z - b.z) < 1e-3f;
    };
    int next = 0;
    // One line, two at once, a line while the list glides, one more.
    for (const int lines : {1, 2, 1, 1}) {
        SCOPED_TRACE(next);
        // next is 0, 1, 3 and 4 at the start of the four passes, because the second pass adds two
        // lines. The value 3 therefore picks the third pass, a single line.
        const bool gliding = next == 3;
        if (gliding) {
            scroll->Drag({0, 40});
            // Without this the check for zero momentum after the event would pass even if the drag
            // had set nothing in motion.
            ASSERT_NE(scroll->currentMomentum(), engine::Vector3{});
        }
        // All lines of a pass go into the cache before one event is raised, so the pass with two
        // lines checks that a single event brings in more than one.
        for (int n = 0; n < lines; ++n)
            entry->AllyChatList->push_back(Chat("later " + std::to_string(next++), 0));
        Raise(GameEventConst::MULTIPLE_CITY_MESSAGE_ADD, int32_t{kRegion});
        EXPECT_EQ(scroll->currentMomentum(), engine::Vector3{}) << "a new line stops a glide";
        // Positions, scroll and clip are saved before the full layout below, which overwrites
        // them. They hold what the append alone produced.
        const auto placed = places();
        const auto scrolled = scroll->transform().localPosition();
        const auto clip = panel->clipOffset;
        // Every row laid out again, then scrolled from the whole content as measured now.
        layout->Reposition();
        const auto again = places();
        ASSERT_EQ(again.size(), placed.size());
        for (size_t i = 0; i < again.size(); ++i) EXPECT_TRUE(near(again[i], placed[i])) << i;
        // Builds the expected scroll from scratch: back to the start, along by the last row's
        // distance from the top, then held within the bounds. Rows further down have a smaller y,
        // so the distance is taken with fabs.
        scroll->ResetPosition();
        scroll->MoveRelative(
            {0, std::fabs(list.GetChild(list.childCount() - 1)->localPosition().y), 0});
        scroll->RestrictWithinBounds(true);
        EXPECT_TRUE(near(scroll->transform().localPosition(), scrolled));
        EXPECT_NEAR(panel->clipOffset.y, clip.y, 1e-3f);
    }
    // The passes add 1 + 2 + 1 + 1 = 5 lines to the first 12, giving 17 bubbles without the
    // divider.
    EXPECT_EQ(board->Items().size(), 12u + 5u);
    // The last bubble is the last line, below the one before it.
    const auto& items = board->Items();
    EXPECT_EQ(items.back()->Response, entry->AllyChatList->back());
    EXPECT_LT(items.back()->transform().localPosition().y,
              items[items.size() - 2]->transform().localPosition().y);
}

// A host's request for a cached region shows it and leaves no click behind: a later cache of
// another region, pushed unasked, stays off the board.
TEST_F(MessageBoardTest, AHostsRequestForACachedRegionLeavesNoClickForOtherRegions) {
    ASSERT_TRUE(board);
    auto answer = std::make_shared<msg::QX8_DungeonAllyAllResponse>();
    answer->set_RespType(AllyManager::kAllLogs);
    answer->set_Dungeon_id(kRegion);
    // The answer goes through the manager instead of Raise, so the manager itself holds the cache
    // and Find returns the very entry the board shows.
    AllyManager::Instance().ProcessNetData(answer);
    auto here = AllyManager::Instance().Find(kRegion);
    ASSERT_TRUE(here);
    ASSERT_EQ(board->Current(), here);
    // The region is already cached here. If this call left a click waiting, the region 6 cache
    // below would take the board over, as it does after ClickRequest in the test above.
    board->ComponentLoadFinish(kRegion);
    auto there = MakeEntry(6, {Chat("far", 1)});
    Raise(GameEventConst::MULTIPLE_CITY_LOGS, there);
    EXPECT_EQ(board->Current(), here);
}

TEST_F(MessageBoardTest, AskingARegionWithoutACacheSendsForIt) {
    ASSERT_TRUE(board);
    board->ComponentLoadFinish(kRegion);
    // The log request names user 0, unlike the read and send requests, which name the player.
    // Nothing is shown until a cache arrives.
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{AllyManager::kLogs, kRegion, 0, ""}}));
    EXPECT_FALSE(board->Current());
}

TEST_F(MessageBoardTest, SendingAndThanking) {
    ASSERT_TRUE(board);
    auto table = board->RefData();
    // The board has no entry yet, so there is no region to address and the press must do nothing.
    board->OnFunction(Board::kSendCode);
    EXPECT_TRUE(Asked().empty()) << "no region yet";
    board->Init(MakeEntry(kRegion, {}, {Ally(kAlly, "Mira", 3, true)}));
    // Init may send requests of its own, so the feed is emptied before the press is measured.
    Asked();
    board->OnFunction(Board::kSendCode);
    EXPECT_TRUE(Asked().empty()) << "an empty box sends nothing";
    QXRefDataExtension::SetInputValue(*table, Board::kInput, "Hello allies");
    board->OnFunction(Board::kSendCode);
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Board::kSend, kRegion, kPlayer, "Hello allies"}}));
    // The box is cleared by the send itself, without waiting for an answer, so a second press
    // would find it empty.
    EXPECT_EQ(QXRefDataExtension::GetInputValue(*table, Board::kInput), "");

    auto card = Card(Board::kCard1);
    ASSERT_TRUE(card);
    // The request names the thanked ally, not the player. The thank flag on the shared response
    // drops at once, with no answer from the server.
    card->OnFunction(0);
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Board::kThanks, kRegion, kAlly, ""}}));
    EXPECT_FALSE(card->Response->get_Thank());
    // The free card sends nothing.
    auto free = Card(Board::kCard2);
    ASSERT_TRUE(free && !free->Response);
    // A card without a response sends no alliance request. Its press leads to the contacts screen
    // instead, which a later test follows.
    free->OnFunction(0);
    EXPECT_TRUE(Asked().empty());
}

// A press on the board's arrows answers with something, or they say they would not: the first
// multi-player region has no previous arrow. Send stands pressable; an empty box sends nothing.
TEST_F(MessageBoardTest, PrevAndSendAreUsableOnlyWhereTheyDoSomething) {
    ASSERT_TRUE(board);
    auto table = board->RefData();
    // The player's mirror finds the multi-player regions (3, 6, 9) by the constants' marks.
    QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
    struct Case {
        int32_t region;
        bool prev;
    };
    // Region 3 is the first of 3, 6 and 9 and has nothing before it, while 6 and 9 each have a
    // predecessor.
    for (const Case& c : {Case{3, false}, Case{6, true}, Case{9, true}}) {
        SCOPED_TRACE(c.region);
        board->Init(MakeEntry(c.region, {}));
        auto prev = table->GetEngineElementSceneObject(Board::kPrev);
        // The arrow object has to be found even when hidden, because region 3 expects it present
        // but inactive.
        ASSERT_TRUE(prev);
        EXPECT_EQ(prev->activeSelf(), c.prev);
        if (c.prev) {
            // Clears what Init sent, so a request found after the press comes from the step to the
            // previous region.
            Asked();
            board->OnFunction(Board::kPrevCode);
            EXPECT_FALSE(Asked().empty()) << "a shown previous arrow steps to a region";
        }
    }
    board->Init(MakeEntry(kRegion, {}));
    auto send = table->GetEngineElement<QXUIEventTrigger>(Board::kSendButton, false);
    ASSERT_TRUE(send);
    EXPECT_TRUE(send->gameObject().activeInHierarchy());
    // The button stays enabled with an empty box. The check for text is made on the press, as the
    // next lines show.
    EXPECT_NE(send->State(), QXUITriggerState::ShowButDisable) << "an empty box";
    Asked();
    board->OnFunction(Board::kSendCode);
    EXPECT_TRUE(Asked().empty()) << "an empty box sends nothing";
    QXRefDataExtension::SetInputValue(*table, Board::kInput, "Hello allies");
    board->OnFunction(Board::kSendCode);
    EXPECT_EQ(Asked().size(), 1u);
    EXPECT_NE(send->State(), QXUITriggerState::ShowButDisable) << "sent: the box is empty again";
}

// Takes the place of the contacts screen and records the regions handed to it. It implements the
// screen's interface, so the board's own code opens and fills it, and it sends no invitation.
class ContactsProbe : public QXSceneViewerNoneResponse, public IAllianceInviteContacts {
  public:
    void SetSendValue(int32_t region) override { regions.push_back(region); }
    std::vector<int32_t> regions;
};

TEST_F(MessageBoardTest, AThankPlaysOneHelpEffectPerHelpAndTheHelpsCountOnTheButton) {
    ASSERT_TRUE(board);
    // The effect is loaded by id when a thank plays, so its template has to be known to the loader
    // before the press.
    loader->Add(Board::kHelpEffect, uitest::ContentTemplate(Board::kHelpEffect));
    board->Init(
        MakeEntry(kRegion, {}, {Ally(kAlly, "Mira", 3, true), Ally(90003, "Oskar", 2, false)}));
    Asked();
    auto helped = Card(Board::kCard1), unthanked = Card(Board::kCard2);
    ASSERT_TRUE(helped && unthanked);
    // The tag count follows the number of helps whether or not the ally can be thanked: the second
    // card shows 2 with its thank flag off.
    EXPECT_EQ(helped->TagCount(), 3);
    EXPECT_EQ(unthanked->TagCount(), 2);
    // Inactive children are counted too, so effects that have ended but are kept for reuse still
    // count. That is why the total stays 3 after they finish.
    auto effects = [](const Ref<DungeonCityAllyThinkItem>& card) {
        int n = 0;
        for (auto& g : card->gameObject().GetComponentsInChildren<nTweenGroup>(true))
            n += g && g->gameObject().name().find("Help") != std::string::npos ? 1 : 0;
        return n;
    };
    // Taken before the press, so that anything on the card already matching the name is
    // subtracted.
    const int before = effects(helped);
    helped->OnFunction(0);
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Board::kThanks, kRegion, kAlly, ""}}));
    // The count drops to 0 with the press itself, before the effects have played.
    EXPECT_EQ(helped->TagCount(), 0) << "the count is seen";
    ::qx::testing::StepSeconds(0.05, scenetest::kFrame);
    EXPECT_EQ(effects(helped) - before, 1) << "the first at once";
    ::qx::testing::StepSeconds(0.4, scenetest::kFrame);
    // With starts at 0, 0.15 and 0.30 s, only the first is there at 0.05 s, and all three are
    // there at 0.45 s.
    EXPECT_EQ(effects(helped) - before, 3) << "one per help, 0.15 s apart";
    // The thank is spent: a second press asks again but plays nothing more.
    ::qx::testing::StepSeconds(2.0, scenetest::kFrame);
    helped->OnFunction(0);
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
    EXPECT_EQ(effects(helped) - before, 3);
    // One kept effect for each of the three helps. The second press made no new ones.
    EXPECT_EQ(board->ntws.size(), 3u) << "the ended effects wait to be played again";
    // A member not to thank: the request goes, no effect plays.
    Asked();
    unthanked->OnFunction(0);
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Board::kThanks, kRegion, 90003, ""}}));
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
    // Two helps without the thank flag give no effect. The absolute count also shows that none of
    // the three kept effects was moved to this card.
    EXPECT_EQ(effects(unthanked), 0);
}

TEST_F(MessageBoardTest, AFreeCardInvitesAContactIntoItsRegionsAlliance) {
    ASSERT_TRUE(board);
    // The screen description names the type by this string, so it has to be registered before the
    // screen is built.
    engine::ComponentTypes::RegisterOnce<ContactsProbe>("BoardContactsProbe");
    loader->Add(IAllianceInviteContacts::ScreenId, scenetest::ScreenJson("BoardContactsProbe"));
    board->Init(MakeEntry(kRegion, {}, {Ally(kAlly, "Mira", 1, true)}));
    Asked();
    auto free = Card(Board::kCard2);
    ASSERT_TRUE(free && !free->Response);
    free->OnFunction(0);
    Ref<ContactsProbe> contacts;
    ::qx::testing::StepUntil(
        [&] {
            contacts = Stack().Get<ContactsProbe>(IAllianceInviteContacts::ScreenId);
            // Waits for the region as well as the screen, since the screen can be on the stack
            // before the region is handed to it.
            return contacts && !contacts->regions.empty();
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(contacts);
    // Comparing the whole vector also fails if the region were handed over twice.
    EXPECT_EQ(contacts->regions, std::vector<int32_t>{kRegion});
    EXPECT_TRUE(Asked().empty()) << "the contacts screen sends the invitation";
}

TEST_F(MessageBoardTest, OwnMessagesLieOnTheRightOthersOnTheLeftTheirBacksAsTallAsTheirText) {
    ASSERT_TRUE(board);
    // Both messages carry the same name and differ in sender, so the sender's id decides the side.
    auto mine = Chat("Hold the ford", 1, kPlayer);
    auto theirs = Chat("On my way", 1, kAlly);
    mine->set_CabinetName(std::string("Marshal"));
    theirs->set_CabinetName(std::string("Scout"));
    board->Init(MakeEntry(kRegion, {mine, theirs}));
    ASSERT_GE(board->Items().size(), 2u);
    using Item = DungeonCityMessageItem;
    struct Case {
        const char* what;
        size_t index;
        widgets::Pivot namePivot;
        float backX, contentX;
        bool iconMirrored;
    };
    for (const auto& c :
         std::vector<Case>{{"own", 0, widgets::Pivot::TopRight, 158, -173, true},
                           {"another's", 1, widgets::Pivot::TopLeft, -115, -91, false}}) {
        auto item = board->Items()[c.index];
        ASSERT_TRUE(item) << c.what;
        EXPECT_EQ(item->IsOwn(), c.index == 0) << c.what;
        auto& t = *item->RefData();
        auto name = t.GetEngineElement<widgets::Label>(Item::kName);
        auto title = t.GetEngineElement<widgets::Widget>(Item::kCabinet);
        auto back = t.GetEngineElement<widgets::Sprite>(Item::kBack);
        auto content = t.GetEngineElement<widgets::Label>(Item::kContent);
        ASSERT_TRUE(name && title && back && content) << c.what;
        EXPECT_EQ(name->pivot(), c.namePivot) << c.what;
        EXPECT_EQ(title->pivot(), c.namePivot) << c.what;
        // The pivot is the corner the position refers to. For an own message that is the right
        // edge, so a name 60 wide puts the title's right edge 60 to the left of the name's. For
        // others the left edge is used and the title moves right.
        const float shift =
            c.index == 0 ? -static_cast<float>(name->width()) : static_cast<float>(name->width());
        EXPECT_FLOAT_EQ(title->transform().localPosition().x,
                        name->transform().localPosition().x + shift)
            << c.what << ": the title beside the name, away from the portrait";
        EXPECT_FLOAT_EQ(back->transform().localPosition().x, c.backX) << c.what;
        EXPECT_FLOAT_EQ(content->transform().localPosition().x, c.contentX) << c.what;
        // The back follows the content label's height with a fixed 26 on top, so a longer text
        // makes a taller bubble.
        EXPECT_EQ(back->height(), content->height() + 26) << c.what;
        const auto icon = t.GetEngineElementTransform(Item::kIcon)->localRotation();
        // A half turn about the vertical axis has a quaternion y of 1 or -1 and no turn has 0, so
        // 0.5 tells them apart. The sign is dropped because both signs mean the same rotation.
        EXPECT_EQ(std::abs(icon.y) > 0.5f, c.iconMirrored) << c.what;
    }
}

TEST_F(MessageBoardTest, DestroyingTheBoardLeavesOthersHandlersOfItsEvents) {
    ASSERT_TRUE(board);
    const std::vector<int32_t> events{GameEventConst::MULTIPLE_CITY_LOGS,
                                      GameEventConst::MULTIPLE_CITY_LOGS_ADD,
                                      GameEventConst::MULTIPLE_CITY_MESSAGE_ADD};
    std::vector<size_t> before;
    // Counted while the board is alive. Each count must then fall by exactly one: a larger fall
    // would mean others' handlers went too. A count of 0 here would wrap below and fail the
    // comparison.
    for (int32_t e : events) before.push_back(GameEventManager::Instance().Count(e));
    engine::DestroyImmediate(Ref<engine::Object>(object_.Get()));
    // Tells TearDown that the object is already gone.
    object_ = {};
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(GameEventManager::Instance().Count(events[i]), before[i] - 1) << events[i];
}

// The chat screen as the region panel's board key reaches it: the region its goto names.
class ChatScreenStandIn final : public QXSceneViewerNoneResponse {
  public:
    // The extra ids of the gotos that reached the screen, in order of arrival.
    std::vector<int32_t> regions;

  protected:
    void HandleGotoExtraEvent(int32_t extraId) override { regions.push_back(extraId); }
};

TEST_F(MessageBoardTest, TheRegionPanelsBoardKeyOpensTheChatOnTheRegionsBoard) {
    // Has to be the screen id the board key leads to. With another id the wait below would end
    // without finding the screen.
    constexpr int32_t kChat = 60055;
    engine::ComponentTypes::RegisterOnce<ChatScreenStandIn>("ChatScreenStandIn");
    loader->Add(kChat, R"({"name": "Chat", "layer": 5,
        "components": [{"type": "QXRefData"}, {"type": "ChatScreenStandIn"}]})");
    auto city = Open();
    ASSERT_TRUE(city);
    Drain();
    city->OnFunction(104);
    Ref<ChatScreenStandIn> chat;
    ::qx::testing::StepUntil(
        [&] {
            // Looked up afresh on each step, and Contain is asked first so that Get runs only once
            // the screen is on the stack.
            chat = Stack().Contain(kChat) ? Stack().Get<ChatScreenStandIn>(kChat) : nullptr;
            return chat && !chat->regions.empty();
        },
        60, scenetest::kFrame);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->regions, (std::vector<int32_t>{kRegion}));
}

TEST_F(MessageBoardTest, TheCardsThankButtonsReachTheirCardsThroughTheTemplatesPressPath) {
    // The board sits inside its screen as a template of its own, so both ids have to be loadable
    // before the goto.
    for (int32_t id : {DungeonCityBoardScreen::SceneId, Board::TemplateId})
        loader->Add(id, uitest::ContentTemplate(id));
    auto city = Open();
    ASSERT_TRUE(city);
    GotoRunner::Goto(R"({"Items":[{"sid":6801007,"extraId":)" + std::to_string(kRegion) + "}]}",
                     GotoSource::Config, nullptr);
    Ref<DungeonCityBoardScreen> screen;
    ::qx::testing::StepUntil(
        [&] {
            screen = Stack().Contain(DungeonCityBoardScreen::SceneId)
                         ? Stack().Get<DungeonCityBoardScreen>(DungeonCityBoardScreen::SceneId)
                         : nullptr;
            // The screen can be on the stack before its board has been built, so the wait covers
            // both.
            return screen && screen->Board();
        },
        60, scenetest::kFrame);
    ASSERT_TRUE(screen && screen->Board());
    // This is the screen's own board. The fixture's board exists beside it, so the checks below
    // have to go through shown.
    auto shown = screen->Board();
    shown->Init(MakeEntry(kRegion, {}, {Ally(kAlly, "Mira", 2, true)}));
    Frames(2);
    Asked();
    // Returns the button's path in the hierarchy for the simulated click, or an empty path if the
    // card is not found.
    auto button = [&](int32_t card) {
        auto item = shown->RefData()->GetEngineElement<DungeonCityAllyThinkItem>(card);
        return item ? PathOf(item->RefData()->GetEngineElementSceneObject(
                          DungeonCityAllyThinkItem::kButton))
                    : std::string();
    };
    // Each button's caption says what it does: thanks on the filled card, an invitation on the
    // free one.
    auto caption = [&](int32_t card) {
        auto item = shown->RefData()->GetEngineElement<DungeonCityAllyThinkItem>(card);
        auto go =
            item ? item->RefData()->GetEngineElementSceneObject(DungeonCityAllyThinkItem::kButton)
                 : Ref<engine::GameObject>();
        auto label = go ? go->GetComponentInChildren<widgets::Label>() : Ref<widgets::Label>();
        // The fallback text makes a missing label readable in a failed comparison.
        return label ? label->text() : std::string("(no caption)");
    };
    EXPECT_EQ(caption(Board::kCard1),
              ConstDict::Instance().Get(DungeonCityAllyThinkItem::kThankText));
    EXPECT_EQ(caption(Board::kCard2),
              ConstDict::Instance().Get(DungeonCityAllyThinkItem::kEmptyText));
    // Also fails if both captions came out the same, for instance because the two constants held
    // one text.
    EXPECT_NE(caption(Board::kCard1), caption(Board::kCard2));
    // Clicks through the input path instead of calling OnFunction, so something covering the
    // button or a broken link from button to card fails here. On failure blockedBy names the
    // obstacle.
    const auto filled = widgets::SimulatedInput::Click(button(Board::kCard1));
    ASSERT_TRUE(filled) << filled.blockedBy;
    EXPECT_EQ(Asked(), (std::vector<AllyAsk>{{Board::kThanks, kRegion, kAlly, ""}}));
    // The free card's button takes the press and sends nothing.
    const auto free = widgets::SimulatedInput::Click(button(Board::kCard2));
    ASSERT_TRUE(free) << free.blockedBy;
    EXPECT_TRUE(Asked().empty());
    // A portrait is pressed only on a card that shows somebody: the free card's blank one is
    // no button.
    auto portrait = [&](int32_t card) {
        auto item = shown->RefData()->GetEngineElement<DungeonCityAllyThinkItem>(card);
        auto go =
            item ? item->RefData()->GetEngineElementSceneObject(DungeonCityAllyThinkItem::kIcon)
                 : Ref<engine::GameObject>();
        auto collider = go ? go->GetComponent<widgets::BoxCollider>() : nullptr;
        // A portrait counts as a button when its collider exists and is enabled.
        return collider && collider->enabled();
    };
    EXPECT_TRUE(portrait(Board::kCard1));
    EXPECT_FALSE(portrait(Board::kCard2));
    // A member filling the free card makes its portrait a button again.
    shown->Init(
        MakeEntry(kRegion, {}, {Ally(kAlly, "Mira", 2, true), Ally(7003, "Oskar", 1, false)}));
    Frames(1);
    // The collider was switched off while the card was free, so filling the card has to switch it
    // on again explicitly.
    EXPECT_TRUE(portrait(Board::kCard2));
}

}  // namespace
}  // namespace qx::features::city::test
