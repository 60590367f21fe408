/*
 * Serves the campaign side of the development server: region and guard requests, stage sweeps, and
 * the side modes such as the cave, the road, trials, duels and anecdotes. OnRequest takes the
 * lock, finds or creates the role's record and hands the request to the handler for its type;
 * dungeon requests are handled there directly. Most side modes load a seed record from a world
 * file on first use and then change that record in place, so it is both the answer's source and
 * the role's progress. Unserved dungeon requests go on to the next world, if there is one.
 */
#include "testing/devserver/CampaignWorld.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "protocol/Ally_Invite.h"
#include "protocol/ChildFamousGeneral.h"
#include "protocol/ChildFightAgainst.h"
#include "protocol/ChimenCheckpointInfo.h"
#include "protocol/ChimenInfo.h"
#include "protocol/DungeonEliteGroup.h"
#include "protocol/EliteTrialInfo.h"
#include "protocol/FamousGeneral.h"
#include "protocol/FamousGeneralRequest.h"
#include "protocol/FamousGeneralResponse.h"
#include "protocol/FightAgainst.h"
#include "protocol/GeneralOneVsOneRequest.h"
#include "protocol/GeneralOneVsOneResponse.h"
#include "protocol/HeapAward.h"
#include "protocol/HuntingMonster.h"
#include "protocol/MagicCaveGeneral.h"
#include "protocol/MagicCaveLayer.h"
#include "protocol/MagicCaveQuest.h"
#include "protocol/MagicCaveRequest.h"
#include "protocol/MagicCaveResponse.h"
#include "protocol/OutputData.h"
#include "protocol/PickPeachPoint.h"
#include "protocol/PickPeachRequest.h"
#include "protocol/PickPeachResponse.h"
#include "protocol/QX8_AwardBoxRensponse.h"
#include "protocol/QX8_ChimenRequest.h"
#include "protocol/QX8_ChimenResponse.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonEliteTrialRequest.h"
#include "protocol/QX8_DungeonEliteTrialResponse.h"
#include "protocol/QX8_DungeonGeneralClearResponse.h"
#include "protocol/QX8_DungeonGeneralClearResultResponse.h"
#include "protocol/QX8_DungeonGeneralResponse.h"
#include "protocol/QX8_DungeonMapResponse.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/QX8_DungeonResponse.h"
#include "protocol/QX8_DungeonTrialsGeneralResponse.h"
#include "protocol/QX8_DungeonTrialsListResponse.h"
#include "protocol/QX8_DungeonTrialsMonsterResponse.h"
#include "protocol/QX8_DungeonTrialsRequest.h"
#include "protocol/QX8_DungeonTrialsResponse.h"
#include "protocol/QX8_ExpeditionAllReponse.h"
#include "protocol/QX8_ExpeditionDungeonPassItem.h"
#include "protocol/QX8_ExpeditionRequset.h"
#include "protocol/QX8_HuarongRoad.h"
#include "protocol/QX8_HuarongRoadAllResponse.h"
#include "protocol/QX8_HuarongRoadRequest.h"
#include "protocol/QX8_MedalRequest.h"
#include "protocol/QX8_MedalResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX9_MapLevelBackground.h"
#include "protocol/QX9_MapLevelItem.h"
#include "protocol/QX9_MapLevelNode.h"
#include "protocol/Strategy.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TutorialFight.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr int16_t kDungeonIdAttr = 32, kNextDungeonAttr = 147, kOfficialsAttr = 163;
// A general's governed region, and the push that carries a general's attribute.
constexpr int16_t kPrefectAttr = 36, kGeneralAttribute = 41;
constexpr int16_t kResourcesAttr = 164, kFoodAttr = 10;
constexpr int32_t kPointTemplate = 6804001;
// The level map page's backdrop and the road over it (drawn art, UI images).
constexpr int32_t kMapBackdrop = 6804010, kMapPath = 6804020;
constexpr const char* kNoRegion = "That region is not yours to govern.";
constexpr const char* kNoStage = "That stage cannot be swept.";
constexpr const char* kNoFood = "Not enough food for that many sweeps.";
constexpr const char* kNoEnemy = "No enemy satrap holds that region.";
constexpr const char* kNoGuard = "That guard cannot be fought.";
constexpr const char* kNoAward = "Beat the boss before claiming the award.";
constexpr int16_t kMapProgressAttr = 33;
// The state here is only the one a new role starts with; the current state is in the role's guard
// map. State 1 can be fought and state 2 is beaten.
struct Guard {
    int32_t id;
    const char* name;
    int32_t state;
    bool boss;
};
// The first guard starts out beaten, and the other two can be fought in either order.
const Guard kGuards[] = {{2301, "Heron Guard", 2, false},
                         {2302, "Keep Archer", 1, false},
                         {CampaignWorld::kBoss, "Heron Lord", 1, true}};
// Names and pictures run in parallel, indexed by stage id minus kFirstStage, so a new stage needs
// an entry in both.
const char* const kStageNames[] = {"Marsh Gate", "Reed Fort", "Heron Keep"};
// Each stage's picture on the level map (content/art/lists/pictures.json).
const int32_t kStagePictures[] = {6804031, 6804032, 6804033};

using FamousPtrOf = std::shared_ptr<msg::FamousGeneral>;
using Attributes = std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>;
using Resources = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;

std::shared_ptr<msg::UpdatePlayerAttributeResponse> Number(int16_t id, int32_t value) {
    auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
    a->set_Attribute_value(value);
    return a;
}

std::shared_ptr<msg::UpdatePlayerAttributeResponse> Map(int16_t id,
                                                        const std::map<int32_t, int32_t>& m) {
    auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
    auto map = std::make_shared<OrderedMap<int32_t, int32_t>>();
    // Copied key by key because the record takes an OrderedMap; a std::map hands its keys over in
    // rising order.
    for (const auto& [k, v] : m) (*map)[k] = v;
    a->set_Attribute_map(map);
    return a;
}

// Several attributes travel in one record, so the receiver gets them together.
std::pair<int16_t, std::string> AttributePush(Attributes list) {
    msg::UpdatePLayerAttributeListResponse push(std::make_shared<Attributes>(std::move(list)));
    return {CampaignWorld::kAttributes, RecordBytes(push)};
}

// The art of a drop's goods, as a server names it beside the goods.
int32_t DropIcon(std::string_view name) {
    static const std::pair<std::string_view, int32_t> kIcons[] = {
        {"Grain", 7204}, {"Iron", 7205}, {"Banner", 7213}, {"Merit", 7220}};
    for (const auto& [goods, icon] : kIcons)
        if (goods == name) return icon;
    // Goods missing from the table get picture 0, so a new kind of drop needs its entry here as
    // well.
    return 0;
}

std::shared_ptr<msg::QX8_ResourceResponse> Drop(const char* name, int32_t id, int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource(std::string(name));
    r->set_Resource_id(id);
    r->set_Num(num);
    r->set_Icon(DropIcon(name));
    return r;
}

// A stage's drops of one sweep: grain always, then a seeded pick of iron or a banner.
Resources Drops(uint32_t& seed) {
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every run. From seed
    // 0 the first sweep steps to 12345 and picks a banner; the second steps to 3554416254 and
    // picks 2 iron. Iron comes in amounts of 2 to 4. The seed is changed in place, which makes the
    // next sweep go on from here.
    seed = seed * 1103515245u + 12345u;
    auto second = (seed >> 16) % 3 == 0
                      ? Drop("Banner", 20003, 1)
                      : Drop("Iron", 20002, 2 + static_cast<int32_t>((seed >> 8) % 3));
    return Resources{Drop("Grain", 20001, 20), std::move(second)};
}

// Also the range check for stage names: a stage that passes can be turned into an index by taking
// kFirstStage off, as the sweep cases do.
bool Cleared(int32_t stage) {
    return stage >= CampaignWorld::kFirstStage &&
           stage < CampaignWorld::kFirstStage + CampaignWorld::kClearedStages;
}

