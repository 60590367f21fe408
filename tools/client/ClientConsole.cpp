#include "tools/client/ClientConsole.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

#include "device/JavaMessenger.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/SceneDump.h"
#include "engine/Time.h"
#include "framework/QXServices.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "render/CameraRender.h"
#include "shell/tutorial/GuideScenes.h"
#include "tools/client/MainCityView.h"
#include "tools/client/StartupScreens.h"
#include "ui/framework/BubbleNoticeTip.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXKeyBinding.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "update/QXLABSLoader.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/ScreenDump.h"
#include "widgets/Scroll.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace qx::client {

namespace {

// The escape key's code: the back button of a phone arrives as it.
constexpr int32_t kBackKey = 27;
constexpr const char* kLessonDialog = "GameStart/Screens/GuideDialog";
constexpr const char* kLessonPointer = "GameStart/Screens/GuideFunction";

std::vector<std::string> Indented(const std::string& dump) {
    return StartupScreens::IndentedLines(dump);
}

bool Loading() {
    // A panel a press asked for is on its way while its template loads.
    if (QXLABSLoader::InFlight() > 0) return true;
    if (!QXServices::HasInstance()) return false;
    auto state = QXServices::Instance().GetService<ISceneLoadingState>();
    return state && state->IsLoading();
}

// What a person would still see moving or not yet taking taps: a panel springing into place (a
// map bringing a point into view before its menu opens), or a screen whose camera holds its first
// taps back.
bool Unsettled() {
    for (const auto& spring : engine::FindObjectsOfType<widgets::SpringPanel>())
        if (spring->enabled()) return true;
    if (!SceneMgr::HasInstance() || SceneMgr::Instance().OpenScreens().empty()) return false;
    auto screen = SceneMgr::Instance().Get(SceneMgr::Instance().TopSceneId());
    auto root = screen ? screen->GetSceneObject() : engine::Ref<engine::GameObject>();
    if (!root || widgets::UICamera::ForLayer(root->layer())) return false;
    for (const auto& camera : engine::FindObjectsOfType<widgets::UICamera>())
        if (!camera->enabled() && (camera->eventMask & (1 << root->layer())) != 0) return true;
    return false;
}

// What Outstanding says of what comes from outside the client: waited for at the real clock's
// pace.
constexpr const char* kRequestOut = "a request still to go out";
constexpr const char* kAnswerDue = "an answer still to come from the game server";
constexpr const char* kPushDue = "a paid order's push still to come from the payment backend";

bool FromOutside(const std::string& busy) {
    return busy == kRequestOut || busy == kAnswerDue || busy == kPushDue;
}

std::atomic<int> gPushesAwaited{0};

// Counts the recharge records heard: the end of a payment's way back.
class PushWatch final : public IResponseParser {
  public:
    void OnParseResponse(const ResponseWrapper&) override { PaymentPushes::Heard(); }
};

// The watch, registered with the parser of the day (the statics are reset with a new login).
void WatchPushes() {
    if (!ResponseParseHelper::HasInstance()) return;
    static PushWatch watch;
    auto& parsers = ResponseParseHelper::Instance();
    const auto handlers = parsers.Handlers(PaymentPushes::kPushType);
    if (std::find(handlers.begin(), handlers.end(), &watch) == handlers.end())
        parsers.Regist(PaymentPushes::kPushType, &watch);
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

// How a touch target is named in what is printed: its name and element id.
std::string Named(const engine::GameObject& go) {
    std::string id;
    if (auto widget = go.GetComponent<widgets::Widget>(); widget && !widget->elementId().empty())
        id = " #" + widget->elementId();
    return "\"" + go.name() + "\"" + id;
}

// Which of the input locks hold the touches, for a touch that the lock stopped.
std::string HeldLocks() {
    using widgets::InputLock;
    std::string held;
    for (auto [lock, name] :
         {std::pair{InputLock::System, "system"}, std::pair{InputLock::Network, "network"},
          std::pair{InputLock::Guide, "tutorial"}})
        if (widgets::UICamera::inputLocked(lock))
            held += (held.empty() ? "" : ", ") + std::string(name);
    return held.empty() ? "" : " (" + held + ")";
}

// The lesson's dialog ignores taps while a line slides in, and a tap before its first line shows
// (its portrait still loading) would skip that line: a tap then would be lost.
bool LessonAnimating() {
    auto dialog = widgets::SimulatedInput::Find(kLessonDialog);
    auto scene = dialog ? dialog->GetComponent<GuideDialogScene>() : nullptr;
    if (!scene) return false;
    if (scene->isPlayingAnimation || scene->CalledNext()) return true;
    auto table = scene->RefData();
    if (!table) return false;
    for (int id : {GuideDialogScene::kLeftText, GuideDialogScene::kRightText})
        if (auto label = table->GetEngineElement<widgets::Label>(id, false))
            if (!label->text().empty()) return false;
    return true;
}

// A lesson screen (its dialog or its pointer) stands.
bool LessonShown() {
    return widgets::SimulatedInput::Find(kLessonDialog) ||
           widgets::SimulatedInput::Find(kLessonPointer);
}

// The first screen a list names that the scene table has no row of (the runner's own actions,
// such as the recharge, are no screens).
std::optional<int32_t> UnknownScreen(const QXGotoCmdList& list) {
    if (!list.get_Items()) return std::nullopt;
    for (const auto& cmd : *list.get_Items()) {
        if (!cmd || !cmd->__isset.sid) continue;
        const int32_t sid = cmd->get_Sid();
        switch (sid) {
            case GotoAction::Recharge:
            case GotoAction::OpenWeb:
            case GotoAction::ExitGame:
            case GotoAction::OpenUrl:
            case GotoAction::SdkUI:
                continue;
            default:
                if (!SceneTemplateManager::Instance().Contains(sid)) return sid;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<InputLine> InputLines::Poll() {
    std::vector<InputLine> lines;
    while (!ended_) {
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            if (ready < 0) ended_ = true;
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            ended_ = true;
            break;
        }
        pending_.append(buffer, static_cast<size_t>(n));
        Split(lines);
    }
    if (ended_ && (refusing_ || !pending_.empty())) {
        Split(lines);
        if (refusing_) {
            lines.push_back({"", refusedSoFar_ + pending_.size()});
            refusing_ = false;
        } else if (!pending_.empty()) {
            if (pending_.back() == '\r') pending_.pop_back();
            if (pending_.size() > kMaxLine)
                lines.push_back({"", pending_.size()});
            else
                lines.push_back({std::move(pending_), 0});
        }
        pending_.clear();
    }
    return lines;
}

void InputLines::Split(std::vector<InputLine>& lines) {
    size_t start = 0;
    while (true) {
        const size_t end = pending_.find('\n', start);
        if (refusing_) {
            // The rest of an over-long line is counted, never kept.
            if (end == std::string::npos) {
                refusedSoFar_ += pending_.size() - start;
                start = pending_.size();
                break;
            }
            size_t size = refusedSoFar_ + (end - start);
            if (end > start && pending_[end - 1] == '\r') --size;
            lines.push_back({"", size});
            refusing_ = false;
            start = end + 1;
            continue;
        }
        if (end == std::string::npos) {
            // No line break within the limit (a "\r" may still end it): nothing of it is run.
            if (pending_.size() - start > kMaxLine + 1) {
                refusing_ = true;
                refusedSoFar_ = pending_.size() - start;
                start = pending_.size();
            }
            break;
        }
        std::string line = pending_.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxLine)
            lines.push_back({"", line.size()});
        else
            lines.push_back({std::move(line), 0});
        start = end + 1;
    }
    pending_.erase(0, start);
}

ClientConsole::ClientConsole(Hooks hooks) : hooks_(std::move(hooks)) {}

bool ClientConsole::RunLine(const std::string& line) {
    std::optional<ConsoleCommand> command;
    try {
        command = ParseConsoleCommand(line);
    } catch (const ConsoleError& e) {
        Say(std::string("error: ") + e.what());
        return true;
    }
    if (!command) return true;
    try {
        return Run(*command);
    } catch (const std::exception& e) {
        // A screen's handler that throws ends that command, not the prompt.
        Say(std::string("error: ") + e.what());
        return true;
    }
}

void ClientConsole::Refuse(const InputLine& line) {
    Say("error: a line of " + std::to_string(line.refusedBytes) + " bytes is longer than the " +
        std::to_string(InputLines::kMaxLine) + " a command may have; nothing of it ran");
}

bool ClientConsole::Run(const ConsoleCommand& command) {
    using Kind = ConsoleCommand::Kind;
    switch (command.kind) {
        case Kind::Quit:
            Say("bye");
            return false;
        case Kind::Help: {
            const std::string help = ConsoleHelp();
            size_t start = 0;
            while (start < help.size()) {
                const size_t end = help.find('\n', start);
                Say(help.substr(start, end - start));
                if (end == std::string::npos) break;
                start = end + 1;
            }
            return true;
        }
        case Kind::Screens:
            Say(ScreensLine());
            return true;
        case Kind::Dump:
            Dump(command.screenId);
            return true;
        case Kind::DumpScene:
            DumpScene();
            return true;
        case Kind::Check:
            Check();
            return true;
        case Kind::Hold:
            Hold(command);
            return true;
        case Kind::Drag:
            Drag(command);
            return true;
        case Kind::Goto:
            Goto(command.text);
            return true;
        case Kind::Wait:
            Wait(command.seconds, command.text);
            return true;
        case Kind::Press:
        case Kind::Type:
        case Kind::LongPress:
            Touch(command);
            return true;
        case Kind::Back:
            Back();
            return true;
        case Kind::Crawl:
            Crawl(command.depth, command.presses, command.text, command.part, command.parts);
            return true;
        case Kind::Draw:
            Draw(command.text);
            return true;
        case Kind::Trace:
            if (hooks_.trace) hooks_.trace(command.on);
            Say(std::string("frame trace ") + (command.on ? "on" : "off"));
            return true;
    }
    return true;
}

void ClientConsole::AwaitInput(const std::string& target) {
    // A lesson's step opens its screen a moment after the last one closed: that long after a
    // lesson screen stood, a missing target may still come.
    // The last press may have been the lesson's own (its pointer, gone with the press).
    constexpr int kLessonGap = 45;
    int sinceLesson = LessonShown() || lessonAtLastTouch_ ? 0 : kLessonGap;
    for (int i = 0; i < kSettleFrames; ++i) {
        // The system lock stands while a lesson's screen loads over the city.
        const bool locked =
            widgets::UICamera::inputLocked(widgets::InputLock::Guide) || LessonAnimating() ||
            (widgets::UICamera::inputLocked(widgets::InputLock::System) && LessonShown());
        const auto found = widgets::SimulatedInput::Find(target);
        // A panel that stands before its layer is drawn (no camera sees it yet) takes its
        // touches a moment later.
        const bool undrawn = found && !widgets::UICamera::ForLayer(found->layer());
        const bool coming =
            undrawn || (!found && (Loading() || !Pending().empty() || sinceLesson < kLessonGap));
        if (!locked && !coming) return;
        if (hooks_.frame) hooks_.frame();
        sinceLesson = LessonShown() ? 0 : sinceLesson + 1;
    }
}

void ClientConsole::Touch(const ConsoleCommand& command) {
    using Kind = ConsoleCommand::Kind;
    const char* verb = command.kind == Kind::Press  ? "press"
                       : command.kind == Kind::Type ? "type"
                                                    : "longpress";
    AwaitInput(command.target);
    lessonAtLastTouch_ = LessonShown();
    auto target = widgets::SimulatedInput::Find(command.target);
    if (!target) {
        Say(std::string("error: ") + verb + " " + command.target +
            ": no such element or object on screen");
        return;
    }
    const std::string before = ScreensLine();
    widgets::TouchResult result;
    if (command.kind == Kind::Press)
        result = widgets::SimulatedInput::Click(command.target);
    else if (command.kind == Kind::Type)
        result = widgets::SimulatedInput::Type(command.target, command.text);
    else
        result = widgets::SimulatedInput::LongPress(command.target);
    // A field that is not one still took the click: that is said, and the screen settles.
    const bool covered = result.blockedBy.rfind("covered by ", 0) == 0;
    if (!result || (!covered && !result.blockedBy.empty())) {
        const std::string why = result.blockedBy == "input locked" ? HeldLocks() : "";
        Say(std::string("error: ") + verb + " " + Named(*target) + ": " + result.blockedBy + why +
            (result ? " (the click reached it)" : ""));
        if (result) Settle();
        return;
    }
    std::string line = verb == std::string("press")  ? "pressed "
                       : verb == std::string("type") ? "typed into "
                                                     : "long-pressed ";
    line += Named(*result.receiver);
    // Another object on top took the touch: it is the one named.
    if (covered) line += " (" + Named(*target) + " is " + result.blockedBy + ")";
    Say(line);
    Settle();
    ReportStack(before);
}

void ClientConsole::Back() {
    const std::string before = ScreensLine();
    QXKeyInput::Press(kBackKey);
    if (hooks_.frame) hooks_.frame();
    QXKeyInput::Release(kBackKey);
    if (hooks_.frame) hooks_.frame();
    Say("pressed the back key");
    Settle();
    ReportStack(before);
}

void ClientConsole::FramesFor(double seconds, const std::function<double()>& clock,
                              const std::function<bool()>& done) {
    const double start = clock();
    // A frozen clock (time scale 0) does not hold the prompt: as many frames as the wait takes
    // at 30 frames a second at a quarter of the speed.
    const long cap = std::lround(seconds * 30 * 4) + 30;
    long frames = 0;
    while (clock() - start < seconds && frames < cap && !(done && done())) {
        if (hooks_.frame) hooks_.frame();
        ++frames;
    }
}

namespace {
// Holds the frames at the real clock's pace while on, through the client's pacing hook; lets go
// when it goes.
struct PaceHold {
    const std::function<void(bool)>& set;
    bool held = false;
    void Hold(bool on) {
        if (!set || on == held) return;
        set(on);
        held = on;
    }
    ~PaceHold() { Hold(false); }
};
}  // namespace

void ClientConsole::Wait(double seconds, const std::string& until) {
    // Game time: as fast as the frames compute when the client runs unpaced; what the servers
    // are asked meanwhile is waited for at the real clock's pace, as a settling does. A wait for
    // a text keeps that pace all along: what it waits for may come from a server's own clock,
    // and its bound only guards against a text that never comes.
    const double start = engine::Time::timeAsDouble();
    auto shown = [&until] { return widgets::DumpScreen().find(until) != std::string::npos; };
    PaceHold pace{hooks_.paced};
    FramesFor(
        seconds, [] { return engine::Time::timeAsDouble(); },
        [&]() {
            pace.Hold(!until.empty() || FromOutside(Outstanding()));
            return !until.empty() && shown();
        });
    std::string line =
        "waited " + Seconds(engine::Time::timeAsDouble() - start) + " s of game time";
    // The awaited text is not repeated: a walk's expectations read this session.
    if (!until.empty()) line += shown() ? ", until the text showed" : "; the text never showed";
    Say(line);
}

void ClientConsole::Hold(const ConsoleCommand& command) {
    AwaitInput(command.target);
    auto target = widgets::SimulatedInput::Find(command.target);
    if (!target) {
        Say("error: hold " + command.target + ": no such element or object on screen");
        return;
    }
    const std::string before = ScreensLine();
    const widgets::TouchResult result = widgets::SimulatedInput::Press(command.target);
    const bool covered = result.blockedBy.rfind("covered by ", 0) == 0;
    if (!result) {
        const std::string why = result.blockedBy == "input locked" ? HeldLocks() : "";
        Say("error: hold " + Named(*target) + ": " + result.blockedBy + why);
        return;
    }
    // Real time, as long presses count it: the frames keep its pace meanwhile (unpaced, they
    // would run the game's clock on many times as far as a finger's hold does on a device).
    if (hooks_.paced) hooks_.paced(true);
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    FramesFor(command.seconds, [] { return engine::Time::realtimeSinceStartupAsDouble(); });
    if (hooks_.paced) hooks_.paced(false);
    const double held = engine::Time::realtimeSinceStartupAsDouble() - start;
    // The finger lifts from what it pressed, even if something else now lies over it.
    widgets::SimulatedInput::SendPress(result, false);
    std::string line = result.receiver ? "held " + Named(*result.receiver) : "held (gone)";
    line += " for " + Seconds(held) + " s";
    if (covered) line += " (" + Named(*target) + " is " + result.blockedBy + ")";
    Say(line);
    Settle();
    ReportStack(before);
}

void ClientConsole::Drag(const ConsoleCommand& command) {
    AwaitInput(command.target);
    auto target = widgets::SimulatedInput::Find(command.target);
    if (!target) {
        Say("error: drag " + command.target + ": no such element or object on screen");
        return;
    }
    auto onto = widgets::SimulatedInput::Find(command.onto);
    if (!onto) {
        Say("error: drag " + Named(*target) + " onto " + command.onto +
            ": no such element or object on screen");
        return;
    }
    const std::string before = ScreensLine();
    widgets::DragSteps how;
    how.frame = [this] {
        if (hooks_.frame) hooks_.frame();
    };
    const widgets::TouchResult result =
        widgets::SimulatedInput::DragTo(command.target, command.onto, how);
    if (!result) {
        const std::string why = result.blockedBy == "input locked" ? HeldLocks() : "";
        Say("error: drag " + Named(*target) + ": " + result.blockedBy + why);
        return;
    }
    // What lies under the point of release now, the dragged object left out.
    const auto under = widgets::SimulatedInput::At(
        widgets::SimulatedInput::TouchPoint(), result.receiver ? result.receiver.Get() : nullptr);
    std::string line = "dragged " + (result.receiver ? Named(*result.receiver) : "(gone)") +
                       " onto " + Named(*onto) + ", released over " +
                       (under ? Named(*under.receiver) : std::string("nothing"));
    if (result.blockedBy.rfind("covered by ", 0) == 0)
        line += " (" + Named(*target) + " is " + result.blockedBy + ")";
    Say(line);
    Settle();
    ReportStack(before);
}

void ClientConsole::Goto(const std::string& list) {
    if (list.empty()) {
        Say("error: usage: goto LIST");
        return;
    }
    const std::string before = ScreensLine();
    // Read here so that a refusal can say why; the runner checks the list again as it runs it.
    // JSON starts with a brace; anything else is taken as the enciphered form.
    const GotoParse parsed =
        list.front() == '{' ? GotoCodec::Parse(list) : GotoCodec::ParseEnciphered(list);
    if (!parsed) {
        Say("error: goto: the list was refused: " + parsed.error);
        return;
    }
    // A screen the scene table does not know would load nothing and say nothing: refused here.
    if (const auto missing = UnknownScreen(*parsed.list)) {
        Say("error: goto: screen " + std::to_string(*missing) +
            " does not exist (the scene table has no row of it); nothing of the list ran");
        return;
    }
    auto finished = std::make_shared<bool>(false);
    gotoFinished_ = finished;
    if (!GotoRunner::Goto(parsed.list, GotoSource::Server, [finished] { *finished = true; })) {
        Say("error: goto: the list was refused (the log says why)");
        return;
    }
    Settle();
    Say(*finished ? "goto list done" : "goto list running (waits for a screen or the player)");
    ReportStack(before);
}

void ClientConsole::Dump(const std::optional<int32_t>& id) {
    if (id) {
        auto lines = ScreenLines(*id);
        if (!lines) {
            Say("error: dump: screen " + std::to_string(*id) + " is not open (" + ScreensLine() +
                ")");
            return;
        }
        Say("screen " + std::to_string(*id) + " shows:");
        for (const auto& line : *lines) Say(line);
        return;
    }
    Say(ScreensLine());
    Say("on screen:");
    const auto lines = Indented(widgets::DumpScreen());
    if (lines.empty()) Say("  (nothing)");
    for (const auto& line : lines) Say(line);
}

std::vector<std::string> ScreenCheckLines() {
    webdisplay::CheckOptions options;
    options.screen = "(none)";
    // A 3D scene shown (a fight's field) stands behind the screens, and the pictures do not draw
    // it: no backdrop is asked of them then.
    options.backdrop = engine::SceneDump::Dump().find(" active ") == std::string::npos;
    if (SceneMgr::HasInstance() && !SceneMgr::Instance().OpenScreens().empty())
        options.screen = std::to_string(SceneMgr::Instance().TopSceneId());
    for (const auto& cell : engine::FindObjectsOfType<ItemData6>())
        if (cell->Response() && cell->gameObject().activeInHierarchy())
            options.itemCells.insert(cell->gameObject().GetInstanceID());
    for (int id : QXGeneralIconLoader::UnshownIcons()) options.pictures.insert(id);
    const webdisplay::ViewState view = webdisplay::CaptureView();
    render::MarkReader marks(view);
    options.marked = [&](const webdisplay::ViewNode& n) { return marks.Marked(n); };
    options.markHeight = [&](const webdisplay::ViewNode& n) { return marks.MarkHeight(n); };
    // Texts measured as the pictures draw them, at the screen's size.
    const double pixels = view.height > 0 ? static_cast<double>(engine::Screen::height()) /
                                                static_cast<double>(view.height)
                                          : 1.0;
    options.textWidth = [pixels](const webdisplay::ViewNode& n) {
        return render::DrawnTextWidth(n, pixels);
    };
    // The colours under the texts as the pictures draw them (where they draw art: not the 3D
    // scene behind a fight).
    std::unique_ptr<render::GroundReader> ground;
    if (view.width > 0 && view.height > 0) {
        ground = std::make_unique<render::GroundReader>(view, view.width, view.height);
        options.ground = [&](const webdisplay::ViewNode& n, const webdisplay::ViewRect& box) {
            return ground->Under(n, box);
        };
        options.over = [&](const webdisplay::ViewNode& n, const webdisplay::ViewRect& box) {
            return ground->Over(n, box);
        };
    }
    const auto findings = webdisplay::CheckScreen(view, options);
    std::vector<std::string> lines;
    for (const auto& f : findings) lines.push_back("finding: " + f.Line());
    lines.push_back("check: " + std::to_string(findings.size()) + " findings");
    return lines;
}

bool TweensPlaying() {
    // Looping ones never end: they are part of how the screen looks.
    for (const auto& tween : engine::FindObjectsOfType<widgets::Tweener>())
        if (tween->enabled() && tween->style == widgets::TweenStyle::Once) return true;
    for (const auto& group : engine::FindObjectsOfType<nTweenGroup>())
        if (group->IsPlaying() && group->mMode == nTweenGroup::PlayMode::Once) return true;
    return false;
}

void ClientConsole::Check() {
    // The check looks at what the last input left once it settled: the answers in, the fades
    // and moves over (a widget halfway through one is gone or in place a moment later).
    // A goto list between two of its screens (one closed, the next not yet asked for) leaves the
    // bare city for a moment that no player is shown: the check after it waits for the next.
    const std::shared_ptr<bool> running = std::exchange(gotoFinished_, nullptr);
    const auto betweenScreens = [&running] {
        return running && !*running && SceneMgr::HasInstance() &&
               SceneMgr::Instance().OpenScreens().empty();
    };
    for (int i = 0; i < kSettleFrames && betweenScreens(); ++i)
        if (hooks_.frame) hooks_.frame();
    Settle();
    for (const auto& line : ScreenCheckLines()) Say(line);
}

void ClientConsole::DumpScene() {
    Say("scene:");
    const auto lines = Indented(engine::SceneDump::Dump());
    if (lines.empty()) Say("  (no 3D objects)");
    for (const auto& line : lines) Say(line);
}

std::string ClientConsole::Outstanding() const {
    WatchPushes();
    if (NetMgr::HasInstance()) {
        const auto& net = NetMgr::Instance();
        if (net.QueuedRequests() > 0) return kRequestOut;
        if (net.AwaitingAnswer() && net.AskedAt() != givenUp_) return kAnswerDue;
        // The parser drains only every tenth of a second: a screen that looks still can be one
        // drain away from an answer that changes it.
        if (net.QueuedResponses() > 0) return "an answer not routed yet";
    }
    if (PaymentPushes::Awaited() > 0) return kPushDue;
    if (device::JavaMessenger::Pending() > 0) return "an SDK answer still to come";
    if (Loading()) return "a template or download still loading";
    if (const auto pending = Pending(); !pending.empty())
        return "screen " + std::to_string(pending.front()) + " still loading";
    if (Unsettled()) return "a panel still moving into place or holding its first taps";
    if (TweensPlaying()) return "a fade or move still playing";
    // A notice rolling through the HUD's bubble (a server's news) passes, then the bubble closes.
    for (const auto& bubble : engine::FindObjectsOfType<BubbleNoticeTip>())
        if (bubble->gameObject().activeInHierarchy() &&
            (!bubble->bubbleList.empty() || bubble->colseingBubble))
            return "a notice still rolling through its bubble";
    return {};
}

bool ClientConsole::Settle(double seconds) {
    const double start = engine::Time::timeAsDouble();
    // A clock that stands still (time scale 0) does not hold the prompt: as many frames as the
    // bound takes at 30 frames a second at a quarter of the speed.
    const long cap = std::lround(seconds * 30 * 4) + 30;
    // While something comes from outside, the frames keep the real clock's pace: spun through
    // unpaced, the bound in game time would run out before a loaded machine's answer came.
    PaceHold pace{hooks_.paced};
    std::string last = widgets::DumpScreen();
    std::string busy = Outstanding();
    int quiet = 0;
    for (long frames = 0; frames < cap && engine::Time::timeAsDouble() - start < seconds;
         ++frames) {
        pace.Hold(FromOutside(busy));
        if (hooks_.frame) hooks_.frame();
        std::string now = widgets::DumpScreen();
        busy = Outstanding();
        quiet = now == last && busy.empty() ? quiet + 1 : 0;
        if (quiet >= kQuietFrames) return true;
        last = std::move(now);
    }
    // An answer that never came in the whole bound (the dev world answers nothing to some
    // requests) is not waited for again: each later settling would cost the whole bound.
    if (busy == kAnswerDue && NetMgr::HasInstance()) {
        givenUp_ = NetMgr::Instance().AskedAt();
        ++answersGivenUp_;
    }
    // So is a payment's push that never came (a backend that did not pay out): said once.
    if (busy == kPushDue) {
        Say("(a paid order's push did not come back from the payment backend)");
        PaymentPushes::Reset();
    }
    return false;
}

std::string ClientConsole::ScreensLine() {
    if (!SceneMgr::HasInstance()) return "screens: (no screen stack)";
    auto& scenes = SceneMgr::Instance();
    const auto open = scenes.OpenScreens();
    // The HUD is no screen of the stack, yet it is where the player stands.
    if (open.empty())
        return MainCity().shown ? "screens: (none: the main city)" : "screens: (none)";
    std::string line = "screens:";
    for (int32_t id : open) {
        line += " " + std::to_string(id);
        if (id == scenes.TopSceneId()) line += " (top)";
    }
    return line;
}

std::optional<std::vector<std::string>> ClientConsole::ScreenLines(int32_t id) {
    if (!SceneMgr::HasInstance()) return std::nullopt;
    auto screen = SceneMgr::Instance().Get(id);
    auto root = screen ? screen->GetSceneObject() : engine::Ref<engine::GameObject>();
    if (!root) return std::nullopt;
    return Indented(widgets::DumpTree(*root));
}

std::string ClientConsole::PathOf(const engine::GameObject& go) {
    std::string path = go.name();
    for (auto at = go.transform().parent(); at; at = at->parent())
        path = at->gameObject().name() + "/" + path;
    return path;
}

std::vector<int32_t> ClientConsole::Pending() const {
    if (hooks_.pending) return hooks_.pending();
    return SceneMgr::HasInstance() ? SceneMgr::Instance().PendingScreens() : std::vector<int32_t>{};
}

void ClientConsole::ReportStack(const std::string& before) {
    // The settling waited as long as it may: a screen that has not come yet is said to be on its
    // way, so that a "screens" right after does not look like it failed.
    for (int32_t id : Pending())
        Say("screen " + std::to_string(id) +
            " is still loading; 'screens' shows it once it stands");
    const std::string after = ScreensLine();
    if (after != before) Say(after);
}

void PaymentPushes::Told() { ++gPushesAwaited; }

void PaymentPushes::Answered(bool paidOut) {
    if (!paidOut) Heard();
}

void PaymentPushes::Heard() {
    int awaited = gPushesAwaited.load();
    while (awaited > 0 && !gPushesAwaited.compare_exchange_weak(awaited, awaited - 1)) {
    }
}

int PaymentPushes::Awaited() { return gPushesAwaited.load(); }

void PaymentPushes::Reset() { gPushesAwaited = 0; }

}  // namespace qx::client
