#pragma once
// The test player as the dev world's captain, in the captain's clan: whom the clan-war screens
// and the world's war expect.
#include <memory>

#include "app/QXUserInfo.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::features::clanwar::test {

inline void JoinCaptainClan() {
    auto clan = std::make_shared<com::tolvo::messages::UpdatePlayerAttributeResponse>(
        ClanFightCtrl::PlayerClan);
    clan->set_Attribute_value(devserver::ClanwarWorld::kCaptainClan);
    PlayerMgr::Instance().Update(ClanFightCtrl::PlayerClan, clan);
}

inline void BeCaptainInClan() {
    QXUserInfo::GameUserId() = devserver::LoginRoad::kUserId;
    JoinCaptainClan();
}

}  // namespace qx::features::clanwar::test
