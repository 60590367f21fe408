/*
 * Reads player attributes through the IAppPlayer seam, with 0 or an empty text standing in when no
 * player is there.
 */
#include "app/AppPlayer.h"

#include "app/AppSeams.h"

namespace qx::app::player {

int64_t I64(int32_t id) {
    auto player = app::Seam<IAppPlayer>("The player's attributes");
    if (!player) return 0;
    return player->NumberAttribute(id).value_or(0);
}

int32_t I32(int32_t id) { return static_cast<int32_t>(I64(id)); }

std::optional<std::string> Text(int32_t id) {
    auto player = app::Seam<IAppPlayer>("The player's attributes");
    if (!player) return std::string();
    // An attribute that is not there reads as an empty text, but one that is there without a value
    // stays none, so callers still have to handle none.
    return player->TextAttribute(id).value_or(std::optional<std::string>(std::string()));
}

}  // namespace qx::app::player
