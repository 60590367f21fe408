/*
 * Drives the bandit marker, the bandit list screen and the fight result page through simulated
 * frames. Server answers are built in memory, encoded and run through the response parser, so the
 * screens meet them as they would a real message. Taps are made by calling the widgets' handlers,
 * and the requests they send are read back and compared as plain records. Tests open their screen
 * or map before an answer is delivered, and drain earlier requests before a tap they check.
 */
#include <map>
#include <string>
#include <vector>

#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/results/FightResultView.h"
#include "engine/Camera.h"
#include "engine/Template.h"
#include "features/city/activities/ExterminateBandit.h"
#include "features/city/tests/CityFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_AnnihilateRobberRequest.h"
#include "protocol/QX8_AnnihilateRobberResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/RobberInfo.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::city::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using Marker = ExterminateBanditBuilding;
using Screen = ExterminateBanditView;
using Row = ExterminateBanditItem;
using Robber = std::shared_ptr<msg::RobberInfo>;

// The request fields that tests compare, in the order Asked fills them. It stays an aggregate with
// defaulted equality so that expected requests can be written as brace lists and whole vectors
// matched.
struct BanditAsk {
    int8_t kind;
    int32_t dungeon;
    int32_t user;
    int64_t fight;
    bool operator==(const BanditAsk&) const = default;
};

// Builds one bandit whose fight id is derived from its user id: bandit 1 gets fight 100, the
// number a replay request must carry later. The general list is set even when empty, so rows meet
// an empty list rather than a null one.
Robber Bandit(int32_t id, int8_t fight, int8_t award, std::vector<int64_t> generals = {}) {
    auto r = std::make_shared<msg::RobberInfo>();
    r->set_UserId(id);
    r->set_Name(std::string("Bandit ") + std::to_string(id));
    r->set_FightState(fight);
    r->set_AwardState(award);
    r->set_Fight_id(id * 100);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>();
    for (int64_t instance : generals) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>();
        g->set_General_instance_id(instance);
        g->set_Icon(1001);
        g->set_Name(std::string("G"));
        list->push_back(g);
    }
    r->set_GeneralList(list);
    return r;
}

// The dungeon id is fixed to kRegion, which is how the screen learns the region its requests name.
// The overall award state is set just when given, so a test can also deliver an answer that leaves
// the field untouched.
std::shared_ptr<msg::QX8_AnnihilateRobberResponse> Answer(int8_t kind, std::vector<Robber> list,
                                                          std::optional<int8_t> allState = {}) {
    auto r = std::make_shared<msg::QX8_AnnihilateRobberResponse>();
    r->set_RespType(kind);
    r->set_DungeonId(kRegion);
    r->set_RobberInfoList(std::make_shared<std::vector<Robber>>(std::move(list)));
    if (allState) r->set_AllAwardState(*allState);
    return r;
}

bool Shown(IQXRefData& t, int32_t id) {
    auto go = t.GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}

