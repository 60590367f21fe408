/*
 * Places the children one itemSize apart from the origin, then lets each move of the panel's clip
 * region send those that fall behind to the other end. Enabling caches the panel and scroll view
 * and hooks WrapContent to the panel's onClipMove; disabling undoes both. Start sorts before it
 * wraps, because wrapping works from the positions that sorting sets. Both end in
 * UpdateRestriction, which decides whether the scroll view holds the drag back.
 */
#include "widgets/WrapList.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"
#include "engine/Transform.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"

namespace widgets {

// Falls back to a look-up while nothing is cached, so a sort called before the object is enabled
// or after it is disabled can still find its direction.
engine::Ref<ScrollView> WrapList::View() const {
    return scroll_ ? scroll_ : gameObject().GetComponentInParent<ScrollView>();
}

bool WrapList::Horizontal() const {
    auto sv = View();
    return sv && sv->movement == ScrollMovement::Horizontal;
}

void WrapList::Start() {
    SortBasedOnScrollMovement();
    WrapContent();
}

void WrapList::OnEnable() {
    panel_ = gameObject().GetComponentInParent<Panel>();
    // Kept with the panel: looking it up on every scroll step cost more than the wrapping.
    scroll_ = gameObject().GetComponentInParent<ScrollView>();
    if (panel_) listener_ = panel_->onClipMove.Add([this] { WrapContent(); });
}

void WrapList::OnDisable() {
    // The callback holds a bare this, so it must come off the panel before panel_, the way back to
    // it, is cleared.
    if (panel_) panel_->onClipMove.Remove(listener_);
    panel_ = {};
    scroll_ = {};
}

void WrapList::SortBasedOnScrollMovement() {
    std::vector<engine::Transform*> children = transform().ChildrenRaw();
    if (Horizontal()) {
        std::stable_sort(children.begin(), children.end(), [](auto* a, auto* b) {
            return a->localPosition().x < b->localPosition().x;
        });
    } else {
        // Vertical lists run downward, so the highest child comes first and gets index 0.
        std::stable_sort(children.begin(), children.end(), [](auto* a, auto* b) {
            return a->localPosition().y > b->localPosition().y;
        });
    }
    Place(std::move(children));
}

void WrapList::SortAlphabetically() {
    std::vector<engine::Transform*> children = transform().ChildrenRaw();
    std::stable_sort(children.begin(), children.end(), [](auto* a, auto* b) {
        return a->gameObject().name() < b->gameObject().name();
    });
    Place(std::move(children));
}

void WrapList::Place(std::vector<engine::Transform*> children) {
    bool horizontal = Horizontal();
    float size = static_cast<float>(itemSize);
    for (size_t i = 0; i < children.size(); ++i) {
        float at = static_cast<float>(i) * size;
        float z = children[i]->localPosition().z;
        children[i]->set_localPosition(horizontal ? engine::Vector3{at, 0, z}
                                                  : engine::Vector3{0, -at, z});
    }
    // A second loop, so a callback that looks at the other children finds them at their new
    // places.
    for (size_t i = 0; i < children.size(); ++i)
        Report(*children[i], static_cast<int>(i), horizontal);
    UpdateRestriction(horizontal);
}

void WrapList::Report(engine::Transform& child, int wrapIndex, bool horizontal) {
    if (!onInitializeItem || itemSize <= 0) return;
    engine::Vector3 p = child.localPosition();
    float along = horizontal ? p.x : p.y;
    int real = static_cast<int>(std::lround(along / static_cast<float>(itemSize)));
    onInitializeItem(child.gameObject(), wrapIndex, real);
}

void WrapList::WrapContent() {
    if (!panel_ || itemSize <= 0) return;
    const std::vector<engine::Transform*> children = transform().ChildrenRaw();
    if (children.empty()) return;
    bool horizontal = Horizontal();
    float size = static_cast<float>(itemSize);
    float extents = size * static_cast<float>(children.size()) * 0.5f;
    engine::Vector2 c = panel_->finalClipCenter();
    // The clip centre goes through world space into this object's space, where the children's
    // local positions can be compared with it.
    engine::Vector3 centre =
        transform().InverseTransformPoint(panel_->transform().TransformPoint({c.x, c.y, 0}));
    bool ranged = minIndex != maxIndex;
    for (size_t i = 0; i < children.size(); ++i) {
        engine::Transform* t = children[i];
        engine::Vector3 p = t->localPosition();
        float distance = horizontal ? p.x - centre.x : p.y - centre.y;
        float jump = 0;
        // With 5 children of size 100, extents is 250: a child 300 below the centre moves up 500,
        // a whole number of items, so the even spacing holds.
        if (distance < -extents) jump = extents * 2;
        if (distance > extents) jump = -extents * 2;
        if (jump == 0) continue;
        (horizontal ? p.x : p.y) += jump;
        int real = static_cast<int>(std::lround((horizontal ? p.x : p.y) / size));
        // A jump out of range is dropped and the child keeps its place, unreported. With those 5
        // children, range -9..0 and the centre at 0, the child at -400 would land on 100, index 1,
        // so it stays.
        if (ranged && (real < minIndex || real > maxIndex)) continue;
        t->set_localPosition(p);
        Report(*t, static_cast<int>(i), horizontal);
    }
    UpdateRestriction(horizontal);
}

void WrapList::UpdateRestriction(bool horizontal) {
    auto sv = View();
    if (!sv || itemSize <= 0) return;
    // Between the ends the few children must not hold the drag back; once an end of the range is
    // among them, the list's real edge is theirs and holds it.
    bool atEnd = false;
    if (minIndex != maxIndex) {
        for (engine::Transform* t : transform().ChildrenRaw()) {
            engine::Vector3 p = t->localPosition();
            int real = static_cast<int>(
                std::lround((horizontal ? p.x : p.y) / static_cast<float>(itemSize)));
            // Vertical indexes count down, so there the first item is maxIndex and the last
            // minIndex; a child on either one turns the restriction on.
            if (real <= minIndex || real >= maxIndex) atEnd = true;
        }
    }
    sv->restrictWithinPanel = atEnd;
}

void WrapList::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("itemSize", itemSize);
    v.Field("minIndex", minIndex);
    v.Field("maxIndex", maxIndex);
}

}  // namespace widgets
