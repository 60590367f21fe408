// One response frame of 32 or 16 MiB (a login answer whose server name fills it) sent by a loopback
// peer: the socket client reads, cuts and decodes it until the answer is queued; the bare socket
// reads the same bytes with blocking reads of the client's read size (16 KiB) and nothing else.
// Both peers are threads of this process writing the whole frame with blocking writes. The
// "BusyCores" cases do the same while as many spinning threads as the machine has cores compete
// with the reader: a read that waits to be scheduled again, or falls back to the client's worker
// passes, shows there as a frame many times slower.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"
#include "netrecords/ResponseItem.h"
#include "netrecords/ResponseItemList.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "network/NetSetting.h"
#include "network/SocketClient.h"
#include "network/TypeTables.h"
#include "protocol/LoginResponse.h"
#include "thrift/Protocol.h"

namespace {

namespace msg = com::tolvo::messages;
using asio::ip::tcp;

size_t NameBytes(size_t mib) { return (mib << 20) - 64; }

constexpr size_t kReadSize = 16384;

// A frame of `mib` MiB: one login answer whose server name fills it.
const std::vector<uint8_t>& Frame(size_t mib) {
    static std::map<size_t, std::vector<uint8_t>> frames;
    auto& frame = frames[mib];
    if (frame.empty()) {
        msg::LoginResponse answer(1, 9);
        answer.set_Server_name(std::string(NameBytes(mib), 'n'));
        frame = qx::ResponseFrameBuilder::Build({{5, qx::thrift::Serialize(answer)}});
    }
    return frame;
}

// A peer that writes the frame to its one connection each time it is asked.
class Peer {
  public:
    Peer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~Peer() {
        {
            std::lock_guard lock(lock_);
            quit_ = true;
        }
        wake_.notify_all();
        asio::error_code ignored;
        acceptor_.close(ignored);
        thread_.join();
    }
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }
    void SendOne(size_t mib) {
        {
            std::lock_guard lock(lock_);
            ++asked_;
            mib_ = mib;
        }
        wake_.notify_all();
    }

  private:
    void Run() {
        asio::error_code ec;
        tcp::socket s(io_);
        acceptor_.accept(s, ec);
        if (ec) return;
        s.set_option(tcp::no_delay(true));
        uint64_t sent = 0;
        while (true) {
            std::unique_lock lock(lock_);
            wake_.wait(lock, [&] { return quit_ || asked_ > sent; });
            if (quit_) return;
            const auto& frame = Frame(mib_);
            lock.unlock();
            asio::write(s, asio::buffer(frame), ec);
            if (ec) return;
            ++sent;
        }
    }

    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable wake_;
    uint64_t asked_ = 0;
    size_t mib_ = 0;
    bool quit_ = false;
};

void UseTypes() {
    auto items = std::make_shared<qx::OrderedMap<int16_t, std::shared_ptr<msg::ResponseItem>>>();
    items->insert_or_assign(
        5, std::make_shared<msg::ResponseItem>(5, "com.tolvo.messages.LoginResponse"));
    qx::ResponseProtocolManager::Instance().SetData(std::make_shared<msg::ResponseItemList>(items));
}

// Wakes the benchmark's thread when an answer is queued, as a frame of the client's main loop
// would find it, without a thread polling the queue beside the reads on the pinned core.
class Arrivals final : public qx::IMonitor {
  public:
    bool OnMonitorRequest(const qx::RequestWrapper&) override { return true; }
    bool OnMonitorResponse(const qx::ResponseWrapper&) override {
        {
            std::lock_guard lock(lock_);
            ++count_;
        }
        wake_.notify_one();
        return true;
    }
    // Waits for the answer after `seen` answers, at most a minute (a guard against a hang).
    void Await(uint64_t seen) {
        std::unique_lock lock(lock_);
        wake_.wait_for(lock, std::chrono::minutes(1), [&] { return count_ > seen; });
    }
    uint64_t Count() {
        std::lock_guard lock(lock_);
        return count_;
    }

  private:
    std::mutex lock_;
    std::condition_variable wake_;
    uint64_t count_ = 0;
};

