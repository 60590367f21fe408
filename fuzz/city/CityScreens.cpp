// Arbitrary city answers on the city map as the client runs it: a host over the built content
// opens the multi-city screen on region 3 or the single-city screen on region 11 with the
// alliance manager started, then the input's steps send answers of the city's types (the city
// answer, the alliance, caravans, building functions, the bonfire, the barbarians, the bandits),
// framed as the game server frames them, decoded by the network manager and handed to the
// response parser as the client's drain hands them, a few frames after each step. Each input gets
// a fresh host; every screen is closed, the manager stopped and the statics reset after it.
//
// Checks: nothing crashes or leaks, and every framed answer is taken.
//
// Input (after the marker byte the caller took): a header byte (bit 0: gzip frames, bit 1: the
// single-city screen), then steps: a byte choosing the answer's type (byte % 7), a 16-bit
// little-endian length and that many bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

#include "features/city/CityAreas.h"
#include "features/city/alliance/AllyManager.h"
#include "features/city/map/DungeonCityView.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "testing/screenhost/FeatureHost.h"

namespace {

using qx::features::city::DungeonCityView;

constexpr int16_t kTypes[] = {319, 322, 339, 349, 380, 386, 393};
constexpr int32_t kMultiRegion = 3, kSingleRegion = 11;
constexpr size_t kMaxSteps = 12;

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

void RunCityScreens(const uint8_t* data, size_t size) {
    if (size < 1) return;
    const bool gzip = data[0] & 1;
    const bool single = data[0] & 2;
    qx::scenetest::HostedRun(
        QX_FUZZ_SOURCE_DIR, qx::features::city::RegisterAll, [&](qx::scenetest::FeatureHost& host) {
            auto& allies = qx::features::city::AllyManager::Instance();
            allies.Start();
            const int32_t screen =
                single ? DungeonCityView::SingleSceneId : DungeonCityView::SceneId;
            auto city = host.OpenScreen<DungeonCityView>(screen);
            Check(static_cast<bool>(city));
            city->SetDungeonId(single ? kSingleRegion : kMultiRegion);
            host.Frames(4);
            size_t at = 1, steps = 0;
            while (at + 3 <= size && steps++ < kMaxSteps) {
                const uint8_t op = data[at++];
                const size_t length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
                at += 2;
                const size_t take = length < size - at ? length : size - at;
                Check(qx::scenetest::FeedAnswers(
                    {{kTypes[op % std::size(kTypes)],
                      std::string(reinterpret_cast<const char*>(data + at), take)}},
                    gzip));
                at += take;
                host.Frames(4);
                // What the screens asked of the server goes unanswered.
                (void)qx::feed::TakeRequests();
            }
            host.Stack().ClearAll();
            host.Frames();
            allies.Destroy();
        });
}
