/*
 * Encrypts and decrypts text, files and streams with OpenSSL (DES, triple DES, AES-256, RSA), and
 * adds base64 wrappers and a hand-written RC4 variant. The symmetric paths share one route: a spec
 * function turns the key text into algorithm, key and vector, Begin makes a context from it, and
 * Update and Final push the data through. Crypt does this for a whole buffer, while the file and
 * stream code feeds the same steps piece by piece. Helpers raise on failure; some public methods
 * pass that on, others turn it into an empty, false or none result.
 */
#include "utility/QXCiphers.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <array>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <istream>
#include <mutex>
#include <ostream>
#include <streambuf>

#include "base/Exception.h"
#include "base/StaticReset.h"
#include "base/Utf16.h"
#include "utility/Base64.h"
#include "utility/UtilityLog.h"

namespace qx::utility {

namespace {

// The initialisers are positional, so their order must match the order in which CipherSettings
// declares its fields.
CipherSettings DefaultSettings() {
    const std::string aesVector = "Tqplvrnx8Gkwzb2!";
    return CipherSettings{
        {0x5e, 0x1f, 0xa0, 0x9c, 0x3b, 0x7d, 0x26, 0x48},
        "!%rup904",
        std::vector<uint8_t>(aesVector.begin(), aesVector.end()),
        "pelmarokvista",
    };
}

// Handed out by reference, so a change made through Ciphers::Settings() affects every later call
// that reads it, until the reset callback restores the defaults. Ciphers already started keep the
// key and vector they were given.
CipherSettings& SettingsStorage() {
    static CipherSettings settings = DefaultSettings();
    static StaticResetRegistration reset([] { settings = DefaultSettings(); });
    return settings;
}

// Single DES lives in the legacy provider; it is loaded into a context of our own so that the
// process-wide default context keeps its providers.
OSSL_LIB_CTX* LegacyContext() {
    // Built once, on first use, and kept for the life of the process. Loading any provider
    // explicitly turns off OpenSSL's automatic loading of the default one, so that is loaded by
    // name as well.
    static OSSL_LIB_CTX* ctx = [] {
        OSSL_LIB_CTX* c = OSSL_LIB_CTX_new();
        OSSL_PROVIDER_load(c, "legacy");
        OSSL_PROVIDER_load(c, "default");
        return c;
    }();
    return ctx;
}

// Takes the oldest error queued for this thread and drops the rest, so that a later failure does
// not report a stale cause. With an empty queue the result is the fallback text alone.
std::string OpenSslError(const char* fallback) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return fallback;
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    return std::string(fallback) + " (" + buf + ")";
}

// One deleter serves both handle types; the pointer's type selects the matching free function.
struct CipherDeleter {
    void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherPtr = std::unique_ptr<EVP_CIPHER, CipherDeleter>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

// What Begin needs to start a cipher. A null ctx means OpenSSL's default library context, and iv
// stays empty for a mode that takes none.
struct CipherSpec {
    const char* name;
    OSSL_LIB_CTX* ctx;
    std::vector<uint8_t> key;
    std::vector<uint8_t> iv;
};

CipherCtxPtr Begin(const CipherSpec& algo, bool encrypt) {
    CipherPtr cipher(EVP_CIPHER_fetch(algo.ctx, algo.name, nullptr));
    if (!cipher) throw CryptographicException(OpenSslError("Cipher not available."));
    // OpenSSL receives bare pointers and reads as many bytes as the cipher needs, so a short key
    // or vector has to be refused here, before the init call.
    if (static_cast<size_t>(EVP_CIPHER_get_key_length(cipher.get())) != algo.key.size())
        throw CryptographicException("Specified key is not a valid size for this algorithm.");
    // Zero for ECB, which skips the vector check and passes null below.
    const int ivLength = EVP_CIPHER_get_iv_length(cipher.get());
    if (ivLength > 0 && static_cast<size_t>(ivLength) != algo.iv.size())
        throw CryptographicException(
            "Specified initialization vector (IV) does not match the block size for this "
            "algorithm.");
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        !EVP_CipherInit_ex2(ctx.get(), cipher.get(), algo.key.data(),
                            ivLength > 0 ? algo.iv.data() : nullptr, encrypt ? 1 : 0, nullptr))
        throw CryptographicException(OpenSslError("Cipher initialisation failed."));
    // The context holds its own reference to the cipher, so the fetched handle may be released on
    // return.
    return ctx;
}

// Appends to out. The output can be longer than n, because a block begun in an earlier call may be
// completed now, hence the spare block of room that is trimmed afterwards. Encrypting with AES, a
// first call with 10 bytes writes nothing and a second with 10 writes 16.
void Update(EVP_CIPHER_CTX* ctx, const uint8_t* in, size_t n, std::vector<uint8_t>& out) {
    const size_t at = out.size();
    out.resize(at + n + EVP_MAX_BLOCK_LENGTH);
    int written = 0;
    if (n > 0 && !EVP_CipherUpdate(ctx, out.data() + at, &written, in, static_cast<int>(n)))
        throw CryptographicException(OpenSslError("Cipher update failed."));
    out.resize(at + static_cast<size_t>(written));
}

// Encrypting, this writes the last padded block; decrypting, it checks the padding and strips it.
// An input that already fills its blocks still gains one: 16 bytes under AES become 32. No Update
// may follow on the same context.
void Final(EVP_CIPHER_CTX* ctx, std::vector<uint8_t>& out) {
    const size_t at = out.size();
    out.resize(at + EVP_MAX_BLOCK_LENGTH);
    int written = 0;
    if (!EVP_CipherFinal_ex(ctx, out.data() + at, &written)) {
        // The queued OpenSSL error is dropped because the message is fixed; left there, it would
        // turn up in the next OpenSslError text.
        ERR_clear_error();
        throw CryptographicException("Padding is invalid and cannot be removed.");
    }
    out.resize(at + static_cast<size_t>(written));
}

// Empty input is allowed when encrypting and yields one block of padding. When decrypting it
// raises in Final, since there is no padded block to check.
std::vector<uint8_t> Crypt(const CipherSpec& algo, const uint8_t* data, size_t n, bool encrypt) {
    auto ctx = Begin(algo, encrypt);
    std::vector<uint8_t> out;
    Update(ctx.get(), data, n, out);
    Final(ctx.get(), out);
    return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
// Invalid sequences become U+FFFD.
std::string ValidUtf8(std::string_view bytes) { return utf16::FromUtf16(utf16::ToUtf16(bytes)); }
// Decrypted bytes that are not UTF-8 do not raise here; they come back with replacement
// characters.
std::string Text(const std::vector<uint8_t>& v) {
    return ValidUtf8(std::string_view(reinterpret_cast<const char*>(v.data()), v.size()));
}

// Packs the key bytes, first byte highest, into one number that can be compared with each table
// entry. Keys that differ from an entry only in the lowest bit of a byte match too, as 0x1E does
// for 0x1F. Expects exactly 8 bytes.
bool IsWeakDesKey(const std::vector<uint8_t>& key) {
    static const uint64_t kWeak[] = {
        0x0101010101010101ULL, 0xFEFEFEFEFEFEFEFEULL, 0xE0E0E0E0F1F1F1F1ULL, 0x1F1F1F1F0E0E0E0EULL,
        0x011F011F010E010EULL, 0x1F011F010E010E01ULL, 0x01E001E001F101F1ULL, 0xE001E001F101F101ULL,
        0x01FE01FE01FE01FEULL, 0xFE01FE01FE01FE01ULL, 0x1FE01FE00EF10EF1ULL, 0xE01FE01FF10EF10EULL,
        0x1FFE1FFE0EFE0EFEULL, 0xFE1FFE1FFE0EFE0EULL, 0xE0FEE0FEF1FEF1FEULL, 0xFEE0FEE0FEF1FEF1ULL,
    };
    uint64_t v = 0, mask = 0;
    for (uint8_t b : key) {
        v = v << 8 | b;
        mask = mask << 8 | 0xFE;  // parity bits do not count
    }
    for (uint64_t w : kWeak)
        if ((w & mask) == (v & mask)) return true;
    return false;
}

CipherSpec DesSpec(const std::string& keyText) {
    if (keyText.size() < 8)
        throw CryptographicException("The DES key text needs at least 8 characters.");
    // Only the first 8 bytes form the key, so "abcdefgh1" and "abcdefgh2" are the same key here.
    std::vector<uint8_t> key(keyText.begin(), keyText.begin() + 8);
    // A byte of 0x80 or more is part of a character that takes several bytes in UTF-8, so the 8
    // bytes would not be 8 characters; such a key is refused.
    for (uint8_t b : key)
        if (b >= 0x80)
            throw CryptographicException("Specified key is not a valid size for this algorithm.");
    if (IsWeakDesKey(key))
        throw CryptographicException(
            "Specified key is a known weak key for 'DES' and cannot be used.");
    // DES needs the context with the legacy provider; the other specs do with the default one. The
    // vector is copied from the settings at this moment.
    return {"DES-CBC", LegacyContext(), std::move(key), Ciphers::Settings().desVector};
}

// The key text is used whole, never cut or padded: 16 bytes select the two-key form and 24 the
// three-key form. The vector's length is checked later, in Begin.
CipherSpec TripleDesSpec(const std::string& keyText, const std::string& vector) {
    std::vector<uint8_t> key = Bytes(keyText);
    if (key.size() != 16 && key.size() != 24)
        throw CryptographicException("Specified key is not a valid size for this algorithm.");
    // Triple DES encrypts, decrypts and encrypts again, so two equal neighbouring parts cancel out
    // and leave plain single DES. With 16 bytes there is only one such pair to compare.
    const bool weak = std::memcmp(key.data(), key.data() + 8, 8) == 0 ||
                      (key.size() == 24 && std::memcmp(key.data() + 8, key.data() + 16, 8) == 0);
    if (weak)
        throw CryptographicException(
            "Specified key is a known weak key for 'TripleDES' and cannot be used.");
    // Braced initialisers are evaluated from left to right, so key.size() is read before the key
    // is moved away.
    return {key.size() == 16 ? "DES-EDE-CBC" : "DES-EDE3-CBC", nullptr, std::move(key),
            Bytes(vector)};
}

CipherSpec AesCbcSpec(const std::string& keyText, bool cutTo32) {
    return {"AES-256-CBC", nullptr, Ciphers::AesKey(keyText, cutTo32),
            Ciphers::Settings().aesVector};
}

CipherSpec AesEcbSpec(const std::string& keyText) {
    return {"AES-256-ECB", nullptr, Ciphers::AesKey(keyText, true), {}};
}

// --- cipher streams ---

class WriteStream final : public CipherWriteStream, private std::streambuf {
  public:
    // Members are initialised in declaration order: a bad key raises from Begin before stream_ is
    // made. The stream writes into this very object through its private streambuf base, which is
    // already constructed by then.
    WriteStream(std::ostream& target, const CipherSpec& algo)
        : target_(target), ctx_(Begin(algo, true)), stream_(this) {}
    // Closing here cannot raise: a final block that could not be written is logged instead.
    ~WriteStream() override {
        try {
            Close();
        } catch (...) {
            log::CurrentException();
        }
    }
    std::ostream& Stream() override { return stream_; }
    // Writes the last padded block, without which the output cannot be fully decrypted, and
    // flushes the target without closing it. Callers who need to know of a failure call this
    // themselves, as the destructor only logs it.
    void Close() override {
        if (closed_) return;
        // Set before the work, so that after a raise the destructor does not run Final a second
        // time on the same context.
        closed_ = true;
        std::vector<uint8_t> out;
        Final(ctx_.get(), out);
        Emit(out);
        target_.flush();
        if (!target_) throw IOException("Could not write the cipher stream's target.");
    }

  private:
    void Emit(const std::vector<uint8_t>& out) {
        target_.write(reinterpret_cast<const char*>(out.data()),
                      static_cast<std::streamsize>(out.size()));
    }
    // Passes the bytes straight to the cipher; an incomplete block waits in the context, not here.
    // Returning 0 after Close, or when the target has failed, makes the stream set its bad bit.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (closed_) return 0;
        std::vector<uint8_t> out;
        Update(ctx_.get(), reinterpret_cast<const uint8_t*>(s), static_cast<size_t>(n), out);
        Emit(out);
        return target_ ? n : 0;
    }
    // Reached for single characters, because no put area is ever set. An eof argument carries no
    // character, so it reports success and writes nothing.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }

    // Not owned. It must outlive this object, since the destructor may still write the final block
    // to it.
    std::ostream& target_;
    CipherCtxPtr ctx_;
    std::ostream stream_;
    bool closed_ = false;
};

class ReadStream final : public CipherReadStream, private std::streambuf {
  public:
    ReadStream(std::istream& source, const CipherSpec& algo)
        : source_(source), ctx_(Begin(algo, false)), stream_(this) {}
    std::istream& Stream() override { return stream_; }

