// The roads of the city map and the screen's own pointing at things: a road's look by its
// state, its required level, the hand-off to the conquest map, the focus marker a goto asks for,
// the long and short focus, the region's one background track.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/IAudioCtrl.h"
#include "app/tests/SilentAudio.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/city/tests/CityFixture.h"
#include "framework/QXServices.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/ConquestSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"

namespace qx::features::city::test {
namespace {

using engine::Ref;
using Road = DungeonCityLevelItem;
using PathPtr = std::shared_ptr<msg::QX8_DungeonPathResponse>;

// The record belongs to kRegion, and buildId is the key by which the tests later fetch the road
// with GetLevelItem. The default required level of 0 keeps level gating out of tests that do not
// set one.
PathPtr Path(int32_t buildId, int8_t state, int32_t to = 6, int32_t required = 0) {
    auto p = std::make_shared<msg::QX8_DungeonPathResponse>();
    p->set_Dungeon_id(kRegion);
    p->set_Dungeon_build_id(buildId);
    p->set_Skip_dungeon_id(to);
    p->set_State(state);
    p->set_Icon(1001);
    p->set_RequiredPlayerLevel(required);
    return p;
}

// Sends the level through PlayerMgr as an attribute update, so whatever listens for the level
// hears of it. The gated-road test depends on this, because it changes the level without sending a
// new road record.
void PlayerLevel(int32_t level) {
    auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(
        static_cast<int16_t>(Road::kPlayerLevel));
    r->set_Attribute_value(level);
    PlayerMgr::Instance().Update(Road::kPlayerLevel, r, true);
}

// Stands in for the conquest screen: it is both a scene viewer the stack can open and the receiver
// of the hand-off. It keeps the shared pointers themselves, so a test can compare the identity of
// a record and not just its contents.
class ConquestProbe : public QXSceneViewerNoneResponse, public IConquerCapture {
  public:
    void CaptureSingleConquer(int32_t) override {}
    void CaptureDungeonLevel(const std::shared_ptr<const void>& path) override {
        handed.push_back(path);
    }
    std::vector<std::shared_ptr<const void>> handed;
};

class RecordingAudio : public apptest::SilentAudio {
  public:
    void Play(int32_t audioId, QXAudioType type, bool, bool) override {
        // Other audio types are dropped, so sounds played by taps or openings cannot disturb the
        // track counts.
        if (type == QXAudioType::Music) played.push_back(audioId);
    }
    std::vector<int32_t> played;
};

class RoadsTest : public CityFixture {
  protected:
    Ref<View> view;

