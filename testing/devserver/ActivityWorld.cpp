/*
 * Plays the server's side of the activity screens: it answers requests from records read out of
 * JSON files and keeps them per role in memory, so a claim shows in later answers. OnRequest takes
 * the lock, finds the role's state through Of and hands the request to the handler for its type.
 * The handlers here return false without replying when the request record cannot be read; a claim
 * they cannot grant still gets a reply, a warning, and counts as handled. Calendar and level
 * states are worked out from the clock and the role's level when asked for, not taken from the
 * files.
 */
#include "testing/devserver/ActivityWorld.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "protocol/ActiveAwardResponse.h"
#include "protocol/ActiveDegreeRequest.h"
#include "protocol/ActiveDegreeResponse.h"
#include "protocol/ActiveMsgResponse.h"
#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/ActivityQuestRequest.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/ActivityRequest.h"
#include "protocol/ActivityResponse.h"
#include "protocol/ChallengeAllResponse.h"
#include "protocol/ChallengeRequest.h"
#include "protocol/ListActivityResponse.h"
#include "protocol/MonthQianDao.h"
#include "protocol/MonthQianDaoRequest.h"
#include "protocol/MonthQianDaoResponse.h"
#include "protocol/QX8_ActivityLinkupResponse.h"
#include "protocol/QX8_EscortTomb.h"
#include "protocol/QX8_EscortTroops.h"
#include "protocol/QX8_EscortWarReport.h"
#include "protocol/QX8_FishingResponse.h"
#include "protocol/QX8_FortuneGodResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerEscortRequest.h"
#include "protocol/QX8_PlayerEscortResponse.h"
#include "protocol/QX8_PlayerEscortTroops.h"
#include "protocol/QX8_PlayerMarchResponse.h"
#include "protocol/QX8_SevenTargetMsgResponse.h"
#include "protocol/QX8_SevenTargetResponse.h"
#include "protocol/QX8_TreasureResponse.h"
#include "protocol/QX8_ZodiacResponse.h"
#include "protocol/QX9_NewspaperResponse.h"
#include "protocol/QianDaoRequest.h"
#include "protocol/QianDaoResponse.h"
#include "protocol/TimingStrengthListResponse.h"
#include "protocol/TimingStrengthRequest.h"
#include "protocol/TimingStrengthResponse.h"
#include "testing/devserver/LoginRoad.h"
#include "utility/QXJsonRecord.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNothingToClaim = "There is nothing to claim there.";
constexpr const char* kNotToday = "Only today can be signed.";

// Makes a new record at each call, so every role owns its copy and one role's claim does not show
// in another's lists.
template <class T>
std::shared_ptr<T> Read(const char* file) {
    auto r = std::make_shared<T>();
    ReadWorldFile(file, *r);
    return r;
}

// "7 January": the date `days` after today.
std::string DayAhead(int32_t days) {
    static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
    // The days are added to the present moment before the date is taken, so month and year ends
    // carry over: on 31 January, 1 day ahead gives "1 February".
    const WorldDate d = WorldClock::DateOf(WorldClock::Now() + std::chrono::hours(24 * days));
    // Months count from 1 and the table from 0, hence the step back.
    return std::to_string(d.day) + " " + kMonths[d.month - 1];
}

// Like Read, but goes through ReadAs, for the files in which the player's own name appears.
template <class T>
std::shared_ptr<T> ReadOwn(const char* file, const std::string& name) {
    auto r = std::make_shared<T>();
    ActivityWorld::ReadAs(file, name, *r);
    return r;
}
}  // namespace

