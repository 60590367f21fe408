#include "app/sdk/SdkURLs.h"

#include <algorithm>
#include <cctype>

#include "app/AppURLs.h"
#include "app/QXGameInfo.h"
#include "app/QXLConst.h"
#include "app/sdk/SDKInfo.h"
#include "engine/Random.h"
#include "netrecords/QXAddress.h"

namespace qx::sdk {
namespace {

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string RandomText(int minLength, int maxLength) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int length = engine::Random::Range(minLength, maxLength + 1);
    std::string text;
    for (int i = 0; i < length; ++i)
        text += kLetters[engine::Random::Range(0, static_cast<int>(sizeof(kLetters) - 1))];
    return text;
}

}  // namespace

std::string EncodeURL(const std::string& url) {
    auto& sdk = SDKInfo::Instance();
    std::string text = url;
    // "*1*" first: its asterisks are no placeholder of their own, but keep it whole.
    text = ReplaceAll(text, "*1*", Lower(QXLConst::GetPlatformName()));
    text = ReplaceAll(text, "#", std::to_string(sdk.Publisher()));
    text = ReplaceAll(text, "^", sdk.ClientVersion());
    text = ReplaceAll(text, "$", QXGameInfo::ConfigurationMainVersion());
    text = ReplaceAll(text, "~", ReplaceAll(sdk.PackageName(), ".", "-"));
    text += text.find('?') == std::string::npos ? "?" : "&";
    text += RandomText(3, 5) + "=" + RandomText(5, 8);
    return text;
}

std::optional<std::string> EncodeURL(const com::tolvo::messages::QXURL& endpoint, size_t index) {
    const auto expanded = app::ExpandURL(endpoint);
    if (expanded.empty()) return std::nullopt;
    return EncodeURL(expanded[std::min(index, expanded.size() - 1)]);
}

std::vector<std::string> ParseURL(const com::tolvo::messages::QXURL& endpoint) {
    std::vector<std::string> urls;
    for (const auto& url : app::ExpandURL(endpoint)) urls.push_back(EncodeURL(url));
    return urls;
}

}  // namespace qx::sdk