// Built from constants alone, so every role sees the same map whatever it has done.
std::shared_ptr<msg::QX9_MapLevelNode> LevelMap() {
    auto node = std::make_shared<msg::QX9_MapLevelNode>();
    node->set_Map_id(CampaignWorld::kCurrent);
    auto bg = std::make_shared<msg::QX9_MapLevelBackground>();
    bg->set_BgIndex(0);
    bg->set_ImgID(kMapBackdrop);
    bg->set_LineID(kMapPath);
    using Items = std::vector<std::shared_ptr<msg::QX9_MapLevelItem>>;
    auto items = std::make_shared<Items>();
    for (int32_t i = 0; i < CampaignWorld::kStages; ++i) {
        auto p = std::make_shared<msg::QX9_MapLevelItem>();
        p->set_Id(CampaignWorld::kFirstStage + i);
        p->set_TemplateID(kPointTemplate);
        // Three stages stand at -400, 0 and 400.
        p->set_X(static_cast<int16_t>(-400 + 400 * i));
        p->set_Y(0);
        p->set_LevelName(std::string(kStageNames[i]));
        p->set_Someimg(kStagePictures[i]);
        // Cleared stages are swept; the next one is fought.
        p->set_GotoCmd(std::string(Cleared(CampaignWorld::kFirstStage + i) ? "68013" : "68005"));
        items->push_back(p);
    }
    using Pages = std::vector<
        std::pair<std::shared_ptr<msg::QX9_MapLevelBackground>, std::shared_ptr<Items>>>;
    node->set_Levels(std::make_shared<Pages>(Pages{{bg, items}}));
    // The current stage is the first one past the cleared ones.
    node->set_CurrentLevelIds(std::make_shared<std::vector<int32_t>>(
        std::vector<int32_t>{CampaignWorld::kFirstStage + CampaignWorld::kClearedStages}));
    return node;
}
std::shared_ptr<msg::QX8_DungeonMapResponse> DungeonMap(int32_t region, int32_t map,
                                                        const char* name, int32_t level) {
    auto m = std::make_shared<msg::QX8_DungeonMapResponse>();
    m->set_Dungeon_id(region);
    m->set_Dungeon_map_id(map);
    m->set_Dungeon_map_name(std::string(name));
    m->set_RequiredLevel(level);
    return m;
}

// The state is passed in because the table holds only the starting one. Without merit the list of
// goods is empty, not null.
std::shared_ptr<msg::QX8_DungeonGeneralResponse> GuardRecord(const Guard& g, int32_t state,
                                                             bool merit) {
    auto r = std::make_shared<msg::QX8_DungeonGeneralResponse>();
    r->set_Dungeon_general_id(g.id);
    r->set_Dungeon_general_name(std::string(g.name));
    r->set_Image(g.id);
    r->set_State(state);
    r->set_IsBoss(g.boss);
    r->set_ResourceResponseList(std::make_shared<Resources>(
        merit ? Resources{Drop("Merit", 20004, CampaignWorld::kMerit)} : Resources{}));
    return r;
}
}  // namespace

// The caller must hold lock_, since this may add to the shared map of roles. A role is seeded only
// the first time it is seen; later calls return the stored record with all its changes.
CampaignWorld::Role& CampaignWorld::Of(const std::string& role) {
    auto [it, added] = roles_.try_emplace(role);
    if (added) {
        it->second.name = role;
        it->second.regions = std::make_shared<msg::QX8_DungeonAllResponse>();
        ReadWorldFileAs("campaign_regions.json", role, *it->second.regions);
        for (const auto& g : kGuards) it->second.guards[g.id] = g.state;
    }
    return it->second;
}

int32_t CampaignWorld::SatrapOf(const std::string& role, int32_t region) {
    std::lock_guard g(lock_);
    const auto& regions = Of(role).regions->get_DungeonMapResponse();
    // Only the conquered region can have a satrap, so any other region gives -1. A result of 0 is
    // what an appointment of no general leaves behind.
    if (!regions || !regions->contains(region) || region != kConquered) return -1;
    return regions->at(region)->get_General_id();
}

int32_t CampaignWorld::FoodOf(const std::string& role) {
    std::lock_guard g(lock_);
    return Of(role).food;
}

int32_t CampaignWorld::GuardState(const std::string& role, int32_t guard) {
    std::lock_guard g(lock_);
    const auto& guards = Of(role).guards;
    const auto it = guards.find(guard);
    // An id that is no guard gives 0, a state in which it can be neither fought nor counted as
    // beaten.
    return it == guards.end() ? 0 : it->second;
}

bool CampaignWorld::AwardClaimed(const std::string& role) {
    std::lock_guard g(lock_);
    return Of(role).awardClaimed;
}

// Returns a copy taken under the lock. Sweeps that were refused are in it too, since the count is
// noted before it is checked.
std::vector<int32_t> CampaignWorld::Sweeps() const {
    std::lock_guard g(lock_);
    return sweeps_;
}

void CampaignWorld::OnEntered(const std::string& role, const Reply& reply) {
    // Only the walks' account is past the tutorial. A new player stands in the first region, as
    // a server tells every player where he is: without it his conquest map names no region and
    // its markers take no press.
    if (role != LoginRoad::kCaptainRole) {
        reply({AttributePush({Number(kNextDungeonAttr, 0), Number(kDungeonIdAttr, 1)})});
        return;
    }
    std::map<int32_t, int32_t> officials;
    int32_t food = 0;
    {
        std::lock_guard g(lock_);
        auto& r = Of(role);
        // Needs the region kConquered in the role's seeded regions; nothing here tests for it.
        officials[kConquered] =
            r.regions->get_DungeonMapResponse()->at(kConquered)->get_General_id();
        food = r.food;
    }
    // Sent after the lock is released, from the values copied out above.
    reply({AttributePush({Number(kNextDungeonAttr, 0), Number(kDungeonIdAttr, kCurrent),
                          Number(kMapProgressAttr, kMapInPlay), Map(kOfficialsAttr, officials),
                          Map(kResourcesAttr, {{kConquered, 2}}), Number(kFoodAttr, food)})});
}

int16_t CampaignWorld::ResponseTypeOf(const std::string& className) {
    // The id is looked up by class name in the content table, so the server and the client agree
    // on it without a constant here. Every failure gives 0, which the handlers take to mean that
    // no answer can be sent.
    std::ifstream in(WorldFile("../../../content/tables/ResponseItemList.json"));
    if (!in) return 0;
    // Parsing with exceptions off yields a discarded value for bad text; that is no object, so the
    // next test catches it.
    const auto table = nlohmann::json::parse(in, nullptr, false);
    if (!table.is_object() || !table.contains("rows")) return 0;
    for (const auto& row : table["rows"])
        if (row.value("clsName", std::string()) == "com.tolvo.messages." + className)
            return static_cast<int16_t>(row.value("id", 0));
    return 0;
}

// Runs with lock_ held by OnRequest, like the other handlers that take a Role. An unreadable
// request returns false. A case that refuses leaves the switch by break and meets the one warning
// at the end, so each served case has to return by itself.
bool CampaignWorld::OnFamous(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::FamousGeneralRequest>(request);
    if (!asked) return false;
    // Looked up once for the life of the process; a 0 is remembered just the same, so a table
    // added later is not noticed until a restart.
    static const int16_t type = ResponseTypeOf("FamousGeneralResponse");
    if (type == 0) {
        reply({WarningRecord("The famous generals have no response type.")});
        return true;
    }
    // The file is read on the role's first request only. From then on this record holds the
    // progress, and wins, stars and claimed boxes are written into it.
    if (!r.famous) {
        r.famous = std::make_shared<msg::FamousGeneralResponse>();
        ReadWorldFile("campaign_famous.json", *r.famous);
    }
    auto& ladder = *r.famous;
    const int8_t kind = asked->get_ReqType();
    auto send = [&](msg::FamousGeneralResponse& a) { reply({{type, RecordBytes(a)}}); };
    if (kind == 0) {
        ladder.set_ReqType(0);
        send(ladder);
        return true;
    }
    // The famous general and its enemy the request names.
    FamousPtrOf famous;
    std::shared_ptr<msg::ChildFamousGeneral> enemy;
    size_t at = 0;
    // The parent id picks the famous general and the other id picks an enemy within that general's
    // list. Either may stay null, and an enemy is never set without its famous general.
    if (const auto& list = ladder.get_FamousGeneralList())
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i]->get_General_id() == asked->get_Parent_general_id()) {
                famous = (*list)[i];
                at = i;
            }
    if (famous && famous->get_ChildFamousGeneralList())
        for (const auto& e : *famous->get_ChildFamousGeneralList())
            if (e->get_General_id() == asked->get_General_id()) enemy = e;
    auto changed = [&] {
        // The reply carries the one famous general that was touched and the remaining tries, not
        // the whole ladder.
        msg::FamousGeneralResponse a;
        a.set_ReqType(kind);
        a.set_Times(ladder.get_Times());
        a.set_FamousGeneral(famous);
        send(a);
    };
    switch (kind) {
        case 1: {
            // State 0 is an enemy not yet reachable. The enemy test also covers a missing famous
            // general, which is why the list below is used without another check.
            if (!enemy || enemy->get_State() == 0) break;
            enemy->set_State(2);
            enemy->set_Star_nun(3);
            // The next enemy becomes reachable; the last opens the next famous general.
            bool next = false, opened = false;
            // next turns true only once the loop has passed the beaten enemy. With states 2, 1, 0
            // and the middle one beaten, the third goes from 0 to 1 and the loop ends there.
            for (const auto& e : *famous->get_ChildFamousGeneralList()) {
                if (next && e->get_State() == 0) {
                    e->set_State(1);
                    opened = true;
                    break;
                }
                next = next || e == enemy;
            }
            // The bound matters for the last famous general of the ladder, who has none after him
            // to open.
            if (!opened && at + 1 < ladder.get_FamousGeneralList()->size())
                (*ladder.get_FamousGeneralList())[at + 1]->set_IsOpen(true);
            changed();
            return true;
        }
        case 2: {
            std::shared_ptr<msg::QX8_AwardBoxRensponse> box;
            // An enemy has a single box, and the award id in the request must match it.
            if (enemy && enemy->get_AwardBox() &&
                enemy->get_AwardBox()->get_Award_id() == asked->get_Award_id())
                box = enemy->get_AwardBox();
            // When the request names no enemy of this general, the boxes of the famous general
            // himself are searched.
            if (!enemy && famous && famous->get_AwardBoxList())
                for (const auto& b : *famous->get_AwardBoxList())
                    if (b->get_Award_id() == asked->get_Award_id()) box = b;
            // State 1 is ready and 2 is claimed, so a second claim of the same box is refused.
            if (!box || box->get_State() != 1) break;
            box->set_State(2);
            changed();
            return true;
        }
        case 3: {
            const int32_t count = asked->get_Clear_up_time();
            // A sweep needs an enemy beaten with three stars and a count from 1 up to the tries
            // left. With 5 tries, a count of 5 passes and leaves 0, while 6 is refused.
            if (!enemy || enemy->get_Star_nun() < 3 || count < 1 || count > ladder.get_Times())
                break;
            ladder.set_Times(ladder.get_Times() - count);
            changed();
            return true;
        }
        default:
            break;
    }
    reply({WarningRecord("That famous general cannot be challenged so.")});
    return true;
}