void ActivityWorld::ReadAs(const std::string& file, const std::string& name,
                           thrift::Record& record) {
    const std::string path = WorldFile(file);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream read;
    read << in.rdbuf();
    std::string quoted = "\"";
    // A quote or backslash in the name would otherwise end or bend the JSON string; each gets a
    // backslash in front.
    for (char c : name) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string text = read.str();
    // The quotes are part of the search, so only a string that is exactly this word is exchanged;
    // a longer text that contains it stays as it is.
    const std::string own = "\"Captain\"";
    // The search goes on behind the inserted name. Starting again at the same place would never
    // end for a role that is itself called Captain.
    for (size_t at = text.find(own); at != std::string::npos;
         at = text.find(own, at + quoted.size()))
        text.replace(at, own.size(), quoted);
    try {
        utility::FillRecordFromJson(record, text);
    } catch (const std::exception& e) {
        // The parser's own message does not have the path added, so it is put in front here.
        throw std::runtime_error(path + ": " + e.what());
    }
}

// Answers the state of a role, filling it from the files at its first use; an unset hub marks a
// role not filled yet. It takes no lock itself: both callers here hold lock_ already, and a new
// caller must too.
ActivityWorld::Role& ActivityWorld::Of(const std::string& role) {
    auto& r = roles_[role];
    if (!r.hub) {
        r.name = role;
        r.hub = Read<msg::ActivityQuestResponse>("activity_hub.json");
        r.daily = Read<msg::ActiveDegreeResponse>("activity_daily.json");
        r.month = Read<msg::MonthQianDaoResponse>("activity_month.json");
        r.strength = Read<msg::TimingStrengthListResponse>("activity_strength.json");
        r.escort = ReadOwn<msg::QX8_PlayerEscortResponse>("activity_escort.json", role);
        r.treasure = Read<msg::QX8_TreasureResponse>("activity_treasure.json");
        r.fishing = Read<msg::QX8_FishingResponse>("activity_fishing.json");
        r.march = ReadOwn<msg::QX8_PlayerMarchResponse>("activity_dice.json", role);
        r.cards = Read<msg::QX8_ActivityLinkupResponse>("activity_cards.json");
        r.zodiac = Read<msg::QX8_ZodiacResponse>("activity_zodiac.json");
        r.fortune = Read<msg::QX8_FortuneGodResponse>("activity_fortune.json");
        r.seven = Read<msg::QX8_SevenTargetResponse>("activity_seven.json");
        r.newspaper = Read<msg::QX9_NewspaperResponse>("activity_newspaper.json");
        const auto now = WorldClock::Now();
        const WorldDate today = WorldClock::DateOf(now);
        // The event is dated back so that today is its day number kSevenDay, counted from
        // midnight. If kSevenDay were 3 and kSevenDays 7, a role first seen on the 10th would have
        // started on the 8th and would end as the 15th begins.
        r.sevenEnds = WorldClock::At(today.year, today.month, today.day - (kSevenDay - 1), 0) +
                      std::chrono::hours(24 * kSevenDays);
        // Runs from the moment the role is first seen, not from midnight as the seven days do.
        r.treasureEnds = now + kTreasureRuns;
    }
    return r;
}

// Takes over the player's level, which FitLevels compares with the quests' targets. A level of 0
// or less counts as not given and leaves the known one. A role not seen before is created here.
void ActivityWorld::OnPlayer(const std::string& role, const WorldPlayer& player) {
    std::lock_guard g(lock_);
    Role& r = Of(role);
    if (player.level > 0) r.level = player.level;
}

