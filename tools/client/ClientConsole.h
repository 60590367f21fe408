#pragma once
// The client's --interactive prompt: lines read from a file descriptor without holding up the
// frames, and the commands run on the real screen stack through the widget toolkit's simulated
// touches, with what they did printed. Errors are printed and the prompt goes on.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/client/ClientCommands.h"

namespace engine {
class GameObject;
}

namespace qx::client {

using Print = std::function<void(const std::string& line)>;

// One line of input: its text, or a line longer than InputLines::kMaxLine, which is refused
// whole (only its length is kept).
struct InputLine {
    std::string text;
    size_t refusedBytes = 0;
    bool refused() const { return refusedBytes > 0; }
};

// Complete lines from a descriptor (standard input, a pipe), taken between frames: Poll never
// waits. A last line without its line break counts once the input has ended.
class InputLines {
  public:
    explicit InputLines(int fd) : fd_(fd) {}
    // What can be read now, split into lines (without "\n" or a trailing "\r").
    std::vector<InputLine> Poll();
    // The writer closed its end (or reading failed) and every line was handed out.
    bool Ended() const { return ended_ && pending_.empty() && !refusing_; }

    // A longer line is handed out as refused, none of its text kept.
    static constexpr size_t kMaxLine = 64 * 1024;

  private:
    void Split(std::vector<InputLine>& lines);

    int fd_;
    bool ended_ = false;
    std::string pending_;
    // Within an over-long line: its bytes so far, until its line break.
    bool refusing_ = false;
    size_t refusedSoFar_ = 0;
};

// The screen check on what shows now (webdisplay/ScreenCheck.h), named by the top screen's id:
// one "finding: ..." line each, then "check: N findings".
std::vector<std::string> ScreenCheckLines();
// A fade or a move that ends is playing on a shown object: the screen is not settled yet.
bool TweensPlaying();

class ClientConsole {
  public:
    struct Hooks {
        Print print;
        // Runs one frame of the game (the real clock in the client, a stepped one in tests).
        std::function<void()> frame;
        // Turns the printing of frames sent and read on or off ("trace on|off").
        std::function<void(bool)> trace;
        // The screens whose templates are still loading (default: the screen stack's).
        std::function<std::vector<int32_t>()> pending;
        // Holds the frames to the real clock's pace while on, however fast the client runs them
        // otherwise (--unpaced): a wait gives the servers, which keep the real clock, its time.
        std::function<void(bool)> paced;
    };
    explicit ClientConsole(Hooks hooks);

    // Runs one line; answers false once it asked to quit. Bad lines print "error: ...".
    bool RunLine(const std::string& line);
    bool Run(const ConsoleCommand& command);
    // Says that a line over InputLines::kMaxLine was not run.
    void Refuse(const InputLine& line);

    // Frames until everything the last input set going has come back and what is on screen
    // stayed the same for kQuietFrames frames: every request on the game connection answered and
    // every answer routed, every paid order's push back from the payment backend, every SDK answer
    // delivered, no template, screen or download still loading, no fade or move that plays once
    // still playing. At most `seconds` of game time (and a frame bound for a clock that stands
    // still); while something comes from outside the frames keep the real clock's pace, so an
    // answer that is late on a loaded machine is waited for, not outrun. A request whose answer
    // it waited the whole bound for is not waited for again. Answers whether it settled.
    bool Settle(double seconds = kSettleSeconds);
    // What keeps the client from settling now ("" when nothing does): the first of the above.
    std::string Outstanding() const;
    // How many times a settling ran out waiting for an answer (the dev world answers nothing to
    // some requests).
    int AnswersGivenUp() const { return answersGivenUp_; }
    // The screens of the stack, bottom to top, the top one marked.
    static std::string ScreensLine();
    // The screen dump of one screen of the stack (indented), none when it is not open.
    static std::optional<std::vector<std::string>> ScreenLines(int32_t id);

