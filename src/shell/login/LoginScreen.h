#pragma once
// The login screen (50101): a host that mounts one login component at a time under element 10
// and owns what they share: the login service's connection, the chosen server, the entry into the
// game, the announcement, the user agreement, account deletion, help and the language panel.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/sync/ParticleCap.h"
#include "dispatch/SessionTargets.h"
#include "protocol/ServerResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::shell::login {

namespace msg = com::tolvo::messages;

class LoginComponent;

// The component templates the screen mounts.
struct LoginComponents {
    static constexpr int32_t SelfEntry = 1020;
    static constexpr int32_t SelfServer = 1021;
    static constexpr int32_t Account = 1023;
    static constexpr int32_t ModifyPassword = 1024;
    static constexpr int32_t Registration = 1025;
    static constexpr int32_t ServerList = 1027;
    static constexpr int32_t SdkDefault = 1029;
    static constexpr int32_t SdkServer = 1031;
    static constexpr int32_t QQ = 1032;
    static constexpr int32_t ExternalMethod = 142;
    static constexpr int32_t AddressPicker = 301;
};

// The page the announcement opens in (the in-game web page screen serves it).
class IAnnouncementPage {
  public:
    virtual ~IAnnouncementPage() = default;
    virtual void SetExitAction(std::function<void()> onExit) = 0;
    virtual void LoadURL(const std::string& url, const std::string& title, int32_t option) = 0;
};

class LoginCoreUI : public QXSceneViewerNoneResponse, public dispatch::ILoginViewScript {
  public:
    static constexpr int32_t SceneId = 50101;
    // Elements of the template.
    static constexpr int32_t kClientVersion = 1;
    static constexpr int32_t kBackdrop = 2;
    static constexpr int32_t kSoftwareVersion = 4;
    static constexpr int32_t kMount = 10;
    static constexpr int32_t kAnnouncement = 20;
    static constexpr int32_t kAgreement = 21;
    static constexpr int32_t kExternalLogout = 22;
    static constexpr int32_t kDeleteAccount = 23;
    static constexpr int32_t kReviewHidden = 24;
    static constexpr int32_t kLanguage = 25;
    static constexpr int32_t kLanguagePanel = 789;
    // The language panel's own template, mounted under element 789.
    static constexpr int32_t LanguagePanelTemplate = 7890;
    static constexpr int32_t kAgreementToggle = 800;
    static constexpr int32_t kPickerMount = 1000;
    // Constants read.
    static constexpr int32_t kAnnouncementThrottle = 323;
    static constexpr int32_t kHelpTexts = 500002;
    static constexpr int32_t kAnnouncementTitle = 6124;
    static constexpr int32_t kDeleteFirst = 22402;
    static constexpr int32_t kDeleteSecond = 22403;
    static constexpr int32_t kDeleteVerifyContent = 22404;
    static constexpr int32_t kDeleteVerifyText = 22405;
    static constexpr int32_t kDeleteBeforeLogin = 22409;
    static constexpr int32_t kNoServer = 50011;
    static constexpr int32_t kLoginLogOp = 70;
    static constexpr int32_t kAgreementScreen = 50003;
    static constexpr int32_t kAgeNoticeScreen = 50008;
    static constexpr const char* PP_Logined_Time = "PP_Logined_Time";

    // ---- what the response rows call
    void SResponse(std::shared_ptr<msg::ServerResponse> record) override;
    void OnLogined() override;
    dispatch::ILoginComponent* currentComp() override;

    const std::shared_ptr<msg::ServerResponse>& SResponse() const { return sResponse; }
    engine::Ref<LoginComponent> CurrentComponent() const { return currentComp_; }
    // The template id of the component shown, 0 when none.
    int32_t CurrentComponentId() const { return currentCompId_; }

    // ---- the components' and the frame's operations
    virtual void Init();
    virtual void OnInited();
    virtual void OnContinue() {}
    virtual void LoadComponent(int32_t id);
    virtual void OnSelectLanguage() {}
    virtual void OnWebViewOpen() {}
    virtual void UseSelfLogin();
    virtual bool IsCanLogin() { return true; }

    void ToRecommendedServer();
    void GotoGame(const std::shared_ptr<msg::ServerResponse>& server);
    void OnLoginFunc(int32_t loginType);
    void OpenAnnouncement(std::function<void()> callback);
    void OpenUserAgreement(std::function<void()> callback);
    void DeleteUser(std::function<void()> onDelete);
    void LoginServer();
    void OnSixTips();
    void OnHelp() override;
    void _OnFunction(int keyEvent) override;
    void OnFunction(int32_t keyEvent) { _OnFunction(keyEvent); }

    // The help text of a publisher: its own, then its thousand's, then 0's.
    static std::string HelpText(int32_t publisher);

    // The backgrounds of login-scene version 1: day from hour 6 to hour 18, else night.
    static constexpr int32_t DayBackground = 5010101, NightBackground = 5010102;
    static int32_t BackgroundFor(int32_t localHour);
    // The local hour (0..23) the background is chosen by; replaceable so tests fix the time.
    static std::function<int32_t()>& LocalHour();

  protected:
    void _OnAwake() override;
    void LoadUI();
    void SetShown(int32_t element, bool shown);
    bool IsShown(int32_t element);
    void WatchAnnouncementState();
    void LoadLanguagePanel();

  private:
    engine::Ref<LoginComponent> currentComp_;
    int32_t currentCompId_ = 0;
    std::shared_ptr<msg::ServerResponse> sResponse;
    // Only the newest component load mounts; an older one arriving later is dropped.
    uint64_t loadSerial_ = 0;
};

// A marker in a login background: caps the particle count of the particle system on its object.
class Arrows : public engine::Behaviour, public IParticleCap {
  public:
    int32_t numbers = 0;
    void Apply() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

class LoginViewScript final : public LoginCoreUI {
  public:
    void OnContinue() override;
    void OnSelectLanguage() override;
    void UseSelfLogin() override;
    bool IsCanLogin() override;
    void OnBack() override;

    void ShowLoginUI();
    void ShowSelfLoginUI();
};

void RegisterLoginScreen();

}  // namespace qx::shell::login
