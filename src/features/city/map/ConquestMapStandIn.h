#pragma once
// The conquest map (68020) until the campaigns build it: on waking and whenever it is on top
// again, the HUD's return button leads to the home city.
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::city {

class ConquestMapStandIn : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68020;
    void _OnForceground(bool topViewerIsfullScreen) override;

  protected:
    void _OnEable() override;

  private:
    void ReturnToCity();
};

void RegisterConquestStandIn();

}  // namespace qx::features::city
