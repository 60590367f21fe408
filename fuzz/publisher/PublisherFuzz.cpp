// Arbitrary text enciphered as the application information's extra data and stored: the
// deciphered publisher information is read, and only endpoint sets that pass the client's check
// may replace the URL table's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppURLs.h"
#include "app/QXGameInfo.h"
#include "utility/QXCiphers.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckSet(const std::shared_ptr<qx::QXGameInfo::QXURLItem>& set) {
    if (set) Check(!qx::app::EndpointSetFault(*set));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const std::string key = qx::QXGameInfo::EncryKey();
    auto info = std::make_shared<qx::QXGameInfo::QXAPPInfo>();
    info->set_ExtraInfo(qx::utility::Ciphers::DesEncrypt(text, key));
    qx::QXGameInfo::SetAppInfo(info);
    CheckSet(qx::QXGameInfo::URL());
    CheckSet(qx::QXGameInfo::VerfingURL());
    (void)qx::QXGameInfo::EnableLog();
    (void)qx::QXGameInfo::AgreementVersion();
    (void)qx::QXGameInfo::PermissionVersion();
    qx::QXGameInfo::SetAppInfo(nullptr);
    return 0;
}
