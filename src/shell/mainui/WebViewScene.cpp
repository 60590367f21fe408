/*
 * Shows a web page inside a game screen, with optional settings read from JSON. Load prepares the
 * web view, applies the settings, shows it and only then requests the address; goto commands and
 * LoadURL both end there. Messages from the page come back through OnMessage, which closes the
 * screen or runs a command. Closing goes through OnBack, which stops and hides the web view before
 * the base class closes the screen, and onExit runs at destruction.
 */
#include "shell/mainui/WebViewScene.h"

#include <nlohmann/json.hpp>
#include <type_traits>

#include "base/JsonInteger.h"
#include "engine/ComponentTypes.h"
#include "framework/XLogger.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx {

namespace {
using Ext = QXRefDataExtension;

// A member into its field; a number that is no integer of the field's width raises, as does a
// member of another kind.
template <class T>
void Take(const nlohmann::json& j, const char* key, T& out) {
    // An absent or null member leaves the field's default, so the text need name only what it
    // changes.
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_integral_v<T>)
        out = JsonInteger<T>(*it, key);
    else
        out = it->get<T>();
}
}  // namespace

std::optional<WebViewData> WebViewData::FromJson(const std::string& text) {
    if (text.empty()) return std::nullopt;
    try {
        auto j = nlohmann::json::parse(text);
        // Valid JSON that is no object, such as [1], gives no settings and no log line.
        if (!j.is_object()) return std::nullopt;
        WebViewData d;
        // Take raises on a bad member, so one of them discards all the settings:
        // {"enableJS":1,"loading":5} returns nothing, because loading must be a string.
        Take(j, "userAgent", d.userAgent);
        Take(j, "headers", d.headers);
        Take(j, "schemes", d.schemes);
        Take(j, "enableJS", d.enableJS);
        Take(j, "enableBackKey", d.enableBackKey);
        Take(j, "enableLoading", d.enableLoading);
        Take(j, "loading", d.loading);
        return d;
    } catch (const std::exception& e) {
        XLogger::LogWarning(std::string("WebViewData: ") + e.what());
        return std::nullopt;
    }
}

void WebViewScene::VisitFields(engine::FieldVisitor& v) {
    QXSceneViewerNoneResponse::VisitFields(v);
    v.Field("enableCloseByBackKey", enableCloseByBackKey);
    v.Field("webView", webView);
}

void WebViewScene::SetBackgroundColor(engine::Color color) {
    // Kept even when there is no web view yet; Load applies it after Init.
    backgroundColor_ = color;
    if (webView) webView->SetBackgroundColor(color);
}

void WebViewScene::Load(const std::string& url, const std::string& title,
                        const std::optional<WebViewData>& extraData) {
    XLogger::Log("Load::::url=" + url);
    if (auto ref = RefData()) {
        Ext::SetVisiable(*ref, kTitle, !title.empty());
        if (!title.empty()) Ext::SetText(*ref, kTitle, title);
    }
    webview::WebView::SetLogLevel(webview::LogLevel::Verbose);
    if (!webView) return;
    webView->Init();
    webView->SetBackgroundColor(backgroundColor_);
    webView->SetShowHorizontalScrollBar(false);
    webView->SetShowVerticalScrollBar(false);
    webView->SetLongPressMenuEnabled(false);
    // The web view keeps the callbacks below, so they hold a Ref and test it instead of relying on
    // this.
    engine::Ref<WebViewScene> self(this);
    webView->onMessageReceived = [self](const webview::Message& m) {
        if (self) self->OnMessage(m);
    };
    webView->onShouldClose = [self] { return self && self->OnShouldClose(); };
    webView->onKeyCodeReceived = [](int32_t) {};
    webView->onPageFinished = [](int32_t, const std::string&) {};
    // Cleared so that a second Load without headers does not run the header callback of the one
    // before.
    webView->onPageStarted = nullptr;
    if (extraData) {
        const auto& d = *extraData;
        if (!d.userAgent.empty()) webView->SetUserAgent(d.userAgent);
        for (const auto& scheme : d.schemes) webView->AddUrlScheme(scheme);
        // These switches have three states: 0 keeps the present setting, a positive number turns
        // it on and a negative one off. The JavaScript switch is a static call and so is not tied
        // to this web view.
        if (d.enableJS != 0) webview::WebView::SetJavaScriptEnabled(d.enableJS > 0);
        if (d.enableBackKey != 0) enableCloseByBackKey = d.enableBackKey > 0;
        if (d.enableLoading != 0) {
            webView->SetShowSpinnerWhileLoading(d.enableLoading > 0);
            if (d.enableLoading > 0 && !d.loading.empty()) webView->SetSpinnerText(d.loading);
        }
        if (!d.headers.empty()) {
            // Copied, because extraData is only a reference and pages start after Load has
            // returned. The callback sets the fields again at each page start.
            auto headers = d.headers;
            webView->onPageStarted = [self, headers](const std::string&) {
                if (!self || !self->webView) return;
                for (const auto& [key, value] : headers) self->webView->SetHeaderField(key, value);
            };
        }
    }
    webView->Show(false, webview::EdgeTransition::None, kTransition);
    webView->Load(url);
}

