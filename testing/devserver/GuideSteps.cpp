/*
 * Keeps the last tutorial step of each account under one lock, so server threads can write while a
 * test reads; saves and presets write the same entry, and the later one wins.
 */
#include "testing/devserver/GuideSteps.h"

#include "protocol/OprationRequest.h"

namespace qx::devserver {

bool GuideSteps::OnRequest(const std::string& account, const ParsedRequest& request) {
    auto save = ReadRequest<com::tolvo::messages::OprationRequest>(request);
    if (!save) return false;
    // Another sub-command, or a save without an id, is accepted but changes nothing.
    if (save->get_ReqType() != kSaveStep || !save->__isset.id) return true;
    std::lock_guard g(lock_);
    latest_[account] = save->get_Id();
    ++saves_;
    return true;
}

void GuideSteps::Preset(const std::string& account, int32_t step) {
    std::lock_guard g(lock_);
    latest_[account] = step;
}

int32_t GuideSteps::Latest(const std::string& account) const {
    std::lock_guard g(lock_);
    auto at = latest_.find(account);
    return at == latest_.end() ? 0 : at->second;
}

int GuideSteps::Saves() const {
    std::lock_guard g(lock_);
    return saves_;
}

}  // namespace qx::devserver
