// The crawl: what a person finds pressing every button the screens show, one at a time. Each
// press that opens a screen has it checked as "check" would, drawn into the crawl's folder, its
// own buttons crawled in turn, and then left by its own close; back where it was, the next button
// is pressed. What a person would be stuck on is said as a finding, in the check's form:
// - "no way out": nothing on the screen closes it, only the device's back key;
// - "close does not close": its close or back button leaves it open (the back key did);
// - "stuck": neither closes it; the crawl ends there;
// - "changes nothing": a press after which the screen and the stack read as before (a window's
//   back, which catches stray touches, a tab already chosen, a button shown disabled, a press on
//   a screen whose text field stands empty (a send waits for the typing) and a press that started
//   an animation or raised a floating hint aside);
// - "not served": a press the dev world answered with its warning that it does not serve what
//   was asked: the screen sends a request the world has no answer for.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "protocol/WarningResponse.h"
#include "render/CameraRender.h"
#include "render/Jpeg.h"
#include "tools/client/ClientConsole.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/ScreenDump.h"
#include "widgets/Tween.h"

namespace qx::client {

struct ClientConsole::CrawlState {
    int budget = 0;
    int presses = 0;
    int screens = 0;
    int findings = 0;
    std::string folder;
    std::map<std::string, int> refused;  // presses the toolkit did not deliver, by its reason
    // Each button once: the HUD's, seen over every screen, are pressed from the first.
    std::set<std::string> pressed;
    // The buttons refused, each counted once.
    std::set<std::string> unpressed;
    // The warnings the server answered with since the last press.
    std::vector<std::string> warnings;
    // The floating hints raised since the last press.
    int hints = 0;
    // Its share of the first screen's buttons: those of the first screen are pressed from it only
    // (the HUD's show over many screens), those dealt to another part not at all.
    int part = 1, parts = 1;
    std::set<std::string> first, others;
    // Where it began, and the presses from there that opened the screen crawled now: the way
    // back to it when a press took the player elsewhere.
    std::string start;
    std::vector<std::string> route;
    int rewalks = 0;
    // Where its time went.
    int frames = 0, checkFrames = 0;
    std::chrono::steady_clock::duration settling{}, checking{}, drawing{}, reading{};
    // The screens on top while a settling ran all its rounds: what changes on them for good
    // costs every press there its frames.
    std::map<std::string, int> restless;
};

namespace {

std::string TopScreen() {
    if (!SceneMgr::HasInstance() || SceneMgr::Instance().OpenScreens().empty()) return "(none)";
    return std::to_string(SceneMgr::Instance().TopSceneId());
}

struct Button {
    // Its path of names; a copy of a row or tab made from one template (the same path) is
    // told by its place among them: "PATH [2]".
    std::string path, name, sprite;
    // A window's back takes the touches that miss what is on it: pressed, it rightly does nothing.
    bool back = false;
    // A toggle already on (the chosen tab): pressed again, it rightly does nothing.
    bool chosen = false;
    // Its object's instance id.
    int id = 0;
    // The depth of the camera that draws it: each screen has its own.
    float camera = 0;
};

// A way out may show a while after the screen stood still: it is looked for every few frames
// over a few seconds of game time.
constexpr int kWayOutFrames = 90, kWayOutLook = 10;

// The objects of the buttons their screens show disabled, drawn grey for it: the trigger's caption
// (or icon) is its own element.
std::set<int> DisabledButtons() {
    std::set<int> disabled;
    for (const auto& trigger : engine::FindObjectsOfType<QXUIEventTrigger>()) {
        if (trigger->State() != QXUITriggerState::ShowButDisable) continue;
        auto table = trigger->RefData();
        if (table && (table->GetEngineElementSceneObject(QXUIEventTrigger::kLabel) ||
                      table->GetEngineElementSceneObject(QXUIEventTrigger::kIcon)))
            disabled.insert(trigger->gameObject().GetInstanceID());
    }
    return disabled;
}

// Whether the object is a text field.
bool IsField(int id) {
    for (const auto& field : engine::FindObjectsOfType<widgets::Input>())
        if (field->gameObject().GetInstanceID() == id) return true;
    return false;
}

// Of the copies made from one template (a list's rows, a bar's tabs) a person tries a few.
constexpr int kCopies = 8;

// What a person can press now: every shown widget with an enabled collider, on the stage, smaller
// than the stage (a blocker under a dialog is no button), in the dump's order, the copies of one
// path told apart by their place (the first kCopies of them).
std::vector<Button> Pressable() {
    const webdisplay::ViewState view = webdisplay::CaptureView();
    const float w = static_cast<float>(view.width) / 2, h = static_cast<float>(view.height) / 2;
    const webdisplay::ViewRect stage{-w, -h, w, h};
    std::vector<Button> out;
    std::vector<std::string> stack;
    std::map<std::string, int> copies;
    for (const auto& n : view.nodes) {
        stack.resize(static_cast<size_t>(std::max(0, n.indent)));
        const std::string path = stack.empty() ? n.name : stack.back() + "/" + n.name;
        stack.push_back(path);
        if (!n.box || n.collider != 1 || n.alpha <= 0.01f) continue;
        const float cx = (n.rect.x0 + n.rect.x1) / 2, cy = (n.rect.y0 + n.rect.y1) / 2;
        if (cx < -w || cx > w || cy < -h || cy > h) continue;
        if ((n.rect.x1 - n.rect.x0) * (n.rect.y1 - n.rect.y0) >= 0.9f * 4 * w * h) continue;
        webdisplay::ViewRect shown = n.rect;
        if (n.clipped)
            shown = {std::max(shown.x0, n.clip.x0), std::max(shown.y0, n.clip.y0),
                     std::min(shown.x1, n.clip.x1), std::min(shown.y1, n.clip.y1)};
        // A widget that draws nothing over half the stage and more catches the touches that
        // miss its screen's buttons (a frame's plain back on a screen wider than it): no button.
        const float cut = std::max(0.0f, std::min(shown.x1, w) - std::max(shown.x0, -w)) *
                          std::max(0.0f, std::min(shown.y1, h) - std::max(shown.y0, -h));
        const bool catcher = n.kind == "Widget" && cut >= 0.5f * 4 * w * h;
        const int copy = ++copies[path];
        if (copy > kCopies) continue;
        out.push_back({copy == 1 ? path : path + " [" + std::to_string(copy) + "]", n.name,
                       n.sprite, catcher || webdisplay::WindowBack(n, shown, stage),
                       n.line.find(" toggle=on") != std::string::npos, n.id, n.cameraDepth});
    }
    return out;
}

// Whether the object drawn by the camera at `depth` is of that screen (a widget of the screen
// over it, a dialog's shade, lies over its buttons by design).
bool OfScreen(const engine::GameObject& go, float depth) {
    for (const auto& n : webdisplay::CaptureView().nodes)
        if (n.id == go.GetInstanceID()) return n.cameraDepth == depth;
    return false;
}

// Whether a shown text field of the button's screen (drawn by its camera) stands empty: a send
// beside it rightly does nothing until something is typed.
bool AnEmptyFieldBeside(const Button& b) {
    for (const auto& field : engine::FindObjectsOfType<widgets::Input>())
        if (field->gameObject().activeInHierarchy() && field->value().empty() &&
            OfScreen(field->gameObject(), b.camera))
            return true;
    return false;
}

// A click on the button's own object, as SimulatedInput::Click on its path would be: copies of
// one path are each pressed, not the first of them again. Refused as that would be.
widgets::TouchResult Press(const Button& b, bool* sent = nullptr) {
    widgets::TouchResult r;
    if (sent) *sent = false;
    if (widgets::UICamera::inputLocked()) {
        r.blockedBy = "input locked";
        return r;
    }
    engine::Ref<widgets::BoxCollider> collider;
    for (const auto& c : engine::FindObjectsOfType<widgets::BoxCollider>())
        if (c->gameObject().GetInstanceID() == b.id) collider = c;
    if (!collider || !collider->gameObject().activeInHierarchy()) {
        r.blockedBy = "inactive";
        return r;
    }
    if (!collider->enabled()) {
        r.blockedBy = "no collider";
        return r;
    }
    const auto [lo, hi] = collider->WorldRect();
    r = widgets::SimulatedInput::At({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2});
    if (!r) {
        r.blockedBy =
            widgets::UICamera::ForLayer(collider->gameObject().layer()) ? "clipped" : "no camera";
        return r;
    }
    // What covers it has its own turn: a person does not press a button he cannot see.
    if (r.receiver.Get() != &collider->gameObject()) {
        r.blockedBy = "covered by " + r.receiver->name();
        return r;
    }
    if (sent) *sent = true;
    widgets::SimulatedInput::SendPress(r, true);
    widgets::SimulatedInput::SendPress(r, false);
    widgets::SimulatedInput::SendClick(r);
    return r;
}

// The press the lesson waits for, as a person follows it: its dialog's tap, its pointer's press
// area, a message's Ok; none when no lesson holds the screen.
std::string LessonPress() {
    const webdisplay::ViewState view = webdisplay::CaptureView();
    std::vector<std::string> stack;
    for (const auto& n : view.nodes) {
        stack.resize(static_cast<size_t>(std::max(0, n.indent)));
        const std::string path = stack.empty() ? n.name : stack.back() + "/" + n.name;
        stack.push_back(path);
        if (!n.box || n.collider != 1 || n.alpha <= 0.01f) continue;
        if ((n.name == "Tap" && path.find("/GuideDialog/") != std::string::npos) ||
            (n.name == "Press" && path.find("/GuideFunction/") != std::string::npos) ||
            (n.name == "Ok" && path.find("/MessageDialog/") != std::string::npos))
            return path;
    }
    return {};
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A button that reads as the way out of its screen, by its name or its art.
bool LooksLikeAWayOut(const Button& b) {
    const std::string name = Lower(b.name), sprite = Lower(b.sprite);
    for (const char* word : {"close", "return", "cancel", "exit", "leave", "quit"})
        if (name.find(word) != std::string::npos || sprite.find(word) != std::string::npos)
            return true;
    // A message's only answer, "Ok", closes it; so does an award's "Done" on its OK art, and a
    // banner's "Go on".
    if (name == "ok" || name == "done" || name == "goon" || name.rfind("continue", 0) == 0 ||
        sprite == "btn_ok")
        return true;
    // "Back" names a dialog's back as often as a back button: only a button's art says which.
    return (name.find("back") != std::string::npos && sprite.rfind("btn", 0) == 0) ||
           sprite == "btn_back";
}

// The ids of a screens line ("screens: 1 2 (top)").
std::vector<std::string> StackOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> ids;
    std::string word;
    while (in >> word)
        if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) ids.push_back(word);
    return ids;
}

// The animations that play once and are playing now (a looping one is part of the look).
std::set<const void*> PlayingOnce() {
    std::set<const void*> playing;
    for (const auto& tween : engine::FindObjectsOfType<widgets::Tweener>())
        if (tween->enabled() && tween->style == widgets::TweenStyle::Once)
            playing.insert(tween.Get());
    for (const auto& group : engine::FindObjectsOfType<nTweenGroup>())
        if (group->IsPlaying() && group->mMode == nTweenGroup::PlayMode::Once)
            playing.insert(group.Get());
    return playing;
}

// The server's warnings while the crawl runs, kept for the press that asked for them.
class WarningWatch final : public IResponseParser {
  public:
    explicit WarningWatch(std::vector<std::string>& into) : into_(into) {
        ResponseParseHelper::Instance().Regist(kType, this);
    }
    ~WarningWatch() override {
        if (ResponseParseHelper::HasInstance())
            ResponseParseHelper::Instance().Unregist(kType, this);
    }
    WarningWatch(const WarningWatch&) = delete;
    WarningWatch& operator=(const WarningWatch&) = delete;
    void OnParseResponse(const ResponseWrapper& rw) override {
        if (auto warning = rw.As<com::tolvo::messages::WarningResponse>())
            into_.push_back(warning->get_WarningContent().value_or(""));
    }

