/*
 * Checks the barbarian camp, the story and ally screen, and the siege marks on a building by
 * raising game events and stepping simulated frames. Events go straight to their handlers with no
 * network message in between, and their effect is read from the widgets' elements. Requests sent
 * in reply are taken from the feed and compared as records. Tests on the city map set its data and
 * run some frames first, since the camp and the buildings exist only from then on.
 */
#include <string>
#include <vector>

#include "engine/Template.h"
#include "features/city/activities/BarbarianInvade.h"
#include "features/city/tests/CityFixture.h"
#include "network/GameCache.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ClanFightBarbariansInfo.h"
#include "protocol/QX8_ClanFightBarbariansRequest.h"
#include "protocol/QX8_ClanFightBarbariansResponse.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "ui/framework/BarbarianInvadeSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Scroll.h"

namespace qx::features::city::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using Camp = BarbarianBuilding;
using Invade = BarbarianInvadeView;

// The request fields the tests compare, in the order in which Asked fills them. Defaulted equality
// lets whole vectors be matched against brace lists.
struct BarbarianAsk {
    int8_t kind;
    int32_t dungeon;
    int32_t instance;
    int32_t user;
    bool operator==(const BarbarianAsk&) const = default;
};

// Builds the troop record used for both the camp and a siege. Bars show left divided by max, so 30
// of 120 reads as 0.25. State 1 is waiting, 2 is fighting and 3 is destroyed, as the cases below
// use them. Tests that check the instance id in a request pass their own.
std::shared_ptr<msg::QX8_ClanFightBarbariansInfo> Info(int8_t state, int32_t left, int32_t max,
                                                       int32_t instance = 77) {
    auto i = std::make_shared<msg::QX8_ClanFightBarbariansInfo>();
    i->set_State(state);
    i->set_Npc_num(left);
    i->set_Npc_max_num(max);
    i->set_InstanceId(instance);
    return i;
}

bool Shown(IQXRefData& t, int32_t id) {
    auto go = t.GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}

// The parameters travel as std::any, whose casts need the exact stored type, so an id is passed as
// int32_t and a record as its shared pointer. Handlers have run by the time this returns, which
// lets tests check the widgets right after it.
void Raise(int32_t event, std::vector<std::any> params) {
    GameEventManager::Instance().Dispatch(event,
                                          std::make_shared<InputEventParam>(std::move(params)));
}

class BarbarianTest : public CityFixture {
  protected:
    void SetUp() override {
        CityFixture::SetUp();
        for (int32_t id :
             {Camp::TemplateId, Camp::kEffectTemplate, Invade::SceneId, Invade::kHelpEffect})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    void TearDown() override {
        if (object_) engine::DestroyImmediate(Ref<engine::Object>(object_.Get()));
        CityFixture::TearDown();
    }
    // The object has no parent and is kept in object_ so that TearDown destroys it. The three
    // frames let the camp wake and load its effect, which the tests rely on.
    Ref<Camp> MakeCamp() {
        object_ = engine::Template::Parse(uitest::ContentTemplate(Camp::TemplateId), "97410")
                      ->Instantiate(nullptr);
        Frames(3);
        return object_->GetComponent<Camp>();
    }
    // The region's map with its town hall (building 1) built.
    auto OpenBuilt() {
        auto city = Open(kRegion);
        if (city) {
            // The hall and the camp are built from this data, so callers get the map only after
            // some frames have run on it.
            city->SetQXThriftData(Answer(0, {{1, City(kPlayer, {Build({kPlayer, 1, 0, 3})})}}));
            Frames(4);
        }
        return city;
    }
    // Barbarians besieging the town hall.
    static std::shared_ptr<msg::QX8_ClanFightBarbariansResponse> SiegeOfTheHall() {
        auto siege = std::make_shared<msg::QX8_ClanFightBarbariansResponse>();
        siege->set_DefensiveInfo(Info(2, 30, 120, 66));
        siege->set_Dungeon_build_id(1);
        return siege;
    }
    static std::vector<BarbarianAsk> Asked() {
        std::vector<BarbarianAsk> out;
        // Taking the requests empties the feed, so a call reports what was sent since the one
        // before. Requests of other types are discarded.
        for (const auto& rw : feed::TakeRequests())
            if (auto r =
                    std::dynamic_pointer_cast<msg::QX8_ClanFightBarbariansRequest>(rw->request))
                out.push_back(
                    {r->get_ReqType(), r->get_DungeonId(), r->get_InstanceId(), r->get_UserId()});
        return out;
    }
    Ref<engine::GameObject> object_;
};

TEST_F(BarbarianTest, TheCampCountsDownOnceAndAsksItsOwnerAtTheEnd) {
    auto camp = MakeCamp();
    ASSERT_TRUE(camp);
    ASSERT_TRUE(camp->effect) << "the effect component loads when the camp wakes";
    std::vector<int32_t> codes;
    camp->OpertionCallBack = [&codes](int32_t code) { codes.push_back(code); };
    camp->Init(Info(1, 40, 100), 3);
    auto& t = *camp->RefData();
    EXPECT_EQ(Ext::GetText(t, Camp::kTime), Utils::GetTimeHHMMSS(3, true));
    EXPECT_TRUE(Shown(t, Camp::kStanding));
    // Started again while it runs: the time is reset, still one tick a second.
    camp->Init(Info(1, 40, 100), 3);
    ::qx::testing::StepSeconds(2.2, scenetest::kFrame);
    EXPECT_EQ(Ext::GetText(t, Camp::kTime), Utils::GetTimeHHMMSS(2, true));
    ::qx::testing::StepSeconds(5, scenetest::kFrame);
    // More than seven seconds have passed on a count of 3, yet code 0 came once. A tap's code is
    // then handed on unchanged through the same callback, even though the camp is inactive.
    EXPECT_EQ(codes, (std::vector<int32_t>{0}));
    EXPECT_FALSE(camp->gameObject().activeSelf());
    camp->OnFunction(1);
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 1}));
}

