/*
 * Turns one typed line into a ConsoleCommand, or into a ConsoleError whose message can be shown as
 * it stands. ParseConsoleCommand first drops blank and comment lines, then takes "goto" aside with
 * its raw text, and hands any other line to SplitConsoleWords. The first word, in lower case, is
 * looked up in a table that gives its kind and how many words may follow. Only after that count
 * holds does a switch read the words by index, with the small number parsers checking form and
 * range. No state is kept between lines: the table is constant, and each call builds its own
 * command.
 */
#include "tools/client/ClientCommands.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>

namespace qx::client {

namespace {

using Kind = ConsoleCommand::Kind;

struct Verb {
    Kind kind;
    // The words after the verb: the least and the most (the text of "type" is one word).
    size_t least, most;
    // Thrown after "usage: " when the word count is wrong, and also when a word that must not be
    // empty is.
    const char* usage;
};

// Built once, at the first call. Keys must be lower case, since the typed verb is lowered before
// the lookup. Two words may share a kind ("click" and "press", "exit" and "quit"). "goto" has no
// row because ParseConsoleCommand handles it before it looks here, and "scene" is told apart from
// a screen id in the Dump case.
const std::map<std::string, Verb, std::less<>>& Verbs() {
    static const std::map<std::string, Verb, std::less<>> verbs = {
        {"dump", {Kind::Dump, 0, 1, "dump [SCREEN|scene]"}},
        {"screens", {Kind::Screens, 0, 0, "screens"}},
        {"check", {Kind::Check, 0, 0, "check"}},
        {"press", {Kind::Press, 1, 1, "press TARGET"}},
        {"click", {Kind::Press, 1, 1, "click TARGET"}},
        {"type", {Kind::Type, 2, 2, "type TARGET TEXT"}},
        {"longpress", {Kind::LongPress, 1, 1, "longpress TARGET"}},
        {"hold", {Kind::Hold, 2, 2, "hold TARGET SECONDS"}},
        {"drag", {Kind::Drag, 2, 2, "drag TARGET ONTO"}},
        {"back", {Kind::Back, 0, 0, "back"}},
        {"wait", {Kind::Wait, 1, 2, "wait SECONDS [TEXT]"}},
        {"trace", {Kind::Trace, 1, 1, "trace on|off"}},
        {"crawl", {Kind::Crawl, 2, 4, "crawl DEPTH PRESSES [FOLDER [PART/PARTS]]"}},
        {"draw", {Kind::Draw, 1, 1, "draw FILE"}},
        {"help", {Kind::Help, 0, 0, "help"}},
        {"quit", {Kind::Quit, 0, 0, "quit"}},
        {"exit", {Kind::Quit, 0, 0, "exit"}},
    };
    return verbs;
}

// Both the word splitter and the goto branch use this one set, so they agree on where a verb ends.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Seconds as a plain decimal number: digits with at most one point, above 0, at most `most`.
double ParseSeconds(const char* verb, const std::string& word, double most) {
    // The characters are checked first because from_chars would also read "inf", "nan" and
    // exponents such as "1e3". Here "2.5" and ".5" pass, while "1e3", "-1", "1.2.3" and a lone "."
    // do not.
    const bool plain =
        !word.empty() && std::count(word.begin(), word.end(), '.') <= 1 &&
        std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); }) &&
        std::all_of(word.begin(), word.end(),
                    [](unsigned char c) { return std::isdigit(c) || c == '.'; });
    double seconds = 0;
    if (plain) {
        // from_chars takes neither a sign nor blanks, and reads the C locale's point.
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), seconds);
        // Digits alone can still be out of a double's range; the 0 set here makes the check below
        // refuse them.
        if (ec != std::errc() || end != word.data() + word.size()) seconds = 0;
    }
    if (!plain || !std::isfinite(seconds))
        throw ConsoleError(std::string(verb) + ": '" + word + "' is not a number of seconds");
    if (seconds <= 0) throw ConsoleError(std::string(verb) + ": the seconds must be more than 0");
    // The bound itself is allowed: with 60 as `most`, "60" passes and "60.5" does not. The cast
    // keeps the message at "60" rather than "60.000000".
    if (seconds > most)
        throw ConsoleError(std::string(verb) + ": at most " +
                           std::to_string(static_cast<int>(most)) + " seconds at a time");
    return seconds;
}

// A whole number from 1 to `most`.
int ParseCount(const char* what, const std::string& word, int most) {
    int n = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    // The test on `end` refuses trailing characters, so "3x" fails although from_chars reads the
    // 3. A number too large for an int shows in `ec`.
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || n < 1 || n > most)
        throw ConsoleError(std::string("crawl: ") + what + " '" + word + "' is not 1 to " +
                           std::to_string(most));
    return n;
}