  private:
    static constexpr int16_t kType = 27;
    std::vector<std::string>& into_;
};

// The floating hints raised while the crawl runs, counted for the press that raised them: a
// locked marker answers with its condition, which may wait its turn behind the hint still
// showing and so be on screen only after the press is judged.
class HintWatch final {
  public:
    explicit HintWatch(int& count)
        : handler_([&count](const InputPtr&) {
              ++count;
              return OutPtr();
          }) {
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, handler_);
    }
    ~HintWatch() { GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, handler_); }
    HintWatch(const HintWatch&) = delete;
    HintWatch& operator=(const HintWatch&) = delete;

  private:
    GameEventHandler handler_;
};

// The dev world's answer to a request it has no handler for ("That city request is not served
// here.", "The lottery does not do that here."): a real server would have answered it.
bool NotServed(const std::string& warning) {
    return warning.find("not served") != std::string::npos ||
           warning.find("does not do that here") != std::string::npos;
}

std::string FileName(const std::string& trail, int n) {
    std::string s = std::to_string(n) + "-";
    for (char c : trail) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    if (s.size() > 120) s.resize(120);
    return s + ".jpg";
}

// A path's share among the parts, the same in every part: for a button the first screen shows
// only later, after the deal.
int PartOf(const std::string& path, int parts) {
    uint32_t h = 2166136261u;
    for (unsigned char c : path) h = (h ^ c) * 16777619u;
    return static_cast<int>(h % static_cast<uint32_t>(parts)) + 1;
}