TEST_F(BarbarianTest, ProgressFillsTheBarAndAFinishedInvasionLeavesTheCampDestroyed) {
    auto camp = MakeCamp();
    ASSERT_TRUE(camp && camp->effect);
    camp->Init(Info(2, 50, 100), 60);
    auto& e = *camp->effect;
    struct Case {
        int8_t state;
        int32_t left, max;
        float bar;
        bool barShown, mark;
    };
    // The bar's value is left over max: 25 of 100 gives 0.25. It is hidden in one case here, a
    // waiting camp at full strength, while the fight mark follows state 2. A maximum of 0 gives an
    // empty bar instead of a division.
    for (const auto& c : {Case{2, 25, 100, 0.25f, true, true}, Case{1, 100, 100, 1.f, false, false},
                          Case{1, 30, 100, 0.3f, true, false}, Case{2, 5, 0, 0.f, true, true}}) {
        SCOPED_TRACE(c.left);
        Raise(GameEventConst::UPDATE_BARARIAN_PROGRESS, {Info(c.state, c.left, c.max)});
        EXPECT_NEAR(Ext::GetSliderValue(e, Camp::kEffectBar), c.bar, 0.001f);
        EXPECT_EQ(Shown(e, Camp::kEffectBar), c.barShown);
        EXPECT_EQ(Shown(e, Camp::kFightMark), c.mark);
    }
    Raise(GameEventConst::UPDATE_BARARIAN_PROGRESS, {});  // no record: nothing
    auto& t = *camp->RefData();
    EXPECT_TRUE(Shown(t, Camp::kStanding));
    Raise(GameEventConst::UPDATE_BARARIAN_PROGRESS, {Info(3, 0, 100)});
    EXPECT_FALSE(Shown(t, Camp::kStanding));
    EXPECT_TRUE(Shown(t, Camp::kDestroyed));
    EXPECT_EQ(Ext::GetText(t, Camp::kName), "Barbarian camp (destroyed)");
    EXPECT_EQ(Ext::GetText(t, Camp::kTime), "");
    // The text is already empty here, so a tick still running would write a time into it during
    // the next two seconds.
    const std::string before = Ext::GetText(t, Camp::kTime);
    ::qx::testing::StepSeconds(2, scenetest::kFrame);
    EXPECT_EQ(Ext::GetText(t, Camp::kTime), before) << "the count-down stopped";

    // Gone, it takes only its own handlers with it.
    int others = 0;
    auto token = std::make_shared<int>(0);
    GameEventManager::Instance().Register(
        GameEventConst::COLLECTED_BARBARIAN_AWARD,
        GameEventHandler(std::weak_ptr<const void>(token), [&others](const InputPtr&) {
            ++others;
            return OutPtr{};
        }));
    Raise(GameEventConst::COLLECTED_BARBARIAN_AWARD, {});
    EXPECT_FALSE(camp->gameObject().activeSelf());
    engine::DestroyImmediate(Ref<engine::Object>(object_.Get()));
    Raise(GameEventConst::COLLECTED_BARBARIAN_AWARD, {});
    // One call came while the camp still existed and one after it was destroyed. A camp that
    // removed the handlers of others along with its own would leave this at 1.
    EXPECT_EQ(others, 2);
}

