#pragma once
// What the main city's HUD shows once the game is entered: found among the scene's objects (the
// notice overlay builds it), its screen dump and its button bar group by group.
#include <optional>
#include <string>
#include <vector>

namespace qx::client {

struct MainCityState {
    bool built = false;  // the HUD exists
    bool shown = false;  // and shows
};

MainCityState MainCity();
// "main city shows:" with the dump, then "main city buttons:" with one line per group of the bar:
// its element, and each button's function id and name ("hidden" when it does not show). None
// when no main city is built.
std::optional<std::vector<std::string>> MainCityLines();

}  // namespace qx::client
