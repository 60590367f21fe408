/*
 * Drives the synchronisation screen from its first frame to the login screen. StartSync hooks the
 * screen into VersionCtrl and starts the sequence; its reports set a target progress, which
 * LateUpdate approaches in small steps and writes to the elements. When the sequence asks for the
 * preload, the game manager runs it, and a routine then waits for the bundle queue to shrink
 * before LoadLoginView opens the login screen, whose callback closes this one. Callbacks that can
 * arrive late hold an engine reference to the screen and test it before use, and _OnDestroy
 * unhooks the receivers from VersionCtrl.
 */
#include "app/sync/SyncViewer.h"

#include <algorithm>

#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/ClientLogHelper.h"
#include "app/IAudioCtrl.h"
#include "app/QXLConst.h"
#include "app/QXUserInfo.h"
#include "app/callbacks/CallbackSeams.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "app/sync/ParticleCap.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/Time.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "update/ABSMgr4.h"
#include "update/VersionCtrl.h"

namespace qx {

namespace {

// Update types of the application information that the answer of the update dialog depends on.
constexpr int8_t UpdateType_Web = 1;
constexpr int8_t UpdateType_Goto = 3;

// Missing information and an unset type both give 0, which is neither the web nor the goto type,
// so a confirmed update then takes the download branch.
int8_t InfoUpdateType(const std::shared_ptr<QXGameInfo::QXAPPInfo>& info) {
    return info && info->__isset.updateType ? static_cast<int8_t>(info->get_UpdateType())
                                            : int8_t{0};
}

}  // namespace

// The field must be one of elements_ and match the element id. It is written before the notice, so
// a view that reads elements() in its handler gets the new value.
void SyncViewer::SetText(Element element, std::string& field, std::string value) {
    field = std::move(value);
    if (onElementChanged) onElementChanged(element);
}

void SyncViewer::SetVisible(Element element, bool& field, bool value) {
    field = value;
    if (onElementChanged) onElementChanged(element);
}

// Stores the end value and the tween length together; moving the widget between the two values is
// left to the view.
void SyncViewer::SetSlider(float value) {
    elements_.slider = value;
    elements_.sliderSeconds = SliderTweenSeconds;
    if (onElementChanged) onElementChanged(ProgressSlider);
}

void SyncViewer::_OnAwake() {
    QXBaseBehaviour::_OnAwake();
    // Only login scene version 1 loads a separate login component; for others the overlay element
    // stays as it is.
    if (QXGameInfo::LoginSceneVersion() != 1) return;
    auto self = engine::Ref<SyncViewer>(this);
    QXLoader::OnLoaded<engine::GameObject> onLoaded(
        gameObject().Token(), [self](const engine::Ref<engine::GameObject>& component, bool error) {
            if (self) self->OnLoginComponent(component, error);
        });
    try {
        QXLoader::Load<engine::GameObject>(
            LoginComponentTemplate, QXLResType::TemplateUIComponent, std::move(onLoaded),
            engine::Ref<engine::Object>(&gameObject()), LoginComponentPriority, false);
    } catch (const std::exception& e) {
        // A failed load request is only logged, so the screen still starts and synchronises
        // without the component.
        XLogger::LogException(e);
    }
}

void SyncViewer::OnLoginComponent(const engine::Ref<engine::GameObject>& component, bool error) {
    if (error || !component) return;
    loginComponent_ = component;
    // Hidden only once the component has really arrived; after a failed load the overlay remains
    // visible.
    SetVisible(LoginOverlayHidden, elements_.loginOverlayElementVisible, false);
    auto& t = component->transform();
    t.SetParent(&transform(), false);
    // The local transform is reset after the parenting, so the component sits exactly on this
    // screen whatever its template carried.
    t.set_localScale(engine::Vector3::one());
    t.set_localPosition(engine::Vector3::zero());
    t.set_localRotation(engine::Quaternion::identity());
    component->set_layer(gameObject().layer());
    for (auto& cap : component->GetComponentsInChildren<IParticleCap>(true)) cap->Apply();
}

void SyncViewer::_OnStart() {
    QXBaseBehaviour::_OnStart();
    _playAudio();
    if (SDKInfo::IsVerifingSoftware())
        SetVisible(ReviewHidden, elements_.reviewElementVisible, false);
    SetText(VersionText, elements_.versionText, SDKInfo::GetClientVersion());
    SetText(ClearedText, elements_.clearedText, "");
    // The start is deferred to the end of a frame instead of running inside _OnStart, and the wait
    // is tied to this screen through the last argument.
    QXTickHelper::Waitfor(QXTickHelper::Action([this] { StartSync(); }), 1, FramePoint::EndOfFrame,
                          this);
}

void SyncViewer::_playAudio() {
    if (auto audio = app::Seam<IAudioCtrl>("synchronisation music"))
        audio->Play(MusicId, QXAudioType::Music, true, true);
}

void SyncViewer::StartSync() {
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Sync);
    SetSlider(0);
    // No step is taken yet: -1 differs from step 0, so a first report with step 0 also counts as a
    // new step.
    _step = -1;
    _currentProgress = 0;
    auto& ctrl = VersionCtrl::Instance();
    auto self = engine::Ref<SyncViewer>(this);
    ctrl.onAppUpdate = [self](int32_t state, const std::shared_ptr<QXAPPInfo>& info) {
        if (self) self->OnAppUpdate(state, info);
    };
    ctrl.onProgress = [self](float progress, const std::string& message, int32_t step,
                             const std::optional<std::string>& speed) {
        if (self) self->OnProgress(progress, message, step, speed);
    };
    ctrl.onPreload = [self] {
        if (self) self->OnPreload();
    };
    // Comes last because the sequence may report as soon as it starts, and the three receivers
    // must be in place by then.
    ctrl.OnStart(false);
}

