#pragma once
// The login components the login screen mounts one at a time: the account form, the quick
// start and platform buttons, the chosen server with "enter", registration and password change.
#include <cstdint>
#include <memory>
#include <string>

#include "dispatch/SessionTargets.h"
#include "protocol/ServerResponse.h"
#include "shell/login/LoginTimes.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"

namespace qx::shell::login {

namespace msg = com::tolvo::messages;

class LoginCoreUI;

class LoginComponent : public SupportWindowBackButtonView,
                       public virtual dispatch::ILoginComponent {
  public:
    // The login screen, set when it mounts the component.
    engine::Ref<LoginCoreUI> UI;

    void NextComponent(int32_t id);
    void OnAccount();
    void DestroySelf();
};

// The account form: user name and password.
class StartGameScript final : public LoginComponent {
  public:
    static constexpr int32_t kDiffers = 7112;
    static constexpr int32_t kSame = 7113;

    engine::Ref<widgets::Input> inputUserName;
    engine::Ref<widgets::Input> inputPassWord;
    engine::Ref<widgets::Label> labelEnter;
    bool isLogin = false;

    void GetUser();
    void OnLogin();
    void OnToGame();
    void OnToRegristration();
    void OnToModifyPassword();
    void OnBackView();
    void OnReset();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnStart() override;

  private:
    void OnInputChanged(bool isName);
};

// The quick start (guest) and the platform login buttons.
class FastGameScript final : public LoginComponent {
  public:
    // A remembered platform token older than this many whole days is not used.
    static constexpr int kTokenDays = 4;
    static constexpr float kStartLockSeconds = 10.f;

    void OnStart();
    void OnLogin(int32_t functionId);
    void OnStartQQ();
    void OnStartWX();

    // Whether a token stored at `storedAt` may still log in at `now`.
    static bool TokenUsable(const std::string& storedAt, LoginClock::time_point now);

  protected:
    void _OnStart() override;

  private:
    void DisableStartButton();
};

// The chosen server and "enter".
class ServerScript final : public LoginComponent {
  public:
    engine::Ref<widgets::Label> serverName;
    engine::Ref<widgets::Label> labelTip;

    void SResponse(std::shared_ptr<msg::ServerResponse> server);
    const std::shared_ptr<msg::ServerResponse>& SResponse() const { return sResponse; }
    void OnToServerList();
    void OnToGame();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnStart() override;

  private:
    std::shared_ptr<msg::ServerResponse> sResponse;
};

class RegristrationScript final : public LoginComponent, public dispatch::IRegristrationScript {
  public:
    engine::Ref<widgets::Input> inputUserName;
    engine::Ref<widgets::Input> inputPassWord;

    void OnRegistration();
    void OnBackView() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

class ModifyPasswordScript final : public LoginComponent, public dispatch::IModifyPasswordScript {
  public:
    engine::Ref<widgets::Input> inputUserName;
    engine::Ref<widgets::Input> inputPassWord1;
    engine::Ref<widgets::Input> inputPassWord2;

    void OnModifyPassword();
    void OnBackView() override;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnStart() override;
};

void RegisterLoginComponents();

}  // namespace qx::shell::login
