// Writes the seed corpus of fuzz_army_records into the folder given: the dev world's own answers
// to the army pages' requests (every kind the pages send), each behind the target's kind byte.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "protocol/EntertainRequest.h"
#include "protocol/QX8_FightDrumRequest.h"
#include "protocol/QX8_GeneralCategoryRequest.h"
#include "protocol/QX8_GeneralLotteryRequest.h"
#include "protocol/QX8_GeneralSoulRequest.h"
#include "protocol/QX8_GeneralVisitRequest.h"
#include "protocol/QX8_PlayerSoldiersTrainRequest.h"
#include "testing/devserver/ArmyWorld.h"
#include "testing/devserver/DevServer.h"
#include "thrift/Protocol.h"

namespace {

namespace msg = com::tolvo::messages;
using qx::devserver::ArmyWorld;

// The target's kind byte of each answer type.
const std::map<int16_t, uint8_t> kKinds = {
    {ArmyWorld::kCategoryResponse, 0}, {ArmyWorld::kSoulResponse, 1},
    {ArmyWorld::kDrumResponse, 2},     {ArmyWorld::kTrainResponse, 3},
    {ArmyWorld::kBanquetResponse, 4},  {ArmyWorld::kVisitResponse, 5},
    {ArmyWorld::kLotteryResponse, 6},
};

// Sends requests to one ArmyWorld and writes its answers as seed files. The same world serves the
// whole run, so a request can meet state left by earlier ones, and reordering the requests can
// change the seeds.
struct Writer {
    std::filesystem::path dir;
    ArmyWorld world;
    int written = 0;

    // Serializes the request into the parsed form OnRequest takes. One request may bring several
    // answers, and each becomes its own file.
    template <class R>
    void Ask(int16_t type, const R& request) {
        qx::ParsedRequest parsed;
        parsed.type = type;
        parsed.body = qx::thrift::Serialize(request);
        world.OnRequest("Captain", parsed, [&](const auto& records) {
            for (const auto& [answer, bytes] : records) {
                auto kind = kKinds.find(answer);
                // Answers of types the target does not read are skipped and do not use up a
                // number.
                if (kind == kKinds.end()) continue;
                std::ofstream out(
                    dir / ("seed-" + std::to_string(answer) + "-" + std::to_string(++written)),
                    std::ios::binary);
                // The kind goes first because the target takes it from byte 0 and decodes the rest
                // as the record. Kinds 0 to 6 pass through its remainder by 7 unchanged.
                out.put(static_cast<char>(kind->second));
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
        });
    }
};

}  // namespace

// Exits with 2 on wrong usage, 1 when no seed was written and 0 otherwise, so a build step can
// notice an empty corpus.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    Writer w;
    w.dir = argv[1];
    // Succeeds when the folder already exists. Files of the same name are overwritten, while other
    // files stay.
    std::filesystem::create_directories(w.dir);
    constexpr int32_t kGeneral = 7, kMap = 6;
    for (int8_t kind : {0, 4, 2, 3, 1}) {
        msg::QX8_GeneralCategoryRequest r;
        r.set_ReqType(kind);
        r.set_General_id(kGeneral);
        // Kind 1 asks about category 2; the other kinds ask about category 1.
        r.set_Category_id(kind == 1 ? 2 : 1);
        r.set_Category_effect_id(101);
        w.Ask(ArmyWorld::kCategoryRequest, r);
    }
    for (int8_t kind : {0, 1, 2, 100, 5}) {
        msg::QX8_GeneralSoulRequest r;
        r.set_ReqType(kind);
        r.set_General_id(kGeneral);
        r.set_Skill_id(ArmyWorld::kSoulSkillBase);
        w.Ask(ArmyWorld::kSoulRequest, r);
    }
    for (int8_t kind : {0, 1}) {
        msg::QX8_FightDrumRequest r;
        r.set_ReqType(kind);
        w.Ask(ArmyWorld::kDrumRequest, r);
    }
    for (int8_t kind : {0, 1, 2, 3, 4}) {
        msg::QX8_PlayerSoldiersTrainRequest r;
        r.set_ReqType(kind);
        r.set_Soldiers_id(1);
        // Kind 4 is sent with level 0, the rest with level 1.
        r.set_Level(kind == 4 ? 0 : 1);
        w.Ask(ArmyWorld::kTrainRequest, r);
    }
    for (int8_t kind : {0, 4, 2, 1, 3}) {
        msg::EntertainRequest r;
        r.set_ReqType(kind);
        w.Ask(ArmyWorld::kBanquetRequest, r);
    }
    // Only the first triple names std::tuple, because the list takes its element type from it. The
    // members are therefore int, and the kind is narrowed to int8_t below.
    for (auto [kind, general, times] : {std::tuple{0, 0, 0}, {1, 6002, 1}, {1, 6003, 10}}) {
        msg::QX8_GeneralVisitRequest r;
        r.set_ReqType(static_cast<int8_t>(kind));
        r.set_Dungeon_id(kMap);
        r.set_General_id(general);
        r.set_Visit_num(times);
        w.Ask(ArmyWorld::kVisitRequest, r);
    }
    // Pool 1 is drawn once and pool 2 ten times, after a kind 0 request with no pool or count.
    for (auto [kind, pool, times] : {std::tuple{0, 0, 0}, {1, 1, 1}, {1, 2, 10}}) {
        msg::QX8_GeneralLotteryRequest r;
        r.set_ReqType(static_cast<int8_t>(kind));
        r.set_Lottery_type(pool);
        r.set_Lottery_num(times);
        r.set_Dungeon_id(kMap);
        w.Ask(ArmyWorld::kLotteryRequest, r);
    }
    std::printf("%d seeds in %s\n", w.written, argv[1]);
    return w.written > 0 ? 0 : 1;
}
