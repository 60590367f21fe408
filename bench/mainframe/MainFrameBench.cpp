// One engine frame of the main thread: the singleton walk, the drain of the network manager's
// response queue through the response handlers, and the rx timers, each beside an empty frame and
// all of them together. Every iteration is one engine::Loop::Step; the responses a frame drains
// are queued before it, outside the timing, as the receive thread would have queued them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BenchSingletons.h"
#include "base/StaticReset.h"
#include "engine/Loop.h"
#include "framework/ISingleton.h"
#include "framework/QXSingletonHelper.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "network/Wrappers.h"
#include "protocol/AccountResponse.h"
#include "rx/Disposable.h"
#include "rx/MainThreadScheduler.h"

namespace {

constexpr float kDelta = 1.0f / 30;
constexpr int16_t kResponseType = 4;

using qx::bench::Plain;
using qx::bench::Ticker;

class CountingParser final : public qx::IResponseParser {
  public:
    void OnParseResponse(const qx::ResponseWrapper& rw) override {
        count += rw.response != nullptr;
    }
    int64_t count = 0;
};

// What one frame carries; set up through the real registries, torn down with every static.
class MainThread {
  public:
    MainThread(int singletons, int responses, int timers) : responses_(responses) {
        qx::ResetAllStatics();
        // Plain singletons without the update hook stand between the updatable ones.
        for (int i = 0; i < singletons; ++i) {
            if (i % 2)
                qx::QXSingletonHelper::Regist(std::make_shared<Plain>());
            else
                qx::QXSingletonHelper::Regist(std::make_shared<Ticker>());
        }
        qx::ResponseParseHelper::Instance().Regist(kResponseType, &parser_);
        // The drain as the main thread runs it: every queued response to its handlers, then
        // back to the pool.
        drainHook_ = engine::Loop::AddHook(engine::FramePoint::Update, [] {
            auto& net = qx::NetMgr::Instance();
            auto& parsers = qx::ResponseParseHelper::Instance();
            while (auto rw = net.Dequeue()) {
                parsers.OnParse(*rw);
                qx::NetPoolHelper::ReleaseResponse(rw);
            }
        });
        for (int i = 0; i < timers; ++i)
            timers_.push_back(rx::MainThreadScheduler::Periodic(0, 0, [this] { ++ticks_; }));
        record_ = std::make_shared<com::tolvo::messages::AccountResponse>("player", "");
        engine::Loop::Step(kDelta);  // the helper's object starts; the timers are armed
    }
    ~MainThread() {
        for (auto& t : timers_) t->Dispose();
        engine::Loop::RemoveHook(drainHook_);
        qx::ResetAllStatics();
    }

    // Queues the responses the next frame drains.
    void Fill() {
        auto& net = qx::NetMgr::Instance();
        for (int i = 0; i < responses_; ++i)
            net.enqueueResponse(qx::NetPoolHelper::CreateResponse(kResponseType, record_));
    }

    void Run(benchmark::State& state) {
        const int64_t parsedBefore = parser_.count, ticksBefore = ticks_;
        for (auto _ : state) {
            if (responses_) {
                state.PauseTiming();
                Fill();
                state.ResumeTiming();
            }
            engine::Loop::Step(kDelta);
        }
        // What each frame really did, so a frame that skipped its work shows.
        const auto frames = static_cast<double>(state.iterations());
        if (responses_)
            state.counters["responses/frame"] =
                static_cast<double>(parser_.count - parsedBefore) / frames;
        if (!timers_.empty())
            state.counters["ticks/frame"] = static_cast<double>(ticks_ - ticksBefore) / frames;
        if (qx::NetMgr::Instance().QueuedResponses() != 0) state.SkipWithError("responses left");
    }

  private:
    int responses_;
    CountingParser parser_;
    uint64_t drainHook_ = 0;
    std::vector<rx::DisposablePtr> timers_;
    int64_t ticks_ = 0;
    std::shared_ptr<com::tolvo::messages::AccountResponse> record_;
};

void BM_EmptyFrame(benchmark::State& state) { MainThread(0, 0, 0).Run(state); }
BENCHMARK(BM_EmptyFrame);

// Argument: registered singletons, half of them updatable.
void BM_FrameSingletonWalk(benchmark::State& state) {
    MainThread(static_cast<int>(state.range(0)), 0, 0).Run(state);
}
BENCHMARK(BM_FrameSingletonWalk)->Arg(64)->Arg(256);

// Argument: responses queued before the frame.
void BM_FrameResponseDrain(benchmark::State& state) {
    MainThread(0, static_cast<int>(state.range(0)), 0).Run(state);
}
BENCHMARK(BM_FrameResponseDrain)->Arg(1000);

// Argument: periodic timers that are due every frame.
void BM_FrameTimers(benchmark::State& state) {
    MainThread(0, 0, static_cast<int>(state.range(0))).Run(state);
}
BENCHMARK(BM_FrameTimers)->Arg(200);

// Arguments: singletons, responses, timers, in one frame.
void BM_MainThreadFrame(benchmark::State& state) {
    MainThread(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
               static_cast<int>(state.range(2)))
        .Run(state);
}
BENCHMARK(BM_MainThreadFrame)->Args({64, 1000, 200});

}  // namespace

BENCHMARK_MAIN();