void WebViewScene::LoadURL(const std::string& url, const std::string& title, int32_t option) {
    WebViewData settings;
    // Only the back key is set, so the other settings stay at their defaults: 1 lets the key close
    // the screen, -1 forbids it and 0 keeps the present rule.
    settings.enableBackKey = option;
    Load(url, title, settings);
}

void WebViewScene::HandleGotoCmd(const QXGotoCmd& cmd, const QXGotoCmdListPtr& data, int32_t index,
                                 std::function<void()> onFinish) {
    // The command's Request is the address, its Msg the title and its Script the JSON settings. An
    // empty Request loads nothing, yet the chain still goes on.
    const std::string request = cmd.get_Request().value_or(std::string());
    if (!request.empty())
        Load(request, cmd.get_Msg().value_or(std::string()),
             WebViewData::FromJson(cmd.get_Script().value_or(std::string())));
    // With a command left, onFinish is passed along with it; otherwise it runs here, so it waits
    // for the end of the chain and not for the page to load.
    if (scenegoto::HasNext(data, index))
        Goto(data, index + 1, false, std::move(onFinish));
    else if (onFinish)
        onFinish();
}

void WebViewScene::OnMessage(const webview::Message& message) {
    if (message.path == S_Tag_Close) {
        OnBack();
        return;
    }
    if (message.path != S_Tag_Goto) return;
    auto it = message.args.find(S_Tag_GotoCmd);
    // A goto message without a command is ignored and leaves the page open.
    if (it == message.args.end()) return;
    // What a page asks for runs under the rule for web pages: screens and function presses only.
    GotoRunner::Goto(it->second, GotoSource::WebPage, nullptr);
    OnBack();
}

bool WebViewScene::OnShouldClose() {
    // False refuses the close and leaves the page showing.
    if (!enableCloseByBackKey) return false;
    OnBack();
    return true;
}

void WebViewScene::OnBack() {
    if (webView) {
        webView->Stop();
        webView->Hide(false, webview::EdgeTransition::None, kTransition);
    }
    QXSceneViewerNoneResponse::OnBack();
}

void WebViewScene::_OnFunction(int keyEvent) {
    if (onConfirm) {
        // Key 1 answers yes and key 2 no, before the screen closes; any other key closes it
        // without an answer.
        if (keyEvent == 1) onConfirm(true);
        if (keyEvent == 2) onConfirm(false);
    }
    OnBack();
}

void WebViewScene::_OnDestroy() {
    // Moved into a local and the member emptied, so the action outlives the base class's teardown,
    // runs after it, and is not run again by a second call.
    auto exit = std::move(onExit);
    onExit = nullptr;
    QXSceneViewerNoneResponse::_OnDestroy();
    if (exit) exit();
}

void RegisterWebViewScene() {
    webview::RegisterComponents();
    engine::ComponentTypes::RegisterOnce<WebViewScene>("WebViewScene");
    engine::ComponentTypes::RegisterOnce<SceneViewer>("SceneViewer");
    engine::ComponentTypes::RegisterOnce<WinWebViewScene>("WinWebViewScene");
    engine::ComponentTypes::RegisterOnce<WorldMapItem>("WorldMapItem");
    QXTriggerDelegate::Register<WebViewScene>("OnFunction", &WebViewScene::OnFunction);
    widgets::EventDelegate::Register<WebViewScene>("closeWebview", &WebViewScene::closeWebview);
}

}  // namespace qx
