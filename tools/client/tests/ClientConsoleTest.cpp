// The --interactive prompt: its command lines, its input read from a real pipe between frames,
// and its commands on a small screen of widgets (touches, typing, waits, the dump).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "framework/QXServices.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "network/Wrappers.h"
#include "protocol/ServerRequest.h"
#include "render/CameraRender.h"
#include "render/Jpeg.h"
#include "tools/client/ClientCommands.h"
#include "tools/client/ClientConsole.h"
#include "tools/client/LoginWalk.h"
#include "ui/framework/GotoSeams.h"
#include "ui/framework/QXKeyBinding.h"
#include "widgets/Controls.h"
#include "widgets/DragDrop.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx::client {
namespace {

using Kind = ConsoleCommand::Kind;
using engine::GameObject;
using engine::Ref;

TEST(ConsoleCommandTest, LinesBecomeTheirCommands) {
    struct Case {
        const char* line;
        Kind kind;
        std::string target, text;
        double seconds;
        std::optional<int32_t> screen;
    };
    const Case cases[] = {
        {"dump", Kind::Dump, "", "", 0, std::nullopt},
        {"  DUMP 50101  ", Kind::Dump, "", "", 0, 50101},
        {"screens", Kind::Screens, "", "", 0, std::nullopt},
        {"press #20", Kind::Press, "#20", "", 0, std::nullopt},
        {"click UIRoot/Login/Ok", Kind::Press, "UIRoot/Login/Ok", "", 0, std::nullopt},
        {"press \"UIRoot/Server List/Ok\"", Kind::Press, "UIRoot/Server List/Ok", "", 0,
         std::nullopt},
        {"type #1 player", Kind::Type, "#1", "player", 0, std::nullopt},
        {"type #1 \"two words\\n\"", Kind::Type, "#1", "two words\n", 0, std::nullopt},
        {"type #1 \"say \\\"hi\\\" \\\\ bye\"", Kind::Type, "#1", "say \"hi\" \\ bye", 0,
         std::nullopt},
        {"type #1 \"\"", Kind::Type, "#1", "", 0, std::nullopt},
        {"longpress #7", Kind::LongPress, "#7", "", 0, std::nullopt},
        {"hold #7 1.5", Kind::Hold, "#7", "", 1.5, std::nullopt},
        {"HOLD \"UIRoot/A B\" 60", Kind::Hold, "UIRoot/A B", "", 60, std::nullopt},
        {"goto {\"Items\": [{\"sid\": 5}]}  ", Kind::Goto, "", "{\"Items\": [{\"sid\": 5}]}", 0,
         std::nullopt},
        {"  Goto   A1B2C3", Kind::Goto, "", "A1B2C3", 0, std::nullopt},
        {"dump scene", Kind::DumpScene, "", "", 0, std::nullopt},
        {"BACK", Kind::Back, "", "", 0, std::nullopt},
        {"wait 2", Kind::Wait, "", "", 2, std::nullopt},
        {"wait 0.25", Kind::Wait, "", "", 0.25, std::nullopt},
        {"wait .5\r", Kind::Wait, "", "", 0.5, std::nullopt},
        {"wait 3600", Kind::Wait, "", "", 3600, std::nullopt},
        {"wait 30 \"Pass cleared\"", Kind::Wait, "", "Pass cleared", 30, std::nullopt},
        {"wait 5 PassClearedMark", Kind::Wait, "", "PassClearedMark", 5, std::nullopt},
        {"help", Kind::Help, "", "", 0, std::nullopt},
        {"trace on", Kind::Trace, "", "", 0, std::nullopt},
        {"quit", Kind::Quit, "", "", 0, std::nullopt},
        {"exit", Kind::Quit, "", "", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto command = ParseConsoleCommand(c.line);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->kind, c.kind);
        EXPECT_EQ(command->target, c.target);
        EXPECT_EQ(command->text, c.text);
        EXPECT_DOUBLE_EQ(command->seconds, c.seconds);
        EXPECT_EQ(command->screenId, c.screen);
    }
    const auto drag = ParseConsoleCommand("drag #1 \"UIRoot/Cell 2\"");
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->kind, Kind::Drag);
    EXPECT_EQ(drag->target, "#1");
    EXPECT_EQ(drag->onto, "UIRoot/Cell 2");
    const auto crawl = ParseConsoleCommand("crawl 4 600 \"crawl shots\"");
    ASSERT_TRUE(crawl);
    EXPECT_EQ(crawl->kind, Kind::Crawl);
    EXPECT_EQ(crawl->depth, 4);
    EXPECT_EQ(crawl->presses, 600);
    EXPECT_EQ(crawl->text, "crawl shots");
    EXPECT_EQ(crawl->part, 1);
    EXPECT_EQ(crawl->parts, 1);
    const auto part = ParseConsoleCommand("crawl 4 600 shots 3/5");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->text, "shots");
    EXPECT_EQ(part->part, 3);
    EXPECT_EQ(part->parts, 5);
    EXPECT_TRUE(ParseConsoleCommand("trace on")->on);
    EXPECT_FALSE(ParseConsoleCommand("TRACE off")->on);
    for (const char* nothing : {"", "   \t", "# a comment", "   # press #1"})
        EXPECT_FALSE(ParseConsoleCommand(nothing)) << nothing;
}

