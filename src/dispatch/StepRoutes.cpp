#include "dispatch/Routes.h"
#include "protocol/NewPlayerEmbattleResponse.h"
#include "state/embattle/EmbattleMgr.h"

namespace qx::dispatch {
namespace {
namespace msg = com::tolvo::messages;

// Formations: the store keeps the server's sequence and single formation (Type 0 only) and asks
// for the player's city after a full sequence.
void Embattles(const ResponseWrapper& rw) {
    EmbattleMgr::Instance().Update(ReadRecord<msg::NewPlayerEmbattleResponse>(rw));
}

}  // namespace

void AddStepRoutes(RouteMap& routes) { routes[251] = Embattles; }

}  // namespace qx::dispatch
