#pragma once
// The client's screen stack without a test framework: a template loader that serves engine
// templates by id on the next frame, recording stand-ins for the dialog queue, loading overlay,
// tutorial, help pop-up and audio, the scene-table rows, and a host holding them over a UI root
// and a cache root. The screen tests' fixtures derive from the host; fuzz targets own one.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/AppScreens.h"
#include "app/IAudioCtrl.h"
#include "app/tests/SilentAudio.h"
#include "data/IVersionManager.h"
#include "engine/Layers.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "network/tests/TableFiles.h"
#include "testing/EngineSteps.h"
#include "testing/LogCapture.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneTemplateManager.h"
#include "uirecords/SceneTemplateItemList.h"
#include "widgets/Widget.h"

namespace qx::scenetest {

namespace msg = com::tolvo::messages;
// Seconds per step: the 30 frames OpenScreen waits by default are one second of engine time.
inline constexpr float kFrame = 1.0f / 30;

// Serves templates by id one frame after the request; ids without a template (or listed as
// failing) answer with an error.
class TemplateLoader final : public IQXL {
  public:
    // Filled by Add and, on first use, by what source returns.
    std::map<int32_t, std::shared_ptr<const engine::Template>> templates;
    // Looked at on delivery, not on request: an id added while its load still waits fails too,
    // even when it has a template.
    std::set<int32_t> failing;
    // One entry per Load, also for loads that fail or are held. Nothing here trims it, so a
    // long-lived host has to clear it together with users.
    std::vector<std::pair<int32_t, QXLResType>> requests;
    // The holder each request named, beside requests.
    std::vector<engine::Ref<engine::Object>> users;
    // Deliveries wait while held.
    bool hold = false;
    // Asked for ids without a template, when set: null when there is none.
    std::function<std::shared_ptr<const engine::Template>(int32_t)> source;

    // Parses at once, so bad JSON shows here and not frames later in a delivery. A second Add for
    // the same id replaces the template for deliveries still waiting as well.
    void Add(int32_t id, const std::string& json) {
        templates[id] = engine::Template::Parse(json, std::to_string(id));
    }
    // Counts requests, not deliveries: after loads of 7, 9 and 7, Count(7) is 2 even while held.
    int Count(int32_t id) const {
        int n = 0;
        for (const auto& r : requests) n += r.first == id;
        return n;
    }
    // The returned reference is always empty; the object comes through onLoaded. Position,
    // rotation, priority and the pool flags are not used.
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType resType,
                                     engine::Vector3, engine::Quaternion, engine::Transform* parent,
                                     engine::Ref<engine::Object> user, OnLoaded onLoaded, int32_t,
                                     bool, bool) override {
        requests.emplace_back(id, resType);
        users.push_back(user);
        // The parent may be destroyed before the delivery, so it is held as a reference that can
        // be tested then. hadParent tells a parent that is gone from one that was never given.
        engine::Ref<engine::Transform> under(parent);
        auto deliver = [this, id, under, onLoaded, hadParent = parent != nullptr] {
            auto it = templates.find(id);
            // What source finds is stored, so it is asked once for such an id; a null answer is
            // not stored and the next delivery asks again.
            if (it == templates.end() && source)
                if (auto found = source(id)) it = templates.emplace(id, std::move(found)).first;
            if (it == templates.end() || failing.count(id)) {
                InvokeGuarded(onLoaded, engine::Ref<engine::Object>{}, true);
                return;
            }
            // With its parent gone the load is dropped without calling onLoaded, neither as
            // success nor as error.
            if (hadParent && !under) return;
            auto go = it->second->Instantiate(under ? under.Get() : nullptr);
            InvokeGuarded(onLoaded, engine::Ref<engine::Object>(go), false);
        };
        pending_.push_back(deliver);
        Schedule();
        return {};
    }
    // Lets the held loads go on the next tick, not inside this call; with none waiting the tick
    // does nothing.
    void Release() {
        hold = false;
        Schedule();
    }

