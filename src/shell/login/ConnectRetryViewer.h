#pragma once
// The connection retry screen: comes forward over everything and closes on its button.
#include <cstdint>

#include "ui/framework/QXSceneViewer.h"

namespace qx {

class ConnectRetryViewer : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 50102;

    void UnLockNet() { OnClose(); }
    // Only shows itself and takes the focus: no guide report, music or dialog threshold.
    void _OnForceground(bool topViewerIsfullScreen) override;
};

void RegisterConnectRetryViewer();

}  // namespace qx
