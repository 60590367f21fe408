/*
 * Looks up the main city's HUD among the scene's objects and describes it as text. Both public
 * functions search afresh on each call through Find() and keep nothing between calls, so their
 * answers hold only for the moment they are made.
 */
#include "tools/client/MainCityView.h"

#include "engine/GameObject.h"
#include "shell/mainui/QXMainUI.h"
#include "shell/mainui/QXMenuItem.h"
#include "tools/client/StartupScreens.h"
#include "widgets/ScreenDump.h"

namespace qx::client {

namespace {

using shell::mainui::QXMainUI;

// The HUD the notice overlay built: a shown one first, else one in the scene (not the hidden
// copy a loaded template keeps under its inactive holder).
engine::Ref<QXMainUI> Find() {
    engine::Ref<QXMainUI> inScene;
    // The true brings in inactive objects too, without which a HUD that is built but hidden would
    // not be found.
    for (auto& hud : engine::FindObjectsOfType<QXMainUI>(true)) {
        if (!hud) continue;
        if (hud->gameObject().activeInHierarchy()) return hud;
        auto root = hud->gameObject().transform().root();
        // Only remembered, not returned: a HUD that shows may still follow and takes precedence. A
        // root has no parent, so its own flag tells whether the whole tree is switched on.
        if (!inScene && root && root->gameObject().activeSelf()) inScene = hud;
    }
    return inScene;
}

}  // namespace

MainCityState MainCity() {
    auto hud = Find();
    if (!hud) return {};
    return {true, hud->gameObject().activeInHierarchy()};
}

std::optional<std::vector<std::string>> MainCityLines() {
    auto hud = Find();
    if (!hud) return std::nullopt;
    std::vector<std::string> lines;
    const bool shown = hud->gameObject().activeInHierarchy();
    lines.push_back(shown ? "main city shows:" : "main city: built, not showing");
    // The dump is made only for a HUD that shows, while the buttons below are listed in both
    // cases.
    if (shown) {
        for (auto& line : StartupScreens::IndentedLines(widgets::DumpTree(hud->gameObject())))
            lines.push_back(std::move(line));
    }
    lines.push_back("main city buttons:");
    for (const auto& [type, buttons] : hud->funcDict()) {
        std::string line = "  group " + std::to_string(type) + " (#" +
                           std::to_string(QXMainUI::kButtonBase + type) + "):";
        // Still true after the loop if the group was empty or held only null buttons, which then
        // prints "(none)".
        bool first = true;
        for (const auto& button : buttons) {
            if (!button) continue;
            const auto& row = button->QXThriftData();
            // A button without a data row is named after its game object.
            line += std::string(first ? " " : ", ") +
                    (row ? std::to_string(row->get_Id()) + " " + row->get_FuncName().value_or("")
                         : button->gameObject().name());
            if (!button->gameObject().activeInHierarchy()) line += " (hidden)";
            first = false;
        }
        if (first) line += " (none)";
        lines.push_back(line);
    }
    return lines;
}

}  // namespace qx::client
