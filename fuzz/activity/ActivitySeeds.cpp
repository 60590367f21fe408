// Writes the screen seeds of fuzz_activity into the folder given: the dev world's answers to the
// opening request and one play of each hosted screen (the hub's list and a claim, a draw, a throw,
// a cast, a card turned, the convoy map), each as one input: the screens' marker byte, the screen
// byte, then the answers as steps, the last a long one so the screen's timers run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "protocol/ActivityQuestRequest.h"
#include "protocol/QX8_ActivityLinkupRequest.h"
#include "protocol/QX8_FishingRequest.h"
#include "protocol/QX8_PlayerEscortRequest.h"
#include "protocol/QX8_PlayerMarchRequest.h"
#include "protocol/QX8_TreasureRequest.h"
#include "testing/devserver/ActivityWorld.h"
#include "testing/devserver/DevServer.h"
#include "thrift/Protocol.h"

namespace {

namespace msg = com::tolvo::messages;
using qx::devserver::ActivityWorld;

constexpr uint8_t kScreensMarker = 0xF5;
// The screens' order in ActivityScreens.cpp.
enum Screen : uint8_t { Hub, Treasure, Dice, Fishing, Cards, Escort };

struct Writer {
    std::filesystem::path dir;
    ActivityWorld world;

    // The world's answers of type `answer` to each request, as one input for `screen`.
    template <class R>
    void Write(const std::string& name, Screen screen, int16_t type, int16_t answer,
               const std::vector<R>& requests) {
        std::string input{static_cast<char>(kScreensMarker), static_cast<char>(screen << 1)};
        size_t steps = 0;
        for (const auto& request : requests) {
            qx::ParsedRequest parsed;
            parsed.type = type;
            parsed.body = qx::thrift::Serialize(request);
            world.OnRequest("Captain", parsed, [&](const auto& records) {
                for (const auto& [got, bytes] : records) {
                    if (got != answer || bytes.size() > 0xffff) continue;
                    input += static_cast<char>(++steps == requests.size() ? 1 : 0);
                    input += static_cast<char>(bytes.size() & 0xff);
                    input += static_cast<char>(bytes.size() >> 8);
                    input += bytes;
                }
            });
        }
        std::ofstream(dir / ("screen-" + name), std::ios::binary) << input;
    }
};

template <class R>
R Kind(int8_t kind) {
    R r;
    r.set_ReqType(kind);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    Writer w;
    w.dir = argv[1];
    std::filesystem::create_directories(w.dir);
    auto claim = Kind<msg::ActivityQuestRequest>(1);
    claim.set_QuestID(5001);
    w.Write<msg::ActivityQuestRequest>("hub", Hub, ActivityWorld::kQuestRequest,
                                       ActivityWorld::kQuestResponse,
                                       {Kind<msg::ActivityQuestRequest>(0), claim});
    w.Write<msg::QX8_TreasureRequest>(
        "treasure", Treasure, ActivityWorld::kTreasureRequest, ActivityWorld::kTreasureResponse,
        {Kind<msg::QX8_TreasureRequest>(0), Kind<msg::QX8_TreasureRequest>(1),
         Kind<msg::QX8_TreasureRequest>(2)});
    w.Write<msg::QX8_PlayerMarchRequest>(
        "dice", Dice, ActivityWorld::kMarchRequest, ActivityWorld::kMarchResponse,
        {Kind<msg::QX8_PlayerMarchRequest>(0), Kind<msg::QX8_PlayerMarchRequest>(1)});
    auto cast = Kind<msg::QX8_FishingRequest>(1);
    cast.set_Index(1);
    w.Write<msg::QX8_FishingRequest>("fishing", Fishing, ActivityWorld::kFishingRequest,
                                     ActivityWorld::kFishingResponse,
                                     {Kind<msg::QX8_FishingRequest>(0), cast});
    auto turn = Kind<msg::QX8_ActivityLinkupRequest>(1);
    turn.set_Id(1);
    w.Write<msg::QX8_ActivityLinkupRequest>("cards", Cards, ActivityWorld::kCardRequest,
                                            ActivityWorld::kCardResponse,
                                            {Kind<msg::QX8_ActivityLinkupRequest>(0), turn});
    w.Write<msg::QX8_PlayerEscortRequest>(
        "escort", Escort, ActivityWorld::kEscortRequest, ActivityWorld::kEscortResponse,
        {Kind<msg::QX8_PlayerEscortRequest>(0), Kind<msg::QX8_PlayerEscortRequest>(18)});
    return 0;
}
