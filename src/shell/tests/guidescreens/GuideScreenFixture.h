/*
 * Builds the surroundings in which the guide screens are tested and offers helpers to open, read
 * and tap them. SetUp registers one recording tutorial under two service interfaces, puts an
 * image-serving loader in front of the template loader and installs the screen service, so
 * OpenGuide() runs through the real stack. Time moves only when a test steps the frame loop, so a
 * test opens a screen, lets it settle, taps, and then reads labels and recorded steps. The pointer
 * fixture adds a small city with a button, which the pointer screen finds through the tutorial's
 * registry by function id.
 */
#pragma once
// The guide screens' fixture: the app's screen service on the real screen stack with the
// screens' templates from the content, a recording tutorial (button registry, successor check,
// finished steps) and portraits served by the loader.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AppScreens.h"
#include "app/QXUserInfo.h"
#include "app/tests/GameMgrTestSupport.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "framework/QXLoader.h"
#include "network/GameEventManager.h"
#include "shell/RegisterShell.h"
#include "shell/tutorial/GuideScenes.h"
#include "shell/tutorial/GuideScreenHost.h"
#include "ui/framework/AppScreensService.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::guidetest {

using namespace scenetest;
using widgets::SimulatedInput;

// These ids serve both as screen ids and as template ids: SetUp adds a screen row and the content
// template for each of them.
constexpr int32_t kDialog = 65001;
constexpr int32_t kPointer = 65008;
constexpr int32_t kIcon = 65002, kFeature = 65003, kGeneral = 65004, kSimple = 65005,
                  kRating = 65006;
// An ordinary screen at level 30, under the guide screens' 85. It serves as a screen beneath a
// lesson and as the target of a goto command.
constexpr int32_t kBelow = 60100;
constexpr int32_t kPortraitA = 7001, kPortraitB = 7002;
// Ties a button to a pointer step: Button() registers under it and PointerStep() asks for it.
constexpr int32_t kFunction = 1003;

// Images come back at once as textures named "image<id>"; templates from the stack's loader.
class ImageLoader final : public IQXL {
  public:
    explicit ImageLoader(std::shared_ptr<TemplateLoader> templates)
        : templates_(std::move(templates)) {}
    // The two image types are answered on the spot, so onLoaded runs before this returns and the
    // returned reference is empty. Any other type is passed on unchanged to the template loader.
    engine::Ref<engine::Object> Load(const std::type_info& t, int32_t id, QXLResType resType,
                                     engine::Vector3 p, engine::Quaternion q,
                                     engine::Transform* parent, engine::Ref<engine::Object> user,
                                     OnLoaded onLoaded, int32_t priority, bool pool,
                                     bool world) override {
        if (resType != QXLResType::TextureUIImage && resType != QXLResType::TextureRoleHalfImage)
            return templates_->Load(t, id, resType, p, q, parent, std::move(user),
                                    std::move(onLoaded), priority, pool, world);
        auto texture = engine::Texture2D::Create(4, 4);
        texture->set_name("image" + std::to_string(id));
        InvokeGuarded(onLoaded, engine::Ref<engine::Object>(texture), false);
        return {};
    }

  private:
    std::shared_ptr<TemplateLoader> templates_;
};

// The tutorial as the guide screens see it: the button registry and the successor check.
class Tutorial final : public IGuideScreenHost, public IGuideButtons {
  public:
    // Plain pointers that own nothing; an entry is good for as long as its button lives and is
    // taken out by unregist().
    std::map<int32_t, IGuide*> buttons;
    std::vector<int32_t> checked;
    IGuide* GetGuide(int32_t functionId) override {
        auto it = buttons.find(functionId);
        return it == buttons.end() ? nullptr : it->second;
    }
    void CheckNextGuide(const GuideItem& item, bool) override { checked.push_back(item.GuideId); }
    // A later button with the same function id replaces the earlier one.
    void regist(IGuide* b) override { buttons[b->GetFunctionId()] = b; }
    void unregist(IGuide* b) override {
        auto it = buttons.find(b->GetFunctionId());
        // The entry is erased only if it still belongs to this button. When A was replaced by B
        // under one id, A's late unregistering must not remove B.
        if (it != buttons.end() && it->second == b) buttons.erase(it);
    }
    void OnHandle(int32_t) override {}
};

