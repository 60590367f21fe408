#include "webdisplay/WebDisplay.h"

#include <optional>

#include "engine/Loop.h"
#include "engine/Time.h"
#include "rx/EngineBinding.h"
#include "rx/MainThreadScheduler.h"
#include "webdisplay/PagePointer.h"
#include "webdisplay/ViewModel.h"

namespace webdisplay {

struct WebDisplay::Core {
    Log log;
    KeyHook keys;
    // The frame after which the back key pressed from the page is released; none while up.
    std::optional<int> backReleaseAfter;
    PagePointer pointer;
    std::string lastTold;
    // What the page was last sent; none while nobody watches.
    std::optional<ViewState> last;
    // The reading before the last one, whose storage the next reading fills.
    ViewState spare;
    ViewReader reader;
    uint64_t version = 0;
};

WebDisplay::WebDisplay(std::string pageDir, Log log)
    : server_(std::move(pageDir)), core_(std::make_shared<Core>()) {
    core_->log = std::move(log);
}

WebDisplay::~WebDisplay() { Stop(); }

std::string WebDisplay::Start(uint16_t port) {
    // The posted input runs in the engine's frames.
    rx::EnsureEngineBinding();
    std::weak_ptr<Core> weak = core_;
    server_.SetInputHandler([weak](const PointerEvent& event) {
        // Server thread: the tree is the main thread's.
        rx::MainThreadScheduler::Post([weak, event] {
            auto core = weak.lock();
            if (!core) return;
            if (event.kind == PointerEvent::Kind::Key && event.text == "Escape") {
                if (!core->keys || core->backReleaseAfter) return;
                core->keys(kBackKey, true);
                core->backReleaseAfter = engine::Time::frameCount();
                if (core->log) core->log("view: the back key");
                return;
            }
            const std::string what = core->pointer.Apply(event);
            // Presses, moves and hovers are too many to log; what they end in is not.
            using K = PointerEvent::Kind;
            const bool told = event.kind != K::Down && event.kind != K::Move;
            // Typing into one field is told once, at its first key.
            const bool again = what == core->lastTold && what.rfind("typed into", 0) == 0;
            if (told && !again && !what.empty() && core->log) core->log("view: " + what);
            if (told && !what.empty()) core->lastTold = what;
        });
    });
    server_.Start(port);
    if (hook_ == 0)
        hook_ = engine::Loop::AddHook(engine::FramePoint::EndOfFrame, [this] {
            ReleaseKeys();
            Publish();
        });
    return server_.address();
}

void WebDisplay::Stop() {
    if (hook_ != 0) {
        engine::Loop::RemoveHook(hook_);
        hook_ = 0;
    }
    server_.SetInputHandler(nullptr);
    server_.Stop();
}

void WebDisplay::SetKeyHook(KeyHook hook) { core_->keys = std::move(hook); }

void WebDisplay::ReleaseKeys() {
    Core& c = *core_;
    if (!c.backReleaseAfter || engine::Time::frameCount() <= *c.backReleaseAfter) return;
    c.backReleaseAfter.reset();
    if (c.keys) c.keys(kBackKey, false);
}

uint64_t WebDisplay::version() const { return core_->version; }

void WebDisplay::Publish() {
    Core& c = *core_;
    if (server_.viewers() == 0) {
        // Nobody watches: nothing is read, and a page that comes gets the whole afresh.
        if (c.last) {
            c.last.reset();
            server_.Forget();
        }
        return;
    }
    ViewState& now = c.spare;
    c.reader.Capture(now);
    // The page fetches the images the nodes name once it reads them: served before they go out.
    if (!c.last || now.images != c.last->images) server_.ServeImages(now.images);
    const bool whole = !c.last || server_.fullWanted();
    std::string delta = c.last ? DeltaJson(*c.last, now, c.version + 1) : std::string();
    if (delta.empty() && !whole) return;
    ++c.version;
    // A whole sent to a new page while the others are up to date: they get an empty change.
    if (delta.empty() && c.last) delta = "{\"v\":" + std::to_string(c.version) + "}";
    std::string full = whole ? FullJson(now, c.version) : std::string();
    server_.Publish(c.version, std::move(delta), std::move(full));
    if (c.last) {
        std::swap(*c.last, now);
    } else {
        c.last = std::move(now);
        now = ViewState{};
    }
}

}  // namespace webdisplay
