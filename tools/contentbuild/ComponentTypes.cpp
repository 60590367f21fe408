#include "tools/contentbuild/ComponentTypes.h"

#include "app/GameMgr.h"
#include "app/QXAudioClient.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "features/RegisterFeatures.h"
#include "shell/RegisterShell.h"
#include "ui/framework/RegisterUI.h"

namespace qx::contentbuild {

void RegisterClientComponentTypes() {
    GameMgr::RegisterComponentType();
    RegisterAudioComponentTypes();
    RegisterUIComponents();
    shell::RegisterShellServices();
    battle::presentation::RegisterBattlePresentation();
    // The features' screens and cells, whose templates the content holds too.
    features::RegisterAllFeatures();
}

}  // namespace qx::contentbuild
