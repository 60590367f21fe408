// The developer overlays on the headless immediate-mode GUI: the log console with its counts,
// filters, selection and bound, the pages, the frame rate, and the memory bar's text. Buttons
// are pressed with the GUI's own pointer at the place the last pass drew them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "ui/toolkit/debug/DebugGui.h"
#include "ui/toolkit/debug/RuntimeProfiler.h"

namespace qx {
namespace {

using engine::Ref;
using Kind = DebugGui::Kind;

// A fixed step keeps the frame rate and the timing of the GUI passes independent of the machine's
// real speed.
constexpr float kFrame = 1.0f / 30;

void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(kFrame);
}

struct DebugWindowTest : ::testing::Test {
    Ref<RuntimeProfiler> profiler;
    void SetUp() override {
        // The flag has to be set before the first frame: with it off a pass draws nothing, and the
        // tests find their buttons among the items of the last pass.
        profiler = RuntimeProfiler::instance();
        profiler->isRunProfiler = true;
        Frames();
    }
    // Presses a button or toggle of the last pass and lets the press arrive.
    void Press(Kind kind, const std::string& text) {
        // The click looks the control up by kind and exact caption in the last pass, so a caption
        // that has changed since then is not found. The press takes effect in the frames that
        // follow, not in the call.
        ASSERT_TRUE(DebugGui::Click(kind, text)) << "not drawn: " << text;
        Frames(4);
    }
    // The button's caption holds the current frame rate, so it is built from fps() at the moment
    // of the press. The same caption closes the large window again.
    void Expand() {
        Press(Kind::Button, "FPS:" + std::to_string(profiler->fps()));
        ASSERT_TRUE(profiler->expanded());
    }
    // Gives the drawn messages in drawing order. Just labels beginning with "msg " count, so a
    // test that uses this has to log with that prefix to tell its messages from the other labels.
    static std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& item : DebugGui::Items())
            if (item.kind == Kind::Label && item.text.rfind("msg ", 0) == 0)
                out.push_back(item.text);
        return out;
    }
    // Compares red, green and blue; alpha is ignored.
    static bool SameColor(engine::Color a, engine::Color b) {
        return a.r == b.r && a.g == b.g && a.b == b.b;
    }
};

TEST_F(DebugWindowTest, TheSmallWindowOpensTheLargeOneAndBack) {
    EXPECT_EQ(RuntimeProfiler::instance(), profiler) << "one window";
    EXPECT_EQ(profiler->gameObject().name(), "RuntimeProfilerobj");
    EXPECT_EQ(DebugGui::Texts(Kind::Window), std::vector<std::string>{"DEBUGGER"});
    Expand();
    EXPECT_EQ(DebugGui::Texts(Kind::Window), std::vector<std::string>{"RuntimeProfiler"});
    EXPECT_FLOAT_EQ(profiler->windowSize().x, 1700);
    EXPECT_FLOAT_EQ(profiler->windowSize().y, 800);
    EXPECT_FLOAT_EQ(profiler->windowPos().x, 150) << "the window keeps its place";
    // Items belong to the last pass, so finding the page buttons shows that the large window
    // really was drawn and not just that the expanded flag was set.
    for (const char* page : {"Console", "Memory", "System", "Screen", "Quality", "Environment"})
        EXPECT_TRUE(DebugGui::Find(Kind::Button, page)) << page;
    Press(Kind::Button, "System");
    EXPECT_EQ(profiler->page(), RuntimeProfiler::DebugType::System);
    // The number itself depends on the machine, so the label is matched by its prefix.
    const auto labels = DebugGui::Texts(Kind::Label);
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const std::string& l) { return l.rfind("处理器数量：", 0) == 0; }));
    // The open page's button is white, while the button of a page that is not open is dimmed to
    // 0.5.
    EXPECT_TRUE(SameColor(DebugGui::Find(Kind::Button, "System")->color, engine::Color::white()));
    EXPECT_FLOAT_EQ(DebugGui::Find(Kind::Button, "Console")->color.r, 0.5f);
    Press(Kind::Button, "FPS:" + std::to_string(profiler->fps()));
    EXPECT_FALSE(profiler->expanded());
    EXPECT_FLOAT_EQ(profiler->windowSize().x, 130);

    profiler->isRunProfiler = false;
    Frames();
    EXPECT_TRUE(DebugGui::Items().empty()) << "nothing drawn unless the carrier runs it";
}