// Time spent, added up.
struct Timed {
    explicit Timed(std::chrono::steady_clock::duration& into) : into(into) {}
    ~Timed() { into += std::chrono::steady_clock::now() - began; }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;
    std::chrono::steady_clock::duration& into;
    const std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::string OneDecimal(double x) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << x;
    return out.str();
}

}  // namespace

void ClientConsole::Crawl(int depth, int presses, const std::string& folder, int part, int parts) {
    const auto began = std::chrono::steady_clock::now();
    const int givenUpBefore = AnswersGivenUp();
    CrawlState state;
    state.budget = presses;
    state.folder = folder;
    state.part = part;
    state.parts = parts;
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            Say("error: crawl: cannot make the folder " + folder + ": " + ec.message());
            return;
        }
    }
    // Its frames counted, for where the time went.
    const std::function<void()> frame = hooks_.frame;
    struct Restore {
        std::function<void()>& hook;
        std::function<void()> was;
        ~Restore() { hook = std::move(was); }
    } restore{hooks_.frame, frame};
    if (frame)
        hooks_.frame = [&state, frame] {
            ++state.frames;
            frame();
        };
    const WarningWatch watch(state.warnings);
    const HintWatch hints(state.hints);
    CrawlSettle(state);
    // A new player meets the first lesson: he follows it before he looks about. A step ends
    // behind the tutorial's lock (half a second at least), and the next one may wait for the
    // screen the last press opened to stay on top: he waits for it as the prompt's press does,
    // and the lesson is over once nothing has come for that while after the lock went.
    auto nextLessonPress = [this] {
        constexpr int kLessonGap = 45;
        for (int i = 0, free = 0; i < kSettleFrames && free < kLessonGap; ++i) {
            const bool locked = widgets::UICamera::inputLocked(widgets::InputLock::Guide);
            if (!locked) {
                if (std::string press = LessonPress(); !press.empty()) return press;
                ++free;
            }
            if (hooks_.frame) hooks_.frame();
        }
        return std::string();
    };
    int lesson = 0;
    for (std::string press = nextLessonPress(); !press.empty() && lesson < 60;
         press = nextLessonPress()) {
        // A line still sliding in would not take the tap.
        AwaitInput(press);
        widgets::SimulatedInput::Click(press);
        ++lesson;
        CrawlSettle(state);
    }
    if (lesson) {
        Say("crawl: the lesson took " + std::to_string(lesson) + " presses");
        // He closes what the lesson left open and looks about from where that leaves him: the
        // main city, or the map it stands under (which a back closes and the city opens again).
        for (int i = 0; i < 3 && !StackOf(ScreensLine()).empty(); ++i) {
            const std::string before = ScreensLine();
            Back();
            CrawlSettle(state);
            if (ScreensLine() == before) break;
        }
    }
    state.start = ScreensLine();
    // The first screen's buttons dealt out to the parts in turn, in the order they read.
    int dealt = 0, mine = 0;
    for (const Button& b : Pressable()) {
        if (b.back || LooksLikeAWayOut(b) || !state.first.insert(b.path).second) continue;
        if (dealt++ % parts != part - 1)
            state.others.insert(b.path);
        else
            ++mine;
    }
    if (parts > 1)
        Say("crawl: part " + std::to_string(part) + "/" + std::to_string(parts) + ": " +
            std::to_string(mine) + " of the first screen's " + std::to_string(dealt) + " buttons");
    const bool whole = CrawlScreen(state, depth, "");
    for (const auto& [why, count] : state.refused)
        Say("crawl: " + std::to_string(count) + " presses not taken: " + why);
    const double total = Seconds(std::chrono::steady_clock::now() - began);
    Say("crawl: " + std::to_string(state.screens) + " screens reached, " +
        std::to_string(state.presses) + " presses, " + std::to_string(state.findings) +
        " findings in " + std::to_string(static_cast<int>(total)) + " s" +
        (whole ? "" : " (ended where it could not get back)") +
        (state.presses >= state.budget ? " (its presses ran out)" : ""));
    Say("crawl: time: " + std::to_string(state.frames) + " frames, settling " +
        OneDecimal(Seconds(state.settling)) + " s, checks " + OneDecimal(Seconds(state.checking)) +
        " s (" + std::to_string(state.checkFrames) + " frames), pictures " +
        OneDecimal(Seconds(state.drawing)) + " s, reading buttons " +
        OneDecimal(Seconds(state.reading)) + " s; " + std::to_string(state.rewalks) +
        " walks back from the start; " + std::to_string(AnswersGivenUp() - givenUpBefore) +
        " waits for an answer ran out");
    if (!state.restless.empty()) {
        std::string line = "crawl: never still (its settling ran all its rounds):";
        for (const auto& [screen, times] : state.restless)
            line += " " + screen + " x" + std::to_string(times);
        Say(line);
    }
}

