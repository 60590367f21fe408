#include "utility/QXDigests.h"

#include <openssl/evp.h>
#if defined(__x86_64__)
// The content digest on the widest vector unit the processor has, chosen when first called.
#include <xxh_x86dispatch.h>
#else
#include <xxhash.h>
#endif

#include <algorithm>
#include <array>
#include <fstream>
#include <istream>

#include "base/Exception.h"
#include "utility/Base64.h"

namespace qx::utility {

namespace {

// Fetched once: with the algorithm constants OpenSSL 3 looks the algorithm up among its providers
// at every digest's start.
enum class Algorithm { Md5, Sha1, Sha256 };
const EVP_MD* Fetched(Algorithm a) {
    static const std::array<const EVP_MD*, 3> fetched = {EVP_MD_fetch(nullptr, "MD5", nullptr),
                                                         EVP_MD_fetch(nullptr, "SHA1", nullptr),
                                                         EVP_MD_fetch(nullptr, "SHA256", nullptr)};
    return fetched[static_cast<size_t>(a)];
}
const EVP_MD* Md5() { return Fetched(Algorithm::Md5); }
const EVP_MD* Sha1() { return Fetched(Algorithm::Sha1); }
const EVP_MD* Sha256() { return Fetched(Algorithm::Sha256); }

// Hands the stream to `add` in pieces of 64 KiB; false when the stream broke.
template <class Add>
bool ForEachPiece(std::istream& in, Add add) {
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) add(buf, static_cast<size_t>(in.gcount()));
    return !in.bad();
}

struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

class Digest {
  public:
    explicit Digest(const EVP_MD* md) : ctx_(EVP_MD_CTX_new()) {
        if (!ctx_ || !EVP_DigestInit_ex(ctx_.get(), md, nullptr))
            throw CryptographicException("Digest initialisation failed.");
    }
    void Add(const void* data, size_t n) { EVP_DigestUpdate(ctx_.get(), data, n); }
    void Add(std::istream& in) {
        if (!ForEachPiece(in, [this](const char* data, size_t n) { Add(data, n); }))
            throw IOException("Could not read the stream.");
    }
    std::vector<uint8_t> Finish() {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned n = 0;
        EVP_DigestFinal_ex(ctx_.get(), out, &n);
        return {out, out + n};
    }

  private:
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx_;
};

std::string HexOf(const std::vector<uint8_t>& bytes, bool upper) {
    const char* d = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

std::vector<uint8_t> Of(const EVP_MD* md, const void* data, size_t n) {
    Digest d(md);
    d.Add(data, n);
    return d.Finish();
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException("Could not open file '" + path + "'.");
    std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw IOException("Could not read file '" + path + "'.");
    return data;
}

}  // namespace

std::string Digests::GetMD5_32(const std::string& text) {
    return HexOf(Of(Md5(), text.data(), text.size()), true);
}
std::string Digests::GetMD5_16(const std::string& text) { return GetMD5_32(text).substr(8, 16); }
std::string Digests::GetMD5_8(const std::string& text) { return GetMD5_32(text).substr(8, 8); }
std::string Digests::GetMD5_4(const std::string& text) { return GetMD5_32(text).substr(8, 4); }

std::string Digests::MD5EncryptHash(const std::string& text) {
    std::string out;
    for (uint8_t b : Of(Md5(), text.data(), text.size())) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            out += static_cast<char>(0xC0 | b >> 6);
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string Digests::SHA256(const std::string& text) {
    return base64::Encode(Of(Sha256(), text.data(), text.size()));
}

std::string Digests::MD5Buffer(const uint8_t* data, size_t start, size_t count) {
    return HexOf(Of(Md5(), data + start, count), true);
}

bool Digests::CheckMD5(const std::string& path) {
    try {
        const auto data = ReadAll(path);
        if (data.size() < 32) return false;
        const std::string tail(data.end() - 32, data.end());
        return MD5Buffer(data.data(), 0, data.size() - 32) == tail;
    } catch (const std::exception&) {
        return false;
    }
}

bool Digests::AddMD5(const std::string& path) {
    try {
        const bool already = CheckMD5(path);
        const auto data = ReadAll(path);
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(data.data()),
                  static_cast<std::streamsize>(data.size()));
        if (!already) {
            const std::string tail = MD5Buffer(data.data(), 0, data.size());
            out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
        }
        out.close();
        return static_cast<bool>(out);
    } catch (const std::exception&) {
        return false;
    }
}

std::string Digests::Security::Hash::Get(const std::string& text) {
    return HexOf(Of(Sha1(), text.data(), text.size()), false);
}

std::string Digests::Security::Hash::Get(const std::vector<uint8_t>& bytes) {
    return HexOf(Of(Sha1(), bytes.data(), bytes.size()), false);
}

std::string Digests::Security::Hash::Get(std::unique_ptr<std::istream> stream) {
    Digest d(Sha1());
    d.Add(*stream);
    stream.reset();
    return HexOf(d.Finish(), false);
}

std::string Digests::Security::Hash::GetFileHash(const std::string& path) {
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*in) throw IOException("Could not open file '" + path + "'.");
    return Get(std::move(in));
}

