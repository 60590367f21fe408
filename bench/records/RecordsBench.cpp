// Our records against Apache Thrift's generated C++ for the same IDL, on the same bytes.
// Each side reads every message through a fresh protocol over a memory buffer, as the network
// layer does: ours through qx::thrift::BinaryProtocol, Thrift's through
// TBinaryProtocolT<TMemoryBuffer>. Writing reuses one buffer per side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "benchrecords/RankEntry.h"
#include "benchrecords/RankingResponse.h"
#include "ranking_types.h"
#include "thrift/Protocol.h"

namespace {

namespace ours = qx::benchrecords;
using apache::thrift::protocol::TBinaryProtocolT;
using apache::thrift::transport::TMemoryBuffer;

// Builds the same record on each call, with no random input, so the bytes checked in Bytes() and
// the record BM_Encode_Ours writes have equal content: 200 entries, 500 ids, 500 scores and 100
// names.
std::shared_ptr<ours::RankingResponse> MakeRanking() {
    auto r = std::make_shared<ours::RankingResponse>(1);
    auto entries = std::make_shared<std::vector<std::shared_ptr<ours::RankEntry>>>();
    auto ids = std::make_shared<std::vector<int32_t>>();
    auto names = std::make_shared<std::vector<std::string>>();
    auto scores = std::make_shared<std::vector<int64_t>>();
    for (int i = 0; i < 200; ++i) {
        auto e = std::make_shared<ours::RankEntry>(1000 + i);
        e->set_UserName("player_" + std::to_string(i));
        // The shift binds before the |, and i stays below 200, so bit 40 is set and i fills the
        // low bits: i = 5 gives 1099511627781. Every entry score therefore needs more than 32
        // bits.
        e->set_Score(int64_t{1} << 40 | i);
        e->set_State(static_cast<int8_t>(i % 3));
        e->set_Buffer_ids(
            std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{i, i + 1, i + 2, i + 3}));
        entries->push_back(e);
    }
    for (int i = 0; i < 500; ++i) {
        ids->push_back(i * 7);
        scores->push_back(int64_t{i} * 1000003);
    }
    for (int i = 0; i < 100; ++i) names->push_back("name number " + std::to_string(i));
    r->set_Entries(entries);
    r->set_Ids(ids);
    r->set_Names(names);
    r->set_Scores(scores);
    return r;
}

// The static is filled on the first call and lives until exit, so the pointers Data() hands out
// stay valid for every benchmark.
const std::string& Bytes() {
    static const std::string bytes = [] {
        // The buffer below reads b in place without copying it, so b must stay alive and unchanged
        // until the read is done.
        std::string b = qx::thrift::Serialize(*MakeRanking());
        // Both sides must agree on the bytes, or the comparison means nothing.
        auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(b.data()),
                                                      static_cast<uint32_t>(b.size()));
        TBinaryProtocolT<TMemoryBuffer> in(buffer);
        ::RankingResponse stock;
        stock.read(&in);
        auto out = std::make_shared<TMemoryBuffer>();
        TBinaryProtocolT<TMemoryBuffer> writer(out);
        stock.write(&writer);
        // A field the Thrift reader skipped would be missing from what it writes back, so
        // comparing the re-encoded bytes catches it as well as a difference in layout.
        if (out->getBufferAsString() != b || stock.entries.size() != 200) {
            std::fprintf(stderr, "records bench: the two sides disagree on the bytes\n");
            std::abort();
        }
        return b;
    }();
    return bytes;
}

// The cast is there because TMemoryBuffer takes a non-const pointer. Callers may only read through
// it, since all benchmarks share these bytes.
uint8_t* Data() { return reinterpret_cast<uint8_t*>(const_cast<char*>(Bytes().data())); }
uint32_t Size() { return static_cast<uint32_t>(Bytes().size()); }

void BM_Decode_Ours(benchmark::State& state) {
    for (auto _ : state) {
        // Setting up the protocol and destroying the record both fall inside the timed loop, here
        // and in BM_Decode_Thrift, so the two times cover the same work.
        auto in = qx::thrift::BinaryProtocol::Reader(Data(), Size());
        ours::RankingResponse r;
        r.read(in.get());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Size());
}

void BM_Decode_Thrift(benchmark::State& state) {
    for (auto _ : state) {
        auto buffer = std::make_shared<TMemoryBuffer>(Data(), Size());
        auto in = std::make_unique<TBinaryProtocolT<TMemoryBuffer>>(buffer);
        ::RankingResponse r;
        r.read(in.get());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Size());
}

void BM_Encode_Ours(benchmark::State& state) {
    auto record = MakeRanking();
    // Twice the message size leaves room for a whole message, so the buffer doesn't have to grow
    // while the loop is timed.
    auto buffer = std::make_shared<TMemoryBuffer>(Size() * 2);
    qx::thrift::BinaryProtocol out(buffer);
    for (auto _ : state) {
        // Rewinds the buffer but keeps its allocation. Without this each pass would append to the
        // last one and the buffer would keep growing.
        buffer->resetBuffer();
        record->write(&out);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Size());
}

void BM_Encode_Thrift(benchmark::State& state) {
    // The Thrift record is filled by decoding the shared bytes, before timing starts, so it holds
    // the same content as MakeRanking().
    auto buffer = std::make_shared<TMemoryBuffer>(Data(), Size());
    TBinaryProtocolT<TMemoryBuffer> in(buffer);
    ::RankingResponse record;
    record.read(&in);
    auto outBuffer = std::make_shared<TMemoryBuffer>(Size() * 2);
    TBinaryProtocolT<TMemoryBuffer> out(outBuffer);
    for (auto _ : state) {
        outBuffer->resetBuffer();
        record.write(&out);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Size());
}

// Finalize rebuilds these names from "BM_", the operation and "_Ours" or "_Thrift". A renamed
// benchmark would drop out of the ratio lines without an error.
BENCHMARK(BM_Decode_Ours);
BENCHMARK(BM_Decode_Thrift);
BENCHMARK(BM_Encode_Ours);
BENCHMARK(BM_Encode_Thrift);

// Prints, after the table, how our time per operation compares with Thrift's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median stands for the benchmark, else its one run.
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                perOp_[name] = run.GetAdjustedRealTime();
                // Marks the name as settled, so a single run reported later can't replace the
                // median.
                medians_[name] = true;
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians_[name]) {
                perOp_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* op : {"Decode", "Encode"}) {
            auto ours = perOp_.find(std::string("BM_") + op + "_Ours");
            auto stock = perOp_.find(std::string("BM_") + op + "_Thrift");
            // A benchmark left out by a filter has no entry, so its ratio is skipped. The last
            // test also prevents a division by zero.
            if (ours == perOp_.end() || stock == perOp_.end() || ours->second <= 0) continue;
            // If Thrift takes 300 ns and ours 200 ns, this prints 1.50x.
            std::printf("%s: %.2fx (Thrift's time / ours; 1.0x or more means ours is as fast)\n",
                        op, stock->second / ours->second);
        }
    }

  private:
    std::map<std::string, double> perOp_;
    std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Builds and checks the message before any timing. Otherwise the first benchmark to ask for it
    // would pay that cost, and a mismatch would only abort partway through the run.
    Bytes();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
