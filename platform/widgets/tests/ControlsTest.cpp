/*
 * Drives toggles, sliders, bars, text inputs and popup lists through simulated touches and typing
 * as well as direct calls, and checks their values, the reports their listeners hear, and what
 * labels and the screen dump show. The fixture gives each control its own object under one panel,
 * addressed by "#" and its element id. Listeners write what they hear into a string or counter, so
 * missing, doubled or misordered reports fail a test. A loop step appears where Start has to run
 * before the checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/ScreenDump.h"
#include "widgets/Sprite.h"
#include "widgets/tests/UITestSupport.h"

using engine::GameObject;
using engine::Ref;
using widgets::SimulatedInput;
using widgets::testsupport::kUI;

namespace {

// A UI root with a camera and a panel; controls are added side by side so touches do not
// overlap.
class Controls : public ::testing::Test {
  protected:
    void SetUp() override {
        root = widgets::testsupport::MakeUIRoot();
        panel = GameObject::Create("Panel");
        panel->set_layer(kUI);
        panel->transform().SetParent(&root->transform());
        panel->AddComponent<widgets::Panel>();
    }
    // An object with a widget (element id = name), a collider and a control of type T.
    template <class T>
    Ref<T> Add(const std::string& name) {
        // Name and element id are the same, so a test can touch the control as "#" plus the name
        // it passed in.
        auto go = GameObject::Create(name);
        go->set_layer(kUI);
        go->transform().SetParent(&panel->transform());
        // Objects stand 200 apart and colliders are 100 wide, which leaves a gap of 100. The
        // counter keeps rising within a test, so controls made in a loop get fresh places too.
        go->transform().set_localPosition({static_cast<float>(200 * next++), 0, 0});
        go->AddComponent<widgets::Widget>()->set_elementId(name);
        go->AddComponent<widgets::BoxCollider>()->size = {100, 40};
        // The control goes on last, when its widget and collider are already there.
        return go->AddComponent<T>();
    }
    Ref<GameObject> root, panel;
    int next = 0;
};

std::string States(const std::vector<Ref<widgets::Toggle>>& ts) {
    std::string s;
    for (auto& t : ts) s += t->value() ? '1' : '0';
    return s;
}

TEST_F(Controls, ToggleGroupsKeepOneOn) {
    struct Case {
        bool canBeNone;
        std::vector<std::string> clicks;
        std::string states;  // after the clicks, toggles a b c
        std::string heard;   // change reports, in order
    };
    // Toggle a starts on. Clicking b switches a off before b reports, hence "a0 b1 "; a second
    // click on b changes nothing and is not heard. Where none may be on, clicking a just turns it
    // off.
    const Case cases[] = {
        {false, {}, "100", ""},
        {false, {"b"}, "010", "a0 b1 "},
        {false, {"b", "b"}, "010", "a0 b1 "},  // the last one on stays on
        {false, {"b", "c", "a"}, "100", "a0 b1 b0 c1 c0 a1 "},
        {true, {"a"}, "000", "a0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.clicks));
        std::string heard;
        std::vector<Ref<widgets::Toggle>> ts;
        // The running number keeps element ids unique across cases: a0, b1, c2 in the first, a3,
        // b4, c5 in the next.
        for (const char* name : {"a", "b", "c"}) {
            auto t = Add<widgets::Toggle>(std::string(name) + std::to_string(next));
            t->group = 1;
            t->optionCanBeNone = c.canBeNone;
            // True for the first toggle only, as the list is still empty then.
            t->startsActive = ts.empty();
            // The toggle and its name are captured by value because the listener runs after this
            // loop pass is over.
            t->listeners.Add([&heard, t, name] {
                EXPECT_EQ(widgets::Toggle::current(), t);
                heard += std::string(name) + (t->value() ? "1 " : "0 ");
            });
            ts.push_back(t);
        }
        engine::Loop::Step(0.02f);  // Start applies startsActive without a report
        for (const std::string& click : c.clicks) {
            int i = click[0] - 'a';
            ASSERT_TRUE(SimulatedInput::Click("#" + ts[i]->gameObject().name()));
        }
        EXPECT_EQ(States(ts), c.states);
        EXPECT_EQ(heard, c.heard);
        // The current toggle is set only while a report runs.
        EXPECT_FALSE(widgets::Toggle::current());
        // Every case uses group 1, so toggles left over from one case would be switched by the
        // clicks of the next.
        for (auto& t : ts) engine::DestroyImmediate(Ref<engine::Object>(&t->gameObject()));
    }
}

TEST_F(Controls, ToggleOutOfTheListIsNotSwitchedOffByItsGroup) {
    auto a = Add<widgets::Toggle>("a");
    auto b = Add<widgets::Toggle>("b");
    a->group = b->group = 2;
    a->Set(true, false);
    b->activeSprite = b->gameObject().GetComponent<widgets::Widget>();
    // Off the list, a is not reached when b comes on, so both toggles of group 2 stay on.
    widgets::Toggle::RemoveFromList(a.Get());
    b->Set(true);
    EXPECT_TRUE(a->value());
    EXPECT_FLOAT_EQ(b->activeSprite->alpha(), 1);
    widgets::Toggle::AddToList(a);
    EXPECT_EQ(widgets::Toggle::list().size(), 2u);
    // Still on from before, a has to go off first so that the next call is a real change and
    // switches b off.
    a->Set(false, false);
    a->Set(true);
    EXPECT_FALSE(b->value());
    EXPECT_FLOAT_EQ(b->activeSprite->alpha(), 0);
    // Deactivating the object takes its toggle off the list without a call to RemoveFromList.
    a->gameObject().SetActive(false);
    EXPECT_EQ(widgets::Toggle::list().size(), 1u);
}

TEST_F(Controls, SliderFollowsDragsWithinItsRange) {
    auto slider = Add<widgets::Slider>("s");
    slider->fullWidth = 200;
    auto fill = slider->gameObject().AddComponent<widgets::Sprite>();
    // A filled sprite shows the value through its fill amount; a plain widget is resized instead,
    // as the progress bar test below checks.
    fill->set_type(widgets::SpriteType::Filled);
    slider->foreground = fill;
    // Set before the listener is added, so this change is not counted.
    slider->set_value(0.5f);
    int reports = 0;
    slider->listeners.Add([&] {
        EXPECT_EQ(widgets::ProgressBar::current(), slider);
        ++reports;
    });
    struct Case {
        float dragX;
        int steps;
        float value;
    };
    // Each drag starts from the value the last one left. 50 of 200 adds 0.25 to the starting 0.5,
    // and the next two run past the ends and are held at 1 and 0. Five steps allow 0, 0.25, 0.5,
    // 0.75 and 1: dragging 90 gives 0.45, which becomes 0.5; 10 more gives 0.55, back to 0.5; 30
    // gives 0.65, which becomes 0.75.
    const Case cases[] = {
        {50, 0, 0.75f}, {100, 0, 1}, {-300, 0, 0}, {90, 5, 0.5f}, {10, 5, 0.5f}, {30, 5, 0.75f},
    };
    int expectReports = 0;
    for (const Case& c : cases) {
        float before = slider->value();
        slider->numberOfSteps = c.steps;
        ASSERT_TRUE(SimulatedInput::Drag("#s", {c.dragX, 0}));
        EXPECT_FLOAT_EQ(slider->value(), c.value) << c.dragX;
        EXPECT_FLOAT_EQ(fill->fillAmount(), c.value);
        // A drag that snaps back to the same step must not be reported, so the fifth row adds
        // nothing.
        if (c.value != before) ++expectReports;
    }
    EXPECT_EQ(reports, expectReports);
    EXPECT_FALSE(widgets::ProgressBar::current());
}

TEST_F(Controls, ProgressBarClampsAndSizesAPlainForeground) {
    auto bar = Add<widgets::ProgressBar>("p");
    auto fg = GameObject::Create("Fg")->AddComponent<widgets::Widget>();
    bar->foreground = fg;
    bar->fullWidth = 300;
    // An empty bar leaves its fill out rather than drawing it at its least width.
    const std::tuple<float, int, bool> cases[] = {
        {0.5f, 150, true}, {1.7f, 300, true}, {-1, 2, false}, {NAN, 2, false}, {0.25f, 75, true}};
    for (auto [value, width, drawn] : cases) {
        // 1.7 is held at 1 and gives the full 300. Both -1 and NaN count as 0, where the width
        // stops at the widget minimum of 2 and the fill is disabled; the last row proves that it
        // comes back.
        bar->set_value(value);
        EXPECT_EQ(fg->width(), width) << value;
        EXPECT_EQ(fg->enabled(), drawn) << value;
    }
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
}

TEST_F(Controls, TypingGoesToTheClickedInputAsTyped) {
    struct Case {
        widgets::InputValidation validation;
        int limit;
        std::string typed;
        std::string value;
    };
    // The limit counts characters, not bytes: the two-byte letter in the second row is one of the
    // three kept. Integer accepts a minus only at the front and drops the letter. Alphanumeric
    // here drops the space, the underscore and the accented letter.
    const Case cases[] = {
        {widgets::InputValidation::None, 0, "[ff0000]Hi", "[ff0000]Hi"},
        {widgets::InputValidation::None, 3, "h\xC3\xA9llo", "h\xC3\xA9l"},
        {widgets::InputValidation::Integer, 0, "-12a-3", "-123"},
        {widgets::InputValidation::Alphanumeric, 0, "ab c_1\xC3\xA9", "abc1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto input = Add<widgets::Input>("in" + std::to_string(next));
        input->label = input->gameObject().AddComponent<widgets::Label>();
        input->validation = c.validation;
        input->characterLimit = c.limit;
        ASSERT_TRUE(SimulatedInput::Type("#" + input->gameObject().name(), c.typed));
        EXPECT_EQ(input->value(), c.value);
        EXPECT_TRUE(input->isSelected());
        // The label shows player text exactly, never as markup.
        EXPECT_EQ(input->label->processedText(), c.value);
    }
}

// A number field showing its starting 0 takes the first digit typed in its place; the zero of a
// longer number stays. '\b' is the back-space key.
TEST_F(Controls, ADigitTypedOverABareZeroReplacesIt) {
    struct Case {
        std::string start;
        std::string keys;
        std::string value;
    };
    // Deleting the 4 that replaced a zero leaves the field empty; the zero does not return. After
    // "-0" the 5 also takes the zero's place, so a sign before it does not make it part of a
    // longer number.
    const Case cases[] = {
        {"0", "4", "4"},  {"0", "40", "40"},  {"0", "40\b", "4"}, {"0", "4\b", ""},
        {"0", "00", "0"}, {"10", "5", "105"}, {"", "04", "4"},    {"-", "05", "-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + " + " + c.keys);
        auto input = Add<widgets::Input>("count" + std::to_string(next));
        input->validation = widgets::InputValidation::Integer;
        input->set_value(c.start);
        // Keys go in one at a time, because what a digit does depends on the text in front of it
        // at that moment.
        for (char k : c.keys) {
            if (k == '\b')
                input->DeleteBackward();
            else
                input->Insert(std::string(1, k));
        }
        EXPECT_EQ(input->value(), c.value);
    }
    // A free text field keeps every zero typed.
    auto text = Add<widgets::Input>("text");
    text->set_value("0");
    text->Insert("4");
    EXPECT_EQ(text->value(), "04");
}

// A secret field keeps its text for the code that reads it, and shows one '*' per character in
// its label and the screen dump.
TEST_F(Controls, APasswordInputNeverShowsItsText) {
    auto input = Add<widgets::Input>("secret");
    input->label = input->gameObject().AddComponent<widgets::Label>();
    input->isPassword = true;
    // Seven characters in eight bytes: the seven stars expected below show that characters are
    // counted.
    ASSERT_TRUE(SimulatedInput::Type("#secret", "p\xC3\xA4ss[1]"));
    EXPECT_EQ(input->value(), "p\xC3\xA4ss[1]");
    EXPECT_EQ(input->label->text(), "*******");
    EXPECT_EQ(input->DumpState(), "input=\"*******\" selected");
    const std::string dump = widgets::DumpScreen();
    EXPECT_EQ(dump.find("ss[1]"), std::string::npos) << dump;
}

TEST_F(Controls, InputReportsChangesAndSubmits) {
    auto input = Add<widgets::Input>("name");
    input->label = input->gameObject().AddComponent<widgets::Label>();
    input->defaultText = "Your name";
    std::string heard;
    // Input::current() has to be this input while the report runs, or the text heard would be
    // wrong.
    input->changeListeners.Add(
        [&] { heard += "change:" + widgets::Input::current()->value() + " "; });
    input->submitListeners.Add([&] { heard += "submit:" + input->value() + " "; });
    // The default text is expected in the label only after a frame has run.
    engine::Loop::Step(0.02f);
    EXPECT_EQ(input->label->text(), "Your name");
    // The line break submits what is there and is not stored, so typing goes on from "ab" to
    // "abcd". Each run of text is reported as one change, not one per key.
    ASSERT_TRUE(SimulatedInput::Type("#name", "ab\ncd"));
    EXPECT_EQ(heard, "change:ab submit:ab change:abcd ");
    heard.clear();
    ASSERT_TRUE(SimulatedInput::Submit("#name"));
    EXPECT_EQ(heard, "submit:abcd ");
    // Emptying the value from code brings the default text back into the label.
    input->set_value("");
    EXPECT_EQ(input->label->text(), "Your name");
    // A deactivated input gives up the selection, so nothing is left pointing at a hidden field.
    input->gameObject().SetActive(false);
    EXPECT_FALSE(widgets::Input::selection());
}

TEST_F(Controls, BackSpaceTakesTheLastCodePoint) {
    auto input = Add<widgets::Input>("name");
    std::string heard;
    input->changeListeners.Add([&] { heard += input->value() + " "; });
    input->set_value("a\xC3\xA9");
    input->DeleteBackward();
    input->DeleteBackward();
    input->DeleteBackward();
    // set_value reports as well, then each deletion that changes something. The second leaves an
    // empty value, heard as a lone space; the third finds nothing to delete and is silent.
    EXPECT_EQ(heard, "a\xC3\xA9 a  ");
    EXPECT_EQ(input->value(), "");
}

TEST_F(Controls, TypingIsBlockedLikeATouch) {
    auto input = Add<widgets::Input>("in");
    Add<widgets::Toggle>("t");
    widgets::UICamera::SetInputLocked(true);
    EXPECT_EQ(SimulatedInput::Type("#in", "x").blockedBy, "input locked");
    // The lock is not part of the fixture, so it has to be released before the next attempt;
    // otherwise that one would be refused for the wrong reason.
    widgets::UICamera::SetInputLocked(false);
    EXPECT_EQ(SimulatedInput::Type("#t", "x").blockedBy, "not an input");
    EXPECT_EQ(input->value(), "");
    // A field selected before does not take what is typed at another object.
    input->set_isSelected(true);
    EXPECT_EQ(SimulatedInput::Type("#t", "x").blockedBy, "not an input");
    EXPECT_EQ(input->value(), "");
}

TEST_F(Controls, PopupListPicksOnlyItsItems) {
    auto popup = Add<widgets::PopupList>("colour");
    popup->items = {"Red", "Green"};
    popup->label = popup->gameObject().AddComponent<widgets::Label>();
    std::string heard;
    popup->listeners.Add([&] { heard += widgets::PopupList::current()->value() + " "; });
    // Choose opens the list itself and a successful pick closes it again.
    EXPECT_TRUE(SimulatedInput::Choose("#colour", "Green"));
    EXPECT_FALSE(popup->isOpen());
    // A missing item leaves the list open, with value and listeners untouched, and the next Choose
    // works on that open list.
    EXPECT_EQ(SimulatedInput::Choose("#colour", "Blue").blockedBy, "no such item");
    EXPECT_TRUE(popup->isOpen());
    EXPECT_TRUE(SimulatedInput::Choose("#colour", "Red"));
    EXPECT_EQ(heard, "Green Red ");
    EXPECT_EQ(popup->label->text(), "Red");
    EXPECT_FALSE(popup->Pick("Green"));  // closed
}

TEST_F(Controls, DumpShowsControlState) {
    auto t = Add<widgets::Toggle>("t");
    t->Set(true);
    Add<widgets::Slider>("s")->set_value(0.25f);
    auto in = Add<widgets::Input>("in");
    ASSERT_TRUE(SimulatedInput::Type("#in", "Bob"));
    auto p = Add<widgets::PopupList>("p");
    p->set_value("Red");
    p->Open();
    // Children are indented below their parent in the order they were added, each with its kind,
    // name, element id and control state. The input stays selected because opening the popup from
    // code does not move the selection.
    EXPECT_EQ(widgets::DumpScreen(),
              "Object \"UIRoot\"\n"
              "  Panel \"Panel\"\n"
              "    Widget \"t\" #t toggle=on input\n"
              "    Widget \"s\" #s slider=0.25 input\n"
              "    Widget \"in\" #in input=\"Bob\" selected input\n"
              "    Widget \"p\" #p popup=\"Red\" open input\n");
}

TEST_F(Controls, ControlsLoadFromTemplateJson) {
    widgets::RegisterComponents();
    // "$ref" names the "id" of another component in the same template, here the sprite on Mark.
    // The validation is given as the enum's number.
    auto tpl = engine::Template::Parse(R"({
      "name": "Form",
      "children": [
        {"name": "Mark", "components": [{"type": "Sprite", "id": "mark"}]},
        {"name": "Sound", "components": [{"type": "Toggle", "fields": {
            "group": 3, "startsActive": true, "activeSprite": {"$ref": "mark"}}}]},
        {"name": "Volume", "components": [{"type": "Slider", "fields": {
            "value": 0.3, "numberOfSteps": 11, "fullWidth": 250}}]},
        {"name": "Name", "components": [{"type": "Input", "fields": {
            "value": "Ann", "characterLimit": 8, "validation": 2}}]},
        {"name": "Lang", "components": [{"type": "PopupList", "fields": {
            "items": ["en", "fr"], "value": "fr"}}]}
      ]})",
                                       "test");
    auto form = tpl->Instantiate();
    // Start is what applies startsActive, so the toggle is on only after a frame.
    engine::Loop::Step(0.02f);
    auto find = [&](const char* name) { return &form->transform().Find(name)->gameObject(); };
    auto toggle = find("Sound")->GetComponent<widgets::Toggle>();
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->value());
    EXPECT_EQ(toggle->group, 3);
    // The reference has to lead to the sprite of this instance, so the component pointers
    // themselves are compared.
    EXPECT_EQ(toggle->activeSprite.Get(), find("Mark")->GetComponent<widgets::Sprite>().Get());
    auto slider = find("Volume")->GetComponent<widgets::Slider>();
    ASSERT_TRUE(slider);
    // Eleven steps lie 0.1 apart, so 0.3 is one of them and is kept as written.
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
    EXPECT_EQ(slider->fullWidth, 250);
    auto input = find("Name")->GetComponent<widgets::Input>();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->value(), "Ann");
    EXPECT_EQ(input->validation, widgets::InputValidation::Alphanumeric);
    auto popup = find("Lang")->GetComponent<widgets::PopupList>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->items, (std::vector<std::string>{"en", "fr"}));
    EXPECT_EQ(popup->value(), "fr");
}

}  // namespace