// Opens guide screens on the real stack with recorded collaborators: steps holds the finished
// steps, tutorial the successor checks, and continued counts how often a continuation ran.
class GuideScenesTest : public SceneFixture {
  protected:
    std::shared_ptr<Tutorial> tutorial = std::make_shared<Tutorial>();
    std::shared_ptr<gametest::RecordingGuide> steps = std::make_shared<gametest::RecordingGuide>();
    std::shared_ptr<AppScreensService> screens;
    engine::Ref<engine::GameObject> city;
    int continued = 0;

    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        RegistGotoServices();
        FixedVersions::Install();
        shell::RegisterShellServices();
        engine::Screen::SetResolution(1280, 720);
        // Wraps the fixture's own loader and does not copy it, so templates that a test adds to
        // loader later are found as well.
        QXLoader::Loader() = std::make_shared<ImageLoader>(loader);
        auto& services = QXServices::Instance();
        // One object stands behind both interfaces, so the buttons that register and the screens
        // that look them up share one map.
        services.Regist<IGuideScreenHost>(std::static_pointer_cast<IGuideScreenHost>(tutorial));
        services.Regist<IGuideButtons>(std::static_pointer_cast<IGuideButtons>(tutorial));
        services.Regist<IAppGuide>(steps);
        screens = AppScreensService::Install();
        for (int32_t id : {kDialog, kPointer, kIcon, kFeature, kGeneral, kSimple, kRating}) {
            rows.push_back(MakeRow({.id = id, .level = 85}));
            loader->Add(id, uitest::ContentTemplate(id));
        }
        Screens({{.id = kBelow, .level = 30}});
        // Minimal portraits: a single SkeletonFigure of 200 x 300, enough to test loading, layer,
        // colour and placement without the content's art.
        for (int32_t id : {kPortraitA, kPortraitB})
            loader->Add(id, R"({"name": "Portrait)" + std::to_string(id) +
                                R"(", "layer": 5, "components": [{"type": "SkeletonFigure",
                                "fields": {"width": 200, "height": 300}}]})");
        // The name contains a markup tag on purpose, so a text that inserts it without escaping
        // shows up as a wrong string.
        QXUserInfo::GameRoleName() = "Lord [b]Ash";
    }
    void TearDown() override {
        // The city exists only if a test called Button().
        if (city) engine::DestroyImmediate(city);
        // The role name is static and would carry over into later tests.
        QXUserInfo::GameRoleName().clear();
        SceneFixture::TearDown();
    }

    // Loading takes frames, so this steps the loop until the stack holds a screen of type T under
    // the id and that screen has received the item's data. The result stays null if no such screen
    // turns up in time or if it has another type, so callers assert it first.
    template <class T>
    engine::Ref<T> OpenGuide(int32_t id, const GuideItem& item, bool withContinuation = false) {
        screens->LoadGuideScene(id, item,
                                withContinuation ? std::function<void()>([this] { ++continued; })
                                                 : std::function<void()>());
        engine::Ref<T> screen;
        testing::StepUntil(
            [&] {
                auto s = Stack().Get(id);
                screen = engine::Ref<T>(dynamic_cast<T*>(s.Get()));
                // The screen can be on the stack before its data arrives; waiting for the id to
                // match keeps tests from reading an unfilled screen.
                return screen && screen->Data().GuideId == item.GuideId;
            },
            20, kFrame);
        return screen;
    }
    static std::string Text(AbstractGuideScene& s, int id) {
        auto l = s.RefData()->GetEngineElement<widgets::Label>(id, false);
        return l ? l->text() : "<none>";
    }
    static bool Shown(AbstractGuideScene& s, int id) {
        auto go = s.RefData()->GetEngineElementSceneObject(id);
        // Looks at the object's own switch, not at its parents: a shown object under a hidden
        // parent still counts as shown.
        return go && go->activeSelf();
    }
    // Steps frames until nothing of the screen plays, noting each group that started.
    template <class T>
    static std::vector<int> Settle(const engine::Ref<T>& s, int frames = 60) {
        std::vector<int> started;
        // The groups seen playing at the last look. A group is noted when it enters this set, so
        // one that runs for many frames is listed once, and one that ends and starts again is
        // listed twice.
        std::set<int> playing;
        // Runs through all the given frames, 60 by default, and stops early only when the screen
        // is destroyed, as happens after the closing group.
        for (int i = 0; i < frames && s; ++i) {
            auto table = s->RefData();
            // Looks before stepping, so a group already running when Settle() is called is
            // included in the result.
            table->WalkValues([&](int id, const QXRefValue&) {
                auto g = table->template GetEngineElement<nTweenGroup>(id, false);
                const bool now = g && g->mStarted && !g->mFinished;
                if (now && !playing.count(id)) started.push_back(id);
                if (now)
                    playing.insert(id);
                else
                    playing.erase(id);
                return true;
            });
            engine::Loop::Step(kFrame);
        }
        return started;
    }
    static widgets::TouchResult Tap(const std::string& path) { return SimulatedInput::Click(path); }
};

