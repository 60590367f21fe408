/*
 * Holds the table of request builder calls with the message type, record class and fields expected
 * of each, plus the text form in which expected and actual fields are compared. SetFields turns a
 * record into a map of field name to text, ParseFields turns a row's field text into the same kind
 * of map, and CompareFields reports where the two differ. Render, RenderRecord and SetFields call
 * each other, so a nested record is printed by the same rules as the outer one. Rows naming client
 * details match only once RequestFixture::SetUp has filled SDKInfo and the application version.
 */
#include "RequestRows.h"

#include <sstream>

#include "protocol/CustomizeGiftInfoAward.h"
#include "protocol/DataCollectionRequest.h"
#include "protocol/UseSkill.h"
#include "requests/RequestFactory.h"
#include "thrift/Members.h"
#include "thrift/RecordInfo.h"

namespace qx::requests::testing {
namespace RF = qx::RequestFactory;
namespace M = com::tolvo::messages;

// The parameter is spelled as an initializer_list because make_shared cannot deduce a bare braced
// list, so a row can write List32({11, 12}). The values are copied into a new vector on each call,
// and nothing refers to the caller's temporary list afterwards. An empty list gives a non-null
// pointer to an empty vector, which is not the same argument as a null pointer.
std::shared_ptr<std::vector<int32_t>> List32(std::initializer_list<int32_t> values) {
    return std::make_shared<std::vector<int32_t>>(values);
}
// Counterpart of List32 for 64-bit ids. The separate function matters for values such as
// 5000000006, which exceeds the 32-bit maximum of 2147483647: inside List32's braces that literal
// would be a narrowing conversion and would not compile.
std::shared_ptr<std::vector<int64_t>> List64(std::initializer_list<int64_t> values) {
    return std::make_shared<std::vector<int64_t>>(values);
}
// Builds a shared map from key and value pairs; Map32({{51, 52}}) is later printed as {51:52}. The
// calls in this table pass one pair each, so the expected texts do not depend on the order in
// which OrderedMap walks its entries. A row with several pairs would have to list them in that
// order.
std::shared_ptr<OrderedMap<int32_t, int32_t>> Map32(
    std::initializer_list<std::pair<int32_t, int32_t>> values) {
    auto map = std::make_shared<OrderedMap<int32_t, int32_t>>();
    for (const auto& [k, v] : values) map->insert_or_assign(k, v);
    return map;
}
// Builds a map with one outer key whose value is a map with one inner pair. NestedMap(31, 32, 33)
// is printed as {31:{32:33}}, so the three different numbers show at which level each one arrived.
std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>> NestedMap(
    int32_t key, int32_t innerKey, int32_t value) {
    auto map =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>();
    // The outer braces form the list of pairs and the inner braces form the single pair. Map32
    // allocates the inner map, and the outer map then holds it through its shared pointer.
    map->insert_or_assign(key, Map32({{innerKey, value}}));
    return map;
}
// Builds a map with one key whose value is a list: ListMap(31, {32, 33}) is printed as
// {31:[32,33]}. The square brackets tell this shape apart from NestedMap's, where the inner value
// is a map in curly brackets.
std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>> ListMap(
    int32_t key, std::initializer_list<int32_t> values) {
    auto map = std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>();
    map->insert_or_assign(key, List32(values));
    return map;
}

namespace {
// Builds the list argument of the SendDungeonRequest row. Both fields go through their setters,
// and the row expects both to be reported as set: Skills(81, 82) is printed as
// [(Role_instance_id=81,Skill_id=82)].
std::shared_ptr<std::vector<std::shared_ptr<M::UseSkill>>> Skills(int32_t role, int32_t skill) {
    auto use = std::make_shared<M::UseSkill>();
    use->set_Role_instance_id(role);
    use->set_Skill_id(skill);
    // This is the vector's count-and-value constructor: one element, a copy of the shared pointer.
    // Raising the count would repeat the same UseSkill object rather than create separate ones, so
    // a change to one entry would appear in all of them.
    return std::make_shared<std::vector<std::shared_ptr<M::UseSkill>>>(1, use);
}
// Maps one key to a record on which no setter has been called. The record has no set fields, so it
// is printed as an empty pair of parentheses, and Awards(41) becomes {41:()}. The row therefore
// checks that the entry and its key arrive, not any content of the award.
std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<M::CustomizeGiftInfoAward>>> Awards(
    int32_t key) {
    auto map = std::make_shared<OrderedMap<int32_t, std::shared_ptr<M::CustomizeGiftInfoAward>>>();
    map->insert_or_assign(key, std::make_shared<M::CustomizeGiftInfoAward>());
    return map;
}

std::string Render(const thrift::ValueRef& value);

// Prints a nested record as its set fields in parentheses. The fields come from SetFields, whose
// std::map sorts them by name, so the order here is alphabetical by character code and not the
// order of declaration or of the setter calls. Expected texts for nested records have to follow
// that order, whereas the top-level fields of a row may be written in any order because they are
// compared by name.
std::string RenderRecord(thrift::Record& record) {
    std::string out = "(";
    bool first = true;
    for (const auto& [name, text] : SetFields(record)) {
        out.append(first ? "" : ",").append(name).append("=").append(text);
        first = false;
    }
    return out + ")";
}

// Turns one value into compact text by recursing through containers and records. Nothing here adds
// a space, which matters because ParseFields splits a row's text at whitespace. Strings are copied
// out raw, without quotes or escapes, so a string value that contains a space could not be written
// as an expected value in a row.
std::string Render(const thrift::ValueRef& value) {
    using thrift::Kind;
    const auto& type = value.Type();
    // The null test has to come before the switch, because the Struct case dereferences GetRecord
    // without a check of its own. Not every type needs to supply isNull, so its presence is tested
    // before it is called. A value reported as null prints null, while a container that exists but
    // has no elements prints [] or {}.
    if (type.isNull && type.isNull(value.Slot())) return "null";
    switch (value.GetKind()) {
        case Kind::String:
        case Kind::Binary: {
            // Text is read through a pointer that is checked again here, so a missing string
            // prints null instead of being dereferenced. An empty string that does exist prints as
            // nothing, which gives the field an empty value in the map.
            const std::string* text = value.Text();
            return text ? *text : "null";
        }
        case Kind::Struct:
            return RenderRecord(*value.GetRecord());
        case Kind::List:
        case Kind::Set:
        case Kind::Map: {
            // Lists and sets share the square brackets and maps take the curly ones, so the text
            // does not tell a list from a set. The kind is read once and used for both the opening
            // and the closing bracket, which keeps them matched.
            const bool map = value.GetKind() == Kind::Map;
            std::string out = map ? "{" : "[";
            bool first = true;
            // The callback gets a key pointer as well as the element, and a null key means there
            // is none to print. The list {41, 42} becomes [41,42] and the map entry 41 to 42
            // becomes {41:42}. Keys and elements both go back through Render, which is how a map
            // of maps reaches {41:{42:43}}. The flag first is captured by reference, so it carries
            // over from one element to the next and puts commas only between elements.
            value.ForEach([&](const thrift::ValueRef* key, const thrift::ValueRef& element) {
                out += first ? "" : ",";
                if (key) out += Render(*key) + ":";
                out += Render(element);
                first = false;
            });
            return out + (map ? "}" : "]");
        }
        default:
            // The condition tests whether an integer is present, not whether it is nonzero, so a
            // zero still prints 0, as in IsFull=0. Integers are tried before floating point. A
            // floating-point value goes through std::to_string, which writes six decimals: 0.5
            // prints as 0.500000, and an expected text must spell it that way. A value that offers
            // neither prints a question mark.
            if (auto integer = value.Integer()) return std::to_string(*integer);
            if (auto real = value.Double()) return std::to_string(*real);
            return "?";
    }
}
}  // namespace

// Walks the field table from the record's info and keeps the fields that report themselves as set,
// keyed by property name. Being set is separate from the value: a field set to zero still gets an
// entry, as with Bet_user_server_id=0 in the first SendKingsFightRequest row, while an unset field
// gets none. RequestFixture::WireFields returns this same map for a record read back from a frame,
// so its result can be given directly to CompareFields.
std::map<std::string, std::string> SetFields(thrift::Record& record) {
    std::map<std::string, std::string> out;
    const auto& info = record.GetInfo();
    for (size_t i = 0; i < info.fieldCount; ++i) {
        const auto& field = info.fields[i];
        // Skipping before Render keeps defaults out of the map. Without this test each field of
        // the class would appear, and CompareFields would report those the row does not list.
        if (!field.IsSet(record)) continue;
        out[field.propertyName] = Render(thrift::ValueRef(record, field));
    }
    return out;
}

// Reads a row's field text into the form SetFields produces. Words are separated by whitespace,
// and any run of it counts as one separator, so empty text gives an empty map. Long rows are
// written as several adjacent string literals that the compiler joins, so each piece needs a space
// at its end; without it the last field of one piece and the first of the next would merge into
// one word.
std::map<std::string, std::string> ParseFields(const std::string& text) {
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        const auto eq = word.find('=');
        // Only the first equals sign separates name from value, so nested records keep theirs:
        // UseSkillList=[(Role_instance_id=81,Skill_id=82)] gives the name UseSkillList and
        // everything after the first sign as its value. A word without an equals sign becomes a
        // name with an empty value, because substr(0, npos) returns the whole word. If a name
        // occurs twice, the later value replaces the earlier one.
        out[word.substr(0, eq)] = eq == std::string::npos ? "" : word.substr(eq + 1);
    }
    return out;
}