// "PART/PARTS": which share of the first screen's buttons a crawl takes.
std::pair<int, int> ParsePart(const std::string& word) {
    // For "2/4" the slash is at 1, which leaves "2" before it and "4" after it. Only the first
    // slash splits: "2/4/8" leaves "4/8", which is no whole number and is refused.
    const size_t slash = word.find('/');
    int part = 0, parts = 0;
    const auto whole = [](std::string_view s, int& n) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        return !s.empty() && ec == std::errc() && end == s.data() + s.size();
    };
    if (slash == std::string::npos || !whole(std::string_view(word).substr(0, slash), part) ||
        !whole(std::string_view(word).substr(slash + 1), parts))
        throw ConsoleError("crawl: part '" + word + "' is not PART/PARTS (as 2/4)");
    // Checked before the part, since it is the part's upper bound: "1/0" is blamed on its parts,
    // "3/2" on its part.
    if (parts < 1 || parts > kMaxCrawlParts)
        throw ConsoleError("crawl: parts '" + std::to_string(parts) + "' is not 1 to " +
                           std::to_string(kMaxCrawlParts));
    if (part < 1 || part > parts)
        throw ConsoleError("crawl: part '" + std::to_string(part) + "' is not 1 to " +
                           std::to_string(parts));
    return {part, parts};
}

int32_t ParseScreenId(const std::string& word) {
    int32_t id = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), id);
    // Ids start at 1; 0, negative numbers and those beyond 32 bits are refused.
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || id <= 0)
        throw ConsoleError("dump: '" + word + "' is not a screen id");
    return id;
}

}  // namespace

