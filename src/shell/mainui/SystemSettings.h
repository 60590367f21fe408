#pragma once
// The settings screens of the running game: the system settings (version, server, player id,
// sound, music, volume, logout, user agreement, gift code, repair, e-mail), a push switch row, the
// social platforms the account can be linked to, and the privilege information.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/OpenPlatform.h"
#include "protocol/PushListResponse.h"
#include "protocol/PushResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::shell {

// The agreement screen as the settings open it: with the next screen and the action its
// acceptance runs. The agreement screen serves it.
class IAgreementScreen {
  public:
    virtual ~IAgreementScreen() = default;
    virtual void OpenWith(int32_t nextSceneId, std::function<void()> onFinish) = 0;
};

class SytemSettingView : public QXSceneViewer<com::tolvo::messages::PushListResponse> {
  public:
    static constexpr int32_t SceneId = 60250;
    static constexpr int32_t AgreementSceneId = 50003;
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kServer = 2;
    static constexpr int32_t kUserId = 3;
    static constexpr int32_t kPublisher = 6;
    static constexpr int32_t kGiftInput = 10;
    static constexpr int32_t kEmailInput = 13;
    static constexpr int32_t kSocialEntry = 15;
    static constexpr int32_t kSoundToggle = 20;
    static constexpr int32_t kMusicToggle = 21;
    static constexpr int32_t kVolumeSlider = 22;
    // Hidden in the store-review build.
    static constexpr int32_t kReviewHidden[] = {300, 4, 5, 10, 11};
    static constexpr int32_t kRepairText = 500003;
    static constexpr int32_t kConfirmComponent = 50002001;
    static constexpr int32_t kConfirmPriority = 60;

    void OnFunction(int32_t key);
    void OnVolume();
    // The agreement screen when the endpoint set has its second address, else the agreement is
    // taken as accepted at once; the callback runs when it is accepted.
    void OpenUserAgreement(std::function<void()> callback);

  protected:
    void _OnStart() override;

  private:
    bool filling_ = false;
};

class SystemSettingPushItem : public QXRefThriftBehaviour<com::tolvo::messages::PushResponse> {
  public:
    static constexpr int32_t kToggle = 100;
    static constexpr int32_t kText = 101;
    // The toggle changed.
    void OnFunction();

  protected:
    void _OnInit() override;
};

class SocialPlatformItem : public QXRefThriftBehaviour<com::tolvo::messages::OpenPlatform> {
  public:
    static constexpr int32_t kCaption = 2;
    static constexpr int32_t kIcon = 100;
    // Captions by link state: [0] not linked, [1] linked; "{0}" the platform's name.
    static constexpr int32_t kCaptionList = 24001;

    // The platform's page was opened and the player has not come back yet.
    bool isClicked = false;
    void OnFunction(int32_t key);

  protected:
    void _OnInit() override;
    void OnApplicationPause(bool paused) override;
};

class SytemSocialView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 60251;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kRow = 10;

    std::vector<engine::Ref<SocialPlatformItem>> items;
    OutPtr UpdatePlatform(const InputPtr& input);

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    GameEventHandler Handler();
};

class NewPlayerInfoView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 97126;
    static constexpr int32_t kPrivilegeAttribute = 166;
    static constexpr int32_t kMarker = 1;
    static constexpr int32_t kText = 2;
    static constexpr int32_t kGotoDict = 21901;

    void OnFunction(int32_t key);

  protected:
    void _OnStart() override;
};

void RegisterSettingScreens();

}  // namespace qx::shell
