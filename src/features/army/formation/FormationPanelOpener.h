#pragma once
// The pre-fight panel as other features open it (IFormationPanelOpener), and the dev opener
// screen that the army function opens: it puts the panel up for the campaign formation with the
// recorded first fight as its fight.
#include <cstdint>
#include <memory>

#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::army {

class FormationPanelOpener final : public IFormationPanelOpener {
  public:
    void Open(FormationPanelSetup setup) override;
    int64_t LastFightPower() const override { return state_->power; }

  private:
    struct State {
        int64_t power = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class FormationDrillView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68997;
    static constexpr int8_t kFightAtPoint = 2;

    // The fight the panel's confirmation sends: the dungeon request at the recorded fight's
    // point.
    static void SendDrillFight();

  protected:
    void _OnStart() override;
};

void RegisterOpener();

}  // namespace qx::features::army
