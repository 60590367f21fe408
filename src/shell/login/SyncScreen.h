#pragma once
// The synchronisation screen on the screen stack (screen 50009): its template carries the
// elements 1 (client version), 2 (the step's message), 3 (the progress slider), 4 (a text emptied
// at start), 10 (hidden in review builds) and 100 (hidden under the login component overlay). The
// update's logic (SyncViewer) sits on the same object and shows itself through those elements.
#include <cstdint>

#include "app/sync/SyncViewer.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {

class SyncScreenView;

// The logic of the stack's screen: its close goes through the screen, so the stack lets go of it.
class SyncScreenLogic final : public SyncViewer {
  public:
    engine::Ref<SyncScreenView> screen;
    void OnBack() override;
};

class SyncScreenView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 50009;

    // The logic on this screen: one the template or a caller put there, else the screen's own.
    engine::Ref<SyncViewer> Logic();
    // Shows one element of the logic's state on its widget.
    void Apply(int32_t element);
    // The repair control: the logic's revert question.
    void OnRevertGame();

  protected:
    void _OnAwake() override;

  private:
    engine::Ref<SyncViewer> logic_;
};

void RegisterSyncScreen();

}  // namespace qx
