#pragma once
// Ground-plane offsets for N units in one of seven shapes (x sideways, y along the formation's
// depth), relative to the formation's origin. Used to place units of a simulated fight.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Math.h"

namespace qx::battle {

class Formation {
  public:
    enum class FormationTypes : int32_t {
        Single = 0,
        Wedge = 1,
        Circle = 2,
        Square = 3,
        Lines = 4,
        Rhomb = 5,
        Snake = 6
    };
    // Only Down mirrors the depth axis.
    enum class FormationDirect : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

    // secondParameter: the angle in degrees (Wedge, Rhomb), the side (Square), the columns
    // (Lines; below 1 lays one column), the waves along the line (Snake); Single and Circle
    // ignore it. None for a Wedge or Rhomb of angle 0; empty for an unknown type.
    static std::optional<std::vector<engine::Vector2>> CreateFormation(FormationTypes formationType,
                                                                       int32_t count,
                                                                       float gridDistance,
                                                                       int32_t secondParameter,
                                                                       FormationDirect direct);
};

}  // namespace qx::battle
