// Arbitrary heir answers on the heirs' screens as the client runs them: a host over the built
// content opens one screen (the children list, the ability study, the consort list, the hunt, the
// military-flag board or the suit battles), then the input's steps each send one answer of the
// heirs' types (396 family, 397 children, 405 suit, 580 bandit, 585 board, 586 suit battles),
// framed as the game server frames it, decoded by the network manager and handed to the response
// parser, and the screens run a few frames after each. Each input gets a fresh host; every screen
// is closed and the statics reset after it.
//
// Checks: nothing crashes or leaks, no more answers come out of a frame than went in and none is
// left queued; the run is bounded in steps and frames.
//
// Input (after the marker byte the caller took): a header byte (bit 0: gzip frames, the rest picks
// the screen), then steps: a type byte (byte % 6 of the types above), a 16-bit little-endian length
// and that many bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

#include "features/heirs/HeirsAreas.h"
#include "features/heirs/board/ChildChessGameView.h"
#include "features/heirs/board/SuitBattles.h"
#include "features/heirs/children/ChildListView.h"
#include "features/heirs/children/ChildPanels.h"
#include "features/heirs/children/StudyView.h"
#include "features/heirs/harem/ConcubineViews.h"
#include "features/heirs/hunt/ChildHookView.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "testing/screenhost/FeatureHost.h"

namespace {

using namespace qx::features::heirs;

constexpr int16_t kTypes[] = {396, 397, 405, 580, 585, 586};
constexpr size_t kMaxSteps = 12;
constexpr int kFramesPerStep = 4;

void Check(bool ok) {
    if (!ok) std::abort();
}

void Open(qx::scenetest::FeatureHost& host, int which) {
    switch (which % 6) {
        case 0:
            (void)host.OpenScreen<ChildListView>(ChildListView::SceneId);
            break;
        case 1:
            (void)host.OpenScreen<ChildAbillityStudyView>(IChildStudyView::SceneId);
            break;
        case 2:
            (void)host.OpenScreen<ConcubineListView>(ConcubineListView::SceneId);
            break;
        case 3:
            (void)host.OpenScreen<ChildHookView>(ChildHookView::SceneId);
            break;
        case 4:
            (void)host.OpenScreen<ChildChessGameView>(ChildChessGameView::SceneId);
            break;
        default:
            (void)host.OpenScreen<ChildEquipsDropView>(ChildEquipsDropView::SceneId);
            break;
    }
}

}  // namespace

void RunHeirsScreens(const uint8_t* data, size_t size) {
    if (size < 1) return;
    const bool gzip = data[0] & 1;
    qx::scenetest::HostedRun(
        QX_FUZZ_SOURCE_DIR, RegisterAll, [&](qx::scenetest::FeatureHost& host) {
            Open(host, data[0] >> 1);
            (void)qx::feed::TakeRequests();
            size_t at = 1, steps = 0;
            while (at + 3 <= size && steps++ < kMaxSteps) {
                const int16_t type = kTypes[data[at] % std::size(kTypes)];
                const size_t length = data[at + 1] | static_cast<size_t>(data[at + 2]) << 8;
                at += 3;
                const size_t take = length < size - at ? length : size - at;
                Check(qx::scenetest::FeedAnswers(
                    {{type, std::string(reinterpret_cast<const char*>(data + at), take)}}, gzip));
                at += take;
                host.Frames(kFramesPerStep);
                // What the screens asked of the server goes unanswered.
                (void)qx::feed::TakeRequests();
            }
            host.Stack().ClearAll();
            host.Frames();
        });
}
