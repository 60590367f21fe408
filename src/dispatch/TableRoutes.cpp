// The rows of one step: each hands its record to a mirror, a manager, the dialog queue, a screen
// or the event bus, and does nothing more.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/CDTimeManager.h"
#include "app/ClientLogHelper.h"
#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/social/SocialPlatformMgr.h"
#include "app/social/TaskManager.h"
#include "dispatch/Routes.h"
#include "dispatch/TableTargets.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameCache.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/ActiveDegreeResponse.h"
#include "protocol/CDTimeListResponse.h"
#include "protocol/CDTimeResponse.h"
#include "protocol/ChallengeAllResponse.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/ListActivityResponse.h"
#include "protocol/MonthQianDaoResponse.h"
#include "protocol/PlayerUpgradeHintListResponse.h"
#include "protocol/QX8_AlmightyResponse.h"
#include "protocol/QX8_AnnihilateRobberResponse.h"
#include "protocol/QX8_ArtificeResponse.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_BonfireBarbecueResponse.h"
#include "protocol/QX8_BuildFunctionResponse.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "protocol/QX8_FamilyResponse.h"
#include "protocol/QX8_GeneralAdvanceAllResponse.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSoulAllResponse.h"
#include "protocol/QX8_GeneralSwapResponse.h"
#include "protocol/QX8_GeneralVisitAllResponse.h"
#include "protocol/QX8_GrowthLineResponse.h"
#include "protocol/QX8_MountsAllResponse.h"
#include "protocol/QX8_MountsSkinResponse.h"
#include "protocol/QX8_OpenPlatformResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_PlayerBagUpdateResponse.h"
#include "protocol/QX8_PlayerPrestigeResponse.h"
#include "protocol/QX8_RechargeGiveGeneralsResponse.h"
#include "protocol/QX8_SignOutResponse.h"
#include "protocol/QX8_UrlResponse.h"
#include "protocol/QX8_WuQiAllResponse.h"
#include "protocol/QuestListResponse.h"
#include "protocol/QuestProgressResponse.h"
#include "protocol/QuestResponse.h"
#include "protocol/SystemAnnouncesResponse.h"
#include "protocol/TimingStrengthListResponse.h"
#include "protocol/UIHintListResponse.h"
#include "protocol/UIHintResponse.h"
#include "protocol/UpdateGeneralAttributeListResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/UpdateGeneralPropertyListResponse.h"
#include "protocol/UpdateGeneralPropertyResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/WarningResponse.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/widgets/UIHint.h"