// The fight the cave plays: the recorded first fight, as the content build writes it.
std::string CaveFightScript() {
#ifdef QX_DEVSERVER_CONTENT_DIR
    // The content directory is fixed when the program is built.
    return TutorialFight::BuiltScript(QX_DEVSERVER_CONTENT_DIR);
#else
    // An empty script is an expected result: the cave then sends its own record without a fight
    // after it.
    return {};
#endif
}

// Serves the magic cave from one record per role, with two counters beside it: one for layer
// fights and one for the hard generals. The counters are plain numbers in the role, and the texts
// about tries left are rebuilt from them after each use.
bool CampaignWorld::OnCave(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::MagicCaveRequest>(request);
    if (!asked) return false;
    static const int16_t type = ResponseTypeOf("MagicCaveResponse");
    if (type == 0) {
        reply({WarningRecord("The magic cave has no response type.")});
        return true;
    }
    if (!r.cave) {
        r.cave = std::make_shared<msg::MagicCaveResponse>();
        ReadWorldFileAs("campaign_cave.json", r.name, *r.cave);
    }
    auto& cave = *r.cave;
    const auto& layers = cave.get_MagicCaveLayerList();
    const auto& quests = cave.get_MagicCaveQuestList();
    // The cave's record goes first and any fight record after it, all in one reply.
    auto send = [&](const msg::MagicCaveResponse& a,
                    std::vector<std::pair<int16_t, std::string>> more = {}) {
        std::vector<std::pair<int16_t, std::string>> records{{type, RecordBytes(a)}};
        for (auto& m : more) records.push_back(std::move(m));
        reply(records);
    };
    switch (asked->get_ReqType()) {
        // The only case that sends the stored record itself; the others fill a fresh one with the
        // parts that matter to the request.
        case kCaveFull:
            cave.set_RespType(kCaveFull);
            send(cave);
            return true;
        case kCaveFight: {
            // With no fights left every layer is refused, even an open one.
            if (!layers || r.caveFights <= 0) break;
            // The size of the list stands for not found, since no index can equal it.
            size_t at = layers->size();
            for (size_t i = 0; i < layers->size(); ++i) {
                const auto& l = (*layers)[i];
                if (l && l->get_State() == 1 &&
                    l->get_Dungeon_general_id() == asked->get_Dungeon_general_id() &&
                    l->get_Dungeon_map_id() == asked->get_Dungeon_map_id())
                    at = i;
            }
            if (at == layers->size()) break;
            // Counted only after a layer has matched, so a wrong id costs no fight.
            --r.caveFights;
            (*layers)[at]->set_State(2);
            auto changed = std::make_shared<std::vector<std::shared_ptr<msg::MagicCaveLayer>>>();
            changed->push_back((*layers)[at]);
            // The following layer opens in the stored record only. The answer lists the beaten
            // layer alone, and the opened one appears in the next full answer.
            if (at + 1 < layers->size()) (*layers)[at + 1]->set_State(1);
            const std::string times = "Fights left: " + std::to_string(r.caveFights);
            // Stored as well as sent, so that a later full answer shows the same number.
            cave.set_Fight_times(times);
            msg::MagicCaveResponse a(kCaveFight);
            a.set_MagicCaveLayerList(changed);
            a.set_Fight_times(times);
            a.set_MagicCaveRankingList(cave.get_MagicCaveRankingList());
            std::vector<std::pair<int16_t, std::string>> fight;
            if (const std::string script = CaveFightScript(); !script.empty())
                fight.emplace_back(TutorialFight::kFightResponse, script);
            send(a, std::move(fight));
            return true;
        }
        case kCaveReset: {
            msg::MagicCaveResponse a(kCaveReset);
            a.set_Reset_times(std::string("Resets left: 0"));
            a.set_Fight_state(true);
            a.set_Fight_times(cave.get_Fight_times().value_or(std::string()));
            send(a);
            return true;
        }
        case kCaveAwards: {
            msg::MagicCaveResponse a(kCaveAwards);
            auto awards = std::make_shared<Resources>();
            auto grain = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
            grain->set_Resource(std::string("Grain"));
            grain->set_Num(40);
            grain->set_Icon(DropIcon("Grain"));
            awards->push_back(grain);
            a.set_AwardResourceList(awards);
            send(a);
            return true;
        }
        case kCaveQuests: {
            msg::MagicCaveResponse a(kCaveQuests);
            a.set_MagicCaveQuestList(quests);
            send(a);
            return true;
        }
        case kCaveClaim:
            if (!quests) break;
            for (const auto& q : *quests)
                if (q && q->get_QuestID() == asked->get_Quest_id() && q->get_QuestState() == 1) {
                    // The change is made in the stored quest, so it cannot be claimed twice. The
                    // answer lists this quest alone.
                    q->set_QuestState(2);
                    msg::MagicCaveResponse a(kCaveClaim);
                    a.set_MagicCaveQuestList(
                        std::make_shared<std::vector<std::shared_ptr<msg::MagicCaveQuest>>>(
                            std::vector<std::shared_ptr<msg::MagicCaveQuest>>{q}));
                    send(a);
                    return true;
                }
            break;
        case kHardList: {
            msg::MagicCaveResponse a(kHardList);
            a.set_MagicCaveGeneralList(cave.get_MagicCaveGeneralList());
            a.set_Elite_fight_times(cave.get_Elite_fight_times().value_or(std::string()));
            send(a);
            return true;
        }
        case kHardSweep:
        case kHardFight: {
            const auto& generals = cave.get_MagicCaveGeneralList();
            if (!generals || r.eliteTimes <= 0) break;
            // Sweeping and fighting share the search, the counter and the text; this flag
            // separates what each one demands and what it changes.
            const bool sweep = asked->get_ReqType() == kHardSweep;
            size_t at = generals->size();
            for (size_t i = 0; i < generals->size(); ++i) {
                const auto& g = (*generals)[i];
                // A sweep wants three stars and a count of exactly 1. A fight wants state 1 or 2,
                // so a general who was already beaten can be fought again.
                if (g && g->get_Dungeon_general_id() == asked->get_Dungeon_general_id() &&
                    g->get_Dungeon_map_id() == asked->get_Dungeon_map_id() &&
                    (sweep ? g->get_Star_nun() >= 3 && asked->get_Clear_up_time() == 1
                           : g->get_State() == 1 || g->get_State() == 2))
                    at = i;
            }
            if (at == generals->size()) break;
            // Sweep and fight both use up one attempt, and only when a general matched.
            --r.eliteTimes;
            cave.set_Elite_fight_times("Attempts left: " + std::to_string(r.eliteTimes));
            msg::MagicCaveResponse a(asked->get_ReqType());
            a.set_Elite_fight_times(cave.get_Elite_fight_times().value_or(std::string()));
            std::vector<std::pair<int16_t, std::string>> fight;
            // Only a fight changes the generals. A sweep's answer holds just the attempts left.
            if (!sweep) {
                auto& g = (*generals)[at];
                g->set_State(2);
                g->set_Star_nun(3);
                // The next general opens only from state 0; without that test, fighting an earlier
                // general again would set a beaten one back to 1.
                if (at + 1 < generals->size() && (*generals)[at + 1]->get_State() == 0)
                    (*generals)[at + 1]->set_State(1);
                a.set_MagicCaveGeneralList(
                    std::make_shared<std::vector<std::shared_ptr<msg::MagicCaveGeneral>>>(
                        std::vector<std::shared_ptr<msg::MagicCaveGeneral>>{g}));
                if (const std::string script = CaveFightScript(); !script.empty())
                    fight.emplace_back(TutorialFight::kFightResponse, script);
            }
            send(a, std::move(fight));
            return true;
        }
        default:
            break;
    }
    reply({WarningRecord("The magic cave cannot do that.")});
    return true;
}