// Brings the sign-in calendar up to today, building it anew when the month has changed. A day's
// state is 0 while it lies ahead, 1 when it can be signed today and 2 when signed. Past days count
// as signed whether or not the player came, so the calendar has no gaps.
void ActivityWorld::FitMonth(Role& r) {
    const WorldDate today = WorldClock::Today();
    // Year and month in one number, such as 202403 for March 2024, so the same month of another
    // year also counts as new.
    const int32_t month = today.year * 100 + today.month;
    if (!r.monthDays || r.monthOf != month) {
        // A new month: its days take the file's awards in turn.
        r.monthOf = month;
        r.monthDays = std::make_shared<msg::MonthQianDaoResponse>(0);
        auto days = std::make_shared<std::vector<std::shared_ptr<msg::MonthQianDao>>>();
        const auto& awards = *r.month->get_MonthQianDaoList();
        // With 7 awards, day 8 takes the first again and day 31 the third, since 30 % 7 is 2. The
        // test for an empty list also guards the remainder against a division by zero; the month
        // then has no days.
        for (int32_t d = 1; d <= today.daysInMonth && !awards.empty(); ++d) {
            // A copy, because the same award serves several days: writing the day into the shared
            // one would give all of them the last number.
            auto day = std::make_shared<msg::MonthQianDao>(*awards[(d - 1) % awards.size()]);
            day->set_Day(d);
            day->set_State(0);
            days->push_back(day);
        }
        r.monthDays->set_MonthQianDaoList(days);
    }
    int32_t signedDays = 0;
    for (const auto& day : *r.monthDays->get_MonthQianDaoList()) {
        // On the 10th, days 1 to 9 become 2, the 10th becomes 1 and later days 0. A 10th that is
        // already 2 matches no branch and keeps its state, so asking again on the same day cannot
        // reopen it.
        if (day->get_Day() < today.day)
            day->set_State(2);
        else if (day->get_Day() == today.day && day->get_State() != 2)
            day->set_State(1);
        else if (day->get_Day() > today.day)
            day->set_State(0);
        // Includes today once it is signed: on the 10th the count is 9 before signing and 10
        // after.
        if (day->get_State() == 2) ++signedDays;
    }
    r.monthDays->set_Month(today.month);
    r.monthDays->set_Times(signedDays);
}

// Sets progress and state of the quests whose text names a level to reach; the others keep the
// state they have. The states are worked out again at each call, so a level that rose since the
// last one is taken in.
void ActivityWorld::FitLevels(Role& r) {
    // The hub's quests: 2 claimable, 1 under way. The seven days': 1 claimable, 2 under way,
    // 3 claimed.
    for (const auto& q : *r.hub->get_ActivityQuestMsgList())
        if (auto target = LevelTarget(q->get_QuestDesc().value_or(""))) {
            // The target is read from the description, which is not changed here, so the progress
            // text can be overwritten freely.
            q->set_QuestTargetProgressDesc(LevelProgress(r.level, *target));
            q->set_QuestState(r.level >= *target ? 2 : 1);
        }
    for (const auto& q : *r.seven->get_SevenTargetMsgResponseList()) {
        const std::string text = q->get_QuestTargetProgressDesc().value_or("");
        auto target = LevelTarget(text);
        // A claimed entry is left alone, or the level test below would make it claimable again.
        if (!target || q->get_QuestState() == 3) continue;
        // This is the same text the target was read from, so the new one must name the target
        // again for the next call: for a target of 20 it starts with "Reach level 20".
        q->set_QuestTargetProgressDesc("Reach level " + std::to_string(*target) + " " +
                                       LevelProgress(r.level, *target));
        q->set_QuestState(r.level >= *target ? 1 : 2);
    }
}