// Returns an empty string when the maps agree, and otherwise one entry per difference, so a test
// can check for emptiness and print the result as its message. With ReqType=-1 and Id=2007
// expected but ReqType=-1 and Num=5 found, the result reads: Id unset (want 2007); Num=5 set;.
// Values are compared as text, so both sides must use Render's spelling.
std::string CompareFields(const std::map<std::string, std::string>& expected,
                          const std::map<std::string, std::string>& actual) {
    std::ostringstream diff;
    for (const auto& [name, value] : expected) {
        auto it = actual.find(name);
        // Presence is tested before the value, so the wildcard * still requires the field to be
        // set. LoginType=* in the login row accepts any value but fails if the builder leaves
        // LoginType unset. The order also protects the later branch, which reads through the
        // iterator and must not do so at the end of the map.
        if (it == actual.end())
            diff << " " << name << " unset (want " << value << ");";
        else if (value != "*" && it->second != value)
            diff << " " << name << "=" << it->second << " (want " << value << ");";
    }
    // The second pass goes the other way and catches fields that were set although the row does
    // not name them. Without it a builder could fill an extra field unnoticed. It also makes
    // leaving a field out of a row a statement that the field must stay unset: SendDungeonRequest
    // passes true as its fourth argument, and no field in the row carries it.
    for (const auto& [name, value] : actual)
        if (!expected.count(name)) diff << " " << name << "=" << value << " set;";
    return diff.str();
}

// The label, the type, the record class, the call's arguments and the fields of one builder.
#define ROW(builder, type, record, args, fields)                  \
    BuilderRow {                                                  \
#builder, type, #record, [] { RF::builder args; }, fields \
    }

