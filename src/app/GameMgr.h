#pragma once
// The game manager: the scene-object singleton that walks the client from the first start-up
// template through the SDK start, the first screens, the preload, the login connection and the
// entry into the game server to the first game screen; the return to login, the exit, the revert
// and the back key; and the tutorial's step controller. Main thread only, except
// ResendLoginRequest.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/AppGuide.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "framework/BehaviourSingletons.h"
#include "rx/Disposable.h"

namespace qx {

class IAppNoticeView;

// A GUI event as the game manager reads it: a key going down or up.
struct GuiKeyEvent {
    enum class Type { KeyDown, KeyUp, Other };
    // Key codes of the engine's input.
    static constexpr int32_t Escape = 27;
    static constexpr int32_t Home = 278;
    Type type = Type::Other;
    int32_t keyCode = 0;
};

class GameMgr : public Singleton<GameMgr>, public ISceneGuideController {
  public:
    // Scene templates of the start-up chain, and the screens it opens.
    static constexpr int32_t NoticeTemplate = 102;
    static constexpr int32_t SplashTemplate = 103;
    static constexpr int32_t FirstScreen = 50006;
    static constexpr int32_t LoginScreen = 50101;
    static constexpr int32_t ConquerScreen = 68020;
    static constexpr int32_t ExitTipScreen = 60252;
    static constexpr int32_t TargetFrameRate = 35;
    // The longest wait for the force load before the first game screen.
    static constexpr int64_t ForceLoadWaitMs = 10000;
    static constexpr int32_t MaxPendingBundleTasks = 10;
    static constexpr float StartProgress = 0.5f;
    static constexpr float MaxWaitProgress = 0.9f;
    static constexpr int32_t DialogComponent = 50002001;

    // Makes the component known to templates by its name.
    static void RegisterComponentType();

    // --- start-up
    void Setup();
    void InitServices();
    void OnSDKInited(const std::string& info);
    void StartGame();
    void LoadFirstUI();
    void OnPreload(std::function<void()> onFinish);
    void setAutoRotationModel();
    static void setNetSetting();
    void Preload(std::function<void()> onFinish);
    static void ConnectToLoginServer(const std::string& url, int32_t port);
    void InToGameServer();
    void InitGuide();
    engine::Routine GotoGame(bool activeGuid, std::string cmd);
    void Forceload();
    void LoadFirstFightRes(std::function<void()> onFinish);
    // Runs a routine on the game manager's scene object, for callers that are no behaviour.
    static engine::RoutineHandle StartRoutineLogic(engine::Routine routine);

    // --- relogin, exit, back key
    void Relogin(bool isLogined);
    void ForceExitGame();
    void ExitGame();
    void LoadExitView();
    void ProcessBackKey();
    // Safe from any thread: the reload is posted to the main thread.
    static void ResendLoginRequest();
    void UpdateVersionConfig();
    void InstallNewVerApp(const std::string& apkPath);
    void RevertGame();
    void OnGUI(const GuiKeyEvent& event);

    // --- tutorial step controller
    void activeGuide(const GuideItem& item, std::function<void()> onFinish) override;
    void saveGuide(const GuideItem& item) override;
    void handleGuide(int32_t guideId) override;
    void BreakGuide();
    void GuideStateRevise(bool on);

    // --- state
    engine::Ref<engine::Transform> uiRoot;
    engine::Ref<engine::Transform> uiCacheRoot;
    // The notice overlay of template 102; null until it stands.
    IAppNoticeView* noticeView() const { return noticeView_; }
    bool isFinishForceLoad() const { return isFinishForceLoad_; }
    bool isFirstInGame() const { return isFirstInGame_; }
    bool isTicking() const { return _isTicking; }
    static std::atomic<bool>& IsUserOp();
    static std::atomic<int32_t>& ResendCount();
    float MAX_TICK_INTERVAL = 3;

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void OnApplicationPause(bool isPause) override;

  private:
    void OnTemplate102(const engine::Ref<engine::GameObject>& go, bool error);
    void OnTemplate103(const engine::Ref<engine::GameObject>& go, bool error);
    void releaseToLogin();
    void HandOver(const GuideItem& item);
    void OnGuideTick();

    IAppNoticeView* noticeView_ = nullptr;
    bool isFinishForceLoad_ = false;
    bool isFirstInGame_ = true;
    rx::DisposablePtr _disposable;
    float _guideTimeTick = 0;
    bool _isTicking = false;
    bool updatePending_ = false;
    rx::DisposablePtr guideTick_;
    rx::DisposablePtr tweenCheck_;
};

}  // namespace qx
