/*
 * Feeds made-up server answers to the bonfire barbecue screen, its two side panels and the
 * campfire on the city map, and checks what they show and which requests they send back. The
 * builders at the top make the messages; Deliver frames one as message 380, runs it through the
 * response parser and steps one frame. Asked then takes the recorded requests out as small
 * comparable values, so a second call reports only what came after the first. Tests open a view,
 * deliver a full state, drain the start-up requests, then act or let time run. The same event
 * manager carries alliance, dish and cancel events, so handlers registered on it have to be
 * removed again.
 */
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "engine/ParticleSystem.h"
#include "features/city/activities/Barbecue.h"
#include "features/city/tests/CityFixture.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/AllyBonfireInfo.h"
#include "protocol/BarbecueRefreshInfo.h"
#include "protocol/BarbecueTypeInfo.h"
#include "protocol/QX8_BonfireBarbecueRequest.h"
#include "protocol/QX8_BonfireBarbecueResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/QXActionItems.h"
#include "ui/toolkit/QXCountdown.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::city::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using Screen = BarbecueView;
using Row = BarbecueAllyItem;
using Own = MyBarbecueIngredientPanel;
using Answer380 = std::shared_ptr<msg::QX8_BonfireBarbecueResponse>;

// The three request fields the tests compare. The defaulted equality lets whole vectors be
// matched, so the number and order of requests count as well as their contents.
struct Ask {
    int8_t kind;
    int32_t ally;
    int32_t id;
    bool operator==(const Ask&) const = default;
};

// The trait is what ranks dishes: in the reroll test a result of trait 2 drops the dish of trait 1
// and keeps those of traits 3 and 4. The amount is fixed at 1.
DishResource Dish(int32_t id, int8_t trait) {
    auto d = std::make_shared<msg::QX8_ResourceResponse>();
    d->set_Resource_id(id);
    d->set_Trait(trait);
    d->set_Num(1);
    return d;
}

// Without a dish the resource stays unset, which a row shows as an empty place. The name holds a
// literal tag, such as <b>7001, so that a label that fails to escape it is noticed. State 0 is a
// dish still roasting, 1 a done one.
BonfirePlace Place(int32_t user, std::optional<int32_t> dish, int32_t countdown, int32_t max,
                   int8_t state = 0) {
    auto p = std::make_shared<msg::AllyBonfireInfo>();
    p->set_Userid(user);
    p->set_UserName(std::string("<b>") + std::to_string(user));
    if (dish) p->set_ItemResource(Dish(*dish, 1));
    p->set_Countdown(countdown);
    p->set_MaxCountdown(max);
    p->set_State(state);
    return p;
}

// The kind decides which part of the answer the views use: 0 the whole screen, 1 a reroll result,
// 3 a kindled fire, 4 a log line, 5 the campfire on the map, 6 changed rows, 7 the seasonings, 8
// the dishes. The place list is set even when empty, while the log list stays unset without lines.
Answer380 Fire(int8_t kind, int32_t countdown, int32_t max, std::vector<BonfirePlace> places = {},
               std::vector<std::string> logs = {}) {
    auto r = std::make_shared<msg::QX8_BonfireBarbecueResponse>();
    r->set_RespType(kind);
    r->set_Countdown(countdown);
    r->set_MaxCountdown(max);
    r->set_AllyBonfireInfoList(std::make_shared<std::vector<BonfirePlace>>(std::move(places)));
    if (!logs.empty()) r->set_LogMsgList(std::make_shared<std::vector<std::string>>(logs));
    return r;
}

// Looks at the element's own active flag, not its parents', so an element under a hidden parent
// still counts as shown. A missing element counts as not shown.
bool Shown(IQXRefData& t, int32_t id) {
    auto go = t.GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}

