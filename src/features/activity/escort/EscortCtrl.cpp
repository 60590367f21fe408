/*
 * Keeps the state of the escort activity and turns the server's answers into game events. OnEnter
 * registers the controller for the answers and then sends the first request; OnParseResponse
 * stores the parts an answer carries and raises their events, until OnExit unregisters and empties
 * the troop lists. The other handlers open screens and dialogs, whose callbacks send further
 * requests through Send. The counts from the last answers are shared state: the state event
 * carries two of them, and OnStartEscort reads one.
 */
#include "features/activity/escort/EscortCtrl.h"

#include <any>
#include <charconv>
#include <vector>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "features/activity/escort/EscortDetailViews.h"
#include "features/activity/escort/EscortLineup.h"
#include "framework/IQXRefData.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "network/ResponseParseHelper.h"
#include "protocol/QX8_EscortWarReport.h"
#include "protocol/QX8_PlayerEscortGoods.h"
#include "protocol/QX8_PlayerEscortResponse.h"
#include "protocol/TopPlayerResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RankingSeams.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "utility/QXPrefs.h"
#include "widgets/Markup.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

// Each element of `params` is boxed with the type it has at the call, and a listener has to unbox
// exactly that type. This is why a plain zero is written as int32_t{0}.
void Raise(int32_t id, std::vector<std::any> params) {
    GameEventManager::Instance().Dispatch(id, std::make_shared<InputEventParam>(std::move(params)));
}

// Moves element `id` to the local position the table's numeric elements give (y 0 without one);
// a table without the numbers leaves it where the template has it.
void PlaceAt(IQXRefData& t, int32_t id, int32_t xAt, int32_t yAt) {
    // Both numbers are checked before anything moves, so the element is never placed by half.
    // `yAt` 0 means that there is no y element: PlaceAt(row, 1, 7, 0) puts element 1 at the x held
    // in element 7, with y 0.
    if (!t.IsThat<float>(xAt) || (yAt > 0 && !t.IsThat<float>(yAt))) return;
    auto tr = t.GetEngineElementTransform(id);
    if (!tr) return;
    const float x = static_cast<float>(t.GetElement<float>(xAt));
    const float y = yAt > 0 ? static_cast<float>(t.GetElement<float>(yAt)) : 0.f;
    tr->set_localPosition({x, y, 0});
}

// Uses find because the map is const and has no operator[]; a missing key gives an empty string.
std::string Extra(const std::map<std::string, std::string>& extra, const char* key) {
    auto at = extra.find(key);
    return at == extra.end() ? std::string() : at->second;
}
}  // namespace

