#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "protocol/WarningResponse.h"
#include "testing/devserver/ActivityWorld.h"
#include "testing/devserver/ArmyWorld.h"
#include "testing/devserver/CampaignWorld.h"
#include "testing/devserver/CityWorld.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/FeatureWorld.h"
#include "testing/devserver/FindWorld.h"
#include "testing/devserver/GearWorld.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/HeirsWorld.h"
#include "testing/devserver/ShopWorld.h"
#include "testing/devserver/SocialWorld.h"
#include "testing/devserver/TournamentWorld.h"
#include "utility/QXJsonRecord.h"

namespace qx::devserver {

std::vector<std::unique_ptr<FeatureWorld>> MakeFeatureWorlds() {
    std::vector<std::unique_ptr<FeatureWorld>> worlds;
    // The shop takes the bag's sales and uses first and leaves the rest to the generals' world,
    // which keeps the captain's bag.
    // The gear world feeds the dragon soul from that bag too.
    // The shop takes the recharge shop activity's quests, the board's prop tasks take their own
    // quest type, and the other quests go on to the activities' world.
    auto generals = std::make_unique<GeneralsWorld>();
    auto* captainBag = generals.get();
    auto* roster = generals.get();
    auto activity = std::make_unique<ActivityWorld>();
    auto boardTasks = std::make_unique<HeirsBoardTasks>(activity.get());
    auto shop = std::make_unique<ShopWorld>(generals.get(), boardTasks.get());
    auto* shelves = shop.get();
    worlds.push_back(std::move(shop));
    worlds.push_back(std::move(generals));
    auto gear = std::make_unique<GearWorld>(captainBag);
    // A market price comes out of the purse the HUD shows: gold from the army world's, money
    // from the gear world's.
    shelves->ChargeMoneyThrough([wallet = gear.get()](const std::string& role, int64_t money) {
        return wallet->ChargeMoney(role, money);
    });
    worlds.push_back(std::move(gear));
    auto army = std::make_unique<ArmyWorld>(ArmyWorld::kStartGold, roster);
    auto* purse = army.get();
    worlds.push_back(std::move(army));
    // A recharge pack's gold goes into the same purse.
    shelves->PayGoldThrough(
        [purse](const std::string& role, int64_t gold) { return purse->PayGold(role, gold); });
    shelves->ChargeGoldThrough(
        [purse](const std::string& role, int64_t gold) { return purse->ChargeGold(role, gold); });
    // The social world takes the contacts picker's alliance invitations and leaves the rest of
    // the alliance requests to the city; the campaign takes the dungeon requests first and leaves
    // the city's to the city.
    auto city = std::make_unique<CityWorld>();
    // Gold claimed in the social world goes into the army world's purse.
    auto social = std::make_unique<SocialWorld>(city.get(), std::chrono::seconds(2));
    social->PayGoldThrough(
        [purse](const std::string& role, int64_t gold) { return purse->PayGold(role, gold); });
    // The captain's lines carry the portrait his profile shows.
    social->CaptainPortraitThrough([shelves] { return shelves->CaptainIcon(); });
    worlds.push_back(std::move(social));
    worlds.push_back(std::make_unique<CampaignWorld>(city.get()));
    worlds.push_back(std::move(city));
    worlds.push_back(std::make_unique<ClanwarWorld>());
    worlds.push_back(std::make_unique<TournamentWorld>());
    // The tournaments' entrants and top players, the chat's and friends' players and the clan
    // war's have profiles too.
    shelves->FindPlayersThrough([](int32_t userId) -> std::optional<KnownPlayer> {
        if (auto known = TournamentWorld::Known(userId)) return known;
        if (auto known = SocialWorld::Known(userId)) return known;
        return ClanwarWorld::Known(userId);
    });
    worlds.push_back(std::move(boardTasks));
    worlds.push_back(std::move(activity));
    worlds.push_back(std::make_unique<HeirsWorld>());
    worlds.push_back(std::make_unique<FindWorld>());
    return worlds;
}

std::string WorldFile(const std::string& name) {
    return std::string(QX_DEVSERVER_WORLD_DIR) + "/" + name;
}

void ReadWorldFile(const std::string& name, thrift::Record& record) {
    const std::string path = name.find('/') == std::string::npos ? WorldFile(name) : name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        utility::FillRecordFromJson(record, text.str());
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

void ReadWorldFileAs(const std::string& name, const std::string& role, thrift::Record& record) {
    ActivityWorld::ReadAs(name, role, record);
}

std::pair<int16_t, std::string> WarningRecord(const std::string& text) {
    return {27, RecordBytes(com::tolvo::messages::WarningResponse(0, text))};
}

}  // namespace qx::devserver
