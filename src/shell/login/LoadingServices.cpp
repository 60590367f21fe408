/*
 * Passes the overlay calls of the lower layers on to the static functions of UILoadLevel, and
 * loads the template that carries the overlay. The service holds no state of its own, so what it
 * reports and changes is UILoadLevel's. LoadTemplate reports through its callback whether an
 * overlay is there, and puts a new one on the layer its camera draws.
 */
#include "shell/login/LoadingServices.h"

#include <bit>

#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "shell/login/LoadingViews.h"
#include "shell/login/UILoadLevel.h"
#include "widgets/EventDelegate.h"

namespace qx {

void LoadingOverlayService::Load(std::function<void()> onStart, LoadingStyle style,
                                 float progress) {
    // The style crosses over by number, so both LoadingStyle enums must give a style the same
    // value.
    UILoadLevel::Load(nullptr, std::move(onStart), static_cast<UILoadLevel::LoadingStyle>(style),
                      progress);
}
void LoadingOverlayService::Progress(float value) { UILoadLevel::SetProgress(value); }
void LoadingOverlayService::FadeOut(std::function<void()> onFinish, bool immediately) {
    UILoadLevel::FadeOut(std::move(onFinish), immediately);
}
void LoadingOverlayService::Relogin() { UILoadLevel::Relogin(); }
void LoadingOverlayService::LockByPurchase() { UILoadLevel::LockByPurchase(); }
void LoadingOverlayService::UnLockByPurchase() { UILoadLevel::UnLockByPurchase(); }
bool LoadingOverlayService::IsLoading() { return UILoadLevel::IsLoading(); }
void LoadingOverlayService::Lock(const com::tolvo::messages::ConnectMonitorItem& item) {
    UILoadLevel::Lock(item);
}
void LoadingOverlayService::UnLock(const com::tolvo::messages::ConnectMonitorItem& item) {
    UILoadLevel::UnLock(item);
}

std::shared_ptr<LoadingOverlayService> LoadingOverlayService::Shared() {
    // Built on the first call and kept until the program ends; callers share this one object.
    static auto instance = std::make_shared<LoadingOverlayService>();
    return instance;
}

namespace {

// A copy made under a parent takes the parent's layer; the overlay's own camera draws only the
// layer of its template, so the overlay would otherwise sort under every screen it should cover.
void KeepOwnLayer(const engine::Ref<engine::GameObject>& go) {
    auto camera = go->GetComponentInChildren<engine::Camera>(true);
    if (!camera) return;
    const auto mask = static_cast<uint32_t>(camera->cullingMask);
    // Only a mask with exactly one bit names a single layer. For 256, 256 & 255 is 0 and the layer
    // is 8, the count of trailing zeros; for 384, 384 & 383 is 256, so the layers stay as they
    // are.
    if (mask == 0 || (mask & (mask - 1)) != 0) return;
    SceneObjectExtension::SetLayer(go, std::countr_zero(mask), true);
}

}  // namespace

void LoadingOverlayService::LoadTemplate(engine::Transform* parent,
                                         std::function<void(bool)> done) {
    // With an overlay in place, done runs before this call returns, so callers must be ready for
    // an immediate answer.
    if (UILoadLevel::HasInstance()) {
        if (done) done(true);
        return;
    }
    try {
        QXLoader::Load<engine::GameObject>(
            TemplateId, QXLResType::TemplateScene, engine::Vector3::zero(),
            engine::Quaternion::identity(), parent,
            QXLoader::OnLoaded<engine::GameObject>(
                [done](engine::Ref<engine::GameObject> go, bool error) {
                    const bool ok = !error && go;
                    if (!ok) XLogger::LogError("The loading overlay's template did not load");
                    // The layer is corrected before done runs, so whoever waits for the overlay
                    // finds it on its own layer.
                    if (ok) KeepOwnLayer(go);
                    if (done) done(ok);
                }));
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        // The loader's lambda holds a copy of done, so this one is still valid when the load
        // throws.
        if (done) done(false);
    }
}

void RegisterLoadLevelComponents() {
    engine::ComponentTypes::RegisterOnce<UILoadLevel>("UILoadLevel");
    widgets::EventDelegate::Register<UILoadLevel>("OnReloginConfirm",
                                                  &UILoadLevel::OnReloginConfirm);
    RegisterLoadingViews();
}

}  // namespace qx
