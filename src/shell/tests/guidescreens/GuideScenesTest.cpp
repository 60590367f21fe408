// The dialog and pointer guide screens opened as the game manager opens them, driven by
// simulated touches on the frame loop.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "shell/tests/guidescreens/GuideScreenFixture.h"
#include "shell/tutorial/GuideManager.h"
#include "tables/GuideItemList.h"
#include "thrift/Record.h"
#include "ui/framework/MainUISeams.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "widgets/Panel.h"
#include "widgets/SkeletonFigure.h"

namespace qx {
namespace {

using namespace guidetest;
using namespace scenetest;

// Position 4 puts the speaker on the left and 5 on the right; the tests use 7 as a position that
// belongs to neither side.
GuideDialogLine Line(int32_t icon, int32_t pos, std::string name, std::string text) {
    GuideDialogLine l;
    l.Icon = icon;
    l.Position = pos;
    l.RoleName = std::move(name);
    l.DialogContent = std::move(text);
    return l;
}

// Three lines chosen to cover the kinds of change: the first brings portrait A in on the left, the
// second repeats A on the same side, and the third switches to portrait B on the right. The "%&^"
// in the first text stands where the player's role name goes.
GuideItem DialogStep() {
    GuideItem item;
    item.GuideId = 101;
    item.TemplateId = kDialog;
    item.DialogContents = {Line(kPortraitA, 4, "Mira", "Welcome, %&^."),
                           Line(kPortraitA, 4, "Mira", "The city is yours."),
                           Line(kPortraitB, 5, "Oren", "Raiders at the gate!")};
    return item;
}

// The speaking side's figure in full colour, the other in grey; the speaking holder on top.
void ExpectSpeaking(GuideDialogScene& dialog, bool left) {
    const engine::Color lit{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    for (bool side : {true, false}) {
        SCOPED_TRACE(side ? "left" : "right");
        const auto& role = side ? dialog.leftRole : dialog.rightRole;
        // A side that has not spoken yet has no role object. Its figure is skipped, but its
        // holder's depth is still checked below.
        if (role) {
            auto figure = role->GetComponent<widgets::SkeletonFigure>();
            ASSERT_TRUE(figure);
            EXPECT_EQ(figure->color(), side == left ? lit : grey);
            // Loaded after the screen took its layer: drawn by the screen's camera all the same.
            EXPECT_EQ(role->layer(), dialog.gameObject().layer());
            // A layer set on the parent object does not reach its children by itself, so the
            // direct children are checked too.
            for (int i = 0; i < role->transform().childCount(); ++i)
                EXPECT_EQ(role->transform().GetChild(i)->gameObject().layer(),
                          dialog.gameObject().layer());
        }
        auto holder = dialog.RefData()->GetEngineElementSceneObject(
            side ? GuideDialogScene::kLeftHolder : GuideDialogScene::kRightHolder);
        ASSERT_TRUE(holder);
        // The quiet side must fall back to depth 0; if it kept SpeakingOrder after a change of
        // sides, both holders would compete for the top.
        EXPECT_EQ(holder->GetComponent<widgets::Panel>()->depth,
                  side == left ? GuideDialogScene::SpeakingOrder : 0);
    }
}

TEST_F(GuideScenesTest, ADialogPagesItsLinesWithThePortraitAnimationsOfEachSideChange) {
    auto dialog = OpenGuide<GuideDialogScene>(kDialog, DialogStep());
    ASSERT_TRUE(dialog);
    // The opening, then portrait A comes in on the left.
    EXPECT_EQ(Settle(dialog),
              (std::vector<int>{GuideDialogScene::kOpen, GuideDialogScene::kLeftIn}));
    // The role name is "Lord [b]Ash". Its opening bracket is doubled on insertion, so the label
    // draws "[b]" as text and does not take it as the tag for bold.
    EXPECT_EQ(Text(*dialog, GuideDialogScene::kLeftText), "Welcome, Lord [[b]Ash.")
        << "the role name replaces the placeholder and shows literally";
    EXPECT_EQ(Text(*dialog, GuideDialogScene::kLeftName), "Mira");
    EXPECT_EQ(dialog->leftIcon, kPortraitA);
    ASSERT_TRUE(dialog->leftRole);
    ExpectSpeaking(*dialog, true);
    EXPECT_FALSE(QXRefDataExtension::GetVisiable(*dialog->RefData(), GuideDialogScene::kPicture))
        << "a step without a picture draws no empty full-screen slot";

    // Settle() has run the animations out before each tap. This matters, because a press during an
    // animation is ignored and the line would not change.
    ASSERT_TRUE(Tap("UIRoot/GuideDialog/Tap"));
    EXPECT_TRUE(Settle(dialog).empty()) << "the same portrait again plays nothing";
    EXPECT_EQ(Text(*dialog, GuideDialogScene::kLeftText), "The city is yours.");

    ASSERT_TRUE(Tap("UIRoot/GuideDialog/Tap"));
    EXPECT_EQ(Settle(dialog),
              (std::vector<int>{GuideDialogScene::kLeftBack, GuideDialogScene::kRightIn}))
        << "the left side steps back, B comes in, no text effect follows";
    EXPECT_EQ(Text(*dialog, GuideDialogScene::kRightText), "Raiders at the gate!");
    EXPECT_EQ(dialog->rightIcon, kPortraitB);
    EXPECT_EQ(dialog->roleIndex, 1);
    ExpectSpeaking(*dialog, false);
    // The last line is up but not yet dismissed, so the step must still be open at this point.
    EXPECT_TRUE(steps->handedOver.empty());

    // The dialog opened on the first line and two taps brought the second and third. This third
    // tap finds no line left, so it plays the closing group, hands step 101 over and asks for its
    // successor.
    ASSERT_TRUE(Tap("UIRoot/GuideDialog/Tap"));
    EXPECT_EQ(Settle(dialog), (std::vector<int>{GuideDialogScene::kClose}));
    EXPECT_EQ(steps->handedOver, std::vector<int32_t>{101});
    EXPECT_EQ(tutorial->checked, std::vector<int32_t>{101});
    EXPECT_FALSE(Stack().Get(kDialog)) << "the screen closed";
}

TEST_F(GuideScenesTest, PressesDuringAnAnimationDoNothing) {
    auto dialog = OpenGuide<GuideDialogScene>(kDialog, DialogStep());
    ASSERT_TRUE(dialog);
    for (int i = 0; i < 3; ++i) {
        auto tap = Tap("UIRoot/GuideDialog/Tap");
        // The tap must really reach its target. Otherwise an index still at 0 could mean that the
        // input was blocked and not that the dialog ignored it.
        ASSERT_TRUE(tap) << tap.blockedBy;
        engine::Loop::Step(kFrame);
    }
    Settle(dialog);
    EXPECT_EQ(dialog->dialogIndex, 0) << "the opening and the portrait ignored every press";
    EXPECT_EQ(Text(*dialog, GuideDialogScene::kLeftText), "Welcome, Lord [[b]Ash.");
}

TEST_F(GuideScenesTest, LinesWithoutPortraitOrSideShowNothingAndTheNextPressMovesOn) {
    GuideItem item = DialogStep();
    // The first line has icon 0 and the second has position 7, so neither can be placed, yet each
    // still takes up one press. The third is valid on the right and appears after two taps.
    item.DialogContents = {Line(0, 4, "Mira", "hidden"), Line(kPortraitA, 7, "Mira", "hidden"),
                           Line(kPortraitA, 5, "Mira", "shown")};
    auto dialog = OpenGuide<GuideDialogScene>(kDialog, item);
    ASSERT_TRUE(dialog);
    Settle(dialog);
    EXPECT_EQ(Text(*dialog, GuideDialogScene::kLeftText), "");
    ASSERT_TRUE(Tap("UIRoot/GuideDialog/Tap"));
    Settle(dialog);
    EXPECT_EQ(Text(*dialog, GuideDialogScene::kRightText), "");
    ASSERT_TRUE(Tap("UIRoot/GuideDialog/Tap"));
    Settle(dialog);
    EXPECT_EQ(Text(*dialog, GuideDialogScene::kRightText), "shown");
}

// The first lesson as the content has it: the step of the built guide table, the dialog screen's
// template and the advisor's portrait template. Each line shows its name and text beside the
// portrait, and the first tap after the opening moves to the next line.
TEST_F(GuideScenesTest, TheFirstLessonShowsTheAdvisorsLinesFromTheBuiltContent) {
    std::ifstream in(
        std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift" / "GuideItemList.bytes",
        std::ios::binary);
    // The whole file is read as raw bytes, since the table is a binary record and text translation
    // could change it.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    com::tolvo::messages::GuideItemList table;
    thrift::Deserialize(table, bytes.data(), bytes.size());
    ASSERT_TRUE(table.get_Items());
    const auto& rows = *table.get_Items();
    // Rows may be null, so the search tests the pointer before comparing the id.
    auto row = std::find_if(rows.begin(), rows.end(),
                            [](const auto& r) { return r && r->get_GuideId() == 100; });
    ASSERT_NE(row, rows.end());
    // Converts the table row into the GuideItem that the screens take, so the conversion is tested
    // along with the dialog.
    const GuideItem step = shell::tutorial::ToAppItem(**row);
    ASSERT_EQ(step.DialogContents.size(), 2u);
    for (const auto& line : step.DialogContents) {
        ASSERT_NE(line.Icon, 0) << "every line names its portrait";
        loader->Add(line.Icon, uitest::ContentTemplate(line.Icon));
    }

    auto dialog = OpenGuide<GuideDialogScene>(kDialog, step);
    ASSERT_TRUE(dialog);
    Settle(dialog);
    // The first line speaks on the left and the second on the right, both by the same advisor, so
    // the labels to read change sides after the tap.
    EXPECT_EQ(Text(*dialog, GuideDialogScene::kLeftName), "Advisor");
    EXPECT_EQ(Text(*dialog, GuideDialogScene::kLeftText),
              "Welcome, Lord [[b]Ash. This city is yours to rule.");
    ASSERT_TRUE(dialog->leftRole) << "the portrait loaded";
    EXPECT_TRUE(dialog->leftRole->activeInHierarchy());

    ASSERT_TRUE(Tap("UIRoot/GuideDialog/Tap"));
    Settle(dialog);
    EXPECT_EQ(dialog->dialogIndex, 1) << "the first tap moved on";
    EXPECT_EQ(Text(*dialog, GuideDialogScene::kRightName), "Advisor");
    EXPECT_EQ(Text(*dialog, GuideDialogScene::kRightText), "Let us look at your quests first.");
    ASSERT_TRUE(dialog->rightRole);
    // What the portraits draw: the quiet advisor greyed, the speaking one in full colour.
    const engine::Color lit{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    // The first pair is spelled out so that the list's element type can be deduced; the second
    // then converts from plain braces.
    for (const auto& [role, colour] :
         {std::pair{dialog->leftRole, grey}, {dialog->rightRole, lit}}) {
        int drawn = 0;
        for (auto& w : role->GetComponentsInChildren<widgets::Widget>()) {
            // A plain Widget takes part in the layout but draws nothing, so its colour says
            // nothing about what the player sees.
            if (std::string(w->Kind()) == "Widget") continue;
            ++drawn;
            EXPECT_EQ(w->color(), colour) << role->name() << "/" << w->gameObject().name();
        }
        // With no drawing widget the colour loop would pass without having checked anything.
        EXPECT_GT(drawn, 0) << "the portrait draws a picture";
    }

    // The step has two lines, so the second tap after the opening already ends it and hands over
    // step 100.
    ASSERT_TRUE(Tap("UIRoot/GuideDialog/Tap"));
    Settle(dialog);
    EXPECT_EQ(steps->handedOver, std::vector<int32_t>{100});
}

// What a player sees of a dialog over the city: the city dimmed behind it, the lines on the
// dialog's own back, and the two portraits standing beside that back rather than on it. The
// dialog keeps to the stage's lower third, the bottom bar's band, so the city's side columns and
// counters above it (First recharge, Seven days, Godheads, Troops, Prestige) stay uncovered.
TEST_F(GuideScenesTest, ADialogDimsTheStageAndItsLinesStandOnItsOwnBackBesideThePortraits) {
    // The wider stage moves the side edges while the height stays the same, so parts placed for
    // 1280 across are also checked at 1600.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        SCOPED_TRACE(w);
        engine::Screen::SetResolution(w, h);
        auto dialog = OpenGuide<GuideDialogScene>(kDialog, DialogStep());
        ASSERT_TRUE(dialog);
        Settle(dialog);
        // Two taps are needed because the right-hand portrait does not load until the third line
        // of DialogStep().
        ASSERT_TRUE(Tap("UIRoot/GuideDialog/Tap"));
        Settle(dialog);
        ASSERT_TRUE(Tap("UIRoot/GuideDialog/Tap"));
        Settle(dialog);
        ASSERT_TRUE(dialog->leftRole && dialog->rightRole) << "both sides spoke";
        const auto parts = layouttest::ShownParts(dialog->gameObject());
        // Returns a pointer into parts, or null when no shown part has that name. It stays valid
        // because parts is const and lives until the end of this pass.
        auto part = [&](const std::string& name) {
            auto it = std::find_if(parts.begin(), parts.end(),
                                   [&](const layouttest::Part& p) { return p.go->name() == name; });
            return it == parts.end() ? nullptr : &*it;
        };
        const auto* shade = part("Shade");
        ASSERT_TRUE(shade) << "the city behind the dialog is dimmed";
        EXPECT_TRUE(layouttest::CoversScreen(*shade)) << shade->box.Text();
        const auto* back = part("Back");
        ASSERT_TRUE(back) << "the lines have a back of their own";
        // The stage's origin is its centre, so its bottom edge is at minus half the height. With
        // an active height of 720 the limit is -360 + 240 = -120.
        const float band = -static_cast<float>(widgets::UIRoot::activeHeight()) / 2 + 240;
        EXPECT_LE(back->box.y1, band) << "the back at " << back->box.Text();
        for (int id : {GuideDialogScene::kLeftName, GuideDialogScene::kLeftText,
                       GuideDialogScene::kRightName, GuideDialogScene::kRightText}) {
            auto label = dialog->RefData()->GetEngineElement<widgets::Label>(id);
            ASSERT_TRUE(label) << id;
            // A label without text has no lines to place, so there is no box to compare with the
            // back.
            if (label->processedText().empty()) continue;
            const auto box = layouttest::TextBox(*label);
            EXPECT_TRUE(box.Inside(back->box)) << id << " at " << box.Text();
        }
        for (const auto& role : {dialog->leftRole, dialog->rightRole}) {
            auto figure = role->GetComponent<widgets::SkeletonFigure>();
            ASSERT_TRUE(figure);
            // The figure's extent is taken from its own local rectangle and moved into world
            // space, so it can be compared with the boxes of the parts.
            auto [lo, hi] = figure->LocalRect();
            const auto box = layouttest::WorldBox(*figure, lo, hi);
            EXPECT_FALSE(box.Overlaps(back->box)) << role->name() << " at " << box.Text();
            EXPECT_LE(box.y1, band) << role->name() << " at " << box.Text();
            // Half a unit is allowed for rounding: with an active height of 720 the feet may reach
            // down to -360.5.
            EXPECT_GE(box.y0, -static_cast<float>(widgets::UIRoot::activeHeight()) / 2 - 0.5f)
                << role->name() << " stands whole on the stage, at " << box.Text();
        }
        // The screen is removed before the next resolution is set, so the next pass opens a new
        // dialog, laid out for its own width.
        Stack().ClearAll();
        Frames(3);
    }
    // The resolution is shared state and outlives the loop, so the fixture's value is put back.
    engine::Screen::SetResolution(1280, 720);
}

// An ordinary end goes one of two ways: the continuation runs and nothing is handed over, or there
// is none and the screen finishes the step. A forced end does both, which is why its case expects
// one continuation and step 101 as well.
TEST_F(GuideScenesTest, AContinuationTakesOverTheStepAndOnNextRunsOnce) {
    struct Case {
        const char* what;
        bool continuation;
        bool forced;
        int continued;
        std::vector<int32_t> finished;
    };
    const std::vector<Case> cases = {
        {"without a continuation the screen finishes the step", false, false, 0, {101}},
        {"with one the activator takes over", true, false, 1, {}},
        {"a forced end finishes it even with a continuation", true, true, 1, {101}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter and the recorded steps live in the fixture and would otherwise add up from
        // case to case.
        continued = 0;
        steps->handedOver.clear();
        auto dialog = OpenGuide<GuideDialogScene>(kDialog, DialogStep(), c.continuation);
        ASSERT_TRUE(dialog);
        if (c.forced) {
            dialog->OnForceNext();
        } else {
            // OnNext() ends the screen directly, whichever line is up; it does not page as a tap
            // does. The second call has to be swallowed, or the counter would reach 2 or step 101
            // would be handed over twice.
            dialog->OnNext();
            dialog->OnNext();  // two presses in one frame
        }
        Frames(3);
        EXPECT_EQ(continued, c.continued);
        EXPECT_EQ(steps->handedOver, c.finished);
        EXPECT_FALSE(Stack().Get(kDialog));
    }
}

TEST_F(GuideScenesTest, TheStepsSoundAndMainBarComeWithItsData) {
    std::vector<bool> bar;
    // Registered before the screen opens, because the event of interest is raised while the step's
    // data is being applied.
    GameEventManager::Instance().Register(GameEventConst::MAINUI_VISIBLE,
                                          GameEventHandler([&](const InputPtr& in) -> OutPtr {
                                              bar.push_back(in->GetParam<bool>(0));
                                              return nullptr;
                                          }));
    GuideItem item = DialogStep();
    item.AudioId = 330;
    item.ShowMainUI = true;
    auto dialog = OpenGuide<GuideDialogScene>(kDialog, item);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsShowMainUI());
    // This must be an assertion that stops the test, since front() on an empty vector is
    // undefined.
    ASSERT_FALSE(bar.empty());
    EXPECT_TRUE(bar.front());
    EXPECT_EQ(audio->calls.front(), "play 330 Sound");
}

// The depth of the main city HUD's camera in the built content.
float HudCameraDepth() {
    // Looks at the direct children of the template's root and returns the depth of the first
    // camera found, taking 0 when the field is absent. A HUD without a camera adds a failure, so
    // the 0 returned then cannot pass unnoticed.
    const auto hud = nlohmann::json::parse(uitest::ContentTemplate(IMainUIView::TemplateId));
    for (const auto& child : hud["children"])
        for (const auto& c : child["components"])
            if (c["type"] == "Camera") return c["fields"].value("depth", 0.0f);
    ADD_FAILURE() << "the HUD has no camera";
    return 0;
}

TEST_F(PointerTest, TheLessonsScreensDrawOverTheMainCityHud) {
    struct Case {
        const char* what;
        int32_t id;
        bool overAScreen;
    };
    // Alone the lesson's screen is the bottom of the stack, where the city map draws under the HUD.
    const Case cases[] = {{"a dialog alone", kDialog, false},
                          {"a dialog over a screen", kDialog, true},
                          {"a pointer alone", kPointer, false}};
    const float hud = HudCameraDepth();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.overAScreen) {
            // Puts an ordinary screen on the stack first, so the lesson's screen opens above it
            // and not at the bottom.
            ASSERT_TRUE(Open(kBelow));
        }
        // The two screens have different types, so both branches are converted to the common base
        // to give the conditional expression one type.
        auto screen = c.id == kDialog ? engine::Ref<AbstractGuideScene>(
                                            OpenGuide<GuideDialogScene>(kDialog, DialogStep()))
                                      : engine::Ref<AbstractGuideScene>(
                                            OpenGuide<GuideFunctionScene>(kPointer, PointerStep()));
        ASSERT_TRUE(screen);
        Frames(2);
        auto camera = screen->GetCam();
        ASSERT_TRUE(camera);
        // The greater depth is drawn later. Equal depths would leave the order open, hence the
        // strict comparison.
        EXPECT_GT(camera->depth, hud);
        Stack().ClearAll();
        Frames(3);
    }
}

// ---- pointer

TEST_F(PointerTest, ThePointerRegionAndAngleFollowTheThirdsOfTheScreen) {
    using P = GuideFunctionScene::ScreenPos;
    // The coordinates are screen pixels with y growing upwards, so y = 700 of 720 lies in the top
    // third.
    struct Case {
        float x, y;
        P region;
        float angle;
    };
    // On 1280 x 720 the borders lie at x = 426.67 and 853.33 and at y = 240 and 480. The point
    // (426.67, 240) is on both lower borders and counts as centre; (853.33, 480) is on both upper
    // ones and counts as top right.
    const std::vector<Case> cases = {
        {10, 10, P::BL, -45},
        {10, 360, P::CL, -90},
        {10, 700, P::TL, -135},
        {640, 10, P::BC, 0},
        {640, 360, P::CC, 0},
        {640, 700, P::TC, 180},
        {1270, 10, P::BR, 45},
        {1270, 360, P::CR, 90},
        {1270, 700, P::TR, 135},
        // a coordinate on a border belongs to the next third
        {1280.0f / 3, 240, P::CC, 0},
        {1280 - 1280.0f / 3, 480, P::TR, 135},
    };
    for (const auto& c : cases) {
        const auto p = GuideFunctionScene::PlaceOf({c.x, c.y, 0}, 1280, 720);
        EXPECT_EQ(p.region, c.region) << c.x << "," << c.y;
        EXPECT_EQ(p.angle, c.angle) << c.x << "," << c.y;
    }
}

TEST_F(PointerTest, TheFrameCoversTheTargetAtLeastEightyPixelsWide) {
    struct Case {
        float w, h;
        int frameW, frameH;
    };
    // The minimum holds for each dimension by itself: 60 x 30 grows to 80 x 80, while 81 x 80
    // already meets it and is left as it is.
    for (const Case& c : {Case{60, 30, 80, 80}, Case{120, 90, 120, 90}, Case{81, 80, 81, 80}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Button({500, 300, 0}, c.w, c.h);
        auto pointer = OpenGuide<GuideFunctionScene>(kPointer, PointerStep());
        ASSERT_TRUE(pointer);
        // The pointer is not placed at the moment the screen opens, so a few frames must pass
        // before its frame is measured.
        Frames(4);
        auto t = pointer->RefData();
        EXPECT_TRUE(Shown(*pointer, GuideFunctionScene::kPointerGroup));
        EXPECT_EQ(QXRefDataExtension::GetWidth(*t, GuideFunctionScene::kFrame), c.frameW);
        EXPECT_EQ(QXRefDataExtension::GetHeight(*t, GuideFunctionScene::kFrame), c.frameH);
        // The button at world (500, 300) is at (1140, 660) on screen, right of 853.33 and above
        // 480, so the top right angle of 135 applies.
        EXPECT_EQ(Angle(*pointer, GuideFunctionScene::kPointer), 135) << "top right";
        // The label's local angle is the opposite of the pointer's, which cancels the turn and
        // keeps the text upright.
        EXPECT_EQ(Angle(*pointer, GuideFunctionScene::kLabel), -135);
        EXPECT_EQ(Text(*pointer, GuideFunctionScene::kLabel), "Tap here, Lord [[b]Ash");
        // The frame lies on the button it names, though the two screens have their own cameras.
        const auto frame = t->GetEngineElementTransform(GuideFunctionScene::kFrame)->position();
        EXPECT_NEAR(frame.x, button->transform().position().x, 0.5f);
        EXPECT_NEAR(frame.y, button->transform().position().y, 0.5f);
        // The pointer's art stands beside the button, turned with the pointer: below and to the
        // left of a button in the top right third, whatever the screen's centre.
        auto turned = t->GetEngineElementTransform(GuideFunctionScene::kPointer);
        ASSERT_TRUE(turned && turned->childCount() > 0);
        // Measured from the button's centre: the art must be more than 40 units to the left and
        // below, so it does not cover the target, yet less than 120 away, so it still clearly
        // belongs to it.
        const auto hand = turned->GetChild(0)->position() - button->transform().position();
        EXPECT_LT(hand.x, -40.0f);
        EXPECT_LT(hand.y, -40.0f);
        EXPECT_LT(std::hypot(hand.x, hand.y), 120.0f);
        pointer->OnBack();
        Frames(2);
        // The old button goes before the next case creates one for the same function id, so the
        // next pointer has one possible target.
        engine::DestroyImmediate(engine::Ref<engine::Object>(&button->gameObject()));
    }
}

TEST_F(PointerTest, APressOnTheFramePressesTheButtonAndEndsTheStepOnce) {
    Button({500, 300, 0}, 100, 60);
    auto pointer = OpenGuide<GuideFunctionScene>(kPointer, PointerStep());
    ASSERT_TRUE(pointer);
    Frames(4);
    // This tap lands beside the frame. It must bring up the hint without pressing the button or
    // ending the step.
    auto stray = Tap("UIRoot/GuideFunction/Stray");
    ASSERT_TRUE(stray) << stray.blockedBy;
    EXPECT_TRUE(Shown(*pointer, GuideFunctionScene::kHint)) << "a stray press shows the hint";
    EXPECT_TRUE(pressed.empty());
    auto press = Tap("UIRoot/GuideFunction/Frame/Press");
    ASSERT_TRUE(press) << press.blockedBy;
    // Calls the handler directly in the frame of the first press. One recorded click and one 205
    // show that the second call had no effect.
    pointer->OnFunction(2);  // a second press in the same frame
    Frames(3);
    EXPECT_EQ(pressed, std::vector<std::string>{"click"});
    EXPECT_EQ(steps->handedOver, std::vector<int32_t>{205});
    EXPECT_FALSE(Stack().Get(kPointer));
}

TEST_F(PointerTest, AButtonThatRegistersLateIsPointedAtAndAMissingOneEndsTheStepAfterFiveSeconds) {
    auto pointer = OpenGuide<GuideFunctionScene>(kPointer, PointerStep());
    ASSERT_TRUE(pointer);
    // Two seconds without a button are still inside the waiting time, so the pointer stays hidden
    // and the step stays open.
    testing::StepSeconds(2.0, kFrame);
    EXPECT_FALSE(Shown(*pointer, GuideFunctionScene::kPointerGroup));
    Button({500, 300, 0}, 100, 60);
    testing::StepSeconds(1.0, kFrame);
    EXPECT_TRUE(Shown(*pointer, GuideFunctionScene::kPointerGroup));
    // Seven seconds have now passed since the opening, beyond the five-second limit. The step is
    // still open because the target was found after two.
    testing::StepSeconds(4.0, kFrame);
    EXPECT_TRUE(steps->handedOver.empty()) << "the placed pointer waits for the player";
    EXPECT_TRUE(pressed.empty());
    pointer->OnBack();
    Frames(2);

    // With the button gone, the second pointer has no target under the function id and must run
    // into the timeout.
    engine::DestroyImmediate(engine::Ref<engine::Object>(&button->gameObject()));
    auto lost = OpenGuide<GuideFunctionScene>(kPointer, PointerStep());
    ASSERT_TRUE(lost);
    // The two steps bracket the limit: nothing has ended at 4.8 seconds, and the step is handed
    // over by 5.2.
    testing::StepSeconds(4.8, kFrame);
    EXPECT_TRUE(steps->handedOver.empty());
    testing::StepSeconds(0.4, kFrame);
    EXPECT_EQ(steps->handedOver, std::vector<int32_t>{205}) << "the tutorial does not block";
    EXPECT_FALSE(Stack().Get(kPointer));
}

TEST_F(PointerTest, AZeroSizedTargetKeepsThePointerHidden) {
    // With width 0 Button() adds no widget. The target is registered and can be found, but there
    // is no area to lay a frame on.
    Button({500, 300, 0}, 0, 0);
    auto pointer = OpenGuide<GuideFunctionScene>(kPointer, PointerStep());
    ASSERT_TRUE(pointer);
    Frames(10);
    EXPECT_FALSE(Shown(*pointer, GuideFunctionScene::kPointerGroup));
    // Longer than the five seconds after which a missing button would end the step.
    testing::StepSeconds(6.0, kFrame);
    EXPECT_TRUE(steps->handedOver.empty()) << "a found target cancels the timeout";
}

TEST_F(PointerTest, AStepWithAGotoCommandRunsItInsteadOfPressing) {
    Button({500, 300, 0}, 100, 60);
    auto pointer = OpenGuide<GuideFunctionScene>(
        kPointer, PointerStep(R"({"Items":[{"sid":)" + std::to_string(kBelow) + "}]}"));
    ASSERT_TRUE(pointer);
    Frames(4);
    ASSERT_TRUE(Tap("UIRoot/GuideFunction/Frame/Press"));
    testing::StepUntil([&] { return static_cast<bool>(Stack().Get(kBelow)); }, 30, kFrame);
    EXPECT_TRUE(Stack().Get(kBelow));
    // The button is registered and has a click handler, so an empty list shows that the command
    // took the place of the press.
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(steps->handedOver, std::vector<int32_t>{205});
}

}  // namespace
}  // namespace qx
