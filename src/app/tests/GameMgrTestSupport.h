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
#include "data/ConstDict.h"
#include "engine/Behaviour.h"
#include "engine/ComponentTypes.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"

namespace qx::gametest {

using namespace qx::apptest;

class RecordingScreens final : public IAppScreens {
  public:
    std::vector<std::string> calls;
    std::shared_ptr<void> uiRoot, uiCacheRoot;
    // Callbacks of LoadAsync, Goto and LoadGuideScene, by the call that gave them.
    std::vector<std::pair<std::string, std::function<void()>>> pending;
    std::optional<int8_t> backKeyState;
    bool topIsGuide = false;
    std::vector<GuideItem> guideItems;

    void Init(std::shared_ptr<void> root, std::shared_ptr<void> cacheRoot) override {
        uiRoot = std::move(root);
        uiCacheRoot = std::move(cacheRoot);
        calls.push_back("init");
    }
    void LoadAsync(int32_t id, std::function<void()> onLoaded, bool silent) override {
        const std::string call = "load " + std::to_string(id) + (silent ? " silent" : "");
        calls.push_back(call);
        pending.emplace_back(call, std::move(onLoaded));
    }
    void Goto(const std::string& commands, std::function<void()> onDone) override {
        calls.push_back("goto " + commands);
        pending.emplace_back("goto " + commands, std::move(onDone));
    }
    void ClearAllScene(int32_t exceptId, bool callUpdate) override {
        calls.push_back("clear all scene " + std::to_string(exceptId) +
                        (callUpdate ? " update" : ""));
    }
    std::vector<int32_t> OpenScreens() override { return {}; }
    std::optional<int8_t> TopBackKeyState() override { return backKeyState; }
    void TopOnBack() override { calls.push_back("top back"); }
    void TopProcessBackKey() override { calls.push_back("top key"); }
    void ClearAll() override { calls.push_back("clear all"); }
    void LoadGuideScene(int32_t id, const GuideItem& item,
                        std::function<void()> onFinish) override {
        calls.push_back("guide scene " + std::to_string(id));
        guideItems.push_back(item);
        pending.emplace_back("guide scene " + std::to_string(id), std::move(onFinish));
    }
    bool TopIsGuideScene() override { return topIsGuide; }
    void ReviseTopEventMask() override { calls.push_back("event mask"); }

    // Runs the callback the named call gave; false when there is none.
    bool Complete(const std::string& call) {
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->first == call) {
                auto f = std::move(it->second);
                pending.erase(it);
                if (f) f();
                return true;
            }
        return false;
    }
};

class RecordingDialogs final : public IAppDialogs {
  public:
    struct Dialog {
        std::string message;
        std::function<void(bool)> answer;
        bool isNoCancel;
        int32_t componentId, priority;
    };
    std::vector<Dialog> dialogs;
    std::vector<std::string> calls;
    void OpenDialog(const std::string& message, std::function<void(bool)> answer, bool isNoCancel,
                    int32_t componentId, int32_t priority) override {
        dialogs.push_back({message, std::move(answer), isNoCancel, componentId, priority});
    }
    void OpenAppUpdateDialog(int32_t, std::shared_ptr<com::tolvo::messages::QXAPPInfo>,
                             std::function<void(bool)>, int32_t, int32_t) override {}
    void SetTopScenePriority(int32_t priority) override {
        calls.push_back("priority " + std::to_string(priority));
    }
    void Pop() override { calls.push_back("pop"); }
    void OpenMessage(int32_t textId, bool, int32_t, int32_t) override {
        calls.push_back("message " + std::to_string(textId));
    }
    void MobilePermissionDialog(int32_t, std::function<void(bool)>) override {}
    void ApplicationAgreementDialog(int32_t, std::function<void(bool)>) override {}
};

class RecordingOverlay final : public IAppLoadingOverlay {
  public:
    std::vector<std::string> calls;
    std::vector<float> progress;
    std::function<void()> onShown, onFaded;
    void Load(std::function<void()> onStart, LoadingStyle style, float value) override {
        calls.push_back("load " + std::to_string(static_cast<int>(style)) + " " +
                        std::to_string(value).substr(0, 3));
        onShown = std::move(onStart);
    }
    void Progress(float value) override { progress.push_back(value); }
    void FadeOut(std::function<void()> onFinish, bool immediately) override {
        calls.push_back(immediately ? "fade now" : "fade");
        onFaded = std::move(onFinish);
    }
    void Relogin() override { calls.push_back("relogin"); }
    void LockByPurchase() override { calls.push_back("lock"); }
    void UnLockByPurchase() override { calls.push_back("unlock"); }
    void Show() {
        auto f = std::move(onShown);
        if (f) f();
    }
    void Faded() {
        auto f = std::move(onFaded);
        if (f) f();
    }
};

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
    std::vector<std::function<void()>> animationEnds;
    void BattleFieldExit() override { calls.push_back("battle exit"); }
    void BattleFieldExitGuide() override { calls.push_back("battle exit guide"); }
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
        atlases = ids;
        iconOwner = std::move(owner);
    }
    void ResetChatSelectDefault() override { calls.push_back("chat reset"); }
};

// The notice overlay's component as the second start-up template carries it.
class TestNoticeView final : public engine::Behaviour, public IAppNoticeView {
  public:
    static void Register() { engine::ComponentTypes::Register<TestNoticeView>("NoticeSceneView"); }
};

// The client after its entry, with recording screens, dialogs, overlay, tutorial and toolkit, and
// a constant dictionary the test fills.
class GameMgrFixture : public ::testing::Test {
  protected:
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
    std::shared_ptr<com::tolvo::messages::ConstStringDict> constants =
        std::make_shared<com::tolvo::messages::ConstStringDict>(std::string("1.0.0"));

    void SetUp() override {
        GameMgr::RegisterComponentType();
        TestNoticeView::Register();
        QXMain::Init();
        UseConstants();
    }
    // The game manager woken, its SDK start answered and the start-up's own calls forgotten.
    engine::Ref<GameMgr> Settled() {
        auto mgr = GameMgr::Instance();
        testing::StepSeconds(0.3, 1.0f / 30);
        screens->calls.clear();
        screens->pending.clear();
        dialogs->calls.clear();
        overlay->calls.clear();
        guide->calls.clear();
        widgets->calls.clear();
        return mgr;
    }
    // The dictionary the client reads: `constants` (again after a reset reloaded the table).
    void UseConstants() { ConstDict::Instance().data = constants; }
    template <class Map>
    static std::shared_ptr<Map> Or(const std::shared_ptr<Map>& map) {
        return map ? map : std::make_shared<Map>();
    }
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
    void SetDict(int32_t id, const std::vector<std::pair<int32_t, int32_t>>& values) {
        auto map = Or(constants->get_I32DDicts());
        auto inner = std::make_shared<OrderedMap<int32_t, int32_t>>();
        for (const auto& [k, v] : values) inner->insert_or_assign(k, v);
        map->insert_or_assign(id, inner);
        constants->set_I32DDicts(map);
    }
    engine::Ref<GameMgr> Mgr() {
        if (!engine::FindObjectOfType<GameMgr>()) return Settled();
        return GameMgr::Instance();
    }
};

}  // namespace qx::gametest
