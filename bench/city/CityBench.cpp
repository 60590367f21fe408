// One chat line appended to the alliance board of a region with 100 and 5,000 lines cached: the
// board is the content's template, filled once outside the timing; each round adds one line to
// the cache and lets the board show it. Five rounds, so the cache stays near its size.
// One frame of the supremacy ranking (its six recycled rows in a wrap list) with 100 and 10,000
// players, the list scrolled a row's height each frame so rows are refilled as they wrap.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/StaticReset.h"
#include "data/IVersionManager.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "features/city/CityAreas.h"
#include "features/city/alliance/AllyManager.h"
#include "features/city/pages/DungeonCityMessageBoardView.h"
#include "features/city/pages/DungeonCitySupremacyView.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "protocol/AllyChatResponse.h"
#include "protocol/PlayerRankingPVPResponse.h"
#include "protocol/QX8_WorldDungeonPVPResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterUI.h"
#include "widgets/Scroll.h"

namespace {
namespace msg = com::tolvo::messages;
using qx::features::city::AllyManager;
using qx::features::city::DungeonCityMessageBoardView;
using qx::features::city::DungeonCitySupremacyRankingView;

constexpr int32_t kRegion = 3;
// The ranking's row height (the wrap list's item size in its template).
constexpr float kRowHeight = 95;

// No tables: the board's texts stay empty, which the timing does not look at.
class NoTables final : public qx::IVersionManager {
  public:
    using IVersionManager::GetResVersionData;
    std::shared_ptr<qx::thrift::Record> GetResVersionData(const std::string&, bool,
                                                          const qx::thrift::RecordInfo&) override {
        return nullptr;
    }
};

std::string ContentTemplate(int32_t id) {
    std::ifstream in(std::filesystem::path(QX_CONTENT_DIR) / "templates" /
                     (std::to_string(id) + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::shared_ptr<msg::AllyChatResponse> Line(int64_t i) {
    auto c = std::make_shared<msg::AllyChatResponse>(
        "A line of the alliance chat, number " + std::to_string(i),
        static_cast<int32_t>(90000 + i % 7));
    c->set_User_name(std::string("Ally"));
    c->set_Msg_state(1);
    return c;
}

// Argument: lines already cached and shown.
void BM_BoardAppendsALine(benchmark::State& state) {
    qx::ResetAllStatics();
    auto tables = std::make_shared<NoTables>();
    qx::IVersionManager::SetProvider([tables] { return tables; });
    qx::RegisterUIComponents();
    qx::features::city::RegisterAll();
    auto object =
        engine::Template::Parse(ContentTemplate(DungeonCityMessageBoardView::TemplateId), "board")
            ->Instantiate(nullptr);
    auto board = object->GetComponent<DungeonCityMessageBoardView>();
    engine::Loop::Step(1.0f / 30);
    auto entry = std::make_shared<AllyManager::LocalAllyLogAndMessage>();
    entry->DungeonId = kRegion;
    entry->AllyChatList = std::make_shared<std::vector<std::shared_ptr<msg::AllyChatResponse>>>();
    for (int64_t i = 0; i < state.range(0); ++i) entry->AllyChatList->push_back(Line(i));
    board->Init(entry);
    const auto region = std::make_shared<qx::InputEventParam>(std::vector<std::any>{kRegion});
    int64_t next = state.range(0);
    for (auto _ : state) {
        entry->AllyChatList->push_back(Line(next++));
        board->MultipleCityMessageAdd(region);
        state.PauseTiming();
        while (qx::NetMgr::Instance().TakeRequest()) {
        }
        state.ResumeTiming();
    }
    engine::DestroyImmediate(engine::Ref<engine::Object>(object.Get()));
    qx::ResetAllStatics();
}
BENCHMARK(BM_BoardAppendsALine)->Arg(100)->Arg(5000)->Iterations(5);

// Argument: players in the ranking.
void BM_SupremacyRankingFrame(benchmark::State& state) {
    qx::ResetAllStatics();
    auto tables = std::make_shared<NoTables>();
    qx::IVersionManager::SetProvider([tables] { return tables; });
    qx::RegisterUIComponents();
    qx::features::city::RegisterAll();
    auto object = engine::Template::Parse(
                      ContentTemplate(DungeonCitySupremacyRankingView::TemplateId), "ranking")
                      ->Instantiate(nullptr);
    auto ranking = object->GetComponent<DungeonCitySupremacyRankingView>();
    engine::Loop::Step(1.0f / 30);
    auto answer = std::make_shared<msg::QX8_WorldDungeonPVPResponse>();
    answer->set_RespType(5);
    answer->set_Dungeon_id(kRegion);
    auto players = std::make_shared<std::vector<std::shared_ptr<msg::PlayerRankingPVPResponse>>>();
    for (int32_t i = 0; i < state.range(0); ++i) {
        auto p = std::make_shared<msg::PlayerRankingPVPResponse>();
        p->set_Ranking(i + 1);
        p->set_User_id(10000 + i);
        p->set_User_name("Player " + std::to_string(i));
        p->set_Leader(i % 3 == 0);
        p->set_Ally_num(1 + i % 3);
        p->set_Clan_name(std::string("Clan"));
        players->push_back(p);
    }
    answer->set_PlayerList(players);
    ranking->SetQXThriftData(answer);
    engine::Loop::Step(1.0f / 30);
    auto table = ranking->RefData();
    auto scroll = table ? table->GetEngineElement<widgets::ScrollView>(
                              DungeonCitySupremacyRankingView::kScroll, true)
                        : engine::Ref<widgets::ScrollView>{};
    if (!scroll) {
        state.SkipWithError("the ranking template has no scroll view");
        return;
    }
    // Forty rows down, forty back: inside the smaller list, so both sizes refill rows alike.
    int frame = 0;
    for (auto _ : state) {
        const float row = (frame++ % 80) < 40 ? kRowHeight : -kRowHeight;
        scroll->MoveRelative(engine::Vector3(0, row, 0));
        engine::Loop::Step(1.0f / 30);
    }
    engine::DestroyImmediate(engine::Ref<engine::Object>(object.Get()));
    qx::ResetAllStatics();
}
BENCHMARK(BM_SupremacyRankingFrame)->Arg(100)->Arg(10000)->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