// Serves a road of stages passed strictly in order, with allies who lend their power for one fight
// and award heaps that fill with each stage passed. The page shown, the invited ally and that
// ally's power are kept in the role, beside the road record itself.
bool CampaignWorld::OnRoad(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_HuarongRoadRequest>(request);
    if (!asked) return false;
    static const int16_t type = ResponseTypeOf("QX8_HuarongRoadAllResponse");
    if (type == 0) {
        reply({WarningRecord("The road has no response type.")});
        return true;
    }
    if (!r.road) {
        r.road = std::make_shared<msg::QX8_HuarongRoadAllResponse>();
        ReadWorldFile("campaign_road.json", *r.road);
    }
    auto& road = *r.road;
    const auto& stages = road.get_HuarongRoadList();
    // The player's own power is the same for every role and never grows, so the ally's share is
    // what varies on his side.
    const int64_t power = 3000;
    auto send = [&](const msg::QX8_HuarongRoadAllResponse& a) { reply({{type, RecordBytes(a)}}); };
    // The page of five the player stands on: from the first unpassed stage's page.
    auto page = [&](size_t from) {
        // For page 1 the range starts at 5 and takes the stages at index 5 to 9. A start past the
        // end, or a road without stages, gives an empty list and not null.
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_HuarongRoad>>>();
        for (size_t i = from; stages && i < stages->size() && i < from + 5; ++i)
            list->push_back((*stages)[i]);
        return list;
    };
    auto heaps = [&] {
        msg::QX8_HuarongRoadAllResponse a(kRoadClaim);
        a.set_HeapAwardList(road.get_HeapAwardList());
        a.set_FightPower(std::to_string(power));
        return a;
    };
    switch (asked->get_ReqType()) {
        case kRoadFull: {
            msg::QX8_HuarongRoadAllResponse a(kRoadFull);
            a.set_HuarongRoadList(page(static_cast<size_t>(r.roadPage) * 5));
            a.set_FightPower(std::to_string(power));
            a.set_HeapAwardList(road.get_HeapAwardList());
            a.set_SweepingBoosId(road.get_SweepingBoosId());
            send(a);
            return true;
        }
        case kRoadFight: {
            if (!stages) break;
            std::shared_ptr<msg::QX8_HuarongRoad> stage;
            // The first stage in state 0 is the only one that can be fought. Naming a later one is
            // refused below, which is what keeps the order.
            for (const auto& s : *stages)
                if (s && s->get_State() == 0) {
                    stage = s;
                    break;
                }
            if (!stage || stage->get_Id() != asked->get_Id()) break;
            // The lent power counts only if the request names the ally who was invited; any other
            // id fights with the player's power alone.
            const int64_t ally = asked->get_AllyUserId() == r.roadAlly ? r.roadAllyPower : 0;
            int64_t npc = 0;
            try {
                // The power is stored as text. stoll throws when the text holds no number or one
                // too large, and the catch then counts the opponent as 0, which any power passes.
                npc = std::stoll(stage->get_NpcFightPower().value_or("0"));
            } catch (const std::exception&) {
                npc = 0;
            }
            msg::QX8_HuarongRoadAllResponse a(kRoadFight);
            a.set_HuarongId(stage->get_Id());
            // Equal power is enough: 3000 with an ally's 500 passes a stage of 3500 but not one of
            // 3501.
            const bool pass = power + ally >= npc;
            a.set_IsPass(pass ? 1 : 0);
            if (pass) {
                // A lost fight changes neither the stage nor the heaps, so the same stage can be
                // tried again.
                stage->set_State(1);
                // Each passed stage adds one to every heap that is not yet full; a full heap stays
                // at its maximum.
                if (road.get_HeapAwardList())
                    for (const auto& h : *road.get_HeapAwardList())
                        if (h && h->get_Num() < h->get_MaxNum()) h->set_Num(h->get_Num() + 1);
            }
            a.set_HeapAwardList(road.get_HeapAwardList());
            a.set_FightPower(std::to_string(power));
            // The invitation is spent by the fight, won or lost. A new one is needed before the
            // next.
            r.roadAlly = 0;
            r.roadAllyPower = 0;
            send(a);
            return true;
        }
        case kRoadAllies: {
            msg::QX8_HuarongRoadAllResponse a(kRoadAllies);
            a.set_AllyList(road.get_AllyList());
            send(a);
            return true;
        }
        case kRoadInvite: {
            if (!road.get_AllyList()) break;
            // Only an ally in state 1 can be invited, and a new invitation replaces the one before
            // it.
            for (const auto& ally : *road.get_AllyList())
                if (ally && ally->get_User_id() == asked->get_AllyUserId() &&
                    ally->get_State() == 1) {
                    r.roadAlly = ally->get_User_id();
                    r.roadAllyPower = ally->get_FightNum();
                    msg::QX8_HuarongRoadAllResponse a(kRoadInvite);
                    a.set_AllyUserId(r.roadAlly);
                    // The power shown already includes the ally's, the same sum the fight compares
                    // with the stage.
                    a.set_FightPower(std::to_string(power + r.roadAllyPower));
                    auto name = std::make_shared<msg::UpdatePlayerAttributeResponse>(156);
                    name->set_Attribute_str(ally->get_UserName().value_or(std::string()));
                    a.set_AllyInfo(
                        std::make_shared<Attributes>(Attributes{name, Number(154, 1001)}));
                    send(a);
                    return true;
                }
            break;
        }
        case kRoadNextPage: {
            // Kept in the role, so the next full answer opens on this page as well.
            ++r.roadPage;
            msg::QX8_HuarongRoadAllResponse a(kRoadNextPage);
            a.set_HuarongRoadList(page(static_cast<size_t>(r.roadPage) * 5));
            send(a);
            return true;
        }
        case kRoadClaim: {
            // A claim empties all heaps at once. Their maximum is untouched, and they fill again
            // with the next stages.
            if (road.get_HeapAwardList())
                for (const auto& h : *road.get_HeapAwardList())
                    if (h && h->get_Num() > 0) h->set_Num(0);
            send(heaps());
            return true;
        }
        case kRoadIdle: {
            msg::QX8_HuarongRoadAllResponse a(kRoadIdle);
            a.set_DropAwardList(road.get_DropAwardList());
            send(a);
            return true;
        }
        default:
            break;
    }
    reply({WarningRecord("The road cannot do that.")});
    return true;
}

