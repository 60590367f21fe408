// The web display on a screen of widgets with running tweeners: one engine frame with a page
// watching (the tree read and the changes sent) beside the same frame with no page, and the
// latency from a label's change on the main thread to the event that carries it arriving at a
// page's stream over loopback (the browser's own drawing after that is not in it).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "WidgetScreen.h"
#include "base/StaticReset.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Transform.h"
#include "webdisplay/WebDisplay.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace {

using engine::GameObject;
using engine::Ref;

constexpr float kDelta = 1.0f / 30;

using Screen = bench::WidgetScreen;

// A page's event stream read on its own thread: counts the events and remembers the last.
class Page {
  public:
    explicit Page(webdisplay::WebDisplay& display) {
        const auto port = display.server().port();
        const std::string path = "/" + display.server().token() + "/events";
        const std::string host = "127.0.0.1:" + std::to_string(port);
        thread_ = std::thread([this, port, path, host] {
            httplib::Client c("127.0.0.1", port);
            c.set_read_timeout(60);
            c.Get(path.c_str(), {{"Host", host}}, [this](const char* data, size_t size) {
                std::lock_guard lock(mutex_);
                buffer_.append(data, size);
                for (size_t end; (end = buffer_.find("\n\n")) != std::string::npos;) {
                    last_ = buffer_.substr(0, end);
                    buffer_.erase(0, end + 2);
                    ++events_;
                }
                arrived_.notify_all();
                return !stop_;
            });
        });
    }
    ~Page() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Waits for the event after the `seen`th one; answers the count.
    int64_t WaitPast(int64_t seen) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(30), [&] { return events_ > seen; });
        return events_;
    }
    int64_t events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::string last() {
        std::lock_guard lock(mutex_);
        return last_;
    }
    std::atomic<bool> stop_{false};

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string buffer_, last_;
    int64_t events_ = 0;
    std::thread thread_;
};

// Arguments: widgets, running tweeners, whether a page watches. One iteration is one frame.
void BM_FrameWithDisplay(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    webdisplay::WebDisplay display(QX_WEBDISPLAY_PAGE_DIR);
    display.Start();
    std::unique_ptr<Page> page;
    if (state.range(2)) {
        page = std::make_unique<Page>(display);
        // The whole goes out before the timing.
        while (page->events() == 0) engine::Loop::Step(kDelta);
    }
    for (auto _ : state) engine::Loop::Step(kDelta);
    state.counters["published"] = static_cast<double>(display.version());
    if (page) page->stop_ = true;
    display.Stop();
}
BENCHMARK(BM_FrameWithDisplay)
    ->Args({2000, 100, 1})
    ->Args({2000, 100, 0})
    ->Args({2000, 0, 1})
    ->Unit(benchmark::kMicrosecond);

// Arguments: widgets. One iteration: a label's text changes, one frame runs, and the event that
// carries the change arrives at the page.
void BM_ChangeToPage(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)), 0);
    webdisplay::WebDisplay display(QX_WEBDISPLAY_PAGE_DIR);
    display.Start();
    Page page(display);
    while (page.events() == 0) engine::Loop::Step(kDelta);
    int64_t seen = page.events();
    int64_t n = 0;
    for (auto _ : state) {
        screen.labels.front()->set_text("Change " + std::to_string(++n));
        engine::Loop::Step(kDelta);
        seen = page.WaitPast(seen);
    }
    // The label wraps a long text onto two lines: its number is looked for alone.
    const std::string last = page.last();
    if (last.find("Change") == std::string::npos ||
        last.find(std::to_string(n) + "\"") == std::string::npos)
        state.SkipWithError("the last change did not reach the page");
    page.stop_ = true;
    display.Stop();
}
BENCHMARK(BM_ChangeToPage)->Arg(2000)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
