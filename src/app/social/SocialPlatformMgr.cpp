/*
 * Keeps the latest record received for each social platform, keyed by platform id, and sends the
 * list and link requests to the server. Init and Link only send; the map changes when a record
 * reaches Update, which stores it and then announces it on the event bus. Get yields null for a
 * platform with no record.
 */
#include "app/social/SocialPlatformMgr.h"

#include <any>
#include <vector>

#include "app/AppProbeSeams.h"
#include "app/AppSeams.h"
#include "network/GameEventManager.h"

namespace qx {

SocialPlatformMgr::OpenPlatformPtr SocialPlatformMgr::Get(int32_t platformId) const {
    return Get(static_cast<SocialPlatform>(platformId));
}

SocialPlatformMgr::OpenPlatformPtr SocialPlatformMgr::Get(SocialPlatform platform) const {
    auto it = dict_.find(platform);
    return it == dict_.end() ? nullptr : it->second;
}

// Each field counts only when it is flagged as set and its pointer is not null. A single record
// whose platform is also in the list is applied last and so wins.
void SocialPlatformMgr::Update(const com::tolvo::messages::QX8_OpenPlatformResponse& response) {
    if (const auto& list = response.get_OpenPlatformList();
        response.__isset.openPlatformList && list)
        for (const auto& record : *list) Update(record);
    if (response.__isset.openPlatform && response.get_OpenPlatform())
        Update(response.get_OpenPlatform());
}

void SocialPlatformMgr::Update(const OpenPlatformPtr& record) {
    // A list may carry empty entries; they name no platform.
    if (!record) return;
    auto platform = static_cast<SocialPlatform>(record->get_PlatformId());
    // Stored before the dispatch, so a handler that calls Get already finds the new record.
    dict_[platform] = record;
    auto input = std::make_shared<InputEventParam>(std::vector<std::any>{platform, record});
    GameEventManager::Instance().Dispatch(GameEventConst::SocialPlatform_Update, input);
}

void SocialPlatformMgr::Init() {
    if (auto requests = app::Seam<IProbeRequests>("Asking for the social platforms"))
        requests->SendQX8_OpenPlatformRequest(ReqType_List, 0);
}

void SocialPlatformMgr::Link(int32_t platformId) {
    if (auto requests = app::Seam<IProbeRequests>("Linking a social platform"))
        requests->SendQX8_OpenPlatformRequest(ReqType_Link, platformId);
}

}  // namespace qx
