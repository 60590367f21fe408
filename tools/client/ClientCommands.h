#pragma once
// The commands a person types at the client's --interactive prompt, one a line:
//   dump [SCREEN]          what is on screen (or one screen of the stack), as the screen dump
//   dump scene             the scene's 3D objects (roles, tanks, models), as the scene dump
//   screens                the screens of the stack, bottom to top
//   check                  the screen as the web page draws it, looked over for what keeps it
//                          from being read: one line "finding: SCREEN | PATH | KIND | DETAIL"
//                          each (webdisplay/ScreenCheck.h), then "check: N findings"
//   press TARGET           a click on an element ("#id") or an object path
//                          from the root, as the dump names the objects
//                          ("GameStart/Screens/NoticeScene/MainUI/BottomBar/Function1010")
//   type TARGET TEXT       a click on an input field there, then the text typed into it
//   longpress TARGET       a long press
//   hold TARGET SECONDS    press, hold for that long (real time, frames running), release
//   drag TARGET ONTO       press on TARGET, move over frames onto ONTO's centre, release
//   goto LIST              a goto list (the rest of the line: its JSON, or its enciphered form)
//                          run as a server record's list is
//   back                   the back key (escape), as the device's back button gives it
//   wait SECONDS [TEXT]    game time runs on for that long, or with TEXT until a line of the
//                          screen dump holds it
//   trace on|off           the frames sent and read printed, or not (off at the start)
//   crawl DEPTH PRESSES [FOLDER [PART/PARTS]]
//                          every button a person can press on what shows, one at a time, and
//                          on each screen that opens, DEPTH screens deep and PRESSES presses
//                          at most: each screen reached is checked (and drawn into FOLDER) and
//                          left by its own close, back where it was (ClientCrawl.cpp); PART of
//                          PARTS takes only its share of the first screen's buttons, dealt out
//                          in turn, and never presses another part's
//   help, quit
// Words are split at blanks; a word in double quotes may hold blanks and the escapes \" \\ \n
// (\n submits a field). "#" at the start of a line makes it a comment.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qx::client {

struct ConsoleCommand {
    enum class Kind {
        Dump,
        DumpScene,
        Screens,
        Check,
        Press,
        Type,
        LongPress,
        Hold,
        Drag,
        Goto,
        Back,
        Wait,
        Trace,
        Crawl,
        Draw,
        Help,
        Quit
    };
    Kind kind = Kind::Help;
    std::string target;               // press, type, longpress, hold, drag
    std::string onto;                 // drag
    std::string text;                 // type; goto: the list; wait: what ends it; draw: file
    double seconds = 0;               // wait, hold
    bool on = false;                  // trace
    std::optional<int32_t> screenId;  // dump SCREEN
    int depth = 0, presses = 0;       // crawl; its folder in `text`
    int part = 1, parts = 1;          // crawl: its share of the first screen's buttons
};

// A line that is no command; the message says what is wrong.
class ConsoleError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The words of a line: blanks split them, double quotes keep blanks and take \" \\ \n. Throws
// ConsoleError for an unclosed quote or an unknown escape.
std::vector<std::string> SplitConsoleWords(std::string_view line);

// None for a blank or comment line. Throws ConsoleError.
std::optional<ConsoleCommand> ParseConsoleCommand(std::string_view line);

// The longest wait one command may ask for.
inline constexpr double kMaxConsoleWait = 3600;
// The longest hold.
inline constexpr double kMaxConsoleHold = 60;
// The deepest and longest crawl.
inline constexpr int kMaxCrawlDepth = 6;
inline constexpr int kMaxCrawlPresses = 5000;
// The most parts one crawl is split into.
inline constexpr int kMaxCrawlParts = 32;

std::string ConsoleHelp();

}  // namespace qx::client