TEST(ConsoleCommandTest, BadLinesSayWhatIsWrong) {
    const std::pair<const char*, const char*> cases[] = {
        {"jump", "unknown command 'jump'"},
        {"press", "usage: press TARGET"},
        {"press #1 #2", "usage: press TARGET"},
        {"press \"\"", "usage: press TARGET"},
        {"type #1", "usage: type TARGET TEXT"},
        {"type #1 two words", "usage: type TARGET TEXT"},
        {"type #1 \"open", "not closed"},
        {"type #1 \"a\\tb\"", "unknown escape \\t"},
        {"type #1 \"a\\", "not closed"},
        {"type #1 \"a\"b", "a blank must follow"},
        {"wait", "usage: wait SECONDS"},
        {"wait 0", "more than 0"},
        {"wait -1", "not a number"},
        {"wait 1e3", "not a number"},
        {"wait 1.2.3", "not a number"},
        {"wait .", "not a number"},
        {"wait nan", "not a number"},
        {"wait 3600.5", "at most 3600"},
        {"wait 2 \"\"", "usage: wait SECONDS [TEXT]"},
        {"wait 2 two words", "usage: wait SECONDS [TEXT]"},
        {"wait soon Done", "not a number"},
        {"dump x", "not a screen id"},
        {"dump 0", "not a screen id"},
        {"dump 99999999999", "not a screen id"},
        {"dump 1 2", "usage: dump [SCREEN|scene]"},
        {"dump scenes", "not a screen id"},
        {"hold #1", "usage: hold TARGET SECONDS"},
        {"hold #1 0", "hold: the seconds must be more than 0"},
        {"hold #1 61", "hold: at most 60"},
        {"hold #1 x", "hold: 'x' is not a number"},
        {"hold \"\" 1", "usage: hold TARGET SECONDS"},
        {"drag #1", "usage: drag TARGET ONTO"},
        {"drag #1 \"\"", "usage: drag TARGET ONTO"},
        {"drag #1 #2 #3", "usage: drag TARGET ONTO"},
        {"goto", "usage: goto LIST"},
        {"goto   \t", "usage: goto LIST"},
        {"quit now", "usage: quit"},
        {"back 2", "usage: back"},
        {"trace", "usage: trace on|off"},
        {"trace maybe", "usage: trace on|off"},
        {"trace on off", "usage: trace on|off"},
        {"crawl 4", "usage: crawl DEPTH PRESSES [FOLDER [PART/PARTS]]"},
        {"crawl 4 10 shots 2/4 more", "usage: crawl DEPTH PRESSES [FOLDER [PART/PARTS]]"},
        {"crawl 4 10 shots 2", "crawl: part '2' is not PART/PARTS"},
        {"crawl 4 10 shots 2/", "crawl: part '2/' is not PART/PARTS"},
        {"crawl 4 10 shots /4", "crawl: part '/4' is not PART/PARTS"},
        {"crawl 4 10 shots -1/4", "crawl: part '-1' is not 1 to 4"},
        {"crawl 4 10 shots 0/4", "crawl: part '0' is not 1 to 4"},
        {"crawl 4 10 shots 5/4", "crawl: part '5' is not 1 to 4"},
        {"crawl 4 10 shots 1/0", "crawl: parts '0' is not 1 to 32"},
        {"crawl 4 10 shots 1/33", "crawl: parts '33' is not 1 to 32"},
        {"draw", "usage: draw FILE"},
        {"draw a.jpg b.jpg", "usage: draw FILE"},
        {"crawl 0 10", "crawl: depth '0' is not 1 to 6"},
        {"crawl 7 10", "crawl: depth '7' is not 1 to 6"},
        {"crawl 2 5001", "crawl: presses '5001' is not 1 to 5000"},
        {"crawl 2 ten", "crawl: presses 'ten' is not 1 to 5000"},
    };
    for (const auto& [line, message] : cases) {
        try {
            ParseConsoleCommand(line);
            ADD_FAILURE() << line << " was taken";
        } catch (const ConsoleError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
                << line << ": " << e.what();
        }
    }
}

// A real pipe: what the writer sends is taken in whole lines, whenever it comes.
class InputLinesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(fds), 0);
        // The reader must never wait, even when poll and read disagree.
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    void TearDown() override {
        ::close(fds[0]);
        if (fds[1] >= 0) ::close(fds[1]);
    }
    void Write(const std::string& text) {
        ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseWriter() {
        ::close(fds[1]);
        fds[1] = -1;
    }
    int fds[2] = {-1, -1};
};

// The texts of the lines handed out, a refused line as "<refused N>".
std::vector<std::string> Texts(const std::vector<InputLine>& lines) {
    std::vector<std::string> texts;
    for (const auto& l : lines)
        texts.push_back(l.refused() ? "<refused " + std::to_string(l.refusedBytes) + ">" : l.text);
    return texts;
}

TEST_F(InputLinesTest, HandsOutWholeLinesAsTheyComeAndTheRestAtTheEnd) {
    InputLines input(fds[0]);
    EXPECT_TRUE(input.Poll().empty());
    EXPECT_FALSE(input.Ended());
    Write("dump\npre");
    EXPECT_EQ(Texts(input.Poll()), (std::vector<std::string>{"dump"}));
    Write("ss #1\r\n\nwait 1\nqu");
    EXPECT_EQ(Texts(input.Poll()), (std::vector<std::string>{"press #1", "", "wait 1"}));
    EXPECT_TRUE(input.Poll().empty());
    Write("it");
    CloseWriter();
    EXPECT_EQ(Texts(input.Poll()), (std::vector<std::string>{"quit"}));
    EXPECT_TRUE(input.Ended());
    EXPECT_TRUE(input.Poll().empty());
}

