// Scroll limits of list screens, entrance animations of their entries and the wait for a view's
// animation sequence.
#include <algorithm>
#include <cmath>
#include <map>

#include "ui/toolkit/tween/GameTweeners.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;

// The entry's widget bounds in the panel's space; the bounds of its widgets below when the
// entry itself has none.
widgets::Bounds BoundsIn(const widgets::Panel& panel, GameObject& entry) {
    // The entry's own widget is preferred, so larger children don't stretch the measured size.
    if (auto widget = entry.GetComponent<widgets::Widget>())
        return widgets::CalculateRelativeWidgetBounds(panel.transform(), *widget);
    return widgets::CalculateRelativeWidgetBounds(panel.transform(), entry.transform());
}

engine::Vector2 InPanel(const widgets::Panel& panel, const GameObject& entry) {
    // Takes the entry's origin rather than its bounds and drops the depth, as visibility is tested
    // in the panel's plane.
    const auto local = panel.transform().InverseTransformPoint(entry.transform().position());
    return {local.x, local.y};
}

bool WhollyVisible(const widgets::Panel& panel, GameObject& entry) {
    // An entry without its own widget counts as visible, so it can't make ScrollViewDragLimit
    // report hidden content.
    if (!entry.GetComponent<widgets::Widget>()) return true;
    const auto b = BoundsIn(panel, entry);
    // Both opposite corners must be visible, so an entry cut by the panel's edge fails.
    return panel.IsVisible({b.min.x, b.min.y}) && panel.IsVisible({b.max.x, b.max.y});
}

}  // namespace

// Tells whether the active entries fit in the panel's height with room to spare. Three entries of
// height 100 fit a clip height of 350, but not one of exactly 300, as the comparison is strict.
bool Utils::ScrollViewDragCountLimit(const std::optional<std::vector<Ref<GameObject>>>& entries,
                                     const Ref<GameObject>& current,
                                     const Ref<widgets::Panel>& panel,
                                     std::optional<float> height) {
    if (!entries || entries->empty() || !current || !panel) return false;
    if (!panel->gameObject().GetComponent<widgets::ScrollView>()) return false;
    // Empty references and inactive entries take no room and aren't counted.
    const auto active = std::count_if(entries->begin(), entries->end(),
                                      [](const auto& e) { return e && e->activeSelf(); });
    float entryHeight = 0;
    if (height) {
        entryHeight = *height;
    } else {
        // Without a given height, the current entry is measured and stands for all the others, so
        // the result assumes entries of equal height.
        const auto b = BoundsIn(*panel, *current);
        entryHeight = b.max.y - b.min.y;
    }
    return panel->clipSize.y > static_cast<float>(active) * entryHeight;
}

// Splits the list into a head, a middle and a tail by the current entry's index. The middle gives
// true at once, while the ends depend on whether entries towards that end are out of view.
bool Utils::ScrollViewDragLimit(const std::optional<std::vector<Ref<GameObject>>>& entries,
                                const Ref<GameObject>& current, const Ref<widgets::Panel>& panel,
                                std::optional<float> height) {
    if (!entries || entries->empty() || !current || !panel) return false;
    // When all the entries fit, there is nothing to scroll to and the position of the current one
    // no longer matters.
    if (ScrollViewDragCountLimit(entries, current, panel, height)) return false;
    auto scroll = panel->gameObject().GetComponent<widgets::ScrollView>();
    if (!scroll) return false;
    const auto b = BoundsIn(*panel, *current);
    float view = 0, entry = 0;
    switch (scroll->movement) {
        case widgets::ScrollMovement::Horizontal:
            view = panel->clipSize.x;
            entry = b.max.x - b.min.x;
            break;
        case widgets::ScrollMovement::Vertical:
            view = panel->clipSize.y;
            entry = b.max.y - b.min.y;
            break;
        case widgets::ScrollMovement::Unrestricted:
            return false;
    }
    // An entry without extent gives no count of entries per view.
    if (!(entry > 0)) return false;
    // Half a view counted in entries, rounded up. A view of 500 with entries of 100 gives 3, so in
    // a list of ten, indexes 0 to 2 are the head, 3 to 6 the middle and 7 to 9 the tail.
    const auto half = static_cast<int64_t>(std::ceil(view * 0.5f / entry));
    const auto found = std::find(entries->begin(), entries->end(), current);
    if (found == entries->end()) return false;
    const auto h = static_cast<int64_t>(found - entries->begin());
    const auto count = static_cast<int64_t>(entries->size());
    if (h < half) {
        if (h == 0) return true;
        // In the head, true if an entry before the current one has its origin outside the view.
        return std::any_of(entries->begin(), found, [&](const auto& e) {
            if (!e) return false;
            return !panel->IsVisible(InPanel(*panel, *e));
        });
    }
    if (h < count - half) return true;
    // In the tail, the current entry is tested too, and one that is partly cut off counts as
    // hidden.
    return std::any_of(found, entries->end(),
                       [&](const auto& e) { return e && !WhollyVisible(*panel, *e); });
}

