// The military-flag board on decoded answers over the fixed frame clock: building the board
// (sites, lines, chests, score boxes, the piece, the countdown), moves one at a time and what
// the site then opens, buffs flying in with their detail dialogs, and the card draw after an
// award; the board's dialogs and the prop tasks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "features/heirs/board/BoardDialogs.h"
#include "features/heirs/board/ChildChessGameView.h"
#include "features/heirs/tests/HeirsFixture.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/ActivityQuestRequest.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/QX8_MilitaryFlagRequest.h"
#include "protocol/UpdateGeneralPropertyListResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Controls.h"
#include "widgets/Panel.h"

namespace qx::features::heirs::test {
namespace {

using engine::Ref;
using Board = ChildChessGameView;

// One board request cut down to the fields the tests compare. The zero defaults let an expected
// value name just the fields that matter, while equality still checks that the others were sent as
// 0.
struct BoardSent {
    int8_t kind;
    int32_t site = 0;
    int32_t goods = 0;
    int32_t integral = 0;
    bool operator==(const BoardSent&) const = default;
};
// Lets a failed comparison print the request in words. The kind is an int8_t, which a stream would
// write as a character, hence the cast.
std::ostream& operator<<(std::ostream& o, const BoardSent& s) {
    return o << "{242 kind " << int(s.kind) << " site " << s.site << " goods " << s.goods
             << " integral " << s.integral << "}";
}

// Notes the dialogs as they are opened, so a test can read their arguments and call their callback
// in the player's place.
struct Dialogs final : IDialogMonitor {
    std::vector<QXDialogItem> opened;
    void OnAppendDialog(const QXDialogItem& item) override { opened.push_back(item); }
};

// Stands in for the formation panel: the setup is kept, and the test decides when its onSend runs.
class RecordingOpener : public IFormationPanelOpener {
  public:
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

// The heir icons' marks as the board sets them: the formation type, or -1 for a clearing.
class RecordingMarks : public IHeirIconMarks {
  public:
    std::vector<int32_t> calls;
    std::shared_ptr<thrift::Record> data;
    void SetRelevantNodes(int32_t type, std::shared_ptr<thrift::Record> d) override {
        calls.push_back(type);
        // Holds the data of the latest call. A clearing leaves it as it is, so a test should read
        // it together with the calls.
        data = std::move(d);
    }
    void ClearRelevantNodes() override { calls.push_back(-1); }
};

// Sites form a chain: the second argument is the site after, the third the one before. Icons lie
// ten apart, 4010, 4020 and so on, so a visited site's icon + 1 cannot be mistaken for a
// neighbour's.
std::shared_ptr<msg::MilitaryFlagInfo> SiteInfo(int32_t id, int8_t state = 0) {
    auto s = std::make_shared<msg::MilitaryFlagInfo>(id, id + 1, id - 1);
    s->set_Military_name("Site [" + std::to_string(id) + "]");
    s->set_Military_icon(4000 + id * 10);
    s->set_Military_state(state);
    return s;
}

// The icon is 9000 + id, which is how the tests tell the lines apart; the two ends are the same
// for all lines because no check here looks at them.
std::shared_ptr<msg::MilitaryFlagBlockedInfo> Line(int32_t id, int8_t state) {
    auto l = std::make_shared<msg::MilitaryFlagBlockedInfo>(id, 1, 2);
    l->set_Icon(9000 + id);
    l->set_State(state);
    return l;
}

// State 0 is an unclaimed box, state 1 a claimed one. The award's amount equals the threshold,
// which keeps the boxes distinguishable.
std::shared_ptr<msg::MilitaryFlagIntegralInfo> Box(int32_t threshold, int32_t state = 0) {
    auto b = std::make_shared<msg::MilitaryFlagIntegralInfo>(threshold);
    b->set_State(state);
    b->set_Icon(300100);
    auto awards = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource(std::string("Silver"));
    r->set_Num(threshold);
    awards->push_back(r);
    b->set_ReserveResource(awards);
    return b;
}

// The text is "Buff " and the icon number. The fly-in tests cut off those five characters to learn
// which buff a dialog shows.
std::shared_ptr<msg::MilitaryFlagBufferInfo> Buff(int32_t icon) {
    auto b = std::make_shared<msg::MilitaryFlagBufferInfo>();
    b->set_Buffer_icon(icon);
    b->set_Buffer_desc("Buff " + std::to_string(icon));
    b->set_Title(std::string("A blessing"));
    return b;
}

// The icon number is also the key, so a list of keys such as 502 can serve both for adding buffs
// and for removing them.
std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<msg::MilitaryFlagBufferInfo>>> Buffs(
    const std::vector<int32_t>& icons) {
    auto m = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::MilitaryFlagBufferInfo>>>();
    for (int32_t i : icons) (*m)[i] = Buff(i);
    return m;
}

// The board that most tests start from, with one example of each state: the piece on site 1, a
// marker on site 2, a line of each state, and boxes that are claimable, claimed and out of reach.
// It sets no countdown, so tests that need one add it.
msg::QX8_MilitaryFlagResponse Whole() {
    msg::QX8_MilitaryFlagResponse r;
    r.set_ReqType(kBoardWhole);
    r.set_QuestType(31);
    r.set_MilitaryFlagLines(std::make_shared<std::vector<std::shared_ptr<msg::MilitaryFlagInfo>>>(
        std::vector<std::shared_ptr<msg::MilitaryFlagInfo>>{SiteInfo(1), SiteInfo(2, 3),
                                                            SiteInfo(3), SiteInfo(4)}));
    r.set_MilitaryBlockedLines(
        std::make_shared<std::vector<std::shared_ptr<msg::MilitaryFlagBlockedInfo>>>(
            std::vector<std::shared_ptr<msg::MilitaryFlagBlockedInfo>>{Line(1, 0), Line(2, 1),
                                                                       Line(3, 2)}));
    // Three entries that must end differently: 61 is shown on site 3, the 0 on site 4 gives a
    // hidden chest, and site 77 is not on the board and gives none.
    auto chests = std::make_shared<OrderedMap<int32_t, int32_t>>();
    (*chests)[3] = 61;
    (*chests)[4] = 0;
    (*chests)[77] = 62;
    r.set_ChestMap(chests);
    // Site 1 is visited as well as the piece's place, so its icon becomes 4010 + 1 = 4011.
    r.set_Used_military_ids(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1}));
    r.set_Military_id(1);
    r.set_BufferList(Buffs({501}));
    r.set_MilitaryIntegralList(
        std::make_shared<std::vector<std::shared_ptr<msg::MilitaryFlagIntegralInfo>>>(
            std::vector<std::shared_ptr<msg::MilitaryFlagIntegralInfo>>{Box(100), Box(200, 1),
                                                                        Box(400)}));
    // The score equals the first threshold exactly, the edge at which a box becomes claimable.
    r.set_Integral(100);
    r.set_Surplus(7);
    // 30 of 60 hit points put the piece's bar at one half.
    r.set_MilitaryHp(30);
    r.set_MilitaryMaxHp(60);
    return r;
}

// Records the three ways in which the board acts on the outside: dialogs, formation panels and
// heir icon marks. Requests are read from the feed's queue, which BoardRequests empties at each
// call.
class BoardScreenTest : public HeirsFixture {
  protected:
    std::shared_ptr<Dialogs> dialogs = std::make_shared<Dialogs>();
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<RecordingMarks> marks = std::make_shared<RecordingMarks>();
    void SetUp() override {
        HeirsFixture::SetUp();
        // The screens that the board can open need templates too, since the tests follow its keys
        // and events into them.
        for (int32_t id :
             {Board::SceneId, Board::kTeamScreen, Board::kFightScreen, Board::kEventScreen,
              Board::kPropTaskScreen, Board::kBossScreen, Board::kDrawScreen, Board::kInfoScreen,
              ItemData6::TemplateId, 60020, 69030, ConsumableTemplateContrl::BarTemplate,
              ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        loader->Add(100020001, kRecordingCardTemplate);
        DialogMgr::Instance().Regist(dialogs);
        QXServices::Instance().Regist<IFormationPanelOpener>(opener);
        QXServices::Instance().Regist<IHeirIconMarks>(marks);
        feed::DropRequests();
    }
    // The managers outlive a single test, so the mark recorder and the dialog monitor are taken
    // out again. This comes before the base class tears down, in the reverse of the set-up's
    // order.
    void TearDown() override {
        QXServices::Instance().Regist<IHeirIconMarks>(nullptr);
        DialogMgr::Instance().Unregist(dialogs);
        HeirsFixture::TearDown();
    }
    // Three frames are enough for an answer to be handled and drawn. Tests that want to catch an
    // animation under way pass 1 and move the clock themselves.
    static void Send(const msg::QX8_MilitaryFlagResponse& r, int frames = 3) {
        Route(Board::kAnswerType, r, frames);
    }
    static void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 30))); }
    // Takes the whole queue and keeps the board requests in sending order. Other requests are lost
    // to later checks, so a test after quests has to read the feed itself.
    static std::vector<BoardSent> BoardRequests() {
        std::vector<BoardSent> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_MilitaryFlagRequest>(rw->request))
                out.push_back(
                    {r->get_ReqType(), r->get_Military_id(), r->get_Goods_id(), r->get_Integral()});
        return out;
    }
    // Opens the screen and feeds it the whole board. The check in between also empties the queue,
    // so the requests a test reads later come from its own steps. It returns an empty ref on
    // failure, which the caller asserts on.
    Ref<Board> OpenBoard(const msg::QX8_MilitaryFlagResponse& whole = Whole()) {
        auto view = Open<Board>(Board::SceneId);
        EXPECT_TRUE(view);
        EXPECT_TRUE(BoardRequests().empty()) << "the opener asks for the board";
        if (view) Send(whole);
        return view;
    }
    // Without an event the field stays unset, which is the answer to a plain move.
    static msg::QX8_MilitaryFlagResponse Move(
        int32_t site, const std::shared_ptr<msg::MilitaryFlagEventInfo>& event = nullptr) {
        msg::QX8_MilitaryFlagResponse r;
        r.set_ReqType(kBoardMove);
        r.set_Military_id(site);
        if (event) r.set_MilitaryFlagEventInfo(event);
        return r;
    }
    // The score of 30 and the bracketed text are what the event dialog is expected to show. The
    // rule is set apart from the type because the special kind depends on it.
    static std::shared_ptr<msg::MilitaryFlagEventInfo> Event(int32_t type, int32_t rule = 0) {
        auto e = std::make_shared<msg::MilitaryFlagEventInfo>(5, std::string("Ambush"),
                                                              std::string("On the road [x]"));
        e->set_Military_type(type);
        e->set_Rule_type(rule);
        e->set_Integral(30);
        return e;
    }
    // The anchor is the site's parent, and the piece's local position is compared with it. An id
    // that is not on the board gives an empty ref.
    static Ref<engine::Transform> Anchor(Board& b, int32_t id) {
        auto site = b.Site(id);
        return site ? site->transform().parent() : Ref<engine::Transform>{};
    }
};

