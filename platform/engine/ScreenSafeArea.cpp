/*
 * Holds an optional override of the safe area; while it is empty, each query answers with the
 * screen's current size, and the registered static reset empties it again.
 */
#include "engine/ScreenSafeArea.h"

#include <optional>

#include "base/StaticReset.h"
#include "engine/Camera.h"

namespace engine {
namespace {

std::optional<ScreenRect>& Area() {
    static std::optional<ScreenRect> area;
    return area;
}
qx::StaticResetRegistration resetArea([] { Area().reset(); });

}  // namespace

ScreenRect ScreenSafeArea() {
    if (Area()) return *Area();
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void SetScreenSafeArea(ScreenRect area) { Area() = area; }

void ClearScreenSafeArea() { Area().reset(); }

}  // namespace engine
