/*
 * Records what a web view is told to do and turns page navigations into messages. The instance
 * setters write into state_, which state() exposes, while the JavaScript switch and log level sit
 * in one Layer shared by all views. DeliverNavigation parses an address with ParseMessage, then
 * either passes the Message to onMessageReceived or gives the address to Load. Handlers are
 * optional, so each is tested before it is called, and they run inside the Deliver call itself.
 */
#include "webview/WebView.h"

#include <algorithm>
#include <cctype>

#include "base/StaticReset.h"
#include "engine/ComponentTypes.h"

namespace webview {

namespace {
struct Layer {
    bool javaScript = true;
    LogLevel logLevel = LogLevel::Critical;
};
// The first call builds the layer and registers its reset; a statics reset then assigns a fresh
// Layer, which turns JavaScript on again and puts the log level back to Critical.
Layer& Shared() {
    static Layer layer;
    static qx::StaticResetRegistration reset([] { layer = Layer(); });
    return layer;
}

// An escape counts only with two hex digits after it: "%7B" gives "{", while "%zz" and a cut-off
// "%4" at the end are copied as they stand. Testing the digits first also keeps std::stoi from
// throwing.
std::string Decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

void WebView::Init() { state_.initialized = true; }
void WebView::SetBackgroundColor(engine::Color color) { state_.background = color; }
void WebView::SetShowHorizontalScrollBar(bool show) { state_.horizontalScrollBar = show; }
void WebView::SetShowVerticalScrollBar(bool show) { state_.verticalScrollBar = show; }
void WebView::SetLongPressMenuEnabled(bool enabled) { state_.longPressMenu = enabled; }
void WebView::SetUserAgent(const std::string& agent) { state_.userAgent = agent; }
// Schemes are compared exactly, case included; an empty or repeated one changes nothing.
void WebView::AddUrlScheme(const std::string& scheme) {
    if (scheme.empty()) return;
    auto& s = state_.schemes;
    if (std::find(s.begin(), s.end(), scheme) == s.end()) s.push_back(scheme);
}
void WebView::SetShowSpinnerWhileLoading(bool show) { state_.spinner = show; }
void WebView::SetSpinnerText(const std::string& text) { state_.spinnerText = text; }
void WebView::SetHeaderField(const std::string& key, const std::string& value) {
    if (key.empty()) return;
    state_.headers[key] = value;
}
// Only visibility and duration are kept; the fade flag and edge are ignored.
void WebView::Show(bool, EdgeTransition, float duration) {
    state_.visible = true;
    state_.lastTransition = duration;
}
void WebView::Hide(bool, EdgeTransition, float duration) {
    state_.visible = false;
    state_.lastTransition = duration;
}
void WebView::Load(const std::string& url) {
    state_.url = url;
    state_.loads.push_back(url);
}
void WebView::Stop() { ++state_.stops; }

void WebView::SetJavaScriptEnabled(bool enabled) { Shared().javaScript = enabled; }
bool WebView::JavaScriptEnabled() { return Shared().javaScript; }
void WebView::SetLogLevel(LogLevel level) { Shared().logLevel = level; }
LogLevel WebView::CurrentLogLevel() { return Shared().logLevel; }

// Leaves `out` untouched when it returns false. The query is split at "&" and "=" before decoding,
// so an escaped "%26" or "%3D" stays inside its value.
bool WebView::ParseMessage(std::string_view url, Message& out) {
    const size_t sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0) return false;
    out = Message();
    out.rawMessage = std::string(url);
    out.scheme = std::string(url.substr(0, sep));
    std::string_view rest = url.substr(sep + 3);
    const size_t q = rest.find('?');
    out.path = Decode(rest.substr(0, q));
    // Drops one closing slash, so "goto/" and "goto" name the same path.
    if (!out.path.empty() && out.path.back() == '/') out.path.pop_back();
    if (q == std::string_view::npos) return true;
    std::string_view query = rest.substr(q + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            const std::string key = Decode(pair.substr(0, eq));
            const std::string value =
                eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
            // A repeated key keeps its last value, "flag" without "=" gets an empty one, and a
            // pair with no key is dropped.
            if (!key.empty()) out.args[key] = value;
        }
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    return true;
}

bool WebView::DeliverNavigation(const std::string& url) {
    Message message;
    if (!ParseMessage(url, message)) return false;
    // DefaultScheme is tested apart from the list, so it works without any AddUrlScheme call.
    const bool registered =
        message.scheme == DefaultScheme || std::find(state_.schemes.begin(), state_.schemes.end(),
                                                     message.scheme) != state_.schemes.end();
    if (!registered) {
        Load(url);
        return false;
    }
    if (onMessageReceived) onMessageReceived(message);
    return true;
}

void WebView::DeliverPageStarted(const std::string& url) {
    if (onPageStarted) onPageStarted(url);
}
void WebView::DeliverPageFinished(int32_t statusCode, const std::string& url) {
    if (onPageFinished) onPageFinished(statusCode, url);
}
void WebView::DeliverKeyCode(int32_t keyCode) {
    if (onKeyCodeReceived) onKeyCodeReceived(keyCode);
}
bool WebView::RequestClose() {
    // The empty test must come first: calling an unset std::function throws.
    const bool granted = !onShouldClose || onShouldClose();
    if (granted) Hide(false, EdgeTransition::None, 0);
    return granted;
}

void RegisterComponents() {
    // Repeated calls register the type once.
    if (!engine::ComponentTypes::Contains("WebView"))
        engine::ComponentTypes::Register<WebView>("WebView");
}

}  // namespace webview
