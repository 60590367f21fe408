#pragma once
// What a player reads off a tab bar: which of its tabs shows its chosen mark. A tab (a toggle of a
// group) without a mark of its own is named with " (no mark)": on it the player cannot tell
// which tab is chosen.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "widgets/Controls.h"
#include "widgets/Widget.h"

namespace qx::uitest {

inline std::vector<std::string> MarkedTabs(engine::GameObject& root) {
    std::vector<std::string> out;
    for (auto& tab : root.GetComponentsInChildren<widgets::Toggle>(false)) {
        if (tab->group == 0) continue;
        const std::string name = tab->gameObject().name();
        const auto& mark = tab->activeSprite;
        if (!mark) {
            out.push_back(name + " (no mark)");
            continue;
        }
        if (mark->gameObject().activeInHierarchy() && mark->enabled() && mark->finalAlpha() > 0)
            out.push_back(name);
    }
    return out;
}

}  // namespace qx::uitest