bool ClientConsole::CrawlScreen(CrawlState& state, int depth, const std::string& trail) {
    std::string home = ScreensLine();
    std::string screen = TopScreen();
    const bool first = trail.empty();
    // Whether this part presses the button here: the first screen's own from the first screen
    // only, and of those only its share.
    auto ours = [&state, first](const std::string& path) {
        if (!first) return !state.first.count(path);
        if (state.first.count(path)) return !state.others.count(path);
        return state.parts == 1 || PartOf(path, state.parts) == state.part;
    };
    auto pressable = [&state] {
        const Timed timed(state.reading);
        return Pressable();
    };
    // Buttons lying under something else on this visit: tried again when the screen shows them.
    std::set<std::string> hidden;
    while (true) {
        if (state.presses >= state.budget) return true;
        // A press took the player elsewhere and the back key did not bring him here: he walks
        // here again from where the crawl began, so what follows is pressed where it is said to
        // be. Where that fails the screen under this one goes on.
        if (ScreensLine() != home && !CrawlRewalk(state, home)) {
            if (!first) return true;
            // Where it began cannot be had again (a press put a map in the city's place): the
            // first screen's buttons, shown over this one too, are pressed from here.
            Say("crawl: where it began (" + state.start + ") is not to be had again; on from " +
                ScreensLine());
            state.start = home = ScreensLine();
            screen = TopScreen();
        }
        // What shows is read again after every press: a tab shows its page, a channel its rows.
        // Its way out he takes once he has seen the rest (CrawlLeave): pressed first, it would
        // end his look at the screen.
        std::optional<Button> next;
        std::set<std::string> shown;
        for (Button& b : pressable()) {
            shown.insert(b.path);
            if (!next && !b.back && !LooksLikeAWayOut(b) && !state.pressed.count(b.path) &&
                !hidden.count(b.path) && ours(b.path))
                next = b;
        }
        if (!next) return true;
        const Button& b = *next;
        const std::string before = widgets::DumpScreen();
        const std::set<const void*> playingBefore = PlayingOnce();
        state.warnings.clear();
        state.hints = 0;
        bool sent = false;
        const widgets::TouchResult result = Press(b, &sent);
        // Under a dialog or the lesson's hand, or gone meanwhile: not the person's to press (one
        // that went with the press, a row that closes its list, was pressed).
        if (!sent) {
            // A button another of its own screen's widgets lies over is one a person cannot
            // press: named, to mend. Under the screen opened over it, it has its turn once that
            // is closed.
            // Refused as one of a screen not drawn now, it has its turn when that shows again.
            hidden.insert(b.path);
            const bool covered = result.blockedBy.rfind("covered by ", 0) == 0;
            if (covered && !OfScreen(*result.receiver, b.camera)) continue;
            if (!state.unpressed.insert(b.path).second) continue;
            if (covered) Say("crawl: " + screen + " | " + b.path + " | " + result.blockedBy);
            ++state.refused[result.blockedBy.empty() ? "not delivered" : result.blockedBy];
            continue;
        }
        state.pressed.insert(b.path);
        ++state.presses;
        // A press may answer with an animation only (a figure that pulses, a line that plays
        // again): the person saw it move, though the screen reads as before once it is over.
        if (hooks_.frame) hooks_.frame();
        bool animated = false;
        for (const void* tween : PlayingOnce()) animated = animated || !playingBefore.count(tween);
        CrawlSettle(state);
        const std::string now = ScreensLine();
        const std::string name = trail + "/" + b.name;
        for (const std::string& warning : state.warnings) {
            if (!NotServed(warning)) continue;
            Say("finding: " + screen + " | " + b.path + " | not served | \"" + warning + "\" " +
                name);
            ++state.findings;
            break;
        }
        state.warnings.clear();
        if (now == home) {
            // Shown greyed and disabled by its screen, it rightly does nothing; a field pressed
            // takes the typing, which shows once he types; a send beside an empty field waits
            // for the typing too.
            if (!b.back && !b.chosen && !animated && state.hints == 0 &&
                !DisabledButtons().count(b.id) && !IsField(b.id) && !AnEmptyFieldBeside(b) &&
                widgets::DumpScreen() == before) {
                Say("finding: " + screen + " | " + b.path + " | changes nothing | " + name);
                ++state.findings;
                continue;
            }
            // A panel opened on the screen: a person closes it by its own close before he
            // presses on (what it covers, and what is open already, he would not press).
            for (const Button& w : pressable()) {
                if (shown.count(w.path) || !LooksLikeAWayOut(w)) continue;
                // He looks at it first: a close pressed a moment ago (the one menu a map opens
                // on point after point) takes no press again until its lock has run out.
                for (int i = 0; i < QXUIEventTrigger::kLockFrames; ++i)
                    if (hooks_.frame) hooks_.frame();
                const std::string open = widgets::DumpScreen();
                bool closed = false;
                Press(w, &closed);
                if (!closed) continue;
                CrawlSettle(state);
                // He sees the panel go; a close that leaves it standing and nothing changed is
                // one he is stuck with (the back key may leave the whole screen instead). One
                // that changed what shows did something (a garrison's Leave, which sends its
                // troops away).
                bool standing = false;
                for (const Button& still : pressable()) standing = standing || still.path == w.path;
                if (standing && ScreensLine() == home && widgets::DumpScreen() == open) {
                    Say("finding: " + screen + " | " + w.path + " | close does not close | " +
                        name + "/" + w.name);
                    ++state.findings;
                }
                break;
            }
            continue;
        }
        const auto was = StackOf(home), is = StackOf(now);
        // It closed the screen being crawled: the one under it goes on, and leaves what the
        // press opened over it instead (a row that closes its list and opens a dialog).
        if (!trail.empty() && !was.empty() && is.size() + 1 >= was.size() &&
            std::equal(was.begin(), was.end() - 1, is.begin()) &&
            std::find(is.begin(), is.end(), was.back()) == is.end())
            return true;
        if (is.size() < was.size() && std::equal(is.begin(), is.end(), was.begin())) return true;
        ++state.screens;
        Say("crawl: " + name + " -> " + now);
        CrawlCheck(state);
        CrawlShot(state, name);
        state.route.push_back(b.path);
        const bool onTrack = depth <= 1 || CrawlScreen(state, depth - 1, name);
        state.route.pop_back();
        if (!onTrack) return false;
        const bool opened =
            is.size() > was.size() && std::equal(was.begin(), was.end(), is.begin());
        if (opened) {
            if (ScreensLine() != home && !CrawlLeave(state, home, name)) return false;
            continue;
        }
        // It took the player to another place (a map for a map): the back key may bring him
        // back, else he walks here again (where the crawl began he presses it no more).
        for (int i = 0; i < 2 && ScreensLine() != home &&
                        StackOf(ScreensLine()).size() > StackOf(state.start).size();
             ++i) {
            Back();
            CrawlSettle(state);
        }
    }
    return true;
}

