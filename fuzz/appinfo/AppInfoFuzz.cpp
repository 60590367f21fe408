// Arbitrary text read as the application information document (a record that writes and reads
// back to itself, or none), then every field the update sequence acts on taken as it takes it:
// versions compared, pack URLs expanded, the bundle digests read. Each either works or fails with
// the errors the sequence catches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AppVersion.h"
#include "app/QXGameInfo.h"
#include "base/Exception.h"
#include "thrift/Protocol.h"
#include "update/AppInfoCtrl.h"
#include "update/VersionCtrl.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

using Info = qx::QXGameInfo::QXAPPInfo;

void Compare(const std::string& a, const std::optional<std::string>& b) {
    try {
        const int c = qx::AppVersion::Compare(a, b.value_or(""));
        Check(c >= -1 && c <= 1);
        // Piece by piece: the comparison is antisymmetric.
        Check(qx::AppVersion::Compare(b.value_or(""), a) == -c);
    } catch (const qx::FormatException&) {
    }
}

void Urls(const std::shared_ptr<com::tolvo::messages::QXURL>& v2,
          const std::optional<std::string>& templ) {
    try {
        for (const auto& url : qx::VersionCtrl::PackUrls(v2, templ, "1.0@1.1")) (void)url;
    } catch (const qx::FormatException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto info = qx::AppInfoCtrl::ReadAppInfo(text);
    if (!info) return 0;
    // What was read writes and reads back to the same record.
    const std::string bytes = qx::thrift::Serialize(*info);
    Info again;
    qx::thrift::Deserialize(again, bytes.data(), bytes.size());
    Check(qx::thrift::Serialize(again) == bytes);

    for (const auto& v : {info->get_Min(), info->get_Lastest(), info->get_ConfVer(),
                          info->get_ScriptVer(), info->get_ResVer()})
        Compare("1.2.3", v);
    if (info->get_Min() && info->get_Lastest()) Compare(*info->get_Min(), info->get_Lastest());
    Urls(info->get_ConfigUrlV2(), info->get_ConfUrl());
    Urls(info->get_ScriptUrlV2(), info->get_ScriptUrl());
    Urls(info->get_ResUrlV2(), info->get_ResUrl());
    if (const auto& hashes = info->get_ResHash(); hashes && !hashes->empty()) {
        try {
            auto json = nlohmann::json::parse(*hashes);
            if (auto it = json.find("1.0@1.1"); it != json.end() && it->is_string())
                (void)it->get<std::string>();
        } catch (const nlohmann::json::exception&) {
        }
    }
    return 0;
}