class BarbecueTest : public CityFixture {
  protected:
    // The base set-up comes first because the templates go into the loader inherited from it.
    // Screen and panel templates must be there before a test opens the screen.
    void SetUp() override {
        CityFixture::SetUp();
        for (int32_t id : {Screen::SceneId, Own::TemplateId, BarbecueIngredientPanel::TemplateId,
                           97414, 6804702, 6804703})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    // Loading is asynchronous, so frames are stepped until the stack holds the scene, up to a
    // bound. Callers assert the result before using it, as the wait may run out.
    Ref<Screen> OpenScreen() {
        Stack().LoadAsync(
            Screen::SceneId, [](const SceneMgr::Viewer&) {}, false, false);
        ::qx::testing::StepUntil([&] { return Stack().Contain(Screen::SceneId); }, 30,
                                 scenetest::kFrame);
        Frames(2);
        return Stack().Get<Screen>(Screen::SceneId);
    }
    // Takes the route of a real answer through framing and parser instead of calling a view. The
    // assertion returns from this function only, not from the test that called it. The one frame
    // at the end lets the views react.
    static void Deliver(const Answer380& r) {
        const auto decoded = feed::Frame({{380, r.get()}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(1);
    }
    // Empties the recorded requests and keeps the barbecue ones; requests of other types taken in
    // the same call are dropped and can't be looked at later.
    static std::vector<Ask> Asked() {
        std::vector<Ask> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_BonfireBarbecueRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_AllyUserId(), r->get_Id()});
        return out;
    }
    // Needs the player's own place as the first row, so the answer delivered before must list it
    // first. The panel arrives some frames after the press, and callers assert it.
    Ref<Own> OpenOwnPanel(const Ref<Screen>& screen) {
        screen->Items()[0]->OnFunction(Row::kActionCode);
        ::qx::testing::StepUntil([&] { return static_cast<bool>(screen->OwnPanel()); }, 30,
                                 scenetest::kFrame);
        return screen->OwnPanel();
    }
};

// The fire stands in a window of its own on a shade that fills the window at every width, a
// place's own-or-other mark lies clear of the place's key, and an empty place says so in its box
// (a bare dark box read as a picture that did not load).
TEST_F(BarbecueTest, TheFireStandsOnItsOwnBackAndAPlacesMarkLiesClearOfItsKey) {
    for (int width : {1280, 1600}) {
        SCOPED_TRACE(width);
        // Set before the screen opens, so that the layout is built at this width.
        engine::Screen::SetResolution(width, 720);
        auto screen = OpenScreen();
        ASSERT_TRUE(screen);
        Deliver(Fire(0, 2, 4, {Place(kPlayer, 501, 1, 0), Place(kAlly, std::nullopt, 0, 0)}));
        Frames(2);
        // The helper names what falls short of the screen's edges; an empty text means the shade
        // reaches all of them.
        EXPECT_EQ(layouttest::ShortOfScreen(screen->gameObject(), "Shade"), "");
        for (const auto& row : screen->Items()) {
            std::map<std::string, layouttest::Box> at;
            // The first part of a name wins, since emplace leaves an existing entry alone.
            for (const auto& p : layouttest::ShownParts(row->gameObject()))
                at.emplace(p.go->name(), p.box);
            ASSERT_TRUE(at.count("bbq-row"));
            for (const char* mark : {"RowOwn", "RowOthers"}) {
                // A row shows the mark that fits its owner, so an absent one is skipped. Without
                // the check, indexing the map would add an empty box and compare that.
                if (at.count(mark)) {
                    EXPECT_FALSE(at[mark].Overlaps(at["bbq-row"])) << mark;
                }
            }
        }
        // The second row is the ally's place, built without a dish.
        auto empty = screen->Items()[1]->RefData()->GetEngineElementSceneObject(Row::kEmpty);
        ASSERT_TRUE(empty && empty->activeInHierarchy());
        std::string said;
        // The texts of all shown labels in the box are joined, so a stray second label fails the
        // comparison too.
        for (const auto& p : layouttest::ShownParts(*empty))
            if (p.label) said += p.go->GetComponent<widgets::Label>()->processedText();
        EXPECT_EQ(said, "No dish");
        // The scene has to leave the stack before the next width; otherwise the wait in OpenScreen
        // would end at once and hand back the screen laid out for the old width.
        Stack().ClearAll();
        Frames(2);
    }
    // The loop ends at 1600. The resolution is set through a static call and would carry over into
    // the tests that follow.
    engine::Screen::SetResolution(1280, 720);
}

// Two clocks run side by side: the dish ends after 1 s and the fire after its own 2 s, and each
// end sends a single state request.
TEST_F(BarbecueTest, TheFireAndADishCountDownToTheirEndAndAskOnce) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    // Requests sent while opening must not count among those compared at the end.
    Drain();
    // The fire burns 2 s; the player's dish has 1 s left; the ally's place is empty.
    Deliver(Fire(0, 2, 4, {Place(kPlayer, 501, 1, 0), Place(kAlly, std::nullopt, 0, 0)}));
    auto& t = *screen->RefData();
    ASSERT_EQ(screen->Items().size(), 2u);
    auto& mine = *screen->Items()[0]->RefData();
    // The dish has 1 s left of a maximum of 0, so the bar must read 0 rather than the outcome of a
    // division by zero.
    EXPECT_EQ(Ext::GetSliderValue(mine, Row::kBar), 0.f) << "a dish without a full time";
    EXPECT_TRUE(Shown(mine, Row::kOwn));
    EXPECT_TRUE(Shown(*screen->Items()[1]->RefData(), Row::kEmpty));
    auto portrait = mine.GetEngineElement<PlayerPotoItem>(Row::kPortrait);
    ASSERT_TRUE(portrait);
    // The colour code stands outside the escaped part: it colours the name, while the tag inside
    // the name is shown as plain characters.
    EXPECT_EQ(Ext::GetText(*portrait->RefData(), 2), "[5EF586]" + widgets::EscapeMarkup("<b>7001"));
    int delis = 0;
    auto counter = GameEventHandler([&delis](const InputPtr&) -> OutPtr {
        ++delis;
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::MY_BARBECUE_DELI, counter);
    std::vector<std::string> shown;
    for (int s = 0; s < 4; ++s) {
        // The text is read before each step, so the four entries belong to 0, 1, 2 and 3 s. The
        // clock stands at 00:00:00 for one second and is cleared on the next tick.
        shown.push_back(Ext::GetText(t, Screen::kFireTime));
        ::qx::testing::StepSeconds(1, scenetest::kFrame);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"00:00:02", "00:00:01", "00:00:00", ""}));
    EXPECT_FALSE(Shown(t, Screen::kFlame));
    // One fire-state request for the dish (done after 1 s, 0 s), one for the fire.
    EXPECT_EQ(Asked(), (std::vector<Ask>{{barbecue::kState, 0, 0}, {barbecue::kState, 0, 0}}));
    // The end of the player's own dish raises the event once; the end of the fire adds none.
    EXPECT_EQ(delis, 1);
    EXPECT_TRUE(Shown(mine, Row::kDone));
    // The row marks its dish done by itself when the time is up; no further answer has been
    // delivered.
    EXPECT_EQ(screen->Items()[0]->Resp->get_State(), 1);
    ::qx::testing::StepSeconds(3, scenetest::kFrame);
    EXPECT_TRUE(Asked().empty());
    // The handler holds a reference to the local counter, so it must be gone before the test
    // returns.
    GameEventManager::Instance().UnRegister(GameEventConst::MY_BARBECUE_DELI, counter);
}

