/*
 * Forwards the transport's questions and requests to the account state, game manager and
 * localisation helper, holding no state of its own. Install has to run before the transport can
 * reach any of this.
 */
#include "app/AppNetHost.h"

#include <memory>

#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "data/NetLocalizationHelper.h"
#include "framework/QXTickHelper.h"

namespace qx {

bool AppNetHost::IsLogined() const { return QXGameInfo::IsLogined(); }
bool AppNetHost::IsConnectedToGameServer() const { return QXGameInfo::IsConnectedToGameServer(); }
bool AppNetHost::IsEnteringGameServer() const { return QXGameInfo::IsEnteringGameServer(); }

void AppNetHost::Relogin() {
    QXTickHelper::Shot(QXTickHelper::Action([] {
        // The overlay is looked up when the posted action runs, so one registered in the meantime
        // is still found.
        if (auto overlay = app::Seam<IAppLoadingOverlay>("The relogin prompt")) overlay->Relogin();
    }));
}

void AppNetHost::ResendLoginRequest() { GameMgr::ResendLoginRequest(); }

void AppNetHost::Translate(ResponseWrapper& rw) { NetLocalizationHelper::Translate(rw); }

void AppNetHost::Install() { NetHost::Set(std::make_shared<AppNetHost>()); }

}  // namespace qx
