/*
 * Checks address parsing, the routing of navigations and the close handshake. Parsing is tested
 * through the static ParseMessage alone; the page tests put a WebView on a game object, play the
 * page's part through the Deliver calls and RequestClose, and read the outcome from state().
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "webview/WebView.h"

namespace webview {
namespace {

TEST(WebViewMessage, AddressesOfARegisteredSchemeBecomeMessages) {
    struct Case {
        const char* url;
        bool ok;
        std::string scheme, path;
        std::map<std::string, std::string> args;
    };
    // The cases cover escaped JSON, a slash before the query, "+" as a space, a key with no value,
    // broken escapes kept as text, and addresses with a missing or empty scheme.
    const Case cases[] = {
        {"qxweb://close", true, "qxweb", "close", {}},
        {"qxweb://goto?cmd=%7B%22Items%22%3A%5B%5D%7D",
         true,
         "qxweb",
         "goto",
         {{"cmd", R"({"Items":[]})"}}},
        {"game://goto/?cmd=a+b&x=1&flag",
         true,
         "game",
         "goto",
         {{"cmd", "a b"}, {"x", "1"}, {"flag", ""}}},
        {"qxweb://p?bad=%zz&cut=%4", true, "qxweb", "p", {{"bad", "%zz"}, {"cut", "%4"}}},
        {"no scheme here", false, "", "", {}},
        {"://nothing", false, "", "", {}},
    };
    for (const auto& c : cases) {
        Message m;
        ASSERT_EQ(WebView::ParseMessage(c.url, m), c.ok) << c.url;
        // Only the result is checked for a refused address, since its message is never filled in.
        if (!c.ok) continue;
        EXPECT_EQ(m.scheme, c.scheme) << c.url;
        EXPECT_EQ(m.path, c.path) << c.url;
        EXPECT_EQ(m.args, c.args) << c.url;
    }
}

TEST(WebViewPage, OnlyRegisteredSchemesReachTheGame) {
    auto go = engine::GameObject::Create("Page");
    auto view = go->AddComponent<WebView>();
    std::vector<std::string> heard;
    view->onMessageReceived = [&](const Message& m) { heard.push_back(m.scheme + ":" + m.path); };
    view->AddUrlScheme("game");
    EXPECT_TRUE(view->DeliverNavigation("qxweb://close"));
    EXPECT_TRUE(view->DeliverNavigation("game://goto?cmd=1"));
    // Both refused navigations go to Load, so the url checked below is the later one.
    EXPECT_FALSE(view->DeliverNavigation("other://close"));
    EXPECT_FALSE(view->DeliverNavigation("https://example.invalid/next"));
    EXPECT_EQ(heard, (std::vector<std::string>{"qxweb:close", "game:goto"}));
    EXPECT_EQ(view->state().url, "https://example.invalid/next") << "an ordinary link loads";
    engine::DestroyImmediate(engine::Ref<engine::Object>(go));
}

TEST(WebViewPage, ACloseRequestIsGrantedByTheHandler) {
    auto go = engine::GameObject::Create("Page");
    auto view = go->AddComponent<WebView>();
    for (bool allow : {true, false}) {
        // Shown again each round, because the granted close of the first round hid the view.
        view->Show(false, EdgeTransition::None, 0.4f);
        view->onShouldClose = [allow] { return allow; };
        EXPECT_EQ(view->RequestClose(), allow);
        EXPECT_EQ(view->state().visible, !allow);
    }
    engine::DestroyImmediate(engine::Ref<engine::Object>(go));
}

}  // namespace
}  // namespace webview