  private:
    // At most one tick is outstanding, and it delivers whatever has queued up by the time it runs.
    // While held no tick is set up; Release does that later.
    void Schedule() {
        if (hold || scheduled_) return;
        scheduled_ = true;
        QXTickHelper::Waitfor(QXTickHelper::Action([this] {
                                  // Cleared before the deliveries, so a Load made from inside a
                                  // callback can set up the next tick.
                                  scheduled_ = false;
                                  // hold may have been set after this tick was arranged; the loads
                                  // then stay queued for Release.
                                  if (hold) return;
                                  // The queue is emptied before it is run: a callback that loads
                                  // again appends to pending_, which would otherwise upset this
                                  // loop, and its load waits for the next frame.
                                  auto due = std::move(pending_);
                                  pending_.clear();
                                  for (auto& d : due) d();
                              }),
                              1, FramePoint::UpdatePass);
    }
    std::vector<std::function<void()>> pending_;
    bool scheduled_ = false;
};

// Notes the requests as text and never calls the answer callbacks, so code waiting for the
// player's choice stays waiting.
class RecordingDialogs final : public IAppDialogs {
  public:
    std::vector<std::string> calls;
    void OpenDialog(const std::string& m, std::function<void(bool)>, bool, int32_t,
                    int32_t) override {
        calls.push_back("dialog " + m);
    }
    void OpenAppUpdateDialog(int32_t, std::shared_ptr<msg::QXAPPInfo>, std::function<void(bool)>,
                             int32_t, int32_t) override {
        calls.push_back("update dialog");
    }
    void SetTopScenePriority(int32_t p) override {
        calls.push_back("threshold " + std::to_string(p));
    }
    void Pop() override { calls.push_back("pop"); }
    // OpenMessage(12, true, 3, 50) is noted as "message 12 auto 3 50", and without autoClose as
    // "message 12 3 50".
    void OpenMessage(int32_t text, bool autoClose, int32_t component, int32_t priority) override {
        calls.push_back("message " + std::to_string(text) + (autoClose ? " auto " : " ") +
                        std::to_string(component) + " " + std::to_string(priority));
    }
    void MobilePermissionDialog(int32_t, std::function<void(bool)>) override {}
    void ApplicationAgreementDialog(int32_t, std::function<void(bool)>) override {}
};

// The overlay: Load shows it and answers on the next frame; FadeOut hides it.
class RecordingOverlay final : public IAppLoadingOverlay, public ISceneLoadingState {
  public:
    std::vector<std::string> calls;
    bool loading = false;
    // Style value 1 at progress 0.5 is noted as "load 1 50". loading turns true within the call,
    // while onStart runs a frame later, so the caller sees the overlay up first.
    void Load(std::function<void()> onStart, LoadingStyle style, float progress) override {
        calls.push_back("load " + std::to_string(static_cast<int>(style)) + " " +
                        std::to_string(static_cast<int>(progress * 100)));
        loading = true;
        QXTickHelper::Waitfor(QXTickHelper::Action([onStart] {
                                  if (onStart) onStart();
                              }),
                              1, FramePoint::UpdatePass);
    }
    void Progress(float) override {}
    // loading is cleared before onFinish runs, and onFinish runs inside this call, so a callback
    // that asks IsLoading gets false.
    void FadeOut(std::function<void()> onFinish, bool immediately) override {
        calls.push_back(std::string("fade out") + (immediately ? " now" : ""));
        loading = false;
        if (onFinish) onFinish();
    }
    void Relogin() override {}
    void LockByPurchase() override {}
    void UnLockByPurchase() override {}
    bool IsLoading() override { return loading; }
};

