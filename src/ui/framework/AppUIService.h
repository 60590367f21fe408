#pragma once
// What the start-up and the game manager ask of the UI (IAppUI, IAppWidgets): the player's saved
// language, the widget root inside the screen's safe area, the general-icon cache and the emoji
// atlases, and the chat view's channel choice on the way back to login.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/AppScreens.h"
#include "app/AppSeams.h"

namespace qx {

class AppUIService final : public IAppUI {
  public:
    // Binds the widget root's layout rectangle to the screen's safe area.
    void InitWidgetSafeArea() override;
    void ReleaseGeneralIcons() override;
    // The code of the language the player chose on the language panel (kept in the preferences),
    // else the device's language when the table offers it, else the table's default.
    std::optional<int32_t> CurrentUseLanguageCode() override;
};

class AppWidgetsService final : public IAppWidgets {
  public:
    void InitEmoji(std::function<void()> onDone) override;
    void CacheGeneralIcons(const std::vector<int32_t>& atlasIds,
                           engine::Ref<engine::GameObject> owner) override;
    void ResetChatSelectDefault() override;
};

// The chat view's channel on its next opening: the default channel once reset, or the channel of
// a map (a region's alliance chat) once asked for, until the view takes the request. The later
// of the two requests holds.
class ChatViewSelection {
  public:
    static void ResetSelectDefault();
    // True once after a reset: the opening chat view selects its default channel.
    static bool TakeSelectDefault();
    // Asks the next opening chat view for the channel of the map.
    static void SelectMap(int32_t mapId);
    // The map asked for, once; none when nothing was asked since.
    static std::optional<int32_t> TakeSelectMap();
};

// Registers both services; a second call replaces them.
void RegisterAppUIServices();

}  // namespace qx
