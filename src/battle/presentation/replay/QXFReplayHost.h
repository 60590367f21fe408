#pragma once
// The battle in a host of the app (the client, the replay's tests and tools): the battle engine
// and presentation registered, the role models (built in code) served in front of the loader the
// entry installs, and the services a headless fight needs over a built content folder.
#include <functional>
#include <string>

namespace qx::battle::presentation::replay {

// Registers what is missing; calling it again changes nothing.
void RegisterAppBattle();

// The battle's loose content of a built content folder: the role kinds' machines (fsm/) and the
// effect templates and plane models (effects/). Logs what is missing; the fight then plays
// without it.
void LoadBattleContent(const std::string& contentDir);

// What the entry installs for a fight, without the start-up's phases, update or login: the
// content folder's tables, constants and bundles, the screen stack, the response routes, the
// request builders and the battle. `frame` runs one frame; the bundle manager opens its manifest
// on later frames. Throws std::runtime_error for a folder without the table index.
void PrepareHeadlessContent(const std::string& contentDir, const std::string& downloadRoot,
                            const std::function<void()>& frame);

}  // namespace qx::battle::presentation::replay