// The table is built on the first call and lives until the program ends, so the returned reference
// and the rows stay valid. Building it queues nothing: each row stores a lambda, and its builder
// runs only when that lambda is invoked. The arguments are evaluated at that point too, so each
// invocation gets new lists and maps. Since a lambda queues its request in the shared NetMgr, the
// queue should be drained before the next row is run.
const std::vector<BuilderRow>& AllRows() {
    // Argument values usually encode their position, so swapped or dropped arguments show in the
    // comparison: 2007 is second, -3007 third, s4 fourth, and a list in fourth place holds 41 and
    // 42. Wide ids such as 5000000002 do not fit in 32 bits; cut to that width it would print
    // 705032706. Arguments stay in their own parentheses so that ROW takes them as one macro
    // argument despite the commas. Some expected values are not passed in: SendFightReplayRequest
    // expects ReqType=17, and Publisher=77 comes from the fixture.
    static const std::vector<BuilderRow> rows = {
        // ---- login, session, player and social
        ROW(GetLoginRequest, 5, LoginRequest,
            (-1, std::string("s2"), std::string("s3"), std::string("s4")),
            "ReqType=-1 UserName=s2 Password=s3 NewPassword=s4 Publisher=77 Client_type=12 "
            "Client_version=9.8.7 LoginType=* Version=* PackageName=pkg.test Language=*"),
        ROW(SendEmailRequest, 5, LoginRequest, (std::string("s1")), "ReqType=6 Email=s1"),
        ROW(SendServerRequest, 4, ServerRequest, (-1, 2007, -3007),
            "ReqType=-1 Server_id=2007 User_id=-3007"),
        ROW(SendEnterGameRequest, 6, EnterGameRequest, (),
            "GeneralVersion=2 ClientType=12 Client_version=9.8.7"),
        ROW(sendExitGameRequest, 9, ExitGameRequest, (List32({11, 12})), "AwardList=[11,12]"),
        ROW(sendActivationCodesRequest, 85, ActivationCodesRequest, (-1, std::string("s2")),
            "ReqType=-1 ActivationCodes=s2"),
        ROW(SendPushRequest, 131, PushRequest, (-1, std::string("s2"), -3007, -4),
            "ReqType=-1 Cid=s2 Push_id=-3007 State=-4"),
        ROW(SendDownloadRequest, 130, DownloadRequest, (-1), "ReqType=-1"),
        ROW(sendConfirmmationRequest, 27, ConfirmmationRequest, (-1, false, -3007),
            "ReqType=-1 Ischecked=0 TargetID=-3007"),
        ROW(SendCDTimeRequest, 28, CDTimeRequest, (-1, 2007), "ReqType=-1 Id=2007"),
        ROW(GetQuestRequest, 38, QuestRequest, (-1, 2007, -3007),
            "ReqType=-1 QuestType=2007 QuestID=-3007"),
        ROW(SendOprationRequest, 48, OprationRequest, (-1, 2007, -3007, 4007, true),
            "ReqType=-1 Opration_id=2007 Id=-3007 General_id=4007 IsSuccess=1"),
        ROW(SendServiceProblemRequest, 56, ServiceProblemRequest, (-1, -2, std::string("s3")),
            "ReqType=-1 ProplemType=-2 Problem_desc=s3"),
        ROW(SendFunctionStrongRequest, 145, FunctionStrongRequest, (-1), "ReqType=-1"),
        ROW(SendOprationNotifyRequest, 195, OprationNotifyRequest, (-1, 2007, -3),
            "ReqType=-1 Id=2007 Type=-3"),
        ROW(GetPackageOperation, 12, QX8_PlayerBagRequest, (-1, 2007, -3007, 4007, -5007),
            "ReqType=-1 General_id=2007 Instance_id=-3007 Index=4007 Num=-5007"),
        ROW(GetPlayerCityRequest, 24, PlayerCityRequest, (-1, -2), "ReqType=-1 ConstructType=-2"),
        ROW(SendQueryPlayerDetailRequest, 72, QueryPlayerDetailRequest,
            (-1, 2007, -3007, -4, 5000000005LL, -6),
            "ReqType=-1 User_id=2007 GeneralId=-3007 Embattle_type=-4 User_id_long=5000000005 "
            "GeneralType=-6"),
        ROW(SendQX8_PlayerUpdateRequest, 176, QX8_PlayerUpdateRequest,
            (-1, std::string("s2"), -3007), "ReqType=-1 UserName=s2 Icon=-3007"),
        ROW(SendQX8_playerUpdateNotifyRequest, 180, QX8_playerUpdateNotifyRequest, (-1),
            "ReqType=-1"),
        ROW(SendQX8_PlayerPrestigeRequest, 181, QX8_PlayerPrestigeRequest, (-1, false),
            "ReqType=-1 IsFull=0"),
        ROW(SendQX8_PlayerMarchRequest, 214, QX8_PlayerMarchRequest, (-1), "ReqType=-1"),
        ROW(SendQX8_PlayerRealRequest, 243, QX8_PlayerRealRequest,
            (-1, 2007, std::string("s3"), std::string("s4")),
            "ReqType=-1 Award_id=2007 Name=s3 IdCard=s4"),
        ROW(SendShortMsgRequest, 49, ShortMsgRequest,
            (-1, 5000000002LL, -3, false, std::string("s5"), std::string("s6"), -7,
             std::string("s8"), -9007),
            "ReqType=-1 MsgID=5000000002 MsgType=-3 Ok_or_cancel=0 UserName=s5 Content=s6 "
            "List_type=-7 Title=s8 User_id=-9007"),
        ROW(sendChatRequest, 63, ChatRequest, (-1, std::string("s2"), std::string("s3"), 4007),
            "ChatType=-1 NickName=s2 Content=s3 Msg_id=4007"),
        ROW(SendFriendsRequest, 73, FriendsRequest,
            (-1, 2007, std::string("s3"), std::string("s4"), -5, List32({61, 62})),
            "ReqType=-1 User_id=2007 UserName=s3 ChatMsg=s4 FriendType=-5 User_id_list=[61,62]"),
        ROW(SendQX8_OpenPlatformRequest, 238, QX8_OpenPlatformRequest, (-1, 2007),
            "ReqType=-1 PlatformId=2007"),
        ROW(SendQX8_PlayerBigFunRequest, 244, QX8_PlayerBigFunRequest, (-1, 2007, -3007),
            "ReqType=-1 BigFunType=2007 Id=-3007"),
        ROW(SendQX8_QQHallRequest, 245, QX8_QQHallRequest, (-1, 2007, -3007),
            "ReqType=-1 HallID=2007 ButtonID=-3007"),
        // ---- battles, campaigns, generals and heirs
        ROW(sendInquiresFightRequest, 23, PlayerFightRerunRequest, (-1007, -2),
            "Fight_id=-1007 Rerun_type=-2"),
        ROW(SendBossFightRequest, 46, WorldBossFightRequest, (-1, -2), "ReqType=-1 Activity_id=-2"),
        ROW(SendDungeonRequest, 98, RpgDungeonRequest,
            (-1, 2007, -3007, true, -5, false, -7007, Skills(81, 82)),
            "ReqType=-1 Skill_id=2007 Action_id=-3007 Wave_times=-5 Success=0 "
            "Role_instance_id=-7007 "
            "UseSkillList=[(Role_instance_id=81,Skill_id=82)]"),
        ROW(SendFightReplayRequest, 98, RpgDungeonRequest, (5000000001LL, -2),
            "ReqType=17 Fight_id=5000000001 Wave_times=-2"),
        ROW(SendNewPlayerEmbattleRequest, 110, NewPlayerEmbattleRequest,
            (-1, 2007, -3007, std::string("s4"), Map32({{51, 52}}), Map32({{61, 62}}),
             Map32({{71, 72}}), Map32({{81, 82}})),
            "ReqType=-1 Embattle_type=2007 Sequence_id=-3007 Sequence_name=s4 General_site={51:52} "
            "General_site2={61:62} General_site3={71:72} General_site4={81:82}"),
        ROW(SendQX8_FormationRequset, 204, QX8_FormationRequset, (-1, 2007, ListMap(31, {32, 33})),
            "ReqType=-1 Id=2007 GenrealMap={31:[32,33]}"),
        ROW(SendFamousGeneralRequest, 165, FamousGeneralRequest, (-1, 2007, -3007, 4007, -5007),
            "ReqType=-1 General_id=2007 Parent_general_id=-3007 Award_id=4007 Clear_up_time=-5007"),
        ROW(Send_GeneralOneVsOneRequest, 169, GeneralOneVsOneRequest,
            (-1, 2007, -3007, List32({41, 42}), -5007, -6),
            "ReqType=-1 General_id=2007 Parent_general_id=-3007 StrategyList=[41,42] "
            "Clear_up_time=-5007 Strategy_type=-6"),
        ROW(Send_QX8_DungeonTrialsRequest, 170, QX8_DungeonTrialsRequest, (-1, 2007, -3007),
            "ReqType=-1 Trials_id=2007 General_id=-3007"),
        ROW(Send_QX8_MagicCaveRequest, 173, MagicCaveRequest, (-1, 2007, -3007, 4007, -5007),
            "ReqType=-1 Dungeon_general_id=2007 Dungeon_map_id=-3007 Clear_up_time=4007 "
            "Quest_id=-5007"),
        ROW(SendQX8_BiographiesEventRequest, 182, QX8_BiographiesEventRequest, (-1, 2007),
            "ReqType=-1 EventId=2007"),
        ROW(SendQX8_HuarongRoadRequest, 200, QX8_HuarongRoadRequest, (-1, 2007, -3007),
            "ReqType=-1 Id=2007 AllyUserId=-3007"),
        ROW(SendQX8_ExpeditionRequset, 202, QX8_ExpeditionRequset, (-1, 2007),
            "ReqType=-1 DungeonId=2007"),
        ROW(SendQX8_DungeonEliteTrialRequest, 217, QX8_DungeonEliteTrialRequest, (-1, 2007, -3007),
            "ReqType=-1 Map_id=2007 Id=-3007"),
        ROW(SendQX8_ChimenRequest, 230, QX8_MedalRequest, (230, -2, -3007, 4007),
            "ReqType=-2 ChimenId=-3007 Id=4007"),
        ROW(SendQX8_ChimenRequest, 212, QX8_ChimenRequest, (212, -2, -3007, 4007),
            "ReqType=-2 ChimenId=-3007 Id=4007"),
        ROW(SendPlayerWeaponRequest, 106, PlayerWeaponRequest, (-1, 2007, -3007, -4, -5007, 6007),
            "ReqType=-1 General_id=2007 Instance_id=-3007 Index=-4 Weapon_id=-5007 Num=6007"),
        ROW(SendNewGeneralRequest, 107, NewGeneralRequest,
            (-1, 2007, -3007, std::string("s4"), -5007),
            "ReqType=-1 Id=2007 General_id=-3007 Content=s4 Page=-5007"),
        ROW(SendPlayerGetGeneralSkillRquest, 150, QX8_GeneralSkillRequest, (-1, 2007, -3007, 4007),
            "ReqType=-1 General_id=2007 Skill_id=-3007 Levels=4007"),
        ROW(SendGeneralOfficialRequest, 151, QX8_GeneralOfficialRequest, (-1, 2007),
            "ReqType=-1 General_id=2007"),
        ROW(SendGeneralStarRequest, 152, QX8_GeneralAdvanceRequest, (-1, 2007, -3),
            "ReqType=-1 General_id=2007 IsUse=-3"),
        ROW(SendQX8GeneralFetterRequest, 153, QX8_GeneralFetterRequest, (-1, 2007, -3007),
            "ReqType=-1 General_id=2007 Fetter_id=-3007"),
        ROW(SendQX8GeneralSoulRequest, 154, QX8_GeneralSoulRequest, (-1, 2007, -3007),
            "ReqType=-1 General_id=2007 Skill_id=-3007"),
        ROW(SendQX8_GeneralCategoryRequest, 156, QX8_GeneralCategoryRequest,
            (-1, 2007, -3007, 4007),
            "ReqType=-1 General_id=2007 Category_id=-3007 Category_effect_id=4007"),
        ROW(SendQX8_GeneralAwakenRequest, 188, QX8_GeneralAwakenRequest, (-1, 2007),
            "ReqType=-1 General_id=2007"),
        ROW(SendQX8_GeneralHexagramRequest, 211, QX8_GeneralHexagramRequest, (-1, 2007, -3, 4007),
            "ReqType=-1 GeneralId=2007 Type=-3 Instance_id=4007"),
        ROW(SendQX8_GeneralSwapRequest, 216, QX8_GeneralSwapRequest, (-1, 2007, -3007),
            "ReqType=-1 Id=2007 SwapId=-3007"),
        ROW(SendQX8_GenralMedalRequest, 219, QX8_GenralMedalRequest, (-1, 2007),
            "ReqType=-1 General_id=2007"),
        ROW(SendQX8_GeneralGrowthLineRequest, 229, QX8_GeneralGrowthLineRequest,
            (-1, 2007, -3007, 4007), "ReqType=-1 General_id=2007 GrowthLineId=-3007 Skill_id=4007"),
        ROW(SendQX8_GeneralMasteryRequest, 241, QX8_GeneralMasteryRequest, (-1, 2007),
            "ReqType=-1 General_id=2007"),
        ROW(SendQX8_GeneralRankingRequest, 246, QX8_GeneralRankingRequest, (-1, 2007),
            "ReqType=-1 Race_type=2007"),
        ROW(Send_Visit_Request, 160, QX8_GeneralVisitRequest, (-1, 2007, -3007, 4007, true),
            "ReqType=-1 Dungeon_id=2007 Visit_num=-3007 General_id=4007 Yijian_visit=1"),
        ROW(Send_QX8_GeneralLotteryRequest, 172, QX8_GeneralLotteryRequest, (-1, 2007, -3007, 4007),
            "ReqType=-1 Lottery_type=2007 Lottery_num=-3007 Dungeon_id=4007"),
        ROW(SendQX8_FamilyRequest, 231, QX8_FamilyRequest, (-1, 2007, -3007),
            "ReqType=-1 Id=2007 Index=-3007"),
        ROW(SendQX8_ChildrenRequest, 232, QX8_ChildrenRequest,
            (-1, 2007, -3007, 4007, std::string("s5"), ListMap(61, {62, 63})),
            "ReqType=-1 Children_id=2007 General_id=-3007 Index=4007 ChildrenName=s5 "
            "GeneralSkillList={61:[62,63]}"),
        ROW(SendQX8_ChildrenBanditRequest, 233, QX8_ChildrenBanditRequest,
            (-1, 2007, List32({31, 32})), "ReqType=-1 Id=2007 Children_ids=[31,32]"),
        ROW(SendQX8_ChildrenSuitRequest, 239, QX8_ChildrenSuitRequest, (-1, 2007, -3007),
            "ReqType=-1 GeneralId=2007 Instance_id=-3007"),
        ROW(SendQX8_ChildrenSuitBattleRequest, 240, QX8_ChildrenSuitBattleRequest,
            (-1, 2007, -3007), "ReqType=-1 Map_id=2007 Battle_id=-3007"),
        // ---- city, alliance, clan, country and tournaments
        ROW(Send_QX8_DungeonRequest, 158, QX8_DungeonRequest,
            (-1, 2007, -3007, 4007, -5007, 6007, -7007, 8007, -9007),
            "ReqType=-1 Dungeon_id=2007 Dungeon_map_id=-3007 Dungeon_general_id=4007 Num=-5007 "
            "Build_id=6007 Buff_id=-7007 User_id=8007 General_id=-9007"),
        ROW(Send_Ally_Request, 161, QX8_DungeonAllyRequest, (-1, 2007, -3007, std::string("s4")),
            "ReqType=-1 Dungeon_id=2007 User_id=-3007 Ally_msg=s4"),
        ROW(SendQX8_DungeonAllyAfkRequest, 174, QX8_DungeonAllyAfkRequest, (-1, 2007, -3007),
            "ReqType=-1 User_id=2007 Id=-3007"),
        ROW(SendQX8_TradeCaravanRequest, 177, QX8_TradeCaravanRequest, (-1, 2007, -3007),
            "ReqType=-1 Dungeon_id=2007 User_id=-3007"),
        ROW(SendQX8_BuildFunctionRequest, 185, QX8_BuildFunctionRequest, (-1, 2007, -3007, 4007),
            "ReqType=-1 Dungeon_id=2007 Build_id=-3007 Build_type=4007"),
        ROW(SendQX8_DungeonInfoRequest, 196, QX8_DungeonInfoRequest, (-1, 2007),
            "ReqType=-1 Dungeon_id=2007"),
        ROW(SendQX8_BonfireBarbecueRequest, 215, QX8_BonfireBarbecueRequest,
            (-1, 2007, -3007, 4007), "ReqType=-1 AllyUserId=2007 Dungeon_id=-3007 Id=4007"),
        ROW(SendQX8_HunsRequest, 220, QX8_HunsRequest, (-1, 2007), "ReqType=-1 Id=2007"),
        ROW(SendQX8_ClanFightBarbariansRequest, 222, QX8_ClanFightBarbariansRequest,
            (-1, 2007, -3007, List32({41, 42}), -5007, 6007),
            "ReqType=-1 DungeonId=2007 InstanceId=-3007 TroopsIdList=[41,42] "
            "Dungeon_build_id=-5007 "
            "UserId=6007"),
        ROW(SendQX8_AnnihilateRobberRequest, 228, QX8_AnnihilateRobberRequest,
            (-1, 2007, -3007, 5000000004LL),
            "ReqType=-1 DungeonId=2007 UserId=-3007 Fight_id=5000000004"),
        ROW(SendQX8_PlayerEscortRequest, 248, QX8_PlayerEscortRequest,
            (-1, 2007, NestedMap(31, 32, 33), Map32({{41, 42}}), -5007, 6007),
            "ReqType=-1 Id=2007 GeneralTroops={31:{32:33}} EscortTroops={41:42} TroopId=-5007 "
            "Report_id=6007"),
        ROW(SendClanRequest, 92, ClanRequest,
            (-1, 2007, std::string("s3"), std::string("s4"), -5007, 6007, -7),
            "ReqType=-1 Clan_id=2007 User_name=s3 Notice=s4 Donate_money=-5007 Donate_gold=6007 "
            "Donate_type=-7"),
        ROW(SendClanRankingRequest, 93, ClanRankingRequest, (-1, 2007, -3007),
            "ReqType=-1 Clan_id=2007 Clan_ranking_id=-3007"),
        ROW(SendQX8_ClanFightRequest, 189, QX8_ClanFightRequest,
            (-1, 2007, -3007, NestedMap(41, 42, 43), List32({51, 52}), 6007, -7007, 8007, -9007),
            "ReqType=-1 Point_id=2007 TroopsId=-3007 General_site={41:{42:43}} "
            "TroopsIdList=[51,52] "
            "Quest_id=6007 Clan_id=-7007 UserId=8007 DonateForcesNum=-9007"),
        ROW(SendQX8_ClanCabinetRequest, 193, QX8_ClanCabinetRequest, (-1, 2007, -3, -4),
            "ReqType=-1 User_id=2007 ClanId=-3 Index=-4"),
        ROW(SendQX8_ClanFightCopyRequest, 209, QX8_ClanFightCopyRequest,
            (-1, 2007, -3007, 4007, List32({51, 52})),
            "ReqType=-1 InstanceId=2007 User_id=-3007 CopyId=4007 TroopsIdList=[51,52]"),
        ROW(SendQX8_ClanPointOfficialRequest, 225, QX8_ClanPointOfficialRequest,
            (-1, 2007, -3007, 4007, -5007),
            "ReqType=-1 Point_id=2007 UserId=-3007 Index=4007 Replace_userId=-5007"),
        ROW(SendQX8_ClanFightGarrisonRequest, 227, QX8_ClanFightGarrisonRequest,
            (-1, 2007, -3007, List32({41, 42})),
            "ReqType=-1 Point_id=2007 UserId=-3007 TroopsList=[41,42]"),
        ROW(SendKingsFightRequest, 82, KingsFightRequest, (-1, 2007, -3007, 4007, -5),
            "ReqType=-1 Against_id=2007 Bet_user_id=-3007 Bet_money=4007 Bet_user_server_id=0"),
        ROW(SendKingsFightRequest, 80, KingsFightRequest, (-1, 2007, -3007, 4007, 0, 6007),
            "ReqType=-1 Against_id=2007 Bet_user_id=-3007 Bet_money=4007 Bet_user_server_id=6007"),
        ROW(SendQX8_KingsFightRequest, 80, KingsFightRequest,
            (-1, 2007, -3007, 4007, -5007, 6007, NestedMap(71, 72, 73)),
            "ReqType=-1 GroupId=2007 Against_id=-3007 Bet_user_id=4007 Bet_money=-5007 "
            "Bet_user_server_id=6007 GeneralFormation={71:{72:73}}"),
        ROW(SendTopRequest, 83, TopRequest, (-1, -2), "ReqType=-1 Worship_type=-2"),
        ROW(SendNewCrossServerKingsFightRequest, 97, NewCrossServerKingsFightRequest,
            (-1, 2007, 5000000003LL, 5000000004LL, -5007, List64({5000000006LL}), -7007),
            "ReqType=-1 User_id=2007 User_id2=5000000003 Fight_id=5000000004 "
            "FightPlayerList=[5000000006] "
            "Check=-7007"),
        ROW(SendNewCrossServerKingsFightRequest16, 97, NewCrossServerKingsFightRequest,
            (-1, 2007, -3007, 4007, 5000000005LL, 6007),
            "ReqType=-1 War_zone=2007 Fight_id=-3007 Against_id=4007 Bet_user_id=5000000005 "
            "Bet_money=6007"),
        ROW(SendQX8_WorldDungeonPVPRequest, 178, QX8_WorldDungeonPVPRequest,
            (-1, 2007, -3007, 4007, true),
            "ReqType=-1 Dungeon_id=2007 User_id=-3007 Target_user_ranking=4007 Thank=1"),
        ROW(SendQX8_CompareRequest, 187, QX8_CompareRequest, (-1, 2007, -3007, 4007, -5007, -6),
            "ReqType=-1 Target_user_id=2007 Self_general_id=-3007 Target_general_id=4007 "
            "Attacker_user_id=-5007 GeneralType=-6"),
        ROW(SendQX8_RaceRankingRequest, 191, QX8_RaceRankingRequest, (-1, -2),
            "ReqType=-1 Race_type=-2"),
        ROW(SendQX8_CrossServiceFightRequest, 210, QX8_CrossServiceFightRequest,
            (-1, NestedMap(21, 22, 23), -3, -4, 5000000005LL, 6007, -7007, 8007, -9007),
            "ReqType=-1 GenrealMap={21:{22:23}} ReplaceFormationIndex=-3 RankingType=-4 "
            "Fight_id=5000000005 UserId=6007 GroupId=-7007 Against_id=8007 WarZone=-9007"),
        ROW(SendQX8_CrossServiceLadderRequest, 218, QX8_CrossServiceLadderRequest,
            (-1, 2007, -3007, 4007, std::string("s5"), 5000000006LL, -7),
            "ReqType=-1 LayerNum=2007 Ranking_id=-3007 User_id=4007 LeavingMsg=s5 "
            "Fight_id=5000000006 "
            "LadderType=-7"),
        ROW(SendQX8_LuoyangFightRequest, 247, QX8_LuoyangFightRequest,
            (-1, 2007, -3007, NestedMap(41, 42, 43), List32({51, 52}), std::string("s6"), -7007,
             8007, -9007, 5000000010LL),
            "ReqType=-1 Point_id=2007 TroopsId=-3007 General_site={41:{42:43}} "
            "TroopsIdList=[51,52] "
            "Content=s6 InstanceId=-7007 TargetTroopsId=8007 TargetUserId=-9007 "
            "Fight_id=5000000010"),
        // ---- items, gear, shops and recharge
        ROW(SendAwardMenuRequest, 52, AwardMenuRequest, (-1), "Award_type=-1"),
        ROW(SendQX8_FindRequest, 155, QX8_FindRequest, (-1, 2007), "ReqType=-1 Id=2007"),
        ROW(SendQX8_OpenPackageRequest, 184, QX8_OpenPackageRequest,
            (-1, 2007, -3007, 4007, -5007, -6),
            "ReqType=-1 ItemId=2007 ItemNumber=-3007 OrginItemId=4007 Index=-5007 Type=-6"),
        ROW(SendQX8_TreasureChestRequest, 237, QX8_TreasureChestRequest, (-1, 2007, -3007),
            "ReqType=-1 Good_id=2007 Num=-3007"),
        ROW(Send_QX8_FightDrumRequest, 157, QX8_FightDrumRequest, (-1), "ReqType=-1"),
        ROW(Send_SoliderTrain_Request, 159, QX8_PlayerSoldiersTrainRequest, (-1, -2, -3007),
            "ReqType=-1 Soldiers_id=-2 Level=-3007"),
        ROW(Send_Banner_Request, 162, QX8_BannerRequest, (-1, 2007), "ReqType=-1 Banner_id=2007"),
        ROW(Send_Mount_Request, 163, QX8_MountsRequest, (-1, 2007, -3007),
            "ReqType=-1 Mounts_id=2007 Skill_id=-3007"),
        ROW(Send_WuQi_Request, 164, QX8_WuQiRequest,
            (-1, 2007, -3007, List32({41, 42}), -5007, 6007),
            "ReqType=-1 Instance_id=2007 Id=-3007 Decompose_list=[41,42] Num=-5007 Index=6007"),
        ROW(Send_QX8_LoongSoulRequest, 167, QX8_LoongSoulRequest, (-1, List32({21, 22})),
            "ReqType=-1 ListIds=[21,22]"),
        ROW(Send_QX8_NobilityRequest, 168, QX8_NobilityRequest, (-1, 2007), "ReqType=-1 Id=2007"),
        ROW(SendQX8_AlmightyRequest, 201, QX8_AlmightyRequest, (-1, 2007, -3),
            "ReqType=-1 General_id=2007 UseType=-3"),
        ROW(SendQX8_ArtificeRequest, 208, QX8_ArtificeRequest,
            (-1, 2007, -3007, 4007, List32({51, 52})),
            "ReqType=-1 Id=2007 ChildId=-3007 PartId=4007 InstanceIdList=[51,52]"),
        ROW(SendQX8_ArtifactMakeRequest, 226, QX8_ArtifactMakeRequest,
            (-1, 2007, -3007, 4007, List32({51, 52}), -6),
            "ReqType=-1 General_id=2007 InstanceId=-3007 UserId=4007 InstanceIdList=[51,52] "
            "BodyPart=-6"),
        ROW(SendBuyRequest, 54, BuyRequest, (-1, 2007, Map32({{31, 32}}), 4007, -5),
            "ReqType=-1 Number=2007 ItemMap={31:32} Resource_id=4007 Resource_type=-5"),
        ROW(SendQX8_ShopRequest, 171, QX8_ShopRequest, (-1, -2, -3007, 4007),
            "ReqType=-1 Shop_type=-2 Id=-3007 Site=4007"),
        ROW(SendQX8_GroceriesShopRequest, 190, QX8_GroceriesShopRequest, (-1, 2007, -3007, 4007),
            "ReqType=-1 Shop_type=2007 Id=-3007 BuyNum=4007"),
        ROW(SendQX8_GiftShopRequest, 194, QX8_GiftShopRequest, (-1, 2007, -3007, 4007, -5007, 6007),
            "ReqType=-1 GiftShopId=2007 GiftId=-3007 Id=4007 Type=-5007 Num=6007"),
        ROW(SendQX8_CustomizeGiftRequest, 224, QX8_CustomizeGiftRequest,
            (-1, 2007, -3007, Awards(41)), "ReqType=-1 Id=2007 ShopId=-3007 ItemMap={41:()}"),
        ROW(SendQX8_RechargeVipRequest, 197, QX8_RechargeVipRequest, (-1, 2007, -3007),
            "ReqType=-1 OpenType=2007 VipLvl=-3007"),
        ROW(SendQX8_FundRequest, 198, QX8_FundRequest, (-1, 2007, -3007, 4007),
            "ReqType=-1 QuestId=2007 QuestType=-3007 GroupId=4007"),
        ROW(SendQX8_FirstChargeRequest, 199, QX8_FirstChargeRequest, (-1, 2007),
            "ReqType=-1 Id=2007"),
        ROW(SendQX8_RechargeGiveGeneralsRequest, 213, QX8_RechargeGiveGeneralsRequest, (-1, 2007),
            "ReqType=-1 Id=2007"),
        ROW(SendQX8_GenralAwardRequset, 221, QX8_GenralAwardRequest, (-1, 2007, -3007),
            "ReqType=-1 Genral_id=2007 Id=-3007"),
        // ---- activities and events
        ROW(SendActivityRequest, 45, ActivityRequest, (-1, -2), "ReqType=-1 ActivityId=-2"),
        ROW(SendActiveDegreeRequest, 90, ActiveDegreeRequest, (-1, 2007),
            "ReqType=-1 Quest_id=2007"),
        ROW(SendActiveExchangeRequest, 103, ActiveExchangeRequest, (-1, 2007),
            "ReqType=-1 Id=2007"),
        ROW(SendTimingStrengthRequest, 119, TimingStrengthRequest, (-1, 2007),
            "ReqType=-1 Id=2007"),
        ROW(SendActivityQuestRequest, 124, ActivityQuestRequest, (-1, 2007, -3007),
            "ReqType=-1 QuestID=2007 QuestType=-3007"),
        ROW(SendChallengeRequest, 166, ChallengeRequest, (-1), "ReqType=-1"),
        ROW(SendQX8_EntertainRequest, 175, EntertainRequest, (-1, List32({21, 22})),
            "ReqType=-1 Lock_general_id_list=[21,22]"),
        ROW(SendQX8_GeneralTargetRequest, 179, QX8_GeneralTargetRequest, (-1, 2007),
            "ReqType=-1 Opration_notify_id=2007"),
        ROW(SendQX8_SevenTargetRequest, 186, QX8_SevenTargetRequest, (-1, 2007, -3007),
            "ReqType=-1 QuestID=2007 Opration_notify_id=-3007"),
        ROW(SendQX8_ActivityQuestRequest, 234, QX8_ActivityQuestRequest,
            (-1, 2007, std::string("s3"), 4007), "ReqType=-1 Id=2007 Answer=s3 Type_id=4007"),
        ROW(SendQX8_ActivityActiveRequest, 235, QX8_ActivityActiveRequest,
            (-1, 2007, List32({31, 32}), 4007),
            "ReqType=-1 Active_id=2007 Active_ids=[31,32] Type_id=4007"),
        ROW(SendQX8_ActivityLinkupRequest, 236, QX8_ActivityLinkupRequest, (-1, 2007, -3007, 4007),
            "ReqType=-1 Id=2007 Type_id=-3007 Num=4007"),
        ROW(SendQX9_NewspaperRequest, 251, QX9_NewspaperRequest, (-1, List32({21, 22})),
            "ReqType=-1 Opration_type=[21,22]"),
        ROW(SendStoreRequest, 59, StoreRequest, (-1, 2007, -3007),
            "ReqType=-1 InstanceID=2007 Num=-3007"),
        ROW(SendQianDaoRequest, 60, QianDaoRequest, (-1, -2, -3007),
            "ReqType=-1 Number=-2 Id=-3007"),
        ROW(SendMonthQianDaoRequest, 136, MonthQianDaoRequest, (-1, 2007), "ReqType=-1 Day=2007"),
        ROW(SendPayRequest, 141, PayRequest, (-1, 2007), "ReqType=-1 Publisher_id=2007"),
        ROW(SendPickPeachRequest, 76, PickPeachRequest, (-1), "ReqType=-1"),
        ROW(SendTurnplateRequest, 78, TurnplateRequest, (-1), "ReqType=-1"),
        ROW(SendTurntableRequest, 91, TurntableRequest, (-1), "ReqType=-1"),
        ROW(SendQX8_TreasureRequest, 192, QX8_TreasureRequest, (-1, 2007, true, 4007),
            "ReqType=-1 AwardId=2007 IsSkip=1 QuestId=4007"),
        ROW(SendQX8_RedPacketsRequset, 205, QX8_RedPacketsRequset,
            (-1, 2007, -3007, std::string("s4"), -5),
            "ReqType=-1 Id=2007 Num=-3007 Desc=s4 ChatType=-5"),
        ROW(SendQX8_FortuneGodRequset, 206, QX8_FortuneGodRequset, (-1, 2007, -3007),
            "ReqType=-1 QuestID=2007 Id=-3007"),
        ROW(SendQX8_ZodiacRequset, 207, QX8_ZodiacRequset, (-1, 2007, -3007),
            "ReqType=-1 QuestID=2007 Id=-3007"),
        ROW(SendQX8_GoldConsumeRankRequest, 223, QX8_GoldConsumeRankRequest, (-1, 2007, -3007),
            "ReqType=-1 Id=2007 AwardId=-3007"),
        ROW(SendQX8_MilitaryFlagRequest, 242, QX8_MilitaryFlagRequest,
            (-1, 2007, -3007, 4007, -5007),
            "ReqType=-1 Military_id=2007 Task_id=-3007 Goods_id=4007 Integral=-5007"),
        ROW(SendQX8_FishingRequest, 250, QX8_FishingRequest, (-1, 2007), "ReqType=-1 Index=2007"),
    };
    // Neither the label nor the type identifies a row on its own. SendKingsFightRequest appears
    // twice, expecting type 82 with -5 as its fifth argument and type 80 with 0 there, and
    // LoginRequest of type 5 is reached through two builders. In the two SendQX8_ChimenRequest
    // rows the first argument is the expected message type itself: 230 goes with QX8_MedalRequest
    // and 212 with QX8_ChimenRequest. Code that looks up or names rows should therefore use the
    // index or a combination of columns.
    return rows;
}
#undef ROW

}  // namespace qx::requests::testing
