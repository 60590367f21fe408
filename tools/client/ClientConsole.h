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

    // Frames until what is on screen stays the same from one frame to the next, no screen asked
    // for is still loading its template and no overlay is loading (with `network`, also until no
    // request or answer waits in the network queues), `maxFrames` at most; answers whether it
    // settled.
    bool Settle(int maxFrames = kSettleFrames, bool network = false);
    // Frames while a request is queued or still unanswered (the server's answer is on its way),
    // three seconds of the real clock and `maxFrames` at most; answers whether it waited.
    bool AwaitAnswer(int maxFrames = std::numeric_limits<int>::max());
    // The screens of the stack, bottom to top, the top one marked.
    static std::string ScreensLine();
    // The screen dump of one screen of the stack (indented), none when it is not open.
    static std::optional<std::vector<std::string>> ScreenLines(int32_t id);

    // The path of names from the object's root to it, as a touch target names it.
    static std::string PathOf(const engine::GameObject& go);

    static constexpr int kSettleFrames = 300;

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
    // Settles, and while a request is still unanswered (a screen asks for its data as it opens)
    // goes on settling for a few seconds of the real clock, so what is checked has its data.
    void CrawlSettle(CrawlState& state);
    // Frames while a request is queued or unanswered, a few times the slowest answer yet at most.
    bool CrawlAwait(CrawlState& state);
    // The screen check once what plays once is over.
    void CrawlCheck(CrawlState& state);

    Hooks hooks_;
    // Whether a lesson screen stood when the last touch was made: its next step may come a
    // moment after.
    bool lessonAtLastTouch_ = false;
    // Whether the last goto list ran to its end; a running one may be between its screens.
    std::shared_ptr<bool> gotoFinished_;
};

}  // namespace qx::client
