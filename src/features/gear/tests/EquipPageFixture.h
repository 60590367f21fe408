/*
 * Drives the equipment page against a simulated game world. Requests captured from the client are
 * serialized, handed to the world, and the bytes it returns are decoded and delivered as received
 * answers. Serve makes that round trip when a test calls it, so a test can look at the page
 * between a request and its answer. The other helpers read the slot widgets, which are looked up
 * afresh on each call.
 */
#pragma once
// The equipment page open over the dev world, with the requests that leave served by the gear
// world and its answers and pushes fed back through the client's response path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/gear/equipment/EquipOperationView.h"
#include "features/gear/tests/GearScreenFixture.h"
#include "protocol/QX8_WuQiRequest.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "testing/devserver/GearWorld.h"
#include "thrift/Protocol.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::features::gear::test {

using Ext = QXRefDataExtension;

class EquipPageTest : public GearScreenFixture {
  protected:
    static constexpr int16_t kAttributeList = 38;
    // Every request that left answered by the dev world, its answers fed back.
    void Serve() { Serve(EquipRequests()); }
    void Serve(const std::vector<std::shared_ptr<msg::QX8_WuQiRequest>>& requests) {
        for (const auto& r : requests) {
            ParsedRequest parsed;
            parsed.type = devserver::GearWorld::kEquipRequest;
            parsed.body = thrift::Serialize(*r);
            std::vector<std::pair<int16_t, std::string>> answers;
            // The callback assigns, so the last batch it is given is the one delivered below. A
            // failed assertion returns from Serve but does not end the test that called it.
            ASSERT_TRUE(world.OnRequest("Captain", parsed, [&](const auto& a) { answers = a; }));
            for (const auto& [type, bytes] : answers) {
                // Kept as raw bytes and not delivered to the client; the tests count these as
                // refusals.
                if (type == 27) {
                    warnings.push_back(bytes);
                    continue;
                }
                if (type == kAttributeList) {
                    // This push has its own message type, so it must be decoded before the general
                    // equipment answer below.
                    msg::UpdatePLayerAttributeListResponse push;
                    thrift::Deserialize(push, bytes.data(), bytes.size());
                    Answer(push, type);
                    continue;
                }
                msg::QX8_WuQiAllResponse answer;
                thrift::Deserialize(answer, bytes.data(), bytes.size());
                Answer(answer, type);
            }
        }
    }
    engine::Ref<EquipSubItem> Slot(int32_t element) {
        auto page = Page();
        return page && page->equipOperationView ? page->equipOperationView->SlotAt(element)
                                                : engine::Ref<EquipSubItem>{};
    }
    std::string SlotText(int32_t element, int32_t id) {
        auto slot = Slot(element);
        return slot ? Ext::GetText(*slot->RefData(), id) : "<no slot>";
    }
    bool SlotShows(int32_t element, int32_t id) {
        auto slot = Slot(element);
        return slot && Ext::GetVisiable(*slot->RefData(), id);
    }
    // Needs an open page with its operation view loaded; unlike Slot, it checks neither.
    IQXRefData& View() { return *Page()->equipOperationView->RefData(); }

    devserver::GearWorld world;
    std::vector<std::string> warnings;
};

}  // namespace qx::features::gear::test