// Returns whether the request was handled. The lock is held until the handler is done, so reply
// runs under it and requests of different roles are answered one after another.
bool ActivityWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                              const Reply& reply) {
    std::lock_guard g(lock_);
    Role& r = Of(role);
    switch (request.type) {
        case kQuestRequest:
            return OnQuest(r, request, reply);
        case kSignInRequest:
            return OnSignIn(r, request, reply);
        case kDegreeRequest:
            return OnDegree(r, request, reply);
        case kMonthRequest:
            return OnMonth(r, request, reply);
        case kStrengthRequest:
            return OnStrength(r, request, reply);
        case kEscortRequest:
            return OnEscort(r, request, reply);
        case kTreasureRequest:
            return OnTreasure(r, request, reply);
        case kFishingRequest:
            return OnFishing(r, request, reply);
        case kMarchRequest:
            return OnMarch(r, request, reply);
        case kCardRequest:
            return OnCards(r, request, reply);
        case kZodiacRequest:
            return OnZodiac(r, request, reply);
        case kFortuneRequest:
            return OnFortune(r, request, reply);
        case kSevenRequest:
            return OnSeven(r, request, reply);
        case kNewspaperRequest:
            return OnNewspaper(r, request, reply);
        case kHallRequest: {
            // Nothing in the request is used, but it still has to be readable.
            if (!ReadRequest<msg::ActivityRequest>(request)) return false;
            // Read anew for each request, since the hall keeps nothing per role. Only event dates
            // that begin with "Until " are moved; other texts stay as the file has them.
            auto hall = Read<msg::ListActivityResponse>("activity_hall.json");
            // A running event's last day lies ahead of today.
            if (const auto& events = hall->get_ListActivity())
                for (const auto& e : *events)
                    if (e && e->get_DateTime().value_or("").rfind("Until ", 0) == 0)
                        e->set_DateTime("Until " + DayAhead(kHallEventDaysLeft));
            reply({{kHallResponse, RecordBytes(*hall)}});
            return true;
        }
        case kChallengeRequest: {
            auto asked = ReadRequest<msg::ChallengeRequest>(request);
            if (!asked) return false;
            // The elite list (1) carries the games the main city's bar has no room for.
            auto all = Read<msg::ChallengeAllResponse>(
                asked->get_ReqType() == 1 ? "activity_games.json" : "activity_challenges.json");
            // The kind asked for is echoed, so the answer tells which list it carries. Any kind
            // other than 1 gets the challenges.
            all->set_RespType(asked->get_ReqType());
            reply({{kChallengeResponse, RecordBytes(*all)}});
            return true;
        }
        default:
            // Types without a case of their own go on to the wheel games, whose result decides
            // whether the request counts as handled.
            return OnWheelGames(r, request, reply);
    }
}

// Kind 0 asks for the list, kind 1 claims a quest. A claim is judged by the states in the stored
// hub, which were last fitted when the list was asked for.
bool ActivityWorld::OnQuest(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::ActivityQuestRequest>(request);
    if (!asked) return false;
    if (asked->get_ReqType() == 0) {
        r.hub->set_RespType(0);
        // Must come before the hub is turned into bytes, or the list would show the states of an
        // earlier level.
        FitLevels(r);
        reply({{kQuestResponse, RecordBytes(*r.hub)}});
        return true;
    }
    auto& quests = *r.hub->get_ActivityQuestMsgList();
    auto at = std::find_if(quests.begin(), quests.end(), [&](const auto& q) {
        return q->get_QuestID() == asked->get_QuestID() && q->get_QuestState() == 2;
    });
    // An unknown kind, an unknown quest and one that is not claimable all end in the same warning.
    if (asked->get_ReqType() != 1 || at == quests.end()) {
        reply({WarningRecord(kNothingToClaim)});
        return true;
    }
    // A claimed quest leaves the stored list, so claiming it a second time finds nothing and gets
    // the warning.
    quests.erase(at);
    msg::ActivityQuestResponse a;
    a.set_RespType(1);
    a.set_QuestID(asked->get_QuestID());
    reply({{kQuestResponse, RecordBytes(a)}});
    return true;
}

// Signs the current day of the hub's sign-in record. In its day map 0 is unsigned and 1 signed, so
// a second request for the same day is refused, as is any day other than the current one.
bool ActivityWorld::OnSignIn(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QianDaoRequest>(request);
    if (!asked) return false;
    auto& clock = *r.hub->get_QianDao();
    auto& days = *clock.get_DayStateMap();
    auto at = days.find(asked->get_Number());
    if (asked->get_ReqType() != 1 || asked->get_Number() != clock.get_CurrentDay() ||
        at == days.end() || at->second != 0) {
        reply({WarningRecord(kNotToday)});
        return true;
    }
    at->second = 1;
    // The addition is carried out as int, so the result is cast back to the field's width.
    clock.set_Times(static_cast<int8_t>(clock.get_Times() + 1));
    msg::ActivityQuestResponse a;
    // The answer shares its response type with the quest list and the quest claim; the kind tells
    // them apart: 0 list, 1 claim, 2 sign-in.
    a.set_RespType(2);
    a.set_QianDao(r.hub->get_QianDao());
    reply({{kQuestResponse, RecordBytes(a)}});
    return true;
}