// A line over the limit is refused whole: no piece of it comes out as a line of its own, however
// it arrives, and the lines around it are untouched.
TEST_F(InputLinesTest, ALineLongerThanTheLimitIsRefusedWhole) {
    const size_t max = InputLines::kMaxLine;
    const std::string atLimit(max, 'a');
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> lines;
        bool close;
    };
    const Case cases[] = {
        {"a press that ends in quit",
         "press " + std::string(max * 2, 'A') + "quit\nscreens\n",
         {"<refused " + std::to_string(max * 2 + 10) + ">", "screens"},
         false},
        {"exactly at the limit, with a CR", atLimit + "\r\nok\n", {atLimit, "ok"}, false},
        {"one byte over",
         atLimit + "b\r\nok\n",
         {"<refused " + std::to_string(max + 1) + ">", "ok"},
         false},
        {"over the limit when the input ends",
         "x\n" + std::string(max + 5, 'q'),
         {"x", "<refused " + std::to_string(max + 5) + ">"},
         true},
        {"at the limit when the input ends", atLimit + "\r", {atLimit}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        InputLines input(fds[0]);
        std::vector<std::string> lines;
        // Larger than the pipe's buffer: written and read in turns.
        for (size_t at = 0; at < c.input.size(); at += 4096) {
            Write(c.input.substr(at, 4096));
            for (auto& l : Texts(input.Poll())) lines.push_back(std::move(l));
        }
        if (c.close) CloseWriter();
        for (auto& l : Texts(input.Poll())) lines.push_back(std::move(l));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(input.Ended(), c.close);
    }
}

TEST_F(InputLinesTest, AnEmptyInputEndsAtOnce) {
    InputLines input(fds[0]);
    CloseWriter();
    EXPECT_TRUE(input.Poll().empty());
    EXPECT_TRUE(input.Ended());
}

constexpr int kUI = 5;

