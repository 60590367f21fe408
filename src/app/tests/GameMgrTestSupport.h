/*
 * Lets a test run the game manager while its surroundings merely note what they are asked.
 * GameMgrFixture installs the recorders while it is constructed, and its SetUp then runs the
 * client's entry and puts the test's dictionary in place. A test usually fills that dictionary
 * through the setters, fetches the manager with Mgr and compares the recorded call texts, whose
 * order is the order of the calls. Callbacks handed to the toolkit and the widgets are kept for
 * the test to run.
 */
#pragma once
// Recording stand-ins for the screens, dialogs, loading overlay, tutorial and toolkit that the
// game manager calls, and a notice-overlay component for the start-up templates.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppGuide.h"
#include "app/AppScreens.h"
#include "app/GameMgr.h"
#include "app/QXMain.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ScreenFakes.h"
#include "data/ConstDict.h"
#include "engine/Behaviour.h"
#include "engine/ComponentTypes.h"
#include "requests/RequestServices.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"

namespace qx::gametest {

using namespace qx::apptest;
namespace msg = com::tolvo::messages;

// The frame the tests step the client by.
inline constexpr float kFrame = 1.0f / 30;

// Calls are kept as text in order, while `latest` and `row` are answers a test can set beforehand.
// Setters and lookups leave no entry in `calls`.
class RecordingGuide final : public IAppGuide {
  public:
    std::vector<std::string> calls;
    ISceneGuideController* controller = nullptr;
    int32_t latest = 0;
    std::optional<GuideRectifyRow> row;
    std::vector<int32_t> handedOver;
    void SetController(ISceneGuideController* c) override { controller = c; }
    int32_t LatestGuideId() override { return latest; }
    void SetLatestGuideId(int32_t id) override { latest = id; }
    void initFunctionState() override { calls.push_back("function state"); }
    void ActiveGuide(int32_t id) override { calls.push_back("active " + std::to_string(id)); }
    void handleGuide(const GuideItem& item, bool checkNext) override {
        handedOver.push_back(item.GuideId);
        // Item 12 gives "handle 12 next" when the next one is to be checked and "handle 12"
        // otherwise.
        calls.push_back("handle " + std::to_string(item.GuideId) + (checkNext ? " next" : ""));
    }
    std::optional<GuideRectifyRow> FindRectify() override { return row; }
    void CreateBusinessCenterLoader() override { calls.push_back("business centre"); }
    void ReleaseBusinessCenterLoader() override { calls.push_back("release business centre"); }
};

class RecordingToolkit final : public IAppBattleToolkit {
  public:
    std::vector<std::string> calls;
    std::vector<int32_t> groups;  // tween groups that exist
    // End callbacks are stored and not run, so a tween ends only when the test calls its entry.
    std::vector<std::function<void()>> animationEnds;
    void BattleFieldExit() override { calls.push_back("battle exit"); }
    void BattleFieldExitGuide() override { calls.push_back("battle exit guide"); }
    // Answers from `groups`, which starts empty: no tween group exists until a test adds its id.
    bool TweenGroupExists(int32_t id) override {
        for (int32_t g : groups)
            if (g == id) return true;
        return false;
    }
    void StartTweenAnimation(int32_t id, std::function<void()> onEnd) override {
        calls.push_back("tween " + std::to_string(id));
        animationEnds.push_back(std::move(onEnd));
    }
    void SetFrozen(bool frozen) override { calls.push_back(frozen ? "frozen" : "thawed"); }
};

class RecordingWidgets final : public IAppWidgets {
  public:
    std::vector<std::string> calls;
    // Held until the test runs it, so the emoji set-up stays unfinished for as long as the test
    // wants.
    std::function<void()> emojiDone;
    std::vector<int32_t> atlases;
    engine::Ref<engine::GameObject> iconOwner;
    void InitEmoji(std::function<void()> onDone) override {
        calls.push_back("emoji");
        emojiDone = std::move(onDone);
    }
    void CacheGeneralIcons(const std::vector<int32_t>& ids,
                           engine::Ref<engine::GameObject> owner) override {
        calls.push_back("icons");
        // Each call replaces the ids and the owner, so these fields show the latest hand-over
        // only.
        atlases = ids;
        iconOwner = std::move(owner);
    }
    void ResetChatSelectDefault() override { calls.push_back("chat reset"); }
};

// The notice overlay's component as the second start-up template carries it.
class TestNoticeView final : public engine::Behaviour, public IAppNoticeView {
  public:
    // The name has to equal the "type" in the notice template, and the registration has to come
    // before that template is loaded.
    static void Register() { engine::ComponentTypes::Register<TestNoticeView>("NoticeSceneView"); }
};

// The client after its entry, with recording screens, dialogs, overlay, tutorial and toolkit, and
// a constant dictionary the test fills.
class GameMgrFixture : public ::testing::Test {
  protected:
    // Members are constructed in this order and destroyed in reverse, so the application fixture
    // exists before the recorders are installed and outlives their pointers here.
    AppFixture app;
    std::shared_ptr<LogCapture> log = CaptureLog();
    std::shared_ptr<RecordingScreens> screens =
        Install<IAppScreens>(std::make_shared<RecordingScreens>());
    std::shared_ptr<RecordingDialogs> dialogs =
        Install<IAppDialogs>(std::make_shared<RecordingDialogs>());
    std::shared_ptr<RecordingOverlay> overlay =
        Install<IAppLoadingOverlay>(std::make_shared<RecordingOverlay>());
    std::shared_ptr<RecordingGuide> guide = Install<IAppGuide>(std::make_shared<RecordingGuide>());
    std::shared_ptr<RecordingToolkit> toolkit =
        Install<IAppBattleToolkit>(std::make_shared<RecordingToolkit>());
    std::shared_ptr<RecordingWidgets> widgets =
        Install<IAppWidgets>(std::make_shared<RecordingWidgets>());
    std::shared_ptr<msg::ConstStringDict> constants =
        std::make_shared<msg::ConstStringDict>(std::string("1.0.0"));

