// Arbitrary bytes as the city's server records, read by the record codec: a layout followed by a
// city answer (319) into the trade paths and the place ids, an alliance answer (322) through its
// response row into the alliance manager, any of the city's other answers (the bonfire's state,
// the barbarians' 386 and the bandits' 393 among them) through their rows, and
// the text as a boss talk. Reads fail cleanly or the records are taken without crashing; paths
// stay one per id and owner, place ids stay 16-bit, the alliance cache keeps one entry per
// region, and the talk's fields stay in range. Each input starts from fresh managers.
// Inputs starting with byte 0xC7 are city answers on the open city map instead (CityScreens.cpp).
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "dispatch/Routes.h"
#include "features/city/CityAreas.h"
#include "features/city/alliance/AllyManager.h"
#include "features/city/levelmap/MainLevelView.h"
#include "features/city/map/DungeonCityCtrl.h"
#include "features/city/map/DungeonCityView.h"
#include "framework/ResponseWrapper.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "protocol/QX8_AnnihilateRobberResponse.h"
#include "protocol/QX8_BonfireBarbecueResponse.h"
#include "protocol/QX8_BuildFunctionResponse.h"
#include "protocol/QX8_ClanFightBarbariansResponse.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonAllyAllResponse.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "protocol/QX8_DungeonResponse.h"
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "tables/QXMap.h"
#include "testing/screenhost/InputHistory.h"
#include "thrift/Protocol.h"
#include "thrift/Record.h"

namespace {

namespace msg = com::tolvo::messages;
using namespace qx::features::city;

void Check(bool ok) {
    if (!ok) std::abort();
}

void Drain() {
    while (qx::NetMgr::Instance().TakeRequest()) {
    }
}

template <class T>
std::shared_ptr<T> Read(apache::thrift::protocol::TProtocol* in) {
    auto record = std::make_shared<T>();
    try {
        record->read(in);
    } catch (const apache::thrift::TException&) {
        return nullptr;
    }
    return record;
}

void Route(int16_t type, const std::shared_ptr<qx::thrift::Record>& record) {
    qx::ResponseWrapper rw;
    rw.responseType = type;
    rw.response = record;
    const auto& routes = qx::dispatch::AllRoutes();
    const auto at = routes.find(type);
    if (at == routes.end()) return;
    try {
        at->second(rw);
    } catch (const std::exception&) {
        // A row refuses a record it cannot use.
    }
}

// The cities of an answer: their paths under their owners, and every building's place id.
void Paths(const std::shared_ptr<msg::QXMap>& map, const msg::QX8_DungeonAllResponse& answer) {
    const auto& cities = answer.get_DungeonMapResponse();
    if (!cities) return;
    DungeonCityCtrl::CityBuildings buildings;
    for (const auto& [index, city] : *cities) {
        if (!city) continue;
        buildings.insert_or_assign(index, city->get_BuildList());
        if (const auto& list = city->get_BuildList())
            for (const auto& b : *list) {
                if (!b) continue;
                const int32_t pos = DungeonCityView::BuildPosIdOf(b->get_Build_id(), index);
                Check(pos >= INT16_MIN && pos <= INT16_MAX);
            }
    }
    auto& ctrl = DungeonCityCtrl::Instance();
    for (int pass = 0; pass < 2; ++pass) ctrl.AddTradePathData(map, buildings);
    ctrl.UpdateTradeState();
    for (const auto& [user, paths] : ctrl.Paths()) {
        std::set<int32_t> ids;
        for (const auto& p : paths) Check(p && p->UserId == user && ids.insert(p->PathId).second);
    }
    if (const auto user = ctrl.RandomUser()) {
        auto* paths = ctrl.GetPathByUserId(*user);
        Check(paths != nullptr);
        if (auto p = ctrl.RandomPath(*paths)) {
            Check(p->UserId == *user);
            (void)ctrl.SpecifyPath(*paths, p->CityIndex, p->CityIndex);
        }
        (void)ctrl.GetCityIndexByUserId(*user);
        ctrl.RemoveTradePathData(*user);
        Check(ctrl.GetPathByUserId(*user) == nullptr);
    }
    ctrl.ClearTradePath();
    Check(ctrl.Paths().empty());
}

void Alliance(const std::shared_ptr<msg::QX8_DungeonAllyAllResponse>& answer, int32_t region) {
    auto& allies = AllyManager::Instance();
    allies.Start();
    for (int pass = 0; pass < 2; ++pass) Route(322, answer);
    std::set<int32_t> regions;
    for (const auto& entry : allies.Cache())
        Check(entry && regions.insert(entry->DungeonId).second);
    auto& bus = qx::GameEventManager::Instance();
    bus.Dispatch(qx::GameEventConst::GET_MULTIPLE_LOGS,
                 std::make_shared<qx::InputEventParam>(std::vector<std::any>{region}));
    bus.Dispatch(qx::GameEventConst::GET_MULTIPLE_LOGS,
                 std::make_shared<qx::InputEventParam>(std::vector<std::any>{}));
    allies.Destroy();
}

}  // namespace

// CityScreens.cpp: the city map under its answers.
void RunCityScreens(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept for a finding that stands on what the inputs before it left on the host.
    qx::scenetest::NoteInput(data, size);
    // Inputs that start with the marker go to the screens, whose host registers the city for
    // the inputs after them too.
    static bool registered = false;
    if (size >= 1 && data[0] == 0xC7) {
        RunCityScreens(data + 1, size - 1);
        registered = true;
        return 0;
    }
    if (!registered) {
        RegisterAll();
        registered = true;
    }
    if (size < 1) return 0;
    const uint8_t kind = data[0] % 4;
    auto in = qx::thrift::BinaryProtocol::Reader(data + 1, size - 1);
    switch (kind) {
        case 0: {
            auto map = Read<msg::QXMap>(in.get());
            if (!map) break;
            if (auto answer = Read<msg::QX8_DungeonAllResponse>(in.get())) {
                Paths(map, *answer);
                Route(319, answer);
            }
            break;
        }
        case 1:
            if (auto answer = Read<msg::QX8_DungeonAllyAllResponse>(in.get()))
                Alliance(answer, size > 1 ? data[1] : 0);
            break;
        case 2: {
            // The city's other answers: caravans, building functions, the bonfire's state, the
            // barbarians and the bandits.
            const int which = size > 1 ? data[1] % 5 : 0;
            if (which == 0) {
                if (auto answer = Read<msg::QX8_TradeCaravanListResponse>(in.get()))
                    Route(339, answer);
            } else if (which == 1) {
                if (auto answer = Read<msg::QX8_BuildFunctionResponse>(in.get()))
                    Route(349, answer);
            } else if (which == 2) {
                if (auto answer = Read<msg::QX8_BonfireBarbecueResponse>(in.get()))
                    Route(380, answer);
            } else if (which == 3) {
                if (auto answer = Read<msg::QX8_ClanFightBarbariansResponse>(in.get()))
                    Route(386, answer);
            } else if (auto answer = Read<msg::QX8_AnnihilateRobberResponse>(in.get())) {
                Route(393, answer);
            }
            break;
        }
        default: {
            const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
            if (auto talk = MainLevelView::ReadBossTalk(text))
                Check(talk->talk.size() <= text.size());
            break;
        }
    }
    if (DungeonCityCtrl::HasInstance()) DungeonCityCtrl::Instance().Destroy();
    Drain();
    return 0;
}
