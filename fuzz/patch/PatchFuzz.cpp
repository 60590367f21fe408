// Applies arbitrary bytes as a patch to a fixed old file; every failure must be a clean error.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include "utility/QXPatcher.h"

namespace {

// Counts what is written without keeping it, so a large new size costs no memory.
struct CountingBuf : std::streambuf {
    std::streamsize written = 0;
    std::streamsize xsputn(const char*, std::streamsize n) override {
        written += n;
        return n;
    }
    int_type overflow(int_type c) override {
        ++written;
        return traits_type::not_eof(c);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string patch(reinterpret_cast<const char*>(data), size);
    std::istringstream old(std::string(4096, 'o') + "the old data of the fuzzer");
    CountingBuf buf;
    std::ostream out(&buf);
    try {
        qx::utility::Patcher::Apply(
            old, [&] { return std::make_unique<std::istringstream>(patch); }, out);
    } catch (const std::exception&) {
    }
    return 0;
}