TEST_F(BoardScreenTest, TheWholeBoardBuildsSitesLinesChestsBoxesAndThePiece) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    ASSERT_EQ(view->_posItems.size(), 4u);
    auto& site1 = *view->Site(1)->RefData();
    EXPECT_EQ(Text(site1, ChildChessGamePositionItem::kName), "Site [1]")
        << "the tables' markup kept";
    EXPECT_EQ(QXRefDataExtension::GetSpriteName(site1, ChildChessGamePositionItem::kIcon), "4011")
        << "a visited site shows icon + 1";
    // Site 2 has not been visited and keeps its plain icon, 4000 + 2 * 10.
    EXPECT_EQ(QXRefDataExtension::GetSpriteName(*view->Site(2)->RefData(),
                                                ChildChessGamePositionItem::kIcon),
              "4020");
    EXPECT_EQ(view->eventStateDict.count(2), 1u) << "a site of state 3 carries its marker";
    // Lines: state 0 gold with its mark, state 1 white and gone, state 2 grey.
    ASSERT_EQ(view->lineNodes.size(), 3u);
    EXPECT_EQ(view->lineNodes[0].second->spriteName(), "9001");
    // Gold is written as 215 / 255 because the colour's channels run from 0 to 1 and are compared
    // exactly.
    EXPECT_EQ(view->lineNodes[0].second->color(), (engine::Color{1, 215.f / 255.f, 0, 1}));
    EXPECT_FLOAT_EQ(view->lineNodes[1].second->alpha(), 0.f);
    EXPECT_FLOAT_EQ(view->lineNodes[2].second->alpha(), 1.f);
    // Chests: a sprite, a hidden one for value 0, none for a site not on the board.
    ASSERT_EQ(view->_siteAwards.size(), 2u);
    EXPECT_EQ(view->_siteAwards[3]->spriteName(), "61");
    EXPECT_TRUE(view->_siteAwards[3]->gameObject().activeSelf());
    EXPECT_FALSE(view->_siteAwards[4]->gameObject().activeSelf());
    // The piece stands on its site; the score boxes; the texts.
    ASSERT_TRUE(view->_ccga);
    EXPECT_TRUE(view->_ccga->gameObject().activeSelf());
    EXPECT_EQ(view->_ccga->transform().localPosition(), Anchor(*view, 1)->localPosition());
    ASSERT_EQ(view->childChessGameScoreBoxItems.size(), 3u);
    // 100 points reach the first box. The second is claimed, and the third needs 400.
    EXPECT_TRUE(view->childChessGameScoreBoxItems[0]->_canGet);
    EXPECT_FALSE(view->childChessGameScoreBoxItems[1]->_canGet) << "claimed";
    EXPECT_FALSE(view->childChessGameScoreBoxItems[2]->_canGet);
    EXPECT_EQ(Text(t, Board::kIntegralText), "Score 100");
    EXPECT_EQ(Text(t, Board::kSurplusText), "7 steps left");
    EXPECT_EQ(view->_uList.size(), 1u);
    EXPECT_EQ(view->_questType, 31);
    auto hp =
        view->_ccga->RefData()->GetEngineElement<widgets::Slider>(ChildChessGameAvatar::kHpSlider);
    ASSERT_TRUE(hp);
    EXPECT_FLOAT_EQ(hp->value(), 0.5f);
    EXPECT_FALSE(view->CountdownRunning()) << "no countDown, no timer";

    // A second whole board replaces the first.
    Send(Whole());
    EXPECT_EQ(view->_posItems.size(), 4u);
    EXPECT_EQ(view->childChessGameScoreBoxItems.size(), 3u);
    // Counting the children under the four anchors finds leftovers that the view's own lists would
    // not show. The hidden chest of site 4 is counted too: 4 sites + 1 marker + 2 chests = 7.
    size_t sites = 0;
    for (int32_t a = 0; a < 4; ++a)
        sites += t.GetEngineElementTransform(Board::kSiteAnchor + a)->childCount();
    EXPECT_EQ(sites, 4u + 1u + 2u) << "four sites, one marker, two chests: no copies";
}

