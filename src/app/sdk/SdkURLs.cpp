/*
 * Builds request URLs from templates in three steps: numbered items are formatted, one-character
 * placeholders are filled from the client's current values, and a random query pair is appended.
 * The ParseURL and EncodeURL overloads differ in what they start from, a text or an endpoint with
 * a list of addresses, and all end in the EncodeURL that takes a text. Values are percent-encoded
 * only behind the first "?", so each step has to know where the query begins.
 */
#include "app/sdk/SdkURLs.h"

#include <algorithm>
#include <cctype>

#include "app/QXGameInfo.h"
#include "app/QXLConst.h"
#include "app/sdk/SDKInfo.h"
#include "base/Exception.h"
#include "base/Format.h"
#include "engine/Random.h"
#include "framework/XLogger.h"

namespace qx::sdk {
namespace {

using com::tolvo::messages::QXAddress;
using com::tolvo::messages::QXURL;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    // The search resumes behind the inserted text, so a replacement that contains `what` is not
    // replaced again. `what` must not be empty, or the loop would not end.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Every occurrence of `what`, in the text as it stands after the earlier ones; encoded where it
// stands after the first "?".
std::string ReplacePlaceholder(std::string text, std::string_view what, const std::string& with) {
    const std::string encoded = UrlEncode(with);
    for (auto at = text.find(what); at != std::string::npos;) {
        // Looked up again on each pass because an insertion moves the "?" or may bring one. With
        // the value "1 2", "a/^?v=^" becomes "a/1 2?v=1%202".
        const auto query = text.find('?');
        const std::string& value = query != std::string::npos && query < at ? encoded : with;
        text.replace(at, what.size(), value);
        at = text.find(what, at + value.size());
    }
    return text;
}

// The engine's generator, for callers that bring none: a lower-case letter, then letters and
// digits up to a length of min..max.
std::string EngineRandomText(int32_t min, int32_t max) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Range's upper bound is used as exclusive: 26 stops at "z", 36 below stops at "9", and max +
    // 1 lets the length reach max.
    std::string text(1, kChars[engine::Random::Range(0, 26)]);
    const int32_t length = engine::Random::Range(min, max + 1);
    for (int32_t i = 1; i < length; ++i) text += kChars[engine::Random::Range(0, 36)];
    return text;
}

std::string FormatPart(std::string_view part, const std::vector<std::string>& args) {
    std::vector<FormatArg> list(args.begin(), args.end());
    return FormatList(part, list);
}

// Only "{i}" items that have an argument; the rest of the text as it is.
std::string ReplaceItems(std::string part, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i)
        part = ReplaceAll(std::move(part), "{" + std::to_string(i) + "}", args[i]);
    return part;
}

}  // namespace

URLValues URLValues::Current() {
    // The initialisers are positional, so their order has to follow the fields of URLValues.
    auto& sdk = SDKInfo::Instance();
    return URLValues{sdk.Publisher(), sdk.ClientVersion(), QXGameInfo::ConfigurationMainVersion(),
                     sdk.PackageName(), QXLConst::GetPlatformName()};
}

std::string UrlEncode(std::string_view data) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(data.size());
    for (const char c : data) {
        // std::isalnum is undefined for negative values, and the shift below needs 0 to 255. Each
        // byte is encoded by itself: a space, 0x20, gives "%20", and a UTF-8 character gives one
        // group per byte.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            text += c;
        } else {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0f];
        }
    }
    return text;
}

std::string FillPlaceholders(std::string url, const URLValues& values) {
    // The order counts: text filled in by one step is scanned by the steps after it. In the
    // package name dots turn into dashes, "local.qx.client" giving "local-qx-client", while
    // DefaultPackageName goes in as it is.
    url = ReplacePlaceholder(std::move(url), "#", std::to_string(values.publisher));
    url = ReplacePlaceholder(std::move(url), "^", values.clientVersion);
    url = ReplacePlaceholder(std::move(url), "$", values.configurationMainVersion);
    url = ReplacePlaceholder(std::move(url), "~",
                             values.packageName.empty() ? std::string(DefaultPackageName)
                                                        : ReplaceAll(values.packageName, ".", "-"));
    // Without a platform name, "*1*" stays in the URL.
    if (!values.platformName.empty())
        url = ReplacePlaceholder(std::move(url), "*1*", Lower(values.platformName));
    return url;
}

