// Request framing with digests, response cutting and decoding, against the raw cost of the work
// underneath: memcpy of the same bytes, inflate of the same stream, MD5 of the same digest text.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

#include "netrecords/ResponseItem.h"
#include "netrecords/ResponseItemList.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "network/NetSetting.h"
#include "network/TypeTables.h"
#include "protocol/AccountResponse.h"
#include "protocol/LoginRequest.h"
#include "protocol/LoginResponse.h"
#include "thrift/Protocol.h"

namespace {

namespace msg = com::tolvo::messages;
using Bytes = std::vector<uint8_t>;

void UseTypes() {
    static const bool done = [] {
        auto items =
            std::make_shared<qx::OrderedMap<int16_t, std::shared_ptr<msg::ResponseItem>>>();
        items->insert_or_assign(
            4, std::make_shared<msg::ResponseItem>(4, "com.tolvo.messages.AccountResponse"));
        items->insert_or_assign(
            5, std::make_shared<msg::ResponseItem>(5, "com.tolvo.messages.LoginResponse"));
        qx::ResponseProtocolManager::Instance().SetData(
            std::make_shared<msg::ResponseItemList>(items));
        return true;
    }();
    (void)done;
}

std::shared_ptr<msg::LoginRequest> Request(size_t bytes) {
    auto r = std::make_shared<msg::LoginRequest>(1);
    r->set_UserName(std::string(bytes, 'q'));
    return r;
}

// Arguments: requests per frame, body size.
void BM_EncodeRequests(benchmark::State& state) {
    auto& net = qx::NetMgr::Instance();
    const auto count = static_cast<size_t>(state.range(0));
    const auto record = Request(static_cast<size_t>(state.range(1)));
    size_t bytes = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i)
            net.SendRequest(qx::NetPoolHelper::CreateRequest(5, record));
        auto frame = net.encode();
        bytes += frame->size();
        benchmark::DoNotOptimize(frame);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_EncodeRequests)->ArgsProduct({{1, 10, 255}, {1, 1024, 65536}});

// Baseline: the MD5 of the digest texts a frame of that shape needs.
void BM_Md5Baseline(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::string body = qx::NetMgr::serialize(*Request(static_cast<size_t>(state.range(1))));
    std::string text;
    for (unsigned char c : body) text += std::to_string(c);
    text += qx::NetSetting::EncodeKey();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
            EVP_DigestUpdate(ctx, text.data(), text.size());
            EVP_DigestFinal_ex(ctx, md, &len);
        }
        benchmark::DoNotOptimize(md);
    }
    EVP_MD_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * body.size()));
}
BENCHMARK(BM_Md5Baseline)->ArgsProduct({{1, 10, 255}, {1, 1024, 65536}});

Bytes ResponseStream(size_t frames, size_t bodyBytes, bool gzip) {
    msg::AccountResponse account(std::string(bodyBytes, 'a'), "");
    const std::string body = qx::thrift::Serialize(account);
    Bytes out;
    for (size_t i = 0; i < frames; ++i) {
        auto f = qx::ResponseFrameBuilder::Build({{4, body}}, gzip ? 1 : 0);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

void Decode(benchmark::State& state, const Bytes& stream, size_t piece) {
    UseTypes();
    auto& net = qx::NetMgr::Instance();
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += piece)
            net.AddInData(stream.data(), at, std::min(piece, stream.size() - at));
        while (auto rw = net.Dequeue()) qx::NetPoolHelper::ReleaseResponse(rw);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

// Arguments: body size; plain and gzip frames in one read.
void BM_DecodePlain(benchmark::State& state) {
    const auto s = ResponseStream(1, static_cast<size_t>(state.range(0)), false);
    Decode(state, s, s.size());
}
BENCHMARK(BM_DecodePlain)->Arg(64)->Arg(16384)->Arg(1 << 20);

void BM_DecodeGzip(benchmark::State& state) {
    const auto s = ResponseStream(1, static_cast<size_t>(state.range(0)), true);
    Decode(state, s, s.size());
}
BENCHMARK(BM_DecodeGzip)->Arg(64)->Arg(16384)->Arg(1 << 20);

// A 1 MiB frame arriving in reads of 16 KiB, and of single bytes.
void BM_DecodeMiBFrameInReads(benchmark::State& state) {
    const auto s = ResponseStream(1, 1 << 20, false);
    Decode(state, s, static_cast<size_t>(state.range(0)));
}
BENCHMARK(BM_DecodeMiBFrameInReads)->Arg(16384)->Arg(1);

// 1,000 small frames in one read.
void BM_DecodeThousandSmallFrames(benchmark::State& state) {
    const auto s = ResponseStream(1000, 16, false);
    Decode(state, s, s.size());
}
BENCHMARK(BM_DecodeThousandSmallFrames);

// Baselines: copying the bytes once, and inflating the same gzip stream.
void BM_MemcpyBaseline(benchmark::State& state) {
    const auto s = ResponseStream(1, static_cast<size_t>(state.range(0)), false);
    Bytes dst(s.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), s.data(), s.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_MemcpyBaseline)->Arg(64)->Arg(16384)->Arg(1 << 20);

void BM_InflateBaseline(benchmark::State& state) {
    const auto s = ResponseStream(1, static_cast<size_t>(state.range(0)), true);
    for (auto _ : state) {
        auto out = qx::GunzipAll(s.data() + 6, s.size() - 6, 1 << 26);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_InflateBaseline)->Arg(64)->Arg(16384)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