// The map lies below the score boxes: however far it is dragged or slid to keep the piece in
// sight, no site, mark or name of it shows under a box or its threshold.
TEST_F(BoardScreenTest, TheMapsWindowLiesClearOfTheScoreBoxes) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    // The piece on the lowest site: the map slides up to keep it in sight.
    Send(Move(3), 60);
    auto panel = view->RefData()->GetEngineElement<widgets::Panel>(Board::kBoard);
    ASSERT_TRUE(panel);
    // The window is the panel's clipping box. Measuring it, and not the sites, covers whatever
    // place the map is dragged to.
    const auto window = layouttest::ClipBox(*panel);
    std::vector<layouttest::Part> boxes;
    for (int32_t anchor = Board::kScoreBoxAnchor; anchor < Board::kScoreBoxAnchor + 3; ++anchor) {
        auto tr = view->RefData()->GetEngineElementTransform(anchor);
        ASSERT_TRUE(tr);
        for (const auto& part : layouttest::ShownParts(tr->gameObject())) boxes.push_back(part);
    }
    // Without this check a screen that shows no boxes would pass, since the loop below would have
    // nothing to compare.
    ASSERT_GE(boxes.size(), 3u);
    for (const auto& box : boxes)
        EXPECT_FALSE(window.Overlaps(box.box))
            << "the map's window " << window.Text() << " reaches under " << box.name << " "
            << box.box.Text();
}

TEST_F(BoardScreenTest, AHitPointMaximumOrLastThresholdOfZeroIsAnEmptyBar) {
    auto whole = Whole();
    // The piece still has 30 hit points and the score is still 100, so both bars would divide a
    // positive number by 0. They must come out empty, not full or undefined.
    whole.set_MilitaryMaxHp(0);
    whole.set_MilitaryIntegralList(
        std::make_shared<std::vector<std::shared_ptr<msg::MilitaryFlagIntegralInfo>>>(
            std::vector<std::shared_ptr<msg::MilitaryFlagIntegralInfo>>{Box(0)}));
    auto view = OpenBoard(whole);
    ASSERT_TRUE(view);
    // Half a second gives the bars time to reach their final value.
    Seconds(0.5f);
    auto hp =
        view->_ccga->RefData()->GetEngineElement<widgets::Slider>(ChildChessGameAvatar::kHpSlider);
    auto bar = view->RefData()->GetEngineElement<widgets::Slider>(Board::kIntegralBar);
    EXPECT_FLOAT_EQ(hp->value(), 0.f);
    EXPECT_FLOAT_EQ(bar->value(), 0.f);
}

