/*
 * Sends simulated gestures to labelled buttons under a UI root and checks which button receives
 * them, in what order its listeners run and why a touch is refused. Each button writes what it
 * hears to the shared string `heard`, while the touch result carries the receiver and a reason in
 * `blockedBy`. Input locks are static state, so tests that set one release it again. Further tests
 * cover the text dump of the visible tree and the scale at which UI cameras see the screen.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Transform.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/ScreenDump.h"
#include "widgets/tests/UITestSupport.h"

using engine::GameObject;
using engine::Ref;
using widgets::SimulatedInput;
using widgets::testsupport::kUI;

namespace {

// A UI root with a camera for the UI layer and buttons under a panel.
class Screen : public ::testing::Test {
  protected:
    // The camera is kept so that tests can change its mask or switch it off.
    void SetUp() override {
        root = widgets::testsupport::MakeUIRoot();
        camera = root->GetComponent<widgets::UICamera>();
        panel = Add("Panel", root);
        panel->AddComponent<widgets::Panel>();
    }
    Ref<GameObject> Add(std::string name, const Ref<GameObject>& parent) {
        auto go = GameObject::Create(std::move(name));
        go->set_layer(kUI);
        go->transform().SetParent(&parent->transform());
        return go;
    }
    // A button: a label, a collider and a listener that writes what it hears to `heard`.
    Ref<GameObject> Button(const std::string& name, engine::Vector3 at, int depth = 0) {
        // A button can be addressed in two ways: by path, as in "UIRoot/Panel/Ok", or by element
        // id, as in "#btn-Ok".
        auto go = Add(name, panel);
        go->transform().set_localPosition(at);
        auto label = go->AddComponent<widgets::Label>();
        label->set_text(name);
        label->set_depth(depth);
        label->set_elementId("btn-" + name);
        // The collider is centred on the button, so it reaches 50 units to either side and 20 up
        // and down.
        go->AddComponent<widgets::BoxCollider>()->size = {100, 40};
        auto l = go->AddComponent<widgets::EventListener>();
        // The handlers outlive this call, so they copy the name and reach `heard` through the
        // fixture.
        l->onPress = [this, name](bool down) { heard += name + (down ? ":press " : ":release "); };
        l->onClickFn = [this, name] { heard += name + ":click "; };
        l->onDoubleClick = [this, name] { heard += name + ":double "; };
        // Only the horizontal part is logged, cut to a whole number: a move of {7, 0} becomes
        // "drag7".
        l->onDrag = [this, name](engine::Vector2 d) {
            heard += name + ":drag" + std::to_string(static_cast<int>(d.x)) + " ";
        };
        l->onHover = [this, name](bool over) { heard += name + (over ? ":over " : ":out "); };
        l->onLongPress = [this, name] { heard += name + ":long "; };
        return go;
    }
    Ref<GameObject> root, panel;
    Ref<widgets::UICamera> camera;
    std::string heard;
};

// The rows depend on their order: the first leaves the button pressed and the second lets it go.
// Drag, LongPress and Click each send their own press and release, and of these only Click is
// followed by a click event.
TEST_F(Screen, GesturesReachTheListenersInOrder) {
    Button("Ok", {0, 0, 0});
    struct Case {
        std::function<widgets::TouchResult()> touch;
        std::string heard;
    };
    const Case cases[] = {
        {[] { return SimulatedInput::Press("UIRoot/Panel/Ok"); }, "Ok:press "},
        {[] { return SimulatedInput::Release("#btn-Ok"); }, "Ok:release "},
        {[] {
             return SimulatedInput::Drag("#btn-Ok", {7, 0});
         },
         "Ok:press Ok:drag7 Ok:release "},
        {[] { return SimulatedInput::Hover("#btn-Ok", true); }, "Ok:over "},
        {[] { return SimulatedInput::LongPress("#btn-Ok"); }, "Ok:press Ok:long Ok:release "},
        {[] { return SimulatedInput::Click("#btn-Ok"); }, "Ok:press Ok:release Ok:click "},
    };
    for (const Case& c : cases) {
        heard.clear();
        auto r = c.touch();
        // On failure the message tells what stopped the touch.
        EXPECT_TRUE(r) << r.blockedBy;
        EXPECT_EQ(heard, c.heard);
    }
}

// A second click 0.1 s after the first adds a double click after the ordinary click and does not
// replace it. After a pause of 0.5 s a click counts as a single one again.
TEST_F(Screen, SecondQuickClickIsADoubleClick) {
    Button("Ok", {0, 0, 0});
    SimulatedInput::Click("#btn-Ok");
    engine::Loop::Step(0.1f);
    // Drops the events of the first click, so only those of the second are compared.
    heard.clear();
    SimulatedInput::Click("#btn-Ok");
    EXPECT_EQ(heard, "Ok:press Ok:release Ok:click Ok:double ");
    heard.clear();
    engine::Loop::Step(0.5f);
    SimulatedInput::Click("#btn-Ok");
    EXPECT_EQ(heard, "Ok:press Ok:release Ok:click ");
}

// Three locks are held at once and released one by one. Input stays blocked after System and after
// Network are released, and opens only when Guide, the last one, goes.
TEST_F(Screen, EachInputLockHoldsUntilItsOwnerReleasesIt) {
    Button("Ok", {0, 0, 0});
    using widgets::InputLock;
    using widgets::UICamera;
    UICamera::SetInputLocked(InputLock::Network, true);
    UICamera::SetInputLocked(InputLock::Guide, true);
    // The form without a lock name sets the System lock, which the first step below releases.
    UICamera::SetInputLocked(true);
    struct Step {
        InputLock released;
        bool stillLocked;
    };
    const Step steps[] = {
        {InputLock::System, true},  // the old one-flag callers release only their own
        {InputLock::Network, true},
        {InputLock::Guide, false},
    };
    for (const Step& s : steps) {
        UICamera::SetInputLocked(s.released, false);
        // Asked about one lock, this reports that lock alone; without an argument it reports
        // whether any is held.
        EXPECT_FALSE(UICamera::inputLocked(s.released));
        EXPECT_EQ(UICamera::inputLocked(), s.stillLocked) << static_cast<int>(s.released);
        // A real click must agree with the flag: it is refused while a lock remains and goes
        // through after the last release.
        EXPECT_EQ(static_cast<bool>(SimulatedInput::Click("#btn-Ok")), !s.stillLocked)
            << static_cast<int>(s.released);
    }
}

// Each row spoils one condition for a touch on Ok, expects the matching reason and no events at
// all, and is then undone. A row that changes something new needs its own line in the reset at the
// end of the loop, or later rows would report the wrong reason.
TEST_F(Screen, TouchesStopWhereARealTouchWould) {
    auto ok = Button("Ok", {0, 0, 0});
    auto far = Button("Far", {500, 0, 0});
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string blockedBy;
    };
    const Case cases[] = {
        {"system input lock", [] { widgets::UICamera::SetInputLocked(true); }, "input locked"},
        {"network input lock",
         [] { widgets::UICamera::SetInputLocked(widgets::InputLock::Network, true); },
         "input locked"},
        {"tutorial input lock",
         [] { widgets::UICamera::SetInputLocked(widgets::InputLock::Guide, true); },
         "input locked"},
        {"layer outside the mask", [&] { camera->eventMask = 1 << 8; }, "no camera"},
        {"camera disabled", [&] { camera->set_enabled(false); }, "no camera"},
        {"collider disabled", [&] { ok->GetComponent<widgets::BoxCollider>()->set_enabled(false); },
         "no collider"},
        {"hidden", [&] { ok->SetActive(false); }, "inactive"},
        {"clipped by the panel",
         [&] {
             // The clip area is 200 by 200 and shifted 400 to the right, so the button at the
             // origin lies outside it.
             auto p = panel->GetComponent<widgets::Panel>();
             p->clipping = widgets::Clipping::SoftClip;
             p->clipSize = {200, 200};
             p->clipOffset = {400, 0};
         },
         "clipped"},
    };
    for (const Case& c : cases) {
        c.arrange();
        // Cleared after the row is arranged, so that only events from the click count.
        heard.clear();
        auto r = SimulatedInput::Click("UIRoot/Panel/Ok");
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.blockedBy, c.blockedBy) << c.name;
        EXPECT_EQ(heard, "") << c.name;
        // Put things back for the next case.
        for (auto l :
             {widgets::InputLock::System, widgets::InputLock::Network, widgets::InputLock::Guide})
            widgets::UICamera::SetInputLocked(l, false);
        // One bit per layer; this is the value that lets the camera see the UI layer again.
        camera->eventMask = 1 << kUI;
        camera->set_enabled(true);
        ok->GetComponent<widgets::BoxCollider>()->set_enabled(true);
        ok->SetActive(true);
        panel->GetComponent<widgets::Panel>()->clipping = widgets::Clipping::None;
    }
    // With everything put back, a click on the other button must work, which shows that the
    // refusals came from the rows and not from a broken screen.
    EXPECT_TRUE(SimulatedInput::Click("#btn-Far"));
    (void)far;
}

// Ok spans -50 to 50 and Popup -40 to 60, so Popup covers the centre of Ok, and its depth of 5
// beats 1. The click still succeeds, on Popup, with `blockedBy` naming the cover: a reason there
// does not by itself mean that the touch failed.
TEST_F(Screen, ACoveringWidgetTakesTheTouch) {
    Button("Ok", {0, 0, 0}, 1);
    Button("Popup", {10, 0, 0}, 5);
    auto r = SimulatedInput::Click("#btn-Ok");
    ASSERT_TRUE(r);
    EXPECT_EQ(r.receiver->name(), "Popup");
    EXPECT_EQ(r.blockedBy, "covered by Popup");
    EXPECT_EQ(heard, "Popup:press Popup:release Popup:click ");
}

// At only finds the receiver and sends nothing. The expected string at the end depends on this, as
// `heard` is not cleared after the lookups in the loop.
TEST_F(Screen, ATouchAtAPointLandsOnTheTopmostColliderThere) {
    Button("Ok", {0, 0, 0}, 1);
    Button("Popup", {10, 0, 0}, 5);
    struct Case {
        engine::Vector2 point;
        const char* receiver;  // "" for nobody
        const char* blockedBy;
    };
    const std::vector<Case> cases = {
        {{0, 0}, "Popup", ""},
        {{-45, 0}, "Ok", ""},  // only Ok reaches this far left
        {{0, 100}, "", "nothing there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.receiver);
        auto r = SimulatedInput::At(c.point);
        // The result is tested first, because a touch that lands on nothing has no receiver to ask
        // for a name.
        EXPECT_EQ(r ? r.receiver->name() : "", c.receiver);
        EXPECT_EQ(r.blockedBy, c.blockedBy);
    }
    // The events go to the receiver one at a time; two clicks in quick succession are a double.
    auto r = SimulatedInput::At({-45, 0});
    SimulatedInput::SendPress(r, true);
    SimulatedInput::SendDrag(r, {3, 0});
    SimulatedInput::SendLongPress(r);
    SimulatedInput::SendPress(r, false);
    SimulatedInput::SendClick(r);
    SimulatedInput::SendClick(r);
    EXPECT_EQ(heard, "Ok:press Ok:drag3 Ok:long Ok:release Ok:click Ok:click Ok:double ");
    // A lock is noticed already when the point is looked up, before any event is sent.
    widgets::UICamera::SetInputLocked(widgets::InputLock::Network, true);
    EXPECT_EQ(SimulatedInput::At({-45, 0}).blockedBy, "input locked");
    widgets::UICamera::SetInputLocked(widgets::InputLock::Network, false);
    // With no bit set the camera takes touches for no layer, so even a point on a button finds
    // nobody.
    camera->eventMask = 0;
    EXPECT_FALSE(SimulatedInput::At({-45, 0}));
}

// Two listeners sit on one object and the first throws. The exception must end up in the log
// without reaching the caller or keeping the click from the second.
TEST_F(Screen, AListenerThatThrowsIsLoggedAndOthersStillHear) {
    auto ok = Button("Ok", {0, 0, 0});
    auto first = ok->GetComponent<widgets::EventListener>();
    // Replaces only the click handler that Button installed; the others keep writing to `heard`.
    first->onClickFn = [] { throw std::runtime_error("boom"); };
    auto second = ok->AddComponent<widgets::EventListener>();
    int clicks = 0;
    second->onClickFn = [&] { ++clicks; };
    engine::Debug::ClearEntries();
    SimulatedInput::Click("#btn-Ok");
    EXPECT_EQ(clicks, 1);
    auto errors = engine::Debug::Messages(engine::LogType::Exception);
    // Has to stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

// Each level is indented by two spaces. A hidden button is left out, while one whose collider is
// disabled stays in the dump, marked "input off".
TEST_F(Screen, DumpShowsTheVisibleTree) {
    Button("Ok", {0, 0, 0});
    auto cancel = Button("Cancel", {200, 0, 0});
    auto hidden = Button("Hidden", {400, 0, 0});
    hidden->SetActive(false);
    cancel->GetComponent<widgets::BoxCollider>()->set_enabled(false);
    auto plain = GameObject::Create("NoWidgets");  // holds no widget: left out
    EXPECT_EQ(widgets::DumpScreen(),
              "Object \"UIRoot\"\n"
              "  Panel \"Panel\"\n"
              "    Label \"Ok\" #btn-Ok text=\"Ok\" input\n"
              "    Label \"Cancel\" #btn-Cancel text=\"Cancel\" input off\n");
    (void)plain;
}

}  // namespace

// UI cameras see the screen in UI units whatever size their template gave them, so a widget's
// screen point is the same through any of them (its UI position from the bottom left at one pixel
// a unit), and stays so when the screen changes size, scaled as the UI root scales; a zoom set
// between changes is kept.
TEST_F(Screen, UICamerasSeeTheScreenInUIUnits) {
    // Set before the cameras are made, so that the expected points can be worked out from 1280 x
    // 720.
    engine::Screen::SetResolution(1280, 720);
    auto make = [&](const char* name, float size) {
        auto go = GameObject::Create(name);
        auto camera = go->AddComponent<engine::Camera>();
        camera->orthographic = true;
        // The size is given before the UICamera is added, as it would be for a camera whose
        // template sets it.
        camera->orthographicSize = size;
        go->AddComponent<widgets::UICamera>();
        return camera;
    };
    // An orthographic size is half the visible height. 360 already fits 720 units, while 5 has to
    // be corrected for both cameras to agree.
    auto small = make("Small", 5);
    auto fitted = make("Fitted", 360);
    auto button = Button("Ok", {300, -200, 0});
    for (const auto& camera : {small, fitted}) {
        // The screen centre is (640, 360), so a button at (300, -200) must appear at (940, 160)
        // through either camera.
        const auto p = camera->WorldToScreenPoint(button->transform().position());
        EXPECT_FLOAT_EQ(p.x, 640 + 300);
        EXPECT_FLOAT_EQ(p.y, 360 - 200);
    }
    // A zoom set by hand survives a frame in which the screen size does not change.
    small->orthographicSize = 200;
    engine::Loop::Step(0.1f);
    EXPECT_FLOAT_EQ(small->orthographicSize, 200);
    // 1024 x 768 holds the 1280-unit design width at 0.8 pixels a unit: 960 units high.
    engine::Screen::SetResolution(1024, 768);
    engine::Loop::Step(0.1f);
    // Half of the 960 units. The change of resolution replaces the zoom of 200.
    EXPECT_FLOAT_EQ(small->orthographicSize, 480);
    // The centre is now at 512 and 300 units take 240 pixels, which gives 752.
    EXPECT_FLOAT_EQ(small->WorldToScreenPoint(button->transform().position()).x, 512 + 300 * 0.8f);
}
