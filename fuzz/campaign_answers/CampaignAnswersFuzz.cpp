// Arbitrary challenge answers along the client's own response path onto the campaign's real
// screens: a host over the built content opens one of the campaign's screens (or none), the bytes
// are cut into up to eight messages of the campaign's answer types (319 and the magic cave, road,
// trials, elite trial, expedition, peach and anecdote answers), framed as the game server frames
// them (plain or gzip), decoded by the network manager under the content's response-type rows and
// handed to the response parser as the client's drain hands them, the open screen taking those of
// its types; every record that decoded is also read by the readers the challenge screens call on
// it. The screen stays open for the inputs after it on the process's host that ask for it too
// (as it was left); what an input opened over it is closed after it.
//
// Checks: nothing crashes or leaks, the queues drain (no more answers out than messages in, none
// left; with no screen open no request sent), and the readers stay in their ranges: sweep totals
// keep one row per resource text with the wrapped sum of its drops, the sweep chooser starts at 1
// or more and within the food when the food decides, the cave's auto index and a trial's pass are
// indexes of their lists of the states they name, quests end with the claimed ones, a road tick's
// bar is finite and within full, an elite map is finished exactly when done and claimed and its
// current node is an open one, a chapter's stage screen is the default or one of the eight.
//
// Input: a header byte (bit 0: gzip frame; the rest, modulo one more than the screens below, the
// screen to open, 0 for none), then per message a type byte (index into the types below), a
// 16-bit little-endian length and that many bytes (fewer at the end of the input); the last byte
// is also the player's level.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/QXUserInfo.h"
#include "battle/presentation/PresentationAreas.h"
#include "dispatch/ResponseParser.h"
#include "features/army/ArmyAreas.h"
#include "features/campaign/CampaignAreas.h"
#include "features/campaign/challenges/Anecdote.h"
#include "features/campaign/challenges/EliteTrial.h"
#include "features/campaign/challenges/Expedition.h"
#include "features/campaign/challenges/FamousGeneral.h"
#include "features/campaign/challenges/GrottoChallenge.h"
#include "features/campaign/challenges/GrottoChallengeAward.h"
#include "features/campaign/challenges/HardGrottoChallenge.h"
#include "features/campaign/challenges/PeachPicking.h"
#include "features/campaign/challenges/RoadCampaign.h"
#include "features/campaign/challenges/Sweeping.h"
#include "features/campaign/challenges/Trials.h"
#include "features/campaign/conquest/DungeonPanel.h"
#include "features/campaign/conquest/SatrapView.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "network/TypeTables.h"
#include "protocol/QX8_ChimenResponse.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonEliteTrialResponse.h"
#include "protocol/QX8_DungeonTrialsListResponse.h"
#include "protocol/QX8_ExpeditionAllReponse.h"
#include "protocol/QX8_HuarongRoadAllResponse.h"
#include "protocol/QX8_MedalResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "testing/screenhost/FeatureHost.h"
#include "ui/framework/SceneMgr.h"