namespace qx::dispatch {

namespace {

// Screens the rows reach.
constexpr int32_t ActivityListScreen = 69011;
// Two rows share this screen: TimedStamina and MonthSignIn both reach it through IHuoDongUI, each
// with its own setter.
constexpr int32_t ActivityCalendarScreen = 69012;
constexpr int32_t DailyActivityScreen = 60401;
// RechargeGenerals opens this screen itself, while the rows for the other three ids only refresh a
// screen that is already open.
constexpr int32_t PayGainGeneralScreen = 69083;
// A warning of this type is a bubble on the main screen, not a dialog.
constexpr int8_t BubbleWarningType = 100;
// Client-log operation of the guide's start.
constexpr int32_t GuideStartLog = 93;

// The record of a row that reads it or hands it to a store that keys on it: none fails the
// response here rather than deep inside the store.
template <class T>
std::shared_ptr<T> Needed(const ResponseWrapper& rw) {
    auto record = RecordOf<T>(rw);
    // ReadRecord is called only for the failure it raises on a missing record, so its result is
    // dropped. Callers rely on this: they dereference what Needed returns without a check of their
    // own.
    if (!record) (void)ReadRecord<T>(rw);
    return record;
}

// Each element of a list the server sent, in order; a missing element fails the response where
// it stands, as a missing record would.
template <class List, class F>
void EachOf(const ResponseWrapper& rw, const List& list, F&& each) {
    // A list the server left out counts as an empty one, so the row ends quietly. Only a missing
    // element inside a list is an error.
    if (!list) return;
    for (const auto& item : *list) {
        // Elements already handed to the callback stay applied when a later one is missing. With
        // three elements and the second null, the first has been applied, the throw comes at the
        // second, and the third is not reached.
        if (!item)
            throw NullReferenceException("response " + std::to_string(rw.responseType) +
                                         ": a list element is missing");
        each(item);
    }
}

// Serves directly as a table entry for responses 35, 254 and 308. The class T picks the
// DialogMgr::Response overload at compile time, so a new dialog row needs an overload that accepts
// its record. A missing record is not stopped here and reaches Response as null.
template <class T>
void DialogResponse(const ResponseWrapper& rw) {
    DialogMgr::Instance().Response(RecordOf<T>(rw));
}

// A screen bound to records of class T: assigning its record refreshes it.
template <class T>
using BoundScreen = QXRefThriftBehaviour<T>;

// ---- session, quests and cooldowns

void Warning(const ResponseWrapper& rw) {
    auto record = Needed<msg::WarningResponse>(rw);
    // Type 100 goes out as a NOTICE_BUBBLE event and opens no dialog; every other value, 99 or 101
    // for example, goes to the dialog queue. Exactly one of the two paths runs.
    if (record->get_Type() == BubbleWarningType)
        RaiseEvent(GameEventConst::NOTICE_BUBBLE, record);
    else
        DialogMgr::Instance().Response(record);
}

void CDTime(const ResponseWrapper& rw) {
    CDTimeManager::Instance().Update(Needed<msg::CDTimeResponse>(rw));
}

void CDTimeList(const ResponseWrapper& rw) {
    auto record = Needed<msg::CDTimeListResponse>(rw);
    // Init gets a bare pointer that carries no ownership, and it is null when the record has no
    // list. The local record keeps the list alive for the length of the call.
    CDTimeManager::Instance().Init(record->get_CdTimeResponseList().get(), true);
}

void Quest(const ResponseWrapper& rw) {
    TaskManager::Instance().Update(Needed<msg::QuestResponse>(rw));
}

void QuestProgress(const ResponseWrapper& rw) {
    // UpdateTask takes the record by reference, so the null check inside Needed has to come before
    // this dereference.
    TaskManager::Instance().UpdateTask(*Needed<msg::QuestProgressResponse>(rw));
}

void QuestList(const ResponseWrapper& rw) {
    auto record = Needed<msg::QuestListResponse>(rw);
    // As in CDTimeList, the pointer is borrowed from the record, which must stay in scope until
    // Init returns.
    TaskManager::Instance().Init(record->get_QuestResponseList().get(), true);
}

void Announces(const ResponseWrapper& rw) {
    // Replaces the announcements held so far, without merging. A response with no record therefore
    // leaves the cache empty instead of keeping the old one.
    GameCache::AnnResp = RecordOf<msg::SystemAnnouncesResponse>(rw);
}

void GuideStart(const ResponseWrapper&) {
    // The log goes out first and unconditionally, so the guide's start is recorded even when the
    // social platform is disabled or no game object exists yet. The response itself is not read.
    ClientLogHelper::SendAccountLog(GuideStartLog);
    if (QXGameInfo::EnableSocialPlatform()) SocialPlatformMgr::Instance().Init();
    if (auto game = GameMgr::Instance()) game->InitGuide();
}

void VersionConfig(const ResponseWrapper&) {
    // The response is only a trigger. When there is no game object, nothing happens and the
    // trigger is not kept for later.
    if (auto game = GameMgr::Instance()) game->UpdateVersionConfig();
}

void OpenPlatform(const ResponseWrapper& rw) {
    // A response that yields no record of this class is ignored, not treated as a failure, unlike
    // the rows that use Needed.
    if (auto record = RecordAs<msg::QX8_OpenPlatformResponse>(rw))
        SocialPlatformMgr::Instance().Update(*record);
}

void SignOut(const ResponseWrapper& rw) {
    GameCache::SignOutResponse = RecordOf<msg::QX8_SignOutResponse>(rw);
}

void Hint(const ResponseWrapper& rw) { UIHintView::AddHint(RecordOf<msg::UIHintResponse>(rw)); }

void HintList(const ResponseWrapper& rw) {
    UIHintView::AddHint(*Needed<msg::UIHintListResponse>(rw));
}

// ---- the player and the bag

void PlayerAttribute(const ResponseWrapper& rw) {
    PlayerMgr::Instance().Update(Needed<msg::UpdatePlayerAttributeResponse>(rw));
}

void PlayerAttributeList(const ResponseWrapper& rw) {
    auto record = Needed<msg::UpdatePLayerAttributeListResponse>(rw);
    auto& players = PlayerMgr::Instance();
    // Each element goes through PlayerMgr::Update just as the single record of PlayerAttribute
    // does, in the server's order, so if two elements set the same value the later one is applied
    // last.
    EachOf(rw, record->get_AttrList(), [&](const auto& item) { players.Update(item); });
}

void Bag(const ResponseWrapper& rw) {
    PlayerBagMgr::Instance().Update(*Needed<msg::QX8_PlayerBagResponse>(rw));
}

void BagItemNum(const ResponseWrapper& rw) {
    PlayerBagMgr::Instance().UpdateItemNum(*Needed<msg::QX8_PlayerBagItemUpdateResponse>(rw));
}

void BagDetail(const ResponseWrapper& rw) {
    PlayerBagMgr::Instance().UpdateDetail(*Needed<msg::QX8_PlayerBagUpdateResponse>(rw));
}

// ---- generals

void GeneralAttribute(const ResponseWrapper& rw) {
    // UpdateAttribute is overloaded: attribute records are passed as shared pointers, here and in
    // GeneralAttributeList, while property records are passed by reference in the two rows below.
    GeneralMgr::Instance().UpdateAttribute(RecordOf<msg::UpdateGeneralAttributeResponse>(rw));
}

void GeneralAttributeList(const ResponseWrapper& rw) {
    auto record = Needed<msg::UpdateGeneralAttributeListResponse>(rw);
    auto& generals = GeneralMgr::Instance();
    EachOf(rw, record->get_AttrList(), [&](const auto& item) { generals.UpdateAttribute(item); });
}

void GeneralProperty(const ResponseWrapper& rw) {
    GeneralMgr::Instance().UpdateAttribute(*Needed<msg::UpdateGeneralPropertyResponse>(rw));
}

void GeneralPropertyList(const ResponseWrapper& rw) {
    auto record = Needed<msg::UpdateGeneralPropertyListResponse>(rw);
    auto& generals = GeneralMgr::Instance();
    // The lambda may dereference the item because EachOf throws on a null element before calling
    // it.
    EachOf(rw, record->get_GeneralList(),
           [&](const auto& item) { generals.UpdateAttribute(*item); });
}

void GeneralList(const ResponseWrapper& rw) {
    GeneralMgr::Instance().Init(Needed<msg::QX8_GeneralListResponse>(rw)->get_GeneralList());
}

void GeneralAdvance(const ResponseWrapper& rw) {
    const auto& advance = Needed<msg::QX8_GeneralAdvanceAllResponse>(rw)->get_GeneralAdvance();
    // A record without an advance changes nothing: no tip is shown and the store is left as it
    // was.
    if (!advance) return;
    auto& generals = GeneralMgr::Instance();
    // The tip compares the stars before and after: it gets the general's advance as it stood.
    if (auto item = generals.Get(advance->get_General_id()); item && item->Data())
        if (auto old = item->Data()->get_GeneralAdvanceInfoResponse())
            DialogMgr::Instance().OpenGeneralUpStarTip(old, advance);
    // This must stay after the tip, since the update would otherwise replace the old advance
    // before it is read. It also runs when no tip was opened, for instance when the general is not
    // in the store or had no advance yet.
    generals.Update(advance);
}

void GeneralSoul(const ResponseWrapper& rw) {
    auto record = RecordAs<msg::QX8_GeneralSoulAllResponse>(rw);
    if (!record) return;
    auto& generals = GeneralMgr::Instance();
    // The two parts are independent: one response may carry the soul, its skill, both or neither.
    // When both are present the soul is applied before the skill.
    if (const auto& soul = record->get_GeneralSoul()) generals.Update(soul);
    if (const auto& skill = record->get_GeneralSoulSkill()) generals.Update(skill);
}

void GrowthLine(const ResponseWrapper& rw) {
    if (auto record = RecordAs<msg::QX8_GrowthLineResponse>(rw))
        GeneralMgr::Instance().Update(*record);
}

void GeneralVisit(const ResponseWrapper& rw) {
    auto record = Needed<msg::QX8_GeneralVisitAllResponse>(rw);
    const int8_t respType = record->get_RespType();
    // Filtering here leaves just 0 and 1 for the branch below, so its else means exactly 0, a full
    // Init. A type such as 2 returns before the manager is even looked up. A new type has to be
    // admitted here as well as handled below.
    if (respType != 0 && respType != 1) return;
    auto visits = Target<IVisitManager>("The general visits");
    if (!visits) return;
    if (respType == 1)
        visits->UpdateData(record);
    else
        visits->Init(record);
}

void GeneralSwap(const ResponseWrapper& rw) {
    if (auto record = RecordOf<msg::QX8_GeneralSwapResponse>(rw))
        RaiseEvent(GameEventConst::GENERAL_SWAP, record);
}

void Prestige(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::QX8_PlayerPrestigeResponse>(rw);
    // Checked before the manager lookup, so Update gets a record whenever it is called.
    if (!record) return;
    if (auto prestige = Target<IPlayerPrestigeManager>("The player's prestige"))
        prestige->Update(record);
}

// ---- gear

void Mounts(const ResponseWrapper& rw) {
    auto record = Needed<msg::QX8_MountsAllResponse>(rw);
    // Only types 8 and 7 open a dialog, and both pass the same skin field; the type alone decides
    // which dialog is shown. Any other type ends here without effect.
    if (record->get_RespType() == 8)
        DialogMgr::Instance().OpenGetNewBigGunDialog(record->get_SkinResponse());
    else if (record->get_RespType() == 7)
        DialogMgr::Instance().OpenGetNewMountDialog(record->get_SkinResponse());
}

void EquipBag(const ResponseWrapper& rw) {
    auto record = Needed<msg::QX8_WuQiAllResponse>(rw);
    auto bag = Target<IEquipBagManager>("The equipment bag");
    if (!bag) return;
    // Types 1 and 2 pass the bag record on as it is, even when it is null, while types 3, 4 and 7
    // act only on the fields that are present.
    switch (record->get_RespType()) {
        case 1:
            bag->AdornEquip(record->get_BagResponse());
            break;
        case 2:
            bag->UnsnatchEquip(record->get_BagResponse());
            break;
        case 3:
            if (record->get_DeleteList()) bag->Remove(record->get_DeleteList());
            break;
        case 4:
        case 7:
            // The single item and the list are tested separately, so one answer may carry either,
            // both or neither. When both are present the item is added before Init gets the list.
            if (record->get_BagResponse()) bag->Add(record->get_BagResponse());
            if (record->get_BagList()) bag->Init(record->get_BagList());
            break;
        default:
            break;
    }
    // Runs after the switch so that the check sees the bag as the answer left it. It is reached
    // for every type, including those the switch ignores, but not when the manager is absent.
    bag->RedDotCheckPrompt();
}

void Technique(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::QX8_ArtificeResponse>(rw);
    if (!record) return;
    const int8_t respType = record->get_RespType();
    // Type 0 sets the local data from the list alone. Types 3 and 4 share UpdateData, which also
    // gets the renown record and the type itself, so the manager can tell the two apart.
    if (respType != 0 && respType != 3 && respType != 4) return;
    auto techniques = Target<ITechniqueManager>("The techniques");
    if (!techniques) return;
    if (respType == 0)
        techniques->SetLocalData(record->get_ArtificeList());
    else
        techniques->UpdateData(record->get_ArtificeList(), record->get_RenownInfo(), respType);
}

void Almighty(const ResponseWrapper& rw) {
    if (auto record = RecordOf<msg::QX8_AlmightyResponse>(rw))
        DialogMgr::Instance().OpenAlmightyDialog(record);
}

// ---- city, harem, tournaments

void Ally(const ResponseWrapper& rw) {
    // The response is passed on unconverted, so picking the record class is left to the manager.
    if (auto allies = Target<IAllyManager>("The alliance activities"))
        allies->ProcessNetData(rw.response);
}

void BuildFunction(const ResponseWrapper& rw) {
    if (auto record = RecordOf<msg::QX8_BuildFunctionResponse>(rw))
        RaiseEvent(GameEventConst::DUNGEON_CITY_VIEW_BUILD, record);
}

void Barbecue(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::QX8_BonfireBarbecueResponse>(rw);
    // Only type 5 raises the event; a missing record or any other type is dropped without an
    // error.
    if (record && record->get_RespType() == 5)
        RaiseEvent(GameEventConst::UPDATE_BARBECUE_STATE, record);
}

void Robbers(const ResponseWrapper& rw) {
    auto record = RecordAs<msg::QX8_AnnihilateRobberResponse>(rw);
    if (record && record->get_RespType() == 0)
        RaiseEvent(GameEventConst::EXTERMINATEBANDIT_INIT, record);
}

void Family(const ResponseWrapper& rw) {
    auto record = RecordAs<msg::QX8_FamilyResponse>(rw);
    if (record && record->get_RespType() == 10)
        DialogMgr::Instance().OpenGetNewConcubineDialog(record);
}

void CrossServiceFight(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::QX8_CrossServiceFightResponse>(rw);
    // The record is not checked first, so a missing one reaches Process as null.
    if (auto contest = Target<ILegendOfEmpireManager>("The cross-server contest"))
        contest->Process(record);
}

void FightLogUrl(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::QX8_UrlResponse>(rw);
    // Only type 1 loads a log. If that answer has no URL, the load is still requested, with an
    // empty string.
    if (record && record->get_RespType() == 1)
        SceneMgr::Instance().LoadFightLog(record->get_Url().value_or(std::string()));
}

// ---- activities and recharge

void ActivityList(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::ListActivityResponse>(rw);
    // The screen is looked up, not opened: if the player does not have it open, this answer is
    // dropped and nothing is cached for a later opening.
    if (auto* screen = ScreenIfOpen<IHuoDongUI>(ActivityListScreen, "The activity list"))
        screen->XianshiResponse(record);
}

void TimedStamina(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::TimingStrengthListResponse>(rw);
    if (auto* screen = ScreenIfOpen<IHuoDongUI>(ActivityCalendarScreen, "The timed stamina"))
        screen->TiliResponse(record);
}

void MonthSignIn(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::MonthQianDaoResponse>(rw);
    if (auto* screen = ScreenIfOpen<IHuoDongUI>(ActivityCalendarScreen, "The month sign-in"))
        screen->MonthResponse(record);
}

void Challenges(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::ChallengeAllResponse>(rw);
    if (auto* screen = ScreenIfOpen<IHuoDongUI>(ActivityListScreen, "The challenges"))
        screen->ChallengeAllResponse(record);
}

void ActiveDegree(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::ActiveDegreeResponse>(rw);
    // The open screen is refreshed first, but the cache and the event do not depend on it. A
    // missing record stops the row at Needed below, so the cached welfare text stays and no trace
    // event is sent. A record without welfare text replaces the cached text with an empty one.
    if (auto* screen = ScreenIfOpen<BoundScreen<msg::ActiveDegreeResponse>>(DailyActivityScreen,
                                                                            "The daily activity"))
        screen->SetQXThriftData(record);
    // The main screen's welfare label reads this whether or not the daily screen is open.
    GameCache::TodayWelfare =
        Needed<msg::ActiveDegreeResponse>(rw)->get_TodayWelfare().value_or(std::string());
    // The main city's trace panel follows the day's activities too.
    GameEventManager::Instance().Dispatch(
        GameEventConst::DAILY_TRACE_DATA,
        std::make_shared<InputEventParam>(std::vector<std::any>{record}));
}

void RechargeGenerals(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::QX8_RechargeGiveGeneralsResponse>(rw);
    // Returning here keeps the screen from being opened with nothing to show.
    if (!record) return;
    OpenScreenThen<BoundScreen<msg::QX8_RechargeGiveGeneralsResponse>>(
        PayGainGeneralScreen, "The generals a recharge gives",
        [record](BoundScreen<msg::QX8_RechargeGiveGeneralsResponse>& screen) {
            // The lambda holds its own copy of the shared pointer, so the record stays alive even
            // if the screen finishes opening after this row has returned.
            screen.SetQXThriftData(record);
        });
}

}  // namespace

// Each key is the response number that selects a handler, and the handler fixes the record class
// it expects: 31 runs CDTime, which reads a CDTimeResponse. Moving a number to another handler
// therefore changes the class its response is read as. If RouteMap is a standard map, insert keeps
// an entry already present for a key, so a route added earlier wins over the one here.
void AddTableRoutes(RouteMap& routes) {
    routes.insert({
        {27, Warning},
        {31, CDTime},
        {33, CDTimeList},
        {35, DialogResponse<msg::ConfirmmationResponse>},
        {37, PlayerAttribute},
        {38, PlayerAttributeList},
        {41, GeneralAttribute},
        {57, Quest},
        {58, QuestProgress},
        {59, QuestList},
        {75, Hint},
        {78, ActivityList},
        {102, GeneralAttributeList},
        {108, GeneralProperty},
        {109, GeneralPropertyList},
        {111, HintList},
        {137, Announces},
        {199, ActiveDegree},
        {254, DialogResponse<msg::PlayerUpgradeHintListResponse>},
        {258, GuideStart},
        {266, TimedStamina},
        {271, VersionConfig},
        {288, MonthSignIn},
        {305, GeneralList},
        {307, Bag},
        {308, DialogResponse<msg::QX8_AwardResponse>},
        {310, BagItemNum},
        {313, GeneralAdvance},
        {315, GeneralSoul},
        {321, GeneralVisit},
        {322, Ally},
        {324, Mounts},
        {325, EquipBag},
        {328, Challenges},
        {342,
         [](const ResponseWrapper& rw) {
             // The response goes to the dialog manager unconverted, as in Ally, so no record class
             // is named for this row.
             DialogMgr::Instance().OpenCharaterUpgradeTip(rw.response);
         }},
        {343, Prestige},
        {349, BuildFunction},
        {365, Almighty},
        {372, Technique},
        {374, CrossServiceFight},
        {377, RechargeGenerals},
        {378, GeneralSwap},
        {380, Barbecue},
        {387, FightLogUrl},
        {393, Robbers},
        {394, GrowthLine},
        {396, Family},
        {403, OpenPlatform},
        {404, BagDetail},
        {412, SignOut},
    });
}

}  // namespace qx::dispatch
