#pragma once
// The URLs the client fetches from the endpoint templates: one URL per server address, the
// client's placeholders filled and a new random query pair on each. The expansion itself is the
// SDK bridge's (app/sdk/SdkURLs.h), so the update and the SDK fill templates the same way; this
// class draws its pairs from the shared generator of Utils.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Format.h"
#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"

namespace qx {

class QXURLEncoder {
  public:
    using Args = std::vector<FormatArg>;

    // One URL per address in list order (a present but empty list gives none), else the one
    // template; none for an empty template.
    static std::vector<std::string> ParseURL(const com::tolvo::messages::QXURL& url,
                                             const Args& args = {});
    // `args` as "{0}", "{1}", ... when there are any, then EncodeURL.
    static std::string ParseURL(const std::string& url, const Args& args = {});
    // The address at addressIndex (the first when outside the list) as "{0}", args from "{1}";
    // without addresses args from "{0}".
    static std::string EncodeURL(const com::tolvo::messages::QXURL& url, int32_t addressIndex,
                                 const Args& args = {});
    // Placeholders filled, then "?key=value" (or "&key=value").
    static std::string EncodeURL(const std::string& nUrl);
    static std::string GetAddress(const com::tolvo::messages::QXAddress& address);
    // Percent-encoding of the text's bytes in the named character set ("utf-8", "ascii",
    // "utf-16"/"unicode" little endian, "utf-16be"); another name throws ArgumentException.
    static std::string UrlEncode(std::string_view data, std::string_view charset = "utf-8");
};

}  // namespace qx