  private:
    // Refills the get area with the next piece of plaintext. It loops because a piece can produce
    // none: when decrypting, the context holds back the last full block, which may be the padding.
    // A 16-byte AES source gives nothing from Update and its text, at most 15 bytes, from Final.
    int_type underflow() override {
        while (gptr() == egptr()) {
            if (done_) return traits_type::eof();
            char in[4096];
            source_.read(in, sizeof in);
            const auto got = source_.gcount();
            buf_.clear();
            if (got > 0)
                Update(ctx_.get(), reinterpret_cast<const uint8_t*>(in), static_cast<size_t>(got),
                       buf_);
            // A short read marks the end of the source. If the length is an exact multiple of the
            // buffer, one more read gets 0 bytes and ends here. done_ is set before Final, so
            // after a raise the next call reports the end instead of finishing the context again.
            if (got < static_cast<std::streamsize>(sizeof in)) {
                done_ = true;
                Final(ctx_.get(), buf_);  // a bad padding raises, and the stream goes bad
            }
            // The get area points into buf_, so buf_ may change only once all of it has been
            // consumed, which the loop condition ensures.
            char* p = reinterpret_cast<char*>(buf_.data());
            setg(p, p, p + buf_.size());
        }
        return traits_type::to_int_type(*gptr());
    }