    void SetUp() override {
        // The game manager's requests go through the real builders to the network manager.
        RegisterRequestServices();
        // The component types are registered before Init, so they are known to whatever the entry
        // loads; the dictionary follows Init, which would otherwise leave its own table in place.
        GameMgr::RegisterComponentType();
        TestNoticeView::Register();
        QXMain::Init();
        UseConstants();
    }
    // The game manager woken, its SDK start answered and the start-up's own calls forgotten.
    engine::Ref<GameMgr> Settled() {
        auto mgr = GameMgr::Instance();
        // Nine frames of 1/30 s, enough for the SDK's start-up answer to come in before the lists
        // are emptied.
        testing::StepSeconds(0.3, kFrame);
        screens->calls.clear();
        // Pending screen work is dropped too, so nothing left from the start-up can complete
        // during the test. The log and the toolkit's calls are not cleared.
        screens->pending.clear();
        dialogs->calls.clear();
        overlay->calls.clear();
        guide->calls.clear();
        widgets->calls.clear();
        return mgr;
    }
    // The dictionary the client reads: `constants` (again after a reset reloaded the table).
    void UseConstants() { ConstDict::Instance().data = constants; }
    // Gives the map already there or a new empty one, so the setters below can add to a dictionary
    // whose map is still null. An existing map is edited in place, which keeps its other entries.
    template <class Map>
    static std::shared_ptr<Map> Or(const std::shared_ptr<Map>& map) {
        return map ? map : std::make_shared<Map>();
    }
    // A second call with the same id replaces the text. The map is set again because it may have
    // been created just now.
    void SetText(int32_t id, std::string text) {
        auto map = Or(constants->get_StrDicts());
        map->insert_or_assign(id, std::move(text));
        constants->set_StrDicts(map);
    }
    void SetInt(int32_t id, int32_t value) {
        auto map = Or(constants->get_I32Dicts());
        map->insert_or_assign(id, value);
        constants->set_I32Dicts(map);
    }
    void SetList(int32_t id, std::vector<int32_t> values) {
        auto map = Or(constants->get_I32LDicts());
        map->insert_or_assign(id, std::make_shared<std::vector<int32_t>>(std::move(values)));
        constants->set_I32LDicts(map);
    }
    // The inner map is built anew, so a second call for the same id replaces all its pairs instead
    // of merging them.
    void SetDict(int32_t id, const std::vector<std::pair<int32_t, int32_t>>& values) {
        auto map = Or(constants->get_I32DDicts());
        auto inner = std::make_shared<OrderedMap<int32_t, int32_t>>();
        for (const auto& [k, v] : values) inner->insert_or_assign(k, v);
        map->insert_or_assign(id, inner);
        constants->set_I32DDicts(map);
    }
    // Only the first call that finds no manager settles it and clears the records. Later calls
    // leave the records alone, so a test can call this in the middle of its checks.
    engine::Ref<GameMgr> Mgr() {
        if (!engine::FindObjectOfType<GameMgr>()) return Settled();
        return GameMgr::Instance();
    }
};

}  // namespace qx::gametest