class PointerTest : public GuideScenesTest {
  protected:
    std::vector<std::string> pressed;
    engine::Ref<QXUIEventTrigger> button;

    // A main-city-like holder with its own camera and a button of the function at a world
    // position. The camera keeps the engine's default size, as the content's screens do: the UI
    // camera fits it to the screen (world x + 640, y + 360 on screen).
    void Button(engine::Vector3 at, float w, float h, bool register_ = true) {
        // Created on the first call and shared by later buttons; TearDown destroys it.
        if (!city) {
            city = engine::GameObject::Create("City");
            city->set_layer(5);
            auto camera = city->AddComponent<engine::Camera>();
            camera->orthographic = true;
            city->AddComponent<widgets::UICamera>();
        }
        auto go = engine::GameObject::Create("Button");
        go->set_layer(5);
        // Kept inactive while it is put together, so the trigger, its handler and its function id
        // are all in place when the object becomes active.
        go->SetActive(false);
        go->transform().SetParent(&city->transform(), false);
        go->transform().set_localPosition(at);
        // Without a widget the button's bounds have no size.
        if (w > 0) {
            auto widget = go->AddComponent<widgets::Widget>();
            widget->set_width(static_cast<int>(w));
            widget->set_height(static_cast<int>(h));
        }
        button = go->AddComponent<QXUIEventTrigger>();
        QXUIEventTrigger::EventTrigger entry;
        entry.type = QXUIEventTrigger::EventType::OnClick;
        // Each click adds one entry, which lets tests tell a single press from a double one.
        entry.delegates.emplace_back(
            [this](const TriggerCallArgs&) { pressed.push_back("click"); });
        button->triggers.push_back(entry);
        button->audioId = 0;
        // Without this call the trigger gets no function id, so a pointer step has nothing to find
        // it by.
        if (register_) button->SetGuid(kFunction);
        go->SetActive(true);
    }
    // With an empty gotoCmd a press on the frame presses the button; with a command, the command
    // runs instead.
    static GuideItem PointerStep(std::string gotoCmd = {}) {
        GuideItem item;
        item.GuideId = 205;
        item.TemplateId = kPointer;
        item.FunctionId = kFunction;
        item.message = "Tap here, %&^";
        item.gotoCmd = std::move(gotoCmd);
        return item;
    }
    static float Angle(GuideFunctionScene& s, int id) {
        auto z = s.RefData()->GetEngineElementTransform(id)->localEulerAngles().z;
        // Euler angles come back as 0 to 360 and are mapped to signed ones: 225 becomes -135,
        // while 180 stays 180.
        return z > 180 ? z - 360 : z;
    }
};

}  // namespace qx::guidetest
