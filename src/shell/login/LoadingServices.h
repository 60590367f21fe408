#pragma once
// The overlay's operations as the lower layers reach them: the application's loading overlay,
// the screen stack's loading state and the network's waits.
#include <functional>
#include <memory>

#include "app/AppScreens.h"
#include "network/ConnectMonitorManager.h"
#include "ui/framework/SceneMgrSeams.h"

namespace qx {

class LoadingOverlayService final : public IAppLoadingOverlay,
                                    public ISceneLoadingState,
                                    public IOverlayLock {
  public:
    // The start-up template that carries the overlay.
    static constexpr int32_t TemplateId = 104;

    void Load(std::function<void()> onStart, LoadingStyle style, float progress) override;
    void Progress(float value) override;
    void FadeOut(std::function<void()> onFinish, bool immediately) override;
    void Relogin() override;
    void LockByPurchase() override;
    void UnLockByPurchase() override;
    bool IsLoading() override;
    void Lock(const com::tolvo::messages::ConnectMonitorItem& item) override;
    void UnLock(const com::tolvo::messages::ConnectMonitorItem& item) override;

    // The one instance the registration hands out.
    static std::shared_ptr<LoadingOverlayService> Shared();
    // Loads the overlay's template under the parent (none: at the scene root); done(false) when
    // it did not load. An overlay that exists already is kept.
    static void LoadTemplate(engine::Transform* parent, std::function<void(bool)> done);
};

void RegisterLoadLevelComponents();

}  // namespace qx
