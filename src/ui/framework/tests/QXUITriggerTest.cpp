/*
 * Drives an event trigger from simulated touches and direct calls and checks what reaches the
 * view, the sound, the guide and the look of its icon and label. A touch passes from the listener
 * to the trigger, which runs the entries of that kind, plays a sound, reports its guide id and
 * locks itself for some frames. TriggerTest holds the scene, the view and the recorders for the
 * other fixtures, which add a table row, a skinned menu button or toggles. Many buttons are built
 * inactive and woken once their fields are set, because the trigger takes them in as it wakes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/sdk/SDKInfo.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "engine/Debug.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "testing/EngineSteps.h"
#include "testing/LogCapture.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/tests/QXTriggerTestSupport.h"
#include "ui/toolkit/QXNewTagView.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"

namespace qx {
namespace {

using engine::Ref;
using EventType = QXUIEventTrigger::EventType;
using widgets::SimulatedInput;

// The view a trigger's entries call.
class PressView : public engine::Behaviour {
  public:
    std::vector<std::string> heard;
    void OnFunction(int32_t code) { heard.push_back("code " + std::to_string(code)); }
    void OnNamed(const std::string& name, int32_t code) {
        heard.push_back(name + " " + std::to_string(code));
    }
    void OnBare() { heard.push_back("bare"); }
    void OnThrow() { throw InvalidOperationException("view failed"); }
};

// Delegates and templates name methods and types by string. A method name that is not registered
// here, such as "NoSuchMethod", gives a delegate that is not valid.
void RegisterViewMethods() {
    QXTriggerDelegate::Register<PressView>("OnFunction", &PressView::OnFunction);
    QXTriggerDelegate::Register<PressView>("OnNamed", &PressView::OnNamed);
    QXTriggerDelegate::Register<PressView>("OnBare", &PressView::OnBare);
    QXTriggerDelegate::Register<PressView>("OnThrow", &PressView::OnThrow);
    engine::ComponentTypes::Register<PressView>("PressView");
}

class TriggerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterViewMethods();
        RegisterTriggers();
        widgets::RegisterComponents();
        view = scene.root->AddComponent<PressView>();
    }

    // A button "UIRoot/<name>" with an element table (icon, label), built inactive so that the
    // trigger wakes with its fields set.
    Ref<QXUIEventTrigger> Make(const std::string& name, std::vector<EventType> bind,
                               std::vector<QXUIEventTrigger::EventTrigger> entries) {
        auto go = scene.Button(name);
        go->SetActive(false);
        auto icon = scene.Add("Icon", go);
        icon->AddComponent<widgets::Sprite>();
        auto label = scene.Add("Label", go);
        label->AddComponent<widgets::Label>()->set_color({1, 0.5f, 0, 1});
        test::AddElement(go, QXUIEventTrigger::kIcon, icon);
        test::AddElement(go, QXUIEventTrigger::kLabel, label);
        auto trigger = go->AddComponent<QXUIEventTrigger>();
        trigger->bindEvents = std::move(bind);
        trigger->triggers = std::move(entries);
        go->SetActive(true);
        return trigger;
    }
    // Builds an entry with one delegate on the view. What the method receives depends on the rest:
    // a nonzero arg is passed as the code, arg 0 passes the bound values if there are some, and a
    // methodName puts that name before the code. The view has to exist, so this works from SetUp
    // on.
    QXUIEventTrigger::EventTrigger Entry(EventType type, int32_t arg,
                                         std::string method = "OnFunction",
                                         std::string methodName = {},
                                         std::vector<int32_t> bound = {}) {
        QXUIEventTrigger::EventTrigger e;
        e.type = type;
        e.arg = arg;
        e.methodName = std::move(methodName);
        e.delegates.emplace_back(Ref<engine::Behaviour>(view.Get()), std::move(method),
                                 std::move(bound));
        return e;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Loop::Step(1.0f / 30);
    }

    test::UIScene scene;
    Ref<PressView> view;
    // The recorders register themselves as services while the fixture is built, before SetUp. Each
    // test gets a new fixture and so starts with empty records.
    std::shared_ptr<test::RecordingAudio> audio = test::RecordingAudio::Install();
    std::shared_ptr<test::RecordingGuideButtons> guide = test::RecordingGuideButtons::Install();
    std::shared_ptr<test::RecordingLooks> looks = test::RecordingLooks::Install();
};

TEST_F(TriggerTest, AClickReachesTheViewWithSoundLockAndTagReport) {
    auto trigger = Make("Ok", {EventType::OnClick}, {Entry(EventType::OnClick, 7)});
    trigger->SetGuid(4201);
    // SetGuid has registered the button and so left an entry; clearing it leaves the click's own
    // report.
    guide->calls.clear();
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/Ok"));
    EXPECT_EQ(view->heard, (std::vector<std::string>{"code 7"}));
    EXPECT_EQ(audio->played, (std::vector<std::string>{"2:5001"}));
    EXPECT_EQ(guide->calls, (std::vector<std::string>{"handle:4201"}));
    EXPECT_FALSE(trigger->mEnable);
}

TEST_F(TriggerTest, EntriesPassBoundParametersTheirCodeOrANameAndCode) {
    struct Case {
        const char* what;
        QXUIEventTrigger::EventTrigger entry;
        std::string heard;
    };
    const Case cases[] = {
        {"code 0 with a bound parameter", Entry(EventType::OnClick, 0, "OnFunction", {}, {3}),
         "code 3"},
        {"code 0 without parameters", Entry(EventType::OnClick, 0, "OnBare"), "bare"},
        {"code 0 without parameters to a method that takes a code",
         Entry(EventType::OnClick, 0, "OnFunction"), "code 0"},
        {"code 7", Entry(EventType::OnClick, 7), "code 7"},
        {"method name and code 7", Entry(EventType::OnClick, 7, "OnNamed", "Buy"), "Buy 7"},
    };
    // A button of its own per case, since the click on the previous one has locked it.
    int n = 0;
    for (const auto& c : cases) {
        view->heard.clear();
        std::string name = "B" + std::to_string(n++);
        Make(name, {EventType::OnClick}, {c.entry});
        SimulatedInput::Click("UIRoot/" + name);
        EXPECT_EQ(view->heard, (std::vector<std::string>{c.heard})) << c.what;
    }
}

// The codes equal the numbers of the event kinds, so "code 12" in the record says that the entry
// of kind 12 ran. All eight entries are present in each case, and a touch must leave the others
// silent.
TEST_F(TriggerTest, EachInputKindRunsOnlyItsEntries) {
    struct Case {
        const char* what;
        std::function<widgets::TouchResult()> touch;
        std::vector<std::string> heard;
    };
    // Release and hover out are not listed, yet their entries run: the press binding delivers both
    // press and release, and the hover binding both over and out.
    std::vector<EventType> all = {EventType::OnPress,       EventType::OnClick,
                                  EventType::OnDoubleClick, EventType::OnDrag,
                                  EventType::HoverOver,     EventType::OnLongPress};
    const Case cases[] = {
        {"press", [] { return SimulatedInput::Press("UIRoot/K"); }, {"code 1"}},
        {"release", [] { return SimulatedInput::Release("UIRoot/K"); }, {"code 2"}},
        {"hover over", [] { return SimulatedInput::Hover("UIRoot/K", true); }, {"code 30"}},
        {"hover out", [] { return SimulatedInput::Hover("UIRoot/K", false); }, {"code 31"}},
        // A drag is press, drag and release: the press locks the trigger first.
        {"drag",
         [] {
             return SimulatedInput::Drag("UIRoot/K", {5, 0});
         },
         {"code 1"}},
    };
    for (const auto& c : cases) {
        std::vector<QXUIEventTrigger::EventTrigger> entries;
        for (int code : {1, 2, 3, 4, 12, 30, 31, 40})
            entries.push_back(Entry(static_cast<EventType>(code), code));
        auto trigger = Make("K", all, std::move(entries));
        view->heard.clear();
        ASSERT_TRUE(c.touch()) << c.what;
        EXPECT_EQ(view->heard, c.heard) << c.what;
        // The next case needs an unlocked button at the same path, so the old one has to be gone
        // at once rather than at the end of the frame.
        engine::DestroyImmediate(Ref<engine::GameObject>(&trigger->gameObject()));
    }
}

// Traced by touch: a click gives 1, 2, 3 for press, release and click; a drag gives 1, 12, 2; a
// long press gives 1, 40, 2. That makes nine events, and each of them plays the sound.
TEST_F(TriggerTest, WithoutSelfLockEveryEventOfATouchArrives) {
    std::vector<QXUIEventTrigger::EventTrigger> entries;
    for (int code : {1, 2, 3, 12, 40}) entries.push_back(Entry(static_cast<EventType>(code), code));
    auto trigger = Make(
        "K", {EventType::OnPress, EventType::OnClick, EventType::OnDrag, EventType::OnLongPress},
        std::move(entries));
    trigger->lockSelf = false;
    SimulatedInput::Click("UIRoot/K");
    SimulatedInput::Drag("UIRoot/K", {3, 0});
    SimulatedInput::LongPress("UIRoot/K");
    EXPECT_EQ(view->heard,
              (std::vector<std::string>{"code 1", "code 2", "code 3", "code 1", "code 12", "code 2",
                                        "code 1", "code 40", "code 2"}));
    EXPECT_EQ(audio->played.size(), 9u);
}

TEST_F(TriggerTest, TheSelfLockLastsFifteenFrames) {
    Make("Ok", {EventType::OnClick}, {Entry(EventType::OnClick, 1)});
    SimulatedInput::Click("UIRoot/Ok");
    // One frame short of the end the lock still holds. The single frame stepped after the ignored
    // click opens it, so that click did not extend the lock either.
    Frames(QXUIEventTrigger::kLockFrames - 1);
    SimulatedInput::Click("UIRoot/Ok");
    EXPECT_EQ(view->heard.size(), 1u) << "a click inside the lock is ignored";
    Frames(1);
    SimulatedInput::Click("UIRoot/Ok");
    EXPECT_EQ(view->heard.size(), 2u);
    EXPECT_EQ(audio->played.size(), 2u) << "an ignored click plays nothing";
}

// The press comes first in a click. It finds no entry of its kind, but still sounds, reports and
// locks, and the click that follows meets a locked trigger. This takes a trigger with at least one
// entry; the test below shows an empty one.
TEST_F(TriggerTest, APressRoutedBesideTheClickLocksOutTheClick) {
    auto trigger =
        Make("Ok", {EventType::OnPress, EventType::OnClick}, {Entry(EventType::OnClick, 1)});
    trigger->SetGuid(900);
    guide->calls.clear();
    SimulatedInput::Click("UIRoot/Ok");
    EXPECT_TRUE(view->heard.empty());
    EXPECT_EQ(audio->played, (std::vector<std::string>{"2:5001"}));
    EXPECT_EQ(guide->calls, (std::vector<std::string>{"handle:900"}));
}

TEST_F(TriggerTest, AnEmptyTriggerDoesNothing) {
    auto trigger = Make("Ok", {EventType::OnClick}, {});
    trigger->SetGuid(900);
    guide->calls.clear();
    SimulatedInput::Click("UIRoot/Ok");
    EXPECT_TRUE(audio->played.empty());
    EXPECT_TRUE(trigger->mEnable);
    EXPECT_TRUE(guide->calls.empty());
}

TEST_F(TriggerTest, SilentDisabledAndUnboundCases) {
    auto silent = Make("Silent", {EventType::OnClick}, {Entry(EventType::OnClick, 1)});
    silent->audioId = 0;
    SimulatedInput::Click("UIRoot/Silent");
    EXPECT_EQ(view->heard.size(), 1u);
    EXPECT_TRUE(audio->played.empty());

    auto off = Make("Off", {EventType::OnClick}, {Entry(EventType::OnClick, 2)});
    off->mEnable = false;
    SimulatedInput::Click("UIRoot/Off");
    EXPECT_EQ(view->heard.size(), 1u);

    // Entries of None and All never run from input; an entry without a valid delegate is skipped
    // but the event still sounds and locks.
    QXUIEventTrigger::EventTrigger dead;
    dead.type = EventType::OnClick;
    dead.delegates.emplace_back(Ref<engine::Behaviour>(view.Get()), "NoSuchMethod");
    auto odd = Make("Odd", {EventType::OnClick},
                    {Entry(EventType::None, 5), Entry(EventType::All, 6), dead});
    // An entry can have the kind None or All, but asking for either of them by kind runs nothing,
    // so the count stays at the 1 left by the silent button.
    odd->HandleTriggers(EventType::None);
    odd->HandleTriggers(EventType::All);
    EXPECT_EQ(view->heard.size(), 1u);
}

TEST_F(TriggerTest, NothingReachesALockedInputOrAMissingService) {
    Make("Ok", {EventType::OnClick}, {Entry(EventType::OnClick, 1)});
    // The lock is static state of UICamera and would outlast this test, so it is lifted again
    // below.
    widgets::UICamera::SetInputLocked(true);
    EXPECT_EQ(SimulatedInput::Click("UIRoot/Ok").blockedBy, "input locked");
    widgets::UICamera::SetInputLocked(false);
    QXServices::Instance().Regist<IAudioCtrl>(nullptr);
    QXServices::Instance().Regist<IGuideButtons>(nullptr);
    SimulatedInput::Click("UIRoot/Ok");
    EXPECT_EQ(view->heard.size(), 1u) << "a missing audio service only silences the click";
}

// Without arguments every entry runs in list order, even the one of kind None. The third argument
// narrows the run to the kinds listed. The sound goes with the call and not with the entry: two
// calls make two sounds, though four entries ran.
TEST_F(TriggerTest, ProgrammaticPressesRunTheKindsAsked) {
    auto trigger = Make("Tab", {},
                        {Entry(EventType::OnClick, 3), Entry(EventType::OnPress, 1),
                         Entry(EventType::None, 0, "OnBare")});
    trigger->lockSelf = false;
    trigger->HandleTriggers();
    EXPECT_EQ(view->heard, (std::vector<std::string>{"code 3", "code 1", "bare"}));
    view->heard.clear();
    trigger->HandleTriggers(true, false, std::vector<EventType>{EventType::OnPress});
    EXPECT_EQ(view->heard, (std::vector<std::string>{"code 1"}));
    EXPECT_EQ(audio->played.size(), 2u);
}

TEST_F(TriggerTest, DelegatesRunInOrderDropOneShotsAndSurviveAThrow) {
    auto entry = Entry(EventType::OnClick, 4, "OnThrow");
    // The last argument marks the delegate as one-shot. The first click logs the exception and
    // still reaches it, giving "code 4", after which it is removed; the second click finds OnThrow
    // alone and logs a second exception.
    entry.delegates.emplace_back(Ref<engine::Behaviour>(view.Get()), "OnFunction",
                                 std::vector<int32_t>{}, true);
    auto trigger = Make("Ok", {EventType::OnClick}, {entry});
    trigger->lockSelf = false;
    engine::Debug::ClearEntries();
    SimulatedInput::Click("UIRoot/Ok");
    SimulatedInput::Click("UIRoot/Ok");
    EXPECT_EQ(view->heard, (std::vector<std::string>{"code 4"})) << "the one-shot ran once";
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Exception).size(), 2u);
    EXPECT_EQ(trigger->triggers[0].delegates.size(), 1u);
}

// SetEventArg takes the value first and the index second. An index outside the list changes
// nothing when setting, and one past the end yields 0 when reading; without an index the first
// entry is meant.
TEST_F(TriggerTest, EventArgsByIndex) {
    auto trigger = Make("Ok", {}, {Entry(EventType::OnClick, 1), Entry(EventType::OnPress, 2)});
    trigger->SetEventArg(9, 1);
    trigger->SetEventArg(5, 2);   // past the end: nothing
    trigger->SetEventArg(5, -1);  // before the start: nothing
    EXPECT_EQ(trigger->GetEventArg(), 1);
    EXPECT_EQ(trigger->GetEventArg(1), 9);
    EXPECT_EQ(trigger->GetEventArg(2), 0);
    EXPECT_EQ(trigger->triggers[1].parent, trigger.Get());
}

TEST_F(TriggerTest, StatesSetVisibilityEnableAndGrey) {
    auto trigger = Make("Ok", {}, {Entry(EventType::OnClick, 1)});
    auto label = trigger->transform().Find("Label")->gameObject().GetComponent<widgets::Label>();
    const engine::Color own{1, 0.5f, 0, 1}, grey{0.6901f, 0.6901f, 0.6901f, 1};
    struct Case {
        QXUITriggerState state;
        bool active, enabled;
        engine::Color colour;
        const char* looks;
    };
    // The order matters, as the states act on one trigger in turn. Hide leaves the colour alone,
    // so the grey of the case before it remains, and Null changes nothing, so it shows what
    // EnableAndHightLight left. A null in the last column means that the icon's look was not
    // touched.
    const Case cases[] = {
        {QXUITriggerState::GrayButEnable, true, true, grey, "Icon gray"},
        {QXUITriggerState::Hide, false, false, grey, nullptr},
        {QXUITriggerState::Normal, true, true, own, "Icon plain"},
        {QXUITriggerState::ShowButDisable, true, false, grey, "Icon gray"},
        {QXUITriggerState::EnableAndHightLight, true, true, own, "Icon plain"},
        {QXUITriggerState::Null, true, true, own, nullptr},
    };
    for (const auto& c : cases) {
        looks->calls.clear();
        trigger->SetState(c.state);
        auto what = std::to_string(static_cast<int>(c.state));
        EXPECT_EQ(trigger->State(), c.state) << what;
        EXPECT_EQ(trigger->gameObject().activeSelf(), c.active) << what;
        EXPECT_EQ(trigger->mEnable, c.enabled) << what;
        EXPECT_EQ(label->color(), c.colour) << what;
        EXPECT_EQ(looks->calls,
                  c.looks ? std::vector<std::string>{c.looks} : std::vector<std::string>{})
            << what;
    }
}

TEST_F(TriggerTest, TheGreyLookCapturesTheLabelOnceAndRestoresIt) {
    auto trigger = Make("Ok", {}, {});
    auto label = trigger->transform().Find("Label")->gameObject().GetComponent<widgets::Label>();
    // Gives the label a look unlike the grey one in colour, effect and effect colour, so that each
    // of the three can be seen to change and to return.
    label->effectStyle = widgets::Effect::Shadow;
    label->effectColor = {0, 0, 1, 1};
    trigger->grayColor = engine::Color(0.2f, 0.2f, 0.2f, 1);
    trigger->SetGray(true);
    EXPECT_EQ(label->color(), engine::Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(label->effectStyle, widgets::Effect::Outline);
    EXPECT_EQ(label->effectColor, engine::Color(0.1176f, 0.1176f, 0.1176f, 1));
    EXPECT_EQ(trigger->effectGrayColor, engine::Color(0.1176f, 0.1176f, 0.1176f, 1));
    // Were the look captured again here, the grey would be saved as the label's own and the last
    // call would restore grey.
    trigger->SetGray(true);  // grey twice, then off: the label's own look comes back
    trigger->SetGray(false);
    EXPECT_EQ(label->color(), engine::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(label->effectStyle, widgets::Effect::Shadow);
    EXPECT_EQ(label->effectColor, engine::Color(0, 0, 1, 1));
}

// The end of the lock sets mEnable back to true, even after the state has cleared it, but leaves
// the look as it is, so the icon stays grey.
TEST_F(TriggerTest, ShowButDisableInsideTheLockIsUndoneByTheLocksEnd) {
    auto trigger = Make("Ok", {EventType::OnClick}, {Entry(EventType::OnClick, 1)});
    SimulatedInput::Click("UIRoot/Ok");
    trigger->SetState(QXUITriggerState::ShowButDisable);
    Frames(QXUIEventTrigger::kLockFrames);
    EXPECT_TRUE(trigger->mEnable);
    EXPECT_EQ(looks->calls.back(), "Icon gray");
}

TEST_F(TriggerTest, TheLockDiesWithTheTrigger) {
    auto trigger = Make("Ok", {EventType::OnClick}, {Entry(EventType::OnClick, 1)});
    SimulatedInput::Click("UIRoot/Ok");
    engine::Destroy(Ref<engine::GameObject>(&trigger->gameObject()));
    // Steps past the moment the lock would have ended, when its pending call could touch the
    // destroyed trigger.
    Frames(QXUIEventTrigger::kLockFrames + 1);
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Exception).size(), 0u);
}

// Setting the same id again does nothing. A change takes the old id out before the new one goes
// in, and destruction takes out the last, so the guide keeps one entry per trigger.
TEST_F(TriggerTest, FunctionIdRegistration) {
    auto trigger = Make("Ok", {}, {});
    EXPECT_TRUE(guide->calls.empty()) << "id 0 is never registered";
    trigger->SetGuid(5);
    trigger->SetGuid(5);
    trigger->SetGuid(6);
    EXPECT_EQ(guide->calls, (std::vector<std::string>{"regist:5", "unregist:5", "regist:6"}));
    guide->calls.clear();
    engine::DestroyImmediate(Ref<engine::GameObject>(&trigger->gameObject()));
    EXPECT_EQ(guide->calls, (std::vector<std::string>{"unregist:6"}));
}

// The badge is recognised by its QXNewTagView at the sub-label element. The first id replaces 0
// and leaves it shown; the change from 5 to 6 hides it.
TEST_F(TriggerTest, ChangingTheIdHidesABadgeLaidOutAtElementThree) {
    auto trigger = Make("Ok", {}, {});
    auto badge = scene.Add("Badge", Ref<engine::GameObject>(&trigger->gameObject()));
    badge->AddComponent<QXNewTagView>();
    test::AddElement(Ref<engine::GameObject>(&trigger->gameObject()), QXUIEventTrigger::kSubLabel,
                     badge);
    trigger->SetGuid(5);
    EXPECT_TRUE(badge->activeSelf()) << "no old id: the badge stays";
    trigger->SetGuid(6);
    EXPECT_FALSE(badge->activeSelf());
}

TEST_F(TriggerTest, ChangingTheIdKeepsASubLabelPictureThatIsNoBadge) {
    auto trigger = Make("Ok", {}, {});
    auto mark = scene.Add("Mark", Ref<engine::GameObject>(&trigger->gameObject()));
    mark->AddComponent<widgets::Sprite>();
    test::AddElement(Ref<engine::GameObject>(&trigger->gameObject()), QXUIEventTrigger::kSubLabel,
                     mark);
    trigger->SetGuid(5);
    trigger->SetGuid(6);
    EXPECT_TRUE(mark->activeSelf());
}

// The text is x&y. From {4, 8, 9}, mode 1 takes y alone and gives {4, -30, 0}, mode 2 takes x
// alone and gives {12, 8, 0}, and -1 takes both. Where a part is applied z becomes 0. Mode 0, an
// empty text or one without the & leaves the position as it was.
TEST_F(TriggerTest, ItemOffsets) {
    struct Case {
        const char* text;
        int mode;
        engine::Vector3 expected;
    };
    const Case cases[] = {
        {"12&-30", 1, {4, -30, 0}},       {"12&-30", 2, {12, 8, 0}}, {"12&-30", -1, {12, -30, 0}},
        {"12&-30", 0, {4, 8, 9}},         {"", -1, {4, 8, 9}},       {"12", -1, {4, 8, 9}},
        {"1.5&2.5", -1, {1.5f, 2.5f, 0}},
    };
    auto trigger = Make("Ok", {}, {});
    for (const auto& c : cases) {
        trigger->transform().set_localPosition({4, 8, 9});
        trigger->SetItemOffset(c.text, c.mode);
        auto p = trigger->transform().localPosition();
        EXPECT_EQ(p.x, c.expected.x) << c.text << " mode " << c.mode;
        EXPECT_EQ(p.y, c.expected.y) << c.text << " mode " << c.mode;
        EXPECT_EQ(p.z, c.expected.z) << c.text << " mode " << c.mode;
    }
}

TEST_F(TriggerTest, TextSpriteAndMirror) {
    auto trigger = Make("Ok", {}, {});
    trigger->SetButtonText("Buy");
    trigger->SetButtonSprite(1203);
    trigger->SpriteReverseByY(180);
    auto& t = trigger->transform();
    EXPECT_EQ(t.Find("Label")->gameObject().GetComponent<widgets::Label>()->text(), "Buy");
    EXPECT_EQ(t.Find("Icon")->gameObject().GetComponent<widgets::Sprite>()->spriteName(), "1203");
    EXPECT_NEAR(t.Find("Icon")->localEulerAngles().y, 180, 0.01);
}

// Here nothing is wired by hand: the listener finds _onClick on the trigger, and the entry finds
// OnFunction on the row's own PressView, not on the fixture's. The guid in the template is
// registered without the test calling SetGuid, and the entry's arg 11 arrives as "code 11".
TEST_F(TriggerTest, ATemplateBindsTheListenerToTheHandlerByName) {
    auto tpl = engine::Template::Parse(R"({
      "name": "Row", "layer": 5,
      "components": [
        {"type": "PressView", "id": "view"},
        {"type": "BoxCollider"},
        {"type": "EventListener", "fields": {"onClick": [{"target": {"$ref": "trigger"}, "method": "_onClick"}]}},
        {"type": "QXUIEventTrigger", "id": "trigger", "fields": {
          "guid": 61001, "audioId": 5002,
          "triggers": [{"type": 3, "arg": 11, "methodName": "",
                        "delegates": [{"target": {"$ref": "view"}, "method": "OnFunction"}]}]}}
      ]})",
                                       "row");
    guide->calls.clear();
    auto row = tpl->Instantiate(&scene.root->transform());
    EXPECT_EQ(guide->calls, (std::vector<std::string>{"regist:61001"}));
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/" + row->name())) << row->name();
    EXPECT_EQ(row->GetComponent<PressView>()->heard, (std::vector<std::string>{"code 11"}));
    EXPECT_EQ(audio->played, (std::vector<std::string>{"2:5002"}));
}

// A function is hidden when two things hold: the running version equals the one listed for this
// publisher, and its id is in the hidden list. 61001 shows before the version is listed and hides
// after; 61002 is not in the list and stays.
TEST_F(TriggerTest, TheStoreReviewBuildHidesListedFunctions) {
    auto consts = test::TriggerConsts::Install();
    consts->i32Lists.insert_or_assign(
        QXGuideNotify::HiddenInReviewListId,
        std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{61001}));
    engine::Application::SetVersion("3.4.0");
    auto show = [&](int32_t guid) {
        auto trigger = Make("F" + std::to_string(guid), {}, {});
        trigger->SetGuid(guid);
        // Waking the object again makes the trigger check an id that was not yet set when Make
        // woke it.
        trigger->gameObject().SetActive(false);
        trigger->gameObject().SetActive(true);
        return trigger->gameObject().activeSelf();
    };
    EXPECT_TRUE(show(61001)) << "not the version under review";
    consts->Dict(SDKInfo::ReviewVersionMapId)
        ->insert_or_assign(SDKInfo::Instance().Publisher(), "3.4.0");
    ASSERT_TRUE(SDKInfo::IsVerifingSoftware());
    EXPECT_FALSE(show(61001));
    EXPECT_TRUE(show(61002));
}

// Ids are the screen's 601 times 1000 plus a counter. With 601001 and 601003 taken, the gap at
// 601002 is filled before 601004.
TEST_F(TriggerTest, ANewButtonTakesTheFirstFreeIdOfItsScreen) {
    auto screen = scene.Add("601", scene.root);
    screen->AddComponent<QXSceneViewerNoneResponse>();
    auto add = [&](const std::string& name, int32_t id) {
        auto go = scene.Add(name, screen);
        auto trigger = go->AddComponent<QXUIEventTrigger>();
        trigger->SetGuid(id);
        return trigger;
    };
    add("A", 601001);
    add("B", 601003);
    auto fresh = add("C", 0);
    fresh->CreateFunctionId();
    EXPECT_EQ(fresh->Guid(), 601002);
    auto named = add("D", 77);
    named->CreateFunctionId();
    EXPECT_EQ(named->Guid(), 77) << "an id once given stays";
    EXPECT_EQ(fresh->GetParentScene(), screen->GetComponent<IQXSceneViewer>().Get());
}

// Without a parent screen, Focus still calls back, so a caller waiting for it goes on, and
// CreateFunctionId has no screen to build an id from and leaves 0.
TEST_F(TriggerTest, WithoutAScreenOrCamera) {
    auto trigger = Make("Ok", {}, {});
    EXPECT_EQ(trigger->GetParentScene(), nullptr);
    bool called = false;
    trigger->Focus([&] { called = true; });
    EXPECT_TRUE(called);
    trigger->CreateFunctionId();
    EXPECT_EQ(trigger->Guid(), 0);
    testing::LogCapture log;
    EXPECT_EQ(trigger->GetScreenPoint(), engine::Vector3::zero());
    EXPECT_EQ(log.Count("Find Camera Error"), 1);
    auto camera = scene.root->AddComponent<engine::Camera>();
    EXPECT_EQ(trigger->GetCamera(), camera) << "the camera of the UI camera drawing its layer";
}

TEST_F(TriggerTest, WidgetBoundsComeFromTheBoundsElementOrTheIcon) {
    auto trigger = Make("Ok", {}, {});
    auto self = Ref<engine::GameObject>(&trigger->gameObject());
    // Without element -1: the icon alone (100 x 100 around its centre).
    auto icon = trigger->GetWidgetBounds();
    EXPECT_EQ(icon.min, engine::Vector3(-50, -50, 0));
    EXPECT_EQ(icon.max, engine::Vector3(50, 50, 0));
    ASSERT_EQ(trigger->Widgets().size(), 1u);
    EXPECT_EQ(trigger->Widgets()[0]->gameObject().name(), "Icon");
    // Computed once: a later bounds element counts only when forced.
    auto box = scene.Add("Box", self);
    auto w = box->AddComponent<widgets::Widget>();
    w->set_width(60);
    w->set_height(20);
    // With the origin in the lower left corner the box runs from 0 to its width and height, 60 by
    // 20, instead of being centred like the icon.
    w->set_pivot(widgets::Pivot::BottomLeft);
    box->SetActive(false);  // inactive, and still the bounds
    auto again = Make("Other", {}, {});
    test::AddElement(Ref<engine::GameObject>(&again->gameObject()), -1, box);
    auto b = again->GetWidgetBounds();
    EXPECT_EQ(b.min, engine::Vector3(0, 0, 0));
    EXPECT_EQ(b.max, engine::Vector3(60, 20, 0));
    // The stored bounds still say 60; passing true computes them afresh and gives 80.
    w->set_width(80);
    EXPECT_EQ(again->GetWidgetBounds().max.x, 60);
    EXPECT_EQ(again->GetWidgetBounds(true).max.x, 80);
}

// A is 40 wide around x = 100, so the bounds run from 80 to 120. The inactive widget, 1000 wide,
// would have swallowed that range. The height of 100 is the widget's default.
TEST_F(TriggerTest, WidgetBoundsWithoutElementsCoverTheActiveWidgets) {
    auto go = scene.Button("Plain");
    auto trigger = go->AddComponent<QXUIEventTrigger>();
    auto a = scene.Add("A", go);
    a->AddComponent<widgets::Widget>()->set_width(40);
    a->transform().set_localPosition({100, 0, 0});
    auto hidden = scene.Add("Hidden", go);
    hidden->AddComponent<widgets::Widget>()->set_width(1000);
    hidden->SetActive(false);
    auto bounds = trigger->GetWidgetBounds();
    EXPECT_EQ(bounds.min.x, 80);
    EXPECT_EQ(bounds.max.x, 120);
    EXPECT_EQ(trigger->Widgets().size(), 1u);
    EXPECT_EQ(trigger->GetSize(), engine::Vector2(40, 100));
}

// A row with a trigger inside a table that counts its layouts. The frame stepped in SetUp lets the
// first layout pass, and the counter is reset after it so that tests see just those caused by
// OnActive.
class ActivationTest : public TriggerTest {
  protected:
    void SetUp() override {
        TriggerTest::SetUp();
        list = scene.Add("List", scene.root);
        table = list->AddComponent<widgets::Table>();
        table->onReposition.Add([this] { ++layouts; });
        row = scene.Add("Row", list);
        row->AddComponent<widgets::Widget>()->set_height(40);
        trigger = row->AddComponent<QXUIEventTrigger>();
        Frames(1);
        layouts = 0;
    }
    Ref<engine::GameObject> list, row;
    Ref<widgets::Table> table;
    Ref<QXUIEventTrigger> trigger;
    int layouts = 0;
};

TEST_F(ActivationTest, TheScaleTweenerPlaysFromItsStartWhileTheTableFollows) {
    auto tween = row->AddComponent<widgets::TweenScale>();
    tween->from = {0.5f, 0.5f, 1};
    tween->duration = 0.2f;
    // Switched off so that OnActive is what starts it. The start value must be in place before the
    // first frame, which is why the scale is checked before one is stepped.
    tween->set_enabled(false);
    trigger->OnActive();
    EXPECT_EQ(row->transform().localScale(), engine::Vector3(0.5f, 0.5f, 1));
    EXPECT_TRUE(tween->enabled());
    // Ten frames are about 0.33 s, past the 0.2 s of the tween; those 0.2 s span six frames, the
    // least number of layouts expected.
    Frames(10);
    EXPECT_EQ(row->transform().localScale(), engine::Vector3::one());
    EXPECT_FALSE(tween->enabled());
    EXPECT_GE(layouts, 6) << "laid out every frame while the row grew";
    const int after = layouts;
    Frames(3);
    EXPECT_EQ(layouts, after) << "and no longer once it ended";
}

// With time running the layout waits for the next frame. At a time scale of 0 it happens inside
// OnActive, so the count reaches 2 with no further frame stepped.
TEST_F(ActivationTest, WithoutATweenerTheTableLaysOutSoonOrAtOnceInAPause) {
    trigger->OnActive();
    EXPECT_EQ(layouts, 0);
    Frames(1);
    EXPECT_EQ(layouts, 1);
    engine::Time::set_timeScale(0);
    trigger->OnActive();
    EXPECT_EQ(layouts, 2);
}

// A menu button with every element a skin touches.
class SkinTest : public TriggerTest {
  protected:
    // Elements 100, 101 and 3 are the ones the offset text below refers to by number. Dot is a
    // child of the label and not in the table; it shows whether the children of the label are
    // hidden.
    void SetUp() override {
        TriggerTest::SetUp();
        trigger = Make("Menu", {}, {});
        auto self = Ref<engine::GameObject>(&trigger->gameObject());
        for (auto [id, name] : {std::pair{100, "Bg"}, std::pair{101, "TextImg"}}) {
            auto go = scene.Add(name, self);
            go->AddComponent<widgets::Sprite>();
            test::AddElement(self, id, go);
        }
        auto sub = scene.Add("Sub", self);
        sub->AddComponent<widgets::Label>()->set_text("old");
        test::AddElement(self, 3, sub);
        auto label = trigger->transform().Find("Label");
        badge = scene.Add("Dot", Ref<engine::GameObject>(&label->gameObject()));
        badge->AddComponent<widgets::Sprite>();
    }
    template <class T>
    Ref<T> At(const char* name) {
        return trigger->transform().Find(name)->gameObject().GetComponent<T>();
    }
    Ref<QXUIEventTrigger> trigger;
    Ref<engine::GameObject> badge;
};

// The name is the last argument. Text before the tag becomes the label without its trailing space,
// and text between the tag's > and the closing tag becomes the sub-label. A tag left open gives an
// empty sub-label.
TEST_F(SkinTest, NamesWithASizeTagSplitIntoLabelAndSubLabel) {
    struct Case {
        std::string funcName;
        std::string label, sub;
        float childAlpha;
    };
    const Case cases[] = {
        {"Arena <size=18>Season 3</size>", "Arena", "Season 3", 1},
        {"Arena", "Arena", "", 1},
        // The sub-label starts after the tag's own ">", not at a ">" in the name before it.
        {"A>B <size=18>C</size>", "A>B", "C", 1},
        {"Arena <size=18>open", "Arena", "", 1},
        {"", "Label", "old", 0},  // nothing set: the label keeps its text, its children hide
    };
    for (const auto& c : cases) {
        // Puts known texts back, so that the empty name can be seen to leave both alone while
        // hiding the label's child.
        At<widgets::Label>("Label")->set_text("Label");
        At<widgets::Label>("Sub")->set_text("old");
        trigger->SetButtonBackground(7, false, 0, "", 0, "", 0, "", "", "", c.funcName);
        EXPECT_EQ(At<widgets::Label>("Label")->text(), c.label) << c.funcName;
        EXPECT_EQ(At<widgets::Label>("Sub")->text(), c.sub) << c.funcName;
        EXPECT_EQ(badge->GetComponent<widgets::Sprite>()->alpha(), c.childAlpha) << c.funcName;
    }
}

TEST_F(SkinTest, BackgroundTextImageOffsetsColourAndIcon) {
    trigger->transform().set_localPosition({1, 2, 3});
    // The size text 120&x sets a width of 120 and leaves the height. The offsets split at # into
    // element:x&y, so 100:5&6 moves Bg to x 5, 101:7 has no y and is skipped, 3:1&2 moves Sub, and
    // 9 names no element of the table. 10&20 is the place of the button itself.
    trigger->SetButtonBackground(1203, false, 0, "", 55, "120&x", 66, "10&20",
                                 "100:5&6#101:7#3:1&2#9:1&1", "00FF00", "Shop");
    EXPECT_EQ(At<widgets::Sprite>("Bg")->spriteName(), "55");
    EXPECT_EQ(At<widgets::Sprite>("Bg")->width(), 120);
    EXPECT_EQ(At<widgets::Sprite>("Bg")->height(), 100) << "a height that is no number is skipped";
    EXPECT_EQ(At<widgets::Sprite>("TextImg")->spriteName(), "66");
    EXPECT_EQ(trigger->transform().localPosition().y, 20);
    EXPECT_EQ(trigger->transform().Find("Bg")->localPosition().x, 5);
    EXPECT_EQ(trigger->transform().Find("TextImg")->localPosition().x, 0)
        << "an item without y is skipped";
    EXPECT_EQ(trigger->transform().Find("Sub")->localPosition().y, 2);
    EXPECT_EQ(At<widgets::Label>("Label")->color(), engine::Color(0, 1, 0, 1));
    EXPECT_FALSE(At<widgets::Label>("Label")->applyGradient());
    EXPECT_EQ(At<widgets::Sprite>("Icon")->spriteName(), "1203");
}

// Two colours joined by & go to the top and the bottom of the gradient. A single one has to switch
// the gradient off too, or the label would go on showing the old pair.
TEST_F(SkinTest, TwoNameColoursMakeAGradientAndOneColourEndsIt) {
    auto label = At<widgets::Label>("Label");
    trigger->SetButtonBackground(7, false, 0, "", 0, "", 0, "", "", "FF0000&0000FF", "Shop");
    EXPECT_TRUE(label->applyGradient());
    EXPECT_EQ(label->gradientTop(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(label->gradientBottom(), engine::Color(0, 0, 1, 1));
    trigger->SetButtonBackground(7, false, 0, "", 0, "", 0, "", "", "00FF00", "Shop");
    EXPECT_FALSE(label->applyGradient());
    EXPECT_EQ(label->color(), engine::Color(0, 1, 0, 1));
}

// A tab: a toggle of group 1 with a trigger answering its three kinds.
class ToggleTriggerTest : public TriggerTest {
  protected:
    // Tabs go without the self lock unless asked, because one switch reports two kinds, the new
    // value and the change, and the lock would drop the second. As in Make, the object is woken
    // after the fields are set.
    Ref<QXUIEventTrigger> Tab(const std::string& name, bool lockSelf = false) {
        auto go = scene.Button(name);
        go->SetActive(false);
        auto toggle = go->AddComponent<widgets::Toggle>();
        toggle->group = 1;
        toggle->optionCanBeNone = true;
        auto trigger = go->AddComponent<QXUIEventTrigger>();
        trigger->lockSelf = lockSelf;
        trigger->bindEvents = {EventType::OnToggleActive, EventType::OnToggleUnactive,
                               EventType::OnToggleChange};
        trigger->triggers = {Entry(EventType::OnToggleActive, 20),
                             Entry(EventType::OnToggleUnactive, 21),
                             Entry(EventType::OnToggleChange, 22)};
        go->SetActive(true);
        return trigger;
    }
};

TEST_F(ToggleTriggerTest, ClickingATabRunsTheKindsOfItsNewValue) {
    auto a = Tab("A");
    auto b = Tab("B");
    b->transform().set_localPosition({300, 0, 0});
    Frames(1);
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/A"));
    EXPECT_EQ(view->heard, (std::vector<std::string>{"code 20", "code 22"}));
    view->heard.clear();
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/B"));
    // A goes off before B reports.
    EXPECT_EQ(view->heard, (std::vector<std::string>{"code 21", "code 22", "code 20", "code 22"}));
    EXPECT_FALSE(a->ToggleValue());
    EXPECT_TRUE(b->ToggleValue());
}

TEST_F(ToggleTriggerTest, AProgrammaticPressWithTheEventOnlySwitchesTheToggle) {
    auto tab = Tab("A");
    Frames(1);
    tab->HandleTriggers(true, true);
    // The on and change entries run from the toggle's own report, not from the press; the off
    // entry is no switching kind and runs from the press itself.
    EXPECT_EQ(view->heard, (std::vector<std::string>{"code 20", "code 22", "code 21"}));
    view->heard.clear();
    tab->HandleTriggers(true, true);
    EXPECT_EQ(view->heard, (std::vector<std::string>{"code 21"}))
        << "an on toggle reports no change";
}

// With the second argument false the toggle changes without reporting, so the entry runs once,
// from the press. The list leaves out the change entry, which is why 22 is missing.
TEST_F(ToggleTriggerTest, AProgrammaticPressWithoutTheEventSwitchesSilentlyAndRuns) {
    auto tab = Tab("A");
    Frames(1);
    tab->HandleTriggers(true, false, std::vector<EventType>{EventType::OnToggleActive});
    EXPECT_EQ(view->heard, (std::vector<std::string>{"code 20"}));
    EXPECT_TRUE(tab->ToggleValue());
}

TEST_F(ToggleTriggerTest, TheToggleValueIsThatOfTheFirstToggleEntry) {
    auto tab = Tab("A");
    Frames(1);
    tab->SetToggleValue(true);
    EXPECT_TRUE(tab->gameObject().GetComponent<widgets::Toggle>()->value());
    EXPECT_TRUE(tab->ToggleValue());
    // Plain has neither a toggle nor an entry of a toggle kind, so setting a value has nothing to
    // act on and reading gives false.
    auto plain = Make("Plain", {}, {Entry(EventType::OnClick, 1)});
    plain->SetToggleValue(true);
    EXPECT_FALSE(plain->ToggleValue()) << "no toggle entry";
}

// One switch reports 20 and then 22. The first locks the trigger, so the second is refused.
TEST_F(ToggleTriggerTest, TheLockKeepsTheSecondReportOfOneChangeOut) {
    Tab("A", true);
    Frames(1);
    SimulatedInput::Click("UIRoot/A");
    EXPECT_EQ(view->heard, (std::vector<std::string>{"code 20"}));
}

}  // namespace
}  // namespace qx
