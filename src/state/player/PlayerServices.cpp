/*
 * Answers attribute queries from the PlayerMgr singleton and registers that reader as a service.
 */
#include "state/player/PlayerServices.h"

#include "state/player/PlayerMgr.h"

namespace qx {

std::optional<int64_t> PlayerMgrAppPlayer::NumberAttribute(int32_t id) {
    auto& mgr = PlayerMgr::Instance();
    if (!mgr.Get(id)) return std::nullopt;
    return mgr.GetAttributeI64(id);
}

std::optional<std::optional<std::string>> PlayerMgrAppPlayer::TextAttribute(int32_t id) {
    auto& mgr = PlayerMgr::Instance();
    // The outer none means that the id is not cached; an inner none means a cached record without
    // a text.
    if (!mgr.Get(id)) return std::nullopt;
    return mgr.GetAttributeString(id);
}

namespace state {
void RegisterPlayerServices() {
    QXServices::Instance().Regist<IAppPlayer>(std::make_shared<PlayerMgrAppPlayer>());
}
}  // namespace state

}  // namespace qx