// A UI root whose camera sees the UI layer, with buttons, a field and a label that a click fills
// in over the following frames.
class ConsoleScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        root = GameObject::Create("UIRoot");
        root->set_layer(kUI);
        root->AddComponent<widgets::UICamera>()->eventMask = 1 << kUI;
        panel = Add("Panel", root, {0, 0, 0});
        panel->AddComponent<widgets::Panel>();
        ok = Button("Ok", {0, 0, 0}, 0);
        // The cover lies over "Under" and takes its touches.
        Button("Under", {300, 0, 0}, 0);
        Button("Cover", {300, 0, 0}, 5);
        auto field = Add("Name", panel, {600, 0, 0});
        field->AddComponent<widgets::Widget>()->set_elementId("name");
        field->AddComponent<widgets::BoxCollider>()->size = {100, 40};
        name = field->AddComponent<widgets::Input>();
        status = Add("Status", panel, {0, 300, 0})->AddComponent<widgets::Label>();
        status->set_elementId("status");
    }
    void TearDown() override {
        if (hook) engine::Loop::RemoveHook(hook);
        engine::Time::set_timeScale(1);
        for (auto lock :
             {widgets::InputLock::System, widgets::InputLock::Network, widgets::InputLock::Guide})
            widgets::UICamera::SetInputLocked(lock, false);
    }
    Ref<GameObject> Add(const std::string& n, const Ref<GameObject>& parent, engine::Vector3 at) {
        auto go = GameObject::Create(n);
        go->set_layer(kUI);
        go->transform().SetParent(&parent->transform());
        go->transform().set_localPosition(at);
        return go;
    }
    Ref<GameObject> Button(const std::string& n, engine::Vector3 at, int depth) {
        auto go = Add(n, panel, at);
        auto label = go->AddComponent<widgets::Label>();
        label->set_text(n);
        label->set_depth(depth);
        label->set_elementId(n == "Ok" ? "1" : n == "Under" ? "2" : "3");
        go->AddComponent<widgets::BoxCollider>()->size = {100, 40};
        auto listener = go->AddComponent<widgets::EventListener>();
        listener->onClickFn = [this, n] { OnClick(n); };
        listener->onLongPress = [this, n] { heard += n + ":long "; };
        return go;
    }
    Ref<widgets::TweenAlpha> FadingNote(float seconds);
    long FindingsOnTheNote() const;
    // "Ok" writes its answer one letter a frame, as a screen that loads over frames.
    void OnClick(const std::string& n) {
        heard += n + ":click ";
        if (n != "Ok" || hook) return;
        hook = engine::Loop::AddHook(engine::FramePoint::Update, [this] {
            const std::string answer = "signed in";
            if (status->text().size() < answer.size())
                status->set_text(answer.substr(0, status->text().size() + 1));
        });
    }

    ClientConsole Console() {
        return ClientConsole({[this](const std::string& l) { out.push_back(l); },
                              [this] {
                                  ++frames;
                                  engine::Loop::Step(1.0f / 30);
                              },
                              nullptr, nullptr, nullptr});
    }
    bool Said(const std::string& text) const {
        return std::any_of(out.begin(), out.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    std::string All() const {
        std::string all;
        for (const auto& l : out) all += l + "\n";
        return all;
    }

    Ref<GameObject> root, panel, ok;
    Ref<widgets::Input> name;
    Ref<widgets::Label> status;
    uint64_t hook = 0;
    std::string heard;
    std::vector<std::string> out;
    int frames = 0;
};

TEST_F(ConsoleScreen, TouchesReachTheirTargetAndSayWhoTookThem) {
    auto console = Console();
    struct Case {
        const char* line;
        const char* said;
        const char* heard;
    };
    const Case cases[] = {
        {"press #1", "pressed \"Ok\" #1", "Ok:click "},
        {"press UIRoot/Panel/Ok", "pressed \"Ok\" #1", "Ok:click "},
        {"longpress #1", "long-pressed \"Ok\" #1", "Ok:long "},
        {"press #2", "pressed \"Cover\" #3 (\"Under\" #2 is covered by Cover)", "Cover:click "},
        {"press #404", "error: press #404: no such element or object on screen", ""},
        {"press UIRoot/Nowhere", "error: press UIRoot/Nowhere: no such element", ""},
        {"press #status", "error: press \"Status\" #status: no collider", ""},
        {"type #1 player", "error: type \"Ok\" #1: not an input (the click reached it)",
         "Ok:click "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        out.clear();
        heard.clear();
        EXPECT_TRUE(console.RunLine(c.line));
        EXPECT_TRUE(Said(c.said)) << All();
        EXPECT_EQ(heard, c.heard);
    }
    // Each lock holds the touch, and the error names the locks held.
    using widgets::InputLock;
    const std::pair<std::vector<InputLock>, const char*> locks[] = {
        {{InputLock::System}, "input locked (system)"},
        {{InputLock::Guide}, "input locked (tutorial)"},
        {{InputLock::Network, InputLock::Guide}, "input locked (network, tutorial)"},
    };
    for (const auto& [held, said] : locks) {
        for (auto lock : held) widgets::UICamera::SetInputLocked(lock, true);
        out.clear();
        heard.clear();
        EXPECT_TRUE(console.RunLine("press #1"));
        EXPECT_TRUE(Said(std::string("error: press \"Ok\" #1: ") + said)) << All();
        EXPECT_EQ(heard, "");
        for (auto lock : held) widgets::UICamera::SetInputLocked(lock, false);
    }
}

TEST_F(ConsoleScreen, ATouchWaitsForTheScreenToSettleBeforeTheNextCommand) {
    auto console = Console();
    EXPECT_TRUE(console.RunLine("press #1"));
    // Nine frames write the answer, one more shows it stays.
    EXPECT_EQ(status->text(), "signed in");
    EXPECT_GE(frames, 10);
    out.clear();
    EXPECT_TRUE(console.RunLine("dump"));
    EXPECT_TRUE(Said("Label \"Status\" #status text=\"signed in\"")) << All();
    EXPECT_TRUE(Said("Label \"Ok\" #1 text=\"Ok\" input")) << All();
}

// A note over the "Ok" caption, fading out over `seconds` once played.
Ref<widgets::TweenAlpha> ConsoleScreen::FadingNote(float seconds) {
    auto note = Add("Note", panel, {0, 0, 0});
    note->AddComponent<widgets::Label>()->set_text("Saved");
    auto fade = note->AddComponent<widgets::TweenAlpha>();
    fade->from = 1;
    fade->to = 0;
    fade->duration = seconds;
    return fade;
}

long ConsoleScreen::FindingsOnTheNote() const {
    return std::count_if(out.begin(), out.end(), [](const std::string& l) {
        return l.rfind("finding: ", 0) == 0 && l.find("Note") != std::string::npos;
    });
}

// A note fading out over the "Ok" caption is gone a moment later: the check looks at the screen
// the fade leaves, and one that loops for ever does not hold it.
TEST_F(ConsoleScreen, TheCheckWaitsForFadesToEnd) {
    auto fade = FadingNote(2);
    fade->PlayForward();
    engine::Loop::Step(1.0f / 30);
    auto console = Console();
    EXPECT_TRUE(console.RunLine("check"));
    EXPECT_EQ(FindingsOnTheNote(), 0) << All();
    EXPECT_GE(frames, 2 * 30);

    fade->style = widgets::TweenStyle::PingPong;
    fade->PlayForward();
    out.clear();
    frames = 0;
    EXPECT_TRUE(console.RunLine("check"));
    EXPECT_TRUE(Said("check: ")) << All();
    EXPECT_LT(frames, 30);
}

// A screen that opens while the check settles starts its fade then: the check waits for that
// fade too, rather than looking at the screen halfway through it.
TEST_F(ConsoleScreen, TheCheckWaitsForAFadeThatStartsWhileItSettles) {
    auto fade = FadingNote(1);
    fade->set_enabled(false);
    bool armed = true;
    hook = engine::Loop::AddHook(engine::FramePoint::Update, [&] {
        if (!armed) return;
        armed = false;
        fade->PlayForward();
    });
    auto console = Console();
    EXPECT_TRUE(console.RunLine("check"));
    EXPECT_FALSE(armed);
    EXPECT_EQ(FindingsOnTheNote(), 0) << All();
    EXPECT_GE(frames, 30);
}

// A press answered by an animation alone (a pulse that ends where it began) is an answer a person
// sees; a press that moves nothing at all is the crawl's "changes nothing".
TEST_F(ConsoleScreen, TheCrawlTakesAPressThatOnlyPlaysAnAnimationAsAnAnswer) {
    auto pulse = Button("Pulse", {-300, 0, 0}, 0);
    Button("Dead", {-300, -200, 0}, 0);
    // Typed into: beside an empty field a press may wait for the typing.
    name->set_value("Aldric");
    auto scale = pulse->AddComponent<widgets::TweenScale>();
    scale->from = {1.05f, 1.05f, 1};
    scale->to = {1, 1, 1};
    scale->duration = 0.2f;
    scale->set_enabled(false);
    pulse->GetComponent<widgets::EventListener>()->onClickFn = [scale] {
        scale->ResetToBeginning();
        scale->PlayForward();
    };
    auto console = Console();
    EXPECT_TRUE(console.RunLine("crawl 1 20"));
    const auto findings = [&](const std::string& name) {
        return std::count_if(out.begin(), out.end(), [&](const std::string& l) {
            return l.rfind("finding: ", 0) == 0 && l.find("changes nothing") != std::string::npos &&
                   l.find("/" + name + " ") != std::string::npos;
        });
    };
    EXPECT_EQ(findings("Dead"), 1) << All();
    EXPECT_EQ(findings("Pulse"), 0) << All();
}

TEST_F(ConsoleScreen, TypingFillsTheFieldAndALineBreakSubmits) {
    auto console = Console();
    int submitted = 0;
    name->onSubmit.push_back(widgets::EventDelegate([&submitted] { ++submitted; }));
    EXPECT_TRUE(console.RunLine("type #name \"Ann Lee\""));
    EXPECT_EQ(name->value(), "Ann Lee");
    EXPECT_EQ(submitted, 0);
    EXPECT_TRUE(Said("typed into \"Name\" #name")) << All();
    EXPECT_TRUE(console.RunLine("type #name \"!\\n\""));
    EXPECT_EQ(name->value(), "Ann Lee!");
    EXPECT_EQ(submitted, 1);
    out.clear();
    EXPECT_TRUE(console.RunLine("dump"));
    EXPECT_TRUE(Said("input=\"Ann Lee!\"")) << All();
}

// The back key is released in a frame of its own, where the frame's behaviours see it once.
TEST_F(ConsoleScreen, BackGivesTheEscapeKeyOnceAsAFrameSeesIt) {
    int ups = 0, held = 0;
    hook = engine::Loop::AddHook(engine::FramePoint::Update, [&] {
        if (QXKeyInput::GetKeyUp(27)) ++ups;
        if (QXKeyInput::GetKey(27)) ++held;
    });
    auto console = Console();
    EXPECT_TRUE(console.RunLine("back"));
    EXPECT_EQ(ups, 1);
    EXPECT_GE(held, 1) << "pressed before it is released";
    EXPECT_TRUE(Said("pressed the back key")) << All();
    EXPECT_FALSE(QXKeyInput::GetKey(27));
}

TEST_F(ConsoleScreen, WaitRunsGameTimeAndAFrozenClockDoesNotHoldIt) {
    auto console = Console();
    const double before = engine::Time::timeAsDouble();
    EXPECT_TRUE(console.RunLine("wait 2"));
    EXPECT_GE(engine::Time::timeAsDouble() - before, 2.0);
    EXPECT_LT(engine::Time::timeAsDouble() - before, 2.0 + 1.5 / 30);
    EXPECT_TRUE(Said("waited 2.0")) << All();

    engine::Time::set_timeScale(0);
    out.clear();
    frames = 0;
    EXPECT_TRUE(console.RunLine("wait 1"));
    EXPECT_TRUE(Said("waited 0.00 s of game time")) << All();
    EXPECT_EQ(frames, 150);
}

// A plain wait is game time, as fast as the frames compute when the client runs unpaced; a wait
// for a text keeps the real clock's pace (what it waits for may come on a server's clock), and
// lets go of it when it ends, at once when the text is there already.
TEST_F(ConsoleScreen, AWaitForATextHoldsItsFramesToTheRealClocksPace) {
    bool held = false;
    std::vector<bool> turned;
    int heldFrames = 0, freeFrames = 0;
    ClientConsole console({[this](const std::string& l) { out.push_back(l); },
                           [&] {
                               ++(held ? heldFrames : freeFrames);
                               engine::Loop::Step(1.0f / 30);
                           },
                           nullptr, nullptr,
                           [&](bool on) {
                               held = on;
                               turned.push_back(on);
                           }});
    EXPECT_TRUE(console.RunLine("wait 1"));
    EXPECT_TRUE(turned.empty());
    EXPECT_EQ(heldFrames, 0);
    EXPECT_GE(freeFrames, 30);
    EXPECT_TRUE(console.RunLine("wait 1 \"never shown\""));
    EXPECT_EQ(turned, (std::vector<bool>{true, false}));
    EXPECT_GE(heldFrames, 30);
    EXPECT_FALSE(held);
    const int waited = heldFrames;
    EXPECT_TRUE(console.RunLine("press #1"));
    EXPECT_TRUE(console.RunLine("wait 1 \"signed in\""));
    EXPECT_FALSE(held);
    // The press's settling wrote the text: the second wait ends at once.
    EXPECT_LE(heldFrames, waited + 1);
}

// A panel that stands before any camera draws it (its layer is set a few frames later) takes the
// press once it is drawn, not the "no camera" refusal.
TEST_F(ConsoleScreen, ATouchWaitsForItsPanelToBeDrawn) {
    auto late = Button("Late", {0, -200, 0}, 0);
    late->set_layer(kUI + 1);
    int shown = 0;
    hook = engine::Loop::AddHook(engine::FramePoint::Update, [&] {
        if (++shown == 5) late->set_layer(kUI);
    });
    auto console = Console();
    EXPECT_TRUE(console.RunLine("press UIRoot/Panel/Late"));
    EXPECT_TRUE(Said("pressed \"Late\"")) << All();
    EXPECT_EQ(heard, "Late:click ");
    EXPECT_GE(shown, 5);
}

// A wait for a text ends on the frame the text shows, and says so without repeating it (the
// walks read the session for their texts); one that never shows waits the whole time.
TEST_F(ConsoleScreen, AWaitForATextEndsWhenItShows) {
    auto console = Console();
    OnClick("Ok");  // the answer comes one letter a frame
    double before = engine::Time::timeAsDouble();
    EXPECT_TRUE(console.RunLine("wait 10 \"signed in\""));
    EXPECT_EQ(status->text(), "signed in");
    EXPECT_LT(engine::Time::timeAsDouble() - before, 1.0);
    ASSERT_FALSE(out.empty());
    EXPECT_NE(out.back().find(", until the text showed"), std::string::npos) << All();
    EXPECT_EQ(out.back().find("signed in"), std::string::npos) << All();

    out.clear();
    before = engine::Time::timeAsDouble();
    EXPECT_TRUE(console.RunLine("wait 0.5 \"signed out\""));
    EXPECT_GE(engine::Time::timeAsDouble() - before, 0.5);
    EXPECT_TRUE(Said("waited 0.5")) << All();
    EXPECT_TRUE(Said("; the text never showed")) << All();
}

TEST_F(ConsoleScreen, BadLinesAreSaidAndTheLastCommandQuits) {
    auto console = Console();
    EXPECT_TRUE(console.RunLine("fly away"));
    EXPECT_TRUE(console.RunLine("wait soon"));
    EXPECT_TRUE(console.RunLine("dump 50101"));
    EXPECT_TRUE(console.RunLine("help"));
    EXPECT_TRUE(Said("error: unknown command 'fly'")) << All();
    EXPECT_TRUE(Said("error: wait: 'soon' is not a number of seconds")) << All();
    EXPECT_TRUE(Said("error: dump: screen 50101 is not open")) << All();
    EXPECT_TRUE(Said("longpress TARGET")) << All();
    // The help's example path starts at the root the dump shows.
    EXPECT_TRUE(Said("GameStart/Screens/")) << All();
    EXPECT_FALSE(Said("UIRoot/")) << All();
    EXPECT_FALSE(console.RunLine("quit"));
}

TEST_F(ConsoleScreen, TraceTurnsTheFramePrintingOnAndOff) {
    std::vector<bool> turned;
    ClientConsole console({[this](const std::string& l) { out.push_back(l); }, nullptr,
                           [&turned](bool on) { turned.push_back(on); }, nullptr, nullptr});
    EXPECT_TRUE(console.RunLine("trace on"));
    EXPECT_TRUE(console.RunLine("trace off"));
    EXPECT_EQ(turned, (std::vector<bool>{true, false}));
    EXPECT_EQ(out, (std::vector<std::string>{"frame trace on", "frame trace off"}));
}

TEST_F(ConsoleScreen, HoldKeepsThePressForItsSecondsOfFrames) {
    auto console = Console();
    std::vector<std::pair<bool, double>> presses;
    for (const char* n : {"Ok", "Cover"})
        engine::GameObject::Find(std::string("UIRoot/Panel/") + n)
            ->GetComponent<widgets::EventListener>()
            ->onPress = [&presses](bool down) {
            presses.emplace_back(down, engine::Time::realtimeSinceStartupAsDouble());
        };
    struct Case {
        const char* line;
        double seconds;  // 0: no press
        const char* said;
    };
    const Case cases[] = {
        {"hold #1 0.5", 0.5, "held \"Ok\" #1 for 0.5"},
        {"hold #2 0.2", 0.2, "held \"Cover\" #3 for 0.2"},
        {"hold #404 1", 0, "error: hold #404: no such element or object on screen"},
        {"hold #status 1", 0, "error: hold \"Status\" #status: no collider"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        out.clear();
        presses.clear();
        heard.clear();
        EXPECT_TRUE(console.RunLine(c.line));
        EXPECT_TRUE(Said(c.said)) << All();
        EXPECT_EQ(heard, "") << "a hold is no click";
        if (c.seconds == 0) {
            EXPECT_TRUE(presses.empty());
            continue;
        }
        ASSERT_EQ(presses.size(), 2u);
        EXPECT_TRUE(presses[0].first);
        EXPECT_FALSE(presses[1].first);
        const double held = presses[1].second - presses[0].second;
        EXPECT_GE(held, c.seconds - 1e-6);
        EXPECT_LT(held, c.seconds + 1.5 / 30);
    }
    widgets::UICamera::SetInputLocked(widgets::InputLock::Network, true);
    out.clear();
    EXPECT_TRUE(console.RunLine("hold #1 1"));
    EXPECT_TRUE(Said("error: hold \"Ok\" #1: input locked (network)")) << All();
}

TEST_F(ConsoleScreen, DragMovesAnItemOverFramesOntoAnother) {
    auto piece = Add("Piece", panel, {0, -200, 0});
    piece->AddComponent<widgets::BoxCollider>()->size = {60, 60};
    auto item = piece->AddComponent<widgets::DragDropItem>();
    std::string events;
    item->onDragStart = [&events] { events += "start "; };
    item->onDrop = [&events](Ref<GameObject> on) { events += "drop:" + on->name() + " "; };
    item->onDragEnd = [&events](Ref<GameObject>) { events += "end "; };
    auto slot = Add("Slot", panel, {300, -200, 0});
    slot->AddComponent<widgets::BoxCollider>()->size = {100, 100};
    slot->AddComponent<widgets::EventListener>();
    auto console = Console();
    struct Case {
        const char* line;
        const char* said;
        const char* events;
        float endsAtX;
    };
    const Case cases[] = {
        {"drag UIRoot/Panel/Piece UIRoot/Panel/Slot",
         "dragged \"Piece\" onto \"Slot\", released over \"Slot\"", "start drop:Slot end ", 300},
        {"drag UIRoot/Panel/Piece #status", "released over nothing", "start end ", 0},
        {"drag UIRoot/Panel/Piece #404", "error: drag \"Piece\" onto #404: no such element", "", 0},
        {"drag UIRoot/Nowhere #1", "error: drag UIRoot/Nowhere: no such element", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        piece->transform().set_localPosition({0, -200, 0});
        out.clear();
        events.clear();
        frames = 0;
        EXPECT_TRUE(console.RunLine(c.line));
        EXPECT_TRUE(Said(c.said)) << All();
        EXPECT_EQ(events, c.events);
        EXPECT_NEAR(piece->transform().localPosition().x, c.endsAtX, 0.01f);
        if (*c.events) {
            EXPECT_GE(frames, 9) << "a frame after the press and after each step";
        }
    }
}

TEST_F(ConsoleScreen, DumpSceneListsTheThreeDObjects) {
    auto console = Console();
    EXPECT_TRUE(console.RunLine("dump scene"));
    EXPECT_EQ(out, (std::vector<std::string>{"scene:", "  (no 3D objects)"}));
    auto tank = GameObject::Create("Tank");
    auto animator = tank->AddComponent<engine::Animator>();
    animator->AddState("Idle", 1, true);
    animator->SetTrigger("Fire");
    out.clear();
    EXPECT_TRUE(console.RunLine("dump scene"));
    EXPECT_EQ(out,
              (std::vector<std::string>{
                  "scene:",
                  "  model \"Tank\" Tank active pos (0.00, 0.00, 0.00) anim Idle triggers Fire"}));
}

// The screens stand on a backdrop of their own unless a 3D scene (a fight's field), which the
// pictures do not draw, shows behind them.
TEST_F(ConsoleScreen, TheCheckAsksForABackdropUnlessAThreeDSceneShows) {
    // A picture over a tenth of the stage, the rest bare.
    render::Image grey{4, 4, std::vector<uint8_t>(4 * 4 * 3, 128)};
    auto image = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(image->LoadImage(render::EncodeJpeg(grey)));
    auto picture = Add("Picture", panel, {0, -200, 0})->AddComponent<widgets::Texture>();
    picture->set_width(300);
    picture->set_height(200);
    picture->set_mainTexture(image);
    auto console = Console();
    EXPECT_TRUE(console.RunLine("check"));
    EXPECT_TRUE(Said("| no backdrop |")) << All();
    auto unit = GameObject::Create("Unit");
    unit->AddComponent<engine::Animator>()->AddState("Idle", 1, true);
    out.clear();
    EXPECT_TRUE(console.RunLine("check"));
    EXPECT_TRUE(Said("check: ")) << All();
    EXPECT_FALSE(Said("| no backdrop |")) << All();
}

// Presses a goto list asks for, by guide id.
class GuidePresses : public IGotoGuide {
  public:
    std::vector<int32_t> pressed;
    bool PressFunction(int32_t guideId) override {
        pressed.push_back(guideId);
        return true;
    }
};

TEST_F(ConsoleScreen, GotoRunsAListAsAServerRecordsListOrSaysWhyNot) {
    auto guide = std::make_shared<GuidePresses>();
    QXServices::Instance().Regist<IGotoGuide>(guide);
    auto console = Console();
    struct Case {
        const char* line;
        const char* said;
        std::vector<int32_t> pressed;
    };
    const Case cases[] = {
        {"goto {\"Items\": [{\"guid\": 7}, {\"guid\": 9}]}", "goto list done", {7, 9}},
        {"goto {\"Items\": []}",
         "error: goto: the list was refused: the list holds no commands",
         {}},
        {"goto {\"Items\": [", "error: goto: the list was refused: ", {}},
        {"goto {\"Items\": [{\"guid\": 7}], \"items\": []}",
         "error: goto: the list was refused: ",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        out.clear();
        guide->pressed.clear();
        EXPECT_TRUE(console.RunLine(c.line));
        EXPECT_TRUE(Said(c.said)) << All();
        EXPECT_EQ(guide->pressed, c.pressed);
    }
}

// A press that asks for a screen returns once the screen's template has loaded, however many
// frames that takes within the bound; past the bound it says the screen is still loading.
TEST_F(ConsoleScreen, APressWaitsForTheScreenItAskedForOrSaysItIsStillLoading) {
    int loadingFor = 0;
    ClientConsole console({[this](const std::string& l) { out.push_back(l); },
                           [&] {
                               ++frames;
                               if (loadingFor > 0) --loadingFor;
                               engine::Loop::Step(1.0f / 30);
                           },
                           nullptr,
                           [&loadingFor] {
                               return loadingFor > 0 ? std::vector<int32_t>{60042}
                                                     : std::vector<int32_t>{};
                           },
                           nullptr});
    for (int load : {1, 40, ClientConsole::kSettleFrames - 2}) {
        SCOPED_TRACE(load);
        out.clear();
        frames = 0;
        loadingFor = load;
        EXPECT_TRUE(console.RunLine("press #2"));
        EXPECT_EQ(loadingFor, 0);
        EXPECT_GE(frames, load);
        EXPECT_FALSE(Said("still loading")) << All();
    }
    out.clear();
    frames = 0;
    loadingFor = 100000;
    EXPECT_TRUE(console.RunLine("back"));
    // The back key's two frames, then the bound in game time.
    EXPECT_NEAR(frames, ClientConsole::kSettleSeconds * 30 + 2, 2);
    EXPECT_TRUE(Said("screen 60042 is still loading; 'screens' shows it once it stands")) << All();
}

// A press is judged once everything it set going came back, however late within the bound in
// game time: a request still queued, an answer still to be routed, the server's answer to what
// went out, a paid order's push from the payment backend. An answer that never comes is waited
// for the whole bound once, and not again.
TEST_F(ConsoleScreen, APressSettlesOnlyOnceWhatItSetGoingCameBack) {
    auto& net = NetMgr::Instance();
    PaymentPushes::Reset();
    auto late = Add("Late", panel, {0, -300, 0})->AddComponent<widgets::Label>();
    const auto answer = [] {
        auto rw = std::make_shared<ResponseWrapper>();
        rw->responseType = 1;
        return rw;
    };
    struct Case {
        const char* what;
        std::function<void()> start, arrive;
    };
    const Case cases[] = {
        {"a request still queued", [&net] { net.Heartbeat(); },
         [&net] {
             while (net.TakeRequest()) {
             }
         }},
        {"an answer still to be routed", [&] { net.enqueueResponse(answer()); },
         [&net] {
             while (net.Dequeue()) {
             }
         }},
        {"the server's answer to a request",
         [&net] {
             net.SendRequest(NetPoolHelper::CreateRequest(
                 4, std::make_shared<com::tolvo::messages::ServerRequest>(1)));
             ASSERT_TRUE(net.encode());
         },
         [&net] { net.reset(); }},
        {"a paid order's push", [] { PaymentPushes::Told(); },
         [] {
             ResponseWrapper push;
             push.responseType = PaymentPushes::kPushType;
             ResponseParseHelper::Instance().OnParse(push);
         }},
    };
    int arriveAt = -1;
    std::function<void()> arrive;
    ClientConsole console({[this](const std::string& l) { out.push_back(l); },
                           [&] {
                               if (++frames == arriveAt) {
                                   arrive();
                                   late->set_text("came");
                               }
                               engine::Loop::Step(1.0f / 30);
                           },
                           nullptr, nullptr, nullptr});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        late->set_text("");
        c.start();
        // Two seconds of game time after the press: long past a screen that merely stands still.
        frames = 0;
        arriveAt = 60;
        arrive = c.arrive;
        EXPECT_TRUE(console.RunLine("press #3"));
        EXPECT_EQ(late->text(), "came") << "judged before it came\n" << All();
        EXPECT_GE(frames, arriveAt);
        EXPECT_TRUE(console.Outstanding().empty()) << console.Outstanding();
    }
    EXPECT_EQ(PaymentPushes::Awaited(), 0);
    // Nothing answers: the whole bound, once.
    net.SendRequest(
        NetPoolHelper::CreateRequest(4, std::make_shared<com::tolvo::messages::ServerRequest>(1)));
    ASSERT_TRUE(net.encode());
    arriveAt = -1;
    frames = 0;
    EXPECT_FALSE(console.Settle());
    EXPECT_NEAR(frames, ClientConsole::kSettleSeconds * 30, 2);
    EXPECT_EQ(console.AnswersGivenUp(), 1);
    frames = 0;
    EXPECT_TRUE(console.Settle()) << "the answer given up on is not waited for again";
    EXPECT_LT(frames, 30);
    net.reset();
}

// The login walk on the same small screen: a step waits for its element to show on two frames in
// a row and for what it names, runs once, and never prints what is typed as a secret.
TEST_F(ConsoleScreen, TheLoginWalkActsOnceOnEachStepWhoseElementShows) {
    auto console = Console();
    bool ready = false;
    std::vector<std::string> walked;
    LoginWalk walk(
        {{"the form", "#name", {"type #name \"pw-42\"", "type #name \"Ann\""}, {true, false}},
         {"ok once ready", "#1", {"press {shown}"}, {}, [&ready] { return ready; }},
         {"a server row", "#server-*", {"press {shown}"}}},
        console, [&walked](const std::string& l) { walked.push_back(l); });
    // A remembered value the form filled in: typing replaces it, as a player clearing the field
    // would, so nothing is sent twice.
    name->set_value("Ann");
    // The form's field shows from the start: the first frame only notes it.
    EXPECT_EQ(walk.OnFrame(), "");
    EXPECT_EQ(walk.OnFrame(), "the form");
    EXPECT_EQ(name->value(), "Ann");
    // "Ok" waits for what it names; rows that are not there are skipped.
    EXPECT_EQ(walk.OnFrame(), "");
    // Once ready, the element is seen on two frames in a row again.
    ready = true;
    EXPECT_EQ(walk.OnFrame(), "");
    EXPECT_EQ(walk.OnFrame(), "ok once ready");
    EXPECT_EQ(heard, "Ok:click ");
    EXPECT_EQ(walk.OnFrame(), "");
    // A row named by a prefix: the first active one.
    auto row = Add("Row", panel, {900, 0, 0});
    row->AddComponent<widgets::Widget>()->set_elementId("server-7");
    row->AddComponent<widgets::BoxCollider>()->size = {100, 40};
    EXPECT_EQ(LoginWalk::Shown("#server-*"), "#server-7");
    EXPECT_EQ(LoginWalk::Shown("#server-"), "");
    EXPECT_EQ(walk.OnFrame(), "");
    EXPECT_EQ(walk.OnFrame(), "a server row");
    EXPECT_EQ(walk.Done(), (std::vector<std::string>{"the form", "ok once ready", "a server row"}));
    std::string all;
    for (const auto& l : walked) all += l + "\n";
    EXPECT_NE(all.find("> type #name \"Ann\""), std::string::npos) << all;
    EXPECT_NE(all.find("> type #name (hidden)"), std::string::npos) << all;
    EXPECT_EQ(all.find("pw-42"), std::string::npos) << all;
    EXPECT_NE(all.find("> press #server-7"), std::string::npos) << all;
}

}  // namespace
}  // namespace qx::client