class RecordingGuide final : public ISceneGuideReport {
  public:
    // Set by the test; it is what IsHasNextGuide answers, and reports do not change it.
    bool waiting = false;
    std::vector<std::string> reports;
    bool IsHasNextGuide() override { return waiting; }
    // The five numbers in argument order, then the flags that are set: (3, 101, 1, 0, 0, true,
    // false) becomes "3 101 1 0 0 once".
    void UpdateGuideCondition(int32_t type, int32_t value, int32_t advance, int32_t op,
                              int32_t other, bool once, bool onlyNext) override {
        reports.push_back(std::to_string(type) + " " + std::to_string(value) + " " +
                          std::to_string(advance) + " " + std::to_string(op) + " " +
                          std::to_string(other) + (once ? " once" : "") +
                          (onlyNext ? " next" : ""));
    }
};

class RecordingHelp final : public ISceneHelpViewer {
  public:
    std::vector<std::string> opened;
    // A text "T" under the title "H" with its button is noted as "H: T (button)".
    void OpenView(const std::string& text, bool showButton, const std::string& title) override {
        opened.push_back(title + ": " + text + (showButton ? " (button)" : ""));
    }
};

class RecordingAudio final : public apptest::SilentAudio {
  public:
    std::vector<std::string> calls;
    // The music id played last. Other audio types are noted in calls but leave it alone, and
    // IsPlaying answers false for them.
    int32_t playing = 0;
    bool IsPlaying(int32_t id, QXAudioType type) override {
        return type == QXAudioType::Music && id == playing;
    }
    void Play(int32_t id, QXAudioType type, bool loop, bool smooth) override {
        calls.push_back("play " + std::to_string(id) + " " + QXAudioTypeName(type) +
                        (loop ? " loop" : "") + (smooth ? " smooth" : ""));
        if (type == QXAudioType::Music) playing = id;
    }
    // Sounds at a place are not what these tests look at.
    void Play(int32_t, engine::Transform*, QXAudioType, bool, bool) override {}
};

// The version manager's table look-up: the one record given (the constant dictionary), or none.
class FixedVersions final : public IVersionManager {
  public:
    std::shared_ptr<thrift::Record> record;
    // The table name and record type asked for are ignored, so any look-up gets the same record.
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string&, bool,
                                                      const thrift::RecordInfo&) override {
        return record;
    }
    // The provider's closure shares ownership, so the object lives as long as the provider is
    // installed. Changing record through the returned pointer changes what later look-ups get.
    static std::shared_ptr<FixedVersions> Install(std::shared_ptr<thrift::Record> record = {}) {
        auto versions = std::make_shared<FixedVersions>();
        versions->record = std::move(record);
        IVersionManager::SetProvider([versions] { return versions; });
        return versions;
    }
};

// Defaults for a scene row, so a test names just what matters to it: RowShape{101} is a level 10
// row of priority 50, not full screen.
struct RowShape {
    int32_t id;
    int16_t level = 10;
    bool fullScreen = false;
    int8_t cacheInMemory = 0;
    int8_t loadStyle = 0;
    int8_t logType = 0;
    bool showMainUI = false;
    int32_t priority = 50;
};

// Builds the row only; it takes effect once it is put in rows and WriteRows has run.
inline std::shared_ptr<msg::SceneTemplateItem> MakeRow(const RowShape& s) {
    auto row = std::make_shared<msg::SceneTemplateItem>(s.id);
    row->set_Level(s.level);
    row->set_FullScreen(s.fullScreen);
    row->set_CacheInMemory(s.cacheInMemory);
    row->set_LoadStyle(s.loadStyle);
    row->set_LogType(s.logType);
    row->set_ShowMainUI(s.showMainUI);
    row->set_Priority(s.priority);
    return row;
}

// The stack over a UI root and a cache root, the recording loader and stand-ins. StartScene
// registers them; StopScene takes the loader back.
class SceneHost {
  public:
    // The table files are installed when the host is constructed, before StartScene, so tables can
    // be written in between.
    std::shared_ptr<nettest::TableFiles> tables = nettest::InstallTableFiles();
    std::shared_ptr<TemplateLoader> loader = std::make_shared<TemplateLoader>();
    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
    std::shared_ptr<RecordingOverlay> overlay = std::make_shared<RecordingOverlay>();
    std::shared_ptr<RecordingGuide> guide = std::make_shared<RecordingGuide>();
    std::shared_ptr<RecordingHelp> help = std::make_shared<RecordingHelp>();
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    std::shared_ptr<testing::LogCapture> log = std::make_shared<testing::LogCapture>();
    std::vector<std::shared_ptr<msg::SceneTemplateItem>> rows;
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::GameObject> cacheRoot;

