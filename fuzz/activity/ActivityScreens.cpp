// Arbitrary activity answers on the open activity screens as the client runs them: a host over
// the built content opens one of the hub, the treasure lottery, the dice march, fishing, the card
// flip or the convoy map, then each step of the input sends one answer of that screen's type (or
// of the escort controller's for the map), framed as the game server frames it, decoded by the
// network manager and handed to the response parser, and runs the frames after it: a few, or a
// few seconds' worth for the screens' timers. The screen stays open for the inputs after it on the
// process's host that ask for it too (as it was left); what an input opened over it is closed
// after it.
//
// Checks: nothing crashes or leaks, no more answers come out of a frame than went in and none is
// left queued, and the objects alive stay under a bound however many answers came (no pile-up per
// answer).
//
// Input (after the marker byte the caller took): a header byte (bit 0: gzip frames, bits 1-7: the
// screen, modulo 6), then steps: a byte (bit 0: run 3 s in frames of 0.1 s instead of 4 frames of
// 1/30 s), a 16-bit little-endian length and that many bytes of the answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "features/activity/ActivityAreas.h"
#include "features/activity/escort/EscortCtrl.h"
#include "features/activity/escort/EscortMapView.h"
#include "features/activity/hall/FishView.h"
#include "features/activity/hall/TreasureView.h"
#include "features/activity/hub/OperationalActivityView.h"
#include "features/activity/minigames/DiceMarchView.h"
#include "features/activity/minigames/TurnCardView.h"
#include "testing/screenhost/FeatureHost.h"
#include "ui/framework/PlayerStateService.h"

namespace {

namespace act = qx::features::activity;

// The screen kept from the inputs before when it is the one asked for again.
template <class View>
bool Open(qx::scenetest::FeatureHost& host) {
    return static_cast<bool>(host.SoleKeptScreen<View>(View::SceneId));
}

struct Screen {
    bool (*open)(qx::scenetest::FeatureHost&);
    int16_t answer;
};
const Screen kScreens[] = {{Open<act::OperationalActivityView>, 440},
                           {Open<act::TreasureView>, 570},
                           {Open<act::OperationalActivityDiceView>, 572},
                           {Open<act::FishView>, 571},
                           {Open<act::TurnCardView>, 573},
                           {Open<act::EscortMapView>, act::EscortCtrl::ResponseType}};
constexpr size_t kMaxSteps = 12;
// Far above what any screen shows for one answer, far below one object per unit of a count.
constexpr size_t kMaxObjects = 40000;

void Check(bool ok) {
    if (!ok) std::abort();
}

size_t LiveObjects() {
    size_t n = 0;
    engine::detail::ForEachGameObject([&](engine::GameObject&) {
        ++n;
        return true;
    });
    return n;
}

}  // namespace

void RunActivityScreens(const uint8_t* data, size_t size) {
    if (size < 1) return;
    const bool gzip = data[0] & 1;
    const Screen screen = kScreens[(data[0] >> 1) % std::size(kScreens)];
    qx::scenetest::HostedRun(
        QX_FUZZ_SOURCE_DIR, act::RegisterAll, [&](qx::scenetest::FeatureHost& host) {
            qx::ui::RegisterPlayerStateService();
            Check(screen.open(host));
            size_t at = 1, steps = 0;
            while (at + 3 <= size && steps++ < kMaxSteps) {
                const bool long_run = data[at] & 1;
                const size_t length = data[at + 1] | static_cast<size_t>(data[at + 2]) << 8;
                at += 3;
                const size_t take = length < size - at ? length : size - at;
                Check(qx::scenetest::FeedAnswers(
                    {{screen.answer, std::string(reinterpret_cast<const char*>(data + at), take)}},
                    gzip));
                at += take;
                // The screens' timers count game time: three seconds of it in frames of 0.1 s
                // fire them as 90 of 1/30 s do, at a third of the frames.
                if (long_run)
                    for (int frame = 0; frame < 30; ++frame) engine::Loop::Step(0.1f);
                else
                    host.Frames(4);
                // What the screens asked of the server goes unanswered.
                (void)qx::feed::TakeRequests();
                Check(LiveObjects() < kMaxObjects);
            }
        });
}