class BanditTest : public CityFixture {
  protected:
    void SetUp() override {
        CityFixture::SetUp();
        // The fight result page is opened by an answer and not by the test, so its screen has to
        // be registered and its template made loadable beforehand.
        battle::presentation::results::Register();
        for (int32_t id : {Marker::TemplateId, Screen::SceneId,
                           battle::presentation::results::FightResultView::SceneId})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    void TearDown() override {
        if (object_) engine::DestroyImmediate(Ref<engine::Object>(object_.Get()));
        CityFixture::TearDown();
    }
    // Loading is asynchronous, so this steps frames until the stack holds the screen, with 30 as
    // the limit, and then runs two more. Callers check the result for null, as the wait may run
    // out.
    Ref<Screen> OpenScreen() {
        Stack().LoadAsync(
            Screen::SceneId, [](const SceneMgr::Viewer&) {}, false, false);
        ::qx::testing::StepUntil([&] { return Stack().Contain(Screen::SceneId); }, 30,
                                 scenetest::kFrame);
        Frames(2);
        return Stack().Get<Screen>(Screen::SceneId);
    }
    static void Deliver(const std::shared_ptr<msg::QX8_AnnihilateRobberResponse>& r) {
        const auto decoded = feed::Frame({{393, r.get()}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(2);
    }
    static std::vector<BanditAsk> Asked() {
        std::vector<BanditAsk> out;
        // Taking the requests removes them, so a second call reports just what was sent since.
        // Requests of other types are skipped and lost with them.
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_AnnihilateRobberRequest>(rw->request))
                out.push_back(
                    {r->get_ReqType(), r->get_DungeonId(), r->get_UserId(), r->get_Fight_id()});
        return out;
    }
    static std::vector<int32_t> Rows(const Ref<Screen>& s) {
        std::vector<int32_t> out;
        // Rows past the end of a shorter list stay in Items but are inactive, so the active flag
        // decides which bandits count as listed.
        for (const auto& i : s->Items())
            if (i && i->gameObject().activeSelf()) out.push_back(i->Resp->get_UserId());
        return out;
    }
    Ref<engine::GameObject> object_;
};

TEST_F(BanditTest, TheMarkerCountsDownOnceAndIgnoresAnEmptyTime) {
    object_ = engine::Template::Parse(uitest::ContentTemplate(Marker::TemplateId), "97412")
                  ->Instantiate(nullptr);
    Frames(1);
    auto marker = object_->GetComponent<Marker>();
    ASSERT_TRUE(marker);
    int asked = 0;
    marker->TickTimeInvoke = [&asked] { ++asked; };
    marker->SetTickTime(3);
    auto& t = *marker->RefData();
    // The text shows 3 while the counter behind it is already at 2, because the first tick happens
    // inside SetTickTime. The later call with 0 must leave that 2 in place.
    EXPECT_EQ(Ext::GetText(t, Marker::kTime), Utils::GetTimeHHMMSS(3, true));
    marker->SetTickTime(0);
    EXPECT_EQ(marker->Time(), 2) << "a time of 0 leaves the count-down alone";
    marker->ShowFightIcon(1);
    marker->ShowAwardIcon(0);
    EXPECT_TRUE(Shown(t, Marker::kFight));
    EXPECT_FALSE(Shown(t, Marker::kAward));
    ::qx::testing::StepSeconds(6, scenetest::kFrame);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(marker->gameObject().activeSelf());
}

TEST_F(BanditTest, TheListFillsThePlacesItHasAndRowsShowTheirFivePlaces) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    // Bandit 2 is beaten with its award open, bandit 3 is beaten with its award taken, and the
    // trailing 1 makes the award for all claimable. The fifth bandit is there to overflow the
    // places.
    Deliver(Answer(Screen::kList,
                   {Bandit(1, 1, 0, {11, 12, 13}), Bandit(2, 2, 1, {0, 0}), Bandit(3, 2, 2),
                    Bandit(4, 1, 0), Bandit(5, 1, 0)},
                   1));
    EXPECT_EQ(Rows(screen), (std::vector<int32_t>{1, 2, 3, 4})) << "four places in the template";
    ASSERT_GE(screen->Items().size(), 3u);
    for (const auto& row : screen->Items()) EXPECT_EQ(row->Slots().size(), 5u);
    auto& second = *screen->Items()[1]->RefData();
    EXPECT_TRUE(Shown(second, Row::kDefeated));
    EXPECT_FALSE(Shown(second, Row::kMayFight));
    EXPECT_TRUE(Shown(second, Row::kClaimable));
    EXPECT_FALSE(Shown(second, Row::kClaimed));
    auto& third = *screen->Items()[2]->RefData();
    EXPECT_TRUE(Shown(third, Row::kClaimed));
    EXPECT_FALSE(Shown(third, Row::kClaimable));
    auto& table = *screen->RefData();
    EXPECT_TRUE(Shown(table, Screen::kAllClaimable));
    // Fewer bandits: the surplus rows go.
    Deliver(Answer(Screen::kList, {Bandit(7, 1, 0), Bandit(8, 1, 0)}));
    EXPECT_EQ(Rows(screen), (std::vector<int32_t>{7, 8}));
}

// The list stands on a back of its own that fills the window at every width (the city map under
// it does not show), and a row's title plate, portrait and award box lie clear of each other.
TEST_F(BanditTest, TheListStandsOnItsOwnBackAndARowsPartsLieClearOfEachOther) {
    for (int width : {1280, 1600}) {
        SCOPED_TRACE(width);
        engine::Screen::SetResolution(width, 720);
        auto screen = OpenScreen();
        ASSERT_TRUE(screen);
        auto titled = Bandit(1, 2, 1, {11, 12});
        titled->set_Title(std::string("Ford raider"));
        titled->set_Icon(1001);
        Deliver(Answer(Screen::kList, {titled, Bandit(2, 2, 1)}, 1));
        Frames(2);
        EXPECT_EQ(layouttest::ShortOfScreen(screen->gameObject(), "Shade"), "");
        ASSERT_FALSE(screen->Items().empty());
        std::map<std::string, layouttest::Box> at;
        // Emplace keeps the first part of a given name. The names are checked before the lookups
        // below because indexing the map would quietly add a default box for an absent one.
        for (const auto& p : layouttest::ShownParts(screen->Items()[0]->gameObject()))
            at.emplace(p.go->name(), p.box);
        for (const char* name : {"BanditTitleFrame", "BanditPortrait", "BanditAwardBox"})
            ASSERT_TRUE(at.count(name)) << name;
        EXPECT_FALSE(at["BanditTitleFrame"].Overlaps(at["BanditPortrait"]));
        EXPECT_FALSE(at["BanditAwardBox"].Overlaps(at["BanditPortrait"]));
        Stack().ClearAll();
        Frames(2);
    }
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(BanditTest, RowsAndTheAwardBoxAskForTheScreenRegion) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    // Before any answer the screen knows no region and sends nothing.
    screen->OnOpertaion(Row::kOpReplay, 5);
    EXPECT_TRUE(Asked().empty());
    Deliver(Answer(Screen::kList, {Bandit(1, 2, 1), Bandit(2, 1, 0)}, 1));
    Drain();
    auto row = screen->Items()[0];
    row->OnFunction(Row::kReplayCode);
    row->OnFunction(Row::kClaimCode);
    screen->OnFunction(Screen::kAwardCode);  // no award list yet: nothing
    // Replay names the fight and leaves the user at 0, while claim names the user and leaves the
    // fight at 0. Bandit 1 therefore yields fight 100 in the first request and user 1 in the
    // second.
    EXPECT_EQ(Asked(), (std::vector<BanditAsk>{{Screen::kReqReplay, kRegion, 0, 100},
                                               {Screen::kReqClaim, kRegion, 1, 0}}));
    struct Case {
        int8_t state;
        std::vector<BanditAsk> asked;
    };
    for (const auto& c : {Case{1, {{Screen::kReqClaimAll, kRegion, 0, 0}}}, Case{2, {}}}) {
        auto r = Answer(0, {}, c.state);
        // The list is empty but not null, and that is enough: with state 1 the award box asks for
        // everything, with state 2 it asks for nothing.
        r->set_AllAward(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>());
        Deliver(r);
        Drain();
        screen->OnFunction(Screen::kAwardCode);
        EXPECT_EQ(Asked(), c.asked);
    }
}

TEST_F(BanditTest, TheResultPageReplaysItsOwnFightEvenAfterALaterAnswer) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    Deliver(Answer(Screen::kList, {Bandit(1, 1, 0)}));
    auto fought = Answer(Screen::kFought, {Bandit(1, 2, 1)});
    fought->set_Fight_id(4242);
    fought->set_State(1);
    Deliver(fought);
    ::qx::testing::StepUntil(
        [&] { return Stack().Contain(battle::presentation::results::FightResultView::SceneId); },
        30, scenetest::kFrame);
    auto page = Stack().Get<battle::presentation::results::FightResultView>(
        battle::presentation::results::FightResultView::SceneId);
    ASSERT_TRUE(page);
    EXPECT_TRUE(Shown(*screen->Items()[0]->RefData(), Row::kDefeated));
    // The later answer brings fight 9999. The page must still replay 4242, so it has to hold the
    // id from its own answer and not look up the latest one when the button is pressed.
    auto later = Answer(Screen::kClaimed, {Bandit(1, 2, 2)});
    later->set_Fight_id(9999);
    Deliver(later);
    Drain();
    ASSERT_TRUE(page->OnClickButton);
    page->OnClickButton();
    EXPECT_EQ(Asked(), (std::vector<BanditAsk>{{Screen::kReqReplay, kRegion, 0, 4242}}));
}

