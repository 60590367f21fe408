#pragma once
// The one-cell popup (screen 60020) whose use button hands the shown item's resource id to the
// opener and closes; its close button only closes.
#include <cstdint>
#include <functional>
#include <memory>

#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {

class UseItemView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 60020;
    static constexpr int32_t kCell = 1;
    static constexpr int kCloseKey = 2;

    std::function<void(int32_t resourceId)> OnUseCallBack;

    void Init(const std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>& record);
    void _OnFunction(int keyEvent) override;
    void OnFunction(int32_t keyEvent) { _OnFunction(keyEvent); }
};

}  // namespace qx