TEST_F(BarbarianTest, TheStoryServesOtherFeaturesThroughItsInterface) {
    Stack().LoadAsync(
        IBarbarianInvadeStory::ScreenId, [](SceneMgr::Viewer) {}, false, false);
    ::qx::testing::StepUntil([&] { return Stack().Contain(Invade::SceneId); }, 30,
                             scenetest::kFrame);
    // Other features know the screen by its interface alone, so the test reaches it through the
    // interface's ScreenId and a cast of the stack's entry. The concrete view is fetched
    // afterwards to read its elements and press its key.
    auto* story = dynamic_cast<IBarbarianInvadeStory*>(Stack().Get(Invade::SceneId).Get());
    ASSERT_TRUE(story);
    story->ShowStoryDialog("They come", "Fight them");
    auto view = Stack().Get<Invade>(Invade::SceneId);
    auto& t = *view->RefData();
    EXPECT_TRUE(Shown(t, Invade::kStory));
    EXPECT_FALSE(Shown(t, Invade::kAllies));
    EXPECT_EQ(Ext::GetText(t, Invade::kStoryText), "They come");
    EXPECT_EQ(Ext::GetText(t, Invade::kTips), "Fight them");
    int next = 0;
    story->SetOnCallback([&next] { ++next; });
    view->OnFunction(0);
    Frames(3);
    EXPECT_EQ(next, 1);
    EXPECT_FALSE(Stack().Contain(Invade::SceneId));
}

TEST_F(BarbarianTest, TheAllyPanelOffersHelpToAlliesWithHelpsLeftAndDisablesItOnTheTap) {
    Stack().LoadAsync(
        Invade::SceneId, [](SceneMgr::Viewer) {}, false, false);
    ::qx::testing::StepUntil([&] { return Stack().Contain(Invade::SceneId); }, 30,
                             scenetest::kFrame);
    Frames(2);
    auto view = Stack().Get<Invade>(Invade::SceneId);
    ASSERT_TRUE(view);
    view->ShowAllyStoryDialog("Help them");
    auto& t = *view->RefData();
    EXPECT_TRUE(Shown(t, Invade::kAllies));
    EXPECT_FALSE(Shown(t, Invade::kStory));
    auto member = [](int32_t id, int32_t helps) {
        auto m = std::make_shared<msg::QX8_DungeonAllyUserResponse>();
        m->set_User_id(id);
        m->set_User_name(std::string("[i]P") + std::to_string(id));
        // Allies live in dungeon 9 and the player in kRegion, so the help request below shows
        // whose dungeon it names.
        m->set_Dungeon_id(id == kPlayer ? kRegion : 9);
        m->set_Help_times(helps);
        return m;
    };
    using List = std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>>;
    Raise(GameEventConst::THANK_BARBARIAN_ALLYFREND, {List{}});  // no list: nothing
    EXPECT_TRUE(view->Rows().empty());
    Raise(GameEventConst::THANK_BARBARIAN_ALLYFREND,
          {std::make_shared<List::element_type>(
              List::element_type{member(kPlayer, 3), member(kAlly, 2), member(7003, 0)})});
    ASSERT_EQ(view->Rows().size(), 3u);
    struct Row {
        bool button;
        QXUITriggerState state;
    };
    // The player's own row has no help button, an ally with 2 helps left has a live one, and an
    // ally with none left keeps a visible but disabled one. The state is compared just where a
    // button is expected.
    const std::vector<Row> want = {{false, QXUITriggerState::Normal},
                                   {true, QXUITriggerState::Normal},
                                   {true, QXUITriggerState::ShowButDisable}};
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        auto& rt = *view->Rows()[i]->RefData();
        EXPECT_EQ(Shown(rt, Invade::kRowHelp), want[i].button);
        if (want[i].button) {
            EXPECT_EQ(rt.ProbeEngineElement<QXUIEventTrigger>(Invade::kRowHelp)->State(),
                      want[i].state);
        }
    }
    EXPECT_EQ(Ext::GetText(*view->Rows()[1]->RefData(), Invade::kRowHelps), "Helps left: 2");
    Drain();
    view->Rows()[1]->OnFunctionEx(Invade::kHelpCode);
    // The request names the ally's dungeon 9 and user id, and leaves the instance at 0. The button
    // turns disabled on the tap itself, with no answer delivered.
    EXPECT_EQ(Asked(), (std::vector<BarbarianAsk>{{Invade::kHelpAlly, 9, 0, kAlly}}));
    EXPECT_EQ(
        view->Rows()[1]->RefData()->ProbeEngineElement<QXUIEventTrigger>(Invade::kRowHelp)->State(),
        QXUITriggerState::ShowButDisable);
    Frames(3);
    ::qx::testing::StepSeconds(1, scenetest::kFrame);
    EXPECT_EQ(view->ntws.size(), 1u) << "the help effect went back into the pool";

    // Any key closes, then the opener's next step.
    int next = 0;
    view->OnCallback = [&next] { ++next; };
    view->OnFunction(0);
    Frames(3);
    EXPECT_EQ(next, 1);
    EXPECT_FALSE(Stack().Contain(Invade::SceneId));
}

