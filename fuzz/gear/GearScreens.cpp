// Arbitrary gear answers on the character screen's pages as the client runs them: a host over the
// built content starts the bag manager and opens screen 6802000, then the input's steps either
// show one of the screen's tabs (the equipment page and the growth pages) or send one answer of
// the pages' types (equipment, techniques, war flag, nobility, dragon soul, formation, mounts),
// framed as the game server frames it, decoded by the network manager and handed to the response
// parser as the client's drain hands it, a few frames after each step. The screen stays open for
// the inputs after it on the process's host (its pages as they were left); what an input opened
// over it is closed after it.
//
// Checks: nothing crashes or leaks, no more answers come out of a frame than went in and none is
// left queued.
//
// Input (after the marker byte the caller took): a header byte (bit 0: gzip frames), then steps:
// a byte of 0xE0 or more shows tab 1501 + (byte - 0xE0) % 9; any other byte sends an answer of
// type (byte % 7) of the types below, a 16-bit little-endian length and that many bytes follow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

#include "features/gear/GearAreas.h"
#include "features/gear/character/CharacterView.h"
#include "features/gear/equipment/EquipBagManager.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "testing/screenhost/FeatureHost.h"
#include "ui/framework/PlayerStateService.h"

namespace {

using qx::features::gear::CharacterView;

constexpr int16_t kTypes[] = {325, 372, 323, 330, 329, 368, 324};
constexpr int32_t kFirstTab = 1501, kTabCount = 9;
constexpr size_t kMaxSteps = 12;

void Check(bool ok) {
    if (!ok) std::abort();
}

void Answer(int16_t type, std::string body, bool gzip) {
    Check(qx::scenetest::FeedAnswers({{type, std::move(body)}}, gzip));
}

}  // namespace

void RunGearScreens(const uint8_t* data, size_t size) {
    if (size < 1) return;
    const bool gzip = data[0] & 1;
    qx::scenetest::HostedRun(
        QX_FUZZ_SOURCE_DIR, qx::features::gear::RegisterAll, [&](qx::scenetest::FeatureHost& host) {
            qx::ui::RegisterPlayerStateService();
            // The bag stays started while the kept screen's pages hold it.
            qx::features::gear::EquipBagManager::Instance().Start();
            auto screen = host.KeptScreen<CharacterView>(CharacterView::SceneId);
            Check(static_cast<bool>(screen));
            size_t at = 1, steps = 0;
            while (at < size && steps++ < kMaxSteps) {
                const uint8_t op = data[at++];
                if (op >= 0xE0) {
                    const int32_t tab = kFirstTab + (op - 0xE0) % kTabCount;
                    if (host.Stack().Contain(CharacterView::SceneId))
                        if (auto open = host.Stack().Get<CharacterView>(CharacterView::SceneId))
                            for (auto& item : open->uINavigationItems)
                                if (item && item->Data && item->Data->get_Id() == tab) {
                                    open->ShowSubComponent(*item);
                                    break;
                                }
                } else {
                    if (at + 2 > size) break;
                    const size_t length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
                    at += 2;
                    const size_t take = length < size - at ? length : size - at;
                    Answer(kTypes[op % std::size(kTypes)],
                           std::string(reinterpret_cast<const char*>(data + at), take), gzip);
                    at += take;
                }
                host.Frames(4);
                // What the pages asked of the server goes unanswered.
                (void)qx::feed::TakeRequests();
            }
        });
}
