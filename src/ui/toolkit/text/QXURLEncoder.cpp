#include "ui/toolkit/text/QXURLEncoder.h"

#include <algorithm>
#include <cctype>

#include "app/sdk/SdkURLs.h"
#include "base/Exception.h"
#include "base/Utf16.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {
namespace {

std::string RandomText(int32_t min, int32_t max) { return Utils::GetRandString(min, max, true); }

std::vector<std::string> Texts(const QXURLEncoder::Args& args) {
    std::vector<std::string> texts;
    texts.reserve(args.size());
    for (const auto& arg : args) texts.push_back(FormatValue(arg));
    return texts;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string Utf16Bytes(std::string_view data, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : utf16::ToUtf16(data)) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xff);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

}  // namespace

std::vector<std::string> QXURLEncoder::ParseURL(const com::tolvo::messages::QXURL& url,
                                                const Args& args) {
    return sdk::ParseURL(url, Texts(args), RandomText);
}

std::string QXURLEncoder::ParseURL(const std::string& url, const Args& args) {
    return sdk::ParseURL(url, Texts(args), RandomText);
}

std::string QXURLEncoder::EncodeURL(const com::tolvo::messages::QXURL& url, int32_t addressIndex,
                                    const Args& args) {
    return sdk::EncodeURL(url, addressIndex, Texts(args), RandomText);
}

std::string QXURLEncoder::EncodeURL(const std::string& nUrl) {
    return sdk::EncodeURL(nUrl, RandomText);
}

std::string QXURLEncoder::GetAddress(const com::tolvo::messages::QXAddress& address) {
    return sdk::GetAddress(address);
}

std::string QXURLEncoder::UrlEncode(std::string_view data, std::string_view charset) {
    const std::string name = Lower(charset);
    if (name == "utf-8" || name == "utf8") return sdk::UrlEncode(data);
    if (name == "ascii" || name == "us-ascii") {
        // Characters outside ASCII become "?", as an ASCII encoder writes them.
        std::string bytes;
        for (const char16_t unit : utf16::ToUtf16(data))
            if (unit < 0xDC00 || unit > 0xDFFF)
                bytes += unit < 0x80 ? static_cast<char>(unit) : '?';
        return sdk::UrlEncode(bytes);
    }
    if (name == "utf-16" || name == "unicode" || name == "utf-16le")
        return sdk::UrlEncode(Utf16Bytes(data, false));
    if (name == "utf-16be") return sdk::UrlEncode(Utf16Bytes(data, true));
    throw ArgumentException("'" + std::string(charset) + "' is not a supported encoding name",
                            "charset");
}

}  // namespace qx