// The stored daily record is itself the answer, so each granted request sends the full lists, and
// a single claim adds the box or row it changed.
bool ActivityWorld::OnDegree(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::ActiveDegreeRequest>(request);
    if (!asked) return false;
    auto& d = *r.daily;
    // The record lives on between requests. Without clearing these marks, the box or row of the
    // last claim would be sent again with the next answer.
    d.__isset.ActiveAwardResponse = false;
    d.__isset.activeMsgResponse = false;
    auto& boxes = *d.get_ActiveAwardList();
    // A box can be opened when it is still closed and the degree is at least what it requires: one
    // that requires 40 opens at exactly 40.
    auto reached = [&](const std::shared_ptr<msg::ActiveAwardResponse>& b) {
        return !b->get_Had_got() && b->get_Required_active() <= d.get_Active_degree();
    };
    // Takes back the trace kind that an earlier request may have left in the record.
    d.set_RespType(0);
    switch (asked->get_ReqType()) {
        case 0:
            break;
        case kTraceList:
            // The main city's trace panel asks for the whole list under a kind of its own.
            d.set_RespType(kTraceList);
            break;
        case 1: {
            auto at = std::find_if(boxes.begin(), boxes.end(), [&](const auto& b) {
                return b->get_Id() == asked->get_Quest_id();
            });
            // The end test comes first, so reached is not given an element that does not exist.
            if (at == boxes.end() || !reached(*at)) {
                reply({WarningRecord(kNothingToClaim)});
                return true;
            }
            (*at)->set_Had_got(true);
            d.set_ActiveAwardResponse(*at);
            break;
        }
        case 4: {
            auto& rows = *d.get_ActiveMsgResponseList();
            auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& a) {
                return a->get_Active_id() == asked->get_Quest_id() && a->get_State() == 2;
            });
            if (at == rows.end()) {
                reply({WarningRecord(kNothingToClaim)});
                return true;
            }
            (*at)->set_State(1);
            // The higher degree can bring boxes within reach, but does not open them; that takes a
            // request of kind 1 or 5. If an activity gave 10, a degree of 35 would become 45 and a
            // box requiring 40 could be claimed.
            d.set_Active_degree(d.get_Active_degree() + kActivityDegree);
            d.set_ActiveMsgResponse(*at);
            break;
        }
        case 5: {
            // Opens all boxes within reach at once. No single box is put in the answer, since the
            // full list already shows them, and a request that opens none gets the warning.
            bool any = false;
            for (auto& b : boxes)
                if (reached(b)) {
                    b->set_Had_got(true);
                    any = true;
                }
            if (!any) {
                reply({WarningRecord(kNothingToClaim)});
                return true;
            }
            break;
        }
        default:
            reply({WarningRecord(kNothingToClaim)});
            return true;
    }
    reply({{kDegreeResponse, RecordBytes(d)}});
    return true;
}

bool ActivityWorld::OnMonth(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::MonthQianDaoRequest>(request);
    if (!asked) return false;
    // Done before either kind is looked at, so a claim sent after midnight is judged by the new
    // day.
    FitMonth(r);
    if (asked->get_ReqType() == 0) {
        reply({{kMonthResponse, RecordBytes(*r.monthDays)}});
        return true;
    }
    auto& days = *r.monthDays->get_MonthQianDaoList();
    // After FitMonth only today can have state 1, so this refuses past and future days as well as
    // a second signing.
    auto at = std::find_if(days.begin(), days.end(), [&](const auto& day) {
        return day->get_Day() == asked->get_Day() && day->get_State() == 1;
    });
    if (asked->get_ReqType() != 1 || at == days.end()) {
        reply({WarningRecord(kNotToday)});
        return true;
    }
    (*at)->set_State(2);
    // Kept in step by hand, because the answer goes out before FitMonth counts again; that count
    // will reach the same number.
    r.monthDays->set_Times(r.monthDays->get_Times() + 1);
    msg::MonthQianDaoResponse a(1);
    a.set_Times(r.monthDays->get_Times());
    // Carries only the day just signed, while kind 0 sends the whole month.
    a.set_MonthQianDaoList(std::make_shared<std::vector<std::shared_ptr<msg::MonthQianDao>>>(
        std::vector<std::shared_ptr<msg::MonthQianDao>>{*at}));
    reply({{kMonthResponse, RecordBytes(a)}});
    return true;
}