std::string AppendQueryPair(std::string url, const URLRandomText& random) {
    // The conditional yields a temporary, which the const reference keeps alive until the function
    // returns.
    const auto& draw = random ? random : URLRandomText(EngineRandomText);
    const std::string key = draw(3, 5);
    const std::string value = draw(5, 8);
    // "h/a" gets "?key=value" and "h/a?x=1" gets "&key=value".
    url += url.find('?') == std::string::npos ? '?' : '&';
    return url + key + "=" + value;
}

std::string FormatURL(const std::string& templ, const std::vector<std::string>& args) {
    // Without a "?" this is the full length, so the second substr gives an empty query instead of
    // throwing.
    const auto query = std::min(templ.find('?'), templ.size());
    std::vector<std::string> encoded;
    for (const auto& arg : args) encoded.push_back(UrlEncode(arg));
    const std::string_view text(templ);
    try {
        // Both halves use the same item numbers: "h/{0}?n={0}" with "a b" gives "h/a b?n=a%20b".
        return FormatPart(text.substr(0, query), args) + FormatPart(text.substr(query), encoded);
    } catch (const FormatException& e) {
        XLogger::LogErrorFormat("URL template [{0}] is no format of {1} values: {2}", templ,
                                static_cast<int32_t>(args.size()), e.what());
        return ReplaceItems(templ.substr(0, query), args) +
               ReplaceItems(templ.substr(query), encoded);
    }
}

std::string GetAddress(const QXAddress& address) {
    const std::string ip = address.get_Ip().value_or(std::string());
    if (address.get_Port() == 0) return ip;
    // A colon marks an IPv6 address, which needs brackets to set off the port: "::1" with port 80
    // gives "[::1]:80". With port 0 the address has already been returned bare.
    const bool v6 = ip.find(':') != std::string::npos;
    return (v6 ? "[" + ip + "]" : ip) + ":" + std::to_string(address.get_Port());
}

std::string EncodeURL(const std::string& url, const URLRandomText& random) {
    return AppendQueryPair(FillPlaceholders(url, URLValues::Current()), random);
}

std::string EncodeURL(const QXURL& endpoint, int32_t addressIndex,
                      const std::vector<std::string>& args, const URLRandomText& random) {
    const std::string templ = endpoint.get_Url().value_or(std::string());
    const auto& addresses = endpoint.get_Address();
    if (addresses && !addresses->empty()) {
        // A negative index or one past the end falls back to the first address.
        const bool inside =
            addressIndex >= 0 && static_cast<size_t>(addressIndex) < addresses->size();
        const auto& address = (*addresses)[inside ? static_cast<size_t>(addressIndex) : 0];
        // The address takes item {0} and moves the caller's arguments up to {1} and beyond; a null
        // entry fills {0} with an empty text.
        std::vector<std::string> all{address ? GetAddress(*address) : std::string()};
        all.insert(all.end(), args.begin(), args.end());
        return EncodeURL(FormatURL(templ, all), random);
    }
    // Without arguments the template skips formatting, so its braces stay as they are.
    return EncodeURL(args.empty() ? templ : FormatURL(templ, args), random);
}

std::vector<std::string> ParseURL(const QXURL& endpoint, const std::vector<std::string>& args,
                                  const URLRandomText& random) {
    std::vector<std::string> urls;
    if (endpoint.get_Url().value_or(std::string()).empty()) return urls;
    // A list that is present but empty yields no URL at all; only an absent list leads to the
    // plain template below. Null entries are skipped, and the others keep their own index.
    if (const auto& addresses = endpoint.get_Address()) {
        for (size_t i = 0; i < addresses->size(); ++i)
            if ((*addresses)[i])
                urls.push_back(EncodeURL(endpoint, static_cast<int32_t>(i), args, random));
        return urls;
    }
    urls.push_back(ParseURL(*endpoint.get_Url(), args, random));
    return urls;
}

std::string ParseURL(const std::string& url, const std::vector<std::string>& args,
                     const URLRandomText& random) {
    return EncodeURL(args.empty() ? url : FormatURL(url, args), random);
}

std::optional<std::string> EncodeURL(const QXURL& endpoint, size_t index) {
    if (endpoint.get_Url().value_or(std::string()).empty()) return std::nullopt;
    // Clamped before the cast so that a huge index cannot turn negative; one past the end then
    // selects the first address.
    return EncodeURL(endpoint, static_cast<int32_t>(std::min<size_t>(index, INT32_MAX)), {});
}

std::vector<std::string> ParseURL(const QXURL& endpoint) { return ParseURL(endpoint, {}); }

}  // namespace qx::sdk
