/*
 * Carries out the parts of a screen's work that do not depend on its record type, as free
 * functions the screen template calls. They keep no state and reach audio, tutorial, dialogs and
 * the loading overlay through services, skipping the step when a service is absent. Template loads
 * end in callbacks tied to an owner token, and these test their targets again on arrival, since
 * the screen may be gone by then. A loaded object is parented, reset to a neutral local transform
 * and moved to its parent's layer before its components are handed on.
 */
#include "ui/framework/QXSceneViewer.h"

#include <utility>

#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/IAudioCtrl.h"
#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "framework/QXLoader.h"
#include "framework/XLogger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXNavigation.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "utility/QXUtility.h"

namespace qx::sceneviewer {

namespace msg = com::tolvo::messages;

int32_t BackButtonGuid(int32_t sceneId) {
    // Unsigned arithmetic wraps on overflow, where a signed product would be undefined. Screen 12
    // gives 129999; screen 214749 gives 2147499999 unsigned, which comes out as -2147467297.
    const uint32_t wrapped = static_cast<uint32_t>(sceneId) * 10000u + 9999u;
    return static_cast<int32_t>(wrapped);
}

void ChooseBackButton(const engine::Ref<engine::GameObject>& window,
                      const engine::Ref<engine::GameObject>& left,
                      const engine::Ref<engine::GameObject>& right, int32_t sceneId) {
    const bool useWindow = QXDeviceInfo::IsSupportWindowBackButton();
    const bool useLeft = !useWindow && QXDeviceInfo::IsSupportLeftBackButton();
    // Right is the fallback, so exactly one of the three flags is true whatever the device
    // reports.
    const bool useRight = !useWindow && !useLeft;
    const int32_t guid = BackButtonGuid(sceneId);
    auto apply = [guid](const engine::Ref<engine::GameObject>& button, bool shown) {
        if (!button) return;
        button->SetActive(shown);
        // Only the shown variant is given the guid, so the hidden ones do not receive the same id
        // from here.
        if (!shown) return;
        if (auto notify = button->GetComponent<IQXGuideNotify>()) notify->SetGuid(guid);
    };
    apply(window, useWindow);
    apply(left, useLeft);
    apply(right, useRight);
}

void ProcessLayer(engine::Transform& t, int layer,
                  const std::vector<engine::Ref<engine::Transform>>* ignoreNodes) {
    // The test comes before the layer is set, so a listed node keeps its own layer too, not just
    // its children. Null entries are passed over.
    if (ignoreNodes)
        for (const auto& node : *ignoreNodes)
            if (node && node.Get() == &t) return;
    t.gameObject().set_layer(layer);
    for (int i = 0; i < t.childCount(); ++i) ProcessLayer(*t.GetChild(i), layer, ignoreNodes);
}

void ApplyCamera(engine::Camera& camera, int layer, int level) {
    // Level 0 gives depth 32 and level 1 gives 36, which leaves 33 to 35 free between neighbouring
    // levels. Layer 5 gives the culling mask 32.
    camera.depth = static_cast<float>(level * 4 + 32);
    camera.cullingMask = static_cast<int>(1u << layer);
    if (camera.orthographic) camera.nearClipPlane = -5;
}

void ApplyFocus(widgets::UICamera& camera, bool focus) {
    camera.eventMask = focus ? static_cast<int>(1u << camera.gameObject().layer()) : 0;
}

void PlayMusic(int32_t audioId) {
    if (audioId < 1) return;
    auto audio = QXServices::Instance().GetService<IAudioCtrl>();
    if (!audio) return;
    // Asked first so that coming back to a screen does not issue Play again for music that is
    // still running.
    if (audio->IsPlaying(audioId, QXAudioType::Music)) return;
    audio->Play(audioId, QXAudioType::Music, true, true);
}

int32_t PickAudio(const std::shared_ptr<std::vector<int32_t>>& audioIds) {
    return QXUtility::GetRand(audioIds.get());
}

void FadeOutOverlay(const IQXSceneViewer::Row& row) {
    if (row.get_LoadStyle() == 0) return;
    // Without the overlay's state the stack's own start of it for this row is what counts.
    auto state = QXServices::Instance().GetService<ISceneLoadingState>();
    // A state that reports no loading ends the call here; a state that reports loading, or no
    // state service at all, goes on to the fade.
    if (state && !state->IsLoading()) return;
    if (auto overlay = QXServices::Instance().GetService<IAppLoadingOverlay>())
        overlay->FadeOut(nullptr, true);
}

void ApplyDialogThreshold(const IQXSceneViewer::Row& row) {
    auto guide = QXServices::Instance().GetService<ISceneGuideReport>();
    // While the tutorial has a next guide the threshold stays as it stands. Without a guide
    // service the row's priority is applied.
    if (guide && guide->IsHasNextGuide()) return;
    if (auto dialogs = app::Seam<IAppDialogs>("The dialog threshold of the top screen"))
        dialogs->SetTopScenePriority(row.get_Priority());
}

void ReportOnTop(int32_t sceneId) {
    if (auto guide = QXServices::Instance().GetService<ISceneGuideReport>())
        guide->UpdateGuideCondition(6, sceneId, 0, 0, 0, true, false);
}

void OpenHelp(const std::string& help) {
    auto viewer = app::Seam<ISceneHelpViewer>("The help pop-up");
    if (!viewer) return;
    viewer->OpenView(help, false, HelpTitle);
}

void RemoveFromStack(int32_t sceneId) { SceneMgr::Instance().Remove(sceneId, false, true); }

void ReleaseInputLock() { widgets::UICamera::SetInputLocked(false); }

void LoadComponents(engine::GameObject& root, const std::vector<int32_t>& ids,
                    std::weak_ptr<const void> owner, std::function<void()> onBack,
                    std::function<void()> onHelp, std::function<void(UINavigation&)> onNavigation) {
    engine::Ref<engine::Transform> parent(&root.transform());
    for (int32_t id : ids) {
        // Each id has its own try, so a load that throws is logged and the remaining components
        // are still requested.
        try {
            QXLoader::Load<engine::GameObject>(
                id, QXLResType::TemplateUIComponent,
                QXLoader::OnLoaded<engine::GameObject>(
                    owner,
                    [parent, onBack, onHelp, onNavigation](engine::Ref<engine::GameObject> go,
                                                           bool error) {
                        // The root may have been destroyed while the load ran, so the captured
                        // parent is tested again before it is used.
                        if (error || !go || !parent) return;
                        go->transform().SetParent(parent.Get(), false);
                        go->transform().set_localPosition(engine::Vector3::zero());
                        go->transform().set_localRotation(engine::Quaternion::identity());
                        go->transform().set_localScale(engine::Vector3::one());
                        ProcessLayer(go->transform(), parent->gameObject().layer(), nullptr);
                        if (onNavigation)
                            if (auto navigation = go->GetComponent<UINavigation>())
                                onNavigation(*navigation);
                        if (auto frame = go->GetComponent<IQXUIBackground>()) {
                            frame->SetOnBack(onBack);
                            frame->SetOnHelp(onHelp);
                        }
                    }),
                {}, QXLoader::DefaultPrority, true, false);
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    }
}

void LoadWindowFrame(IQXRefDataBehaviour& screen, int32_t templateId,
                     std::weak_ptr<const void> owner,
                     std::function<void(engine::Ref<IQXUIBackground>)> onFrame) {
    auto table = screen.RefData();
    engine::Ref<engine::Transform> mount =
        table ? table->GetEngineElementTransform(QXSceneViewer<TBase>::FrameMountElement)
              : engine::Ref<engine::Transform>{};
    auto fail = [templateId] {
        XLogger::LogErrorFormat("InstantiatePoolUnit error id={0}, type={1}", templateId,
                                QXLResTypeName(QXLResType::TemplateUIComponent));
    };
    // Without a data table or a mount element there is nowhere to hang the frame, so the failure
    // is logged and no load is started.
    if (!mount) {
        fail();
        return;
    }
    try {
        QXLoader::Load<engine::GameObject>(
            templateId, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>(
                owner,
                [mount, onFrame, fail](engine::Ref<engine::GameObject> go, bool error) {
                    if (error || !go) {
                        fail();
                        return;
                    }
                    // The mount vanished during the load. The new instance has no parent that
                    // would take it down, so it is destroyed here.
                    if (!mount) {
                        engine::Destroy(engine::Ref<engine::Object>(go));
                        return;
                    }
                    go->transform().SetParent(mount.Get(), false);
                    go->transform().set_localPosition(engine::Vector3::zero());
                    go->transform().set_localRotation(engine::Quaternion::identity());
                    go->transform().set_localScale(engine::Vector3::one());
                    ProcessLayer(go->transform(), mount->gameObject().layer(), nullptr);
                    auto frame = go->GetComponent<IQXUIBackground>();
                    if (!frame) {
                        fail();
                        return;
                    }
                    onFrame(frame);
                }),
            {}, QXLoader::DefaultPrority, true, false);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        fail();
    }
}

std::vector<engine::Ref<IQXGuideNotify>> FindGuideNotifies(engine::GameObject& root) {
    return root.GetComponentsInChildren<IQXGuideNotify>(true);
}

// On true the tween holds onFinish. On false it has not been called, and the caller must run it
// itself if the step has to complete.
bool PlayTween(const engine::Ref<engine::Behaviour>& anim, std::function<void()> onFinish) {
    if (!anim) return false;
    if (auto* group = dynamic_cast<nTweenGroup*>(anim.Get())) {
        group->ResetToBegin();
        // The listener is set before the start, so that a group which ends at once still has
        // something to report to.
        group->SetFinish(std::move(onFinish));
        group->OnSafeStart(true, 1);
        return true;
    }
    if (auto* tween = dynamic_cast<IQXScreenTween*>(anim.Get())) {
        tween->ResetToBegin();
        tween->SetFinish(std::move(onFinish));
        tween->OnSafeStart(true, 1);
        return true;
    }
    return false;
}

}  // namespace qx::sceneviewer