bool ClientConsole::CrawlBackToStart(CrawlState& state) {
    // By the back key, while there is more on the stack than where it began: the back key on the
    // first screen leaves it (a map for the city) or asks to quit.
    const size_t least = StackOf(state.start).size();
    for (int i = 0; i < 8 && ScreensLine() != state.start; ++i) {
        if (StackOf(ScreensLine()).size() <= least) break;
        Back();
        CrawlSettle(state);
    }
    return ScreensLine() == state.start;
}

bool ClientConsole::CrawlRewalk(CrawlState& state, const std::string& home) {
    ++state.rewalks;
    if (!CrawlBackToStart(state)) return false;
    for (const std::string& path : state.route) {
        std::optional<Button> b;
        for (Button& at : Pressable())
            if (at.path == path) {
                b = std::move(at);
                break;
            }
        bool sent = false;
        if (b) Press(*b, &sent);
        if (!sent) break;
        CrawlSettle(state);
    }
    if (ScreensLine() == home) return true;
    Say("crawl: the way from the start (" + std::to_string(state.route.size()) +
        " presses) leads to " + ScreensLine() + ", not " + home);
    // The screens under this one go on from the start.
    CrawlBackToStart(state);
    return false;
}

bool ClientConsole::CrawlLeave(CrawlState& state, const std::string& home,
                               const std::string& trail) {
    // The screen to leave is gone already (a fight took the player elsewhere, and the way back
    // passed below it): there is nothing left to leave, and nothing to find.
    if (StackOf(ScreensLine()).size() <= StackOf(home).size()) return true;
    const std::string screen = TopScreen();
    // Its ways out as they show: one may close a message over it and show the next (a profile's
    // close under the message it opened with), one under another's shade is none he sees.
    std::set<std::string> tried, hidden;
    std::string pressed;
    auto nextWay = [&]() -> std::optional<Button> {
        for (Button& b : Pressable())
            if (LooksLikeAWayOut(b) && !tried.count(b.path) && !hidden.count(b.path))
                return std::move(b);
        return std::nullopt;
    };
    // A way out may show a while after the screen stood still (an award's Done once its cells
    // are revealed, one by one): it is looked for again over a few seconds of game time.
    constexpr int kWayOutWaits = 2;
    int waits = 0;
    while (StackOf(ScreensLine()).size() > StackOf(home).size()) {
        std::optional<Button> way = nextWay();
        for (int frame = 1; !way && waits < kWayOutWaits && frame <= kWayOutFrames; ++frame) {
            if (hooks_.frame) hooks_.frame();
            if (frame % kWayOutLook == 0) way = nextWay();
            if (frame == kWayOutFrames || way) ++waits;
        }
        if (!way) break;
        bool sent = false;
        Press(*way, &sent);
        if (!sent) {
            hidden.insert(way->path);
            continue;
        }
        tried.insert(way->path);
        hidden.clear();
        if (pressed.empty()) pressed = way->path;
        CrawlSettle(state);
    }
    if (StackOf(ScreensLine()).size() <= StackOf(home).size()) return true;
    const std::string kind = pressed.empty() ? "no way out" : "close does not close";
    const std::string path = pressed.empty() ? trail : pressed;
    for (int i = 0; i < 3 && ScreensLine() != home; ++i) {
        Back();
        CrawlSettle(state);
    }
    ++state.findings;
    // Back where it was, or further back (a screen that closes the one it came from): on it goes.
    if (StackOf(ScreensLine()).size() <= StackOf(home).size()) {
        Say("finding: " + screen + " | " + path + " | " + kind + " | only the back key leaves " +
            trail);
        return true;
    }
    Say("finding: " + screen + " | " + path + " | stuck | neither its buttons nor the back key " +
        "leave " + trail + " (" + ScreensLine() + ", not " + home + ")");
    return false;
}