TEST_F(BarbecueTest, AFireOutAtTheFullFillPausesTheDishesAndAsksNothing) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    Drain();
    // The fire has 0 of 100 s left while the dish still has 30 of its 60 s to go.
    Deliver(Fire(0, 0, 100, {Place(kPlayer, 501, 30, 60)}));
    auto& t = *screen->RefData();
    EXPECT_TRUE(Shown(t, Screen::kOut));
    EXPECT_FALSE(Shown(t, Screen::kFlame));
    EXPECT_EQ(Ext::GetSliderValue(t, Screen::kBar), 0.f);
    // This row is used across both answers. The kindling answer has an empty place list, which
    // must leave the row in place so it can go on from its 30 s.
    auto row = screen->Items()[0];
    EXPECT_TRUE(Shown(*row->RefData(), Row::kPause));
    ::qx::testing::StepSeconds(3, scenetest::kFrame);
    EXPECT_EQ(row->remainingTime, 30) << "the dish roasts only while the fire burns";
    EXPECT_TRUE(Asked().empty());
    // The fire kindled: the dish roasts again, its pause mark gone.
    Deliver(Fire(3, 5, 100));
    ::qx::testing::StepSeconds(2.1, scenetest::kFrame);
    EXPECT_FALSE(Shown(*row->RefData(), Row::kPause));
    EXPECT_LT(row->remainingTime, 30);
}