TEST_F(BoardScreenTest, OneMoveGoesOutAtATimeAndItsAnswerMovesThePiece) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    view->Site(3)->OnFunction(0);
    // The first move has no answer yet, so this tap is dropped, not kept for later.
    view->Site(4)->OnFunction(0);
    EXPECT_EQ(BoardRequests(), (std::vector<BoardSent>{{kBoardMove, 3}})) << "the first tap only";
    // One frame hands over the answer; the following 0.4 s, 12 frames, cover the piece's way to
    // the site.
    Send(Move(3), 1);
    Seconds(0.4f);
    EXPECT_EQ(view->_curSite, 3);
    EXPECT_EQ(view->_ccga->transform().localPosition(), Anchor(*view, 3)->localPosition());
    // 4000 + 3 * 10 + 1: the site turns to its visited icon when the piece has come.
    EXPECT_EQ(QXRefDataExtension::GetSpriteName(*view->Site(3)->RefData(),
                                                ChildChessGamePositionItem::kIcon),
              "4031")
        << "visited on arrival";
    // The answer has ended the wait, so this tap on site 4, which was refused before, now goes
    // out.
    view->Site(4)->OnFunction(0);
    EXPECT_EQ(BoardRequests(), (std::vector<BoardSent>{{kBoardMove, 4}}));
}

TEST_F(BoardScreenTest, AMoveWithoutAnswerIsReleasedByAnyBoardAnswerOrATimeOut) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    view->Site(3)->OnFunction(0);
    // The further 0.2 s puts the clock beyond the time-out, so the check does not depend on the
    // exact frame.
    Seconds(Board::kMoveTimeOut + 0.2f);
    EXPECT_FALSE(view->_sendToServer) << "released after the time-out";
    view->Site(4)->OnFunction(0);
    msg::QX8_MilitaryFlagResponse other;
    // An answer of a different kind, without boxes or a score. It says nothing about the move and
    // still ends the wait.
    other.set_ReqType(kBoardClaimBox);
    Send(other);
    EXPECT_FALSE(view->_sendToServer) << "released by another board answer";
    view->Site(2)->OnFunction(0);
    // The queue is read just once, at the end: three requests show that both releases really let
    // the next tap through.
    EXPECT_EQ(BoardRequests(),
              (std::vector<BoardSent>{{kBoardMove, 3}, {kBoardMove, 4}, {kBoardMove, 2}}));
}

TEST_F(BoardScreenTest, AMoveAnswerBeforeAnyTapPlacesThePieceOnItsSite) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    // No tap came before it, so there is no waiting move to match. The piece has to follow the
    // site named in the answer alone.
    Send(Move(4));
    Seconds(0.4f);
    EXPECT_EQ(view->_curSite, 4);
    EXPECT_EQ(view->_ccga->transform().localPosition(), Anchor(*view, 4)->localPosition());
}

TEST_F(BoardScreenTest, EventsOpenByTheirKind) {
    struct Case {
        const char* what;
        int32_t site;  // 1: the piece's own site (no move)
        int32_t type;
        bool bosses;
        int32_t screen;
        bool marker;
    };
    // Each case gives the site, the event's kind, whether bosses come with it, the screen expected
    // and whether a marker stays on the site. The marker is expected only for a fight reached by a
    // move, with or without bosses.
    for (const Case& c :
         {Case{"a fight with bosses after a move", 3, kEventFight, true, Board::kFightScreen, true},
          Case{"a fight without bosses opens nothing", 3, kEventFight, false, 0, true},
          Case{"a fight on the own site: no marker", 1, kEventFight, true, Board::kFightScreen,
               false},
          Case{"an event dialog", 3, kEventDialog, false, Board::kEventScreen, false},
          Case{"a special information", 3, kEventSpecial, false, 0, false}}) {
        auto view = OpenBoard();
        ASSERT_TRUE(view);
        // The piece already stands on site 1, so that case sends its answer without a tap.
        if (c.site != 1) view->Site(c.site)->OnFunction(0);
        auto r = Move(c.site, Event(c.type, c.type == kEventSpecial ? kRuleInfo : 0));
        // Without bosses the list stays unset, and the fight screen then has nothing to show and
        // must not open.
        if (c.bosses) {
            auto boss = std::make_shared<msg::MilitaryFlagBossInfo>(c.site);
            boss->set_TarName(std::string("Bandit [king]"));
            boss->set_Fighting(900);
            boss->set_Integral(40);
            r.set_MilitaryBossList(
                std::make_shared<std::vector<std::shared_ptr<msg::MilitaryFlagBossInfo>>>(
                    std::vector<std::shared_ptr<msg::MilitaryFlagBossInfo>>{boss}));
        }
        Send(r);
        Seconds(0.5f);
        if (c.screen == Board::kFightScreen) {
            auto fight = Stack().Get<ChildChessGameFightView>(c.screen);
            ASSERT_TRUE(fight) << c.what;
            EXPECT_EQ(Text(*fight->RefData(), ChildChessGameFightView::kBossText),
                      "Bandit [king]  power 900  score 40")
                << c.what;
        } else if (c.screen == Board::kEventScreen) {
            auto dialog = Stack().Get<ChildChessGameEventView>(c.screen);
            ASSERT_TRUE(dialog) << c.what;
            auto& dt = *dialog->RefData();
            EXPECT_EQ(Text(dt, ChildChessGameEventView::kTitle), "On the road [x]");
            EXPECT_EQ(Text(dt, ChildChessGameEventView::kIntegral), "Score +30");
            // A dialog of rule 0 shows the set of two buttons and hides the set of three.
            EXPECT_TRUE(Shown(dt, ChildChessGameEventView::kButtons2));
            EXPECT_FALSE(Shown(dt, ChildChessGameEventView::kButtons3));
            // The tap's move request is still queued and would spoil the comparison below.
            feed::DropRequests();
            dialog->OnFunction(1);
            EXPECT_EQ(BoardRequests(), (std::vector<BoardSent>{{kBoardResolve}}))
                << "closing the event dialog resolves the event";
        } else if (c.type == kEventSpecial) {
            EXPECT_TRUE(Stack().Get<ChildChessGameEventView>(Board::kInfoScreen)) << c.what;
        } else {
            EXPECT_FALSE(Stack().Get<ChildChessGameFightView>(Board::kFightScreen)) << c.what;
        }
        // The dictionary of markers is keyed by site, so a count of 1 means that this case left
        // its marker behind.
        EXPECT_EQ(view->eventStateDict.count(c.site) == 1, c.marker) << c.what;
        // The screens are closed and given frames to go, and the queue is emptied, because
        // OpenBoard in the next case expects no requests.
        Stack().ClearAll();
        Frames();
        feed::DropRequests();
    }
}

