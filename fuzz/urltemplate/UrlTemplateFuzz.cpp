// Input: "template\nvalue\nvalue...\x01ip:port\x01ip:port..." (a NUL-free split). Every template
// expands without a crash, one URL per address, each ending in its random pair; a value in the
// query reaches the URL only percent-encoded.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdk/SdkURLs.h"

namespace {

namespace msg = com::tolvo::messages;

// Keeps empty parts, so n separators give n + 1 parts: "a\n\nb" split at the newline gives "a", ""
// and "b". Even an empty text gives one empty part, which is why the caller may take the first
// element unchecked.
std::vector<std::string> Split(std::string_view text, char at) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(at, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Measures the text around the last "=": the name back to the nearest "?" or "&" must have 3 to 5
// characters, the value after it 5 to 8. "?abc=12345" just passes, with 3 and 5.
bool EndsWithPair(const std::string& url) {
    const size_t eq = url.rfind('=');
    const size_t joint = url.find_last_of("?&");
    return eq != std::string::npos && joint != std::string::npos && joint < eq &&
           eq - joint - 1 >= 3 && eq - joint - 1 <= 5 && url.size() - eq - 1 >= 5 &&
           url.size() - eq - 1 <= 8;
}

bool OnlyEncoded(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                                c == '~';
        if (unreserved) continue;
        // A "%" needs two characters after it: "%41" passes, while "%4" at the end of the text is
        // refused before anything past it is read. The casts matter because isxdigit is undefined
        // for negative char values.
        if (c != '%' || i + 2 >= text.size() ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return false;
        i += 2;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    auto sections = Split(input, '\x01');
    auto lines = Split(sections[0], '\n');
    const std::string templ = lines[0];
    std::vector<std::string> args(lines.begin() + 1, lines.end());

    msg::QXURL endpoint;
    endpoint.set_Url(templ);
    if (sections.size() > 1) {
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::QXAddress>>>();
        for (size_t i = 1; i < sections.size(); ++i) {
            auto address = std::make_shared<msg::QXAddress>();
            // The last colon splits off the port, so "::1:80" becomes "::1" and 80. With no colon
            // the whole section is the address and the port stays unset.
            const auto colon = sections[i].rfind(':');
            address->set_Ip(sections[i].substr(0, colon));
            if (colon != std::string::npos)
                address->set_Port(std::atoi(sections[i].c_str() + colon + 1));
            list->push_back(address);
        }
        endpoint.set_Address(list);
    }

    const auto urls = qx::sdk::ParseURL(endpoint, args);
    // An empty template must give no URL, even with addresses. Otherwise each section after the
    // first counts, an empty one too: a template followed by two sections expects 2 URLs, a
    // template alone expects 1.
    const size_t expected = templ.empty() ? 0 : sections.size() > 1 ? sections.size() - 1 : 1;
    if (urls.size() != expected) std::abort();
    for (const auto& url : urls)
        if (!EndsWithPair(url)) std::abort();
    (void)qx::sdk::EncodeURL(endpoint, static_cast<int32_t>(size % 5) - 1, args);

    for (const auto& line : lines)
        if (!OnlyEncoded(qx::sdk::UrlEncode(line))) std::abort();
    // A template whose whole text is a query value: the value comes back encoded.
    const std::string query = qx::sdk::FormatURL("?v={0}", {lines[0]});
    // Exact equality also shows that an inserted value isn't expanded again: a first line of "{0}"
    // must arrive as its encoded text.
    if (query != "?v=" + qx::sdk::UrlEncode(lines[0])) std::abort();
    return 0;
}
