// A child's suit: the bag's tab choice and the slot level text; the equipment panel over real 405
// answers with the bag manager's events answered by a small bag of pieces (markers, the bag
// screen's tab and rows, putting on, the detail screen, the answers' animations); the child
// fight result's two sides and the comparison.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/QXUserInfo.h"
#include "battle/presentation/PresentationAreas.h"
#include "features/heirs/children/ChildEquips.h"
#include "features/heirs/children/ChildFightResult.h"
#include "features/heirs/tests/HeirsFixture.h"
#include "network/GameEventConst.h"
#include "protocol/ChildrenSuitInfo.h"
#include "protocol/FightPlayerData.h"
#include "protocol/QX8_ChildrenSuitRequest.h"
#include "protocol/QX8_ChildrenSuitResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/RpgFightResponse.h"
#include "state/gear/GearEvents.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"

namespace qx::features::heirs::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;

// Drives the suit equipment panel, its bag and detail screens, and the child fight result with
// hand-built records instead of a server. Suit feeds the panel an answer, a slot or button is
// pressed through OnFunction, and SuitSent drains the recorded requests to compare them as type,
// child id and piece instance. The panel's questions about the bag go through the event manager to
// two handlers that read the fixture's bag vector, so a test changes the bag simply by changing
// that vector. The fight result tests build a whole fight with Fight and read back which side,
// cards and buttons show.
BagPiece Piece(int32_t instance, int32_t part, int32_t suit, const std::string& name = "Cap") {
    auto p = std::make_shared<smsg::QX8_WuQiBagResponse>();
    p->set_Instance_id(instance);
    auto d = std::make_shared<smsg::QX8_WuQiDetailResponse>();
    d->set_Name(name);
    d->set_BodyPart(part);
    d->set_SuitPart(suit);
    d->set_Type(ChildEquipsPanel::EQUIP_TYPE);
    d->set_Trait(3);
    d->set_IconID(1003);
    p->set_Detail(d);
    return p;
}

TEST(ChildEquipRulesTest, TheBagOpensOnTheFirstSuitHoldingAFittingPiece) {
    // The order of the tabs decides, not the order of the bag: in the first case suit 30 comes
    // first among the pieces, yet tab 20 wins because it stands before 30 here.
    const SuitTabs tabs = {{10, "Iron"}, {20, "Jade"}, {30, "Gold"}};
    struct Case {
        const char* what;
        std::vector<BagPiece> pieces;
        int32_t part;
        std::optional<int32_t> tab;
    };
    // With no piece for body part 2 the choice falls back to the first tab, 10, so a bag always
    // opens on some tab as long as there is one.
    const Case cases[] = {
        {"a fitting piece in the second and third suit", {Piece(1, 2, 30), Piece(2, 2, 20)}, 2, 20},
        {"pieces of another body part only", {Piece(1, 3, 30)}, 2, 10},
        {"an empty bag", {}, 2, 10},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstFittingTab(tabs, c.pieces, c.part), c.tab) << c.what;
    // Without tabs there is nothing to fall back to, even though a fitting piece exists, and the
    // result is empty.
    EXPECT_EQ(FirstFittingTab({}, {Piece(1, 2, 10)}, 2), std::nullopt);
    // Level 0 is written as nothing on a slot, while the detail screen further down writes the
    // same level as +0.
    EXPECT_EQ(SlotLevelText(0), "");
    EXPECT_EQ(SlotLevelText(3), "+3");
}

// Builds one suit slot as the server sends it. Instance 0 stands for an empty slot: it gets its
// SuitFind resource (701 for slot 1) but no worn piece.
SuitSlotRecord Slot(int8_t index, int32_t instance, int32_t level = 0) {
    auto s = std::make_shared<smsg::ChildrenSuitInfo>(index);
    s->set_Instance_id(instance);
    s->set_Level(level);
    auto find = std::make_shared<smsg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    find->set_Resource_id(700 + index);
    s->set_SuitFind(find);
    if (instance) {
        auto worn = std::make_shared<smsg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        worn->set_Resource("Worn piece");
        auto d = std::make_shared<smsg::QX8_WuQiDetailResponse>();
        // The name carries brackets on purpose, so the detail test can see that they survive next
        // to the colour tags put around the name.
        d->set_Name("Helm [b]");
        d->set_Trait(2);
        d->set_IconID(1002);
        worn->set_WuqiDetail(d);
        s->set_ChildrenSuitResource(worn);
    }
    return s;
}