    void SetUp() override {
        CityFixture::SetUp();
        // The level is set before the view opens. 40 lies above the required level of 30 used
        // below, so a test that wants a closed gate must lower it first.
        PlayerLevel(40);
        view = Open();
        ASSERT_TRUE(view);
    }
    // The player's city with its roads, built and complete.
    void Build(std::vector<PathPtr> roads) {
        // The full qualification is needed because this member function hides the free Build that
        // makes a building.
        auto own = City(kPlayer, {::qx::features::city::test::Build({kPlayer, 1, 0, 3})});
        own->set_DungeonPathList(std::make_shared<std::vector<PathPtr>>(std::move(roads)));
        view->SetQXThriftData(Answer(0, {{1, own}}));
        Frames(6);
        // A failed assertion here leaves only this helper, not the calling test, which is why the
        // tests check the roads they fetch before using them.
        ASSERT_EQ(view->OutstandingPieces(), 0);
    }
    // An id without an element counts as hidden, the same as an inactive one.
    bool Shown(const Ref<Road>& road, int32_t id) {
        auto go = road->RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    // Gives null when the road has no marker element or the marker has no parent. Callers compare
    // addresses to learn which transform carries the marker.
    engine::Transform* MarkerParent(const Ref<Road>& road) {
        auto t = road->RefData()->GetEngineElementTransform(Road::kFocusMarker);
        return t ? t->parent().Get() : nullptr;
    }
};

TEST_F(RoadsTest, ARoadShowsItsGuardMarksAndPortraitByStateAndPlaysItsOpeningOnce) {
    Build({Path(901, Road::kGuarded), Path(902, Road::kGuarded)});
    auto road = view->GetLevelItem(901);
    ASSERT_TRUE(road);
    struct Case {
        const char* what;
        int8_t state;
        std::vector<int32_t> shown, hidden;
    };
    // The order matters, because one road walks through the cases and each starts from the look
    // the last one left. Open follows guarded, so it is a real change of state and must start the
    // opening.
    const std::vector<Case> cases = {
        {"gated", Road::kLevelGated, {8, 2, 3, 4, 13, 15, 12}, {11, 14, 7}},
        {"guarded", Road::kGuarded, {8, 2, 3, 4, 13, 15, 12}, {11, 14, 7}},
        {"opened: the opening plays", Road::kOpen, {4, 13, 14, 7}, {8, 2, 3, 11, 12, 15}},
        {"to the conquest map", Road::kConquest, {11}, {8, 2, 3, 4, 12, 13, 14, 15}},
    };
    for (const auto& c : cases) {
        // The look is checked right after this call with no frame in between, so the road has to
        // apply it within the call.
        road->SetQXThriftData(Path(901, c.state));
        for (int32_t id : c.shown) EXPECT_TRUE(Shown(road, id)) << c.what << " shows " << id;
        for (int32_t id : c.hidden) EXPECT_FALSE(Shown(road, id)) << c.what << " hides " << id;
        ::qx::testing::StepSeconds(1.5, scenetest::kFrame);
        EXPECT_FALSE(Shown(road, Road::kOpenedAnim)) << c.what << ": the opening has ended";
    }
    // A road already open shows no opening again.
    road->SetQXThriftData(Path(901, Road::kOpen));
    ::qx::testing::StepSeconds(1.5, scenetest::kFrame);
    // The wait before this lets anything started by the change from conquest to open run out, so
    // the check sees the effect of the repeated open record alone.
    road->SetQXThriftData(Path(901, Road::kOpen));
    EXPECT_FALSE(Shown(road, Road::kOpenedAnim));
}

TEST_F(RoadsTest, AGatedRoadsRequiredLevelFollowsThePlayersLevelWithoutANewRecord) {
    // One below the required 30, and set before the roads are built, so the gated road has to read
    // the current level when it first shows.
    PlayerLevel(29);
    // Both roads require 30 and differ only in state, so a level text on the second could not be
    // blamed on its number.
    Build({Path(901, Road::kLevelGated, 6, 30), Path(902, Road::kGuarded, 6, 30)});
    auto gated = view->GetLevelItem(901), guarded = view->GetLevelItem(902);
    ASSERT_TRUE(gated && guarded);
    const std::string text = Format(ConstDict::Instance().Get(Road::kLevelText), 30);
    EXPECT_TRUE(Shown(gated, Road::kRequiredLevel));
    EXPECT_EQ(QXRefDataExtension::GetText(*gated->RefData(), Road::kRequiredLevel), text);
    EXPECT_FALSE(Shown(guarded, Road::kRequiredLevel)) << "only a gated road waits for a level";
    // The boundary case: 30 against a required 30 is enough, so the text goes at equality. No
    // frame runs before the check, so the road must react during the update itself.
    PlayerLevel(30);
    EXPECT_FALSE(Shown(gated, Road::kRequiredLevel));
    // Falling back to 12 brings the text back, so a gate that was once met is not remembered.
    PlayerLevel(12);
    EXPECT_TRUE(Shown(gated, Road::kRequiredLevel));
    EXPECT_FALSE(Shown(guarded, Road::kRequiredLevel));
}

TEST_F(RoadsTest, TheConquestRoadClosesTheCityAndHandsItsRecordToTheConquestMap) {
    // The probe's type must be registered before the screen that names it is created. Adding that
    // screen under ScreenId makes the road's ordinary jump open the probe.
    engine::ComponentTypes::RegisterOnce<ConquestProbe>("RoadsConquestProbe");
    loader->Add(IConquerCapture::ScreenId, scenetest::ScreenJson("RoadsConquestProbe"));
    auto record = Path(901, Road::kConquest);
    Build({record, Path(902, Road::kOpen)});
    auto road = view->GetLevelItem(901);
    ASSERT_TRUE(road);
    // The tap only opens the road's menu; the act code after it starts the jump.
    road->OnFunction(Road::kTap);
    EXPECT_TRUE(road->MenuVisible());
    road->OnFunction(Road::kAct);
    Ref<ConquestProbe> conquest;
    ::qx::testing::StepUntil(
        [&] {
            // The cast gives null while the screen is not on the stack. The wait also asks for a
            // handed record, since the screen can exist before it receives one.
            conquest = Ref<ConquestProbe>(
                dynamic_cast<ConquestProbe*>(Stack().Get(IConquerCapture::ScreenId).Get()));
            return conquest && !conquest->handed.empty();
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(conquest);
    ASSERT_EQ(conquest->handed.size(), 1u);
    // Equal addresses show that the very record given to Build arrived, not a copy with the same
    // values.
    EXPECT_EQ(conquest->handed[0].get(), static_cast<const void*>(record.get()));
    EXPECT_FALSE(Stack().Contain(View::SceneId)) << "the city map went";
}

TEST_F(RoadsTest, AGotoMessagePointsTheMarkerAtItsRoadForTwoSeconds) {
    // The goto comes before any city data, so the request has to outlive the wait for the roads.
    // Its msg value is the build id of the road to mark.
    GotoRunner::Goto(R"({"Items":[{"Sid":68010,"msg":"902"}]})", GotoSource::Config, nullptr);
    Frames(4);
    Build({Path(901, Road::kGuarded), Path(902, Road::kOpen)});
    auto open = view->GetLevelItem(902);
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->FocusMarkerShown()) << "not before half a second";
    ::qx::testing::StepSeconds(0.6, scenetest::kFrame);
    EXPECT_TRUE(open->FocusMarkerShown());
    // An open road carries the marker on its last guard mark; a closed one on itself.
    EXPECT_EQ(MarkerParent(open), open->RefData()->GetEngineElementTransform(Road::kGuard3).Get());
    ::qx::testing::StepSeconds(2.1, scenetest::kFrame);
    // 0.6 s and 2.1 s make 2.7 s, past the half-second delay plus the two seconds of showing.
    EXPECT_FALSE(open->FocusMarkerShown());
    auto closed = view->GetLevelItem(901);
    // Called directly, the focus shows its marker at once; the half-second delay belongs to the
    // goto path.
    closed->OnFocusAnim();
    EXPECT_TRUE(closed->FocusMarkerShown());
    EXPECT_EQ(MarkerParent(closed), &closed->transform());
}

TEST_F(RoadsTest, OnABuiltMapTheNextBuildingUpdateMovesToTheRoadAndMarksItWhenTheMoveEnds) {
    Build({Path(901, Road::kGuarded), Path(902, Road::kOpen)});
    auto guarded = view->GetLevelItem(901);
    ASSERT_TRUE(guarded);
    // The map is already built here, so the request stays pending until the next building data
    // arrives.
    GotoRunner::Goto(R"({"Items":[{"Sid":68010,"msg":"901"}]})", GotoSource::Config, nullptr);
    Frames(4);
    EXPECT_FALSE(guarded->FocusMarkerShown()) << "nothing before the buildings come again";
    auto own = City(kPlayer, {::qx::features::city::test::Build({kPlayer, 1, 0, 3})});
    view->SetQXThriftData(Answer(0, {{1, own}}));
    auto road = widgets::SimulatedInput::Find("#road-901");
    ASSERT_TRUE(road);
    // Taken after the update but before any frame runs, so it is the starting point of the camera
    // move.
    const auto before = road->transform().position();
    ::qx::testing::StepUntil([&] { return guarded->FocusMarkerShown(); }, 150, scenetest::kFrame);
    EXPECT_TRUE(guarded->FocusMarkerShown()) << "shown when the spring ended";
    EXPECT_GT(std::abs(road->transform().position().x - before.x), 1.f) << "the map moved";
    EXPECT_EQ(MarkerParent(guarded), &guarded->transform());
    // Only once: a later update leaves the camera where it is.
    ::qx::testing::StepSeconds(2.5, scenetest::kFrame);
    // The 2.5 s before this outlast the marker's two seconds. A marker seen after this update
    // could therefore only come from a second focus.
    view->SetQXThriftData(Answer(0, {{1, own}}));
    Frames(60);
    EXPECT_FALSE(guarded->FocusMarkerShown());
}

TEST_F(RoadsTest, ALongFocusFollowsForItsDurationAndAShortOneEndsWithItsSpring) {
    Build({Path(901, Road::kGuarded), Path(902, Road::kOpen)});
    auto far = widgets::SimulatedInput::Find("#road-902");
    ASSERT_TRUE(far);
    int longDone = 0, shortDone = 0;
    // With a duration of 1.0 the callback is due at one second: not yet at 0.5 s, once by 1.2 s,
    // and still once at 2.2 s.
    view->OnFocus(
        far, [&longDone] { ++longDone; }, 1.0f);
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
    EXPECT_EQ(longDone, 0) << "half-way";
    ::qx::testing::StepSeconds(0.7, scenetest::kFrame);
    EXPECT_EQ(longDone, 1);
    ::qx::testing::StepSeconds(1.0, scenetest::kFrame);
    EXPECT_EQ(longDone, 1) << "once";
    // Moves away from the far road first; otherwise it would still be in focus and the short focus
    // would have little or no way to travel.
    view->MoveToMainCity(false);
    view->OnFocus(
        far, [&shortDone] { ++shortDone; }, 0);
    // Even with a duration of 0 the callback must not run inside OnFocus itself.
    EXPECT_EQ(shortDone, 0) << "the spring has not ended";
    Frames(120);
    EXPECT_EQ(shortDone, 1);
}

TEST_F(RoadsTest, ARegionKeepsOneBackgroundTrackUntilTheRegionChanges) {
    auto audio = std::make_shared<RecordingAudio>();
    QXServices::Instance().Regist<IAudioCtrl>(audio);
    auto row = view->GetConfigure();
    ASSERT_TRUE(row);
    // The test changes the configure row in place, so the old list is kept and put back at the end
    // for whoever reads the row next.
    const auto saved = row->get_AudioIds();
    row->set_AudioIds(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{11, 12, 13}));
    view->_OnForceground(true);
    ASSERT_EQ(audio->played.size(), 1u);
    const int32_t first = view->BackgroundAudioId();
    EXPECT_EQ(audio->played[0], first);
    // With three ids to choose from, a view that drew evenly on each of these six calls would
    // match the first track by chance only once in 3^6 = 729 runs.
    for (int i = 0; i < 6; ++i) view->_OnForceground(true);
    for (int32_t id : audio->played) EXPECT_EQ(id, first) << "the same region, the same track";
    view->SetDungeonId(kRegion + 3);
    // 0 means that no track is chosen; the next foreground call has to pick one.
    EXPECT_EQ(view->BackgroundAudioId(), 0) << "chosen anew for the next region";
    view->_OnForceground(true);
    EXPECT_NE(view->BackgroundAudioId(), 0);
    row->set_AudioIds(saved);
    // Takes the recorder out of the service registry, so it does not stay registered after the
    // test.
    QXServices::Instance().Regist<IAudioCtrl>(nullptr);
}

}  // namespace
}  // namespace qx::features::city::test