std::string Digests::Security::MD5::Get(std::istream& stream) {
    Digest d(Md5());
    d.Add(stream);
    return HexOf(d.Finish(), false);
}

std::string Digests::Security::MD5::Get(const std::string& text) {
    return HexOf(Of(Md5(), text.data(), text.size()), false);
}

std::string Digests::Security::MD5::Get(std::span<const uint8_t> bytes) {
    return HexOf(Of(Md5(), bytes.data(), bytes.size()), false);
}

std::string Digests::Security::MD5::GetFileHash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException("Could not open file '" + path + "'.");
    return Get(in);
}

namespace {

std::string HexOf(const XXH128_hash_t& h) {
    // The canonical form: the high half first, each half big-endian.
    XXH128_canonical_t c;
    XXH128_canonicalFromHash(&c, h);
    return HexOf(std::vector<uint8_t>(std::begin(c.digest), std::end(c.digest)), false);
}

}  // namespace

std::string Digests::Content::Get(std::span<const uint8_t> bytes) {
    return HexOf(XXH3_128bits(bytes.data(), bytes.size()));
}

std::string Digests::Content::GetFileHash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException("Could not open file '" + path + "'.");
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(),
                                                                   &XXH3_freeState);
    if (!state || XXH3_128bits_reset(state.get()) != XXH_OK)
        throw InvalidOperationException("The content digest cannot start.");
    if (!ForEachPiece(in, [&state](const char* data, size_t n) {
            XXH3_128bits_update(state.get(), data, n);
        }))
        throw IOException("Could not read file '" + path + "'.");
    return HexOf(XXH3_128bits_digest(state.get()));
}

struct Digests::Security::MD5::Incremental::Impl {
    Digest digest{Md5()};
};

Digests::Security::MD5::Incremental::Incremental() : impl_(std::make_unique<Impl>()) {}
Digests::Security::MD5::Incremental::~Incremental() = default;
Digests::Security::MD5::Incremental::Incremental(Incremental&&) noexcept = default;
Digests::Security::MD5::Incremental& Digests::Security::MD5::Incremental::operator=(
    Incremental&&) noexcept = default;

void Digests::Security::MD5::Incremental::Add(const void* data, size_t n) {
    impl_->digest.Add(data, n);
}

void Digests::Security::MD5::Incremental::AddFile(const std::string& path, uint64_t bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException("Could not open file '" + path + "'.");
    char buf[65536];
    while (bytes > 0) {
        const auto want = static_cast<std::streamsize>(std::min<uint64_t>(bytes, sizeof buf));
        if (!in.read(buf, want)) throw IOException("Could not read file '" + path + "'.");
        impl_->digest.Add(buf, static_cast<size_t>(want));
        bytes -= static_cast<uint64_t>(want);
    }
}

std::string Digests::Security::MD5::Incremental::Finish() {
    const auto bytes = impl_->digest.Finish();
    impl_ = std::make_unique<Impl>();
    return HexOf(bytes, false);
}

std::string Digests::Sign::FormatDictionary(const std::map<std::string, std::string>& parameters) {
    std::string out;
    for (const auto& [k, v] : parameters) {
        if (!out.empty()) out += '&';
        out += k + "=" + v;
    }
    return out;
}

}  // namespace qx::utility
