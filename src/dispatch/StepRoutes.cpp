/*
 * Passes server answers about fights, weapons, formations, generals, dungeons, caravans and clan
 * fights on to the stores, screens and events that use them. AddStepRoutes binds one handler to
 * each response number, and many handlers then branch on the record's RespType. General and
 * GeneralSkills read the old state first, then update the store, then tell the interface what
 * changed. Screens and managers are looked up when needed, also inside delayed callbacks, which
 * carry their records by value. The clan copy and barbarian handlers give the fight controller
 * shared actions that send the follow-up requests.
 */
#include <string>

#include "app/PlaySetting.h"
#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "dispatch/Routes.h"
#include "dispatch/StepTargets.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameCache.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/NewPlayerEmbattleResponse.h"
#include "protocol/PlayerWeaponResponse.h"
#include "protocol/QX8_ArtifactMakeResponse.h"
#include "protocol/QX8_ClanFightBarbariansInfo.h"
#include "protocol/QX8_ClanFightBarbariansResponse.h"
#include "protocol/QX8_ClanFightCopyResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSkillAllResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_GenralAwardResponse.h"
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "requests/RequestFactory.h"
#include "state/bag/PlayerWeaponBagMgr.h"
#include "state/embattle/EmbattleMgr.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"

namespace qx::dispatch {
namespace {
namespace msg = com::tolvo::messages;
using namespace steps;

// The constant dictionary's text; empty without a dictionary.
std::string ConstText(int32_t id) {
    auto consts = Target<IConstData>("A text of the constant dictionary");
    return consts ? consts->Get(id) : std::string();
}

// Whether screen `id` is loaded, whatever it serves: an open screen that does not serve the row's
// view yet is skipped, not replaced by the row's other branch.
bool IsOpen(int32_t id) { return static_cast<bool>(SceneMgr::Instance().Get(id)); }

// The record of a row that reads it: none or another class fails the response.
template <class T>
std::shared_ptr<T> Required(const ResponseWrapper& rw) {
    // Called only for its check, which throws on a missing or wrong record. The static cast below
    // does no check of its own and relies on it.
    ReadRecord<T>(rw);
    return std::static_pointer_cast<T>(rw.response);
}

// ---- 231: a fight script

void FightScript(const ResponseWrapper& rw) {
    // Kinds 0 and 5 start a fight and load its scene, and kind 11 brings data for the result
    // panel. Other kinds only leave their record with the loader. The checks run in order: a fight
    // in progress first, then the skip setting, then the kind.
    auto record = RecordOf<msg::RpgFightResponse>(rw);
    if (!record) return;
    const int8_t respType = record->get_RespType();
    const bool newFight = respType == 0 || respType == 5;
    auto loader = Target<IQXFightLoader>("The fight script");
    // A fight on screen is not interrupted by another one.
    if (loader && loader->IsFighting() && newFight) return;
    // Skipping is tested before the record reaches the loader, so with it on no scene is loaded
    // and a request goes out instead.
    if (PlaySetting::IsSkipFight()) {
        RequestFactory::SendDungeonRequest(11, 0, 0, false, 0, true, 0, nullptr);
        return;
    }
    // The loader gets the record before the scene starts to load, so the scene can find it there.
    if (loader) loader->SetResponse(record);
    if (newFight) {
        // Set before the load begins. If the failure callback ran at once, setting it afterwards
        // would undo the callback's reset and block later fights.
        if (loader) loader->SetIsFighting(true);
        // Both the presence flag and the value must be true, so an absent field means the normal
        // fight scene.
        const bool child = record->__isset.isChildFight && record->get_IsChildFight();
        // A battle scene that never comes leaves no fight running behind the screens.
        SceneMgr::Instance().LoadFightScene(child ? kChildFightSceneId : kFightSceneId, [] {
            // The loader is looked up again here, because the callback may run long after this
            // handler has returned.
            if (auto l = Target<IQXFightLoader>("The fight script")) l->SetIsFighting(false);
        });
    } else if (respType == 11) {
        // With the result panel open the record goes straight to it. Otherwise the loader keeps it
        // as its temporary response.
        if (IsOpen(kFightResultPanelId)) {
            if (auto* panel =
                    ScreenIfOpen<IQXFightResultPanel>(kFightResultPanelId, "The fight result"))
                panel->DungeonTypeLogicProess(record);
        } else if (loader) {
            loader->SetTempResponse(record);
        }
    }
}

// ---- 245: weapons, split between the weapon bag and the generals

// A weapon a general wears goes to the generals, a loose one into the bag.
void WeaponToOwner(const std::shared_ptr<msg::WeaponBagResponse>& weapon, bool raiseEquipEvent) {
    // A missing weapon is skipped, so callers can pass list entries and optional fields without
    // testing them.
    if (!weapon) return;
    auto& generals = GeneralMgr::Instance();
    // General id 0 marks a weapon that nobody wears.
    if (weapon->get_GeneralID() == 0) {
        PlayerWeaponBagMgr::Instance().UpdateBagWeapon(weapon);
        return;
    }
    generals.Update(*weapon);
    // The event follows the update, so listeners find the general already changed. It is limited
    // to generals of type 0 and to callers that ask for it.
    if (raiseEquipEvent && generals.GetGeneralType(weapon->get_GeneralID()) == 0)
        RaiseEvent(GameEventConst::UPDATE_GENERAL_EQUIP_DATA, weapon->get_Detail());
}

// Applies the parts of one answer in a fixed order: bag, the generals' weapons, deletions, the
// single weapon, the star change and last the weapon list. Each optional part needs both its
// presence flag and a value, so one answer may carry any mix of them.
void Weapons(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::PlayerWeaponResponse>(rw);
    if (!record) return;
    auto& bag = PlayerWeaponBagMgr::Instance();
    auto& generals = GeneralMgr::Instance();
    bag.InitBag(*record);
    if (record->__isset.generalWeapon && record->get_GeneralWeapon())
        generals.Update(*record->get_GeneralWeapon());
    // Deletions come before the single weapon and the list, so weapons brought by the same answer
    // are put in after the removals.
    bag.ApplyDeletions(*record);
    // Only the single weapon raises the equip event. The list at the end passes false, so a long
    // list does not raise one event per weapon.
    if (record->__isset.weapon) WeaponToOwner(record->get_Weapon(), true);
    if (record->__isset.generalStarWeapon && record->get_GeneralStarWeapon()) {
        const auto star = record->get_GeneralStarWeapon();
        generals.Update(*star);
        if (generals.GetGeneralType(star->get_General_id()) == 0) {
            // An open information view takes the new star itself, and the upgrade view opens only
            // when that one is closed.
            if (IsOpen(kGeneralInformationViewId)) {
                if (auto* detail = ScreenIfOpen<IGeneralInfomationView>(kGeneralInformationViewId,
                                                                        "A general's new star"))
                    detail->UpdateGeneralStar(star);
            } else if (auto upgrade = Target<IGeneralWeaponUpgradeView>("A general's new star")) {
                const auto last = upgrade->LastShownGeneralId();
                // The second argument is true only if the upgrade view last showed this same
                // general. With 42 shown last, a star for 42 passes true, while a star for 43 or
                // no last id passes false.
                upgrade->Open(star, last && *last == star->get_General_id());
            }
        }
    }
    if (record->__isset.weaponList && record->get_WeaponList())
        for (const auto& weapon : *record->get_WeaponList()) WeaponToOwner(weapon, false);
}

// ---- 251: formations

// The store keeps the server's sequence and single formation (Type 0 only) and asks for the
// player's city after a full sequence.
void Embattles(const ResponseWrapper& rw) {
    EmbattleMgr::Instance().Update(ReadRecord<msg::NewPlayerEmbattleResponse>(rw));
}

// ---- 309: a general recruited or changed

void General(const ResponseWrapper& rw) {
    // The record is read without further tests below, so a missing one must fail here.
    const auto record = Required<msg::QX8_GeneralResponse>(rw);
    auto& generals = GeneralMgr::Instance();
    // Asked before Update stores the general, since afterwards a new general could not be told
    // from a known one.
    const bool was = generals.IsRecurite(record->get_General_id());
    generals.Update(record);
    // A general the player already had is updated silently. The dialogs below are for new ones.
    if (was) return;
    if (record->get_GeneralType() == 1) {
        // Type 1 has a dialog of its own and leaves the recruit tip flag untouched.
        DialogMgr::Instance().AcquireChild(record);
    } else if (record->get_Potential() > 10 && GameCache::NoShowRecruitGeneralTip) {
        // The recruit tip was just shown by the screen that asked for this general.
        GameCache::NoShowRecruitGeneralTip = false;
    } else {
        DialogMgr::Instance().Response(record);
    }
}

// ---- 311: general skills

void GeneralSkills(const ResponseWrapper& rw) {
    // Updates the skill store and raises one event that says what happened: 1 for a changed skill,
    // 3 for one that has just become active, 2 for a whole list, and -1 if the answer held
    // neither.
    auto& record = ReadRecord<msg::QX8_GeneralSkillAllResponse>(rw);
    auto& generals = GeneralMgr::Instance();
    int32_t kind = -1;
    int32_t skill = -1;
    if (record.__isset.generalSkill && record.get_GeneralSkill()) {
        const auto& changed = record.get_GeneralSkill();
        kind = 1;
        // The held skills must be read before Update below, or the old activation state would be
        // lost and kind 3 could not be found.
        auto item = generals.Get(changed->get_General_id());
        const auto held = item && item->Data() ? item->Data()->get_ListResponse() : nullptr;
        if (held)
            for (const auto& s : *held)
                if (s && s->get_Skill_id() == changed->get_Skill_id()) {
                    // A skill that becomes active now, not one that stays so.
                    if (!s->get_IsActivation() && changed->get_IsActivation()) {
                        kind = 3;
                        skill = changed->get_Skill_id();
                    }
                    // The first entry with this skill id decides, whether or not it became active.
                    break;
                }
        generals.Update(changed);
    }
    if (record.__isset.listResponse && record.get_ListResponse()) {
        for (const auto& item : *record.get_ListResponse()) generals.Update(item);
        // A list overrides the kind set above, but a skill id found there stays in the event.
        kind = 2;
    }
    RaiseEvent(GameEventConst::UPDATE_GENERAL_SKILL_DATA, kind, skill);
}

// ---- 319: dungeon and city screens

void SetDungeonRecordIfOpen(int32_t screen, const std::shared_ptr<msg::QX8_DungeonAllResponse>& r) {
    // Refreshes a screen that is already open and leaves a closed one closed, unlike
    // OpenDungeonRecord.
    if (auto* view = ScreenIfOpen<DungeonRecordView>(screen, "A dungeon answer"))
        view->SetQXThriftData(r);
}

void OpenDungeonRecord(int32_t screen, const std::shared_ptr<msg::QX8_DungeonAllResponse>& r) {
    // The callback holds its own copy of the record pointer, so the record lives until the screen
    // is ready to take it.
    OpenScreenThen<DungeonRecordView>(screen, "A dungeon answer",
                                      [r](DungeonRecordView& view) { view.SetQXThriftData(r); });
}

// Kinds 1, 2 and 6 refresh open screens, 4 and 5 open a screen of their own, 19 only raises an
// event, and the remaining kinds refresh the two city views.
void Dungeons(const ResponseWrapper& rw) {
    const auto record = Required<msg::QX8_DungeonAllResponse>(rw);
    switch (record->get_RespType()) {
        case 1:
        case 2:
        case 6:
            SetDungeonRecordIfOpen(kMainLevelViewId, record);
            // Kind 2 also refreshes the tip screen if it is open, while kind 4 opens that screen.
            if (record->get_RespType() == 2) SetDungeonRecordIfOpen(kSuppressTipViewId, record);
            // The single-city map asks these kinds for its own points.
            SetDungeonRecordIfOpen(kSingleCityViewId, record);
            // The dungeon panel asks with the same kinds; it has no record of its own.
            if (record->get_RespType() != 6)
                if (auto* panel = ScreenIfOpen<IDungeonPanel>(kDungeonPanelId, "A dungeon answer"))
                    panel->SetData(record);
            break;
        case 4:
            OpenDungeonRecord(kSuppressTipViewId, record);
            break;
        case 5:
            OpenDungeonRecord(kSuppressResultsTipId, record);
            break;
        case 19:
            if (record->__isset.dungeonResponse && record->get_DungeonResponse())
                RaiseEvent(GameEventConst::SATRAP_DRIVEOUT, record->get_DungeonResponse());
            break;
        default:
            SetDungeonRecordIfOpen(kDungeonCityViewId, record);
            SetDungeonRecordIfOpen(kSingleCityViewId, record);
            break;
    }
}

// ---- 339: trade caravans on the city map

void TradeCaravans(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::QX8_TradeCaravanListResponse>(rw);
    auto* city = ScreenIfOpen<IDungeonCityView>(kDungeonCityViewId, "A trade caravan answer");
    // Only kind 4 is shown, and only while the city map is open. Nothing is kept for a map opened
    // later.
    if (!city || !record || record->get_RespType() != 4) return;
    // The two parts are independent, so one answer may update the allies' caravans, the current
    // one, or both.
    if (record->__isset.tradeCaravanResponseList)
        city->AllyTradeState(record->get_TradeCaravanResponseList());
    if (record->__isset.tradeCaravanResponse)
        city->CurrentTradeData(record->get_TradeCaravanResponse());
}

// ---- 373: the clan copy dungeon

constexpr float kCopyFightDelay = 0.6f;
// A count of frames, while the fight delay above is a float. Each is passed to Waitfor in its own
// type.
constexpr int kReopenCopyFrames = 2;

// The battle screen's answers for a clan copy fight, made once.
const IClanFightCtrl::JoinAction& CopyJoin() {
    // The action captures nothing and gets the instance id with each call, so one static object
    // serves every fight. The returned reference stays valid after the call.
    static const IClanFightCtrl::JoinAction join = [](int32_t instanceId, TroopList troops) {
        RequestFactory::SendQX8_ClanFightCopyRequest(8, instanceId, 0, 0, std::move(troops));
    };
    return join;
}
const IClanFightCtrl::InstanceAction& CopyRecall() {
    static const IClanFightCtrl::InstanceAction recall = [](int32_t instanceId) {
        RequestFactory::SendQX8_ClanFightCopyRequest(9, instanceId, 0, 0, nullptr);
    };
    return recall;
}
const IClanFightCtrl::InstanceAction& CopyExit() {
    static const IClanFightCtrl::InstanceAction exit = [](int32_t instanceId) {
        RequestFactory::SendQX8_ClanFightCopyRequest(13, instanceId, 0, 0, nullptr);
        // The flag is read when the player leaves, not when the action is made. It is cleared
        // before the reopening is scheduled, so one exit reopens the copy's main screen once.
        if (!GameCache::CloseDuplicateMainViewOpen) return;
        GameCache::CloseDuplicateMainViewOpen = false;
        QXTickHelper::Waitfor(QXTickHelper::Action([] {
                                  SceneMgr::Instance().LoadAsync(kDuplicateMainViewId, nullptr,
                                                                 false, false);
                              }),
                              kReopenCopyFrames);
    };
    return exit;
}

// Handles answers to a clan copy while its main screen is closed: leaving a room, being kicked,
// and the room's state, which may start the fight. Whether the record names this player decides
// between closing the room and removing someone else from it.
void ClanCopy(const ResponseWrapper& rw) {
    // The copy's main screen takes these answers itself.
    if (IsOpen(kDuplicateMainViewId)) return;
    auto record = RecordOf<msg::QX8_ClanFightCopyResponse>(rw);
    if (!record) return;
    const bool own = record->get_User_id() == QXUserInfo::GameUserId();
    const char* what = "A clan copy answer";
    switch (record->get_RespType()) {
        case 6: {  // a player left a room
            auto* room = ScreenIfOpen<IDuplicateRoomView>(kDuplicateRoomViewId, what);
            if (!room) return;
            // The room shown may be missing or belong to another instance, so it is compared
            // before the view is closed.
            const auto shown = room->Response();
            if (shown && shown->get_InstanceId() == record->get_InstanceId() && own)
                room->OnClose();
            else
                room->KickPlayer(record->get_User_id());
            break;
        }
        case 7: {  // kicked out
            auto* room = ScreenIfOpen<IDuplicateRoomView>(kDuplicateRoomViewId, what);
            if (!room) return;
            // Here no instance is compared: a kick that names this player closes the room view.
            if (own)
                room->OnClose();
            else
                room->KickPlayer(record->get_User_id());
            break;
        }
        case 11: {  // the room's state
            const auto inst = record->get_ClanFightCopyInstance();
            // A room counts as present only with both the flag and a value. Without it the code
            // below passes null to the view, together with the times.
            const bool present = record->__isset.clanFightCopyInstance && inst;
            if (present && inst->get_State() == 2) {
                const auto point = inst->get_ClanFightPointResponse();
                // The fight starts only for this player and only with a fight point. In any other
                // case an answer with state 2 leaves the room view alone.
                if (!own || !inst->__isset.clanFightPointResponse || !point) return;
                // The fight opens after a delay. The point is captured by value because this
                // handler has returned by then, and the controller is looked up at that later
                // moment.
                QXTickHelper::Waitfor(
                    QXTickHelper::Action([point] {
                        if (auto ctrl = Target<IClanFightCtrl>("The clan copy fight"))
                            ctrl->OnEnterDungeon(point, CopyJoin(), CopyRecall(), CopyExit());
                    }),
                    kCopyFightDelay);
                return;
            }
            const int32_t times = record->get_Times();
            const auto room = present ? inst : nullptr;
            if (IsOpen(kDuplicateRoomViewId)) {
                if (auto* view = ScreenIfOpen<IDuplicateRoomView>(kDuplicateRoomViewId, what))
                    view->Init(room, times);
            } else if (own) {
                // Only the player's own answer opens the room view. An answer about someone else
                // refreshes it if it is already open.
                OpenScreenThen<IDuplicateRoomView>(
                    kDuplicateRoomViewId, what,
                    [room, times](IDuplicateRoomView& v) { v.Init(room, times); });
            }
            break;
        }
        default:
            break;
    }
}

// ---- 385: a general's award

void GeneralAward(const ResponseWrapper& rw) {
    // Builds a confirm dialog whose command carries the general's id in place of each "-1" of the
    // text. Without a constant dictionary both texts are empty and the dialog still opens.
    auto record = RecordOf<msg::QX8_GenralAwardResponse>(rw);
    if (!record || record->get_RespType() != 99) return;
    std::string command = ConstText(9014);
    const std::string id = std::to_string(record->get_Genral_id());
    // With id 57, "a,-1,-1" becomes "a,57,-1" after the first pass and "a,57,57" after the second.
    for (auto at = command.find("-1"); at != std::string::npos; at = command.find("-1", at)) {
        command.replace(at, 2, id);
        // Moves past the text just inserted. Without this an id that itself contains "-1" would be
        // found again and the loop would not end.
        at += id.size();
    }
    auto confirm = std::make_shared<msg::ConfirmmationResponse>();
    confirm->set_Content(ConstText(6205));
    confirm->set_GotoCmd(command);
    DialogMgr::Instance().OpenConfirmmationDialog(confirm, nullptr);
}

// ---- 386: barbarians

const IClanFightCtrl::JoinAction& BarbarianJoin() {
    // Here the instance id is the third argument, while the clan copy request takes it second. The
    // troops are moved into the request, as the action owns its copy.
    static const IClanFightCtrl::JoinAction join = [](int32_t instanceId, TroopList troops) {
        RequestFactory::SendQX8_ClanFightBarbariansRequest(2, 0, instanceId, std::move(troops), 0,
                                                           0);
    };
    return join;
}
const IClanFightCtrl::InstanceAction& BarbarianRecall() {
    static const IClanFightCtrl::InstanceAction recall = [](int32_t instanceId) {
        RequestFactory::SendQX8_ClanFightBarbariansRequest(3, 0, instanceId, nullptr, 0, 0);
    };
    return recall;
}
const IClanFightCtrl::InstanceAction& BarbarianExit() {
    static const IClanFightCtrl::InstanceAction exit = [](int32_t instanceId) {
        // The controller leaves the fight before the server is told, and the request goes out even
        // if no controller is found.
        if (auto ctrl = Target<IClanFightCtrl>("Leaving the barbarians")) ctrl->OnExit();
        RequestFactory::SendQX8_ClanFightBarbariansRequest(9, 0, instanceId, nullptr, 0, 0);
    };
    return exit;
}

// Turns each kind of barbarian answer into events, except kind 1, which starts the fight through
// the controller with the three actions above.
void Barbarians(const ResponseWrapper& rw) {
    auto record = RecordAs<msg::QX8_ClanFightBarbariansResponse>(rw);
    if (!record) return;
    switch (record->get_RespType()) {
        case 0:
            RaiseEvent(GameEventConst::BARBARIAN_INIT, record);
            break;
        case 1:
            // Set before the controller is asked to enter, so the fight starts with the current
            // value.
            GameCache::IsNotAttackBarbarian = record->get_IsFight() == 1;
            if (auto ctrl = Target<IClanFightCtrl>("The barbarian fight"))
                ctrl->OnEnterDungeon(record->get_ClanFightPointResponse(), BarbarianJoin(),
                                     BarbarianRecall(), BarbarianExit());
            break;
        case 4:
            RaiseEventNoInput(GameEventConst::COLLECTED_BARBARIAN_AWARD);
            break;
        case 5:
            // One answer raises two events, first the reward for the building and then the list of
            // allies.
            RaiseEvent(GameEventConst::COLLECTED_DEFEND_BARBARIAN_AWARD,
                       record->get_Dungeon_build_id());
            RaiseEvent(GameEventConst::THANK_BARBARIAN_ALLYFREND,
                       record->get_DungeonAllyUserList());
            break;
        case 20:
            // An answer of kind 20 may carry an attack part, a defence part or both, and each
            // raises its own progress event.
            if (record->__isset.attackInfo && record->get_AttackInfo()) {
                const auto attack = record->get_AttackInfo();
                RaiseEvent(GameEventConst::UPDATE_BARARIAN_PROGRESS, attack);
                // Only state 3 also raises the countdown event, after the progress event has gone
                // out.
                if (attack->get_State() == 3) {
                    XLogger::LogWarning(Format("蛮族复仇倒计时:{0}", record->get_Countdown()));
                    RaiseEvent(GameEventConst::VISIBLE_BARARIAN_INVADE_TIME,
                               record->get_Countdown());
                }
            }
            if (record->__isset.defensiveInfo && record->get_DefensiveInfo())
                RaiseEvent(GameEventConst::UPDATE_BARARIAN_PROGRESS_OUR,
                           record->get_Dungeon_build_id(), record->get_DefensiveInfo());
            break;
        default:
            break;
    }
}

// ---- 391: godhead identify and recast

void Godheads(const ResponseWrapper& rw) {
    auto record = RecordOf<msg::QX8_ArtifactMakeResponse>(rw);
    if (!record) return;
    const int8_t respType = record->get_RespType();
    const char* what = "A godhead answer";
    if (respType == 8 || respType == 9 || respType == 20) {
        OpenScreenThen<IGodheadOpertaionView>(kGodheadOpertaionViewId, what,
                                              [record, respType](IGodheadOpertaionView& view) {
                                                  view.SetTargetUsereId(record->get_UserId());
                                                  view.SetTitle1(ConstText(6232));
                                                  view.SetItem(record->get_IdentifyResource());
                                                  view.Label102(false);
                                                  // Kind 8 shows buttons 3 and 10, kind 9 shows only
                                                  // button 9, and kind 20 shows only button 10.
                                                  view.Button9(respType == 9);
                                                  view.Button3(respType == 8);
                                                  view.Button10(respType == 20 || respType == 8);
                                              });
    } else if (respType == 22) {
        OpenScreenThen<IGodheadOpertaionView>(
            kGodheadOpertaionViewId, what, [record](IGodheadOpertaionView& view) {
                const auto& org = record->get_OrgResource();
                const bool identified =
                    org && org->get_Detail() && org->get_Detail()->get_IdentifyState() == 1;
                // The state is 0 only for an item whose detail says it is identified. A missing
                // item or detail counts as not identified and gives -300.
                const int32_t state = identified ? 0 : -300;
                view.SetItem(org);
                // With a second item the screen shows both, original and recast. Without one it
                // falls back to the single item layout below.
                if (record->__isset.identifyResource && record->get_IdentifyResource()) {
                    view.SetTitle1(ConstText(6233));
                    view.SetTitle2(ConstText(6234));
                    view.SetRecastItem(record->get_IdentifyResource());
                    view.SwitchNode2(true);
                    view.SwitchNode301(true);
                    view.SwitchNode300(false);
                    view.Button12(true);
                    view.Button13(true);
                    // The same state goes to button 8 in this layout and to button 15 in the
                    // other.
                    view.SetButtonState(8, state);
                    view.Button5(false);
                    view.Button7(false);
                    view.Label102(false);
                    view.SetBottomConsume(record->get_ConsumeResource(), 20);
                    view.OnFunction(5);
                } else {
                    view.SetTitle1(ConstText(6232));
                    view.Button3(true);
                    view.Button10(true);
                    view.SetButtonState(15, state);
                    view.Button16(true);
                    view.Label102(false);
                    view.SetBottomConsume(record->get_ConsumeResource(), 22);
                }
            });
    }
}

}  // namespace

// These three make the clan copy actions available outside the unnamed namespace. They return the
// same static objects that ClanCopy passes to the controller.
const IClanFightCtrl::JoinAction& CopyFightJoin() { return CopyJoin(); }
const IClanFightCtrl::InstanceAction& CopyFightRecall() { return CopyRecall(); }
const IClanFightCtrl::InstanceAction& CopyFightExit() { return CopyExit(); }

// Each number here is the one in the heading above its handler, so the two should be changed
// together.
void AddStepRoutes(RouteMap& routes) {
    routes[231] = FightScript;
    routes[245] = Weapons;
    routes[251] = Embattles;
    routes[309] = General;
    routes[311] = GeneralSkills;
    routes[319] = Dungeons;
    routes[339] = TradeCaravans;
    routes[373] = ClanCopy;
    routes[385] = GeneralAward;
    routes[386] = Barbarians;
    routes[391] = Godheads;
}

}  // namespace qx::dispatch