TEST_F(DebugWindowTest, TheTopStripDragsEitherWindowAndItStaysWhereItWasLeft) {
    // The large window is opened after the small one has been moved, so its start is read anew in
    // each round and the checks compare the shift, not fixed places.
    for (bool large : {false, true}) {
        if (large) Expand();
        const engine::Vector2 before = profiler->windowPos();
        const char* title = large ? "RuntimeProfiler" : "DEBUGGER";
        ASSERT_TRUE(DebugGui::Drag(Kind::Window, title, engine::Vector2(60, 45))) << title;
        Frames(6);
        EXPECT_FLOAT_EQ(profiler->windowPos().x, before.x + 60) << title;
        EXPECT_FLOAT_EQ(profiler->windowPos().y, before.y + 45) << title;
        // The stored position and the drawn rectangle are separate values; both have to follow the
        // drag.
        EXPECT_FLOAT_EQ(DebugGui::Find(Kind::Window, title)->min.x, before.x + 60) << title;
    }
}

TEST_F(DebugWindowTest, CountsPerLevelColourTheFrameRateButtonUntilCleared) {
    for (int i = 0; i < 3; ++i) engine::Debug::LogWarning("msg warning " + std::to_string(i));
    engine::Debug::LogError("msg error");
    // Assert and exception go straight to the handler, which lets the test choose the log type.
    profiler->LogHandler("msg assert", "trace", engine::LogType::Assert);
    profiler->LogHandler("msg exception", "", engine::LogType::Exception);
    // Messages of this thread are counted at once, with no frame in between. The assert is the one
    // Fatal, and the exception joins LogError's message to make 2 under Error.
    EXPECT_EQ(profiler->count("Info"), 0);
    EXPECT_EQ(profiler->count("Warning"), 3);
    EXPECT_EQ(profiler->count("Error"), 2);
    EXPECT_EQ(profiler->count("Fatal"), 1);
    EXPECT_TRUE(SameColor(profiler->fpsColor(), {1, 0, 0, 1})) << "red wins over yellow";
    EXPECT_EQ(profiler->logs().back().type, "Error") << "an exception lists as an error";
    // Entries keep their arrival order: warnings at 0 to 2, the error at 3, the assert at 4 and
    // the exception at 5.
    EXPECT_EQ(profiler->logs()[4].type, "Fatal");
    EXPECT_EQ(profiler->logs().front().time.size(), 8u) << "HH:mm:ss";
    // Draws a pass with the new messages before Expand looks for its button.
    Frames();
    Expand();
    const auto* fatal = DebugGui::Find(Kind::Label, "msg assert");
    ASSERT_TRUE(fatal);
    EXPECT_TRUE(SameColor(fatal->color, {1, 0, 0, 1})) << "fatal in red";
    EXPECT_TRUE(
        SameColor(DebugGui::Find(Kind::Label, "msg warning 0")->color, RuntimeProfiler::kYellow));
    // A filter's caption carries its level's count, so it changes with each message of that level.
    EXPECT_TRUE(DebugGui::Find(Kind::Toggle, "Warning [3]"));
    Press(Kind::Button, "Clear");
    for (const char* level : {"Info", "Warning", "Error", "Fatal"})
        EXPECT_EQ(profiler->count(level), 0) << level;
    EXPECT_TRUE(profiler->logs().empty());
    EXPECT_TRUE(SameColor(profiler->fpsColor(), engine::Color::white()));
}

TEST_F(DebugWindowTest, AFilterHidesItsLevelButKeepsCountingAndClearEmptiesTheDetail) {
    engine::Debug::Log("msg info");
    engine::Debug::LogWarning("msg warn");
    Frames();
    Expand();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"msg info", "msg warn"}));
    // After this press the toggle is off; the message logged next has to raise the count to 2 and
    // still stay out of the list.
    Press(Kind::Toggle, "Warning [1]");
    EXPECT_EQ(Messages(), std::vector<std::string>{"msg info"});
    engine::Debug::LogWarning("msg warn 2");
    Frames();
    EXPECT_EQ(profiler->count("Warning"), 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"msg info"});

    // The row toggle of the first message selects it; its detail shows below.
    const auto& items = DebugGui::Items();
    // Row toggles are told from the level filters by having no caption; the first one drawn
    // belongs to log index 0.
    auto row = std::find_if(items.begin(), items.end(),
                            [](const auto& i) { return i.kind == Kind::Toggle && i.text.empty(); });
    ASSERT_NE(row, items.end());
    ASSERT_TRUE(DebugGui::Click(Kind::Toggle, ""));
    Frames(4);
    EXPECT_EQ(profiler->currentLogIndex(), 0);
    EXPECT_TRUE(DebugGui::Find(Kind::Label, "\r\n\r\n"));
    Press(Kind::Button, "Clear");
    // -1 means no selection. Clear has to reset it, since the index would otherwise point into an
    // emptied list.
    EXPECT_EQ(profiler->currentLogIndex(), -1);
    EXPECT_FALSE(DebugGui::Find(Kind::Label, "\r\n\r\n")) << "the detail pane is empty";
}

