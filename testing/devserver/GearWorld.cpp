#include "testing/devserver/GearWorld.h"

#include <algorithm>

#include "protocol/QX8_ArtificeRequest.h"
#include "protocol/QX8_ArtificeResponse.h"
#include "protocol/QX8_WuQiAllResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiRequest.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr int8_t kSlots = 0, kPutOn = 1, kTakeOff = 2, kAttributes = 6, kBag = 7;
constexpr int8_t kResonance = 13;
constexpr const char* kNoPiece = "That piece is not in your bag.";
constexpr const char* kNoSlot = "That piece has no slot.";
constexpr const char* kNothingWorn = "Nothing is worn there.";

using Entry = std::shared_ptr<msg::QX8_WuQiBagResponse>;

std::pair<int16_t, std::string> Answer(int32_t kind, const Entry& entry) {
    msg::QX8_WuQiAllResponse r;
    r.set_RespType(kind);
    r.set_BagResponse(entry);
    return {GearWorld::kEquipResponse, RecordBytes(r)};
}
}  // namespace

GearWorld::GearWorld()
    : seedBag_(std::make_shared<msg::QX8_WuQiAllResponse>()),
      seedSlots_(std::make_shared<msg::QX8_WuQiAllResponse>()),
      seedTechniques_(std::make_shared<msg::QX8_ArtificeResponse>()) {
    ReadWorldFile("gear_bag.json", *seedBag_);
    ReadWorldFile("gear_slots.json", *seedSlots_);
    ReadWorldFile("gear_techniques.json", *seedTechniques_);
}

GearWorld::Role& GearWorld::Of(const std::string& role) {
    auto it = roles_.find(role);
    if (it == roles_.end()) {
        Role fresh{seedBag_->DeepCopy(), seedSlots_->DeepCopy(), seedTechniques_->DeepCopy()};
        if (!fresh.bag->get_BagList())
            fresh.bag->set_BagList(std::make_shared<std::vector<Entry>>());
        it = roles_.emplace(role, std::move(fresh)).first;
    }
    return it->second;
}

GearWorld::Records GearWorld::Equip(Role& role, int8_t kind, int32_t instance, int32_t index) {
    auto& bag = *role.bag->get_BagList();
    const auto& slots = role.slots->get_IndexList();
    auto slotAt = [&slots](int32_t part) -> std::shared_ptr<msg::QX8_WuQiIndexResponse> {
        if (!slots) return nullptr;
        for (const auto& s : *slots)
            if (s && s->get_Index() == part) return s;
        return nullptr;
    };
    if (kind == kPutOn) {
        auto it = std::find_if(bag.begin(), bag.end(), [instance](const Entry& e) {
            return e && e->get_Instance_id() == instance && e->get_Detail() &&
                   e->get_Detail()->get_Type() == 0;
        });
        if (it == bag.end()) return {WarningRecord(kNoPiece)};
        auto slot = slotAt((*it)->get_Detail()->get_BodyPart());
        if (!slot) return {WarningRecord(kNoSlot)};
        Records out;
        const Entry piece = *it;
        bag.erase(it);
        // The piece worn before goes back to the bag first, so the slot ends with the new one.
        if (const auto& worn = slot->get_Wuqi()) {
            bag.push_back(worn);
            out.push_back(Answer(kTakeOff, worn));
        }
        slot->set_Wuqi(piece);
        out.push_back(Answer(kPutOn, piece));
        return out;
    }
    (void)index;
    std::shared_ptr<msg::QX8_WuQiIndexResponse> slot;
    if (slots)
        for (const auto& s : *slots)
            if (s && s->get_Wuqi() && s->get_Wuqi()->get_Instance_id() == instance) slot = s;
    if (!slot) return {WarningRecord(kNothingWorn)};
    const Entry worn = slot->get_Wuqi();
    slot->set_Wuqi(nullptr);
    bag.push_back(worn);
    return {Answer(kTakeOff, worn)};
}

bool GearWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    std::lock_guard g(lock_);
    if (request.type == kEquipRequest) {
        auto r = ReadRequest<msg::QX8_WuQiRequest>(request);
        if (!r) return false;
        auto& state = Of(role);
        msg::QX8_WuQiAllResponse answer;
        answer.set_RespType(r->get_ReqType());
        switch (r->get_ReqType()) {
            case kBag:
                answer.set_BagList(state.bag->get_BagList());
                break;
            case kSlots:
                answer.set_IndexList(state.slots->get_IndexList());
                break;
            case kResonance:
                answer.set_ResonateList(state.slots->get_ResonateList());
                break;
            case kAttributes: {
                auto total = std::make_shared<OrderedMap<int8_t, int32_t>>();
                if (const auto& slots = state.slots->get_IndexList())
                    for (const auto& s : *slots)
                        if (s && s->get_Wuqi() && s->get_Wuqi()->get_Detail())
                            if (const auto& m = s->get_Wuqi()->get_Detail()->get_AttributeMap1())
                                for (const auto& [id, value] : *m) (*total)[id] += value;
                answer.set_TotalAttributeMap(total);
                answer.set_SpecialAttributeMap(std::make_shared<OrderedMap<int8_t, int32_t>>());
                break;
            }
            case kPutOn:
            case kTakeOff:
                reply(Equip(state, r->get_ReqType(), r->get_Instance_id(), r->get_Index()));
                return true;
            default:
                reply({WarningRecord(kNotServed)});
                return true;
        }
        reply({{kEquipResponse, RecordBytes(answer)}});
        return true;
    }
    auto r = ReadRequest<msg::QX8_ArtificeRequest>(request);
    if (!r) return false;
    if (r->get_ReqType() != 0) {
        reply({WarningRecord(kNotServed)});
        return true;
    }
    msg::QX8_ArtificeResponse answer;
    answer.set_RespType(0);
    answer.set_ArtificeList(Of(role).techniques->get_ArtificeList());
    reply({{kTechniqueResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
