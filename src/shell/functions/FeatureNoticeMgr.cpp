/*
 * Picks the one feature notice that fits the player and announces it on the game event bus.
 * UpdateData first asks IsValid, which loads the table on demand, then gives Pick the player's
 * level, dungeon id and guide id. The row travels as the event's first parameter, and FromEvent
 * reads it back.
 */
#include "shell/functions/FeatureNoticeMgr.h"

#include <any>
#include <exception>
#include <vector>

#include "app/AppGuide.h"
#include "app/AppPlayer.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "state/player/PlayerHooks.h"

namespace qx {

namespace {
class FeatureNoticeService final : public IPlayerFeatureNotices {
  public:
    void UpdateData() override { FeatureNoticeMgr::Instance().UpdateData(); }
};
}  // namespace

void FeatureNoticeMgr::Load() {
    try {
        DefaultThriftListDataManager::Load();
    } catch (const std::exception& e) {
        XLogger::LogError(std::string("FeatureNoticeMgr: the table does not load: ") + e.what());
        // Without _Data, IsValid answers false and tries the load again on its next call.
        _Data.reset();
    }
    if (!list_) list_ = std::make_shared<List>();
}

bool FeatureNoticeMgr::IsValid() {
    if (!_Data) Load();
    if (!_Data) return false;
    const int32_t maxLevel = _Data->__isset.maxPlayerLevel ? _Data->get_MaxPlayerLevel() : 0;
    // The limit itself is out: with a last level of 60, level 59 passes and 60 does not. An unset
    // limit counts as 0.
    return app::player::I32(PlayerLevelAttribute) < maxLevel;
}

FeatureNoticeMgr::ItemPtr FeatureNoticeMgr::Pick(int32_t playerLevel, int32_t dungeonGeneralId,
                                                 int32_t latestGuideId) {
    auto rows = _List();
    if (!rows) return nullptr;
    // With rows for levels 10, 20 and 30, a player at 25 gets the 20 row if its other two
    // thresholds are met too.
    for (auto it = rows->rbegin(); it != rows->rend(); ++it) {
        const auto& row = *it;
        if (!row) continue;
        if (playerLevel >= row->get_PlayerLevel() &&
            dungeonGeneralId >= row->get_DungeonGeneralId() && latestGuideId >= row->get_GuideId())
            return row;
    }
    return nullptr;
}

void FeatureNoticeMgr::UpdateData() {
    auto& bus = GameEventManager::Instance();
    if (!IsValid()) {
        bus.Dispatch(GameEventConst::Update_FeatureNotice);
        return;
    }
    auto guide = QXServices::Instance().GetService<IAppGuide>();
    auto row =
        Pick(app::player::I32(PlayerLevelAttribute), app::player::I32(DungeonGeneralIdAttribute),
             guide ? guide->LatestGuideId() : 0);
    if (!row) return;
    bus.Dispatch(GameEventConst::Update_FeatureNotice,
                 std::make_shared<InputEventParam>(std::vector<std::any>{row}));
}

FeatureNoticeMgr::ItemPtr FeatureNoticeMgr::FromEvent(const InputEventParam* input) {
    // An event without parameters is how UpdateData says that notices are over.
    if (!input || input->param.empty()) return nullptr;
    return input->GetParam<ItemPtr>(0);
}

void RegisterFeatureNoticeService() {
    auto& services = QXServices::Instance();
    if (!services.GetService<IPlayerFeatureNotices>())
        services.Regist<IPlayerFeatureNotices>(std::make_shared<FeatureNoticeService>());
}

}  // namespace qx
