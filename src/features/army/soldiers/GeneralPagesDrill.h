#pragma once
// A dev screen hosting the general screen's two army pages as that screen hosts them: each
// button loads its page once (the soldier-type page 16000205, the fighting-spirit page 16000204)
// and hands it the player's first general. Opened by goto {"Items":[{"Sid":6806001}]}.
#include <cstdint>
#include <map>

#include "framework/QXBaseBehaviour.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::army {

class GeneralPagesDrill final : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6806001;
    static constexpr int32_t kSoldierTypeMount = 1, kSoulMount = 2;

    // 1 the soldier-type page, 2 the fighting-spirit page.
    void OnShowPage(int32_t page);
    int32_t Shown() const { return shown_; }

  protected:
    // Opens on the soldier-type page, the tab marked chosen.
    void _OnStart() override;

  private:
    std::map<int32_t, engine::Ref<QXBaseBehaviour>> pages_;
    int32_t shown_ = 0;
    bool loading_ = false;
};

void RegisterGeneralPagesDrill();

}  // namespace qx::features::army