// Serves trials, each with its own row of passes that are beaten one after another. Trials and
// passes come as two flat lists in one record and are joined by the trial id, so the handler
// filters the passes whenever it needs those of one trial.
bool CampaignWorld::OnTrials(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_DungeonTrialsRequest>(request);
    if (!asked) return false;
    static const int16_t type = ResponseTypeOf("QX8_DungeonTrialsListResponse");
    if (type == 0) {
        reply({WarningRecord("The trials have no response type.")});
        return true;
    }
    if (!r.trials) {
        r.trials = std::make_shared<msg::QX8_DungeonTrialsListResponse>();
        ReadWorldFile("campaign_trials.json", *r.trials);
    }
    const auto& trials = r.trials->get_TrailsList();
    const auto& passes = r.trials->get_TrailsGeneralList();
    auto send = [&](const msg::QX8_DungeonTrialsListResponse& a) {
        reply({{type, RecordBytes(a)}});
    };
    // Stays null when the request names no known trial. The plain list does not need it; the other
    // two kinds refuse.
    std::shared_ptr<msg::QX8_DungeonTrialsResponse> trial;
    if (trials)
        for (const auto& t : *trials)
            if (t && t->get_Trials_id() == asked->get_Trials_id()) trial = t;
    using PassList = std::vector<std::shared_ptr<msg::QX8_DungeonTrialsGeneralResponse>>;
    switch (asked->get_ReqType()) {
        case kTrialsList: {
            msg::QX8_DungeonTrialsListResponse a(0);
            a.set_TrailsList(trials);
            send(a);
            return true;
        }
        case kTrialsPasses: {
            if (!trial || trial->get_State() == 0) break;
            msg::QX8_DungeonTrialsListResponse a(1);
            auto list = std::make_shared<PassList>();
            // Both arms of the conditional give a temporary list, which the range-for keeps alive
            // through the loop. Only pointers are copied, so the passes listed are the stored
            // ones.
            for (const auto& p : passes ? *passes : PassList{})
                if (p && p->get_Trials_id() == trial->get_Trials_id()) list->push_back(p);
            a.set_TrailsGeneralList(list);
            send(a);
            return true;
        }
        case kTrialsFight: {
            // A closed trial and one with no fights left are refused alike, before any pass is
            // looked for.
            if (!trial || trial->get_State() == 0 || trial->get_Fight_num() <= 0 || !passes) break;
            std::shared_ptr<msg::QX8_DungeonTrialsGeneralResponse> pass;
            // The first unbeaten pass of the trial, in list order, is the only one that may be
            // fought.
            for (const auto& p : *passes)
                if (p && p->get_Trials_id() == trial->get_Trials_id() && p->get_State() == 0) {
                    pass = p;
                    break;
                }
            // The general in the request must be the one of that pass, so a later pass cannot be
            // named to skip ahead. Passes above kTrialsLevel stay closed.
            if (!pass || pass->get_General_id() != asked->get_General_id() ||
                pass->get_Level() > kTrialsLevel)
                break;
            // All refusals lie above this point, so the pass and the count of fights change
            // together or not at all.
            pass->set_State(1);
            trial->set_Fight_num(trial->get_Fight_num() - 1);
            msg::QX8_DungeonTrialsListResponse a(2);
            // Both lists carry only what changed: this trial with its new count and the pass just
            // beaten.
            a.set_TrailsList(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonTrialsResponse>>>(
                    std::vector<std::shared_ptr<msg::QX8_DungeonTrialsResponse>>{trial}));
            a.set_TrailsGeneralList(std::make_shared<PassList>(PassList{pass}));
            send(a);
            return true;
        }
        default:
            break;
    }
    reply({WarningRecord("That trial cannot be done so.")});
    return true;
}

// Serves duels fought along a single chain of stages. The opponents, strategies, refresh count and
// stages all live in the one record loaded for the role.
bool CampaignWorld::OnDuels(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::GeneralOneVsOneRequest>(request);
    if (!asked) return false;
    static const int16_t type = ResponseTypeOf("GeneralOneVsOneResponse");
    if (type == 0) {
        reply({WarningRecord("The duels have no response type.")});
        return true;
    }
    if (!r.duels) {
        r.duels = std::make_shared<msg::GeneralOneVsOneResponse>();
        ReadWorldFile("campaign_duels.json", *r.duels);
    }
    auto& duels = *r.duels;
    auto send = [&](const msg::GeneralOneVsOneResponse& a) { reply({{type, RecordBytes(a)}}); };
    const auto& stages = duels.get_ChildFightAgainstList();
    switch (asked->get_ReqType()) {
        case kDuelList:
        case kDuelRefresh: {
            if (asked->get_ReqType() == kDuelRefresh) {
                // Listing and refreshing give the same kind of answer; a refresh first uses up one
                // of its tries and is refused when none is left.
                if (duels.get_Refesh_times() < 1) break;
                duels.set_Refesh_times(duels.get_Refesh_times() - 1);
            }
            msg::GeneralOneVsOneResponse a(asked->get_ReqType());
            a.set_FightAgainstList(duels.get_FightAgainstList());
            a.set_Need_gold(duels.get_Need_gold());
            a.set_Refesh_times(duels.get_Refesh_times());
            a.set_Max_refesh_times(duels.get_Max_refesh_times());
            send(a);
            return true;
        }
        case kDuelStages: {
            // The stages belong to a single pair of generals, so a request for any other pair is
            // refused.
            if (asked->get_General_id() != 1001 || asked->get_Parent_general_id() != 61) break;
            msg::GeneralOneVsOneResponse a(kDuelStages);
            a.set_ChildFightAgainstList(stages);
            send(a);
            return true;
        }
        case kDuelStrategies: {
            // The type is checked against its range only; types 1, 2 and 3 all receive the same
            // list.
            if (asked->get_Strategy_type() < 1 || asked->get_Strategy_type() > 3) break;
            msg::GeneralOneVsOneResponse a(kDuelStrategies);
            a.set_StrategyList(duels.get_StrategyList());
            send(a);
            return true;
        }
        case kDuelFight: {
            if (!stages) break;
            for (size_t i = 0; i < stages->size(); ++i) {
                const auto& st = (*stages)[i];
                // The stage must be open and its opponent must be the one asked for. Beaten and
                // closed stages with the same opponent are passed over, so the search goes on
                // instead of refusing at once.
                if (!st || st->get_State() != 1 ||
                    st->get_Target_general_id() != asked->get_General_id())
                    continue;
                st->set_State(2);
                // Opens the next stage of the chain; the bound covers the last stage, after which
                // nothing opens.
                if (i + 1 < stages->size() && (*stages)[i + 1]) (*stages)[i + 1]->set_State(1);
                msg::GeneralOneVsOneResponse a(kDuelFight);
                // The full list is sent, since two of its stages may have changed.
                a.set_ChildFightAgainstList(stages);
                send(a);
                return true;
            }
            break;
        }
        default:
            break;
    }
    reply({WarningRecord("That duel cannot be fought so.")});
    return true;
}

// Serves elite maps whose guards are beaten in two steps: a fight marks the next guard as beaten,
// and a collect moves the map's count past him. Between the two, eliteBeaten holds the guard's id
// under the map's id. The guards are not stored; each is worked out from the count and that mark.
bool CampaignWorld::OnElite(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_DungeonEliteTrialRequest>(request);
    if (!asked) return false;
    static const int16_t type = ResponseTypeOf("QX8_DungeonEliteTrialResponse");
    if (type == 0) {
        reply({WarningRecord("The elite trial has no response type.")});
        return true;
    }
    if (!r.elite) {
        r.elite = std::make_shared<msg::QX8_DungeonEliteTrialResponse>();
        ReadWorldFile("campaign_elite.json", *r.elite);
    }
    using Groups = std::vector<std::shared_ptr<msg::DungeonEliteGroup>>;
    using Nodes = std::vector<std::shared_ptr<msg::EliteTrialInfo>>;
    std::shared_ptr<msg::DungeonEliteGroup> map;
    if (const auto& groups = r.elite->get_DungeonEliteGroupList())
        for (const auto& g : *groups)
            if (g && g->get_Map_id() == asked->get_Map_id()) map = g;
    auto send = [&](const msg::QX8_DungeonEliteTrialResponse& a) {
        reply({{type, RecordBytes(a)}});
    };
    // Node k (from 1) of a map: done up to its count, the next one open or beaten, the rest
    // not yet open.
    auto node = [&](int32_t k) {
        // Reads the map found above, so it may only be called when there is one.
        auto n = std::make_shared<msg::EliteTrialInfo>();
        const int32_t id = map->get_Map_id() * 100 + k;
        n->set_Id(id);
        n->set_Name("Guard " + std::to_string(k));
        const int32_t done = map->get_Num();
        const bool beaten = r.eliteBeaten.count(map->get_Map_id()) > 0;
        // On a map with 2 guards done, guards 1 and 2 are in state 2, guard 3 is in 0 or, once
        // beaten but not collected, in 1, and the rest are in 3.
        n->set_State(static_cast<int8_t>(k <= done ? 2 : k == done + 1 ? (beaten ? 1 : 0) : 3));
        n->set_SuggestFighting(1000 + 250 * k);
        n->set_Desc("Guard " + std::to_string(k) + " of " + map->get_Name().value_or(""));
        n->set_ConditionStr(std::string(""));
        n->set_Award(std::make_shared<Resources>(Resources{Drop("Merit", 20004, 10 * k)}));
        return n;
    };
    // False for a missing map as well as for a closed one, which lets the fight case test this
    // alone before using the map.
    const bool fresh = map && map->get_State() != 1;
    switch (asked->get_ReqType()) {
        case kEliteMaps: {
            msg::QX8_DungeonEliteTrialResponse a(0);
            a.set_DungeonEliteGroupList(r.elite->get_DungeonEliteGroupList());
            send(a);
            return true;
        }
        case kEliteDetails: {
            if (!map) break;
            msg::QX8_DungeonEliteTrialResponse a(1);
            a.set_CmdGoTo(std::string(""));
            // A closed map still gets an answer, with a text in place of its guards.
            if (!fresh) {
                a.set_Desc(std::string("Opens once Wolf Pass is done."));
            } else {
                a.set_Desc("The guards of " + map->get_Name().value_or("") + " stand in line.");
                auto nodes = std::make_shared<Nodes>();
                for (int32_t k = 1; k <= map->get_MaxNum(); ++k) nodes->push_back(node(k));
                a.set_EliteTrialInfoList(nodes);
            }
            send(a);
            return true;
        }
        case kEliteFight: {
            // Refuses while an earlier win waits to be collected, when all guards are done, and
            // for any guard but the next. On map 7 with 2 done, only id 703 passes.
            if (!fresh || r.eliteBeaten.count(map->get_Map_id()) ||
                map->get_Num() >= map->get_MaxNum() ||
                asked->get_Id() != map->get_Map_id() * 100 + map->get_Num() + 1)
                break;
            // The count does not move yet. The mark must be set before the guard's record is
            // built, or he would still show as unbeaten.
            r.eliteBeaten[map->get_Map_id()] = asked->get_Id();
            msg::QX8_DungeonEliteTrialResponse a(2);
            a.set_IsFight(1);
            a.set_EliteTrialInfoList(std::make_shared<Nodes>(Nodes{node(map->get_Num() + 1)}));
            send(a);
            return true;
        }
        case kEliteCollect: {
            // With no map the end iterator is used, and the test below refuses before it is read.
            const auto beaten = map ? r.eliteBeaten.find(map->get_Map_id()) : r.eliteBeaten.end();
            if (!map || beaten == r.eliteBeaten.end() || beaten->second != asked->get_Id()) break;
            // Erased before the records are built; otherwise the guard after this one would show
            // as already beaten.
            r.eliteBeaten.erase(beaten);
            map->set_Num(map->get_Num() + 1);
            // The award becomes ready with the last guard, and claiming it sets 2, so it is given
            // once.
            if (map->get_Num() >= map->get_MaxNum()) map->set_AwardState(1);
            msg::QX8_DungeonEliteTrialResponse a(3);
            a.set_DungeonEliteGroupList(std::make_shared<Groups>(Groups{map}));
            // The guard just finished comes first, then the one now open, unless this was the
            // last.
            auto nodes = std::make_shared<Nodes>(Nodes{node(map->get_Num())});
            if (map->get_Num() < map->get_MaxNum()) nodes->push_back(node(map->get_Num() + 1));
            a.set_EliteTrialInfoList(nodes);
            send(a);
            return true;
        }
        case kEliteAward: {
            if (!map || map->get_AwardState() != 1) break;
            map->set_AwardState(2);
            msg::QX8_DungeonEliteTrialResponse a(4);
            a.set_DungeonEliteGroupList(std::make_shared<Groups>(Groups{map}));
            send(a);
            return true;
        }
        default:
            break;
    }
    reply({WarningRecord("That elite trial cannot be done so.")});
    return true;
}

