#pragma once
// A formation's summary that a screen's template can carry: the generals of one stored formation
// as general cards, redrawn on every change of that formation, and a tap that opens the pre-fight
// panel for it.
#include <cstdint>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "state/embattle/EmbattleMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::army {

class EmbattleSimpleView : public QXRefBehaviour, public IEmbattleUpdateListener {
  public:
    // 1 the cards' grid (optional), 2 the card template; without the grid, site + 10 the parent
    // of each site's card.
    static constexpr int32_t kGrid = 1, kCardTemplate = 2, kSiteParentBase = 10;

    // The formation shown; 0 shows nothing and listens to nothing.
    int32_t embattleType = 0;
    std::vector<engine::Ref<QXGeneralCard>> items;

    void OnFunction(int32_t keyEvent);
    void UpdateEmbattle(const EmbattleRecord& record, int32_t type) override;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void updateEmbattle(const EmbattleRecord& record);
    bool registered_ = false;
};

// A dev screen carrying summaries of the campaign formation (with a grid, on site parents) and
// one of no formation.
class FormationSummaryDrill : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68009;
};

void RegisterSimpleView();

}  // namespace qx::features::army