// The marker is the layout's function of type 14, hidden until bandits camp.
TEST_F(BanditTest, TheCityMapShowsTheMarkerOnlyWhileBanditsStay) {
    loader->Add(Marker::TemplateId, uitest::ContentTemplate(Marker::TemplateId));
    auto city = Open(kRegion);
    ASSERT_TRUE(city);
    // The qualified name picks the Answer declared in the test namespace, which builds city map
    // data. Unqualified, the name would find the bandit builder above first.
    city->SetQXThriftData(
        ::qx::features::city::test::Answer(0, {{1, City(kPlayer, {Build({kPlayer, 1, 0, 3})})}}));
    Frames(4);
    ASSERT_TRUE(city->BanditMarker());
    EXPECT_FALSE(city->BanditMarker()->gameObject().activeSelf());
    auto r = Answer(0, {});
    r->set_CountDown(2);
    r->set_IsFight(1);
    Deliver(r);
    Frames(3);
    auto marker = city->BanditMarker();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->gameObject().activeSelf());
    Drain();
    ::qx::testing::StepSeconds(4, scenetest::kFrame);
    EXPECT_EQ(Asked(), (std::vector<BanditAsk>{{0, kRegion, 0, 0}}));
    EXPECT_FALSE(marker->gameObject().activeSelf());
}

}  // namespace
}  // namespace qx::features::city::test