// The camp is the layout's function of type 13: hidden until an invasion names it, and nothing
// before the map's functions stand.
TEST_F(BarbarianTest, TheCityMapPlacesTheCampAndItsKeysAskTheServer) {
    auto city = Open(kRegion);
    ASSERT_TRUE(city);
    Drain();
    auto r = std::make_shared<msg::QX8_ClanFightBarbariansResponse>();
    r->set_RespType(0);
    r->set_AttackInfo(Info(1, 100, 100, 55));
    r->set_Countdown(2);
    // Raised before the map data, the event has no lasting effect: the camp made afterwards stays
    // inactive until the same event is raised again.
    Raise(GameEventConst::BARBARIAN_INIT, {r});
    Frames(4);
    EXPECT_FALSE(city->Camp()) << "no map, no camp";
    city->SetQXThriftData(Answer(0, {{1, City(kPlayer, {Build({kPlayer, 1, 0, 3})})}}));
    Frames(4);
    auto camp = city->Camp();
    ASSERT_TRUE(camp);
    EXPECT_FALSE(camp->gameObject().activeSelf()) << "the camp waits for an invasion";
    const auto point = city->GetFunctionData(5);
    ASSERT_TRUE(point);
    EXPECT_EQ(camp->transform().localPosition(), engine::Vector3(point->get_X(), point->get_Y(), 0))
        << "at the layout's camp point";
    Drain();
    Raise(GameEventConst::BARBARIAN_INIT, {r});
    Frames(4);
    EXPECT_TRUE(camp->gameObject().activeSelf());
    // The key's request carries 55, the instance id from the attack record. When the count-down of
    // 2 ends, one request of type 0 follows with the instance left at 0.
    camp->OnFunction(1);
    EXPECT_EQ(Asked(), (std::vector<BarbarianAsk>{{1, kRegion, 55, 0}}));
    ::qx::testing::StepSeconds(4, scenetest::kFrame);
    EXPECT_EQ(Asked(), (std::vector<BarbarianAsk>{{0, kRegion, 0, 0}}));
    // Neither an invasion nor an award: the camp goes.
    auto none = std::make_shared<msg::QX8_ClanFightBarbariansResponse>();
    // A response with neither record hides the camp but does not destroy it, so the map keeps the
    // same object for a later invasion.
    Raise(GameEventConst::BARBARIAN_INIT, {none});
    EXPECT_FALSE(camp->gameObject().activeSelf());
    EXPECT_EQ(city->Camp(), camp) << "the layout's own camp";
}

