#pragma once
// What the label animations read of their element table beyond its plain look-ups: a flag
// element and the first element of a kind. The element table implements it.

#include <optional>

#include "engine/GameObject.h"
#include "widgets/Label.h"

namespace qx {

class nTweenGroup;

class ITweenRefElements {
  public:
    virtual ~ITweenRefElements() = default;
    // The value of a flag element; none when there is no such element or it is no flag.
    virtual std::optional<bool> GetBoolElement(int id) = 0;
    // The first element, in table order, holding a label widget; none without one.
    virtual engine::Ref<widgets::Label> FirstLabelElement() = 0;
    // The first element holding a tween group; none without one.
    virtual engine::Ref<nTweenGroup> FirstTweenGroupElement() = 0;
};

}  // namespace qx