void ClientConsole::CrawlCheck(CrawlState& state) {
    const Timed timed(state.checking);
    const int before = state.frames;
    // A screen whose way out shows a while after it opened (an award's Done once its cells are
    // revealed, one by one) is judged and drawn once it shows, as a person sees it then.
    // Only the top screen's own: the screen under its shade keeps its close.
    std::string top;
    if (SceneMgr::HasInstance() && !SceneMgr::Instance().OpenScreens().empty())
        if (auto screen = SceneMgr::Instance().Get(SceneMgr::Instance().TopSceneId()))
            if (auto root = screen->GetSceneObject()) top = PathOf(*root) + "/";
    const auto wayOut = [&top] {
        for (const Button& b : Pressable())
            if (LooksLikeAWayOut(b) && b.path.rfind(top, 0) == 0) return true;
        return false;
    };
    if (!wayOut()) {
        bool shown = false;
        for (int frame = 1; !shown && frame <= kWayOutFrames; ++frame) {
            if (hooks_.frame) hooks_.frame();
            if (frame % kWayOutLook == 0) shown = wayOut();
        }
        if (shown) CrawlSettle(state);
    }
    // The screen settled just now (CrawlSettle); a fade or move that plays once is over a moment
    // later, and its end may lay the screen out again.
    for (int round = 0; round < 3; ++round) {
        int waited = 0;
        for (; waited < kSettleFrames && TweensPlaying(); ++waited)
            if (hooks_.frame) hooks_.frame();
        if (!waited) break;
        CrawlSettle(state);
    }
    for (const auto& line : ScreenCheckLines()) Say(line);
    state.checkFrames += state.frames - before;
}

