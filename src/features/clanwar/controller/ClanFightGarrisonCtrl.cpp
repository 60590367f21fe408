#include "features/clanwar/controller/ClanFightGarrisonCtrl.h"

#include <any>
#include <string>

#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "requests/CityRequests.h"
#include "shell/login/HelpViewer.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;

void Raise(int32_t event, std::vector<std::any> params) {
    GameEventManager::Instance().Dispatch(event,
                                          std::make_shared<InputEventParam>(std::move(params)));
}
}  // namespace

void ClanFightGarrisonCtrl::OnSingletonReset() {
    if (registered_ && ResponseParseHelper::HasInstance())
        ResponseParseHelper::Instance().Unregist(kGarrisonResponse, this);
    registered_ = false;
    QXSingleton<ClanFightGarrisonCtrl>::OnSingletonReset();
}

void ClanFightGarrisonCtrl::OnEnterClanMap() {
    if (registered_) return;
    ResponseParseHelper::Instance().Regist(kGarrisonResponse, this);
    registered_ = true;
}

void ClanFightGarrisonCtrl::OnExitClanMap() {
    if (!registered_) return;
    registered_ = false;
    if (ResponseParseHelper::HasInstance())
        ResponseParseHelper::Instance().Unregist(kGarrisonResponse, this);
}

void ClanFightGarrisonCtrl::OnEnter(int32_t pointId) {
    RequestFactory::SendQX8_ClanFightGarrisonRequest(kPoint, pointId, 0, nullptr);
}

void ClanFightGarrisonCtrl::OnParseResponse(const ResponseWrapper& rw) {
    if (rw.responseType != kGarrisonResponse) return;
    if (auto r = rw.As<msg::QX8_ClanFightGarrisonResponse>()) Handle(*r);
}

void ClanFightGarrisonCtrl::Handle(const msg::QX8_ClanFightGarrisonResponse& r) {
    const int8_t kind = r.get_ReqType();
    if (kind == kPickFight || kind == kPickGarrison) {
        // The troop picker these answers open is not built: said once.
        static bool said = false;
        if (!said) XLogger::LogWarning("ClanFightGarrisonCtrl: no troop picker for answer 392");
        said = true;
        return;
    }
    const auto& set = r.__isset;
    if (set.players && r.get_Players())
        Raise(GameEventConst::ClanFight_Garrison_Init_Player, {r.get_Point_id(), r.get_Players()});
    if (set.troops && r.get_Troops())
        Raise(GameEventConst::ClanFight_Garrison_Init_Troops, {r.get_Point_id(), r.get_Troops()});
    if (set.dispatchLogs && r.get_DispatchLogs()) {
        // Players' names come inside the lines: shown as text, not as markup.
        std::string text;
        for (const auto& line : *r.get_DispatchLogs()) text += widgets::EscapeMarkup(line) + "\n";
        HelpViewer::OpenView(text, false, kHelpTitle);
    }
}

}  // namespace qx::features::clanwar
