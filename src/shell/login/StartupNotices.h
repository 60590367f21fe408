#pragma once
// The start-up notices: the health notice, which stays for its display time and then hands over
// to the privacy and agreement screen when a permission or the current agreement is missing; the
// agreement screens; and the age-rating notice.
#include <cstdint>
#include <functional>
#include <string>

#include "shell/mainui/SystemSettings.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {

// The screens' buttons: button k of a template calls OnButtonK, which is _OnFunction(k).
class StartupNoticeScreen : public QXSceneViewerNoneResponse {
  public:
    void OnButton1() { _OnFunction(1); }
    void OnButton2() { _OnFunction(2); }
};

class HealthNoticeView : public StartupNoticeScreen {
  public:
    static constexpr int32_t kNextScene = 1, kDisplayTime = 2;
    static constexpr int32_t PrivacySceneId = 50003;
    int32_t nextSceneId = 0;

  protected:
    void _OnStart() override;

  private:
    void CheckPermissions();
    void GoOn();
};

// The agreement screens: an acceptance writes the agreement, closes the screen and opens the next
// one, or runs onFinish when there is none.
class AgreementScreen : public StartupNoticeScreen, public shell::IAgreementScreen {
  public:
    int32_t NextSceneId = 0;
    std::function<void()> onFinish;

    void OpenWith(int32_t nextSceneId, std::function<void()> onFinishAction) override {
        NextSceneId = nextSceneId;
        onFinish = std::move(onFinishAction);
    }

  protected:
    // Told the next screen's id just before the screen closes.
    virtual void OnGoingOn(int32_t nextSceneId) { (void)nextSceneId; }
    void Accept();
};

class AgreementViewV2 : public AgreementScreen {
  public:
    static constexpr int32_t SceneId = 50003;
    static constexpr int32_t kTitle = 1, kContent = 2, kLink = 3;
    static constexpr const char* PrivacyKey = "PP_Standdalone_Privancy";
    static constexpr float kStopOpenAnimDelay = 0.6f;

    void _OnFunction(int keyEvent) override;

  protected:
    void _OnAwake() override;
    void _OnStart() override;
};

class AgreementView : public AgreementScreen {
  public:
    static constexpr int32_t kPermissionNotice = 6;
    static constexpr int32_t kDeclineText = 22406;
    static constexpr int32_t kDialogComponent = 50002001, kDialogPriority = 60;
    static constexpr float kAutoAcceptDelay = 0.2f, kVerifyDelay = 0.5f;

    void _OnFunction(int keyEvent) override;

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void OnGoingOn(int32_t nextSceneId) override;

  private:
    void AskPermissions();
};

class ImmaturityAnnounceView : public StartupNoticeScreen {
  public:
    static constexpr int32_t SceneId = 50008;
    static constexpr int32_t kText = 1;
    static constexpr int32_t kTextMap = 500013;

    void _OnFunction(int keyEvent) override;

    // The notice of the publisher, else entry 0, with every "&" as a line break.
    static std::string NoticeText(int32_t publisher);

  protected:
    void _OnStart() override;
};

void RegisterStartupNotices();

}  // namespace qx