// The camera goes only as far as brings the camp into the map's hot area: a camp already well in
// view leaves the map where it is.
TEST_F(BarbarianTest, TheCameraBringsTheCampIntoViewWithoutRecentring) {
    auto city = OpenBuilt();
    ASSERT_TRUE(city);
    auto r = std::make_shared<msg::QX8_ClanFightBarbariansResponse>();
    r->set_AttackInfo(Info(1, 100, 100, 55));
    r->set_Countdown(60);
    // The flag is already true for the first raise, so the camp appears with its focus marked as
    // done. It is cleared before the raise under test, which must set it again.
    GameCache::BarbarianFocus = true;
    Raise(GameEventConst::BARBARIAN_INIT, {r});
    auto camp = city->Camp();
    ASSERT_TRUE(camp && camp->gameObject().activeSelf());
    // Brings the camera to the camp first. The shift that follows moves the camp off the focus, so
    // a camera that recentred would end at another position and fail the final comparison.
    city->MoveTo(engine::Ref<engine::GameObject>(&camp->gameObject()), false, nullptr, false, 12);
    Frames(2);
    auto camera = city->RefData()->GetEngineElementTransform(View::kCamera);
    auto scroll = camera->gameObject().GetComponent<widgets::ScrollView>();
    ASSERT_TRUE(scroll);
    // The camera's focus lies beside the HUD, off the window's middle; the camp is taken a little
    // left and down of it, still well inside the part the HUD leaves free.
    const auto focus = camera->parent()->localPosition();
    scroll->MoveRelative(engine::Vector3(-40, -80, 0));
    Frames(2);
    const auto before = camera->localPosition();
    const auto held =
        widgets::CalculateRelativeWidgetBounds(*camera->parent()->parent(), camp->transform());
    // These asserts fix the starting point: the camp lies wholly inside the free area. Without
    // that, a camera that stays put would prove nothing.
    ASSERT_GT(held.min.x, View::kFreeLeft);
    ASSERT_LT(held.max.x, View::kFreeRight);
    ASSERT_GT(held.min.y, View::kFreeBottom);
    ASSERT_LT(held.max.y, View::kFreeTop);
    ASSERT_NE(focus.x, 0);
    GameCache::BarbarianFocus = false;
    Raise(GameEventConst::BARBARIAN_INIT, {r});
    EXPECT_TRUE(GameCache::BarbarianFocus);
    ::qx::testing::StepSeconds(1, scenetest::kFrame);
    EXPECT_EQ(camera->localPosition(), before);
}

// A besieged building under the HUD (here where the mini chat stands) is brought into the part of
// the window the HUD leaves free, so the siege one presses is not left under a button.
TEST_F(BarbarianTest, TheSiegeBringsItsBuildingClearOfTheHud) {
    auto city = OpenBuilt();
    ASSERT_TRUE(city);
    auto hall = city->GetBuilding(1);
    ASSERT_TRUE(hall);
    auto camera = city->RefData()->GetEngineElementTransform(View::kCamera);
    auto scroll = camera->gameObject().GetComponent<widgets::ScrollView>();
    ASSERT_TRUE(scroll);
    // The hall's place on the stage (the stage's centre is the origin at the design size): the
    // rectangle one presses.
    auto press = hall->gameObject().GetComponent<widgets::Widget>();
    ASSERT_TRUE(press);
    // Measures afresh on each call, relative to the frame above the camera's parent, so scrolling
    // shows up as a changed position.
    auto onStage = [&] {
        return widgets::CalculateRelativeWidgetBounds(*camera->parent()->parent(), *press);
    };
    // Dragged to the mini chat's place, left of the middle and low.
    const auto from = onStage().center();
    // The shift is the target minus the present centre: from a centre at (70, 20) it is (-300,
    // -150), which puts the hall's centre at (-230, -130). Wherever the layout places the hall, it
    // ends at the same spot.
    scroll->MoveRelative(engine::Vector3(-230 - from.x, -130 - from.y, 0));
    Frames(2);
    // Confirms that the hall starts outside the free area. Otherwise the checks at the end could
    // pass with no camera movement.
    ASSERT_LT(onStage().min.x, View::kFreeLeft);
    auto siege = SiegeOfTheHall();
    Raise(GameEventConst::BARBARIAN_INIT, {siege});
    ::qx::testing::StepSeconds(2, scenetest::kFrame);
    const auto b = onStage();
    EXPECT_GE(b.min.x, View::kFreeLeft - 1);
    EXPECT_LE(b.max.x, View::kFreeRight + 1);
    EXPECT_GE(b.min.y, View::kFreeBottom - 1);
    EXPECT_LE(b.max.y, View::kFreeTop + 1);
}