TEST_F(DebugWindowTest, TheLogKeepsTheNewestMessagesUpToItsBound) {
    // Five messages too many push out m0 to m4, so m5 becomes the oldest. The counter is not tied
    // to the list and ends five above its size.
    const size_t total = RuntimeProfiler::kMaxLogs + 5;
    for (size_t i = 0; i < total; ++i)
        profiler->LogHandler("m" + std::to_string(i), "", engine::LogType::Log);
    EXPECT_EQ(profiler->logs().size(), RuntimeProfiler::kMaxLogs);
    EXPECT_EQ(profiler->logs().front().message, "m5");
    EXPECT_EQ(profiler->count("Info"), static_cast<int32_t>(total)) << "counts count them all";
}

TEST_F(DebugWindowTest, MessagesOfOtherThreadsArriveOnTheNextFrame) {
    const size_t before = profiler->logs().size();
    // The join makes sure the worker has finished logging, so the unchanged size proves that its
    // message is waiting for the frame and is not merely late.
    std::thread([] { engine::Debug::LogWarning("from a worker"); }).join();
    EXPECT_EQ(profiler->logs().size(), before);
    Frames();
    ASSERT_EQ(profiler->logs().size(), before + 1);
    EXPECT_EQ(profiler->logs().back().message, "from a worker");
}

TEST_F(DebugWindowTest, FramesPerSecondOfTheLastFullSecond) {
    // Destroying the shared window makes instance() build a new one, so frames stepped earlier
    // don't count into the measured second.
    engine::DestroyImmediate(Ref<engine::GameObject>(&profiler->gameObject()));
    profiler = RuntimeProfiler::instance();
    // 58 frames take 1.02 s, which is 56.86 frames per second and shows as 57; cutting the
    // fraction off would give 56. The 59 steps last about 1.04 s, enough to complete one full
    // second.
    const float dt = 1.02f / 58;
    for (int i = 0; i < 59; ++i) engine::Loop::Step(dt);
    EXPECT_EQ(profiler->fps(), 57);
}

TEST_F(DebugWindowTest, TheQualityCaptionMarksTheLowestAndHighestLevels) {
    // Names and level are shared static values that can be written through the returned
    // references; setting them here frees the captions from the real quality settings.
    RuntimeProfiler::QualityNames() = {"Low", "Mid", "High"};
    struct Case {
        int level;
        const char* caption;
    };
    // The lowest and the highest level get a mark in brackets, the one between them gets none.
    for (Case c : {Case{0, "图形质量：Low [最低]"}, Case{1, "图形质量：Mid"},
                   Case{2, "图形质量：High [最高]"}}) {
        RuntimeProfiler::QualityLevel() = c.level;
        EXPECT_EQ(RuntimeProfiler::QualityCaption(), c.caption);
    }
    RuntimeProfiler::QualityLevel() = 0;
    Expand();
    Press(Kind::Button, "Quality");
    Press(Kind::Button, "提升一级图形质量");
    EXPECT_EQ(RuntimeProfiler::QualityLevel(), 1);
    // The first press goes from 1 to 0; the second finds the lowest level and has to leave it
    // there.
    Press(Kind::Button, "降低一级图形质量");
    Press(Kind::Button, "降低一级图形质量");
    EXPECT_EQ(RuntimeProfiler::QualityLevel(), 0) << "not below the lowest";
}

TEST(ProfilerBarTest, TheBarShowsSizesAndTheFrameRateWithOneDecimal) {
    constexpr int64_t MiB = 1024 * 1024;
    // In the order total, used, free: 300.5 + 211.5 = 512 MiB. Sizes print with two decimals,
    // while 29.72 frames per second are cut to 29.7.
    QXProfilerGUI::Memory m{512 * MiB, 300 * MiB + MiB / 2, 211 * MiB + MiB / 2};
    EXPECT_EQ(QXProfilerGUI::GetProfileInfo(m, 29.72f),
              "Total:[512.00MB] Used:[300.50MB] Free:[211.50MB] FPS:[29.7]");
    auto go = engine::GameObject::Create("bar");
    go->AddComponent<QXProfilerGUI>();
    Frames();
    // The whole list is compared, so this also requires that no debugger window is drawn in the
    // same pass.
    EXPECT_EQ(DebugGui::Texts(Kind::Window), std::vector<std::string>{"QX-GUI"});
    ASSERT_TRUE(DebugGui::Find(Kind::Button, "GC"));
    const auto labels = DebugGui::Texts(Kind::Label);
    ASSERT_EQ(labels.size(), 1u);
    // The live numbers vary from run to run, so just the start of the text is fixed.
    EXPECT_EQ(labels[0].rfind("Total:[", 0), 0u);
}

}  // namespace
}  // namespace qx