TEST_F(BoardScreenTest, TheFightHandsTheBossToTheChildrenFormationPanel) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    view->Site(3)->OnFunction(0);
    auto r = Move(3, Event(kEventFight));
    auto boss = std::make_shared<msg::MilitaryFlagBossInfo>(3);
    // The boss's limit has to arrive in the panel's condition text unchanged.
    boss->set_LimitBattle(std::string("{\"maxNum\":3}"));
    r.set_MilitaryBossList(
        std::make_shared<std::vector<std::shared_ptr<msg::MilitaryFlagBossInfo>>>(
            std::vector<std::shared_ptr<msg::MilitaryFlagBossInfo>>{boss}));
    Send(r);
    auto fight = Opened<ChildChessGameFightView>(Board::kFightScreen);
    ASSERT_TRUE(fight);
    feed::DropRequests();
    fight->OnFunction(ChildChessGameFightView::kFightCode);
    // One press, one panel. The checks that follow cover what the panel needs: its screen, the
    // formation type 47, the kind of general and the condition.
    ASSERT_EQ(opener->opened.size(), 1u);
    const auto& setup = opener->opened.front();
    EXPECT_EQ(setup.screenId, FormationPanelSetup::ChildrenScreenId);
    EXPECT_EQ(setup.embattleType, 47);
    EXPECT_EQ(setup.generalType, std::optional<int32_t>(1));
    EXPECT_EQ(setup.conditionText, "{\"maxNum\":3}");
    EXPECT_FALSE(setup.onceKeyCheck) << "no saved formation: the panel's default";
    EXPECT_EQ(marks->calls, (std::vector<int32_t>{47})) << "the heir icons show the fight's state";
    // Compares pointers: the marks and the panel must share one record, not hold equal copies.
    EXPECT_EQ(marks->data, std::static_pointer_cast<thrift::Record>(setup.generalProperties));
    ASSERT_TRUE(setup.onSend);
    // The panel's sending is played by hand. It resolves the event with one request and takes the
    // marks off the heir icons.
    setup.onSend();
    EXPECT_EQ(BoardRequests(), (std::vector<BoardSent>{{kBoardResolve}}));
    EXPECT_EQ(marks->calls, (std::vector<int32_t>{47, -1})) << "sent: the marks are cleared";
}

