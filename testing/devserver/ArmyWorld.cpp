#include "testing/devserver/ArmyWorld.h"

#include "protocol/NewPlayerEmbattleRequest.h"
#include "protocol/NewPlayerEmbattleResponse.h"
#include "protocol/NewPlayerEmbattleSequenceResponse.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

ArmyWorld::Formations& ArmyWorld::Of(const std::string& role) {
    auto [it, added] = roles_.try_emplace(role);
    if (added) {
        // Every role starts from the formations the entry always listed.
        auto seed = LoginRoad::Formations();
        if (seed && seed->get_Sequence())
            for (const auto& f : *seed->get_Sequence())
                if (f) it->second[f->get_Embattle_type()] = f;
    }
    return it->second;
}

ArmyWorld::Formation ArmyWorld::Held(const std::string& role, int32_t type) {
    std::lock_guard g(lock_);
    auto& held = Of(role);
    auto it = held.find(type);
    return it == held.end() ? nullptr : it->second;
}

int32_t ArmyWorld::Saves() const {
    std::lock_guard g(lock_);
    return saves_;
}

bool ArmyWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::NewPlayerEmbattleRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    auto& held = Of(role);
    if (asked->get_ReqType() == kList) {
        msg::NewPlayerEmbattleResponse answer(0);
        auto list = std::make_shared<std::vector<Formation>>();
        for (const auto& [type, f] : held) list->push_back(f);
        answer.set_Sequence(list);
        reply({{kEmbattleResponse, RecordBytes(answer)}});
        return true;
    }
    if (asked->get_ReqType() != kSave || !asked->__isset.embattle_type) {
        reply({WarningRecord(kNotServed)});
        return true;
    }
    const int32_t type = asked->get_Embattle_type();
    auto saved = std::make_shared<msg::NewPlayerEmbattleSequenceResponse>();
    if (auto old = held.find(type); old != held.end() && old->second) *saved = *old->second;
    saved->set_Embattle_type(type);
    using Page = OrderedMap<int32_t, int32_t>;
    const auto copy = [](const std::shared_ptr<Page>& p) {
        return std::make_shared<Page>(p ? *p : Page());
    };
    if (asked->__isset.general_site) saved->set_General_site(copy(asked->get_General_site()));
    if (asked->__isset.general_site2) saved->set_General_site2(copy(asked->get_General_site2()));
    if (asked->__isset.general_site3) saved->set_General_site3(copy(asked->get_General_site3()));
    if (asked->__isset.general_site4) saved->set_General_site4(copy(asked->get_General_site4()));
    held[type] = saved;
    ++saves_;
    msg::NewPlayerEmbattleResponse answer(0);
    answer.set_Embattle(saved);
    reply({{kEmbattleResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