// Serves the expedition, a list of stages of which only the current one can be fought. The current
// stage is held by id, and a win moves it to the next stage in list order.
bool CampaignWorld::OnExpedition(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ExpeditionRequset>(request);
    if (!asked) return false;
    static const int16_t type = ResponseTypeOf("QX8_ExpeditionAllReponse");
    if (type == 0) {
        reply({WarningRecord("The expedition has no response type.")});
        return true;
    }
    if (!r.expedition) {
        r.expedition = std::make_shared<msg::QX8_ExpeditionAllReponse>();
        ReadWorldFileAs("campaign_expedition.json", r.name, *r.expedition);
    }
    auto& e = *r.expedition;
    // Takes its record by value and adds the shared fields at the moment of sending. A case that
    // changes the expedition must do so before calling it, and the new current stage then reaches
    // the client.
    auto send = [&](msg::QX8_ExpeditionAllReponse a) {
        a.set_DungeonChapter(e.get_DungeonChapter());
        a.set_FightTip(e.get_FightTip());
        a.set_CurrentDungeonId(e.get_CurrentDungeonId());
        a.set_AccumulativeAwards(e.get_AccumulativeAwards());
        a.set_WuHuanRankingList(e.get_WuHuanRankingList());
        reply({{type, RecordBytes(a)}});
    };
    switch (asked->get_ReqType()) {
        case kExpeditionChapter: {
            msg::QX8_ExpeditionAllReponse a(0);
            a.set_DungeonPassItems(e.get_DungeonPassItems());
            send(a);
            return true;
        }
        case kExpeditionFight: {
            const auto& stages = e.get_DungeonPassItems();
            // Stages already passed and stages still ahead are refused the same way, because
            // neither is the current one.
            if (!stages || e.get_CurrentDungeonId() != asked->get_DungeonId()) break;
            std::shared_ptr<msg::QX8_ExpeditionDungeonPassItem> fought, next;
            for (const auto& s : *stages) {
                if (!s) continue;
                // Tested before the match below, so the fought stage is not taken as its own
                // follower. With stages 11, 12, 13 and 12 fought, next becomes 13.
                if (fought && !next) next = s;
                if (s->get_DungeonId() == asked->get_DungeonId()) fought = s;
            }
            if (!fought) break;
            fought->set_State(1);
            // After the last stage the current id is -1.
            e.set_CurrentDungeonId(next ? next->get_DungeonId() : -1);
            // Each win adds one to the first of the collected awards until it reaches its maximum;
            // the others do not change here.
            if (const auto& awards = e.get_AccumulativeAwards())
                if (!awards->empty() && awards->front() &&
                    awards->front()->get_Num() < awards->front()->get_MaxNum())
                    awards->front()->set_Num(awards->front()->get_Num() + 1);
            msg::QX8_ExpeditionAllReponse a(1);
            a.set_DungeonPassItems(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ExpeditionDungeonPassItem>>>(
                    std::vector<std::shared_ptr<msg::QX8_ExpeditionDungeonPassItem>>{fought}));
            send(a);
            return true;
        }
        case 2:
        case 3:
            // These two kinds send the shared fields alone and change nothing.
            send(msg::QX8_ExpeditionAllReponse(static_cast<int8_t>(asked->get_ReqType())));
            return true;
        default:
            break;
    }
    reply({WarningRecord("That expedition stage cannot be fought so.")});
    return true;
}

// Serves the peach garden, a list of points taken one after another. State 0 is closed, 1 can be
// attacked and 2 is taken; an attack names no point, since the first one in state 1 is always
// meant.
bool CampaignWorld::OnPeach(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::PickPeachRequest>(request);
    if (!asked) return false;
    static const int16_t type = ResponseTypeOf("PickPeachResponse");
    if (type == 0) {
        reply({WarningRecord("Peach picking has no response type.")});
        return true;
    }
    if (!r.peach) {
        r.peach = std::make_shared<msg::PickPeachResponse>(1);
        ReadWorldFile("campaign_peach.json", *r.peach);
    }
    auto& p = *r.peach;
    switch (asked->get_ReqType()) {
        case 0:
            p.set_RespType(0);
            reply({{type, RecordBytes(p)}});
            return true;
        case 1: {
            const auto& points = p.get_PickPeachPointList();
            if (!points) break;
            std::shared_ptr<msg::PickPeachPoint> attacked, next;
            // The follower is the first closed point after the attacked one. Closed points before
            // it are passed over, because nothing is taken as next until the attacked point is
            // found.
            for (const auto& pt : *points) {
                if (!pt) continue;
                if (attacked && !next && pt->get_State() == 0) next = pt;
                if (!attacked && pt->get_State() == 1) attacked = pt;
            }
            if (!attacked) break;
            attacked->set_State(2);
            attacked->set_Garrison_icon(kSatrap);
            // With no closed point left after it, the attack still counts and nothing new opens.
            if (next) next->set_State(1);
            msg::PickPeachResponse a(p.get_Id());
            a.set_RespType(1);
            // All points are sent, since the taken one and the opened one both changed.
            a.set_PickPeachPointList(points);
            reply({{type, RecordBytes(a)}});
            return true;
        }
        case 2: {
            msg::PickPeachResponse a(p.get_Id());
            a.set_RespType(2);
            a.set_Garrison_num(p.get_Garrison_num());
            reply({{type, RecordBytes(a)}});
            return true;
        }
        default:
            break;
    }
    reply({WarningRecord("The peach garden cannot do that.")});
    return true;
}

