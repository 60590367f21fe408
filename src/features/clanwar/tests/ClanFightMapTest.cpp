/*
 * Drives the clan war map through stepped frames, with its point menu, battle, result and marching
 * avatar, and checks what the screens show and which requests they file. Open loads the map and
 * waits for its nodes, SendMap and SendDetails deliver answers through the response parser, Tap
 * and Click press buttons, and Sent takes the requests that came of it. Sent also empties the
 * feed, so a bare call to it clears what earlier steps filed. The controller, player attributes,
 * resolution and stored preferences are shared between tests, which is why tests set or restore
 * the ones they depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "engine/Camera.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/battle/ClanFightBattleResultView.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "features/clanwar/battle/ClanFightFlagItem.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/controller/ClanFightGarrisonCtrl.h"
#include "features/clanwar/court/ClanFightLeaderView.h"
#include "features/clanwar/map/ClanFightHelpTag.h"
#include "features/clanwar/map/ClanFightMapItem.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "features/clanwar/map/ClanFightPlayerAvata.h"
#include "features/clanwar/map/ClanFightPointMenu.h"
#include "features/clanwar/tests/ElementReads.h"
#include "features/clanwar/texts/WarTexts.h"
#include "features/clanwar/troops/ClanFightTroopListView.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/ResponseParseHelper.h"
#include "protocol/ClanFightPointLeader.h"
#include "protocol/ClanPointUpdateInfo.h"
#include "protocol/QX8_ClanFightGarrisonRequest.h"
#include "protocol/QX8_ClanFightGarrisonResponse.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/TroopsAction.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/ContentScreenFixture.h"
#include "shell/tests/LentChat.h"
#include "shell/tutorial/GuideManager.h"
#include "state/player/PlayerMgr.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/HintLog.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/QXPlayerItem.h"
#include "utility/QXPrefs.h"
#include "widgets/DragDrop.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = ClanFightMapView;
using Menu = ClanFightPointMenu;
using Item = ClanFightMapItem;

// War gives base 101 to this clan, and the fixture sets it as the player's own, so points of clan
// 1 are the player's side in these tests.
constexpr int32_t kSelfClan = 1, kSelfUser = 90301;

// Type 1 is a base and type 2 a town. State, time and cool-down are left unset, so a test that
// needs a countdown sets it itself. The name built here is the text that later checks look for.
PointPtr Point(int32_t id, int32_t clan, int32_t type = 2) {
    auto p = std::make_shared<msg::ClanFightPointResponse>(id);
    p->set_Clan_id(clan);
    p->set_PointType(type);
    p->set_PointName("Point " + std::to_string(id));
    p->set_Npc_num(4);
    p->set_Npc_max_num(8);
    return p;
}

// The icon number is read back from the leader card once the leader holds a point.
std::shared_ptr<msg::ClanFightPointLeader> Leader(int32_t point, const std::string& name) {
    auto l = std::make_shared<msg::ClanFightPointLeader>(point);
    l->set_PlayerName(name);
    l->set_HeadIcon(1001);
    return l;
}

// The template's twelve points: bases 101-103 of clans 1-3, towns 104-112 in turn.
std::vector<PointPtr> War() {
    // A point's index is its id less 101, so war[4] is 105. A town's clan is 1 + id % 3: 104
    // leaves 2 and goes to clan 3, 105 leaves 0 and goes to the player's clan 1, and 106 leaves 1
    // and goes to clan 2.
    std::vector<PointPtr> out;
    for (int32_t id = 101; id <= 112; ++id)
        out.push_back(Point(id, id <= 103 ? id - 100 : 1 + id % 3, id <= 103 ? 1 : 2));
    return out;
}

// The value takes the way of an attribute update, so whoever listens to that attribute is told. A
// change of station set here while the map is open therefore starts the march.
void SetAttribute(int32_t id, int32_t value) {
    auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(id));
    r->set_Attribute_value(value);
    PlayerMgr::Instance().Update(id, r);
}

// Opens the war map and plays the server's part. Battles, results and other screens come from
// templates that a test adds to the loader before it needs them; the map and the battle are added
// for all.
class ClanFightMapTest : public shell::test::ContentScreenFixture {
  protected:
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        // The response types, the parse helper and the parser are set up before a test delivers
        // its first framed message, which needs them to be decoded and handed on.
        feed::UseContentResponseTypes();
        ResponseParseHelper::Instance();
        dispatch::ResponseParser::Create();
        loader->Add(View::SceneId, uitest::ContentTemplate(View::SceneId));
        loader->Add(ClanFightBattleView::SceneId,
                    uitest::ContentTemplate(ClanFightBattleView::SceneId));
        QXUserInfo::GameUserId() = kSelfUser;
        // Attributes are kept by PlayerMgr beyond a single test, so level, clan and both station
        // values get the same start each time, with no station.
        SetAttribute(ClanFightCtrl::PlayerLevel, 60);
        SetAttribute(ClanFightCtrl::PlayerClan, kSelfClan);
        SetAttribute(ClanFightCtrl::MyPointAttribute, 0);
        SetAttribute(ClanFightCtrl::StationedPointAttribute, 0);
    }
    void TearDown() override {
        Stack().ClearAll();
        Frames();
        // The requests are dropped after the screens are cleared, because closing the map files
        // its ExitMap.
        feed::DropRequests();
        SceneFixture::TearDown();
    }

    // Waits twice: first for the screen, then for its nodes, which are built over several frames.
    // The map enters the war only after them, so a test that calls Open finds the EnterMap request
    // already filed.
    Ref<View> Open() {
        Ref<View> got;
        Stack().LoadAsync(
            View::SceneId,
            [&got](SceneMgr::Viewer viewer) { got = Ref<View>(dynamic_cast<View*>(viewer.Get())); },
            false, false);
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        ::qx::testing::StepUntil([&] { return got && got->NodesBuilt(); }, 10, scenetest::kFrame);
        return got;
    }
    // A 353 framed and decoded as it arrives, to whoever handles it (the controller, while the
    // map has entered the war).
    static void Deliver(const MapRecord& r) {
        const auto decoded = feed::Frame({{ClanFightCtrl::kMapResponse, &r}});
        ASSERT_EQ(decoded.size(), 1u);
        // The helper passes the message to the handlers registered for its id. While no map has
        // entered the war there are none, and the message has no effect.
        ResponseParseHelper::Instance().OnParse(*decoded.front());
    }
    // Kind 0 carries the whole map. Kind 3 updates the points it lists and leaves the others as
    // they are.
    static void SendMap(std::vector<PointPtr> points, int8_t kind = 0) {
        MapRecord r;
        r.set_RespType(kind);
        r.set_PointList(std::make_shared<std::vector<PointPtr>>(std::move(points)));
        Deliver(r);
    }
    // This is the answer a tapped point waits for: it fills the menu and ends the wait.
    static void SendDetails(const PointPtr& point) {
        MapRecord r;
        r.set_RespType(ClanFightCtrl::PointMenu);
        r.set_ClanFightPointResponse(point);
        Deliver(r);
    }
    // The kinds and points of the 189 requests sent since the last call.
    static std::vector<std::pair<int8_t, int32_t>> Sent() {
        std::vector<std::pair<int8_t, int32_t>> out;
        // Taking the requests empties the feed, including requests of other types, which are
        // passed over here.
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_Point_id());
        return out;
    }
    // Fires the button's trigger directly, so whatever lies over the button does not stop it. The
    // test of the menu's back uses SimulatedInput, where covering counts.
    static void Click(const Ref<engine::GameObject>& button) {
        ASSERT_TRUE(button);
        auto trigger = button->GetComponent<QXUIEventTrigger>();
        ASSERT_TRUE(trigger);
        trigger->HandleTriggers(QXUIEventTrigger::EventType::OnClick);
    }
    // A tap on the point's node button, then the frames the map takes to bring it into view.
    void Tap(const Ref<View>& view, int32_t point) {
        auto item = view->GetPoint(point);
        ASSERT_TRUE(item && item->RefData());
        Click(item->RefData()->GetEngineElementSceneObject(Item::kButton));
        Frames(30);
    }
    static std::string Text(const Ref<Item>& item, int32_t id) {
        return Ext::GetText(*item->RefData(), id);
    }
    static std::string MenuText(const Ref<Menu>& menu, int32_t id) {
        return Ext::GetText(*menu->RefData(), id);
    }
    // An empty reference counts as hidden, so a marker that was not created and one that is
    // switched off read the same.
    static bool Active(const Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
};

using Requests = std::vector<std::pair<int8_t, int32_t>>;

// Entering and leaving the war are each one request without a point, filed once the nodes stand
// and when the screen closes.
TEST_F(ClanFightMapTest, TheMapBuildsItsNodesThenEntersAndLeavesTheWar) {
    auto view = Open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->NodesBuilt());
    for (int32_t id = 101; id <= 112; ++id) EXPECT_TRUE(view->GetPoint(id)->GetMenuRoot()) << id;
    // The request is filed before a map record has come; Inited turns true only with that record
    // below.
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::EnterMap, 0}}));
    EXPECT_TRUE(ClanFightCtrl::Instance().Entered());
    SendMap(War());
    EXPECT_TRUE(view->Inited());
    EXPECT_EQ(Text(view->GetPoint(107), Item::kName), "Point 107");
    // The bar holds the map's function group, the highest id first: a key for each of the
    // map's screens.
    std::vector<std::string> bar;
    for (const auto& b : view->Bar()) bar.push_back(b->gameObject().name());
    std::vector<std::string> keys;
    // A key names its row by adding 68070000, so key 110 is the row Function68070110. The list is
    // in the order the bar shows, which makes this a check of the sorting as well.
    for (int32_t key : {202, 201, 112, 111, 110, 109, 108, 107, 106, 105, 104, 103, 102, 101, 100})
        keys.push_back("Function" + std::to_string(68070000 + key));
    EXPECT_EQ(bar, keys);
    Stack().ClearAll();
    Frames();
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::ExitMap, 0}}));
    EXPECT_FALSE(ClanFightCtrl::Instance().Entered());
}

// The war's ground lies under the whole map, on the design screen and on wider ones.
TEST_F(ClanFightMapTest, TheMapsGroundPictureFillsTheScreen) {
    // The design size comes first, then a screen of the same height and greater width, where a
    // picture of fixed width would leave the sides bare.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetResolution(w, h);
        auto view = Open();
        ASSERT_TRUE(view);
        auto ground = view->transform().Find("Backdrop");
        ASSERT_TRUE(ground);
        auto sprite = ground->gameObject().GetComponent<widgets::Sprite>();
        ASSERT_TRUE(sprite);
        // A picture (the art's tests hold every named sprite to be drawn in an atlas).
        EXPECT_EQ(sprite->spriteName(), "war_ground");
        const auto cover = layouttest::ShownParts(ground->gameObject());
        ASSERT_FALSE(cover.empty());
        EXPECT_TRUE(layouttest::CoversScreen(cover.front())) << cover.front().box.Text();
        Stack().ClearAll();
        Frames(3);
    }
    // Later tests count on the design resolution, which is shared by the run.
    engine::Screen::SetResolution(1280, 720);
}

// The map's close leaves it as the back key does: the war is left and the screen goes.
TEST_F(ClanFightMapTest, TheMapsCloseLeavesTheWarLikeTheBackKey) {
    auto view = Open();
    ASSERT_TRUE(view);
    SendMap(War());
    // Clears the EnterMap request, so that the list checked after the close holds only what the
    // close filed.
    Sent();
    auto close = view->transform().Find("Close");
    ASSERT_TRUE(close);
    Click(Ref<engine::GameObject>(&close->gameObject()));
    Frames(5);
    const auto open = Stack().OpenScreens();
    EXPECT_EQ(std::count(open.begin(), open.end(), View::SceneId), 0);
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::ExitMap, 0}}));
    EXPECT_FALSE(ClanFightCtrl::Instance().Entered());
}

// A map closed with a point's menu open leaves no listener of its own behind: the next map is
// the only one told of the war's events and the player's station.
TEST_F(ClanFightMapTest, AClosedMapLeavesNoListenerBehind) {
    using E = GameEventConst;
    const std::vector<int32_t> events = {E::ClanFight_Init,
                                         E::ClanFight_Update_Alliance,
                                         E::ClanFight_ForceOpen_KingList,
                                         E::ClanFight_Update_FightState,
                                         E::ClanFight_Update_Point,
                                         E::ClanFight_Update_Notice,
                                         E::QX9_MAP_TANK_MOVE};
    const std::vector<int32_t> attributes = {ClanFightCtrl::MyPointAttribute,
                                             ClanFightCtrl::StationedPointAttribute};
    // Counts the handlers for each event and each attribute, in a fixed order, so two calls can be
    // compared as a whole.
    const auto listeners = [&] {
        std::vector<size_t> out;
        for (int32_t id : events) out.push_back(GameEventManager::Instance().Count(id));
        for (int32_t id : attributes) out.push_back(PlayerMgr::Instance().ListenerCount(id));
        return out;
    };
    // Other parts of the program may already listen to these events, so the counts are compared
    // with this start and not with zero.
    const auto before = listeners();
    std::vector<size_t> opened;
    // A listener left behind by the first map would raise the counts while the second is open, and
    // again after it has closed.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        auto view = Open();
        ASSERT_TRUE(view);
        SendMap(War());
        // The menu is opened and filled as well, so that what it registers is part of the counts.
        ASSERT_TRUE(view->MoveToPoint(105));
        Frames(30);
        SendDetails(Point(105, 2));
        ASSERT_TRUE(view->GetMenu()->gameObject().activeSelf());
        if (opening == 1) {
            // The first opening sets the measure for the second. The check that it differs from
            // the start keeps the test from passing with a map that listens to nothing.
            opened = listeners();
            ASSERT_NE(opened, before) << "the open map listens";
        }
        EXPECT_EQ(listeners(), opened);
        Stack().ClearAll();
        Frames(5);
        Sent();
        EXPECT_EQ(listeners(), before);
    }
}

// The mark over the point the player is stationed at says so in words, clear of the point's own
// name and button: a bare dark box there read as a picture that did not load.
TEST_F(ClanFightMapTest, TheStationMarkSaysInWordsWhereThePlayerIsStationed) {
    // The station is set before the map opens, so the mark stands there with the first record and
    // no march comes before it.
    SetAttribute(ClanFightCtrl::StationedPointAttribute, 105);
    auto view = Open();
    ASSERT_TRUE(view);
    SendMap(War());
    Frames(5);
    auto tip = view->RefData()->GetEngineElementSceneObject(View::kStationTip);
    ASSERT_TRUE(tip && tip->activeInHierarchy());
    // Gathers the boxes of the drawn text, not those of the label widgets, and passes over labels
    // that are hidden or empty.
    std::vector<layouttest::Box> words;
    for (const auto& label : tip->GetComponentsInChildren<widgets::Label>())
        if (label->gameObject().activeInHierarchy() && !label->text().empty())
            words.push_back(layouttest::TextBox(*label));
    ASSERT_FALSE(words.empty()) << "the mark has no words";
    auto point = view->GetPoint(105)->RefData();
    for (int32_t part : {Item::kName, Item::kButton}) {
        auto w = point->GetEngineElement<widgets::Widget>(part);
        ASSERT_TRUE(w);
        // The widget's own rectangle is turned into world space, where the text boxes are, before
        // the two are compared.
        const auto [lo, hi] = w->LocalRect();
        const auto box = layouttest::WorldBox(*w, lo, hi);
        for (const auto& text : words)
            EXPECT_FALSE(text.Overlaps(box))
                << part << ": " << text.Text() << " over " << box.Text();
    }
}

// Two things the map listens to from outside its own screen: the tutorial's latest guide id and
// the start and end of drags.
TEST_F(ClanFightMapTest, TheGuideMarkFollowsTheGuideIdAndADragHidesTheStationTipsPart) {
    auto& guide = shell::tutorial::GuideManager::Instance();
    const int32_t before = guide.LastestGuidId();
    // Set before the map opens, so the first check covers a map that learns of an id it was not
    // there to hear.
    guide.SetLastestGuidId(View::kGuideShown + 5);
    auto view = Open();
    ASSERT_TRUE(view);
    const auto mark = [&view] {
        return view->RefData()->GetEngineElementSceneObject(View::kGuideObject)->activeSelf();
    };
    EXPECT_TRUE(mark()) << "told the guide id at the start";
    // The boundary itself does not count: at kGuideShown the mark is hidden, and at one more it
    // shows.
    for (int32_t id : {View::kGuideShown, View::kGuideShown + 1, 11000}) {
        guide.SetLastestGuidId(id);
        EXPECT_EQ(mark(), id > View::kGuideShown) << id;
    }

    // The station tip shows; a dragged item hides its part 3 while the drag lasts.
    auto tip = view->RefData()->GetEngineElementSceneObject(View::kStationTip);
    ASSERT_TRUE(tip);
    tip->SetActive(true);
    const auto part = [&tip] {
        return tip->GetComponent<QXRefData>()->GetEngineElementSceneObject(3)->activeSelf();
    };
    ASSERT_TRUE(part());
    auto dragged = engine::GameObject::Create("Dragged");
    // The dragged item is no part of the map. The drag events are static, so a drag started
    // elsewhere in the scene reaches the map too.
    auto item = dragged->AddComponent<widgets::DragDropItem>();
    item->OnTouchPress(true);
    // The press alone is not a drag; the move of 40 units starts it, and the release ends it.
    item->OnTouchDrag({40, 0});
    ASSERT_TRUE(item->isDragging());
    EXPECT_FALSE(part());
    item->OnTouchPress(false);
    EXPECT_TRUE(part());
    // A hidden tip is left alone.
    tip->SetActive(false);
    item->OnTouchPress(true);
    item->OnTouchDrag({40, 0});
    item->OnTouchPress(false);
    tip->SetActive(true);
    EXPECT_TRUE(part());

    // Closed, the map stops listening to both.
    Stack().ClearAll();
    Frames();
    // The lists are static and outlive the screen, so an entry left here would be called for a map
    // that is gone.
    EXPECT_TRUE(widgets::DragDropItem::AnyDragStart().empty());
    EXPECT_TRUE(widgets::DragDropItem::AnyDragEnd().empty());
    // The guide manager is shared, so the id it had before the test is put back.
    guide.SetLastestGuidId(before);
    // The item was created outside the screen stack, so ClearAll did not remove it.
    engine::Destroy(engine::Ref<engine::Object>(dragged.Get()));
}

// Three rows of the bar are run in turn, each with the screen it opens and the requests that
// screen files.
TEST_F(ClanFightMapTest, TheBarOpensTheClanTroopsOutOfTheStationAndTheWarsBanner) {
    using List = ClanFightTroopListView;
    loader->Add(List::SceneId, uitest::ContentTemplate(List::SceneId));
    loader->Add(View::kAnimScene, uitest::ContentTemplate(View::kAnimScene));
    // The troop list asks for the station's point, so the player needs one before the row is
    // pressed.
    SetAttribute(ClanFightCtrl::StationedPointAttribute, 105);
    auto view = Open();
    ASSERT_TRUE(view);
    SendMap(War());
    Sent();
    // Looks a row up by its object name and gives an empty reference when the bar has no such row,
    // which the assertions before each use catch.
    const auto row = [&view](const std::string& name) {
        for (const auto& b : view->Bar())
            if (b->gameObject().name() == name) return b;
        return Ref<ClanFightMapMenuItem>();
    };
    // The clan's troops out of the station: the list in its ClanOut use asks for that point's.
    ASSERT_TRUE(row("Function68070110"));
    row("Function68070110")->OnFunction();
    Ref<List> list;
    ::qx::testing::StepUntil(
        [&] {
            list = SceneMgr::Instance().Get<List>(List::SceneId);
            // The list is in the stack before its use has been set, so the wait goes on until
            // Styled is true as well.
            return list && list->Styled();
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Style(), ClanFightTroopListStyle::ClanOut);
    EXPECT_EQ(list->PointId(), 105);
    EXPECT_EQ(Sent(), (Requests{{List::AskClan, 105}}));
    list->OnBack();
    Frames(5);

    // The banner plays its animation and closes a second after a press.
    ASSERT_TRUE(row("Function68070111"));
    row("Function68070111")->OnFunction();
    Ref<ClanFightAnimView> anim;
    ::qx::testing::StepUntil(
        [&] {
            anim = SceneMgr::Instance().Get<ClanFightAnimView>(View::kAnimScene);
            return static_cast<bool>(anim);
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(anim);
    ASSERT_TRUE(uitest::PressNamed(anim->gameObject(), "GoOn")) << "its own way on";
    // The press shows at once: the way on greyed, its hint gone.
    Frames(1);
    EXPECT_EQ(State(*anim->RefData(), ClanFightAnimView::kGoOn), QXUITriggerState::ShowButDisable);
    EXPECT_FALSE(Shown(*anim->RefData(), ClanFightAnimView::kHint));
    ::qx::testing::StepSeconds(0.8, scenetest::kFrame);
    // The steps of 0.8 and 0.4 seconds lie on both sides of the one-second mark: still open before
    // it, closed at about 1.2.
    EXPECT_TRUE(SceneMgr::Instance().Contain(View::kAnimScene)) << "not before the second";
    ::qx::testing::StepSeconds(0.4, scenetest::kFrame);
    EXPECT_FALSE(SceneMgr::Instance().Contain(View::kAnimScene));
    // Closing the banner takes away only the banner; the map under it stays open.
    EXPECT_TRUE(SceneMgr::Instance().Contain(View::SceneId));

    // The leaders' row carries its own goto command: the points' leaders, which ask for them.
    loader->Add(ClanFightLeaderView::SceneId,
                uitest::ContentTemplate(ClanFightLeaderView::SceneId));
    Sent();
    ASSERT_TRUE(row("Function68070112"));
    row("Function68070112")->OnFunction();
    ::qx::testing::StepUntil(
        [&] { return SceneMgr::Instance().Contain(ClanFightLeaderView::SceneId); }, 30,
        scenetest::kFrame);
    EXPECT_TRUE(SceneMgr::Instance().Contain(ClanFightLeaderView::SceneId));
    Frames(2);
    // The leaders are asked for as a whole, so the request carries point 0.
    EXPECT_EQ(Sent(), (Requests{{ClanFightLeaderView::AskLeaders, 0}}));
}

TEST_F(ClanFightMapTest, AMapClosedBeforeItsNodesAreBuiltNeverEntersTheWar) {
    Ref<View> got;
    // The screen is loaded by hand because Open would wait for the nodes, and the moment before
    // they are built is what this test needs.
    Stack().LoadAsync(
        View::SceneId,
        [&got](SceneMgr::Viewer viewer) { got = Ref<View>(dynamic_cast<View*>(viewer.Get())); },
        false, false);
    ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
    ASSERT_TRUE(got);
    ASSERT_FALSE(got->NodesBuilt()) << "twelve nodes take two frames";
    Stack().ClearAll();
    Frames(5);
    // Requests of other kinds are allowed here; only entering the war is ruled out.
    for (const auto& [kind, point] : Sent()) EXPECT_NE(kind, ClanFightCtrl::EnterMap);
    EXPECT_FALSE(ClanFightCtrl::Instance().Entered());
    // The handler for map answers comes with entering the war, so a map closed too early must not
    // have left one.
    EXPECT_TRUE(ResponseParseHelper::Instance().Handlers(ClanFightCtrl::kMapResponse).empty());
}

TEST_F(ClanFightMapTest, TheLeaderCardsShowTheHoldersAndTheNo1CardItsEmptyLookWithoutOne) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto war = War();
    // The name carries a colour code that has to stay text. The card doubles the opening bracket,
    // giving [[FF0000]Ann, so that the label prints the code and does not apply it.
    war[0]->set_DefendLeader(Leader(101, "[FF0000]Ann"));
    SendMap(war);
    // The controller works this point out from the map's points, so it is asked only after
    // SendMap.
    const int32_t no1 = ClanFightCtrl::Instance().GetNo1Point();
    ASSERT_NE(no1, 0);
    // The text is compared only where a name is expected to show.
    struct Shown {
        int32_t card;
        bool icon, name;
        std::string text;
    };
    auto check = [&](const Shown& c, bool empty, const char* when) {
        auto card = view->RefData()->ProbeEngineElement<QXPlayerItem>(c.card);
        ASSERT_TRUE(card) << when;
        auto& t = *card->RefData();
        auto shown = [&t](int32_t id) {
            auto o = t.GetEngineElementSceneObject(id);
            return o && o->activeSelf();
        };
        EXPECT_EQ(shown(QXPlayerItem::kIcon), c.icon) << when << " " << c.card;
        EXPECT_EQ(shown(QXPlayerItem::kName), c.name) << when << " " << c.card;
        if (c.name) {
            EXPECT_EQ(Ext::GetText(t, QXPlayerItem::kName), c.text) << when;
        }
        // Only the No. 1 card is asked about the empty slot, so the argument has no effect for the
        // base's card.
        if (c.card == View::kNo1Leader) {
            EXPECT_EQ(shown(View::kLeaderEmpty), empty) << when;
        }
    };
    // The own base's leader as plain text; nobody holds the No. 1 point yet, which its card
    // says under its empty slot.
    check({View::kBaseLeader, true, true, "[[FF0000]Ann"}, false, "entered");
    check({View::kNo1Leader, false, true, ConstDict::Instance().Get(View::kNoLeaderName)}, true,
          "entered");
    auto held = Point(no1, kSelfClan);
    held->set_DefendLeader(Leader(no1, "Brann"));
    // An update with this one point is enough: the card changes from its empty look to the holder
    // without a new map.
    SendMap({held}, 3);
    check({View::kNo1Leader, true, true, "Brann"}, false, "held");
    EXPECT_EQ(view->RefData()->ProbeEngineElement<QXPlayerItem>(View::kNo1Leader)->Icon(), 1001);
}

// The markers are independent of each other: each follows its own field of the record, and a point
// can have one without the rest.
TEST_F(ClanFightMapTest, EachPointDrawsTheMarkersAndCountdownsItsRecordAsksFor) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto war = War();
    war[4]->set_State(2);  // 105: a fight with its seconds
    war[4]->set_Time(600);
    war[5]->set_State(2);  // 106: a fight without seconds
    war[6]->set_Mass(true);
    war[7]->set_FireEffect(true);
    // Points 109 and 110 both have the cool-down field set. The 0 draws no countdown, while the 30
    // does.
    war[8]->set_CdTime(0);
    war[9]->set_CdTime(30);
    war[10]->set_IsMaskEventNpc(true);
    SendMap(war);
    // The marker is the template's element id, which the point's item also uses to find the copy
    // made from it.
    struct Case {
        int32_t point;
        int32_t marker;
        bool shown;
    };
    // The cases use point ids, where the list above uses indexes: war[4] is 105 and war[10] is
    // 111. Point 106 is in a fight like 105 but has no seconds, so it gets no tip; 112 was left as
    // War made it.
    for (const Case& c :
         {Case{105, Item::kTipTemplate, true}, Case{106, Item::kTipTemplate, false},
          Case{107, Item::kMassTemplate, true}, Case{108, Item::kMassTemplate, false},
          Case{108, Item::kFireTemplate, true}, Case{109, Item::kCdTemplate, false},
          Case{110, Item::kCdTemplate, true}, Case{111, Item::kEventNpcTemplate, true},
          Case{112, Item::kFireTemplate, false}})
        EXPECT_EQ(Active(view->GetPoint(c.point)->Marker(c.marker)), c.shown)
            << c.point << " marker " << c.marker;
    auto tips = view->GetPoint(105)->StateTips();
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->Seconds(), 600);
    EXPECT_NE(Ext::GetText(*tips->RefData(), ClanFightMapItemTips::kText).find("Under attack"),
              std::string::npos);
    // An update without the mark hides the marker, which stays for the next time.
    auto update = Point(107, 2);
    update->set_Mass(false);
    SendMap({update}, 3);
    auto mass = view->GetPoint(107)->Marker(Item::kMassTemplate);
    ASSERT_TRUE(mass);
    EXPECT_FALSE(mass->activeSelf());
}

// While the menu waits for a point's details, further taps are ignored. Three things end the wait:
// the answer, hiding the menu, and a timeout.
TEST_F(ClanFightMapTest, ATapAsksForThePointAndTheMapWaitsForTheAnswerUntilItComesOrTheMenuHides) {
    auto view = Open();
    ASSERT_TRUE(view);
    SendMap(War());
    Sent();
    auto menu = view->GetMenu();
    ASSERT_TRUE(menu);
    Tap(view, 104);
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::PointMenu, 104}}));
    // The menu opens with the tap itself and is filled when the answer comes, so it shows before
    // it has data.
    EXPECT_TRUE(menu->gameObject().activeSelf());
    EXPECT_TRUE(menu->IsRequestingMenuData());
    Tap(view, 105);
    EXPECT_TRUE(Sent().empty()) << "taps wait for the answer";
    auto details = Point(104, 2);
    details->set_DefendLeader(Leader(104, "Brann"));
    // A maximum of 0 would make the bar's share of guards a division by zero; the bar is expected
    // to stand at 0 instead.
    details->set_Npc_max_num(0);
    SendDetails(details);
    EXPECT_FALSE(menu->IsRequestingMenuData());
    EXPECT_EQ(MenuText(menu, Menu::kLeaderText), "Leader: Brann");
    EXPECT_EQ(MenuText(menu, Menu::kAttackers), "0");
    EXPECT_EQ(MenuText(menu, Menu::kDefenders), "9999");
    EXPECT_EQ(Ext::GetSliderValue(*menu->RefData(), Menu::kEnemyBar), 0.f) << "no maximum";
    // Hidden before its answer: the map takes taps again.
    Tap(view, 105);
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::PointMenu, 105}}));
    view->HideMenu();
    EXPECT_FALSE(menu->IsRequestingMenuData());
    Tap(view, 106);
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::PointMenu, 106}}));
    // An answer that never comes: the wait ends on its own.
    ::qx::testing::StepSeconds(Menu::kAnswerTimeout + 0.5, scenetest::kFrame);
    // The step goes half a second past kAnswerTimeout, so the wait has ended without an answer and
    // without the menu being hidden.
    EXPECT_FALSE(menu->IsRequestingMenuData());
    view->HideMenu();
    Tap(view, 107);
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::PointMenu, 107}}));
}

// Which of the four buttons show depends on the point's kind and owner. The shift is counted from
// each button's home place, however often the menu opens.
TEST_F(ClanFightMapTest, TheMenuShowsTheButtonsOfThePointAndShiftsTheOuterOnesWithoutPilingUp) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto war = War();
    war[6]->set_Clan_id(kSelfClan);  // 107: an own town offering its first-capture award
    war[6]->set_IsShowFirstFightAwardMenu(true);
    war[7]->set_Clan_id(kSelfClan);  // 108: an own town
    war[8]->set_Clan_id(2);          // 109: another clan's town
    SendMap(war);
    auto menu = view->GetMenu();
    ASSERT_TRUE(menu);
    // The buttons' home places and the offset are read from the template before the menu first
    // opens, so a change of layout needs no change here.
    auto table = menu->RefData();
    std::map<int32_t, engine::Vector3> home;
    for (int32_t id : {Menu::kButton11, Menu::kButton12, Menu::kButton13, Menu::kButton14})
        home[id] = table->GetEngineElementTransform(id)->localPosition();
    const float offset = static_cast<float>(table->GetElement<int32_t>(Menu::kOuterOffset));
    // The set shifted names the buttons moved out from home by the offset. On point 107, with all
    // four showing, those are 11 and 13; on 108, with three, it is 12.
    struct Case {
        int32_t point;
        std::set<int32_t> visible;
        std::set<int32_t> shifted;
    };
    // The second round finds shifts that pile up: a button moved from where it last stood would be
    // two offsets from home by then.
    for (int round = 0; round < 2; ++round)
        for (const Case& c :
             {Case{101, {11, 14}, {}}, Case{102, {11}, {}}, Case{107, {11, 12, 13, 14}, {13, 11}},
              Case{108, {11, 12, 14}, {12}}, Case{109, {11, 12}, {}}}) {
            view->HideMenu();
            Tap(view, c.point);
            // The menu is answered with the record the map already holds, so the point keeps the
            // clan and the award set above. A new Point would lose the award.
            SendDetails(view->GetPoint(c.point)->QXThriftData());
            Sent();
            // These numbers have to equal kButton11 to kButton14, because home was filled under
            // those ids and is read with these.
            for (int32_t id : {11, 12, 13, 14}) {
                auto button = table->GetEngineElementSceneObject(id);
                EXPECT_EQ(button->activeSelf(), c.visible.count(id) > 0) << c.point << " " << id;
                const float x = button->transform().localPosition().x;
                // A hidden button may stand anywhere; only those that show are held to their
                // place.
                if (!button->activeSelf()) continue;
                EXPECT_FLOAT_EQ(x, home[id].x + (c.shifted.count(id) ? offset : 0.f))
                    << c.point << " " << id << " round " << round;
            }
        }
}

// The same menu gets a key without an action and a button that acts, and only the second closes
// it.
TEST_F(ClanFightMapTest, TheMenuKeysRunThroughThePointAndHideTheMenuWhereTheyAct) {
    auto view = Open();
    ASSERT_TRUE(view);
    SendMap(War());
    auto menu = view->GetMenu();
    Tap(view, 104);
    SendDetails(Point(104, 2));
    Sent();
    menu->OnFunction(Item::kNothing);
    EXPECT_TRUE(menu->gameObject().activeSelf()) << "103 leaves the menu open";
    // The button's own key marks the point: it files one request for 104 and then hides the menu.
    Click(menu->RefData()->GetEngineElementSceneObject(Menu::kButton12));
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::MarkPoint, 104}}));
    EXPECT_FALSE(menu->gameObject().activeSelf());
}

// Three states of a fight's countdown: run out on the tick, still running, and ended by a record
// of no seconds.
TEST_F(ClanFightMapTest, ACountdownRunsOutOnTheTickAndOneOfNoSecondsHidesAtOnce) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto war = War();
    war[4]->set_State(2);
    war[4]->set_Time(1);
    war[5]->set_State(2);
    war[5]->set_Time(5);
    SendMap(war);
    auto tips = view->GetPoint(105)->StateTips();
    ASSERT_TRUE(tips);
    EXPECT_TRUE(tips->gameObject().activeSelf());
    ::qx::testing::StepSeconds(1.5, scenetest::kFrame);
    // A step of 1.5 seconds crosses one tick, which is enough for the countdown of 1 on point 105.
    // Point 106 started at 5 and is still counting for the tap below.
    EXPECT_EQ(tips->Seconds(), 0);
    EXPECT_FALSE(tips->gameObject().activeSelf());
    // While a point's fight counts down its taps do nothing.
    Sent();
    Tap(view, 106);
    EXPECT_TRUE(Sent().empty());
    auto again = Point(106, 2);
    again->set_State(2);
    // The zero replaces a countdown that is still running, and the tip goes with the record,
    // without waiting for a tick.
    again->set_Time(0);
    SendMap({again}, 3);
    EXPECT_FALSE(view->GetPoint(106)->StateTips()->gameObject().activeSelf());
}

// A point whose fight counts down takes no tap, and shows it: its button is greyed and disabled
// until the countdown runs out, and then answers again in its owner's colours.
TEST_F(ClanFightMapTest, APointShowsItTakesNoTapWhileItsFightCountsDown) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto war = War();
    war[4]->set_State(2);
    // Two seconds leave room to check the locked button and send another record before the
    // countdown runs out.
    war[4]->set_Time(2);
    SendMap(war);
    auto item = view->GetPoint(105);
    ASSERT_TRUE(item && item->RefData());
    auto button = item->RefData()->GetEngineElementSceneObject(Item::kButton);
    ASSERT_TRUE(button);
    auto trigger = button->GetComponent<QXUIEventTrigger>();
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->State(), QXUITriggerState::ShowButDisable);
    // The trigger's own table names the button's sprite, which it draws grey while disabled.
    ASSERT_TRUE(trigger->RefData());
    // The lookup goes through the trigger's own table, which is separate from the item's. If the
    // entry named another object, the button would be disabled without turning grey.
    EXPECT_EQ(trigger->RefData()->GetEngineElementSceneObject(QXUIEventTrigger::kIcon), button);
    Sent();
    Tap(view, 105);
    EXPECT_TRUE(Sent().empty());
    // A record that leaves the countdown running leaves the point locked.
    SendMap({Point(105, 2)}, 3);
    // The record sent above sets neither state nor time, so it does not end the countdown, and the
    // redraw it causes must not unlock the button.
    EXPECT_EQ(trigger->State(), QXUITriggerState::ShowButDisable);
    ::qx::testing::StepSeconds(3, scenetest::kFrame);
    EXPECT_FALSE(item->StateTips()->gameObject().activeSelf());
    // Three seconds are past the countdown of 2. The same tick that hides the tip also has to free
    // the button, or the point would stay dead.
    EXPECT_EQ(trigger->State(), QXUITriggerState::Normal);
    Tap(view, 105);
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::PointMenu, 105}}));
    // A point without a countdown never locks.
    auto other = view->GetPoint(104)->RefData()->GetEngineElementSceneObject(Item::kButton);
    EXPECT_NE(other->GetComponent<QXUIEventTrigger>()->State(), QXUITriggerState::ShowButDisable);
}

// A point waiting out its state countdown or its cool-down takes no key; a list's jump to it opens
// its menu all the same, and a key pressed there says what the point waits for instead of doing
// nothing.
struct WaitCase {
    const char* what;
    // Puts a point's record into the waiting state the case is about.
    std::function<void(com::tolvo::messages::ClanFightPointResponse&)> wait;
    // Finds the countdown that state draws on the item. Its text is what the hint has to repeat.
    std::function<Ref<ClanFightMapItemTips>(const Ref<Item>&)> tips;
    // gtest finds this function through the type and prints the case's words; without it a failure
    // would show the raw bytes of the struct.
    friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.what; }
};

// Takes all of the map's fixture and adds only the case, so each kind of wait runs as a test of
// its own.
class ClanFightWaitingPointTest : public ClanFightMapTest,
                                  public ::testing::WithParamInterface<WaitCase> {};

// The map opened a second time in the same run says it once as well: nothing of the first map
// answers the key.
TEST_P(ClanFightWaitingPointTest, AMenuKeySaysWhatThePointWaitsFor) {
    const WaitCase& c = GetParam();
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        auto view = Open();
        ASSERT_TRUE(view);
        auto war = War();
        c.wait(*war[4]);
        SendMap(war);
        auto item = view->GetPoint(105);
        ASSERT_TRUE(item);
        // The log starts after the map has opened and is new for each opening, so it holds only
        // the hints that come from here on.
        uitest::HintLog log;
        // The jump stands for the list's way to the point: a tap would be refused while the point
        // waits.
        ASSERT_TRUE(view->MoveToPoint(105));
        Frames(30);
        // The details carry no countdown of their own, so it is the one from the map's record that
        // answers the key.
        SendDetails(Point(105, 2));
        ASSERT_TRUE(view->GetMenu()->gameObject().activeSelf());
        Sent();
        view->GetMenu()->OnFunction(Item::kMark);
        EXPECT_TRUE(Sent().empty());
        auto tips = c.tips(item);
        ASSERT_TRUE(tips && tips->RefData());
        const std::string waits = Ext::GetText(*tips->RefData(), ClanFightMapItemTips::kText);
        EXPECT_FALSE(waits.empty());
        // The list must hold this one hint and no second, which also fails if a closed map still
        // answered the key.
        EXPECT_EQ(log.hints, std::vector<std::string>{waits});
        Stack().ClearAll();
        Frames(5);
        Sent();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Countdowns, ClanFightWaitingPointTest,
    ::testing::Values(WaitCase{"the state countdown",
                               [](com::tolvo::messages::ClanFightPointResponse& p) {
                                   // State and time belong together: a fight without seconds draws
                                   // no countdown, as point 106 shows in the markers' test.
                                   p.set_State(2);
                                   p.set_Time(5);
                               },
                               [](const Ref<Item>& i) { return i->StateTips(); }},
                      WaitCase{
                          "the cool-down",
                          [](com::tolvo::messages::ClanFightPointResponse& p) { p.set_CdTime(5); },
                          [](const Ref<Item>& i) { return i->CoolDownTips(); }}),
    [](const ::testing::TestParamInfo<WaitCase>& info) {
        // gtest needs different names within a suite. Any index above 0 gets the second name here,
        // so a third case needs a name of its own.
        return info.index == 0 ? std::string("StateCountdown") : std::string("CoolDown");
    });

// Follows one battle from the menu's fight button to its close: entering, the record, two actions,
// both totals, the phase countdown, the recall key and leaving.
TEST_F(ClanFightMapTest, FightOpensThePointsBattleWhichPlaysItsFeedAndLeavesItOnClosing) {
    auto view = Open();
    ASSERT_TRUE(view);
    SendMap(War());
    Tap(view, 104);
    SendDetails(Point(104, 2));
    Sent();
    Click(view->GetMenu()->RefData()->GetEngineElementSceneObject(Menu::kButton11));
    Ref<ClanFightBattleView> battle;
    ::qx::testing::StepUntil(
        [&] {
            auto top = Stack().TopScene();
            // While another screen is on top the cast gives null, so the wait ends only when the
            // battle itself is uppermost.
            battle = Ref<ClanFightBattleView>(dynamic_cast<ClanFightBattleView*>(top.Get()));
            return static_cast<bool>(battle);
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(battle);
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::EnterBattle, 104}}));
    EXPECT_FALSE(view->GetMenu()->gameObject().activeSelf());
    // The controller sends the feed to this view, so it must point to the new screen before the
    // record below arrives.
    EXPECT_EQ(ClanFightCtrl::Instance().BattleView, battle.Get());

    // The battle: one attacker waiting and one on line 1; a neutral guard waiting and one on
    // line 1; then the waiting attacker moves up and the guard on the line falls.
    const auto troop = [](int32_t id, bool attacker, int32_t line, int8_t objectType) {
        auto t = std::make_shared<msg::ClanFightTroopsResponse>();
        t->set_TroopsId(id);
        // The actions name a troop by its instance id only. Both ids are set to the same number,
        // so action(1, 1, 0, 1) is about troop 1.
        t->set_InstanceId(id);
        t->set_TroopsName("T" + std::to_string(id));
        t->set_Attank(attacker);
        t->set_Fight_list(line);
        t->set_ObjectType(objectType);
        t->set_Forces(100);
        t->set_Max_forces(100);
        return t;
    };
    using Lines = OrderedMap<int8_t, std::shared_ptr<std::vector<TroopPtr>>>;
    // Key 0 is the queue and key 1 the only line, which agrees with the line count of 1 set below.
    const auto lines = [](TroopPtr waiting, TroopPtr fighting) {
        auto m = std::make_shared<Lines>();
        m->insert_or_assign(0, std::make_shared<std::vector<TroopPtr>>(std::vector{waiting}));
        m->insert_or_assign(1, std::make_shared<std::vector<TroopPtr>>(std::vector{fighting}));
        return m;
    };
    auto point = Point(104, 2);
    point->set_AttackTroopsMap(lines(troop(1, true, 0, 0), troop(2, true, 1, 0)));
    point->set_DefendTroopsMap(lines(troop(12, false, 0, 2), troop(11, false, 1, 2)));
    point->set_State(2);
    // The 45 seconds are chosen against the steps below, which pass the 30-second mark between two
    // checks.
    point->set_Time(45);
    point->set_FightLineNum(1);
    MapRecord opened;
    opened.set_RespType(ClanFightCtrl::EnterBattle);
    opened.set_Point_id(104);
    opened.set_ClanFightPointResponse(point);
    Deliver(opened);
    // The lists hold only waiting troops, so each side has one here although it has two in the
    // record.
    ASSERT_EQ(battle->Attackers().size(), 1u);
    ASSERT_EQ(battle->Defenders().size(), 1u);
    auto table = battle->RefData();
    EXPECT_TRUE(table->GetEngineElementSceneObject(ClanFightBattleView::kDefendEmpty)->activeSelf())
        << "only a neutral guard waits";
    EXPECT_FALSE(
        table->GetEngineElementSceneObject(ClanFightBattleView::kAttackEmpty)->activeSelf());
    // The type decides what is played: 0 moves the troop up to its line, and 10 lets it fall.
    const auto action = [](int32_t id, int32_t instance, int8_t type, int32_t line) {
        auto a = std::make_shared<msg::TroopsAction>();
        a->set_Action_id(id);
        a->set_InstanceId(instance);
        a->set_ActionType(type);
        a->set_Fight_list(line);
        a->set_Fight_index(1);
        return a;
    };
    MapRecord acts;
    // Kind 21 brings actions for a battle that is already open, where EnterBattle brings the whole
    // record.
    acts.set_RespType(21);
    acts.set_Point_id(104);
    acts.set_TroopsActionList(std::make_shared<std::vector<std::shared_ptr<msg::TroopsAction>>>(
        std::vector{action(1, 1, 0, 1), action(2, 11, 10, 1)}));
    Deliver(acts);
    // The template's lines play them: the walk up and the fall take their animations.
    ::qx::testing::StepSeconds(3, scenetest::kFrame);
    EXPECT_TRUE(battle->LinesReady());
    // Both actions have been played and none is left in the controller's queue, so the feed was
    // used up and not dropped.
    EXPECT_EQ(battle->ActionsPlayed(), 2);
    EXPECT_EQ(ClanFightCtrl::Instance().GetActionSize(), 0u);
    EXPECT_TRUE(battle->Attackers().empty()) << "the waiting troop moved up";
    EXPECT_TRUE(
        table->GetEngineElementSceneObject(ClanFightBattleView::kAttackEmpty)->activeSelf());
    // Each side's total names its side.
    const auto total = [&](int32_t button, int32_t format, int32_t n) {
        EXPECT_EQ(Ext::GetText(*table->GetEngineElement<QXUIEventTrigger>(button)->RefData(), 2),
                  Format(ConstDict::Instance().Get(format), n));
        EXPECT_NE(Ext::GetText(*table->GetEngineElement<QXUIEventTrigger>(button)->RefData(), 2),
                  std::to_string(n));
    };
    // The attackers are still two, one of them moved up. The defenders are down to the waiting
    // guard, since the one on the line fell.
    total(ClanFightBattleView::kAttackTotal, ClanFightBattleView::kAttackTotalFormat, 2);
    total(ClanFightBattleView::kDefendTotal, ClanFightBattleView::kDefendTotalFormat, 1);
    // In a fight the phase countdown shows from 30 seconds on.
    ::qx::testing::StepSeconds(10.5, scenetest::kFrame);
    // About 13.5 of the 45 seconds have passed, which leaves 31.5, just above the mark. The next 6
    // seconds take it to 25.5, and the countdown shows.
    EXPECT_FALSE(table->GetEngineElementSceneObject(ClanFightBattleView::kCoolDown)->activeSelf());
    ::qx::testing::StepSeconds(6, scenetest::kFrame);
    EXPECT_TRUE(table->GetEngineElementSceneObject(ClanFightBattleView::kCoolDown)->activeSelf());
    Sent();
    // The screen turns this key into a recall for the point it shows, so the request names 104
    // without being told.
    battle->OnFunction(103);
    EXPECT_EQ(Sent(), (Requests{{ClanFightBattleView::kRecall, 104}}));
    battle->OnBack();
    Frames(5);
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::ExitBattle, 104}}));
    // Closing clears the controller's pointer, so records that come later do not reach a view that
    // is gone.
    EXPECT_EQ(ClanFightCtrl::Instance().BattleView, nullptr);
    EXPECT_FALSE(ClanFightCtrl::Instance().IsBattleOpen(104, 0));
}

TEST_F(ClanFightMapTest, TheResultShowsWhichWayThePointWentAndClosingItEndsAFinishedBattle) {
    using Result = ClanFightBattleResultView;
    loader->Add(Result::SceneId, uitest::ContentTemplate(Result::SceneId));
    // A null text leaves the wording unchecked, as for the cleared point. battleStays tells
    // whether the battle is still open once its result is closed.
    struct Case {
        int32_t defend, attack, npc, clan;
        int32_t shown;
        const char* text;
        bool battleStays;
    };
    // No defenders left means the point was taken, whoever owns it. With defenders, but neither
    // attackers nor guards, it was cleared. Otherwise it is held, and the clan only decides the
    // wording. Only a held point leaves the battle open after the result.
    const Case cases[] = {
        {0, 2, 4, 2, Result::kTaken, "The point has fallen.", false},
        {0, 2, 0, kSelfClan, Result::kTaken, "The point has fallen.", false},
        {3, 0, 0, 2, Result::kCleared, nullptr, false},
        {3, 2, 4, kSelfClan, Result::kHeld, "Your clan holds the point.", true},
        {3, 2, 4, 2, Result::kHeld, "The point holds against the attack.", true},
    };
    for (const auto& c : cases) {
        // Enters the battle without a map under it. The id 68071 used below is the battle's
        // screen, and the wait goes on until it shows this point.
        ClanFightCtrl::Instance().OnEnterPoint(104, c.clan);
        ::qx::testing::StepUntil(
            [&] {
                auto b = dynamic_cast<ClanFightBattleView*>(Stack().Get(68071).Get());
                return b && b->PointId() == 104;
            },
            30, scenetest::kFrame);
        // The point's phase ended: its record opens the result over the battle.
        auto point = Point(104, c.clan);
        point->set_State(2);
        point->set_Defend_troops(c.defend);
        point->set_Attack_troops(c.attack);
        point->set_Npc_num(c.npc);
        MapRecord r;
        r.set_RespType(ClanFightCtrl::PointMenu);
        r.set_ClanFightPointResponse(point);
        // No map has entered the war here, so a delivered message would find no handler; the
        // record is given to the controller directly.
        ClanFightCtrl::Instance().Handle(r);
        Ref<Result> result;
        ::qx::testing::StepUntil(
            [&] {
                result = Ref<Result>(dynamic_cast<Result*>(Stack().Get(Result::SceneId).Get()));
                // The screen exists before its record is set, so both are waited for.
                return result && result->QXThriftData();
            },
            30, scenetest::kFrame);
        ASSERT_TRUE(result) << c.defend << "/" << c.npc;
        auto table = result->RefData();
        EXPECT_EQ(Ext::GetText(*table, Result::kName), "Point 104");
        // Exactly one of the three looks may show, so the two others are checked to be hidden.
        for (int32_t id : {Result::kHeld, Result::kTaken, Result::kCleared})
            EXPECT_EQ(table->GetEngineElementSceneObject(id)->activeSelf(), id == c.shown)
                << c.defend << "/" << c.npc << " element " << id;
        if (c.text) {
            EXPECT_EQ(Ext::GetText(*table, c.shown), c.text);
        }
        result->OnFunction(Result::kClose);
        Frames(5);
        EXPECT_FALSE(Stack().Get(Result::SceneId));
        EXPECT_EQ(static_cast<bool>(Stack().Get(68071)), c.battleStays)
            << c.defend << "/" << c.attack;
        // Removes the battle where the held case left it open, so that the next case enters a new
        // one.
        Stack().Remove(68071, true, true);
        Frames(3);
    }
}

// The camera that takes the taps is switched off for the first second after opening. The second
// half is about moving the map to a point and telling the caller once.
TEST_F(ClanFightMapTest, TheFirstSecondTakesNoTapsAndAFocusFollowsItsTargetForItsDuration) {
    auto view = Open();
    ASSERT_TRUE(view);
    SendMap(War());
    auto camera = view->GetUICam();
    ASSERT_TRUE(camera);
    EXPECT_FALSE(camera->enabled()) << "just opened";
    ::qx::testing::StepSeconds(1.1, scenetest::kFrame);
    EXPECT_TRUE(camera->enabled());

    // halfWay and rest are the two steps of a slow move: 0.5 and 0.7 seconds pass the full
    // duration of 1. A move of 0.1 seconds or less does not use them.
    struct Case {
        int32_t target;
        float duration;
        double halfWay, rest;
    };
    // A duration of 0.1 or 0 ends before a frame is stepped. The targets alternate between 112 and
    // 101, because a second focus on the same point would have nothing left to move.
    for (const Case& c : {Case{112, 1.0f, 0.5, 0.7}, Case{101, 0.1f, 0, 0}, Case{112, 0, 0, 0}}) {
        SCOPED_TRACE(c.duration);
        auto item = view->GetPoint(c.target);
        ASSERT_TRUE(item);
        const auto before = item->transform().position();
        int done = 0;
        view->OnFocus(
            Ref<engine::GameObject>(&item->gameObject()), [&done] { ++done; }, c.duration);
        if (c.duration > 0.1f) {
            EXPECT_EQ(done, 0);
            ::qx::testing::StepSeconds(c.halfWay, scenetest::kFrame);
            EXPECT_EQ(done, 0) << "half-way";
            ::qx::testing::StepSeconds(c.rest, scenetest::kFrame);
        }
        EXPECT_EQ(done, 1);
        // Sixty more frames show that the callback is not repeated while the map stays at its
        // target.
        Frames(60);
        EXPECT_EQ(done, 1) << "once";
        const auto after = item->transform().position();
        // The item itself has changed place, so it is the map that moves under a camera that
        // stands still.
        EXPECT_GT(std::abs(after.x - before.x) + std::abs(after.y - before.y), 1.f)
            << "the map moved to the target";
    }
}

// The open menu is a pop-up over the map: its back takes the taps that land on it, so the point
// under it (its own node, drawn under it) is no longer pressed through it, and its close shuts it.
TEST_F(ClanFightMapTest, TheOpenMenuLiesOverThePointsUnderItAndTakesTheTapsOnIt) {
    auto view = Open();
    ASSERT_TRUE(view);
    SendMap(War());
    ::qx::testing::StepSeconds(1.1, scenetest::kFrame);
    auto menu = view->GetMenu();
    ASSERT_TRUE(menu);
    Tap(view, 107);
    SendDetails(view->GetPoint(107)->QXThriftData());
    // Gives the map time to bring the point into view, so that the menu lies over the node when it
    // is clicked.
    Frames(30);
    Sent();
    ASSERT_TRUE(menu->gameObject().activeSelf());
    // Builds the full path from the root down, such as Root/Child/Button, since SimulatedInput
    // finds its target by path.
    const auto path = [](const engine::GameObject& go) {
        std::string p = go.name();
        for (auto at = go.transform().parent(); at; at = at->parent())
            p = at->gameObject().name() + "/" + p;
        return p;
    };
    auto node = view->GetPoint(107)->RefData()->GetEngineElementSceneObject(Item::kButton);
    ASSERT_TRUE(node);
    // This click goes through the camera and everything drawn over the target, unlike Click. It
    // also needs the wait above, since the camera takes nothing in the first second.
    const auto under = widgets::SimulatedInput::Click(path(*node));
    EXPECT_EQ(under.blockedBy, "covered by Back");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(menu->gameObject().activeSelf());
    auto close = menu->transform().Find("Close");
    ASSERT_TRUE(close);
    const auto closed = widgets::SimulatedInput::Click(path(close->gameObject()));
    // An empty blockedBy means that the click reached the button, so the menu's back does not
    // cover the menu's own close.
    EXPECT_TRUE(closed.blockedBy.empty()) << closed.blockedBy;
    EXPECT_FALSE(menu->gameObject().activeSelf());
}

// A queue the player has scrolled goes back to its start when a troop joins it, on both sides.
TEST_F(ClanFightMapTest, ARefreshedQueueShowsFromItsStart) {
    ClanFightCtrl::Instance().OnEnterPoint(104, 2);
    ClanFightBattleView* battle = nullptr;
    ::qx::testing::StepUntil(
        [&] {
            battle = dynamic_cast<ClanFightBattleView*>(Stack().Get(68071).Get());
            return battle && battle->PointId() == 104;
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(battle);
    for (bool attacking : {true, false}) {
        SCOPED_TRACE(attacking);
        // Each side's queue has a panel of its own, and the troop added below joins the side its
        // Attank flag names.
        auto panel = battle->RefData()->ProbeEngineElement<widgets::Panel>(
            attacking ? ClanFightBattleView::kAttackPanel : ClanFightBattleView::kDefendPanel);
        ASSERT_TRUE(panel);
        const auto start = panel->transform().localPosition();
        const auto clip = panel->clipOffset;
        // The player scrolled the queue down.
        panel->transform().set_localPosition({start.x, start.y + 120, start.z});
        // A scrolled panel moves one way and its clip the other by the same amount, here 120, so
        // the visible window stays in place on the screen. Both have to return, or the queue would
        // be cut off.
        panel->clipOffset = {clip.x, clip.y - 120};
        auto troop = std::make_shared<msg::ClanFightTroopsResponse>();
        troop->set_TroopsId(attacking ? 501 : 502);
        troop->set_Attank(attacking);
        battle->TroopAdd(troop);
        EXPECT_FLOAT_EQ(panel->transform().localPosition().y, start.y);
        EXPECT_FLOAT_EQ(panel->clipOffset.y, clip.y);
    }
    Stack().Remove(68071, true, true);
    Frames(3);
}

// A point's name is drawn as it comes, colour codes included, unlike a leader's name on the map's
// cards, where the code is shown as text.
TEST_F(ClanFightMapTest, TheResultNamesThePointAsTheServerWroteIt) {
    using Result = ClanFightBattleResultView;
    loader->Add(Result::SceneId, uitest::ContentTemplate(Result::SceneId));
    ClanFightCtrl::Instance().OnEnterPoint(104, 2);
    ::qx::testing::StepUntil(
        [&] {
            auto b = dynamic_cast<ClanFightBattleView*>(Stack().Get(68071).Get());
            return b && b->PointId() == 104;
        },
        30, scenetest::kFrame);
    auto point = Point(104, 2);
    point->set_PointName("[FF0000]Ford[-]");
    point->set_State(2);
    // Defenders, attackers and guards are all left, so this is a held point; the name does not
    // depend on it.
    point->set_Defend_troops(3);
    point->set_Attack_troops(2);
    point->set_Npc_num(4);
    MapRecord r;
    r.set_RespType(ClanFightCtrl::PointMenu);
    r.set_ClanFightPointResponse(point);
    ClanFightCtrl::Instance().Handle(r);
    Ref<Result> result;
    ::qx::testing::StepUntil(
        [&] {
            result = Ref<Result>(dynamic_cast<Result*>(Stack().Get(Result::SceneId).Get()));
            return result && result->QXThriftData();
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(result);
    EXPECT_EQ(Ext::GetText(*result->RefData(), Result::kName), "[FF0000]Ford[-]");
    // The result is closed first; the held point leaves the battle open, so that is removed by
    // hand.
    result->OnFunction(Result::kClose);
    Stack().Remove(68071, true, true);
    Frames(3);
}

// The flag on the result destroys itself when its animation ends. Checked are a flag with a
// holder, one without, and a widget that has nothing to play.
TEST_F(ClanFightMapTest, TheResultRaisesTheHoldersFlagOnceAndTheFlagRemovesItself) {
    using Result = ClanFightBattleResultView;
    loader->Add(Result::SceneId, uitest::ContentTemplate(Result::SceneId));
    const auto open = [](int32_t clan) {
        Ref<Result> result;
        Stack().LoadAsync<Result>(Result::SceneId, [&](Ref<Result> v) { result = v; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(result); }, 30, scenetest::kFrame);
        // The record's clan picks the flag. The caller checks the reference, so a load that did
        // not finish is passed on empty.
        if (result) result->SetQXThriftData(Point(104, clan));
        return result;
    };
    struct Case {
        int32_t clan;
        const char* sprite;  // the animated flags: ConstDict 100023 under the clan + 10
    };
    // The key is the clan plus 10, so clan 3 reads entry 13 and clan 1 reads entry 11.
    for (const Case& c : {Case{3, "9350"}, Case{1, "9150"}}) {
        SCOPED_TRACE(c.clan);
        auto result = open(c.clan);
        ASSERT_TRUE(result);
        auto flag = result->RefData()->ProbeEngineElement<ClanFightFlagItem>(Result::kFlag);
        ASSERT_TRUE(flag);
        EXPECT_TRUE(flag->gameObject().activeSelf());
        EXPECT_EQ(Ext::GetSpriteName(*flag->RefData(), ClanFightFlagItem::kFlag), c.sprite);
        // Played without a finish action, it still goes when its animation ends.
        ::qx::testing::StepSeconds(1, scenetest::kFrame);
        EXPECT_FALSE(flag) << "removed itself";
        // The result's table no longer leads to a flag either, so a later lookup does not return a
        // dead one.
        EXPECT_FALSE(result->RefData()->ProbeEngineElement<ClanFightFlagItem>(Result::kFlag));
        result->OnBack();
        Frames(3);
    }
    // No holder: no flag; a finish action runs after the flag went.
    auto result = open(0);
    ASSERT_TRUE(result);
    auto flag = result->RefData()->ProbeEngineElement<ClanFightFlagItem>(Result::kFlag);
    ASSERT_TRUE(flag);
    // Without a holder the flag is only hidden. It is switched on by hand to play it with a finish
    // action.
    EXPECT_FALSE(flag->gameObject().activeSelf());
    flag->gameObject().SetActive(true);
    bool finished = false;
    flag->PlayAnim([&finished] { finished = true; });
    ::qx::testing::StepSeconds(1, scenetest::kFrame);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(flag);
    result->OnBack();
    Frames(3);

    // Without a tween group at element 2 nothing plays and the widget stays.
    auto bare = engine::GameObject::Create("BareFlag");
    // The table is empty, so the widget finds no tween group to play.
    bare->AddComponent<QXRefData>();
    auto plain = bare->AddComponent<ClanFightFlagItem>();
    finished = false;
    plain->PlayAnim([&finished] { finished = true; });
    ::qx::testing::StepSeconds(1, scenetest::kFrame);
    EXPECT_TRUE(plain);
    // The finish action belongs to an animation's end. With nothing played it does not run, so a
    // caller must not count on it.
    EXPECT_FALSE(finished);
    engine::Destroy(engine::Ref<engine::Object>(bare.Get()));
}

// In the guided war the first record a result gets is the one it keeps; a later one changes
// neither the name nor the look.
TEST_F(ClanFightMapTest, InTheGuidedWarTheResultIsFilledOnce) {
    using Result = ClanFightBattleResultView;
    loader->Add(Result::SceneId, uitest::ContentTemplate(Result::SceneId));
    std::vector<PointPtr> guided;
    for (int32_t id = 1; id <= 9; ++id) guided.push_back(Point(id, -1));
    MapRecord map;
    map.set_RespType(0);
    map.set_PointList(std::make_shared<std::vector<PointPtr>>(guided));
    // This list of placeholder points makes the controller take the war for the guided one, which
    // the next line makes sure of.
    ClanFightCtrl::Instance().Handle(map);
    ASSERT_TRUE(ClanFightCtrl::Instance().IsGuidWar());
    Ref<Result> result;
    Stack().LoadAsync<Result>(Result::SceneId, [&](Ref<Result> v) { result = v; });
    ::qx::testing::StepUntil([&] { return static_cast<bool>(result); }, 30, scenetest::kFrame);
    ASSERT_TRUE(result);
    auto first = Point(2, kSelfClan);
    // No defenders give the taken look, and the three defenders of the second record would give
    // the held one. The checks below can tell which of the two was used.
    first->set_Defend_troops(0);
    result->SetQXThriftData(first);
    auto second = Point(3, kSelfClan);
    second->set_Defend_troops(3);
    result->SetQXThriftData(second);
    auto table = result->RefData();
    EXPECT_EQ(Ext::GetText(*table, Result::kName), "Point 2");
    EXPECT_TRUE(table->GetEngineElementSceneObject(Result::kTaken)->activeSelf());
    EXPECT_FALSE(table->GetEngineElementSceneObject(Result::kHeld)->activeSelf());
    // The controller is shared, and without this the next test would start in a guided war.
    ClanFightCtrl::Instance().Clear();
}

// Runs the tutorial's war from its start to its skip, and checks that the player comes out of it
// with the real station and on the real map.
TEST_F(ClanFightMapTest, TheGuidedWarPlaysOnItsOwnMapAndItsSkipLeavesForTheRealWar) {
    loader->Add(View::GuideSceneId, uitest::ContentTemplate(View::GuideSceneId));
    // Two values that the guided war's nine points cannot supply, so finding them again after the
    // skip proves that they were restored.
    SetAttribute(ClanFightCtrl::MyPointAttribute, 41);
    SetAttribute(ClanFightCtrl::StationedPointAttribute, 42);
    std::vector<bool> skipButton;
    // Heard only while the test runs.
    auto listening = std::make_shared<int>(0);
    GameEventManager::Instance().Register(
        GameEventConst::SHOW_GUIDE_SKIP_BUTTON,
        GameEventHandler(listening, [&](const InputPtr& in) {
            if (in && !in->param.empty())
                if (const auto* shown = std::any_cast<bool>(&in->param[0]))
                    skipButton.push_back(*shown);
            return OutPtr();
        }));
    Ref<View> guided;
    Stack().LoadAsync(
        View::GuideSceneId,
        [&](SceneMgr::Viewer viewer) { guided = Ref<View>(dynamic_cast<View*>(viewer.Get())); },
        false, false);
    ::qx::testing::StepUntil([&] { return static_cast<bool>(guided); }, 30, scenetest::kFrame);
    ASSERT_TRUE(guided);
    Frames(2);
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::EnterMap, 0}})) << "no nodes to build first";
    // Nine placeholder points: -1 the player's clan, -2 the enemy's.
    std::vector<PointPtr> points;
    // Odd ids get -1 and even ids -2, so point 1 turns into the player's clan and point 4 into the
    // enemy clan that GuidEnemyClanId works out.
    for (int32_t id = 1; id <= 9; ++id) points.push_back(Point(id, id % 2 ? -1 : -2));
    SendMap(points);
    auto& ctrl = ClanFightCtrl::Instance();
    // The list of placeholder owners is what switches the controller over; up to here the map was
    // entered like an ordinary one.
    ASSERT_TRUE(ctrl.IsGuidWar());
    EXPECT_EQ(ctrl.GetPoint(1)->get_Clan_id(), kSelfClan);
    EXPECT_EQ(ctrl.GetPoint(4)->get_Clan_id(), GuidEnemyClanId(kSelfClan));
    ASSERT_TRUE(guided->GetPoint(4));
    EXPECT_TRUE(guided->GetPoint(4)->QXThriftData()) << "the guided map draws its points";
    EXPECT_EQ(skipButton, (std::vector<bool>{true}));
    guided->OnBack();
    Frames(3);
    EXPECT_TRUE(Stack().Get(View::GuideSceneId)) << "back does nothing in the guided war";
    // The tutorial's skip: the war is left, the real attributes come back, the real map opens.
    GameEventManager::Instance().Dispatch(GameEventConst::GUIDE_SKIP);
    EXPECT_TRUE(guided->GuideEnded());
    EXPECT_FALSE(ctrl.IsGuidWar());
    // The guided war keeps its own values out of the player's real attributes, or gives them back:
    // both read as they did before it.
    EXPECT_EQ(PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::MyPointAttribute), 41);
    EXPECT_EQ(PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::StationedPointAttribute), 42);
    EXPECT_EQ(skipButton, (std::vector<bool>{true, false}));
    ::qx::testing::StepUntil([&] { return static_cast<bool>(Stack().Get(View::SceneId)); }, 30,
                             scenetest::kFrame);
    EXPECT_FALSE(Stack().Get(View::GuideSceneId));
    EXPECT_TRUE(Stack().Get(View::SceneId)) << "goto 9024";
    // Only the first request is checked, since the real map that opens next files its own. Leaving
    // the guided war has to come before that.
    const auto sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), (std::pair<int8_t, int32_t>{ClanFightCtrl::ExitMap, 0}));
    // The handler lives as long as this token, so from here on the event no longer reaches the
    // test's local list.
    listening.reset();
}

// A notice opens by itself at most once a day, judged by the opening time stored in the
// preferences and not by the time the notice was written.
TEST_F(ClanFightMapTest, TheNoticeOpensByItselfWhenNeverOpenedOrOpenedADayAgo) {
    // A stand-in for the social feature's notice screen.
    loader->Add(ClanFightCtrl::NoticeSceneId,
                R"({"name": "Notice", "layer": 5, "components": [{"type": "QXSceneViewer"}]})");
    auto map = Open();
    ASSERT_TRUE(map);
    // The record updates no point; it brings only the notice. The frames after it give the screen
    // time to load if it is to open.
    const auto notice = [](const std::string& text) {
        MapRecord r;
        r.set_RespType(3);
        r.set_Notice(text);
        r.set_NoticeTime(60);
        Deliver(r);
        Frames(10);
    };
    const auto opened = [] { return Stack().Contain(ClanFightCtrl::NoticeSceneId); };
    const auto close = [] {
        Stack().Remove(ClanFightCtrl::NoticeSceneId, true, true);
        Frames(3);
    };
    // Preferences outlast a test, so the stored time is cleared first and the run starts as if the
    // notice had not been opened.
    utility::Prefs::SetString(ClanFightCtrl::kNoticeOpenedKey, "");
    notice("");
    EXPECT_FALSE(opened()) << "an empty notice stays shut";
    // Taken before the notice opens, so that the stored time can be checked from both sides
    // without knowing the exact second.
    const std::time_t before = std::time(nullptr);
    notice("Gather at the ford");
    ASSERT_TRUE(opened()) << "never opened";
    const auto stored = ParseNoticeTime(utility::Prefs::GetString(ClanFightCtrl::kNoticeOpenedKey));
    ASSERT_TRUE(stored);
    EXPECT_GE(*stored, before);
    EXPECT_LE(*stored, std::time(nullptr));
    // The screen has to go between the checks, or opened() would still see the one before.
    close();
    notice("Gather at the ford");
    EXPECT_FALSE(opened()) << "opened within the day (ConstDict 324)";
    utility::Prefs::SetString(ClanFightCtrl::kNoticeOpenedKey,
                              NoticeTimeText(std::time(nullptr) - 2 * 86400));
    notice("Gather at the ford");
    EXPECT_TRUE(opened()) << "opened two days ago";
    close();
    utility::Prefs::SetString(ClanFightCtrl::kNoticeOpenedKey, "31/12/2026 10:00");
    map->OnFunction(107);
    Frames(10);
    EXPECT_TRUE(opened()) << "the bar's key opens it whatever was stored";
    close();
}

// Garrison answers are turned into events by a controller that listens only while the map is open.
// Which events come depends on the answer's kind and on the lists it carries.
TEST_F(ClanFightMapTest, GarrisonAnswersBecomeItsEventsOnlyWhileTheMapIsOpen) {
    using Garrison = msg::QX8_ClanFightGarrisonResponse;
    std::vector<std::pair<int32_t, int32_t>> heard;  // event, point
    auto listening = std::make_shared<int>(0);
    for (int32_t id : {GameEventConst::ClanFight_Garrison_Init_Player,
                       GameEventConst::ClanFight_Garrison_Init_Troops})
        GameEventManager::Instance().Register(
            id, GameEventHandler(listening, [&, id](const InputPtr& in) {
                // Records the event with the point it was raised for. The -1 stands for an event
                // without a point, which no expected value contains.
                heard.emplace_back(id, in ? in->IntegerAt(0).value_or(-1) : -1);
                return OutPtr();
            }));
    // The lists are present but empty. That is enough for an event, so it is the list being there
    // that counts, not what it holds.
    const auto answer = [](int8_t kind, bool players, bool troops) {
        Garrison r;
        r.set_ReqType(kind);
        r.set_Point_id(105);
        if (players)
            r.set_Players(std::make_shared<
                          std::vector<std::shared_ptr<msg::QX8_ClanFightGarrisonPlayerInfo>>>());
        if (troops) r.set_Troops(std::make_shared<std::vector<TroopPtr>>());
        return r;
    };
    const auto deliver = [](const Garrison& r) {
        const auto decoded = feed::Frame({{ClanFightGarrisonCtrl::kGarrisonResponse, &r}});
        ASSERT_EQ(decoded.size(), 1u);
        ResponseParseHelper::Instance().OnParse(*decoded.front());
    };
    deliver(answer(0, true, true));
    EXPECT_TRUE(heard.empty()) << "no map, no handler";
    auto view = Open();
    ASSERT_TRUE(view);
    struct Case {
        int8_t kind;
        bool players, troops;
        std::vector<std::pair<int32_t, int32_t>> want;
    };
    const int32_t P = GameEventConst::ClanFight_Garrison_Init_Player,
                  T = GameEventConst::ClanFight_Garrison_Init_Troops;
    // Kind 0 with both lists raises both events, the players' first. Kind 10 with troops alone
    // raises one, and kind 1 without lists raises none. Kinds 13 and 14 carry both lists and still
    // raise none.
    const Case cases[] = {
        {0, true, true, {{P, 105}, {T, 105}}},
        {10, false, true, {{T, 105}}},
        {1, false, false, {}},
        {13, true, true, {}},  // the troop picker's answers
        {14, true, true, {}},
    };
    for (const auto& c : cases) {
        heard.clear();
        deliver(answer(c.kind, c.players, c.troops));
        EXPECT_EQ(heard, c.want) << int(c.kind);
    }
    ClanFightGarrisonCtrl::Instance().OnEnter(105);
    // The request is of the garrison's own type, which Sent would pass over and lose, so the feed
    // is searched here directly.
    const auto sent = feed::TakeRequests();
    bool asked = false;
    for (const auto& rw : sent)
        if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightGarrisonRequest>(rw->request))
            asked = asked || (r->get_ReqType() == 0 && r->get_Point_id() == 105);
    EXPECT_TRUE(asked);
    view->OnBack();
    Frames(5);
    heard.clear();
    // The same answer that raised two events while the map was open raises none now, so the
    // handler went with the screen.
    deliver(answer(0, true, true));
    EXPECT_TRUE(heard.empty()) << "the map closed";
    listening.reset();
}

// ---- the marching avatar

TEST(ClanFightAvatarStepTest, AStepGoesTowardsTheGoalAndNeverBeyondIt) {
    using engine::Vector3;
    struct Case {
        Vector3 at, goal;
        float step;
        Vector3 to;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // From the origin to (0, 6, 8) is 10, so a step of 5 ends half-way at (0, 3, 4). The distance
    // to (3, 4, 0) is 5, so a step of 9 stops on the goal. The same place twice and an endless
    // step would divide by zero or give no number if the length were not checked first.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 4, {4, 0, 0}},    {{0, 0, 0}, {0, 6, 8}, 5, {0, 3, 4}},
        {{0, 0, 0}, {3, 4, 0}, 9, {3, 4, 0}},     {{2, 2, 2}, {2, 2, 2}, 0, {2, 2, 2}},
        {{0, 0, 0}, {10, 0, 0}, inf, {10, 0, 0}}, {{1, 0, 0}, {10, 0, 0}, 0, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const auto got = ClanFightPlayerAvata::Step(c.at, c.goal, c.step);
        EXPECT_TRUE(Vector3::Approximately(got, c.to)) << got.x << " " << got.y << " " << got.z;
    }
}

// Adds what the marches need: the anchor a figure walks to, the figure's body, the station tip,
// and a record of other players' moves.
class ClanFightAvatarTest : public ClanFightMapTest {
  protected:
    // Shrinks the whole screen, so a march that mixed world and map units would miss its goal by
    // far.
    static constexpr float kScreenScale = 1.f / 43.5f;
    // The point's button is the place a march starts from and ends on. A point without an item
    // gives an empty reference.
    static Ref<engine::Transform> Anchor(const Ref<View>& view, int32_t point) {
        auto item = view->GetPoint(point);
        return item ? item->RefData()->GetEngineElementTransform(Item::kButton)
                    : Ref<engine::Transform>();
    }
    static Ref<engine::Transform> Body(const Ref<ClanFightPlayerAvata>& avatar) {
        return avatar->RefData()->GetEngineElementTransform(ClanFightPlayerAvata::kBody);
    }
    static bool TipShown(const Ref<View>& view) {
        auto o = view->RefData()->GetEngineElementSceneObject(View::kStationTip);
        return o && o->activeSelf();
    }
    // Each entry is the user, the point left and the point gone to. Kind 22 carries such moves, in
    // the order given.
    static void Moves(const std::vector<std::array<int32_t, 3>>& moves) {
        MapRecord r;
        r.set_RespType(22);
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::ClanPointUpdateInfo>>>();
        for (const auto& [user, from, to] : moves) {
            auto m = std::make_shared<msg::ClanPointUpdateInfo>();
            m->set_User_id(user);
            m->set_Old_point_id(from);
            m->set_New_point_id(to);
            list->push_back(m);
        }
        r.set_ClanPointUpdateLists(list);
        Deliver(r);
    }
};

TEST_F(ClanFightAvatarTest, TheOwnStationChangeMarchesAndTheTipWaitsForTheArrival) {
    // Set before the map opens, so the player starts out at 101 and only the later change is a
    // march.
    SetAttribute(ClanFightCtrl::StationedPointAttribute, 101);
    auto view = Open();
    ASSERT_TRUE(view);
    SendMap(War());
    auto avatar = view->Avatar();
    ASSERT_TRUE(avatar);
    EXPECT_FALSE(avatar->gameObject().activeSelf());
    // The screen drawn small, as a device's UI root draws it: the march keeps to map units.
    view->transform().set_localScale({kScreenScale, kScreenScale, 1});
    SetAttribute(ClanFightCtrl::StationedPointAttribute, 105);
    EXPECT_TRUE(View::IsSelfMoving());
    // The tip would otherwise stand on the new point while the figure is still on its way.
    // CurrentStation already names the goal at this time.
    EXPECT_FALSE(TipShown(view)) << "the tip waits for the march";
    EXPECT_EQ(view->CurrentStation(), 105);
    EXPECT_TRUE(avatar->gameObject().activeSelf());
    Frames(20);
    ASSERT_EQ(avatar->Marching(), 1);
    // Half-way the figure is on the road between the two points, facing the goal.
    const auto from = Anchor(view, 101)->position(), to = Anchor(view, 105)->position();
    const auto at = Body(avatar)->position();
    // Nearer to the goal than the start is, so the figure has set out and has not strayed.
    EXPECT_LT((at - to).magnitude(), (from - to).magnitude());
    // Every march takes the template's duration, whatever its length.
    ::qx::testing::StepSeconds(1.6, scenetest::kFrame);
    EXPECT_EQ(avatar->Marching(), 0);
    // It ends on its goal's anchor (measured in map units).
    const auto parent = Body(avatar)->parent();
    EXPECT_LT((Body(avatar)->localPosition() -
               parent->InverseTransformPoint(Anchor(view, 105)->position()))
                  .magnitude(),
              1e-2f);
    EXPECT_FALSE(View::IsSelfMoving());
    EXPECT_TRUE(TipShown(view));
    // The same station again: no march, the tip shows at once.
    SetAttribute(ClanFightCtrl::StationedPointAttribute, 105);
    EXPECT_FALSE(View::IsSelfMoving());
    EXPECT_TRUE(TipShown(view));
}

TEST_F(ClanFightAvatarTest, AStationThatCannotBeDrawnEndsTheMarchWithoutTheOldTip) {
    SetAttribute(ClanFightCtrl::StationedPointAttribute, 101);
    auto view = Open();
    ASSERT_TRUE(view);
    SendMap(War());
    ASSERT_TRUE(TipShown(view));
    // Point 999 has no item: the march lands at once and the tip does not come back on 101.
    SetAttribute(ClanFightCtrl::StationedPointAttribute, 999);
    EXPECT_FALSE(View::IsSelfMoving());
    // The station is taken over although it cannot be drawn, so the map does not go on treating
    // 101 as the player's place.
    EXPECT_EQ(view->CurrentStation(), 999);
    EXPECT_FALSE(TipShown(view)) << "no tip on the station left";
}

TEST_F(ClanFightAvatarTest, OthersMovesMarchPooledCopiesUpToTheCapAndTheOwnMoveOnlyOnce) {
    SetAttribute(ClanFightCtrl::StationedPointAttribute, 101);
    auto view = Open();
    ASSERT_TRUE(view);
    SendMap(War());
    // Starts the player's own march first, so that the moves below arrive while it is being drawn.
    SetAttribute(ClanFightCtrl::StationedPointAttribute, 104);
    ASSERT_TRUE(View::IsSelfMoving());
    // The own move being drawn is skipped; another own move, unknown points and those beyond
    // the cap (5) are not drawn or not queued.
    Moves({{kSelfUser, 101, 104},
           {kSelfUser, 102, 103},
           {7, 104, 105},
           {8, 105, 106},
           {9, 101, 999},
           {10, 106, 107},
           {11, 107, 108},
           {12, 108, 109}});
    // Eight moves were sent, and no more than five figures may walk at once.
    EXPECT_EQ(view->OthersMarching(), 5);
    ::qx::testing::StepSeconds(2.0, scenetest::kFrame);
    EXPECT_EQ(view->OthersMarching(), 0);
    // Back in the pool, the copies march again.
    Moves({{7, 110, 111}});
    EXPECT_EQ(view->OthersMarching(), 1);
    ::qx::testing::StepSeconds(2.0, scenetest::kFrame);
    EXPECT_EQ(view->OthersMarching(), 0);
}

// Closing the guided war first plays one last march, and the war ends and the real map opens only
// when that has arrived.
TEST_F(ClanFightAvatarTest, TheGuidedWarsLastStepMarchesFrom38To3BeforeItEnds) {
    loader->Add(View::GuideSceneId, uitest::ContentTemplate(View::GuideSceneId));
    Ref<View> guided;
    Stack().LoadAsync(
        View::GuideSceneId,
        [&](SceneMgr::Viewer viewer) { guided = Ref<View>(dynamic_cast<View*>(viewer.Get())); },
        false, false);
    ::qx::testing::StepUntil([&] { return static_cast<bool>(guided); }, 30, scenetest::kFrame);
    ASSERT_TRUE(guided);
    Frames(2);
    std::vector<PointPtr> points;
    for (int32_t id = 1; id <= 9; ++id) points.push_back(Point(id, id % 2 ? -1 : -2));
    SendMap(points);
    ASSERT_TRUE(ClanFightCtrl::Instance().IsGuidWar());
    // Asks for the end in the way the tutorial's last step does. The five frames after it are far
    // too few for the march to finish.
    guided->CloseGuide();
    Frames(5);
    EXPECT_FALSE(guided->GuideEnded()) << "the march comes first";
    ASSERT_TRUE(guided->Avatar());
    EXPECT_EQ(guided->Avatar()->Marching(), 1);
    ::qx::testing::StepSeconds(2.0, scenetest::kFrame);
    // The guided map may already be gone by now, which counts as ended too, so its reference is
    // tested before it is used.
    EXPECT_TRUE(!guided || guided->GuideEnded());
    ::qx::testing::StepUntil([&] { return static_cast<bool>(Stack().Get(View::SceneId)); }, 30,
                             scenetest::kFrame);
    EXPECT_FALSE(Stack().Get(View::GuideSceneId));
}

// The number of times the chat's anchor is taken back has to equal the times it was lent,
// whichever way the map closes.
TEST_F(ClanFightMapTest, TheMapLendsTheMiniChatItsAnchorWhileItShowsAndTakesItBackOnce) {
    // cached sends the map through one round of the screen cache. back closes it by its own key
    // before the stack is cleared.
    struct Case {
        const char* what;
        bool cached, back;
    };
    const Case cases[] = {{"closed by its back key", false, true},
                          {"closed by the stack", false, false},
                          {"cached, shown again, then closed", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // It is in place before the map opens, since opening is when the anchor is lent, and it is
        // new for each case, so the counts start at zero.
        shell::test::ChatStandIn stand;
        auto view = Open();
        ASSERT_TRUE(view);
        auto anchor = view->RefData()->GetEngineElementTransform(View::kChatMount);
        ASSERT_TRUE(anchor);
        EXPECT_EQ(stand.chat->lent, std::vector<engine::Transform*>{anchor.Get()});
        int lent = 1;
        if (c.cached) {
            // The two cache steps are called through the base type, as the screen stack sees the
            // map.
            IQXSceneViewer& screen = *view;
            screen._OnCachePush();
            EXPECT_EQ(stand.chat->takenBack, 1) << "a cached map gives it back";
            screen._OnCachePop();
            // Coming back from the cache lends the anchor a second time, so the cached case ends
            // with two lendings and two returns.
            ++lent;
            EXPECT_EQ(stand.chat->lent.size(), 2u);
        }
        if (c.back) view->OnBack();
        // Runs after OnBack as well, so a map that is already closed must not give the anchor back
        // again.
        Stack().ClearAll();
        Frames(3);
        EXPECT_EQ(stand.chat->takenBack, lent);
        EXPECT_EQ(stand.chat->lent.size(), static_cast<size_t>(lent));
        feed::DropRequests();
    }
}

}  // namespace
}  // namespace qx::features::clanwar::test
