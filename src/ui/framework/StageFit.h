#pragma once
// A map's window is laid out for the design screen; on a wider or taller one it would leave
// black strips past its edges, so it is widened to at least the stage.
#include <algorithm>

#include "widgets/Panel.h"
#include "widgets/UIRoot.h"

namespace qx {

inline void CoverStage(widgets::Panel& window) {
    window.clipSize.x = std::max(window.clipSize.x, widgets::UIRoot::activeWidth());
    window.clipSize.y = std::max(window.clipSize.y, widgets::UIRoot::activeHeight());
}

}  // namespace qx