// Serves two request types with one set of rules: the anecdotes and the medals. Their requests
// carry the same three values, which are read into locals first. All the work is then done on the
// anecdote's classes, and a medal answer is copied into its own class at the end.
bool CampaignWorld::OnAnecdote(Role& r, const ParsedRequest& request, const Reply& reply) {
    const int16_t code = request.type;
    int8_t kind = 0;
    int32_t chapterId = 0, stageId = 0;
    if (code == kMedalRequest) {
        auto asked = ReadRequest<msg::QX8_MedalRequest>(request);
        if (!asked) return false;
        kind = asked->get_ReqType();
        chapterId = asked->get_ChimenId();
        stageId = asked->get_Id();
    } else {
        auto asked = ReadRequest<msg::QX8_ChimenRequest>(request);
        if (!asked) return false;
        kind = asked->get_ReqType();
        chapterId = asked->get_ChimenId();
        stageId = asked->get_Id();
    }
    // Unlike in the other handlers, the id is looked up on every request, because it depends on
    // the request type.
    const int16_t type = code == kMedalRequest ? ResponseTypeOf("QX8_MedalResponse")
                                               : ResponseTypeOf("QX8_ChimenResponse");
    if (type == 0) {
        reply({WarningRecord("The anecdotes have no response type.")});
        return true;
    }
    // Keyed by the request type, so the medals and the anecdotes keep separate chapters and sweeps
    // for the same role.
    auto& state = r.anecdotes[code];
    if (!state) {
        state = std::make_shared<msg::QX8_ChimenResponse>();
        // The medal chapters say what they refine: their text follows the word "Refining".
        ReadWorldFile(code == kMedalRequest ? "campaign_medal.json" : "campaign_anecdote.json",
                      *state);
    }
    // Counts the finished scenes of each chapter. The scenes are not stored; they are worked out
    // from this count.
    auto& cleared = r.anecdoteCleared[code];
    using Chapters = std::vector<std::shared_ptr<msg::ChimenInfo>>;
    using Stages = std::vector<std::shared_ptr<msg::ChimenCheckpointInfo>>;
    std::shared_ptr<msg::ChimenInfo> chapter, after;
    if (const auto& list = state->get_ChimenInfoList())
        for (const auto& c : *list) {
            // Tested before the match below, so a chapter never becomes its own follower. A
            // chapter answers to its own id and to its elite id alike.
            if (chapter && !after) after = c;
            if (c && (c->get_ChimenId() == chapterId || c->get_Elite_id() == chapterId))
                chapter = c;
        }
    auto stages = [&](const msg::ChimenInfo& c) {
        auto out = std::make_shared<Stages>();
        const int32_t done = cleared[c.get_ChimenId()];
        for (int32_t k = 1; k <= kAnecdoteStages; ++k) {
            auto s = std::make_shared<msg::ChimenCheckpointInfo>();
            // Scene 3 of chapter 12 has id 123; the fight case below checks against the same sum.
            s->set_Id(c.get_ChimenId() * 10 + k);
            s->set_ChimenId(c.get_ChimenId());
            // With 2 scenes done, scenes 1 and 2 are in state 2, scene 3 is open in state 1 and
            // later ones are in 0.
            s->set_State(static_cast<int8_t>(k <= done ? 2 : k == done + 1 ? 1 : 0));
            s->set_EventDesc("Scene " + std::to_string(k) + " of " + c.get_Name().value_or(""));
            s->set_ConditionDesc(std::string("Any generals"));
            s->set_ConditionStr(std::string(""));
            auto g = std::make_shared<OrderedMap<int32_t, std::string>>();
            (*g)[6811301] = "Ash & Oak";
            (*g)[6811302] = "Birch";
            s->set_GeneralMap(g);
            out->push_back(s);
        }
        return out;
    };
    // The answer takes the kind now, because a refusal below overwrites it with -1. The test after
    // the switch turns that into a single warning for both request types.
    msg::QX8_ChimenResponse a(kind);
    a.set_SweepNum(state->get_SweepNum());
    switch (kind) {
        case 0:
            a.set_ChimenInfoList(state->get_ChimenInfoList());
            a.set_DropResourceMap(state->get_DropResourceMap());
            break;
        case 1:
            // A chapter that is unknown or still closed does not show its scenes.
            if (!chapter || chapter->get_State() == 0) {
                kind = -1;
                break;
            }
            a.set_ChimenCheckpointInfoList(stages(*chapter));
            a.set_ChimenCheckpointDesc(chapter->get_Desc());
            break;
        case 2:
            if (!chapter) kind = -1;
            break;
        case 3:
            if (state->get_SweepNum() <= 0) {
                kind = -1;
                break;
            }
            // The stored count goes down first, and the answer's count, set before the switch, is
            // then replaced by the new one.
            state->set_SweepNum(state->get_SweepNum() - 1);
            a.set_SweepNum(state->get_SweepNum());
            break;
        case 4: {
            // Read only when there is a chapter; the refusal below tests the pointer again before
            // using it.
            const int32_t done = chapter ? cleared[chapter->get_ChimenId()] : 0;
            // Only the next scene can be finished. In chapter 12 with 2 done that is id 123, so
            // repeating a scene or skipping one is refused.
            if (!chapter || chapter->get_State() == 0 || done >= kAnecdoteStages ||
                stageId != chapter->get_ChimenId() * 10 + done + 1) {
                kind = -1;
                break;
            }
            cleared[chapter->get_ChimenId()] = done + 1;
            // The last scene finishes the chapter and opens the one after it, but only from state
            // 0, so a chapter already finished is not set back.
            if (done + 1 == kAnecdoteStages) {
                chapter->set_State(2);
                if (after && after->get_State() == 0) {
                    after->set_State(1);
                    after->set_UnlockDesc(std::string(""));
                }
            }
            auto changed = std::make_shared<Chapters>(Chapters{chapter});
            // The follower is sent along even when it did not change.
            if (after) changed->push_back(after);
            a.set_ChimenInfoList(changed);
            a.set_ChimenCheckpointInfoList(stages(*chapter));
            break;
        }
        default:
            kind = -1;
            break;
    }
    if (kind < 0) {
        reply({WarningRecord("That anecdote cannot be done so.")});
        return true;
    }
    if (code != kMedalRequest) {
        reply({{type, RecordBytes(a)}});
        return true;
    }
    // Copies the finished answer field by field; a field added for both types has to be added here
    // too.
    msg::QX8_MedalResponse m(a.get_RespType());
    m.set_SweepNum(a.get_SweepNum());
    m.set_ChimenInfoList(a.get_ChimenInfoList());
    m.set_ChimenCheckpointInfoList(a.get_ChimenCheckpointInfoList());
    m.set_ChimenCheckpointDesc(a.get_ChimenCheckpointDesc());
    reply({{type, RecordBytes(m)}});
    return true;
}