// Covers changes to a screen already filled: a row update, added log lines, and the alliance
// events that make it ask for everything again.
TEST_F(BarbecueTest, RowUpdatesLogLinesAndAllianceEvents) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    Deliver(Fire(0, 10, 100, {Place(kPlayer, std::nullopt, 0, 0)}, {"old"}));
    // A member without a row changes nothing; the own row takes its dish.
    auto update = Fire(6, 10, 100, {Place(kAlly, 502, 5, 10), Place(kPlayer, 501, 8, 10)},
                       {"first", "[FF0000]second"});
    // The member without a row comes first in the list, so skipping him must not end the walk
    // before the own place is reached.
    Deliver(update);
    ASSERT_EQ(screen->Items().size(), 1u);
    EXPECT_TRUE(Shown(*screen->Items()[0]->RefData(), Row::kDish));
    Deliver(Fire(4, 10, 100, {}, {"third"}));
    Frames(4);
    std::vector<std::string> lines;
    auto log = screen->RefData()->GetEngineElementSceneObject(Screen::kLog);
    for (int i = 0; i < log->transform().childCount(); ++i) {
        auto& go = log->transform().GetChild(i)->gameObject();
        // Inactive children of the log are left out, as only visible lines matter.
        if (go.activeSelf())
            if (auto label = go.GetComponent<widgets::Label>()) lines.push_back(label->text());
    }
    // The server's log lines keep their colour markup.
    EXPECT_EQ(lines, (std::vector<std::string>{"third", "[FF0000]second", "first", "old"}));
    Drain();
    // The handler runs inside Dispatch, so the request can be checked without stepping a frame.
    GameEventManager::Instance().Dispatch(GameEventConst::JION_ALLY_RESPONSE);
    EXPECT_EQ(Asked(), (std::vector<Ask>{{barbecue::kAll, 0, 0}}));
    screen->gameObject().SetActive(false);
    GameEventManager::Instance().Dispatch(GameEventConst::LEAVE_ALLY_RESPONSE);
    EXPECT_TRUE(Asked().empty()) << "a hidden screen asks nothing";
}

// Takes the place of the profile scene and records each id the scene stack hands over, so a test
// can see whose profile was opened and how often.
class ProfileProbe : public QXSceneViewerNoneResponse {
  public:
    void HandleGotoExtraEvent(int32_t extraId) override { users.push_back(extraId); }
    std::vector<int32_t> users;
};

// Each row's portrait shows its member's face and coloured, escaped name; a tap on another
// member's portrait opens his profile; the player's own takes no press.
TEST_F(BarbecueTest, ARowsPortraitShowsItsMemberAndOpensAnotherMembersProfile) {
    // The component name must be registered before the scene loads, because the scene data names
    // its viewer by it.
    engine::ComponentTypes::RegisterOnce<ProfileProbe>("BonfireProfileProbe");
    loader->Add(97125, scenetest::ScreenJson("BonfireProfileProbe"));
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    auto mine = Place(kPlayer, std::nullopt, 0, 0);
    auto ally = Place(kAlly, std::nullopt, 0, 0);
    // Set before delivery, as the message is framed there.
    mine->set_Icon(4101);
    ally->set_Icon(4102);
    Deliver(Fire(0, 10, 100, {mine, ally}));
    ASSERT_EQ(screen->Items().size(), 2u);
    std::vector<Ref<PlayerPotoItem>> portraits;
    for (const auto& row : screen->Items()) {
        auto go = row->RefData()->GetEngineElementSceneObject(Row::kPortrait);
        // A missing portrait is stored as a null reference, so the assertion below reports it
        // instead of a crash.
        portraits.push_back(go ? go->GetComponent<PlayerPotoItem>() : Ref<PlayerPotoItem>{});
        ASSERT_TRUE(portraits.back());
    }
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"[5EF586]" + widgets::EscapeMarkup("<b>" + std::to_string(kPlayer)), 4101},
        {"[3BCEFF]" + widgets::EscapeMarkup("<b>" + std::to_string(kAlly)), 4102}};
    (void)expected[0].second;
    for (size_t i = 0; i < portraits.size(); ++i) {
        auto& t = *portraits[i]->RefData();
        EXPECT_EQ(Ext::GetText(t, 2), expected[i].first);
        auto face = t.GetEngineElement<widgets::Sprite>(1);
        ASSERT_TRUE(face);
        // This test's content has no icon atlas: the face waits among the unshown icons.
        const auto unshown = QXGeneralIconLoader::UnshownIcons();
        EXPECT_NE(std::find(unshown.begin(), unshown.end(), face->gameObject().GetInstanceID()),
                  unshown.end());
    }
    // The own portrait takes no press (a press there would answer nothing), another's does.
    for (size_t i = 0; i < portraits.size(); ++i) {
        auto box = portraits[i]->gameObject().GetComponent<widgets::BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->enabled(), i == 1) << "row " << i;
    }
    // Calling the handler directly goes round the collider, so the own portrait has to ignore the
    // call itself as well.
    portraits[0]->OnFunction();
    portraits[1]->OnFunction();
    Ref<ProfileProbe> profile;
    ::qx::testing::StepUntil(
        [&] {
            profile = Stack().Get<ProfileProbe>(97125);
            return profile && !profile->users.empty();
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(profile);
    // Exactly one id: a profile opened from the own portrait would have added the player's.
    EXPECT_EQ(profile->users, std::vector<int32_t>{kAlly});
}

// The flame's particles start at a size of the fire's colour band (bands at 60 and 300 s).
TEST_F(BarbecueTest, TheFlameSizeFollowsTheFiresBand) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    auto flameObject = screen->RefData()->GetEngineElementSceneObject(Screen::kFlame);
    ASSERT_TRUE(flameObject);
    // The particle system is added by the test so that the screen has one to write the size to.
    auto flame = flameObject->AddComponent<engine::ParticleSystem>();
    struct Case {
        int32_t seconds;
        std::pair<float, float> band;
    };
    for (const auto& c :
         {Case{60, {0.1f, 0.15f}}, Case{300, {0.15f, 0.25f}}, Case{301, {0.15f, 0.4f}}}) {
        // Minus one lies outside every band, so a size left over from the previous case, or never
        // set, can't pass.
        flame->startSize = -1;
        // The limits belong to the lower band: 60 s is still in the smallest, 300 s still in the
        // middle one, and 301 s is the first second of the largest.
        Deliver(Fire(0, c.seconds, 400));
        Frames(2);
        EXPECT_GE(flame->startSize, c.band.first) << c.seconds;
        EXPECT_LE(flame->startSize, c.band.second) << c.seconds;
    }
}