// Loads the panel under a bare root object and plays the bag manager's part. The handlers are
// members so that the very objects registered in SetUp can be handed back in TearDown.
class ChildEquipsTest : public HeirsFixture {
  protected:
    // Body part 2 has a piece in each suit, part 1 has one in suit 20 and part 3 has none. The
    // slot markers and the tab choice below rest on this spread.
    std::vector<BagPiece> bag = {Piece(501, 2, 20, "Jade boots"), Piece(502, 2, 10, "Iron boots"),
                                 Piece(503, 1, 20, "Jade helm")};
    // Answers whether the bag holds a piece for the body part in parameter 0. It walks the bag on
    // each call, so a piece pushed later counts at the next question.
    GameEventHandler haveEar{[this](const InputPtr& in) {
        const auto part = in->GetParam<int32_t>(0);
        bool have = false;
        for (const auto& p : bag) have = have || p->get_Detail()->get_BodyPart() == part;
        return std::make_shared<OutEventParam>(std::vector<std::any>{have});
    }};
    // Answers with the pieces of the suit in parameter 1, whatever their body part: suit 20 gives
    // both 501 and 503.
    GameEventHandler suiteEar{[this](const InputPtr& in) {
        const auto suit = in->GetParam<int32_t>(1);
        auto list = std::make_shared<std::vector<EquipBagEntry>>();
        for (const auto& p : bag)
            if (p->get_Detail()->get_SuitPart() == suit) list->push_back(p);
        return std::make_shared<OutEventParam>(std::vector<std::any>{EquipBagList(list)});
    }};
    Ref<engine::GameObject> root;
    Ref<ChildEquipsPanel> panel;