// The besieged building's bar: loaded once under its fight element by the first siege, showing
// the state that came while it loaded, then each defence progress.
TEST_F(BarbarianTest, TheBesiegedBuildingsBarLoadsOnceAndFollowsTheDefence) {
    auto city = OpenBuilt();
    ASSERT_TRUE(city);
    auto hall = city->GetBuilding(1);
    ASSERT_TRUE(hall);
    auto siege = SiegeOfTheHall();
    Raise(GameEventConst::BARBARIAN_INIT, {siege});
    // The second siege comes before another frame has run, so the load begun by the first must be
    // shared rather than started again.
    Raise(GameEventConst::BARBARIAN_INIT, {siege});
    ::qx::testing::StepUntil([&] { return static_cast<bool>(hall->BarbarianWidget()); }, 30,
                             scenetest::kFrame);
    auto bar = hall->BarbarianWidget();
    ASSERT_TRUE(bar);
    auto mount = hall->RefData()->GetEngineElementTransform(DungeonCityBuildingItem::kBarbarian);
    ASSERT_TRUE(mount);
    int widgets = 0;
    for (int i = 0; i < mount->childCount(); ++i)
        if (mount->GetChild(i)->gameObject().GetComponent<QXRefData>()) ++widgets;
    EXPECT_EQ(widgets, 1) << "two sieges, one load";
    // The siege's 30 of 120 arrived before the bar existed, so the building has to keep that state
    // and apply it once the bar is loaded.
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(*bar, DungeonCityBuildingItem::kBarbarianBar), 0.25f);
    EXPECT_TRUE(Shown(*bar, DungeonCityBuildingItem::kBarbarianFight));
    struct Case {
        const char* what;
        int8_t state;
        int32_t left, max;
        float value;
        bool barShown, fightShown;
    };
    // The bar and the fight mark are switched separately: a waiting defence that lost troops shows
    // the bar alone, and both vanish at full strength while waiting or on destruction.
    const std::vector<Case> cases = {
        {"fighting", 2, 60, 120, 0.5f, true, true},
        {"waiting, troops lost", 1, 90, 120, 0.75f, true, false},
        {"waiting, at full strength", 1, 120, 120, 1.f, false, false},
        {"no maximum: an empty bar", 2, 10, 0, 0.f, true, true},
        {"destroyed", 3, 0, 120, 0.f, false, false},
    };
    for (const auto& c : cases) {
        // The building id comes first and picks the building whose bar is updated. The camp's own
        // progress event carries the record alone.
        Raise(GameEventConst::UPDATE_BARARIAN_PROGRESS_OUR,
              {int32_t{1}, Info(c.state, c.left, c.max)});
        EXPECT_FLOAT_EQ(Ext::GetSliderValue(*bar, DungeonCityBuildingItem::kBarbarianBar), c.value)
            << c.what;
        EXPECT_EQ(Shown(*bar, DungeonCityBuildingItem::kBarbarianBar), c.barShown) << c.what;
        EXPECT_EQ(Shown(*bar, DungeonCityBuildingItem::kBarbarianFight), c.fightShown) << c.what;
    }
}

// The siege's mark, its bar and its fight mark sit beside the besieged building's picture and
// name: the player still reads which building the barbarians are at.
TEST_F(BarbarianTest, TheSiegeMarksLeaveTheBuildingsPictureAndNameInSight) {
    // The building needs a picture for this check, so its template is registered here and named as
    // the building's image before the map data goes in.
    loader->Add(9110200, uitest::ContentTemplate(9110200));
    auto city = Open(kRegion);
    ASSERT_TRUE(city);
    auto built = Build({kPlayer, 1, 0, 3});
    built->set_Image(9110200);
    city->SetQXThriftData(Answer(0, {{1, City(kPlayer, {built})}}));
    Frames(4);
    auto hall = city->GetBuilding(1);
    ASSERT_TRUE(hall);
    Raise(GameEventConst::BARBARIAN_INIT, {SiegeOfTheHall()});
    ::qx::testing::StepUntil([&] { return static_cast<bool>(hall->BarbarianWidget()); }, 30,
                             scenetest::kFrame);
    ASSERT_TRUE(hall->BarbarianWidget());
    Frames(2);
    std::vector<layouttest::Part> marks, read;
    for (const auto& p : layouttest::ShownParts(hall->gameObject())) {
        const std::string& n = p.go->name();
        if (n == "Barbarian" || n == "Fill" || n == "FightMark") marks.push_back(p);
        if (n == "Look" || n == "Name") read.push_back(p);
    }
    // The exact counts keep the loops below from passing on empty lists: three marks against two
    // parts give six pairs, and none may overlap.
    ASSERT_EQ(marks.size(), 3u) << "the mark, the bar and the fight mark show";
    ASSERT_EQ(read.size(), 2u) << "the building's look and its name show";
    for (const auto& m : marks)
        for (const auto& r : read)
            EXPECT_FALSE(m.box.Overlaps(r.box))
                << m.name << " " << m.box.Text() << " over " << r.name << " " << r.box.Text();
}

}  // namespace
}  // namespace qx::features::city::test