// Follows the own panel from opening to grilling: seasonings arrive, the first is chosen, its
// dishes arrive, two rerolls run, and the panel closes. Its event registration is checked at both
// ends.
TEST_F(BarbecueTest, TheOwnPanelChoosesASeasoningAndRerollsDropLowerDishes) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    Deliver(Fire(0, 100, 100, {Place(kPlayer, std::nullopt, 0, 0)}));
    Drain();
    // Taken before the panel opens, as the baseline for showing that each registration is undone.
    const size_t before = GameEventManager::Instance().Count(GameEventConst::MY_BARBECUE_DELI);
    auto panel = OpenOwnPanel(screen);
    ASSERT_TRUE(panel);
    EXPECT_EQ(Asked(), (std::vector<Ask>{{barbecue::kKinds, 0, 0}}));
    auto kinds = Fire(7, 100, 100);
    auto list = std::make_shared<std::vector<BarbecueKind>>();
    for (int32_t id : {31, 32}) {
        auto k = std::make_shared<msg::BarbecueTypeInfo>();
        k->set_Id(id);
        k->set_Name(std::string("Kind ") + std::to_string(id));
        list->push_back(k);
    }
    kinds->set_BarbecueTypeInfoList(list);
    Deliver(kinds);
    // The first seasoning is chosen a frame after the list arrives, so its request is not there at
    // once.
    Frames(3);
    EXPECT_EQ(Asked(), (std::vector<Ask>{{barbecue::kDishes, 0, 31}})) << "the first, a frame on";
    panel->barbecueRelishItems[0]->OnSelection();
    EXPECT_TRUE(Asked().empty()) << "the chosen seasoning again";

    auto info = std::make_shared<msg::BarbecueRefreshInfo>();
    // Dishes 1 to 4 have traits 1, 3, 2 and 4, so list order and rank differ. For result 3, of
    // trait 2, only dish 1 ranks lower; dish 2 stands above it in the list yet must stay.
    info->set_BarbecueResource(std::make_shared<std::vector<DishResource>>(
        std::vector<DishResource>{Dish(1, 1), Dish(2, 3), Dish(3, 2), Dish(4, 4)}));
    info->set_BarbecueId(2);
    info->set_RefreshId(0);
    info->set_FreeNum(0);
    auto dishes = Fire(8, 100, 100);
    dishes->set_BarbecueRefreshInfo(info);
    Deliver(dishes);
    auto& t = *panel->RefData();
    EXPECT_EQ(Ext::GetText(t, Own::kFree), "") << "no free rerolls";
    EXPECT_EQ(Ext::GetText(t, Own::kCount), "") << "no reroll maximum";
    EXPECT_TRUE(Shown(t, Own::kHasDish));
    EXPECT_FALSE(Shown(t, Own::kNoDish));
    panel->OnFunction(Own::kRerollCode);
    // Busy from the press on, before any answer has come.
    EXPECT_TRUE(panel->MainBusy());
    EXPECT_EQ(Asked(), (std::vector<Ask>{{barbecue::kReroll, 0, 31}}));
    struct Case {
        int32_t result;
        std::vector<int32_t> left;
        bool busy;
    };
    // A result among the rows drops every lower dish and frees the button; one matching no
    // row leaves the list and keeps the button busy until the cancel event.
    for (const auto& c : {Case{99, {1, 2, 3, 4}, true}, Case{3, {2, 3, 4}, false}}) {
        panel->OnFunction(Own::kRerollCode);
        // A copy, so the result id of one case does not leak into the next.
        auto rolled = std::make_shared<msg::BarbecueRefreshInfo>(*info);
        rolled->set_RefreshId(c.result);
        auto r = Fire(1, 100, 100);
        r->set_BarbecueRefreshInfo(rolled);
        Deliver(r);
        EXPECT_TRUE(panel->Animating());
        ::qx::testing::StepUntil([&] { return !panel->Animating(); }, 600, scenetest::kFrame);
        // The wait also ends when its bound is reached, so the end of the draw is checked on its
        // own.
        EXPECT_FALSE(panel->Animating());
        // A lower dish shrinks away in sight, then stands hidden at its full size.
        Ref<BarbecueDishesItem> lower;
        for (const auto& row : panel->barbecueDishesItems)
            if (row->ResourceResponse->get_Resource_id() == 1) lower = row;
        ASSERT_TRUE(lower);
        ::qx::testing::StepSeconds(Own::kDropTime / 2, scenetest::kFrame);
        // Only the matching result drops a dish. Halfway through the drop time its scale must be
        // visibly between full size and nothing.
        if (c.result == 3) {
            EXPECT_TRUE(lower->gameObject().activeSelf()) << "still shrinking";
            const float half = lower->transform().localScale().x;
            EXPECT_GT(half, 0.1f);
            EXPECT_LT(half, 0.9f);
        }
        ::qx::testing::StepSeconds(1, scenetest::kFrame);
        // The full scale is restored once the row is hidden, so a row shown again does not come
        // back shrunk.
        EXPECT_FLOAT_EQ(lower->transform().localScale().x, 1.f) << c.result;
        std::vector<int32_t> left;
        // Dropped rows stay in the vector, merely inactive, so they are filtered out by their
        // active flag.
        for (const auto& row : panel->barbecueDishesItems)
            if (row->gameObject().activeSelf())
                left.push_back(row->ResourceResponse->get_Resource_id());
        EXPECT_EQ(left, c.left) << c.result;
        EXPECT_EQ(panel->MainBusy(), c.busy) << c.result;
        if (c.result == 3) {
            auto hit = panel->ResultRow();
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->ResourceResponse->get_Resource_id(), 3);
        }
        // Frees the button in the case without a match, and leaves it free in the other, where the
        // draw has already done so.
        GameEventManager::Instance().Dispatch(GameEventConst::CONFIRM_CANCLE_CLOSE);
        EXPECT_FALSE(panel->MainBusy());
    }
    Drain();
    panel->OnFunction(Own::kGrillCode);
    // Grilling sends the seasoning's id, 31, and not that of the drawn dish.
    EXPECT_EQ(Asked(), (std::vector<Ask>{{barbecue::kGrill, 0, 31}}));
    ::qx::testing::StepSeconds(1, scenetest::kFrame);
    // The panel closes after the request without waiting for an answer.
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(GameEventManager::Instance().Count(GameEventConst::MY_BARBECUE_DELI), before);
    // Shown again: registered again, and gone with the screen even while open.
    OpenOwnPanel(screen);
    EXPECT_EQ(GameEventManager::Instance().Count(GameEventConst::MY_BARBECUE_DELI), before + 1);
    // The panel is still open here, so its registration must be removed by the teardown rather
    // than by closing.
    Stack().ClearAll();
    Frames(3);
    EXPECT_EQ(GameEventManager::Instance().Count(GameEventConst::MY_BARBECUE_DELI), before);
}

