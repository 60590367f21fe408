/*
 * Asks for a war point's garrison and turns the server's answers into events, a log pop-up or a
 * troop picker. It listens only between entering and leaving the clan map, with one flag guarding
 * against double registration. Answers pass from OnParseResponse to Handle, which treats the two
 * picking kinds apart from the rest. The troops chosen in the picker go back as a new request,
 * whose type follows the kind of the answer that opened it.
 */
#include "features/clanwar/controller/ClanFightGarrisonCtrl.h"

#include <any>
#include <string>

#include "features/clanwar/troops/ClanFightTroopListView.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "requests/CityRequests.h"
#include "shell/login/HelpViewer.h"
#include "ui/framework/SceneMgr.h"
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
    // The helper is asked for only if it still exists, so a reset does not create it anew just to
    // unregister.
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
    // Cleared even when the helper is gone, so the next entry registers again.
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

void ClanFightGarrisonCtrl::OpenPicker(const msg::QX8_ClanFightGarrisonResponse& r) {
    // Copied out of the answer because the scene loads later, when the reference may no longer be
    // valid.
    const int8_t kind = r.get_ReqType();
    const int32_t point = r.get_Point_id();
    const auto troops = r.get_Troops();
    SceneMgr::Instance().LoadAsync<ClanFightTroopListView>(
        ClanFightTroopListView::SceneId,
        [kind, point, troops](engine::Ref<ClanFightTroopListView> view) {
            if (!view) return;
            view->SetStyle(ClanFightTroopListStyle::PointLeaderOut);
            view->SetPointId(point);
            view->OnCallback = [kind, point](std::shared_ptr<std::vector<int32_t>> ids) {
                if (kind == kPickGarrison)
                    RequestFactory::SendQX8_ClanFightGarrisonRequest(kSendGarrison, point, 0, ids);
                else
                    RequestFactory::SendQX8_ClanFightRequest(ClanFightTroopListView::PickOnPoint,
                                                             point, 0, nullptr, ids, 0, 0, 0, 0);
            };
            // Raised last, when the view exists and its style, point and callback are set.
            Raise(GameEventConst::ClanFight_Garrison_Update_Troops, {point, troops});
        });
}

void ClanFightGarrisonCtrl::Handle(const msg::QX8_ClanFightGarrisonResponse& r) {
    const int8_t kind = r.get_ReqType();
    if (kind == kPickFight || kind == kPickGarrison) {
        // An empty list opens no picker, and a picking answer never goes on to the events below.
        if (r.get_Troops() && !r.get_Troops()->empty()) OpenPicker(r);
        return;
    }
    const auto& set = r.__isset;
    // A field needs both its set flag and a value. An absent list raises nothing, while a present
    // but empty one still raises its event.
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