    std::istream& source_;
    CipherCtxPtr ctx_;
    std::istream stream_;
    std::vector<uint8_t> buf_;
    bool done_ = false;
};

// False means a file could not be opened or written; cipher failures raise, and the public callers
// turn them into false. After a failure the output file may exist with only part of the data.
bool CryptFile(const std::string& inPath, const std::string& outPath, const CipherSpec& algo,
               bool encrypt) {
    std::ifstream in(inPath, std::ios::binary);
    if (!in) return false;
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    in.seekg(0, std::ios::end);
    const auto total = static_cast<int64_t>(in.tellg());
    in.seekg(0);
    auto ctx = Begin(algo, encrypt);
    std::vector<uint8_t> buf;
    char piece[100];
    // The piece size does not affect the result, because the context carries incomplete blocks
    // over. Encrypting with DES, the first 100 bytes write 96, and the other 4 go out with the
    // next piece.
    for (int64_t done = 0; done < total;) {
        in.read(piece, sizeof piece);
        const auto got = in.gcount();
        if (got <= 0) break;
        buf.clear();
        Update(ctx.get(), reinterpret_cast<const uint8_t*>(piece), static_cast<size_t>(got), buf);
        out.write(reinterpret_cast<const char*>(buf.data()),
                  static_cast<std::streamsize>(buf.size()));
        done += got;
    }
    buf.clear();
    Final(ctx.get(), buf);
    out.write(reinterpret_cast<const char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
    // Closing flushes the buffer, so a write that fails this late still shows in the state
    // returned below.
    out.close();
    return static_cast<bool>(out);
}

// --- RSA ---

struct BnDeleter {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnDeleter>;
struct PkeyDeleter {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
    void operator()(OSSL_PARAM_BLD* b) const { OSSL_PARAM_BLD_free(b); }
    void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};

// A plain text search for the first matching pair, with no support for attributes and no trimming.
// The bracket is part of the search, so "D" finds <D> and not <DP>.
std::optional<std::string> XmlValue(const std::string& xml, const std::string& tag) {
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    const size_t a = xml.find(open);
    if (a == std::string::npos) return std::nullopt;
    const size_t b = xml.find(close, a + open.size());
    if (b == std::string::npos) return std::nullopt;
    return xml.substr(a + open.size(), b - a - open.size());
}

// The element holds base64 of an unsigned number, most significant byte first. A missing element
// raises with its name.
BnPtr XmlNumber(const std::string& xml, const std::string& tag) {
    const auto v = XmlValue(xml, tag);
    if (!v) throw CryptographicException("The key XML lacks " + tag + ".");
    const auto bytes = base64::Decode(*v);
    return BnPtr(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
}

// Builds an OpenSSL key from the XML elements. A public key needs Modulus and Exponent only; for a
// private one all eight must be present, or XmlNumber raises. A private document also works as a
// public key, since its extra elements are ignored.
std::unique_ptr<EVP_PKEY, PkeyDeleter> KeyFromXml(const std::string& xml, bool isPrivate) {
    if (xml.find("<RSAKeyValue>") == std::string::npos)
        throw CryptographicException("Not an RSAKeyValue document.");
    std::unique_ptr<OSSL_PARAM_BLD, PkeyDeleter> bld(OSSL_PARAM_BLD_new());
    // The builder stores only pointers to the numbers, so they must stay alive until
    // OSSL_PARAM_BLD_to_param has copied them.
    std::vector<BnPtr> keep;
    auto push = [&](const char* param, const char* tag) {
        keep.push_back(XmlNumber(xml, tag));
        OSSL_PARAM_BLD_push_BN(bld.get(), param, keep.back().get());
    };
    push(OSSL_PKEY_PARAM_RSA_N, "Modulus");
    push(OSSL_PKEY_PARAM_RSA_E, "Exponent");
    if (isPrivate) {
        push(OSSL_PKEY_PARAM_RSA_D, "D");
        push(OSSL_PKEY_PARAM_RSA_FACTOR1, "P");
        push(OSSL_PKEY_PARAM_RSA_FACTOR2, "Q");
        push(OSSL_PKEY_PARAM_RSA_EXPONENT1, "DP");
        push(OSSL_PKEY_PARAM_RSA_EXPONENT2, "DQ");
        push(OSSL_PKEY_PARAM_RSA_COEFFICIENT1, "InverseQ");
    }
    std::unique_ptr<OSSL_PARAM, PkeyDeleter> params(OSSL_PARAM_BLD_to_param(bld.get()));
    std::unique_ptr<EVP_PKEY_CTX, PkeyDeleter> ctx(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* key = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
        EVP_PKEY_fromdata(ctx.get(), &key, isPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY,
                          params.get()) <= 0)
        throw CryptographicException(OpenSslError("Bad RSA key."));
    return std::unique_ptr<EVP_PKEY, PkeyDeleter>(key);
}

// Handles a single RSA block and does not split longer input. PKCS#1 v1.5 padding takes at least
// 11 bytes, so a 1024-bit key (128 bytes) accepts up to 117 bytes when encrypting.
std::vector<uint8_t> RsaCrypt(EVP_PKEY* key, const std::vector<uint8_t>& in, bool encrypt) {
    std::unique_ptr<EVP_PKEY_CTX, PkeyDeleter> ctx(
        EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!ctx ||
        (encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        throw CryptographicException(OpenSslError("RSA initialisation failed."));
    size_t n = 0;
    auto run = [&](uint8_t* out) {
        return encrypt ? EVP_PKEY_encrypt(ctx.get(), out, &n, in.data(), in.size())
                       : EVP_PKEY_decrypt(ctx.get(), out, &n, in.data(), in.size());
    };
    // The first run, with no output buffer, only puts the largest possible size into n. The second
    // writes the data and sets the real size, which is smaller after decryption, hence the resize.
    if (run(nullptr) <= 0) throw CryptographicException(OpenSslError("RSA failed."));
    std::vector<uint8_t> out(n);
    if (run(out.data()) <= 0) throw CryptographicException(OpenSslError("RSA failed."));
    out.resize(n);
    return out;
}

// Low byte first and without a byte order mark: "A" becomes 0x41 0x00.
std::string Utf16LeBytes(const std::string& utf8) {
    std::string out;
    for (char16_t u : utf16::ToUtf16(utf8)) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// Reverses Utf16LeBytes. A lone last byte becomes one replacement character: 0x41 0x00 0x42 gives
// "A" and U+FFFD.
std::string FromUtf16LeBytes(const std::vector<uint8_t>& b) {
    std::u16string u;
    for (size_t i = 0; i + 1 < b.size(); i += 2) u += static_cast<char16_t>(b[i] | b[i + 1] << 8);
    if (b.size() % 2) u += u'\xFFFD';
    return utf16::FromUtf16(u);
}

// Returns one number of the key as base64. Leading zero bytes fill it up to padTo, so a 63-byte
// prime written with padTo 64 starts with one zero byte; padTo 0 keeps the natural length.
std::string KeyParam(EVP_PKEY* key, const char* name, int padTo) {
    BIGNUM* bn = nullptr;
    if (!EVP_PKEY_get_bn_param(key, name, &bn))
        throw CryptographicException(OpenSslError("RSA key parameter missing."));
    // OpenSSL allocated the number because bn was null, so it has to be freed here, also when the
    // encoding raises.
    BnPtr hold(bn);
    const int len = std::max(padTo, BN_num_bytes(bn));
    std::vector<uint8_t> bytes(static_cast<size_t>(len));
    BN_bn2binpad(bn, bytes.data(), len);
    return base64::Encode(bytes);
}

}  // namespace

CipherSettings& Ciphers::Settings() { return SettingsStorage(); }

// Cuts a piece out of a text, counting in one of two units. If any UTF-16 unit falls in the ranges
// below, start and length count UTF-16 units and the tail is not used; otherwise they count UTF-8
// bytes, and the tail is appended when something was cut off.
std::string Ciphers::GetSubString(const std::string& textIn, int start, int length,
                                  const std::string& tailIn) {
    const std::u16string units = utf16::ToUtf16(textIn);
    for (char16_t u : units) {
        if ((u >= 0x0800 && u <= 0x4E00) || (u >= 0xAC00 && u <= 0xD7A3)) {
            if (start < 0 || static_cast<size_t>(start) >= units.size()) return {};
            return utf16::FromUtf16(
                units.substr(static_cast<size_t>(start), static_cast<size_t>(std::max(length, 0))));
        }
    }
    if (length <= 0) return {};
    const std::string& bytes = textIn;
    const auto count = static_cast<int>(bytes.size());
    if (start < 0 || start >= count) return {};
    std::string tail = tailIn;
    int end;
    // The tail stays only if text remains after the piece. "abcdef" from 0 with length 4 and tail
    // ".." gives "abcd.."; with length 6 it gives "abcdef".
    if (start + length < count) {
        end = start + length;
    } else {
        length = count - start;
        end = count;
        tail.clear();
    }
    // Numbers the bytes of each non-ASCII run 1, 2, 1, 2 and so on, to see whether the cut falls
    // between the two bytes of a pair.
    std::vector<int> marks(static_cast<size_t>(count), 0);
    for (int i = start, run = 0; i < end; ++i) {
        if (static_cast<uint8_t>(bytes[static_cast<size_t>(i)]) >= 0x80) {
            run = run == 1 ? 2 : 1;
            marks[static_cast<size_t>(i)] = run;
        } else {
            run = 0;
        }
    }
    // A piece ending on the first byte of a pair takes one more. In "abéc" é has two bytes, so
    // length 3 from 0 would end inside it; byte 2 is marked 1, the length becomes 4 and the piece
    // is "abé".
    if (static_cast<uint8_t>(bytes[static_cast<size_t>(end - 1)]) >= 0x80 && length - 1 >= 0 &&
        marks[static_cast<size_t>(start + length - 1)] == 1)
        length = std::min(length + 1, count - start);
    return ValidUtf8(bytes.substr(static_cast<size_t>(start), static_cast<size_t>(length))) + tail;
}

// Makes the 32 key bytes AES-256 needs: the start of the text, filled up with blanks, so "abc"
// gets 29 of them. The filling counts UTF-16 units but the final check counts bytes, so "é" ends
// up as 33 bytes and is refused.
std::vector<uint8_t> Ciphers::AesKey(const std::string& key, bool cutTo32) {
    std::u16string units = utf16::ToUtf16(GetSubString(key, 0, 32, ""));
    if (units.size() < 32) units.append(32 - units.size(), u' ');
    if (cutTo32) units.resize(32);
    const std::string bytes = utf16::FromUtf16(units);
    if (bytes.size() != 32)
        throw CryptographicException("Specified key is not a valid size for this algorithm.");
    return Bytes(bytes);
}

// Gives lower-case hex, 16 digits for each 8-byte block. A failure is logged and returns an empty
// text, which no success can return, as even an empty input encrypts to one block.
std::string Ciphers::DesEncryptX2(const std::string& text, const std::string& key) {
    try {
        const auto out =
            Crypt(DesSpec(key), reinterpret_cast<const uint8_t*>(text.data()), text.size(), true);
        static const char* hex = "0123456789abcdef";
        std::string s;
        for (uint8_t b : out) {
            s += hex[b >> 4];
            s += hex[b & 15];
        }
        return s;
    } catch (const std::exception& e) {
        log::Exception(e);
        return {};
    }
}

// Reverses DesEncryptX2 and takes digits of either case. Bad digits, a bad key and bad padding all
// give none, without a log entry.
std::optional<std::string> Ciphers::DesDecryptX2(const std::string& hex, const std::string& key) {
    try {
        // Exactly two hex digits per byte: no blanks, signs or prefixes.
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            throw FormatException("Bad hex text.");
        };
        std::vector<uint8_t> bytes;
        bytes.reserve(hex.size() / 2);
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
        return Text(Crypt(DesSpec(key), bytes.data(), bytes.size(), false));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The same cipher as DesEncryptX2 with base64 output; a failure gives an empty text and is not
// logged.
std::string Ciphers::DesEncrypt(const std::string& text, const std::string& key) {
    try {
        return base64::Encode(
            Crypt(DesSpec(key), reinterpret_cast<const uint8_t*>(text.data()), text.size(), true));
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<std::string> Ciphers::DesDecrypt(const std::string& b64, const std::string& key) {
    try {
        const auto bytes = base64::Decode(b64);
        return Text(Crypt(DesSpec(key), bytes.data(), bytes.size(), false));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool Ciphers::DesEncryptFile(const std::string& inPath, const std::string& outPath,
                             const std::string& key) {
    try {
        // The spec is built before CryptFile opens anything, so a bad key text leaves an existing
        // output file untouched.
        return CryptFile(inPath, outPath, DesSpec(key), true);
    } catch (const std::exception&) {
        return false;
    }
}

bool Ciphers::DesDecryptFile(const std::string& inPath, const std::string& outPath,
                             const std::string& key) {
    try {
        return CryptFile(inPath, outPath, DesSpec(key), false);
    } catch (const std::exception&) {
        return false;
    }
}

// Triple DES, unlike DesEncrypt, with the vector given by the caller. Nothing is caught: a key
// that is not 16 or 24 bytes, or a vector that is not 8, raises to the caller.
std::string Ciphers::DESEncrypt(const std::string& text, const std::string& key,
                                const std::string& vector) {
    return base64::Encode(Crypt(TripleDesSpec(key, vector),
                                reinterpret_cast<const uint8_t*>(text.data()), text.size(), true));
}

std::string Ciphers::DESDecrypst(const std::string& b64, const std::string& key,
                                 const std::string& vector) {
    const auto bytes = base64::Decode(b64);
    return Text(Crypt(TripleDesSpec(key, vector), bytes.data(), bytes.size(), false));
}

std::string Ciphers::AES_Encrypt(const std::string& text) {
    return AES_Encrypt(text, Settings().defaultAesKey);
}

// Raises on a key that AesKey refuses, whereas AES_Decrypt catches its failures.
std::string Ciphers::AES_Encrypt(const std::string& text, const std::string& key) {
    return base64::Encode(Crypt(AesCbcSpec(key, true),
                                reinterpret_cast<const uint8_t*>(text.data()), text.size(), true));
}

std::string Ciphers::AES_Decrypt(const std::string& b64) {
    return AES_Decrypt(b64, Settings().defaultAesKey);
}

// An empty result stands for a failure as well as for an encrypted empty text; the caller cannot
// tell them apart.
std::string Ciphers::AES_Decrypt(const std::string& b64, const std::string& key) {
    try {
        const auto bytes = base64::Decode(b64);
        return Text(Crypt(AesCbcSpec(key, false), bytes.data(), bytes.size(), false));
    } catch (const std::exception&) {
        return {};
    }
}

// Failures come back as false with the exception's message, so an empty text is distinguishable
// from an error, unlike with AES_Decrypt.
CipherResult Ciphers::AESEncryptECB(const std::string& text, const std::string& key) {
    try {
        return {true,
                base64::Encode(Crypt(AesEcbSpec(key), reinterpret_cast<const uint8_t*>(text.data()),
                                     text.size(), true)),
                {}};
    } catch (const std::exception& e) {
        return {false, {}, e.what()};
    }
}

CipherResult Ciphers::AESDecryptECB(const std::string& b64, const std::string& key) {
    try {
        const auto bytes = base64::Decode(b64);
        return {true, Text(Crypt(AesEcbSpec(key), bytes.data(), bytes.size(), false)), {}};
    } catch (const std::exception& e) {
        return {false, {}, e.what()};
    }
}

// The returned stream keeps a reference to file, so it must be closed or destroyed before file is.
// A bad key raises here, before anything is written.
std::unique_ptr<CipherWriteStream> Ciphers::AES_EncryptStrream(std::ostream& file,
                                                               const std::string& key) {
    return std::make_unique<WriteStream>(file, AesCbcSpec(key, false));
}

// Reads nothing from file yet; decryption happens as the returned stream is read, so file must
// stay open and alive until then. Bad padding therefore shows only later, as the stream's bad bit.
std::unique_ptr<CipherReadStream> Ciphers::AES_DecryptStream(std::istream& file,
                                                             const std::string& key) {
    return std::make_unique<ReadStream>(file, AesCbcSpec(key, false));
}

bool Ciphers::AES_EncryptFile(const std::string& inPath, const std::string& outPath) {
    try {
        std::fstream in(inPath, std::ios::in | std::ios::out |
                                    std::ios::binary);  // read-write, as the packer opens it
        if (!in) return false;
        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        const std::string whole{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        auto cipher = AES_EncryptStrream(out, Settings().aesFileKey);
        cipher->Stream().write(whole.data(), static_cast<std::streamsize>(whole.size()));
        // Has to come before out.close(), as it writes the last block. Called explicitly, it
        // raises on a failed write, including an earlier one that left the target in a failed
        // state, and the function returns false.
        cipher->Close();
        out.close();
        return static_cast<bool>(out);
    } catch (const std::exception&) {
        return false;
    }
}

bool Ciphers::AES_DecryptFile(const std::string& inPath, const std::string& outPath) {
    try {
        std::fstream in(inPath, std::ios::in | std::ios::out | std::ios::binary);
        if (!in) return false;
        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        auto cipher = AES_DecryptStream(in, Settings().aesFileKey);
        char buf[1024];
        for (;;) {
            cipher->Stream().read(buf, sizeof buf);
            // The count, not the stream state, says how much of buf is valid. A short piece,
            // possibly of 0 bytes, ends the loop after it is written.
            const auto got = cipher->Stream().gcount();
            out.write(buf, got);
            if (got < static_cast<std::streamsize>(sizeof buf)) break;
        }
        // An exception from underflow is caught by the stream and kept as the bad bit, while a
        // normal end sets only eof and fail. This test is what reports wrong padding.
        if (cipher->Stream().bad()) return false;
        out.close();
        return static_cast<bool>(out);
    } catch (const std::exception&) {
        return false;
    }
}

// The text is encrypted as UTF-16LE, two bytes per unit, so a 1024-bit key takes at most 58 units.
// Longer text, like a bad key document, gives none.
std::optional<std::string> Ciphers::EncryptByRSA(const std::string& text,
                                                 const std::string& publicKeyXml) {
    try {
        auto key = KeyFromXml(publicKeyXml, false);
        return base64::Encode(RsaCrypt(key.get(), Bytes(Utf16LeBytes(text)), true));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Expects the layout EncryptByRSA produces, and a key document with all the private elements.
std::optional<std::string> Ciphers::DecryptByRSA(const std::string& b64,
                                                 const std::string& privateKeyXml) {
    try {
        auto key = KeyFromXml(privateKeyXml, true);
        return FromUtf16LeBytes(RsaCrypt(key.get(), base64::Decode(b64), false));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Generates a key pair, writes it as two XML documents that KeyFromXml can read, and returns the
// private path first, then the public one. Failures raise.
std::pair<std::string, std::string> Ciphers::getRSAKey(const std::string& folder) {
    std::unique_ptr<EVP_PKEY, PkeyDeleter> key(EVP_RSA_gen(1024));
    if (!key) throw CryptographicException(OpenSslError("RSA key generation failed."));
    // For 1024 bits, full is 128 bytes and half is 64. The modulus and D are padded to full, the
    // primes and the values derived from them to half, so the fields keep a fixed width.
    const int half = EVP_PKEY_get_size(key.get()) / 2, full = EVP_PKEY_get_size(key.get());
    const std::string pub = "<Modulus>" + KeyParam(key.get(), OSSL_PKEY_PARAM_RSA_N, full) +
                            "</Modulus><Exponent>" + KeyParam(key.get(), OSSL_PKEY_PARAM_RSA_E, 0) +
                            "</Exponent>";
    const std::string priv =
        pub + "<P>" + KeyParam(key.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, half) + "</P><Q>" +
        KeyParam(key.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, half) + "</Q><DP>" +
        KeyParam(key.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, half) + "</DP><DQ>" +
        KeyParam(key.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, half) + "</DQ><InverseQ>" +
        KeyParam(key.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, half) + "</InverseQ><D>" +
        KeyParam(key.get(), OSSL_PKEY_PARAM_RSA_D, full) + "</D>";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    // An empty folder means the current directory. The folder must already exist, since opening a
    // file does not create it.
    const std::filesystem::path dir =
        folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    const std::string privatePath =
        (dir / (std::string("RSA解密_PrivateKey_") + stamp + ".xml")).string();
    const std::string publicPath =
        (dir / (std::string("RSA加密_PublicKey_") + stamp + ".xml")).string();
    auto write = [](const std::string& path, const std::string& body) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "<RSAKeyValue>" << body << "</RSAKeyValue>";
        // Closed before the test so that errors from the last flush are seen too.
        out.close();
        if (!out) throw IOException("Could not write '" + path + "'.");
    };
    write(privatePath, priv);
    write(publicPath, pub);
    return {privatePath, publicPath};
}

std::string Ciphers::Base64Encrypt(const std::string& text) { return base64::Encode(text); }

std::string Ciphers::Base64Decrypt(const std::string& b64) { return Text(base64::Decode(b64)); }

// RC4 run over UTF-16 units instead of bytes, with text as its result. The key stream values are 0
// to 255, so only the low byte of a unit changes: 0x0041 with 0x1F gives 0x005E. Surrogates thus
// stay in their range, and the result can still be converted to UTF-8.
std::string Ciphers::EncryptRC4wq(const std::string& textIn, const std::string& keyIn) {
    const std::u16string key = utf16::ToUtf16(keyIn);
    if (key.empty()) throw ArgumentException("The RC4 key must not be empty.", "key");
    std::u16string data = utf16::ToUtf16(textIn);
    std::array<int, 256> s{};
    for (int i = 0; i < 256; ++i) s[static_cast<size_t>(i)] = i;
    // Key setup: shuffles the table by swaps, so it stays a permutation of 0 to 255. A short key
    // is repeated through the index modulo; a key unit above 255 is brought into range by the %
    // 256.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[static_cast<size_t>(i)] + key[static_cast<size_t>(i) % key.size()]) % 256;
        std::swap(s[static_cast<size_t>(i)], s[static_cast<size_t>(j)]);
    }
    for (size_t k = 0, i = 0, j = 0; k < data.size(); ++k) {
        // Advanced before use, so the first unit works with s[1]. The table keeps changing with
        // each unit, so units must be processed in order from the start.
        i = (i + 1) % 256;
        j = (j + static_cast<size_t>(s[i])) % 256;
        std::swap(s[i], s[j]);
        data[k] = static_cast<char16_t>(data[k] ^ s[static_cast<size_t>(s[i] + s[j]) % 256]);
    }
    return utf16::FromUtf16(data);
}

// XOR with the same key stream undoes itself, so decrypting is the same pass with the same key.
std::string Ciphers::DecryptRC4wq(const std::string& text, const std::string& key) {
    return EncryptRC4wq(text, key);
}

}  // namespace qx::utility
