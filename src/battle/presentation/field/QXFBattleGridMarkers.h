#pragma once
// The battle grid's markers, laid out when the fight scene's template is built rather than typed
// into it: the cell creator's layout (fight cells, the start cells of each side and the
// reinforcement cell) for every wave the scene serves, each marker entered in the scene's
// element table under its grid element id. Put it before the battle position on the same
// object; it gives that position the grid's size.
#include <cstdint>
#include <vector>

#include "framework/QXBaseBehaviour.h"

namespace qx::battle::presentation::field {

class QXFBattleGridMarkers : public QXBehaviour {
  public:
    int32_t cellWidth = 12;
    int32_t cellHeight = 9;
    int32_t cellSize = 4;
    // The battle position counts waves from 1: a wave below 1 lays out wave 1.
    std::vector<int32_t> waves{1};

    // The waves laid out: each listed one (below 1 read as 1) once, in listed order.
    std::vector<int32_t> Waves() const;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
};

}  // namespace qx::battle::presentation::field