    // The path of names from the object's root to it, as a touch target names it.
    static std::string PathOf(const engine::GameObject& go);

    // A settling's bound in game time, and a frame's share of the game's clock for the bounds
    // counted in frames.
    static constexpr double kSettleSeconds = 10;
    static constexpr int kSettleFrames = 300;
    static constexpr int kQuietFrames = 3;

  private:
    void Say(const std::string& line) const {
        if (hooks_.print) hooks_.print(line);
    }
    void Touch(const ConsoleCommand& command);
    // Before a touch: frames while the tutorial holds the input, while the target is not
    // there yet and a screen is still coming (a lesson's next step opens a moment after the
    // last one), or while no camera draws it yet, `kSettleFrames` at most; so piped lines meet
    // the lesson as a person would.
    void AwaitInput(const std::string& target);
    // The escape key pressed and released over two frames: the notice overlay hands it to the
    // game manager, which asks the top screen's back-key state.
    void Back();
    // Game time runs on for `seconds`; with `until`, only until a line on screen holds it.
    void Wait(double seconds, const std::string& until);
    // Press, frames for that many real seconds, release on whoever took the press.
    void Hold(const ConsoleCommand& command);
    void Drag(const ConsoleCommand& command);
    void Goto(const std::string& list);
    void Dump(const std::optional<int32_t>& id);
    void DumpScene();
    void Check();
    // The crawl (ClientCrawl.cpp).
    void Crawl(int depth, int presses, const std::string& folder, int part = 1, int parts = 1);
    // What shows, drawn into `file` as a JPEG picture.
    void Draw(const std::string& file);
    // Frames until `seconds` of `clock` passed (or `done` holds), capped when the clock stands
    // still.
    void FramesFor(double seconds, const std::function<double()>& clock,
                   const std::function<bool()>& done = {});
    // After a touch: a screen that is still loading once the settling gave up, and the stack,
    // when it changed.
    void ReportStack(const std::string& before);
    std::vector<int32_t> Pending() const;
    struct CrawlState;
    // Presses the buttons of the top screen; answers false once the crawl lost its way back.
    bool CrawlScreen(CrawlState& state, int depth, const std::string& trail);
    // Leaves the screen opened over `home` by its own close, else the back key; says what failed.
    bool CrawlLeave(CrawlState& state, const std::string& home, const std::string& trail);
    void CrawlShot(CrawlState& state, const std::string& trail);
    // Back where the crawl began by the back key, then its presses from there to `home` again;
    // answers whether that is where they led.
    bool CrawlRewalk(CrawlState& state, const std::string& home);
    bool CrawlBackToStart(CrawlState& state);
    // Settles (Settle), then frames while what shows still changes within a moment of it (a
    // screen lays out its rows a few frames after its answer), a few rounds at most.
    void CrawlSettle(CrawlState& state);
    // The screen check once what plays once is over.
    void CrawlCheck(CrawlState& state);

    Hooks hooks_;
    // Whether a lesson screen stood when the last touch was made: its next step may come a
    // moment after.
    bool lessonAtLastTouch_ = false;
    // Whether the last goto list ran to its end; a running one may be between its screens.
    std::shared_ptr<bool> gotoFinished_;
    // The request (NetMgr::AskedAt) whose answer a settling ran out on last.
    uint64_t givenUp_ = 0;
    int answersGivenUp_ = 0;
};

// Orders paid whose push has not come back yet: the client told the payment backend of the order
// (main.cpp), which pays it out through the game server, whose push (the recharge record) is what
// a person sees change. A press that paid has not settled before it came.
class PaymentPushes {
  public:
    // A paid order told to the backend.
    static void Told();
    // The backend's answer to it: refused (or not reached), it pushes nothing.
    static void Answered(bool paidOut);
    // A recharge record heard on the game connection.
    static void Heard();
    static int Awaited();
    static void Reset();
    // The record the backend's push ends with.
    static constexpr int16_t kPushType = 422;
};

}  // namespace qx::client
