#pragma once
// URL templates of the publisher's web endpoints filled for this client: the placeholders
// "#" (publisher id), "^" (client version), "$" (configuration main version), "~" (package name,
// "." as "-") and "*1*" (platform name, lower case), then a random query pair so that no cache
// answers in place of the service. Values that land in the query part of a URL are
// percent-encoded, so a caller's value can add no parameter, fragment or placeholder there.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"

namespace qx::sdk {

// What the placeholders stand for.
struct URLValues {
    int32_t publisher = 0;
    std::string clientVersion;
    std::string configurationMainVersion;
    std::string packageName;
    std::string platformName;

    // The running client's values (SDK information, game information, platform).
    static URLValues Current();
};

// Draws a random text of min..max characters for the query pair (key 3..5, value 5..8).
using URLRandomText = std::function<std::string(int32_t min, int32_t max)>;

// The package name's stand-in when the SDK names none.
inline constexpr const char* DefaultPackageName = "com-vantrel-game";

// Byte by byte: unreserved characters (letters, digits, "-", "_", ".", "~") as they are, every
// other byte as "%" and two upper-case hexadecimal digits.
std::string UrlEncode(std::string_view data);

// The placeholders replaced in table order, each at every occurrence of the text the earlier
// replacements left; a replacement that lands after the text's first "?" is percent-encoded.
std::string FillPlaceholders(std::string url, const URLValues& values);

// "{0}?k=v", or "{0}&k=v" when the URL already has a "?"; the key drawn before the value.
std::string AppendQueryPair(std::string url, const URLRandomText& random = {});

// `templ` with "{0}", "{1}", ... standing for `args` in order (composite format); arguments
// after the template's first "?" are percent-encoded. A template that is no valid format is
// logged and left as it is.
std::string FormatURL(const std::string& templ, const std::vector<std::string>& args);

// The address as the URL's host: the ip alone for port 0, else "ip:port" ("[ip]:port" for an
// IPv6 literal).
std::string GetAddress(const com::tolvo::messages::QXAddress& address);

// Placeholders of the running client, then the random pair.
std::string EncodeURL(const std::string& url, const URLRandomText& random = {});

// The template with its address `addressIndex` (the first when the index lies outside the list)
// as "{0}" and `args` from "{1}" on; without addresses, `args` from "{0}" on. Then EncodeURL.
std::string EncodeURL(const com::tolvo::messages::QXURL& endpoint, int32_t addressIndex,
                      const std::vector<std::string>& args, const URLRandomText& random = {});

// One URL per address in list order (a present but empty list gives none), or the one template
// formatted with `args` when there is no list; none for an empty template.
std::vector<std::string> ParseURL(const com::tolvo::messages::QXURL& endpoint,
                                  const std::vector<std::string>& args,
                                  const URLRandomText& random = {});

// The template formatted with `args` when there are any, then EncodeURL.
std::string ParseURL(const std::string& url, const std::vector<std::string>& args,
                     const URLRandomText& random = {});

// The endpoint's template with its address number `index` as "{0}", encoded as above; none for a
// missing or empty template.
std::optional<std::string> EncodeURL(const com::tolvo::messages::QXURL& endpoint, size_t index);
// ParseURL without arguments.
std::vector<std::string> ParseURL(const com::tolvo::messages::QXURL& endpoint);

}  // namespace qx::sdk