TEST_F(BarbecueTest, ADrawScrollsToTheLinesTheViewDoesNotShowAndBackForItsSecondLap) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    Deliver(Fire(0, 100, 100, {Place(kPlayer, std::nullopt, 0, 0)}));
    auto panel = OpenOwnPanel(screen);
    ASSERT_TRUE(panel);
    Drain();
    // The dish container's parent is the object whose position changes when the list scrolls.
    auto scrollObject = panel->RefData()->GetEngineElementTransform(Own::kDishes)->parent();
    ASSERT_TRUE(scrollObject);
    // The content's place along the list, sampled each frame while the draw runs: where it moved.
    auto run = [&](size_t count, int32_t result) {
        std::vector<DishResource> list;
        // All dishes share one trait, so none ranks below the result and every row keeps its place
        // during the draw.
        for (size_t i = 1; i <= count; ++i) list.push_back(Dish(static_cast<int32_t>(i), 1));
        auto info = std::make_shared<msg::BarbecueRefreshInfo>();
        info->set_BarbecueResource(std::make_shared<std::vector<DishResource>>(list));
        info->set_BarbecueId(1);
        auto dishes = Fire(8, 100, 100);
        dishes->set_BarbecueRefreshInfo(info);
        Deliver(dishes);
        Frames(2);
        auto rolled = std::make_shared<msg::BarbecueRefreshInfo>(*info);
        rolled->set_RefreshId(result);
        auto r = Fire(1, 100, 100);
        r->set_BarbecueRefreshInfo(rolled);
        Deliver(r);
        std::vector<int> moves;  // +1 down the list, -1 back up
        float last = scrollObject->localPosition().y;
        // Ends with the draw, or after 200 frames if it does not finish.
        for (int f = 0; f < 200 && panel->Animating(); ++f) {
            Frames(1);
            const float y = scrollObject->localPosition().y;
            // Movements of up to one unit are ignored. Each larger one between two frames adds an
            // entry, so the expected lists also require a scroll to be done within a single frame.
            if (std::abs(y - last) > 1) moves.push_back(y > last ? 1 : -1);
            last = y;
        }
        return moves;
    };
    // Sixteen dishes, four a line, two lines in view: the third line is the one stop (the last
    // line is reached by it); the first lap scrolls there, the view comes back for the second,
    // which scrolls again on its way to the last dish.
    EXPECT_EQ(run(16, 16), (std::vector<int>{1, -1, 1}));
    // A result on the first row ends after the first lap.
    EXPECT_EQ(run(16, 1), (std::vector<int>{1, -1}));
    // Every line in view: no stop, nothing scrolls.
    EXPECT_EQ(run(8, 8), std::vector<int>{});
}