TEST_F(BoardScreenTest, ResolvedSitesDropTheirMarkersAndBuffListsRemoveIcons) {
    struct Case {
        const char* what;
        std::optional<std::vector<int32_t>> removed;
        size_t left;
    };
    // A missing list and an empty one mean opposite things: the first leaves all three icons, the
    // second clears them. A list with 502 takes away that one, leaving 501 and 503.
    for (const Case& c : {Case{"no list leaves the icons", std::nullopt, 3},
                          Case{"keys remove their icons", std::vector<int32_t>{502}, 2},
                          Case{"an empty list removes every icon", std::vector<int32_t>{}, 0}}) {
        auto whole = Whole();
        whole.set_BufferList(Buffs({501, 502, 503}));
        auto view = OpenBoard(whole);
        ASSERT_TRUE(view);
        ASSERT_EQ(view->_uList.size(), 3u);
        msg::QX8_MilitaryFlagResponse r;
        r.set_ReqType(kBoardResolve);
        // Site 2 comes back with new neighbours and state 0 but without a name. The new values are
        // taken over, and the name from the whole board must survive.
        auto changed = std::make_shared<msg::MilitaryFlagInfo>(2, 9, 8);
        changed->set_Military_state(0);
        r.set_MilitaryFlagLines(
            std::make_shared<std::vector<std::shared_ptr<msg::MilitaryFlagInfo>>>(
                std::vector<std::shared_ptr<msg::MilitaryFlagInfo>>{changed}));
        if (c.removed) r.set_BufferList(Buffs(*c.removed));
        Send(r);
        EXPECT_EQ(view->_uList.size(), c.left) << c.what;
        // The marker came from state 3 in the whole board and goes when the state turns to 0.
        EXPECT_EQ(view->eventStateDict.count(2), 0u) << c.what;
        const auto& site = view->Site(2)->Resp;
        EXPECT_EQ(site->get_After_military_id(), 9);
        EXPECT_EQ(site->get_Military_name().value_or(""), "Site [2]") << "unset fields stay";
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(BoardScreenTest, GainedBuffsFlyInOneAfterAnotherEachWithOneDetailDialog) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    msg::QX8_MilitaryFlagResponse first, second;
    first.set_ReqType(kBoardMedicament);
    first.set_BufferList(Buffs({601, 602}));
    second.set_ReqType(kBoardMedicament);
    second.set_BufferList(Buffs({603}));
    // The second answer arrives one frame after the first, while its buffs are still flying in.
    // Its buff has to queue behind them and not start a run of its own.
    Send(first, 1);
    Send(second, 1);
    EXPECT_TRUE(view->FlyInRunning());
    std::vector<int32_t> details;
    // Steps frame by frame until three details were read; the limit of 200 frames makes a stuck
    // chain fail.
    for (int i = 0; i < 200 && details.size() < 3; ++i) {
        Frames(1);
        auto info = Stack().Get<ChildChessGameEventView>(Board::kInfoScreen);
        // A dialog counts once it is the one the view holds and its callback is set. Pressed
        // before that, it could not tell the view to go on.
        if (info && info == view->_buffDetailView && info->OnCallback) {
            details.push_back(
                std::stoi(Text(*info->RefData(), ChildChessGameEventView::kDesc).substr(5)));
            // The OK lets the next buff come in, so without it the loop would stay at 601.
            info->OnFunction(1);
        }
    }
    EXPECT_EQ(details, (std::vector<int32_t>{601, 602, 603}));
    Seconds(1.f);
    EXPECT_FALSE(view->FlyInRunning());
    // 1 buff from the whole board and 2 + 1 gained make 4.
    EXPECT_EQ(view->_uList.size(), 4u) << "the one in force and three new";
    for (const auto& icon : view->_uList) EXPECT_TRUE(icon->gameObject().activeSelf());
    EXPECT_FALSE(view->_buffDetailView);
}

// A buff detail's OK shows the next gained buff's; its close ends the chain (the icons are on
// the bar either way), so the dialog is left by its own button.
TEST_F(BoardScreenTest, ABuffDetailsOkShowsTheNextAndItsCloseEndsTheChain) {
    struct Case {
        const char* what;
        const char* press;
        std::vector<int32_t> shown;
    };
    // With OK at each dialog the details run through 601, 602 and 603. The close on the first one
    // ends them at 601, yet all three icons must reach the bar.
    for (const Case& c : {Case{"OK", "board-info-ok", {601, 602, 603}},
                          Case{"the close", "board-info-close", {601}}}) {
        auto view = OpenBoard();
        ASSERT_TRUE(view);
        msg::QX8_MilitaryFlagResponse gained;
        gained.set_ReqType(kBoardMedicament);
        gained.set_BufferList(Buffs({601, 602, 603}));
        Send(gained, 1);
        std::vector<int32_t> details;
        // By instance id: the next detail may be built where the last one was freed.
        int last = 0;
        // The loop runs its full 300 frames without leaving early, so a dialog that opens after
        // the chain should have ended would still be caught.
        for (int i = 0; i < 300; ++i) {
            Frames(1);
            auto info = Stack().Get<ChildChessGameEventView>(Board::kInfoScreen);
            // Passes over frames without a dialog, the dialog already pressed and one that is not
            // yet the view's current detail.
            if (!info || info.InstanceId() == last || info != view->_buffDetailView) continue;
            last = info.InstanceId();
            details.push_back(
                std::stoi(Text(*info->RefData(), ChildChessGameEventView::kDesc).substr(5)));
            // Presses the button found by name, so the template's own wiring is tested along with
            // the view's code.
            EXPECT_TRUE(uitest::PressNamed(info->gameObject(), c.press)) << c.what;
        }
        EXPECT_EQ(details, c.shown) << c.what;
        EXPECT_FALSE(Stack().Get<ChildChessGameEventView>(Board::kInfoScreen)) << c.what;
        EXPECT_FALSE(view->_buffDetailView) << c.what;
        EXPECT_EQ(view->_uList.size(), 4u) << c.what << ": the one in force and three new";
        Stack().ClearAll();
        Frames();
    }
}

// A buff on the bar tapped opens its tip headed by the buff's name, with its text and icon.
TEST_F(BoardScreenTest, ABuffsTipNamesTheBuff) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->_uList.size(), 1u);
    // Only dialogs opened by the tap itself may be looked at.
    dialogs->opened.clear();
    view->_uList[0]->OnFunction(0);
    ASSERT_FALSE(dialogs->opened.empty());
    const auto& extra = dialogs->opened.back().extra;
    // The tip reads its arguments by position: component, title, text and icon. Their order and
    // types are part of the agreement, and a wrong type makes any_cast throw.
    ASSERT_EQ(extra.size(), 4u);
    EXPECT_EQ(std::any_cast<int32_t>(extra[0]), ChildChessGameBuffItem::kTipComponent);
    EXPECT_EQ(std::any_cast<std::string>(extra[1]), "A blessing");
    EXPECT_EQ(std::any_cast<std::string>(extra[2]), "Buff 501");
    EXPECT_EQ(std::any_cast<int32_t>(extra[3]), 501);
}

// The site event's close resolves the event as its OK does.
TEST_F(BoardScreenTest, AnEventDialogsCloseResolvesItsEvent) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    view->Site(3)->OnFunction(0);
    // Rule 0 of a dialog event; the answer puts the event screen on top of the board.
    Send(Move(3, Event(kEventDialog)));
    auto dialog = Opened<ChildChessGameEventView>(Board::kEventScreen);
    ASSERT_TRUE(dialog);
    // Leaves out the move to site 3, so the resolve request must stand alone afterwards.
    feed::DropRequests();
    ASSERT_TRUE(uitest::PressNamed(dialog->gameObject(), "board-event-close"));
    Frames();
    EXPECT_EQ(BoardRequests(), (std::vector<BoardSent>{{kBoardResolve}}));
    EXPECT_FALSE(Stack().Get<ChildChessGameEventView>(Board::kEventScreen));
}