namespace {

namespace msg = com::tolvo::messages;
using namespace qx::features::campaign;

constexpr int16_t kTypes[] = {319, 490, 491, 492, 494, 495, 496, 497, 498};
constexpr size_t kMaxMessages = 8;
// The player attribute holding the level.
constexpr int16_t kPlayerLevel = 3;

void Check(bool ok) {
    if (!ok) std::abort();
}

// The screens, by the header's index less one: the dungeon panel, the satrap and the conquest
// map, the famous generals, the three sweep screens, the magic cave (normal and hard), the road,
// the trials, the elite trial, the expedition, peach picking and the two anecdote lists.
constexpr int32_t kScreens[] = {68004, 68007, 68020, 68003, 68013, 68014, 68015, 97501,
                                97502, 97503, 97504, 97506, 97507, 97508, 97509, 97510};

// What the screens' tests give them besides the feature: the player, the role types of the road,
// the templates the road's and the elite trial's roles and the anecdote's stage screens load by
// other ids, the region and stage the dungeon panel opens on.
void Prepare(qx::scenetest::FeatureHost& host, int32_t level) {
    qx::QXUserInfo::GameUserId() = 90001;
    qx::battle::presentation::units::Register();
    // Parsed once per process: the host keeps its loader from input to input.
    const auto serve = [&host](int32_t id, int32_t from) {
        auto parsed = qx::scenetest::BuiltTemplate(from);
        Check(static_cast<bool>(parsed));
        host.loader->templates[id] = std::move(parsed);
    };
    serve(1000, 97500103);
    serve(EliteTrialView::kTankRole, 97500104);
    for (int32_t stage = 1; stage <= 9; ++stage) serve(AnecdoteStageScreen(stage), 6811101);
    const std::pair<int16_t, int32_t> attributes[] = {
        {QX8DungeonPanel::kDungeonAttr, 3}, {QX8DungeonPanel::kMapAttr, 2}, {kPlayerLevel, level}};
    for (const auto& [id, value] : attributes) {
        // Set once per host and again when the level byte changes: the level's own side effects
        // (the sign-in report) run only for a change, as the server sends one.
        if (auto now = qx::PlayerMgr::Instance().Get(id);
            now && now->get_Attribute_value() == value)
            continue;
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
        r->set_Attribute_value(value);
        qx::PlayerMgr::Instance().Update(id, r, true);
    }
}

// The campaign, and the army's formation cells that peach picking's squad stands on.
void RegisterFeature() {
    RegisterAll();
    qx::features::army::embattle::Register();
}

// Opens screen `id` as the client's stack opens it (the satrap on `region`) and keeps it for the
// inputs after it; whether it came. The kept one is taken when it is the one asked for (the
// satrap sent to `region`, as a goto to it does), every other closed first.
bool OpenScreen(qx::scenetest::FeatureHost& host, int32_t id, int32_t region) {
    if (host.kept.contains(id) && host.Stack().Contain(id)) {
        if (auto* satrap = dynamic_cast<SatrapView*>(host.Stack().Get(id).Get()))
            satrap->SetDungeonId(region);
        return true;
    }
    host.CloseAll();
    bool opened = false;
    host.Stack().LoadAsync(
        id,
        [&opened, region](qx::SceneMgr::Viewer viewer) {
            opened = static_cast<bool>(viewer);
            if (auto* satrap = dynamic_cast<SatrapView*>(viewer.Get()))
                satrap->SetDungeonId(region);
        },
        false, false);
    ::qx::testing::StepUntil([&] { return opened; }, 30, qx::scenetest::kFrame);
    host.Frames(3);
    if (opened) host.kept.insert(id);
    return opened;
}

template <class T>
std::vector<std::shared_ptr<T>> Items(const std::shared_ptr<std::vector<std::shared_ptr<T>>>& l) {
    return l ? *l : std::vector<std::shared_ptr<T>>{};
}

void Dungeon(const msg::QX8_DungeonAllResponse& r) {
    const std::string text = "Merit: ";
    Check(DungeonFightMessage(text, r.get_DungeonGeneral()).compare(0, text.size(), text) == 0);
    for (const auto& map : Items(r.get_DungeonMapList())) {
        if (!map) continue;
        (void)DungeonMapReached(r.get_General_dungeon_id(), r.get_MapId(), map);
        const size_t generals = map->get_ListGeneral() ? map->get_ListGeneral()->size() : 0;
        Check(DungeonStripWidth(generals, map->get_Award() != nullptr) >= 28);
    }
    // The results' totals: one per resource text, each the wrapped sum of that text's drops.
    const auto rows = Items(r.get_DungeonGeneralClearResultList());
    std::map<std::string, int64_t> sums;
    for (const auto& row : rows)
        for (const auto& drop : row ? Items(row->get_OutputList())
                                    : std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{})
            if (drop) sums[drop->get_Resource().value_or(std::string())] += drop->get_Num();
    const auto totals = SweepTotals(rows);
    Check(totals.size() == sums.size());
    std::set<std::string> seen;
    for (const auto& total : totals) {
        Check(total != nullptr);
        const std::string key = total->get_Resource().value_or(std::string());
        Check(seen.insert(key).second);
        Check(total->get_Num() ==
              static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(sums[key]))));
    }
    // The count chooser's start over numbers of the record: at least 1, and past 1 never more
    // sweeps than the food pays for or than the item needs.
    if (const auto& clear = r.get_DungeonGeneralClearResponse()) {
        const SweepNeed need{r.get_FreeNum(), r.get_General_id(), clear->get_RequiredLevel(),
                             clear->get_Food(), clear->get_General_food()};
        const int64_t start = SweepStartCount(need);
        Check(start >= 1);
        if (start > 1 && need.foodPerSweep > 0) Check(start * need.foodPerSweep <= need.food);
        if (start > 1)
            Check((start - 1) * need.perSweep < static_cast<int64_t>(need.needed) - need.owned);
    }
}

