// Request framing with digests, response cutting and decoding, against the raw cost of the work
// underneath: memcpy of the same bytes, inflate of the same stream (and the two together), MD5 of
// the same digest text (with and without building it).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <array>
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

// The digest text of a body: each byte as its decimal number, then the salt.
std::string DigestText(const std::string& body) {
    static const auto digits = [] {
        std::array<std::string, 256> d;
        for (int v = 0; v < 256; ++v) d[static_cast<size_t>(v)] = std::to_string(v);
        return d;
    }();
    std::string text;
    text.reserve(body.size() * 3 + 16);
    for (unsigned char c : body) text += digits[c];
    text += qx::NetSetting::EncodeKey();
    return text;
}

// Baseline: MD5 of the digest texts a frame of that shape needs, text ready-made. Counts the
// bytes hashed (the text is two to three times the body).
void BM_Md5Baseline(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::string body = qx::NetMgr::serialize(*Request(static_cast<size_t>(state.range(1))));
    const std::string text = DigestText(body);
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * text.size()));
}
BENCHMARK(BM_Md5Baseline)->ArgsProduct({{1, 10, 255}, {1, 1024, 65536}});

// Baseline: building each digest text and hashing it, over the body bytes like the encoder.
void BM_Md5WithTextBaseline(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::string body = qx::NetMgr::serialize(*Request(static_cast<size_t>(state.range(1))));
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            const std::string text = DigestText(body);
            EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
            EVP_DigestUpdate(ctx, text.data(), text.size());
            EVP_DigestFinal_ex(ctx, md, &len);
        }
        benchmark::DoNotOptimize(md);
    }
    EVP_MD_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * body.size()));
}
BENCHMARK(BM_Md5WithTextBaseline)->ArgsProduct({{1, 10, 255}, {1, 1024, 65536}});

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

// A 1 MiB frame arriving in reads of 16 KiB, and of single bytes; "read" is the time per read.
void BM_DecodeMiBFrameInReads(benchmark::State& state) {
    const auto s = ResponseStream(1, 1 << 20, false);
    const auto piece = static_cast<size_t>(state.range(0));
    Decode(state, s, piece);
    state.counters["read"] = benchmark::Counter(
        static_cast<double>((s.size() + piece - 1) / piece),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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

// zlib alone on the frame's gzip stream: one inflate state, reset per stream, into a buffer that
// is already large enough.
class RawInflate {
  public:
    RawInflate() { inflateInit2(&zs_, 15 + 16); }
    ~RawInflate() { inflateEnd(&zs_); }
    size_t Run(const uint8_t* data, size_t size, Bytes& out) {
        inflateReset(&zs_);
        zs_.next_in = const_cast<Bytef*>(data);
        zs_.avail_in = static_cast<uInt>(size);
        zs_.next_out = out.data();
        zs_.avail_out = static_cast<uInt>(out.size());
        inflate(&zs_, Z_FINISH);
        return out.size() - zs_.avail_out;
    }

  private:
    z_stream zs_{};
};

void BM_InflateBaseline(benchmark::State& state) {
    const auto s = ResponseStream(1, static_cast<size_t>(state.range(0)), true);
    Bytes out(static_cast<size_t>(state.range(0)) + 64);
    RawInflate inflater;
    for (auto _ : state) {
        benchmark::DoNotOptimize(inflater.Run(s.data() + 6, s.size() - 6, out));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_InflateBaseline)->Arg(64)->Arg(16384)->Arg(1 << 20);

// What a gzip frame's decode is judged against: the copy of the read into the receive buffer,
// then the inflate of its stream.
void BM_MemcpyInflateBaseline(benchmark::State& state) {
    const auto s = ResponseStream(1, static_cast<size_t>(state.range(0)), true);
    Bytes copy(s.size());
    Bytes out(static_cast<size_t>(state.range(0)) + 64);
    RawInflate inflater;
    for (auto _ : state) {
        std::memcpy(copy.data(), s.data(), s.size());
        benchmark::DoNotOptimize(inflater.Run(copy.data() + 6, copy.size() - 6, out));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_MemcpyInflateBaseline)->Arg(64)->Arg(16384)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