void ClientConsole::CrawlSettle(CrawlState& state) {
    const Timed timed(state.settling);
    // A screen may ask for its rows, or lay them out, a few frames after it opens: a few quiet
    // frames say nothing of it. The screen has filled once its dump stayed the same for a while
    // after it settled; a change in that while has it settle again (a few rounds at most: a clock
    // ticking on a screen changes its dump for good).
    // A screen that never settled in two whole settlings (a fight playing) is judged as it is:
    // more rounds would see it move as much.
    constexpr int kQuietFrames = 15, kRounds = 8, kRestless = 2;
    for (int round = 0, moving = 0; round < kRounds && moving < kRestless; ++round) {
        if (!Settle()) ++moving;
        const std::string settled = widgets::DumpScreen();
        int quiet = 0;
        for (; quiet < kQuietFrames; ++quiet) {
            if (hooks_.frame) hooks_.frame();
            if (widgets::DumpScreen() != settled || !Outstanding().empty()) break;
        }
        if (quiet == kQuietFrames) return;
    }
    ++state.restless[TopScreen()];
}

namespace {
bool WriteScreenPicture(const std::filesystem::path& file) {
    const render::Image image =
        render::DrawView(webdisplay::CaptureView(), -1, engine::Color::black(), {0, 0},
                         engine::Screen::width(), engine::Screen::height());
    std::ofstream out(file, std::ios::binary);
    out << render::EncodeJpeg(image);
    return static_cast<bool>(out.flush());
}
}  // namespace

void ClientConsole::CrawlShot(CrawlState& state, const std::string& trail) {
    if (state.folder.empty()) return;
    const Timed timed(state.drawing);
    WriteScreenPicture(std::filesystem::path(state.folder) / FileName(trail, state.screens));
}

void ClientConsole::Draw(const std::string& file) {
    Settle();
    if (WriteScreenPicture(file))
        Say("drew the screen into " + file);
    else
        Say("error: draw: cannot write " + file);
}

}  // namespace qx::client