    void SetUp() override {
        HeirsFixture::SetUp();
        // The panel, both screens it opens and one more template have to be with the loader before
        // the component is loaded below.
        for (int32_t id : {ChildEquipsPanel::TemplateId, ChildEquipBagView::SceneId,
                           EquipDetailView::SceneId, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        auto& bus = GameEventManager::Instance();
        // The handlers go in before the panel loads, so a question it asks from then on finds an
        // answer.
        bus.Register(GameEventConst::HAVE_PART_EQUIP, haveEar);
        bus.Register(GameEventConst::GET_EQUIP_ALL_TYPE_SUITE, suiteEar);
        root = engine::GameObject::Create("Root");
        // The panel arrives through the callback, possibly some frames later. The frames run after
        // this give it time, and each test still asserts that it came.
        Utils::LoadComponent<ChildEquipsPanel>(ChildEquipsPanel::TemplateId,
                                               Ref<engine::Transform>(&root->transform()),
                                               [this](Ref<ChildEquipsPanel> p) { panel = p; });
        Frames(4);
        // Whatever was sent during the setup is thrown away, so the first SuitSent of a test sees
        // just what the test caused.
        feed::DropRequests();
    }
    void TearDown() override {
        auto& bus = GameEventManager::Instance();
        // Both handlers capture this, so they have to leave the event manager before the fixture
        // is gone.
        bus.UnRegister(GameEventConst::HAVE_PART_EQUIP, haveEar);
        bus.UnRegister(GameEventConst::GET_EQUIP_ALL_TYPE_SUITE, suiteEar);
        if (root) engine::Destroy(Ref<engine::Object>(root));
        // The destroyed root gets frames to go away while the base fixture is still up.
        Frames(2);
        HeirsFixture::TearDown();
    }
    // Takes the recorded requests and keeps the suit ones as (type, child id, instance). Taking
    // empties the record, so two calls in a row do not see the same request twice, and requests of
    // other kinds are dropped along the way.
    static std::vector<std::tuple<int, int, int>> SuitSent() {
        std::vector<std::tuple<int, int, int>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ChildrenSuitRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_GeneralId(), r->get_Instance_id());
        return out;
    }
    // Sends the panel a suit answer of the given kind. Tabs adds the two suit buttons 10 and 20.
    // For attrs, no value leaves the attribute list unset, while an empty vector sets an empty
    // list, which is what makes the panel show its no-rows mark.
    static void Suit(int8_t kind, std::vector<SuitSlotRecord> slots, bool tabs = false,
                     std::optional<std::vector<std::pair<std::string, std::string>>> attrs = {}) {
        msg::QX8_ChildrenSuitResponse r(kind);
        r.set_ChildrenSuitInfoList(std::make_shared<std::vector<SuitSlotRecord>>(std::move(slots)));
        if (tabs) {
            auto m = std::make_shared<OrderedMap<int32_t, std::string>>();
            (*m)[10] = "Iron";
            (*m)[20] = "Jade";
            r.set_SuitButton(m);
        }
        if (attrs) {
            auto list =
                std::make_shared<std::vector<std::shared_ptr<smsg::ChildrenSuitAttributesAll>>>();
            for (const auto& [title, desc] : *attrs) {
                auto a = std::make_shared<smsg::ChildrenSuitAttributesAll>();
                a->set_Title(title);
                a->set_Desc(desc);
                list->push_back(a);
            }
            r.set_AttrList(list);
        }
        Answer(ChildEquipsPanel::kSuitResponse, r);
    }
    static bool Playing(const Ref<ChildEquipsSlotItem>& s, int32_t tween) {
        return Ext::IsPlayingAnimation(*s->RefData(), tween);
    }
};

TEST_F(ChildEquipsTest, SlotsShowTheirPieceOrWhetherTheBagHoldsOne) {
    ASSERT_TRUE(panel);
    panel->Init(Child({8101, 100}));
    // Init by itself asks for the suit: type 0, the child's id and no piece.
    EXPECT_EQ(SuitSent(), (std::vector<std::tuple<int, int, int>>{{0, 8101, 0}}));
    Suit(0, {Slot(1, 900, 2), Slot(2, 0), Slot(3, 0)}, true,
         std::vector<std::pair<std::string, std::string>>{});
    auto& pt = *panel->RefData();
    EXPECT_TRUE(Shown(pt, ChildEquipsPanel::kNoRows)) << "an empty attribute list";
    struct Case {
        int32_t index;
        bool icon, have, none;
        const char* level;
    };
    // Slot 1 wears a piece of level 2. Slots 2 and 3 are both empty and differ only in the bag:
    // part 2 has boots there, part 3 has nothing.
    const Case cases[] = {
        {1, true, false, false, "+2"}, {2, false, true, false, ""}, {3, false, false, true, ""}};
    for (const auto& c : cases) {
        auto slot = panel->SlotOf(c.index);
        ASSERT_TRUE(slot) << c.index;
        auto& t = *slot->RefData();
        EXPECT_EQ(Shown(t, ChildEquipsSlotItem::kIcon), c.icon) << c.index;
        EXPECT_EQ(Shown(t, ChildEquipsSlotItem::kHave), c.have) << c.index;
        EXPECT_EQ(Shown(t, ChildEquipsSlotItem::kNone), c.none) << c.index;
        EXPECT_EQ(Text(t, ChildEquipsSlotItem::kLevel), c.level) << c.index;
    }
    // The bag gains a piece for body part 3: its slot's markers follow.
    bag.push_back(Piece(504, 3, 10));
    // The piece must be in the bag before this event goes out, because the marker is decided by
    // asking the handler again, and that reads the bag as it is now.
    GameEventManager::Instance().Dispatch(
        GameEventConst::REFRESH_EQUIP_UI,
        std::make_shared<InputEventParam>(
            std::vector<std::any>{EquipBagEntry(bag.back()), CharacterEquipOperation::Add}));
    EXPECT_TRUE(Shown(*panel->SlotOf(3)->RefData(), ChildEquipsSlotItem::kHave));
    EXPECT_FALSE(Shown(*panel->SlotOf(3)->RefData(), ChildEquipsSlotItem::kNone));
}

TEST_F(ChildEquipsTest, AnEmptySlotOpensTheBagOnItsSuitAndAPutOnClosesIt) {
    ASSERT_TRUE(panel);
    panel->Init(Child({8101, 100}));
    Suit(0, {Slot(1, 0), Slot(2, 0)}, true);
    // Drops the request made by Init, so that the put-on is the one request left to compare at the
    // end.
    feed::DropRequests();
    // Pressing an empty slot leads to the bag screen. For slot 2 the first tab with a matching
    // piece is 10, through piece 502.
    panel->SlotOf(2)->OnFunction(0);
    auto bagView = Opened<ChildEquipBagView>(ChildEquipBagView::SceneId, 10);
    ASSERT_TRUE(bagView);
    EXPECT_EQ(bagView->shownSuit, 10) << "Iron, the first tab with boots";
    std::vector<std::string> names;
    // Rows can stay in the list while hidden, so the inactive ones are left out of the comparison.
    for (const auto& row : bagView->equipSuiteItems)
        if (row->gameObject().activeSelf())
            names.push_back(Text(*row->RefData(), EquipSuiteItem::kName));
    EXPECT_EQ(names, (std::vector<std::string>{"Iron boots"}));
    // The tab buttons use the suit number as their code, the same key the answer gave in its
    // button map.
    bagView->ButtonClick(20);
    ASSERT_FALSE(bagView->equipSuiteItems.empty());
    EXPECT_EQ(Text(*bagView->equipSuiteItems[0]->RefData(), EquipSuiteItem::kName), "Jade boots")
        << "body part 2 only: not the helm";
    bagView->equipSuiteItems[0]->OnFunction(1);
    Frames(5);
    EXPECT_FALSE(Stack().Get<ChildEquipBagView>(ChildEquipBagView::SceneId));
    // Pressing the row of Jade boots sends type 1 with its instance 501, and the bag screen has
    // closed by itself within the frames above.
    EXPECT_EQ(SuitSent(), (std::vector<std::tuple<int, int, int>>{{1, 8101, 501}}));

    // The answer to the put-on plays the slot's animation.
    Suit(1, {Slot(2, 501, 0)});
    EXPECT_TRUE(Playing(panel->SlotOf(2), ChildEquipsSlotItem::kPutOnTween));
    EXPECT_TRUE(Shown(*panel->SlotOf(2)->RefData(), ChildEquipsSlotItem::kIcon));
}

TEST_F(ChildEquipsTest, AWornPieceOpensItsDetailWhichUpgradesAndTakesOff) {
    ASSERT_TRUE(panel);
    panel->Init(Child({8101, 100}));
    // One worn piece is enough here, and no tabs are sent because the bag is not opened in this
    // test.
    Suit(0, {Slot(1, 900, 0)});
    feed::DropRequests();
    // The same press that opens the bag on an empty slot opens the detail on a worn one.
    panel->SlotOf(1)->OnFunction(0);
    auto detail = Opened<EquipDetailView>(EquipDetailView::SceneId, 10);
    ASSERT_TRUE(detail);
    auto& t = *detail->RefData();
    EXPECT_EQ(Text(t, EquipDetailView::kLevel), "+0") << "the detail shows level 0";
    EXPECT_EQ(Text(t, EquipDetailView::kName), "[5ee36a]Helm [b][-]")
        << "the trait's colour around the name, its markup kept";
    // Code 2 asks for an upgrade, sent as type 6 with the worn instance. The detail stays open,
    // which the next answer relies on.
    detail->OnFunction(2);
    EXPECT_EQ(SuitSent(), (std::vector<std::tuple<int, int, int>>{{6, 8101, 900}}));
    // One answer reaches two places: the slot plays its upgrade animation and the open detail
    // rewrites its level from 0 to 1.
    Suit(6, {Slot(1, 900, 1)});
    EXPECT_TRUE(Playing(panel->SlotOf(1), ChildEquipsSlotItem::kUpgradeTween));
    EXPECT_EQ(Text(t, EquipDetailView::kLevel), "+1") << "the open detail follows the upgrade";
    // Code 1 takes the piece off, sent as type 2, and closes the detail without waiting for an
    // answer.
    detail->OnFunction(1);
    Frames(5);
    EXPECT_EQ(SuitSent(), (std::vector<std::tuple<int, int, int>>{{2, 8101, 900}}));
    EXPECT_FALSE(Stack().Get<EquipDetailView>(EquipDetailView::SceneId));
    // Another kind only rebinds.
    Suit(4, {Slot(1, 0)});
    EXPECT_FALSE(Shown(*panel->SlotOf(1)->RefData(), ChildEquipsSlotItem::kIcon));
    // The panel's three buttons each send one request without a piece. SuitSent empties the record
    // in each round, so a leftover from the round before would show up as an extra entry.
    for (auto [code, kind] : {std::pair{100, 5}, {101, 4}, {102, 3}}) {
        panel->OnFunction(code);
        EXPECT_EQ(SuitSent(), (std::vector<std::tuple<int, int, int>>{{kind, 8101, 0}})) << code;
    }
}

// ---- the child fight result

std::shared_ptr<smsg::FightPlayerData> Player(const std::string& name, std::optional<int32_t> id) {
    auto p = std::make_shared<smsg::FightPlayerData>();
    p->set_Player_name(name);
    // Without an id the field stays unset instead of becoming 0, which is how a fight without a
    // comparison is built.
    if (id) p->set_Player_userId(*id);
    p->set_Player_icon(5);
    return p;
}

class ChildFightResultTest : public HeirsFixture {
  protected:
    void RegisterFeature() override {
        // The base registration stays and the battle result screens are added to it, since the
        // result view under test needs them.
        HeirsFixture::RegisterFeature();
        battle::presentation::results::Register();
    }
    void SetUp() override {
        HeirsFixture::SetUp();
        for (int32_t id : {ChildFightResultView::SceneId, 9999998})
            loader->Add(id, uitest::ContentTemplate(id));
        loader->Add(100030006, kRecordingCardTemplate);
        // The role name equals the attacker's name in Fight, so the attacker is the player's own
        // side.
        QXUserInfo::GameRoleName() = "Lord Ash";
    }
    // Builds a child fight seen from the attacker: state 1 is a win and 0 a loss. The attacker
    // brings two children and the target three, so the number of cards alone tells which side is
    // shown.
    static std::shared_ptr<smsg::RpgFightResponse> Fight(int8_t state, bool awards,
                                                         std::optional<int32_t> targetId) {
        auto f = std::make_shared<smsg::RpgFightResponse>();
        f->set_Fight_state(state);
        f->set_IsChildFight(true);
        f->set_AttackerData(Player("Lord Ash", 1));
        f->set_TargetData(Player("Rival [b]", targetId));
        auto side = [](std::vector<int32_t> ids) {
            auto l = std::make_shared<std::vector<std::shared_ptr<smsg::QX8_GeneralResponse>>>();
            for (int32_t id : ids) l->push_back(Child({id, 10}));
            return l;
        };
        f->set_Attacker_generalList(side({1, 2}));
        f->set_Target_generalList(side({3, 4, 5}));
        // The award list stays unset unless asked for, so a win without awards can be told from a
        // win with them.
        if (awards) {
            auto r = std::make_shared<smsg::QX8_ResourceResponse>(static_cast<int8_t>(1));
            f->set_ListAward(
                std::make_shared<std::vector<std::shared_ptr<smsg::QX8_ResourceResponse>>>(
                    std::vector<std::shared_ptr<smsg::QX8_ResourceResponse>>{r}));
        }
        return f;
    }
};

TEST_F(ChildFightResultTest, AWinShowsTheAttackerAndALossTheTarget) {
    struct Case {
        int8_t state;
        bool win;
        const char* name;
        size_t cards;
        bool own;
    };
    // Both cases carry awards, so hiding them on the loss comes from the result and not from a
    // missing list.
    const Case cases[] = {{1, true, "Lord Ash", 2, true}, {0, false, "Rival [b]", 3, false}};
    for (const auto& c : cases) {
        auto view = Open<ChildFightResultView>(ChildFightResultView::SceneId);
        ASSERT_TRUE(view);
        view->SetQXThriftData(Fight(c.state, true, 2));
        Frames(5);
        auto& t = *view->RefData();
        EXPECT_EQ(Shown(t, ChildFightResultView::kWin), c.win);
        EXPECT_EQ(Shown(t, ChildFightResultView::kLoss), !c.win);
        // The label may hold markup of its own. Stripping it must still leave "Rival [b]" whole,
        // so brackets typed by a player have to be written in a way that keeps them from being
        // read as tags.
        EXPECT_EQ(widgets::StripMarkup(Text(t, ChildFightResultView::kName)), c.name)
            << "the name is shown as typed";
        EXPECT_EQ(Ext::GetColor(t, ChildFightResultView::kName),
                  c.own ? Utils::GetMineNameColor() : Utils::GetOtherNameColor());
        size_t shown = 0;
        // Adds 1 for an active card and 0 for a hidden one, so spare cards in the list do not
        // matter.
        for (const auto& card : view->gradingGeneralItems) shown += card->gameObject().activeSelf();
        EXPECT_EQ(shown, c.cards);
        EXPECT_EQ(Shown(t, ChildFightResultView::kAwards), c.win) << "awards only on a win";
        EXPECT_TRUE(Shown(t, ChildFightResultView::kCompare));
        // The stack is emptied between the cases, so the second result opens a new screen instead
        // of meeting the first one.
        Stack().ClearAll();
        Frames(3);
    }
}

TEST_F(ChildFightResultTest, TheComparisonNeedsBothUserIds) {
    // Both fights have an attacker id of 1, and only the target's id differs between them.
    EXPECT_TRUE(CompareSides(*Fight(1, false, 2)));
    EXPECT_FALSE(CompareSides(*Fight(1, false, std::nullopt)));
    auto view = Open<ChildFightResultView>(ChildFightResultView::SceneId);
    ASSERT_TRUE(view);
    view->SetQXThriftData(Fight(1, false, std::nullopt));
    Frames(5);
    EXPECT_FALSE(Shown(*view->RefData(), ChildFightResultView::kCompare));
    EXPECT_FALSE(Shown(*view->RefData(), ChildFightResultView::kAwards)) << "a win without awards";
}

TEST_F(ChildFightResultTest, EachPageLoadsOnceAndIsReused) {
    // The two pages are templates of their own, loaded on demand, so they are registered here and
    // not in the common setup.
    for (int32_t id :
         {ChildFightResultView::kCountPageTemplate, ChildFightResultView::kLogPageTemplate})
        loader->Add(id, uitest::ContentTemplate(id));
    auto view = Open<ChildFightResultView>(ChildFightResultView::SceneId);
    ASSERT_TRUE(view);
    view->SetQXThriftData(Fight(1, false, 2));
    Frames(3);
    // Counts how often the loader was asked for a template, which shows a second load even when
    // the screen looks the same.
    const auto loads = [&](int32_t id) {
        int n = 0;
        for (const auto& [asked, type] : loader->requests) n += asked == id;
        return n;
    };
    // Three presses arrive before a single frame runs. The first starts loading the count page and
    // the other two fall away. They are not queued either: after five frames the log page has
    // still not been asked for.
    view->OnFunction(1);
    view->OnFunction(1);
    view->OnFunction(3);
    Frames(5);
    EXPECT_EQ(loads(ChildFightResultView::kCountPageTemplate), 1) << "a second press while loading";
    EXPECT_EQ(loads(ChildFightResultView::kLogPageTemplate), 0) << "nothing while a page loads";
    ASSERT_TRUE(view->resultCountPage);
    // The page is given the very fight the screen holds, not one of its own.
    EXPECT_EQ(view->resultCountPage->QXThriftData(), view->QXThriftData());
    // With the count page in place the same press now goes through, and the frames let the log
    // page finish before the next presses.
    view->OnFunction(3);
    Frames(5);
    // Both pages exist by now, so switching there and back adds no load, and the page pressed last
    // is the one left active.
    view->OnFunction(1);
    view->OnFunction(3);
    Frames(5);
    EXPECT_EQ(loads(ChildFightResultView::kCountPageTemplate), 1);
    EXPECT_EQ(loads(ChildFightResultView::kLogPageTemplate), 1);
    EXPECT_TRUE(view->resultLogPage && view->resultLogPage->gameObject().activeSelf());
}

}  // namespace
}  // namespace qx::features::heirs::test
