#include "testing/devserver/GearWorld.h"

#include "protocol/QX8_ArtificeRequest.h"
#include "protocol/QX8_ArtificeResponse.h"
#include "protocol/QX8_WuQiAllResponse.h"
#include "protocol/QX8_WuQiRequest.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

GearWorld::GearWorld()
    : seedBag_(std::make_shared<msg::QX8_WuQiAllResponse>()),
      seedTechniques_(std::make_shared<msg::QX8_ArtificeResponse>()) {
    ReadWorldFile("gear_bag.json", *seedBag_);
    ReadWorldFile("gear_techniques.json", *seedTechniques_);
}

GearWorld::Role& GearWorld::Of(const std::string& role) {
    auto it = roles_.find(role);
    if (it == roles_.end())
        it = roles_.emplace(role, Role{seedBag_->DeepCopy(), seedTechniques_->DeepCopy()}).first;
    return it->second;
}

bool GearWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    std::lock_guard g(lock_);
    if (request.type == kEquipRequest) {
        auto r = ReadRequest<msg::QX8_WuQiRequest>(request);
        if (!r) return false;
        if (r->get_ReqType() != 7) {
            reply({WarningRecord(kNotServed)});
            return true;
        }
        msg::QX8_WuQiAllResponse answer;
        answer.set_RespType(7);
        answer.set_BagList(Of(role).bag->get_BagList());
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
