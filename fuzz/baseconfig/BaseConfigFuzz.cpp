// Reads arbitrary bytes as an enciphered base configuration, and enciphers them first so that the
// entry parser behind the cipher sees them too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "utility/QXBaseConfigure.h"
#include "utility/QXCiphers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)qx::utility::BaseConfigure::ReadConfig(text);
    (void)qx::utility::BaseConfigure::ReadConfig(
        qx::utility::Ciphers::DesEncrypt(text, qx::utility::BaseConfigure::DESKey()));
    return 0;
}