// Accepts only text that is a number from end to end. "-5" gives -5, while "", " 5", "+5" and a
// value too large for int64_t give nullopt.
std::optional<int64_t> ParseEscortNumber(std::string_view text) {
    int64_t value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops without an error at the first character that does not fit: "12a" yields 12
    // with `ptr` on the "a", so the comparison with `end` is what rejects it.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

bool EscortCtrl::IsShowPlayerName() const {
    return utility::Prefs::GetBoolean(PP_SHOW_PLAYER_NAME);
}

// The value is stored before the event goes out, so a listener that asks IsShowPlayerName gets the
// new one.
void EscortCtrl::SetIsShowPlayerName(bool value) {
    utility::Prefs::SetBoolean(PP_SHOW_PLAYER_NAME, value);
    Raise(GameEventConst::Escort_Update_SwitchPlayerName, {value});
}

bool EscortCtrl::IsShowTomb() const { return utility::Prefs::GetBoolean(PP_SHOW_TOMB); }

void EscortCtrl::SetIsShowTomb(bool value) {
    utility::Prefs::SetBoolean(PP_SHOW_TOMB, value);
    Raise(GameEventConst::Escort_Update_SwitchTomb, {value});
}

int32_t EscortCtrl::MaxShowPlayer() const {
    return ConstDict::Instance().GetI32(kMaxShowDict, kMaxShowDefault);
}

// Called from the callbacks in OnRank and OnTombInfo, which do not capture the controller, so it
// has to work without an instance.
void EscortCtrl::Send(int8_t reqType, int32_t id, int32_t troopId, int32_t reportId) {
    RequestFactory::SendQX8_PlayerEscortRequest(reqType, id, nullptr, nullptr, troopId, reportId);
}

// Registers before sending, so that the receiver is in place when the answer comes. A second
// OnEnter sends the request again but does not register twice.
void EscortCtrl::OnEnter() {
    if (!registered_) ResponseParseHelper::Instance().Regist(ResponseType, this);
    registered_ = true;
    Send(Enter);
}

void EscortCtrl::OnExit() {
    Send(Exit);
    if (registered_) ResponseParseHelper::Instance().Unregist(ResponseType, this);
    registered_ = false;
    players.clear();
    selfTroops_.clear();
    self_ = nullptr;
}

// Records of other classes are ignored. An answer may carry any mix of parts, and each is handled
// by itself, so an absent part leaves the stored state as it was.
void EscortCtrl::OnParseResponse(const ResponseWrapper& resp) {
    auto r = std::dynamic_pointer_cast<msg::QX8_PlayerEscortResponse>(resp.response);
    if (!r) return;
    if (r->__isset.playerEscortTroops && r->get_PlayerEscortTroops())
        UpdatePlayer(r->get_PlayerEscortTroops());
    if (r->__isset.playerEscortTroopsList) {
        // Has to be read before the loop fills the map. The list event goes out only when the map
        // was empty beforehand; later lists are announced player by player through UpdatePlayer.
        const bool wasEmpty = players.empty();
        if (const auto& list = r->get_PlayerEscortTroopsList()) {
            for (const auto& p : *list)
                if (p) UpdatePlayer(p);
            if (wasEmpty) Raise(GameEventConst::Escort_Update_PlayerList, {&players});
        } else {
            // A list that is marked as set but null means that everyone is to be removed. A list
            // that is present but has no entries removes nobody.
            players.clear();
            Raise(GameEventConst::Escort_Clear_PlayerList, {int32_t{0}});
        }
    }
    if (r->__isset.escortTroopsList) {
        // The player's own troops are replaced as a whole: one that the new list does not name is
        // gone, and a null list leaves none.
        selfTroops_.clear();
        if (const auto& list = r->get_EscortTroopsList())
            for (const auto& t : *list) UpdateMyTroop(t);
    }
    if (const auto& goods = r->get_PlayerEscortGoods())
        Raise(GameEventConst::Escort_Update_Goods, {goods});
    // The counts are stored before the state event below, which carries them: an answer with state
    // 3 and cooling time 40 raises 3, the current EscortCount and 40.
    if (r->__isset.attackCount) AttackCount = r->get_AttackCount();
    if (r->__isset.escortCount) EscortCount = r->get_EscortCount();
    if (r->__isset.coolingTime) CoolingTime = r->get_CoolingTime();
    // An answer naming only the state keeps the counts last received (the record's unset
    // fields would read as 0 and leave state 3 without its countdown).
    if (r->__isset.escortState)
        Raise(GameEventConst::Escort_Update_State,
              {r->get_EscortState(), EscortCount, CoolingTime});
    if (const auto& reports = r->get_EscortWarReportList())
        Raise(GameEventConst::Escort_Update_ReportList, {reports});
    if (const auto& tomb = r->get_Tomb()) OnTombInfo(tomb);
}

// The first record of a user is stored as it is, and later ones are merged into that same object,
// so pointers to it stay valid and see the changes. A record that is already the stored object is
// not merged into itself.
void EscortCtrl::UpdatePlayer(const Troops& record) {
    if (!record) return;
    const int32_t user = record->get_User_id();
    auto at = players.find(user);
    if (at == players.end())
        players[user] = record;
    else if (at->second != record)
        MergeTroops(*at->second, *record);
    Raise(GameEventConst::Escort_Update_Player, {record});
    if (user == QXUserInfo::GameUserId()) {
        self_ = record;
        Raise(GameEventConst::Escort_Update_SelfPlayer, {record});
    }
}

// Copies only the fields the update has set. An update with nothing but a surplus time of 30
// changes that and leaves the goods and the troops alone. Fields not named here, such as the user
// id that keys the map, keep their first value.
void EscortCtrl::MergeTroops(msg::QX8_PlayerEscortTroops& kept,
                             const msg::QX8_PlayerEscortTroops& update) {
    const auto& set = update.__isset;
    if (set.surplusTime) kept.set_SurplusTime(update.get_SurplusTime());
    if (set.allSurplusTime) kept.set_AllSurplusTime(update.get_AllSurplusTime());
    if (set.protectCDTime) kept.set_ProtectCDTime(update.get_ProtectCDTime());
    if (set.icon) kept.set_Icon(update.get_Icon());
    if (set.cost) kept.set_Cost(update.get_Cost());
    if (set.troopsNum) kept.set_TroopsNum(update.get_TroopsNum());
    if (set.escortTroops) kept.set_EscortTroops(update.get_EscortTroops());
    if (set.goods) kept.set_Goods(update.get_Goods());
}

// A troop with a known id replaces the stored one completely, unlike the field by field merge for
// players.
void EscortCtrl::UpdateMyTroop(const Troop& troop) {
    if (troop) selfTroops_[troop->get_Id()] = troop;
}

void EscortCtrl::OnEmbattle() { EscortLineup::Open(); }

void EscortCtrl::OnFightReport() {
    SceneMgr::Instance().LoadAsync(kReportScreen, nullptr, false, false);
}

void EscortCtrl::OnShowPlayer(int32_t userId) {
    // The user id is handed over in the callback because the view exists only once the screen has
    // loaded; a null view is skipped.
    SceneMgr::Instance().LoadAsync<EscortPlayerView>(kPlayerScreen,
                                                     [userId](Ref<EscortPlayerView> view) {
                                                         if (view) view->SetUserId(userId);
                                                     });
}

void EscortCtrl::OnShop() {
    GotoRunner::Goto(ConstDict::Instance().Get(kShopGoto), GotoSource::Config, nullptr);
}

void EscortCtrl::OnRank() {
    SceneMgr::Instance().LoadAsync<IQXSceneViewer>(
        IRankBoard::ScreenId, [](engine::Ref<IQXSceneViewer> screen) {
            // The leaderboard is reached only through its interface, so any screen that implements
            // IRankBoard will do.
            auto* board = screen ? dynamic_cast<IRankBoard*>(screen.Get()) : nullptr;
            if (!board) {
                XLogger::LogWarning("The escort ranking: the leaderboard is not there");
                return;
            }
            Ref<IQXRefData> header;
            if (auto* c = dynamic_cast<engine::Component*>(screen.Get()))
                header = c->gameObject().GetComponent<IQXRefData>();
            // The callbacks capture at most the header reference and not the controller, so they
            // do not depend on how long it lives.
            board->SetCallbacks(
                [] { Send(Rank); }, [] { return ConstDict::Instance().Get(kRankTitle); },
                [header](int32_t column) {
                    // The escort's captions stand where the board's numbers say.
                    if (header) {
                        // Elements 2 and 3 take their x from elements 8 and 9 and share the y in
                        // element 10.
                        PlaceAt(*header, 2, 8, 10);
                        PlaceAt(*header, 3, 9, 10);
                    }
                    const auto* text =
                        ConstDict::Instance().GetStringDictValue(kRankColumns, column);
                    return text ? *text : std::string();
                },
                [](IQXRefData& row, const IRankBoard::Player& player,
                   const std::map<std::string, std::string>& extra) {
                    FillRankRow(row, player ? player->get_Top_name().value_or("") : std::string(),
                                extra);
                });
        });
}

void EscortCtrl::FillRankRow(IQXRefData& row, const std::string& topName,
                             const std::map<std::string, std::string>& extra) {
    Ext::SetText(row, 4, topName);
    // The fighting value arrives as text and must be a number before it can be formatted. Text
    // that is not a number leaves the cell empty, while the two cells after it show their text as
    // it came.
    const auto fighting = ParseEscortNumber(Extra(extra, S_T_RankFight));
    Ext::SetText(row, 11, fighting ? Utils::GetValString(*fighting, 99999999) : std::string());
    Ext::SetText(row, 12, Extra(extra, S_T_Plunder));
    Ext::SetText(row, 13, Extra(extra, S_T_BeRobbe));
    PlaceAt(row, 1, 7, 0);
    PlaceAt(row, 4, 8, 0);
}

void EscortCtrl::OnStartEscort() {
    // Uses the count from the last answer that carried one. At 0 a dialog explains the refusal and
    // the pack screen is not loaded.
    if (EscortCount < 1) {
        DialogMgr::Instance().OpenDialog(ConstDict::Instance().Get(kNoEscortsText), nullptr, false,
                                         DialogMgr::ConfirmComponentId, 60);
        return;
    }
    SceneMgr::Instance().LoadAsync(kPackScreen, nullptr, false, false);
}

void EscortCtrl::OnTombInfo(const std::shared_ptr<msg::QX8_EscortTomb>& tomb) {
    if (!tomb) return;
    // The ids are copied out so that the callback holds plain numbers and does not depend on the
    // tomb record.
    const int32_t user = tomb->get_User_id(), troop = tomb->get_Troop_id(),
                  report = tomb->get_Report_id();
    DialogMgr::Instance().OpenDialog(tomb->get_Desc().value_or(std::string()),
                                     Callback<void(bool)>([user, troop, report](bool ok) {
                                         // Either choice sends a request: accepting sends the
                                         // user, the troop and the report, and declining sends
                                         // only the user and the troop.
                                         if (ok)
                                             Send(Revenge, user, troop, report);
                                         else
                                             Send(TombCancel, user, troop);
                                     }),
                                     user != QXUserInfo::GameUserId(), kTombDialog, 60);
}

}  // namespace qx::features::activity