void Cave(const msg::MagicCaveResponse& r) {
    (void)GrottoSweepShown(Items(r.get_MagicCaveLayerList()));
    const int32_t digits = GetNumberBit(r.get_Fighting_long());
    Check(digits >= 1 && digits <= 19);
    for (const auto* tip : {&r.get_Tip_1(), &r.get_Tip_2(), &r.get_Tip_3(), &r.get_Tip_4()})
        if (*tip)
            if (const auto speed = ReadSpeed(**tip)) Check(std::isfinite(*speed));

    auto quests = Items(r.get_MagicCaveQuestList());
    const size_t before = quests.size();
    SortMagicCaveQuests(quests);
    Check(quests.size() == before);
    bool claimed = false;
    for (const auto& q : quests) {
        const bool isClaimed = q && q->get_QuestState() == 2;
        Check(!claimed || isClaimed);
        claimed = claimed || isClaimed;
    }

    const auto generals = Items(r.get_MagicCaveGeneralList());
    const int32_t index = HardGrottoAutoIndex(generals);
    Check(index >= -1 && index < static_cast<int32_t>(generals.size()));
    Check((index == -1) == generals.empty());
    bool anyPassed = false;
    for (const auto& g : generals) anyPassed = anyPassed || (g && g->get_State() == 2);
    if (anyPassed) {
        const auto& chosen = generals[static_cast<size_t>(index)];
        Check(chosen && (chosen->get_State() == 2 || chosen->get_State() == 1));
    }
}

void Road(const msg::QX8_HuarongRoadAllResponse& r) {
    const int64_t power = ReadRoadPower(r.get_FightPower(), "power");
    for (const auto& stage : Items(r.get_HuarongRoadList())) {
        if (!stage) continue;
        const int64_t enemy = ReadRoadPower(stage->get_NpcFightPower(), "enemy power");
        for (float left : {5.f, 2.5f, 0.f}) {
            const auto tick = RoadFightTick(power, enemy, left);
            Check(std::isfinite(tick.slider));
            if (enemy <= 0)
                Check(tick.slider == 0 && tick.damage == 0);
            else if (power >= 0)
                Check(tick.slider <= 1 && tick.damage >= 0 && tick.damage <= enemy);
        }
    }
}

void TrialList(const msg::QX8_DungeonTrialsListResponse& r, int32_t level) {
    const auto passes = Items(r.get_TrailsGeneralList());
    for (int32_t l : {INT32_MIN, 0, level, INT32_MAX}) {
        const int32_t pick = TrialPassToSelect(passes, l);
        Check(pick >= -1 && pick < static_cast<int32_t>(passes.size()));
        if (pick >= 0) {
            const auto& pass = passes[static_cast<size_t>(pick)];
            Check(pass && (pass->get_State() == 0 || pass->get_State() == 1));
            if (pass->get_State() == 0) Check(l >= pass->get_Level());
        }
    }
}

void Elite(const msg::QX8_DungeonEliteTrialResponse& r) {
    for (const auto& g : Items(r.get_DungeonEliteGroupList())) {
        if (!g) continue;
        const auto progress = EliteProgressText(g->get_Num(), g->get_MaxNum());
        Check(progress.front() == '(' && progress.back() == ')');
        (void)EliteAwardText(*g);
        Check(EliteMapFinished(*g) ==
              (g->get_Num() >= g->get_MaxNum() && g->get_AwardState() == 2));
    }
    std::vector<EliteNodeState> nodes;
    for (const auto& n : Items(r.get_EliteTrialInfoList()))
        if (n) nodes.push_back({n->get_Id(), n->get_State()});
    // The current node is one in state 0 or 1, none only when no node is.
    const int32_t current = EliteCurrentNode(nodes);
    bool open = false, named = false;
    for (const auto& n : nodes) {
        const bool isOpen = n.state == 0 || n.state == 1;
        open = open || isOpen;
        named = named || (isOpen && n.id == current);
    }
    Check(open ? named : current == -1);
}

