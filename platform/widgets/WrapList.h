#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace widgets {

class Panel;
class ScrollView;

// A long list drawn with a few children: as the scroll view above moves, a child that leaves
// one end of the covered stretch (itemSize x child count, centred on the clip region) jumps to
// the other end and is reported with its real index: its position / itemSize, so 0, -1, -2 ...
// down a vertical list and 0, 1, 2 ... along a horizontal one. With minIndex < maxIndex, children
// only jump to indexes in that range, and the scroll view keeps the content within its bounds
// only while an end of the range is among the children; without a range it never does.
class WrapList : public engine::Behaviour {
  public:
    using ItemCallback =
        std::function<void(engine::GameObject& item, int wrapIndex, int realIndex)>;

    int itemSize = 100;
    int minIndex = 0;
    int maxIndex = 0;
    ItemCallback onInitializeItem;

    // Orders the children by their position along the scroll direction, places them again from
    // the origin in that order and reports each.
    void SortBasedOnScrollMovement();
    // The same, ordered by name.
    void SortAlphabetically();
    // Moves the children that left the covered stretch; called on every scroll.
    void WrapContent();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Ref<ScrollView> View() const;
    bool Horizontal() const;
    void Place(std::vector<engine::Transform*> children);
    void Report(engine::Transform& child, int wrapIndex, bool horizontal);
    void UpdateRestriction(bool horizontal);
    engine::Ref<Panel> panel_;
    engine::Ref<ScrollView> scroll_;
    int listener_ = 0;
};

}  // namespace widgets
