#include "testing/devserver/GuideSteps.h"

#include <exception>

#include "protocol/OprationRequest.h"
#include "thrift/Protocol.h"

namespace qx::devserver {

bool GuideSteps::OnRequest(const std::string& account, const ParsedRequest& request) {
    com::tolvo::messages::OprationRequest save;
    try {
        thrift::Deserialize(save, request.body.data(), request.body.size());
    } catch (const std::exception&) {
        return false;
    }
    if (save.get_ReqType() != kSaveStep || !save.__isset.id) return true;
    std::lock_guard g(lock_);
    latest_[account] = save.get_Id();
    ++saves_;
    return true;
}

int32_t GuideSteps::Latest(const std::string& account) const {
    std::lock_guard g(lock_);
    auto at = latest_.find(account);
    return at == latest_.end() ? 0 : at->second;
}

void GuideSteps::Set(const std::string& account, int32_t guideId) {
    std::lock_guard g(lock_);
    latest_[account] = guideId;
}

int GuideSteps::Saves() const {
    std::lock_guard g(lock_);
    return saves_;
}

}  // namespace qx::devserver
