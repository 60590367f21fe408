#pragma once
// An embedded web view on a template object. This build has no browser: it keeps the page it was
// asked to load and every setting it was given, and takes what a page sends back (messages,
// page started and finished, key codes, close requests) through Deliver* calls, from tests or a
// later display.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace webview {

enum class EdgeTransition : int32_t { None = 0, Top, Left, Bottom, Right };
enum class LogLevel : int32_t { Verbose = 0, Debug, Info, Critical, Off };

// A message from the page: a navigation to a registered scheme, "scheme://path?key=value&...".
struct Message {
    std::string scheme;
    std::string path;
    std::map<std::string, std::string> args;
    std::string rawMessage;
};

class WebView : public engine::Behaviour {
  public:
    // The scheme every web view listens to; pages may be given more.
    static constexpr const char* DefaultScheme = "qxweb";

    std::function<void(const Message&)> onMessageReceived;
    // Whether the view may close (the device's back key inside the page); none: it may.
    std::function<bool()> onShouldClose;
    std::function<void(int32_t keyCode)> onKeyCodeReceived;
    std::function<void(const std::string& url)> onPageStarted;
    std::function<void(int32_t statusCode, const std::string& url)> onPageFinished;

    void Init();
    void SetBackgroundColor(engine::Color color);
    void SetShowHorizontalScrollBar(bool show);
    void SetShowVerticalScrollBar(bool show);
    void SetLongPressMenuEnabled(bool enabled);
    void SetUserAgent(const std::string& agent);
    void AddUrlScheme(const std::string& scheme);
    void SetShowSpinnerWhileLoading(bool show);
    void SetSpinnerText(const std::string& text);
    void SetHeaderField(const std::string& key, const std::string& value);
    void Show(bool fade, EdgeTransition edge, float duration);
    void Hide(bool fade, EdgeTransition edge, float duration);
    void Load(const std::string& url);
    void Stop();
    // For every web view at once.
    static void SetJavaScriptEnabled(bool enabled);
    static bool JavaScriptEnabled();
    static void SetLogLevel(LogLevel level);
    static LogLevel CurrentLogLevel();

    // ---- what the page sends back
    // A navigation to `url`: a registered scheme makes it a message to the game (true), any
    // other address is an ordinary page load (false).
    bool DeliverNavigation(const std::string& url);
    void DeliverPageStarted(const std::string& url);
    void DeliverPageFinished(int32_t statusCode, const std::string& url);
    void DeliverKeyCode(int32_t keyCode);
    // The page (or the back key) asks to close: true and hidden when the handler grants it.
    bool RequestClose();

    // ---- what it was asked
    struct State {
        bool initialized = false;
        engine::Color background = {1, 1, 1, 1};
        bool horizontalScrollBar = true;
        bool verticalScrollBar = true;
        bool longPressMenu = true;
        std::string userAgent;
        std::vector<std::string> schemes;
        bool spinner = false;
        std::string spinnerText;
        std::map<std::string, std::string> headers;
        bool visible = false;
        float lastTransition = 0;  // duration of the last show or hide
        std::string url;           // the page asked for last
        std::vector<std::string> loads;
        int32_t stops = 0;
    };
    const State& state() const { return state_; }

    // "scheme://path?key=value&key2=value2" with %XX and "+" decoded; false when it has no scheme.
    static bool ParseMessage(std::string_view url, Message& out);

  private:
    State state_;
};

void RegisterComponents();

}  // namespace webview