// A quote opens a quoted word only as the word's first character: ab"c d" gives the two words ab"c
// and d". Outside quotes a backslash is an ordinary character. A pair of quotes with nothing
// between gives an empty word, which counts as an argument, so callers must check for it where it
// makes no sense.
std::vector<std::string> SplitConsoleWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] != '"') {
            while (i < line.size() && !IsBlank(line[i])) word += line[i++];
            words.push_back(std::move(word));
            continue;
        }
        const size_t open = i++;
        bool closed = false;
        while (i < line.size()) {
            const char c = line[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                word += c;
                continue;
            }
            // A backslash that ends the line has nothing to escape; `closed` stays false and the
            // line is reported as an unclosed quote.
            if (i >= line.size()) break;
            const char e = line[i++];
            if (e == 'n')
                word += '\n';
            else if (e == '"' || e == '\\')
                word += e;
            else
                throw ConsoleError(std::string("unknown escape \\") + e +
                                   " (\\\" \\\\ \\n are known)");
        }
        if (!closed)
            throw ConsoleError("the quote at column " + std::to_string(open + 1) +
                               " is not closed");
        // Here `i` is the index just past the closing quote, which equals that quote's column
        // counted from 1: for "ab"c it is 4.
        if (i < line.size() && !IsBlank(line[i]))
            throw ConsoleError("a blank must follow the quote closed at column " +
                               std::to_string(i));
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<ConsoleCommand> ParseConsoleCommand(std::string_view line) {
    const auto first = std::find_if_not(line.begin(), line.end(), IsBlank);
    // Only a "#" that comes first makes a comment, so a target such as #id later in the line is
    // untouched.
    if (first == line.end() || *first == '#') return std::nullopt;
    // A goto list is JSON with quotes of its own: the rest of the line is taken as it stands.
    {
        const auto verbEnd = std::find_if(first, line.end(), IsBlank);
        std::string verb(first, verbEnd);
        // The unsigned char matters: tolower is undefined for the negative values a plain char may
        // hold.
        std::transform(verb.begin(), verb.end(), verb.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (verb == "goto") {
            // With nothing but blanks after the verb, `begin` is already the line's end, and the
            // usage error follows.
            auto begin = std::find_if_not(verbEnd, line.end(), IsBlank);
            auto end = line.end();
            while (end != begin && IsBlank(*(end - 1))) --end;
            if (begin == end) throw ConsoleError("usage: goto LIST");
            ConsoleCommand command;
            command.kind = Kind::Goto;
            command.text = std::string(begin, end);
            return command;
        }
    }
    // Yields at least one word, because a non-blank character was found above; front() and the
    // subtraction for `args` rely on it.
    auto words = SplitConsoleWords(line);
    std::string verb = words.front();
    std::transform(verb.begin(), verb.end(), verb.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto found = Verbs().find(verb);
    if (found == Verbs().end())
        throw ConsoleError("unknown command '" + words.front() + "' (try 'help')");
    const Verb& v = found->second;
    const size_t args = words.size() - 1;
    // The switch below indexes `words` on the strength of this check. "crawl 2 50" has 2 arguments
    // and passes; words[3] and words[4] are read only after a further look at `args`.
    if (args < v.least || args > v.most) throw ConsoleError(std::string("usage: ") + v.usage);
    ConsoleCommand command;
    command.kind = v.kind;
    switch (v.kind) {
        case Kind::Dump:
            // A plain "dump" leaves screenId empty, which means all that is on screen.
            if (args == 1 && words[1] == "scene")
                command.kind = Kind::DumpScene;
            else if (args == 1)
                command.screenId = ParseScreenId(words[1]);
            break;
        case Kind::Press:
        case Kind::LongPress:
        case Kind::Type:
        case Kind::Hold:
        case Kind::Drag:
            command.target = words[1];
            // A quoted empty word passes the count but names nothing.
            if (command.target.empty()) throw ConsoleError(std::string("usage: ") + v.usage);
            // Unlike the target, the text may be empty.
            if (v.kind == Kind::Type) command.text = words[2];
            if (v.kind == Kind::Hold)
                command.seconds = ParseSeconds("hold", words[2], kMaxConsoleHold);
            if (v.kind == Kind::Drag) {
                command.onto = words[2];
                if (command.onto.empty()) throw ConsoleError(std::string("usage: ") + v.usage);
            }
            break;
        case Kind::Wait:
            command.seconds = ParseSeconds("wait", words[1], kMaxConsoleWait);
            if (args == 2) {
                command.text = words[2];
                // An empty text must not get through: the console takes it as a wait with no text
                // at all.
                if (command.text.empty()) throw ConsoleError(std::string("usage: ") + v.usage);
            }
            break;
        case Kind::Trace:
            if (words[1] != "on" && words[1] != "off")
                throw ConsoleError(std::string("usage: ") + v.usage);
            command.on = words[1] == "on";
            break;
        case Kind::Crawl:
            command.depth = ParseCount("depth", words[1], kMaxCrawlDepth);
            command.presses = ParseCount("presses", words[2], kMaxCrawlPresses);
            if (args >= 3) command.text = words[3];
            // Without this word the command keeps its default of part 1 of 1, the whole crawl.
            if (args == 4) std::tie(command.part, command.parts) = ParsePart(words[4]);
            break;
        case Kind::Draw:
            command.text = words[1];
            break;
        // DumpScene and Goto have no row in the table and do not arrive here; they are listed so
        // that the switch names each kind.
        case Kind::DumpScene:
        case Kind::Goto:
        case Kind::Screens:
        case Kind::Check:
        case Kind::Back:
        case Kind::Help:
        case Kind::Quit:
            break;
    }
    return command;
}

// The console prints this line by line, cutting at each line break. The bounds 60 and 3600 are
// written out in the text, so a change to kMaxConsoleHold or kMaxConsoleWait has to be made here
// too, as does a new row in the verb table.
std::string ConsoleHelp() {
    return "commands (one a line; TARGET is #ELEMENT-ID or a path of object names from the\n"
           "root, as the dump shows them: "
           "GameStart/Screens/NoticeScene/MainUI/BottomBar/Function1010):\n"
           "  dump [SCREEN]     what is on screen, or one screen of the stack\n"
           "  dump scene        the 3D objects of the scene (roles, tanks, models)\n"
           "  check             the screen looked over for texts and buttons a player\n"
           "                    cannot read: one 'finding:' line each\n"
           "  screens           the screens of the stack, bottom to top\n"
           "  press TARGET      click it (also: click)\n"
           "  type TARGET TEXT  click the input field there and type; quote text with blanks,\n"
           "                    \"\\n\" in quotes submits the field\n"
           "  longpress TARGET  press and hold\n"
           "  hold TARGET SECONDS\n"
           "                    press, keep it held that long while frames run, release\n"
           "                    (at most 60)\n"
           "  drag TARGET ONTO  drag TARGET over frames and drop it on ONTO\n"
           "  goto LIST         run a goto list (the rest of the line: its JSON, or its\n"
           "                    enciphered form) as a server record's list runs\n"
           "  back              the back key (what the top screen does with it)\n"
           "  wait SECONDS [TEXT]\n"
           "                    let game time run on (at most 3600); with TEXT, only until a\n"
           "                    line on screen holds it\n"
           "  trace on|off      print the frames sent and read (off at the start)\n"
           "  crawl DEPTH PRESSES [FOLDER [PART/PARTS]]\n"
           "                    press every button of what shows and of each screen it\n"
           "                    opens, DEPTH screens deep, PRESSES presses at most; check\n"
           "                    each screen, draw it into FOLDER, leave it by its close;\n"
           "                    with PART/PARTS only that share of the first screen's\n"
           "                    buttons (dealt out in turn), so parts run side by side\n"
           "  draw FILE         what shows, drawn as a person sees it, into FILE (JPEG)\n"
           "  help              this text\n"
           "  quit              leave (also: exit; the end of input leaves too)\n";
}

}  // namespace qx::client