bool CampaignWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                              const Reply& reply) {
    // The side modes are told apart by request type before anything is parsed. Their handlers do
    // not lock by themselves, so lock_ is taken here and held until they return, through their
    // replies as well.
    if (request.type == kChimenRequest || request.type == kMedalRequest) {
        std::lock_guard g(lock_);
        return OnAnecdote(Of(role), request, reply);
    }
    if (request.type == kPeachRequest) {
        std::lock_guard g(lock_);
        return OnPeach(Of(role), request, reply);
    }
    if (request.type == kExpeditionRequest) {
        std::lock_guard g(lock_);
        return OnExpedition(Of(role), request, reply);
    }
    if (request.type == kEliteRequest) {
        std::lock_guard g(lock_);
        return OnElite(Of(role), request, reply);
    }
    if (request.type == kDuelRequest) {
        std::lock_guard g(lock_);
        return OnDuels(Of(role), request, reply);
    }
    if (request.type == kTrialsRequest) {
        std::lock_guard g(lock_);
        return OnTrials(Of(role), request, reply);
    }
    if (request.type == kRoadRequest) {
        std::lock_guard g(lock_);
        return OnRoad(Of(role), request, reply);
    }
    if (request.type == kFamousRequest) {
        std::lock_guard g(lock_);
        return OnFamous(Of(role), request, reply);
    }
    if (request.type == kCaveRequest) {
        std::lock_guard g(lock_);
        return OnCave(Of(role), request, reply);
    }
    // Whatever is left is read as a dungeon request, which then carries its own kind inside.
    auto asked = ReadRequest<msg::QX8_DungeonRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    const int32_t region = asked->get_Dungeon_id();
    auto answer = [&](msg::QX8_DungeonAllResponse& a) {
        reply({{kDungeonResponse, RecordBytes(a)}});
    };
    // A unique_lock, because the end of this method has to release it early before passing the
    // request on.
    std::unique_lock g(lock_);
    auto& r = Of(role);
    const auto& regions = r.regions->get_DungeonMapResponse();
    // Asking for the home dungeon gives a list of maps, while the same kind for the current region
    // gives the drawn level map further below.
    if (kind == kLevelMap && region == kHomeDungeon) {
        using Maps = std::vector<std::shared_ptr<msg::QX8_DungeonMapResponse>>;
        auto maps = std::make_shared<Maps>();
        maps->push_back(DungeonMap(kCurrent, kFirstStage, kStageNames[0], 10));
        maps->push_back(DungeonMap(kCurrent, kFirstStage + 1, kStageNames[1], 12));
        auto inPlay = DungeonMap(kCurrent, kMapInPlay, kStageNames[2], 14);
        // Once the award is claimed, the map in play is listed without guards and without an
        // award.
        if (!r.awardClaimed) {
            using Generals = std::vector<std::shared_ptr<msg::QX8_DungeonGeneralResponse>>;
            auto generals = std::make_shared<Generals>();
            // The names come from the table and the states from the role, so beaten guards show as
            // beaten.
            for (const auto& guard : kGuards)
                generals->push_back(GuardRecord(guard, r.guards[guard.id], false));
            inPlay->set_ListGeneral(generals);
            inPlay->set_Award(std::make_shared<Resources>(Resources{Drop("Grain", 20001, 100)}));
        }
        maps->push_back(inPlay);
        maps->push_back(DungeonMap(3, 3001, "Pine Pass", 20));
        msg::QX8_DungeonAllResponse a;
        a.set_RespType(kLevelMap);
        a.set_DungeonMapList(maps);
        answer(a);
        return true;
    }
    // Both the region and the map have to match. For any other place these two kinds go on to the
    // switch below.
    if ((kind == kFightGuard || kind == kClaimAward) && region == kCurrent &&
        asked->get_Dungeon_map_id() == kMapInPlay) {
        if (kind == kClaimAward) {
            // Needs the boss beaten and no earlier claim. A granted claim only sets the flag and
            // sends nothing, and from then on the guards can no longer be fought.
            if (r.guards[kBoss] != 2 || r.awardClaimed) {
                reply({WarningRecord(kNoAward)});
            } else {
                r.awardClaimed = true;
            }
            return true;
        }
        const int32_t id = asked->get_Dungeon_general_id();
        const auto* guard = std::find_if(std::begin(kGuards), std::end(kGuards),
                                         [id](const Guard& gd) { return gd.id == id; });
        // The id is looked for in the table first, so an unknown one is refused before it is used
        // as a key in the role's guard map.
        if (guard == std::end(kGuards) || r.guards[id] != 1 || r.awardClaimed) {
            reply({WarningRecord(kNoGuard)});
            return true;
        }
        r.guards[id] = 2;
        msg::QX8_DungeonAllResponse a;
        a.set_RespType(kFightGuard);
        // State 2 is passed by hand, as the table entry still holds the starting state. The merit
        // goods appear only in this record of a won fight.
        a.set_DungeonGeneral(GuardRecord(*guard, 2, true));
        answer(a);
        return true;
    }
    switch (kind) {
        case kSatrapState:
        case kAppoint:
        case kDriveOut: {
            // All three kinds need the region to be the conquered one, so the lookup below finds
            // its record.
            if (!regions || !regions->contains(region) || region != kConquered) {
                reply({WarningRecord(kNoRegion)});
                return true;
            }
            // Shares the stored record, so an appointment written to it is what later answers and
            // SatrapOf see.
            auto held = regions->at(region);
            // No enemy holds the region, so this kind is refused even when the region is right.
            if (kind == kDriveOut) {
                reply({WarningRecord(kNoEnemy)});
                return true;
            }
            // The generals whose governed region (attribute 36) the appointment moves.
            std::vector<std::pair<int32_t, int32_t>> governs;
            if (kind == kAppoint) {
                const int32_t general = asked->get_General_id();
                // Worked out before the new general overwrites the old. If 5 governs and 8 is
                // appointed, 5 goes to region 0 and 8 to this one. Appointing 8 again lists 8
                // alone, and appointing 0 only releases the old one.
                if (held->get_General_id() != 0 && held->get_General_id() != general)
                    governs.emplace_back(held->get_General_id(), 0);
                if (general != 0) governs.emplace_back(general, region);
                held->set_General_id(general);
                held->set_General_icon(general);
                held->set_General_name(std::string(general == 0 ? "" : "General"));
            }
            msg::QX8_DungeonAllResponse a;
            // An appointment is answered as a state request would be, with the region's record as
            // it now stands.
            a.set_RespType(kSatrapState);
            a.set_DungeonResponse(held);
            answer(a);
            // The answer goes out first, then the region's new official, then one push for each
            // general whose region changed. A plain state request sends none of these pushes.
            if (kind == kAppoint) {
                reply({AttributePush({Map(kOfficialsAttr, {{region, held->get_General_id()}})})});
                for (const auto& [general, governed] : governs) {
                    msg::UpdateGeneralAttributeResponse push(general, kPrefectAttr);
                    push.set_Attribute_value(governed);
                    reply({{kGeneralAttribute, RecordBytes(push)}});
                }
            }
            return true;
        }
        case kLevelMap: {
            // For another region the request leaves the switch and goes to the next world; the
            // sweep cases do the same.
            if (region != kCurrent) break;
            msg::QX8_DungeonAllResponse a;
            a.set_RespType(kLevelMap);
            a.set_MaplevelNode(LevelMap());
            answer(a);
            return true;
        }
        case kSweepTip: {
            if (region != kCurrent) break;
            // The level map names the stage as the general, the dungeon panel as the map.
            const int32_t stage = asked->get_Dungeon_general_id() != 0
                                      ? asked->get_Dungeon_general_id()
                                      : asked->get_Dungeon_map_id();
            // Has to come before the name is looked up, since the stage id from the request
            // becomes an index there.
            if (!Cleared(stage)) {
                reply({WarningRecord(kNoStage)});
                return true;
            }
            auto tip = std::make_shared<msg::QX8_DungeonGeneralClearResponse>();
            tip->set_Dungeon_general_id(stage);
            tip->set_Dungeon_general_name(std::string(kStageNames[stage - kFirstStage]));
            tip->set_State(0);
            tip->set_Food(kFoodPerSweep);
            tip->set_Dungeon_id(region);
            // The sweep names the stage by its map id.
            tip->set_Dungeon_map_id(stage);
            // A fixed preview; it does not draw from the role's seed, so asking for the tip does
            // not change what the sweeps will bring.
            tip->set_OutputList(std::make_shared<Resources>(
                Resources{Drop("Grain", 20001, 20), Drop("Iron", 20002, 3)}));
            msg::QX8_DungeonAllResponse a;
            a.set_RespType(kSweepTip);
            a.set_DungeonGeneralClearResponse(tip);
            answer(a);
            return true;
        }
        case kSweep: {
            if (region != kCurrent) break;
            const int32_t stage = asked->get_Dungeon_map_id();
            const int32_t times = asked->get_Num();
            // Noted before any check, so refused counts are on record as well.
            sweeps_.push_back(times);
            // Checking the count here also bounds the loop and the number of rows in the answer.
            if (!Cleared(stage) || times < 1 || times > kMaxSweeps) {
                reply({WarningRecord(kNoStage)});
                return true;
            }
            // Multiplied in 64 bits so that the product cannot overflow. All sweeps must be
            // affordable, or none is done.
            if (static_cast<int64_t>(times) * kFoodPerSweep > r.food) {
                reply({WarningRecord(kNoFood)});
                return true;
            }
            // The product is no larger than the food held, as just tested, so it fits and the food
            // cannot go below zero.
            r.food -= times * kFoodPerSweep;
            using Results =
                std::vector<std::shared_ptr<msg::QX8_DungeonGeneralClearResultResponse>>;
            auto results = std::make_shared<Results>();
            for (int32_t i = 0; i < times; ++i) {
                auto row = std::make_shared<msg::QX8_DungeonGeneralClearResultResponse>();
                row->set_Dungeon_general_id(stage);
                row->set_Dungeon_general_name(std::string(kStageNames[stage - kFirstStage]));
                row->set_Dungeon_id(region);
                row->set_Dungeon_map_id(stage);
                // Each sweep draws anew and moves the role's seed on, so the rows differ and the
                // next request continues the sequence.
                row->set_OutputList(std::make_shared<Resources>(Drops(r.seed)));
                results->push_back(row);
            }
            msg::QX8_DungeonAllResponse a;
            a.set_RespType(kSweep);
            a.set_DungeonGeneralClearResultList(results);
            const int32_t food = r.food;
            answer(a);
            // The food left follows as a separate push after the results.
            reply({AttributePush({Number(kFoodAttr, food)})});
            return true;
        }
        default:
            break;
    }
    // The next world is called without this lock held. The role and its regions must not be used
    // past this point.
    g.unlock();
    // Without a next world the request is still answered, with a warning.
    if (next_) return next_->OnRequest(role, request, reply);
    reply({WarningRecord("That dungeon request is not served here.")});
    return true;
}

}  // namespace qx::devserver