TEST_F(BarbecueTest, AnotherMembersDishShowsItsTimeWhileTheFireBurns) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    Deliver(Fire(0, 100, 100, {Place(kPlayer, std::nullopt, 0, 0), Place(kAlly, 502, 5, 10)}));
    // On another member's roasting dish this opens the panel with its clock; once the dish is
    // done, the same click collects it.
    screen->Items()[1]->ClickResponseItem();
    ::qx::testing::StepUntil([&] { return static_cast<bool>(screen->OtherPanel()); }, 30,
                             scenetest::kFrame);
    auto panel = screen->OtherPanel();
    ASSERT_TRUE(panel);
    Frames(2);
    auto& t = *panel->RefData();
    EXPECT_TRUE(Shown(t, 2));
    // Its clock follows the fire's ticks: one second less each second.
    ::qx::testing::StepSeconds(1.5, scenetest::kFrame);
    // Cuts the seconds out of the clock text: 00:00:05 gives 05, read as 5. With 5 s at the start,
    // hours and minutes stay zero. Sampling half a second off the whole seconds keeps both
    // readings clear of a tick.
    const int before = std::stoi(Ext::GetText(t, BarbecueIngredientPanel::kTime).substr(6));
    ::qx::testing::StepSeconds(1, scenetest::kFrame);
    EXPECT_EQ(std::stoi(Ext::GetText(t, BarbecueIngredientPanel::kTime).substr(6)), before - 1);
    Drain();
    // A done dish is collected instead.
    screen->Items()[1]->Resp->set_State(1);
    screen->Items()[1]->ClickResponseItem();
    screen->Items()[1]->OnFunction(Row::kActionCode);
    // The click sends the collect request, while the row's action button asks for the member's
    // fire, both with the ally's id.
    EXPECT_EQ(Asked(),
              (std::vector<Ask>{{barbecue::kCollect, kAlly, 0}, {barbecue::kOther, kAlly, 0}}));
}