// Kind 1 first claims a gift, moving it from state 2 to 1; each other kind just asks. Both are
// answered with the whole list, so a granted claim shows at once.
bool ActivityWorld::OnStrength(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::TimingStrengthRequest>(request);
    if (!asked) return false;
    if (asked->get_ReqType() == 1) {
        auto& gifts = *r.strength->get_ListStrength();
        auto at = std::find_if(gifts.begin(), gifts.end(), [&](const auto& s) {
            return s->get_Id() == asked->get_Id() && s->get_State() == 2;
        });
        if (at == gifts.end()) {
            reply({WarningRecord(kNothingToClaim)});
            return true;
        }
        (*at)->set_State(1);
    }
    reply({{kStrengthResponse, RecordBytes(*r.strength)}});
    return true;
}

// Serves the convoy map and its side requests by kind. Changes are made to the stored map record,
// while most answers are small records of their own that carry just what was asked for.
bool ActivityWorld::OnEscort(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_PlayerEscortRequest>(request);
    if (!asked) return false;
    // Builds a short answer from the two numbers alone. It does not touch the role, so a case that
    // changes the state has to store it as well.
    auto state = [](int32_t s, int32_t cooling) {
        msg::QX8_PlayerEscortResponse a(0);
        a.set_EscortState(s);
        a.set_CoolingTime(cooling);
        return RecordBytes(a);
    };
    switch (asked->get_ReqType()) {
        case 0:
            reply({{kEscortResponse, RecordBytes(*r.escort)}});
            return true;
        case 11: {
            // Leaving the map: its counts as they stand, and no convoys for a map that is gone.
            msg::QX8_PlayerEscortResponse a(0);
            a.set_EscortState(r.escort->get_EscortState());
            a.set_EscortCount(r.escort->get_EscortCount());
            a.set_AttackCount(r.escort->get_AttackCount());
            a.set_CoolingTime(r.escort->get_CoolingTime());
            reply({{kEscortResponse, RecordBytes(a)}});
            return true;
        }
        case 18: {
            // The own convoy has arrived: it leaves the map the world answers from then on.
            if (auto& list = r.escort->get_PlayerEscortTroopsList())
                list->erase(std::remove_if(list->begin(), list->end(),
                                           [](const auto& c) {
                                               // Removes only the player's own convoy; empty
                                               // entries fail the first test and stay in the list.
                                               return c && c->get_User_id() == LoginRoad::kUserId;
                                           }),
                            list->end());
            // Stored as well as answered, so a later request of kind 0 shows the same state and
            // cooling time.
            r.escort->set_EscortState(3);
            r.escort->set_CoolingTime(20);
            reply({{kEscortResponse, state(3, 20)}});
            return true;
        }
        case 19:
            r.escort->set_EscortState(0);
            r.escort->set_CoolingTime(0);
            reply({{kEscortResponse, state(0, 0)}});
            return true;
        case 1:
            // The pack: the own convoy with the goods on offer and its slots.
            if (auto own = OwnConvoy(r)) {
                msg::QX8_PlayerEscortResponse a(0);
                a.set_PlayerEscortTroops(own);
                reply({{kEscortResponse, RecordBytes(a)}});
                return true;
            }
            reply({WarningRecord("There is no convoy to prepare.")});
            return true;
        case 12: {
            auto own = OwnConvoy(r);
            // Needs both a convoy to load and a choice of troops; without either, nothing is
            // changed.
            if (!own || !asked->get_EscortTroops()) {
                reply({WarningRecord("There is no convoy to prepare.")});
                return true;
            }
            auto chosen = std::make_shared<std::vector<std::shared_ptr<msg::QX8_EscortTroops>>>();
            // Slots are taken in the map's order. An id of 0 is an empty slot, and an id not on
            // offer adds nothing: with 31 and 33 on offer, slots holding 31, 0 and 33 give two
            // troops.
            for (const auto& [slot, id] : *asked->get_EscortTroops())
                for (const auto& t : *r.escort->get_EscortTroopsList())
                    if (id != 0 && t->get_Id() == id) chosen->push_back(t);
            // Replaces the earlier choice instead of adding to it, so a request with fewer filled
            // slots takes troops off.
            own->set_EscortTroops(chosen);
            msg::QX8_PlayerEscortResponse a(0);
            a.set_PlayerEscortTroops(own);
            reply({{kEscortResponse, RecordBytes(a)}});
            return true;
        }
        // The id in the request is that of the convoy's owner, compared with each convoy's user
        // id.
        case 8:
            // A convoy's details.
            for (const auto& c : *r.escort->get_PlayerEscortTroopsList())
                if (c->get_User_id() == asked->get_Id()) {
                    msg::QX8_PlayerEscortResponse a(0);
                    a.set_PlayerEscortTroops(c);
                    reply({{kEscortResponse, RecordBytes(a)}});
                    return true;
                }
            reply({WarningRecord("That convoy is no longer on the map.")});
            return true;
        case 13: {
            // Fills in what both war reports have in common. The reports are fixed and built at
            // each request, so they do not depend on what the role's convoys did.
            auto report = [](int32_t id, int32_t type, int32_t user, const char* name,
                             const char* desc) {
                auto w = std::make_shared<msg::QX8_EscortWarReport>(id);
                w->set_Type(type);
                w->set_User_id(user);
                w->set_Troop_id(31);
                w->set_Fighting(4200);
                w->set_FightTroopsName(std::string(name));
                w->set_Desc(std::string(desc));
                return w;
            };
            // The plunder names the generals who fought in Iron Wen's vanguard.
            auto plunder =
                report(501, 0, 91002, "Vanguard", "Iron Wen's vanguard plundered your convoy.");
            auto fought =
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>();
            for (auto [instance, id, name] : {std::tuple{1, 10001, "Aldric Stoneward"},
                                              std::tuple{2, 10002, "Mirelle Vantor"}}) {
                auto g = std::make_shared<msg::QX8_GeneralResponse>(instance, id, name);
                g->set_Icon(id);
                fought->push_back(g);
            }
            plunder->set_FightList(fought);
            msg::QX8_PlayerEscortResponse a(0);
            a.set_EscortWarReportList(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_EscortWarReport>>>(
                    std::vector<std::shared_ptr<msg::QX8_EscortWarReport>>{
                        plunder, report(502, 2, 91001, "", "Your convoy reached the market.")}));
            reply({{kEscortResponse, RecordBytes(a)}});
            return true;
        }
        case 14:
            r.escort->set_EscortState(0);
            reply({{kEscortResponse, state(0, 0)}});
            return true;
        case 15: {
            // The user and troop ids are taken from the request as they come; the map is not
            // searched for them.
            auto tomb = std::make_shared<msg::QX8_EscortTomb>(
                std::string("A troop of this convoy fell here."));
            tomb->set_User_id(asked->get_Id());
            tomb->set_Troop_id(asked->get_TroopId());
            msg::QX8_PlayerEscortResponse a(0);
            a.set_Tomb(tomb);
            reply({{kEscortResponse, RecordBytes(a)}});
            return true;
        }
        default:
            // Hands over the request already read, so the remaining kinds need no second parse.
            return OnEscortMore(r, *asked, reply);
    }
}

}  // namespace qx::devserver