void Utils::TweenInScreen(const std::vector<Ref<engine::Transform>>* items, bool isHorizontal,
                          float fromPos, float duration, float delayAddition, int32_t style) {
    if (!items) return;
    for (size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        if (!item) continue;
        // The delay follows the index in the list, so skipped entries still use up their turn.
        // With an addition of 0.05, the entry at index 3 starts after 0.15 seconds.
        const float delay = static_cast<float>(i) * delayAddition;
        GameObject& go = item->gameObject();
        if (go.activeSelf()) {
            widgets::Tweener* tweener = nullptr;
            if (style == TweenInAlpha) {
                auto alpha = go.GetOrAddComponent<widgets::TweenAlpha>();
                // Made transparent at once, otherwise the entry would show during its delay and
                // then vanish to fade in.
                alpha->set_value(0);
                alpha->from = 0;
                alpha->to = 1;
                tweener = alpha.Get();
            } else if (style == TweenInPosition) {
                auto position = go.GetOrAddComponent<widgets::TweenPosition>();
                // Where the entry stands now becomes the end of the movement, so it must be read
                // before the entry is moved to the start.
                const auto end = item->localPosition();
                const engine::Vector3 start = isHorizontal ? engine::Vector3{fromPos, end.y, end.z}
                                                           : engine::Vector3{end.x, fromPos, end.z};
                position->from = start;
                position->to = end;
                item->set_localPosition(start);
                tweener = position.Get();
            }
            // Any other style leaves an active entry as it is.
            if (!tweener) continue;
            tweener->delay = delay;
            tweener->duration = duration;
            // The component may be left from an earlier entrance, so it is rewound after its new
            // values are set and before it plays.
            tweener->ResetToBeginning();
            tweener->PlayForward();
        } else if (style == TweenInVisiable) {
            auto visible = go.GetOrAddComponent<TweenVisiable>();
            go.SetActive(false);
            visible->delay = delay;
            visible->duration = duration;
            visible->set_value(true);
            visible->updateTable = true;
            // Its clock starts here, as a sequence step's does.
            visible->ResetToBeginning();
            visible->PlayForward();
        }
    }
}

// Steps sharing a group id count as simultaneous and groups as successive, so the longest step of
// each group is summed. Steps of 0.2 and 0.5 in one group and 0.3 in the next give 0.5 + 0.3 plus
// the margin, 0.9. A missing group gives the margin alone.
float Utils::GetnTweenGroupMaxWaitTime(IQXRefData* refData, int32_t id) {
    constexpr float kMargin = 0.1f;
    if (!refData) return kMargin;
    auto group = refData->GetEngineElement<nTweenGroup>(id, false);
    if (!group) return kMargin;
    std::map<int32_t, float> longest;
    for (const auto& step : group->tweens) {
        auto [it, added] = longest.try_emplace(step.groupId, step.tweener.duration);
        // try_emplace keeps an existing entry, so a later step of the group can only raise its
        // value.
        if (!added) it->second = std::max(it->second, step.tweener.duration);
    }
    float total = kMargin;
    for (const auto& [stage, duration] : longest) total += duration;
    return total;
}

}  // namespace qx