TEST_F(BoardScreenTest, TheCountdownShowsEachSecondAndEndsInTheTimeOutDialog) {
    auto whole = Whole();
    // Two seconds are the shortest time that shows a whole tick before the one that ends the game.
    whole.set_CountDown(2);
    auto view = OpenBoard(whole);
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    EXPECT_TRUE(view->CountdownRunning());
    EXPECT_EQ(Text(t, Board::kCountdown), "00:00:02");
    // 30 frames make exactly one tick: 2 becomes 1, and no dialog may come yet.
    Seconds(1.f);
    EXPECT_EQ(Text(t, Board::kCountdown), "00:00:01");
    EXPECT_TRUE(dialogs->opened.empty());
    Seconds(1.f);
    EXPECT_EQ(Text(t, Board::kCountdown), "00:00:00");
    ASSERT_EQ(dialogs->opened.size(), 1u) << "at the tick that shows 0";
    EXPECT_EQ(dialogs->opened[0].componentId, Board::kConfirmComponent);
    EXPECT_FALSE(view->CountdownRunning());
    // The same board with 2 seconds once more: an ended countdown must not block a new one.
    Send(whole);
    EXPECT_TRUE(view->CountdownRunning()) << "a later board with time left starts it again";
    // Plays the player's confirmation, after which the board is given 20 frames to close.
    dialogs->opened[0].callback(true);
    Frames(20);
    EXPECT_FALSE(Stack().Get<Board>(Board::SceneId)) << "confirming closes the board";
}

TEST_F(BoardScreenTest, AOneSecondCountdownStillEndsInTheTimeOutDialog) {
    auto whole = Whole();
    // With one second the first tick is also the last. The start must still show 00:00:01 and
    // leave the dialog to that tick.
    whole.set_CountDown(1);
    auto view = OpenBoard(whole);
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    EXPECT_EQ(Text(t, Board::kCountdown), "00:00:01");
    EXPECT_TRUE(view->CountdownRunning());
    Seconds(1.f);
    EXPECT_EQ(Text(t, Board::kCountdown), "00:00:00");
    EXPECT_EQ(dialogs->opened.size(), 1u) << "the game's end is told";
    EXPECT_FALSE(view->CountdownRunning());
}

TEST_F(BoardScreenTest, ScoreBoxesClaimOrPreviewAndTheClaimRedrawsThem) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    // The third box needs 400 points and the board has 100, so a tap must not send a claim.
    view->childChessGameScoreBoxItems[2]->OnFunction(0);
    EXPECT_TRUE(BoardRequests().empty()) << "not claimable: the award preview";
    view->childChessGameScoreBoxItems[0]->OnFunction(0);
    // The request names the box by its threshold, 100, in the score field; site and goods stay 0.
    EXPECT_EQ(BoardRequests(), (std::vector<BoardSent>{{kBoardClaimBox, 0, 0, 100}}));
    msg::QX8_MilitaryFlagResponse r;
    r.set_ReqType(kBoardClaimBox);
    r.set_MilitaryIntegralList(
        std::make_shared<std::vector<std::shared_ptr<msg::MilitaryFlagIntegralInfo>>>(
            std::vector<std::shared_ptr<msg::MilitaryFlagIntegralInfo>>{Box(100, 1)}));
    r.set_Integral(100);
    Send(r);
    auto& box = *view->childChessGameScoreBoxItems[0];
    EXPECT_FALSE(box._canGet);
    EXPECT_TRUE(Shown(*box.RefData(), ChildChessGameScoreBoxItem::kClaimedMark));
}

TEST_F(BoardScreenTest, KeysOpenTheirScreensAndAnAnnouncedDrawOpensAfterTheAward) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    view->OnFunction(Board::kTeamCode);
    ASSERT_TRUE(Opened<ChildChessGameTeamView>(Board::kTeamScreen));
    view->OnFunction(Board::kBossCode);
    ASSERT_TRUE(Opened<ChildChessGameBossDropView>(Board::kBossScreen));
    // The two screens are opened without an answer, so each key accounts for exactly one request.
    EXPECT_EQ(BoardRequests(), (std::vector<BoardSent>{{kBoardTeam}, {kBoardBosses}}));
    view->OnFunction(Board::kPropTaskCode);
    auto tasks = Opened<ChildChessGamePropTaskView>(Board::kPropTaskScreen);
    ASSERT_TRUE(tasks);
    EXPECT_EQ(tasks->ListenItemId, 30101);
    std::vector<std::tuple<int8_t, int32_t, int32_t>> quests;
    // The task screen asks with a quest request and not a board request, so BoardRequests would
    // not show it.
    for (const auto& rw : feed::TakeRequests())
        if (auto q = std::dynamic_pointer_cast<msg::ActivityQuestRequest>(rw->request))
            quests.emplace_back(q->get_ReqType(), q->get_QuestID(), q->get_QuestType());
    // The quest type 31 comes from the whole board's answer and is handed on to the request.
    EXPECT_EQ(quests, (std::vector<std::tuple<int8_t, int32_t, int32_t>>{{0, 0, 31}}));
    Stack().ClearAll();
    Frames();
    // A new board makes sure that nothing from the screens opened above takes part in the draw.
    view = OpenBoard();
    ASSERT_TRUE(view);

    // Without an announced draw the award's closing does nothing.
    GameEventManager::Instance().Dispatch(GameEventConst::CLOSE_REWARD_ANI_VIEWER);
    Seconds(0.5f);
    EXPECT_FALSE(Stack().Get<IQXSceneViewer>(Board::kDrawScreen));
    msg::QX8_MilitaryFlagResponse announced;
    announced.set_ReqType(kBoardDrawAnnounced);
    // The announcement only sets the draw waiting; it is the closing of the award that starts it.
    Send(announced);
    GameEventManager::Instance().Dispatch(GameEventConst::CLOSE_REWARD_ANI_VIEWER);
    // Three frames are short of the delay, six frames long, so the screen may not be there yet.
    // The half second after that passes it.
    Seconds(0.1f);
    EXPECT_FALSE(Stack().Get<IQXSceneViewer>(Board::kDrawScreen)) << "0.2 s later";
    Seconds(0.5f);
    EXPECT_TRUE(Stack().Get<IQXSceneViewer>(Board::kDrawScreen));
    // Opening the draw asks for its cards once, and the flag checked next is down again, so a
    // later award does not open the draw a second time.
    EXPECT_EQ(BoardRequests(), (std::vector<BoardSent>{{kBoardDrawOpen}}));
    EXPECT_FALSE(view->_openLotteryView);
}

