#pragma once
// The in-game web page: shows a page through the template's web view, configured from optional
// settings; the page may close itself or ask for a goto command of the game, which runs under the
// rule for web pages.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "shell/login/LoginScreen.h"
#include "ui/framework/QXSceneViewer.h"
#include "webview/WebView.h"

namespace qx {

// The settings of a page; from a goto command its JSON keys are the field names.
struct WebViewData {
    std::string userAgent;
    std::map<std::string, std::string> headers;
    std::vector<std::string> schemes;
    int32_t enableJS = 0;
    int32_t enableBackKey = 0;
    int32_t enableLoading = 0;
    std::string loading;

    // None for an empty text or one that does not read as such an object.
    static std::optional<WebViewData> FromJson(const std::string& text);
};

class WebViewHelper {
  public:
    static bool IsSupport() { return true; }
};

// Also the page the login screen's announcement opens in.
class WebViewScene : public QXSceneViewerNoneResponse, public shell::login::IAnnouncementPage {
  public:
    static constexpr const char* S_Tag_Close = "close";
    static constexpr const char* S_Tag_Goto = "goto";
    static constexpr const char* S_Tag_GotoCmd = "cmd";
    static constexpr int32_t kTitle = 3;
    static constexpr float kTransition = 0.4f;

    std::function<void(bool)> onConfirm;
    std::function<void()> onExit;
    bool enableCloseByBackKey = true;
    engine::Ref<webview::WebView> webView;

    engine::Color BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(engine::Color color);

    void Load(const std::string& url, const std::string& title,
              const std::optional<WebViewData>& extraData);
    void OnBack() override;
    // The announcement: `option` is the back key's setting (-1: the page alone closes itself).
    void SetExitAction(std::function<void()> onExitAction) override {
        onExit = std::move(onExitAction);
    }
    void LoadURL(const std::string& url, const std::string& title, int32_t option) override;
    void closeWebview() { OnBack(); }
    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int keyEvent) override;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void HandleGotoCmd(const QXGotoCmd& cmd, const QXGotoCmdListPtr& data, int32_t index,
                       std::function<void()> onFinish = nullptr) override;
    void _OnDestroy() override;

  private:
    void OnMessage(const webview::Message& message);
    bool OnShouldClose();

    static engine::Color DefaultBackground() { return {1, 1, 1, 0}; }
    engine::Color backgroundColor_ = DefaultBackground();
};

// A screen without a record and without behaviour of its own.
class SceneViewer : public QXSceneViewerNoneResponse {};
class WinWebViewScene : public QXSceneViewerNoneResponse {};
class WorldMapItem : public QXBehaviour {};

void RegisterWebViewScene();

}  // namespace qx