void Peach(const msg::PickPeachResponse& r) {
    (void)PeachAwardText(r.get_AwardList().get());
    const auto points = Items(r.get_PickPeachPointList());
    Check(!PeachPointsChanged(points, points));
    const std::vector<PeachPointPtr> reversed(points.rbegin(), points.rend());
    Check(PeachPointsChanged(points, reversed) == PeachPointsChanged(reversed, points));
}

template <class R>
void Chapters(const R& r) {
    const auto chapters = Items(r.get_ChimenInfoList());
    for (size_t i = 0; i <= chapters.size() && i < 12; ++i) {
        const int32_t screen = AnecdoteStageScreen(static_cast<int32_t>(i));
        Check(screen == AnecdoteView::kDefaultStageScreen ||
              (screen >= 6811111 && screen <= 6811181 && (screen - 6811101) % 10 == 0));
    }
}

void Read(const qx::ResponseWrapper& rw, int32_t level) {
    if (auto r = rw.As<msg::QX8_DungeonAllResponse>()) Dungeon(*r);
    if (auto r = rw.As<msg::MagicCaveResponse>()) Cave(*r);
    if (auto r = rw.As<msg::QX8_HuarongRoadAllResponse>()) Road(*r);
    if (auto r = rw.As<msg::QX8_DungeonTrialsListResponse>()) TrialList(*r, level);
    if (auto r = rw.As<msg::QX8_DungeonEliteTrialResponse>()) Elite(*r);
    if (auto r = rw.As<msg::PickPeachResponse>()) Peach(*r);
    if (auto r = rw.As<msg::QX8_ChimenResponse>()) Chapters(*r);
    if (auto r = rw.As<msg::QX8_MedalResponse>()) Chapters(*r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept for a finding that stands on what the inputs before it left on the host.
    qx::scenetest::NoteInput(data, size);
    if (size < 1) return 0;
    const bool gzip = data[0] & 1;
    const size_t screen = static_cast<size_t>(data[0] >> 1) % (std::size(kScreens) + 1);
    std::vector<std::pair<int16_t, std::string>> messages;
    size_t at = 1;
    while (at + 3 <= size && messages.size() < kMaxMessages) {
        const int16_t type = kTypes[data[at] % std::size(kTypes)];
        const size_t length = data[at + 1] | static_cast<size_t>(data[at + 2]) << 8;
        at += 3;
        const size_t take = length < size - at ? length : size - at;
        messages.emplace_back(type, std::string(reinterpret_cast<const char*>(data + at), take));
        at += take;
    }
    if (messages.empty()) return 0;
    const int32_t level = data[size - 1];

    qx::scenetest::HostedRun(
        QX_FUZZ_SOURCE_DIR, RegisterFeature, [&](qx::scenetest::FeatureHost& host) {
            for (int16_t type : kTypes)
                Check(qx::ResponseProtocolManager::Instance().FindClass(type));
            Prepare(host, level);
            // A screen the content holds always opens; the region comes from the level byte.
            if (screen)
                Check(OpenScreen(host, kScreens[screen - 1], 1 + level % 4));
            else
                host.CloseAll();
            (void)qx::feed::TakeRequests();

            Check(qx::scenetest::FeedAnswers(messages, gzip, [level](const auto& rw) {
                Read(*rw, level);
                qx::dispatch::ResponseParser::Instance().tryParse(rw);
            }));
            host.Frames(5);
            // With nothing open nothing may ask the server; what an open screen asks goes
            // unanswered.
            if (!screen) Check(qx::NetMgr::Instance().QueuedRequests() == 0);
        });
    return 0;
}
