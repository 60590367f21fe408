/*
 * Builds gear responses from short field lists, reads results back as plain ids or text lines, and
 * moves events and requests between a test and the process-wide managers. Entry turns one
 * EntrySpec into a bag entry, List collects several, and BagAnswer wraps them in a response.
 * BagEvents registers with GameEventManager on construction and writes what it hears as strings,
 * while Ask dispatches a query and Sent drains NetMgr. Those two managers are singletons, so state
 * left by one step is visible to the next.
 */
#pragma once
// Small builders and recorders the gear tests share: bag entries, 325 answers routed through
// the client's real response path, the events the managers raise, the requests that left.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/Routes.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "protocol/QX8_WuQiAllResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "state/gear/GearEvents.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"

namespace qx::features::gear::testsupport {

namespace msg = com::tolvo::messages;

// The defaults describe a single piece with no soldier list; an itemId of 0 means that Entry
// derives one.
struct EntrySpec {
    int32_t id = 0;
    int8_t kind = 0;
    int32_t num = 1;
    int32_t bodyPart = 0;
    int8_t trait = 0;
    int32_t level = 0;
    int32_t synthesis = 0;
    std::string soldiers = "";
    int32_t itemId = 0;
};

inline EquipBagEntry Entry(const EntrySpec& s) {
    auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
    detail->set_Type(s.kind);
    detail->set_BodyPart(s.bodyPart);
    detail->set_Trait(s.trait);
    detail->set_Level(s.level);
    detail->set_Synthesis_num(s.synthesis);
    // With id 5 and no itemId the detail gets 1005; a nonzero itemId is used as given.
    detail->set_Id(s.itemId ? s.itemId : 1000 + s.id);
    // An empty string leaves the field unset instead of setting it to an empty value.
    if (!s.soldiers.empty()) detail->set_NeedSoldiersIdList(s.soldiers);
    auto entry = std::make_shared<msg::QX8_WuQiBagResponse>();
    entry->set_Instance_id(s.id);
    entry->set_Num(s.num);
    entry->set_Detail(detail);
    return entry;
}

// The result is non-null even for no specs, so BagAnswer still sets an empty list on the response.
inline EquipBagList List(const std::vector<EntrySpec>& specs) {
    auto list = std::make_shared<std::vector<EquipBagEntry>>();
    for (const auto& s : specs) list->push_back(Entry(s));
    return list;
}

using feed::Route;

// Parts that are null or empty stay unset, so a test can build an answer that carries just a
// delete list.
inline msg::QX8_WuQiAllResponse BagAnswer(int32_t respType, const EquipBagEntry& entry,
                                          const EquipBagList& list,
                                          std::vector<int32_t> deletes = {}) {
    msg::QX8_WuQiAllResponse r;
    r.set_RespType(respType);
    if (entry) r.set_BagResponse(entry);
    if (list) r.set_BagList(list);
    if (!deletes.empty())
        r.set_DeleteList(std::make_shared<std::vector<int32_t>>(std::move(deletes)));
    return r;
}

// The bag's change events as "add 5", "update 2", "remove 2 n0", "refresh 5", "reddot 1=1".
class BagEvents {
  public:
    // The handlers capture this, so the recorder must stay at one address for as long as they are
    // registered.
    BagEvents() {
        auto& bus = GameEventManager::Instance();
        for (auto [id, name] : {std::pair{GameEventConst::ADD_EQUIP, "add"},
                                {GameEventConst::UPDATE_EQUIP, "update"},
                                {GameEventConst::REMOVE_EQUIP, "remove"}}) {
            // Each handler captures its own copy of the word, which outlives the loop.
            std::string label = name;
            bus.Register(id, GameEventHandler([this, label](const InputPtr& in) {
                             auto e = in->GetParam<EquipBagEntry>(0);
                             std::string line = label + " " + std::to_string(e->get_Instance_id());
                             if (label == "remove") line += " n" + std::to_string(e->get_Num());
                             lines.push_back(line);
                             return OutPtr();
                         }));
        }
        bus.Register(GameEventConst::REFRESH_EQUIP_UI, GameEventHandler([this](const InputPtr& in) {
                         auto e = in->GetParam<EquipBagEntry>(0);
                         // The operation is checked here because the recorded line leaves it out.
                         EXPECT_EQ(in->GetParam<CharacterEquipOperation>(1),
                                   CharacterEquipOperation::Add);
                         lines.push_back("refresh " + std::to_string(e->get_Instance_id()));
                         return OutPtr();
                     }));
        bus.Register(GameEventConst::GET_EQUIP_REDDOT, GameEventHandler([this](const InputPtr& in) {
                         std::string line = "reddot";
                         for (auto [id, on] : *in->GetParam<EquipRedDots>(0))
                             line += " " + std::to_string(id) + "=" + (on ? "1" : "0");
                         lines.push_back(line);
                         return OutPtr();
                     }));
    }
    // Taking empties the buffer, so the next call returns just the events raised since this one.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
};

// The instance ids of a list in order.
inline std::vector<int32_t> Ids(const EquipBagList& list) {
    // A null list gives the same empty result as an empty one.
    std::vector<int32_t> ids;
    if (list)
        for (const auto& e : *list) ids.push_back(e->get_Instance_id());
    return ids;
}

// The first result of a query event, dispatched as a view would.
inline OutPtr Ask(int32_t id, std::vector<std::any> input = {}) {
    // Stays default-constructed when no handler answers, which passes the count check below.
    OutPtr answer;
    int answers = 0;
    GameEventManager::Instance().Dispatch(id, std::make_shared<InputEventParam>(std::move(input)),
                                          [&](const OutPtr& out) {
                                              answer = out;
                                              ++answers;
                                          });
    EXPECT_LE(answers, 1) << "event " << id << " answered more than once";
    return answer;
}

// Every request that left, as (type, record), in order.
inline std::vector<RequestWrapperPtr> Sent() {
    // Requests are removed as they are read, so a second call returns just what was sent in
    // between.
    std::vector<RequestWrapperPtr> out;
    while (auto rw = NetMgr::Instance().TakeRequest()) out.push_back(rw);
    return out;
}

}  // namespace qx::features::gear::testsupport
