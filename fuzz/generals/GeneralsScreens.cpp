// Arbitrary page answers on the general detail screen as the client runs it: a host over the
// built content opens screen 160002 on one of two generals of the mirror, then the input's steps
// either press one of the screen's keys (its pages, the previous and next general, the combine
// panel, the swap, the level-up dialog) or send one answer of the pages' types, framed as the
// game server frames it, decoded by the network manager and handed to the response parser as the
// client's drain hands it, a few frames after each step. The screen stays open for the inputs
// after it on the process's host, each of which starts it again on its general (its pages as
// they were left); what an input opened over it is closed after it.
//
// Checks: nothing crashes or leaks, no more answers come out of a frame than went in and none is
// left queued.
//
// Input (after the marker byte the caller took): a header byte (bit 0: gzip frames, bit 1: open
// on the second general, bits 2-7: the first general's level), then steps: a byte of 0xE0 or more
// presses key (byte - 0xE0) of the keys below; any other byte sends an answer of type (byte % 14)
// of the types below, a 16-bit little-endian length and that many bytes follow (fewer at the end).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/generals/GeneralsAreas.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "state/generals/GeneralMgr.h"
#include "testing/screenhost/FeatureHost.h"

namespace {

namespace msg = com::tolvo::messages;
using qx::features::generals::GeneralInfomationView;

constexpr int16_t kTypes[] = {311, 312, 313, 314, 315, 316, 343, 352, 375, 378, 383, 391, 394, 407};
// The pages (12-21 and the base pages 111-114), previous, next, combine, swap, level-up dialog.
constexpr int32_t kKeys[] = {12,  13,  14,  15,  16, 17, 18, 19,  20, 21,
                             111, 112, 113, 114, 1,  2,  11, 500, 501};
constexpr size_t kMaxSteps = 12;

void Check(bool ok) {
    if (!ok) std::abort();
}

std::shared_ptr<msg::QX8_GeneralResponse> General(int32_t id, int32_t level) {
    auto g = std::make_shared<msg::QX8_GeneralResponse>(id * 10, id, "G" + std::to_string(id));
    g->set_Level(level);
    g->set_Star_lvl(1);
    g->set_Soldiers_type(1);
    g->set_General_fighting_capacity_long(100);
    // Attribute 43: shown on the roster.
    auto visible = std::make_shared<msg::UpdateGeneralAttributeResponse>(id, 43);
    visible->set_Attribute_value(1);
    g->set_AttributeList(
        std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>(
            std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>{visible}));
    return g;
}

void Answer(int16_t type, std::string body, bool gzip) {
    Check(qx::scenetest::FeedAnswers({{type, std::move(body)}}, gzip));
}

}  // namespace

void RunGeneralsScreens(const uint8_t* data, size_t size) {
    if (size < 1) return;
    const uint8_t header = data[0];
    qx::scenetest::HostedRun(
        QX_FUZZ_SOURCE_DIR, qx::features::generals::RegisterAll,
        [&](qx::scenetest::FeatureHost& host) {
            auto list = std::make_shared<qx::GeneralMgr::RecordList>();
            list->push_back(General(1001, 1 + (header >> 2)));
            list->push_back(General(1002, 10));
            qx::GeneralMgr::Instance().Init(list);
            auto screen = host.KeptScreen<GeneralInfomationView>(GeneralInfomationView::SceneId);
            Check(static_cast<bool>(screen));
            screen->Init(qx::GeneralMgr::Instance().GetGenerals(),
                         qx::GeneralMgr::Instance().GetGeneralResponse(header & 2 ? 1002 : 1001),
                         true, 0);
            host.Frames(3);
            size_t at = 1, steps = 0;
            while (at < size && steps++ < kMaxSteps) {
                const uint8_t op = data[at++];
                if (op >= 0xE0) {
                    // The screen may have closed itself (a general gone): keys go to it only open.
                    if (auto open = host.Stack().Contain(GeneralInfomationView::SceneId)
                                        ? host.Stack().Get<GeneralInfomationView>(
                                              GeneralInfomationView::SceneId)
                                        : engine::Ref<GeneralInfomationView>())
                        open->OnFunction(kKeys[(op - 0xE0) % std::size(kKeys)]);
                } else {
                    if (at + 2 > size) break;
                    const size_t length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
                    at += 2;
                    const size_t take = length < size - at ? length : size - at;
                    Answer(kTypes[op % std::size(kTypes)],
                           std::string(reinterpret_cast<const char*>(data + at), take), header & 1);
                    at += take;
                }
                host.Frames(4);
                // What the pages asked of the server goes unanswered.
                (void)qx::feed::TakeRequests();
            }
        });
}