// A claimed task shows its done mark in the claim button's place, the button gone.
TEST_F(BoardScreenTest, AClaimedTaskTradesItsClaimButtonForTheDoneMark) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    view->OnFunction(Board::kPropTaskCode);
    auto tasks = Opened<ChildChessGamePropTaskView>(Board::kPropTaskScreen);
    ASSERT_TRUE(tasks);
    msg::ActivityQuestResponse list;
    list.set_RespType(0);
    list.set_QuestType(31);
    auto quest = std::make_shared<msg::ActivityQuestMsgResponse>(3101, std::string("Pilgrim"));
    quest->set_QuestDesc(std::string("Reach the Old temple"));
    // In state 2 the task can be claimed, so its button is shown before the claim.
    quest->set_QuestState(2);
    list.set_ActivityQuestMsgList(
        std::make_shared<std::vector<std::shared_ptr<msg::ActivityQuestMsgResponse>>>(
            std::vector<std::shared_ptr<msg::ActivityQuestMsgResponse>>{quest}));
    Route(440, list, 6);
    ASSERT_EQ(tasks->_tasks.size(), 1u);
    auto& row = *tasks->_tasks[0]->RefData();
    auto claim = row.GetEngineElementSceneObject(ChildChessGamePropTaskItem::kButton);
    ASSERT_TRUE(claim);
    EXPECT_TRUE(claim->activeInHierarchy());
    // The claim's answer carries just its type and the task's id. The screen has to find the row
    // by the id and update it without a new list.
    msg::ActivityQuestResponse claimed;
    claimed.set_RespType(1);
    claimed.set_QuestID(3101);
    Route(440, claimed, 6);
    EXPECT_TRUE(Shown(row, ChildChessGamePropTaskItem::kDoneMark));
    EXPECT_FALSE(claim->activeInHierarchy());
    // The swap of button and mark must leave the screen without layout faults such as the two
    // parts lying over each other.
    EXPECT_THAT(layouttest::LayoutFaults(tasks->gameObject()), ::testing::IsEmpty());
}

TEST_F(BoardScreenTest, TheTeamAndBossScreensActOnlyOnTheirKinds) {
    auto view = OpenBoard();
    ASSERT_TRUE(view);
    // The one answer holds both heirs and a boss, so that its kind alone decides which screen
    // takes it. A screen that went by the content would fill up wrongly.
    msg::QX8_MilitaryFlagResponse r;
    r.set_GeneralResponses(std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>(
        std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>{Child({81, 100}), Child({82, 90})}));
    auto boss = std::make_shared<msg::MilitaryFlagBossInfo>(3);
    boss->set_TarName(std::string("Chief"));
    boss->set_State(1);
    r.set_MilitaryBossList(
        std::make_shared<std::vector<std::shared_ptr<msg::MilitaryFlagBossInfo>>>(
            std::vector<std::shared_ptr<msg::MilitaryFlagBossInfo>>{boss}));
    // The heir team: a boss answer is not its kind.
    view->OnFunction(Board::kTeamCode);
    auto team = Opened<ChildChessGameTeamView>(Board::kTeamScreen);
    ASSERT_TRUE(team);
    // The heirs are in the answer, but under the bosses' kind: the team must stay empty and set no
    // marks.
    r.set_ReqType(kBoardBosses);
    Send(r, 6);
    EXPECT_TRUE(team->heirs_.empty());
    EXPECT_TRUE(marks->calls.empty());
    r.set_ReqType(kBoardTeam);
    Send(r, 6);
    EXPECT_EQ(team->heirs_.size(), 2u);
    EXPECT_EQ(marks->calls, (std::vector<int32_t>{47}));
    EXPECT_FALSE(marks->data) << "the team shows the marks without values";
    // Leaving the team screen must take the marks off again, or the heir icons elsewhere would
    // keep showing them.
    team->OnClose();
    Frames(10);
    EXPECT_EQ(marks->calls, (std::vector<int32_t>{47, -1}));
    // The boss list: a team answer is not its kind.
    view->OnFunction(Board::kBossCode);
    auto bosses = Opened<ChildChessGameBossDropView>(Board::kBossScreen);
    ASSERT_TRUE(bosses);
    // The kind is still that of the team from above, so the boss list must not touch it although a
    // boss is included.
    Send(r, 6);
    EXPECT_TRUE(bosses->items.empty());
    r.set_ReqType(kBoardBosses);
    Send(r, 6);
    ASSERT_EQ(bosses->items.size(), 1u);
    // The boss was given state 1, which the list shows as beaten.
    EXPECT_TRUE(Shown(*bosses->items[0]->RefData(), ChildChessGameBossDropItem::kBeatenMark));
}

}  // namespace
}  // namespace qx::features::heirs::test