    // Component types are registered first because a template naming an unregistered one does not
    // parse. The scene manager comes last, as it needs both roots.
    void StartScene() {
        widgets::RegisterComponents();
        RegisterSceneViewerComponents();
        QXLoader::Loader() = loader;
        auto& services = QXServices::Instance();
        services.Regist<IAppDialogs>(dialogs);
        // One overlay object is registered under two interfaces, so the loading state that screens
        // ask for is the one Load and FadeOut set.
        services.Regist<IAppLoadingOverlay>(std::static_pointer_cast<IAppLoadingOverlay>(overlay));
        services.Regist<ISceneLoadingState>(std::static_pointer_cast<ISceneLoadingState>(overlay));
        services.Regist<ISceneGuideReport>(guide);
        services.Regist<ISceneHelpViewer>(help);
        services.Regist<IAudioCtrl>(audio);
        root = engine::GameObject::Create("UIRoot");
        root->set_layer(5);
        cacheRoot = engine::GameObject::Create("ScreenCache");
        // An inactive parent keeps the screens parked under it inactive without touching their own
        // flags.
        cacheRoot->SetActive(false);
        SceneMgr::Instance().Init(engine::Ref<engine::Transform>(&root->transform()),
                                  engine::Ref<engine::Transform>(&cacheRoot->transform()));
    }
    // Takes back the loader alone; the services, the roots and open screens stay. Close the
    // screens and run their frames before this, while loads can still be served.
    void StopScene() { QXLoader::Loader() = nullptr; }

    // Writes `rows` as the scene table.
    void WriteRows() {
        auto items =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::SceneTemplateItem>>>();
        // Keyed by id: of two rows with the same id the later one wins.
        for (auto& row : rows) items->insert_or_assign(row->get_Id(), row);
        tables->Write("SceneTemplateItemList", msg::SceneTemplateItemList(items));
        // Rows written after the table's first use are read again.
        SceneTemplateManager::Instance().Unload();
    }
    static SceneMgr& Stack() { return SceneMgr::Instance(); }
    static void Frames(int n = 3) {
        for (int i = 0; i < n; ++i) engine::Loop::Step(kFrame);
    }
    // The screen `id` loaded through the stack as a View; none when it is no View or never
    // comes within `frames` frames.
    template <class View>
    static engine::Ref<View> OpenScreen(int32_t id, int frames = 30) {
        engine::Ref<View> got;
        Stack().LoadAsync<View>(id, [&got](engine::Ref<View> v) { got = v; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, frames, kFrame);
        // The callback comes as the screen loads; these further frames run what opening it queued
        // before the caller looks.
        Frames(3);
        return got;
    }
    // The screen `id` once it is open and `ready` holds for it; none when that never comes.
    template <class View, class Ready>
    static engine::Ref<View> WaitFor(int32_t id, Ready ready, int frames = 60) {
        engine::Ref<View> got;
        ::qx::testing::StepUntil(
            [&] {
                auto& stack = SceneMgr::Instance();
                // Looked up afresh on each step, so a screen that closes again while waiting does
                // not count. This does not load the screen; something else has to open it.
                got = stack.Contain(id) ? stack.Get<View>(id) : engine::Ref<View>();
                return got && ready(*got);
            },
            frames, kFrame);
        // The stepping also ends when the frames run out, possibly with a screen that is open but
        // not ready, so the condition is asked again. ready is called repeatedly and should change
        // nothing.
        return got && ready(*got) ? got : engine::Ref<View>();
    }
};

}  // namespace qx::scenetest