// Only records the report; the elements change later in LateUpdate. A new step sets the shown
// progress back to 0, so the bar runs from empty again, while further reports of the same step
// just move the target.
void SyncViewer::OnProgress(float progress, const std::string& message, int32_t step,
                            const std::optional<std::string>& speed) {
    if (onProgressReport) onProgressReport(progress, message, step, speed);
    _progress = progress;
    _message = message;
    _speed = speed.value_or("");
    if (step != _step) {
        _step = step;
        _currentProgress = 0;
    }
}

void SyncViewer::LateUpdate() {
    if (_progress <= _currentProgress) return;
    _progressTick += engine::Time::deltaTime();
    if (_progressTick < _progressAddDuration) return;
    _progressTick = 0;
    _currentProgress = std::min(_currentProgress + _progressAddition, _progress);
    Refresh();
}

void SyncViewer::Refresh() {
    SetSlider(_currentProgress);
    SetText(MessageText, elements_.message,
            _speed.empty() ? _message : Format(S_T_M, _message, _speed));
}

void SyncViewer::OnAppUpdate(int32_t state, const std::shared_ptr<QXAPPInfo>& info) {
    XLogger::Log(Format("OnAppUpdate:::State={0} info={1}", state,
                        info ? info->ToString() : std::string("null")));
    QXGameInfo::UpdateType() = static_cast<AppUpdateType>(state);
    auto app = QXGameInfo::AppInfo();
    // The installation shortcut looks at the stored application information, while the dialog
    // below works with the one passed in. When a downloaded application is ready and the type is
    // not web, it is installed without asking.
    if (InfoUpdateType(app) != UpdateType_Web && VersionCtrl::IsReadyInstallApplication()) {
        app::GameControl().InstallNewVerApp(
            QXLConst::GetApplicationDownloadFilePath(app ? app->get_Lastest().value_or("") : ""));
        return;
    }
    auto dialogs = app::Seam<IAppDialogs>("application update dialog");
    if (!dialogs) return;
    dialogs->OpenAppUpdateDialog(
        state, info,
        [state, info](bool confirmed) {
            if (confirmed) {
                const int8_t type = InfoUpdateType(info);
                const std::string url = info ? info->get_Url().value_or("") : "";
                if (type == UpdateType_Web) {
                    QXGameSdkPlugin::OpenWeb(url);
                    app::GameControl().ExitGame();
                } else if (type == UpdateType_Goto) {
                    if (auto screens = app::Seam<IAppScreens>("update goto command"))
                        screens->Goto(url, nullptr);
                } else {
                    VersionCtrl::Instance().OnDownloadApp();
                }
            } else if (state == static_cast<int32_t>(AppUpdateType::Need)) {
                VersionCtrl::Instance().OnContinue();
            } else {
                app::GameControl().ExitGame();
            }
        },
        AppUpdateDialogComponent, AppUpdateDialogPriority);
}

void SyncViewer::OnPreload() {
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::SyncLoad);
    auto self = engine::Ref<SyncViewer>(this);
    // The routine starts only when the game manager calls back, and not at all if the screen has
    // gone by then.
    app::GameControl().OnPreload([self] {
        if (self) self->StartRoutine(self->WaitForBundles());
    });
}

// Waits until fewer than 10 bundle tasks are pending. Meanwhile the target grows by 0.01 on every
// frame whose number is divisible by 5, so it takes about 450 frames to reach the cap of 0.9; the
// last stretch is left for the end of the wait. With few tasks from the outset the loop is
// skipped.
engine::Routine SyncViewer::WaitForBundles() {
    float counter = 0;
    while (ABSMgr4::Instance().TaskSize() >= MaxPendingBundleTasks) {
        co_await engine::NextFrame();
        if (engine::Time::frameCount() % 5 == 0) {
            counter += PreloadStep;
            _progress = std::min(counter, PreloadCap);
        }
    }
    _progress = 1;
    LoadLoginView();
}

void SyncViewer::LoadLoginView() {
    if (loginOpened_) return;
    auto screens = app::Seam<IAppScreens>("login screen");
    if (!screens) return;
    // Set before the load so that a second call cannot open the login screen twice, but after the
    // seam check, so a call made without screens can be repeated.
    loginOpened_ = true;
    auto self = engine::Ref<SyncViewer>(this);
    screens->LoadAsync(
        LoginScreenId,
        [self] {
            if (self) self->OnBack();
        },
        false);
}

void SyncViewer::OnBack() { engine::Destroy(engine::Ref<engine::Object>(&gameObject())); }

void SyncViewer::OnRevertGame() {
    // The report goes out when the question is raised, before any answer, so it does not show that
    // the data was reverted.
    ClientLogHelper::SendAccountLog(RevertReportOp);
    std::string text;
    if (auto constData = app::Seam<IConstData>("revert question text"))
        text = constData->Get(RevertTextId);
    auto dialogs = app::Seam<IAppDialogs>("revert question");
    if (!dialogs) return;
    dialogs->OpenDialog(
        text,
        [](bool confirmed) {
            if (confirmed) app::GameControl().RevertGame();
        },
        false, DialogComponent, DialogPriority);
}

void SyncViewer::_OnDestroy() {
    QXBaseBehaviour::_OnDestroy();
    // Asked first so that a teardown after the manager is gone does not call for its instance.
    // Clearing the receivers also releases the references to this screen that they hold.
    if (!VersionCtrl::HasInstance()) return;
    auto& ctrl = VersionCtrl::Instance();
    ctrl.onAppUpdate = nullptr;
    ctrl.onPreload = nullptr;
    ctrl.onProgress = nullptr;
}

}  // namespace qx