// The client and its peer, connected once for the whole run.
struct ClientSide {
    Peer peer;
    qx::SocketClient& client = qx::SocketClient::instance();
    std::shared_ptr<Arrivals> arrivals = std::make_shared<Arrivals>();
    ClientSide() {
        UseTypes();
        qx::NetMgr::Instance().Regist(arrivals);
        auto url = std::make_shared<msg::QXURL>("{0}");
        auto address = std::make_shared<msg::QXAddress>("127.0.0.1");
        address->set_Port(peer.Port());
        url->set_Address(std::make_shared<std::vector<std::shared_ptr<msg::QXAddress>>>(
            std::vector<std::shared_ptr<msg::QXAddress>>{address}));
        client.Connect(url);
        while (!client.IsConnected()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ClientSide() { client.Quit(); }
};

ClientSide& Client() {
    static ClientSide side;
    return side;
}

// Spinning threads, one per core, for as long as the object stands and at most a minute.
class BusyCores {
  public:
    BusyCores() {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this, until] {
                uint64_t x = 0;
                while (!stop_.load(std::memory_order_relaxed) &&
                       std::chrono::steady_clock::now() < until)
                    for (uint64_t k = 0; k < 4096; ++k) benchmark::DoNotOptimize(x += k);
            });
    }
    ~BusyCores() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

void ReceiveThroughTheClient(benchmark::State& state) {
    const auto mib = static_cast<size_t>(state.range(0));
    auto& side = Client();
    auto& net = qx::NetMgr::Instance();
    for (auto _ : state) {
        const uint64_t seen = side.arrivals->Count();
        side.peer.SendOne(mib);
        side.arrivals->Await(seen);
        qx::ResponseWrapperPtr answer = net.Dequeue();
        auto login = answer ? answer->As<msg::LoginResponse>() : nullptr;
        if (!login || !login->get_Server_name() ||
            login->get_Server_name()->size() != NameBytes(mib)) {
            state.SkipWithError("the answer did not arrive whole");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Frame(mib).size()));
}

void ReceiveThroughABareSocket(benchmark::State& state) {
    const auto mib = static_cast<size_t>(state.range(0));
    Peer peer;
    asio::io_context io;
    tcp::socket s(io);
    s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), peer.Port()));
    std::vector<uint8_t> buffer(kReadSize);
    for (auto _ : state) {
        peer.SendOne(mib);
        size_t got = 0;
        while (got < Frame(mib).size()) got += s.read_some(asio::buffer(buffer));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Frame(mib).size()));
}

// Argument: the frame's size in MiB.
void BM_Receive_Client(benchmark::State& state) { ReceiveThroughTheClient(state); }
void BM_Receive_BareSocket(benchmark::State& state) { ReceiveThroughABareSocket(state); }

void BM_Receive_Client_BusyCores(benchmark::State& state) {
    BusyCores busy;
    ReceiveThroughTheClient(state);
}
void BM_Receive_BareSocket_BusyCores(benchmark::State& state) {
    BusyCores busy;
    ReceiveThroughABareSocket(state);
}

BENCHMARK(BM_Receive_Client)->Arg(32)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Receive_BareSocket)->Arg(32)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Receive_Client_BusyCores)->Arg(32)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Receive_BareSocket_BusyCores)->Arg(32)->UseRealTime()->Unit(benchmark::kMillisecond);

// Prints, after the table, the client's rate as a share of the bare socket's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                perOp_[name] = run.GetAdjustedRealTime();
                medians_[name] = true;
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians_[name]) {
                perOp_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("", 32);
        Ratio("", 16);
        Ratio("_BusyCores", 32);
    }

  private:
    void Ratio(const std::string& kind, size_t mib) {
        const std::string arg = kind + "/" + std::to_string(mib);
        auto client = perOp_.find("BM_Receive_Client" + arg);
        auto bare = perOp_.find("BM_Receive_BareSocket" + arg);
        if (client == perOp_.end() || bare == perOp_.end() || client->second <= 0) return;
        const double size = static_cast<double>(Frame(mib).size()) / (1 << 20);
        std::printf(
            "Receive %zu MiB%s: client %.0f MiB/s, bare socket %.0f MiB/s: %.2fx of the socket\n",
            mib, kind.empty() ? "" : ", cores busy", size / client->second * 1e3,
            size / bare->second * 1e3, bare->second / client->second);
    }

  private:
    std::map<std::string, double> perOp_;
    std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Frame(32);
    Frame(16);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
