#pragma once
// The battle grid's markers, laid out when the fight scene's template is built rather than typed
// into it: a fight cell per column and row, the start cells of each side and the reinforcement
// cell, each entered in the scene's element table under its grid element id, for every wave the
// scene serves. Put it before the battle position on the same object.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"

namespace qx::battle::presentation::field {

class QXFBattleGridMarkers : public QXBehaviour {
  public:
    struct Marker {
        int32_t id = 0;
        engine::Vector3 localPosition;
    };
    // The markers of one wave's grid: columns x rows cells `size` apart (grid index = column +
    // row x columns), the attacking side's start cells on the rows below rows / 2 (none for a
    // grid of one row), the defending side's on the rest, and the reinforcement cell.
    static std::vector<Marker> Layout(int32_t columns, int32_t rows, int32_t size, int32_t wave);

    int32_t cellWidth = 12;
    int32_t cellHeight = 9;
    int32_t cellSize = 4;
    std::vector<int32_t> waves{1};

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
};

}  // namespace qx::battle::presentation::field
