#include "testing/devserver/GeneralsWorld.h"

#include "protocol/NewGeneralRequest.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr int16_t kGeneralList = 305, kAttributePush = 41, kStateAttribute = 33;
}

GeneralsWorld::GeneralsWorld() { ReadWorldFile("generals.json", captain_); }

std::shared_ptr<msg::QX8_GeneralResponse> GeneralsWorld::General(int32_t generalId) {
    std::lock_guard g(lock_);
    if (!captain_.get_GeneralList()) return nullptr;
    for (const auto& general : *captain_.get_GeneralList())
        if (general && general->get_General_id() == generalId) return general;
    return nullptr;
}

bool GeneralsWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                              const Reply& reply) {
    auto asked = ReadRequest<msg::NewGeneralRequest>(request);
    if (!asked) return false;
    const bool captain = role == LoginRoad::kCaptainRole;
    if (asked->get_ReqType() == kList) {
        if (!captain) {
            reply({{kGeneralList, RecordBytes(*LoginRoad::Generals())}});
            return true;
        }
        std::lock_guard g(lock_);
        reply({{kGeneralList, RecordBytes(captain_)}});
        return true;
    }
    if (asked->get_ReqType() != kRecruit) {
        reply({WarningRecord("That general request is not served here.")});
        return true;
    }
    auto general = captain ? General(asked->get_General_id()) : nullptr;
    std::lock_guard g(lock_);
    if (!general || general->get_State() != kSoulComplete) {
        reply({WarningRecord(kNotRecruitable)});
        return true;
    }
    general->set_State(0);
    msg::UpdateGeneralAttributeResponse recruited(general->get_General_id(), kStateAttribute);
    recruited.set_Attribute_value(0);
    reply({{kAttributePush, RecordBytes(recruited)}});
    return true;
}

}  // namespace qx::devserver