// Adds the city map with one campfire building, which shows the fire's state outside the barbecue
// screen.
class CampfireTest : public BarbecueTest {
  protected:
    Ref<View> MapWithCampfire() {
        auto city = Open(kRegion);
        // Returned as it is when opening failed, so the calling test reports it through its own
        // assertion.
        if (!city) return city;
        city->SetQXThriftData(Answer(0, {{1, City(kPlayer, {Build({kPlayer, 10001, 3, 2})})}}));
        Frames(6);
        Drain();
        return city;
    }
    // With the defaults there is neither a dish timer nor something to take, and the map shows the
    // plain count-down. The maximum is fixed at 600 s.
    static Answer380 State(int32_t countdown, int32_t baked = 0, int32_t icon = 0) {
        auto r = Fire(5, countdown, 600);
        r->set_FuncionId(kCampfire);
        r->set_BakedCountdown(baked);
        r->set_Icon(icon);
        r->set_BonfireText(std::string("Burning"));
        return r;
    }
    static constexpr int32_t kCampfire = 6801020;
};

TEST_F(CampfireTest, TheFireStateShowsItsCountDownInItsBandsAndAsksNothingItself) {
    auto city = MapWithCampfire();
    ASSERT_TRUE(city);
    struct Case {
        int32_t seconds;
        engine::Color colour;
    };
    const engine::Color red(1, 0, 0, 1), yellow(1, 235.f / 255.f, 4.f / 255.f, 1),
        green(0, 1, 0, 1);
    // Both sides of each limit are tried: 60 s is the last red second, 61 and 300 are yellow, and
    // 301 is the first green one.
    for (const auto& c : {Case{60, red}, Case{61, yellow}, Case{300, yellow}, Case{301, green}}) {
        Deliver(State(c.seconds));
        Frames(3);
        ASSERT_TRUE(city->Grill());
        auto ctrl = city->FireCountdown();
        ASSERT_TRUE(ctrl);
        EXPECT_TRUE(ctrl->gameObject().activeSelf());
        EXPECT_EQ(Ext::GetColor(*ctrl->RefData(), CountdownUICtrl::kProgressColor), c.colour)
            << c.seconds;
        EXPECT_TRUE(Shown(*city->Grill()->RefData(), View::kGrillFlame));
    }
    EXPECT_TRUE(Asked().empty()) << "the state answer is not answered with another request";
    // Something to take: the bubble with its icon instead of the count-down.
    Deliver(State(100, 0, 4242));
    Frames(3);
    ASSERT_TRUE(city->FireBubble());
    EXPECT_TRUE(city->FireBubble()->gameObject().activeSelf());
    EXPECT_FALSE(city->FireCountdown()->gameObject().activeSelf());
    // The fire out: the extinguished bubble and no flame.
    Deliver(State(0));
    Frames(2);
    // The background sprite is named by its number, hence the comparison with the number as text.
    EXPECT_EQ(Ext::GetSpriteName(*city->FireBubble()->RefData(), 11),
              std::to_string(View::kFireOutBg));
    EXPECT_FALSE(Shown(*city->Grill()->RefData(), View::kGrillFlame));
}

TEST_F(CampfireTest, TheDishTimerRunsOnlyWhileTheFireBurnsAndAsksAtItsEnd) {
    auto city = MapWithCampfire();
    ASSERT_TRUE(city);
    // The dish has 5 s left but the fire is out, so after 7 s nothing has ticked and nothing was
    // asked.
    Deliver(State(0, 5));
    ::qx::testing::StepSeconds(7, scenetest::kFrame);
    EXPECT_FALSE(city->BakedTicking());
    EXPECT_TRUE(Asked().empty());
    // The same 5 s with the fire burning: after 4.5 s four ticks have passed, and the fifth,
    // before 5.5 s, ends the timer and sends the request.
    Deliver(State(100, 5));
    ::qx::testing::StepSeconds(4.5, scenetest::kFrame);
    EXPECT_TRUE(Asked().empty()) << "five ticks count down";
    ::qx::testing::StepSeconds(1, scenetest::kFrame);
    // The map's state request carries id 1, where the barbecue screen sends 0 for the same kind.
    EXPECT_EQ(Asked(), (std::vector<Ask>{{barbecue::kState, 0, 1}}));
    EXPECT_FALSE(city->BakedTicking());
}

}  // namespace
}  // namespace qx::features::city::test
