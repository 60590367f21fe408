#pragma once
// The screen manager as the application reaches it (IAppScreens) over the screen stack.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppScreens.h"

namespace qx {

class AppScreensService final : public IAppScreens {
  public:
    // Registers a new service in QXServices.
    static std::shared_ptr<AppScreensService> Install();

    // The roots are engine::Ref<engine::Transform> behind the pointers (none: no root).
    void Init(std::shared_ptr<void> uiRoot, std::shared_ptr<void> uiCacheRoot) override;
    // A silent load is the stack's preload: into the stack and closed at once.
    void LoadAsync(int32_t id, std::function<void()> onLoaded, bool silent) override;
    void Goto(const std::string& commands, std::function<void()> onDone) override;
    void ClearAllScene(int32_t exceptId, bool callUpdate) override;
    std::vector<int32_t> OpenScreens() override;
    std::optional<int8_t> TopBackKeyState() override;
    void TopOnBack() override;
    void TopProcessBackKey() override;
    void ClearAll() override;
    void LoadGuideScene(int32_t id, const GuideItem& item, std::function<void()> onFinish) override;
    bool TopIsGuideScene() override;
    void ReviseTopEventMask() override;
};

}  // namespace qx
