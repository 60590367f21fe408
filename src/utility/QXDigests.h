#pragma once
// Message digests in the client's text forms: MD5, SHA-1 and SHA-256, a fast content check,
// and self-checking files that end with the upper-case hex MD5 of everything before it.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qx::utility {

class Digests {
  public:
    static std::string GetMD5_32(const std::string& text);  // upper case
    static std::string GetMD5_16(const std::string& text);
    static std::string GetMD5_8(const std::string& text);
    static std::string GetMD5_4(const std::string& text);
    // The 16 digest bytes as the characters U+0000 to U+00FF (UTF-8 encoded).
    static std::string MD5EncryptHash(const std::string& text);
    // Base64 of the SHA-256 of the text.
    static std::string SHA256(const std::string& text);
    static bool AddMD5(const std::string& path);
    static bool CheckMD5(const std::string& path);

    struct Security {
        struct Hash {  // SHA-1, lower case
            static std::string Get(const std::string& text);
            static std::string Get(const std::vector<uint8_t>& bytes);
            // Hashes from the current position to the end and closes the stream (it is taken).
            static std::string Get(std::unique_ptr<std::istream> stream);
            // Raises IOException for a file that cannot be opened.
            static std::string GetFileHash(const std::string& path);
        };
        struct MD5 {  // lower case
            // Hashes from the current position to the end; the stream stays open.
            static std::string Get(std::istream& stream);
            static std::string Get(const std::string& text);
            static std::string Get(std::span<const uint8_t> bytes);
            static std::string GetFileHash(const std::string& path);
            // A digest taken piece by piece as the bytes come (a download hashed while it
            // arrives).
            class Incremental {
              public:
                Incremental();
                ~Incremental();
                Incremental(Incremental&&) noexcept;
                Incremental& operator=(Incremental&&) noexcept;
                void Add(const void* data, size_t n);
                // Adds a file's first `bytes` bytes; raises IOException when it has fewer.
                void AddFile(const std::string& path, uint64_t bytes);
                // The digest of everything added, lower case; the digest starts again after.
                std::string Finish();

              private:
                struct Impl;
                std::unique_ptr<Impl> impl_;
            };
        };
    };

    // XXH3-128 in lower-case hex: a check of files this client wrote against damage on disk,
    // not a digest a peer checks, and some fifty times faster than MD5.
    struct Content {
        static std::string Get(std::span<const uint8_t> bytes);
        // Raises IOException for a file that cannot be read.
        static std::string GetFileHash(const std::string& path);
    };

    struct Sign {
        // "key=value" pairs in ordinal key order joined by "&".
        static std::string FormatDictionary(const std::map<std::string, std::string>& parameters);
    };

    // MD5 of bytes as 32 upper-case hex digits.
    static std::string MD5Buffer(const uint8_t* data, size_t start, size_t count);
};

}  // namespace qx::utility
