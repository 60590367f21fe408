// The roster screen 160001 over 1,000 generals as the client runs it (the built content, the real
// screen stack, the general mirror): each filter, 1,000 attribute pushes with every card and the
// list listening, and the full load; each beside a bare loop making the same calls on the same
// cards.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FixtureScreen.h"
#include "features/generals/list/GeneralListView.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "state/generals/GeneralAttribute.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"

namespace {
namespace msg = com::tolvo::messages;
using namespace qx;
using namespace qx::features::generals;
using Ext = QXRefDataExtension;
using List = QXGeneralListView;

// The tests' screen fixture, set up and torn down around each benchmark.
class Screen final : public bench::FixtureScreen<test::GeneralsFixture> {
  public:
    using GeneralsFixture::Frames;
    using GeneralsFixture::Mirror;
    using GeneralsFixture::OpenScreen;
    using GeneralsFixture::Push;
    using GeneralsFixture::Stack;

    // n generals: four in five recruited, over five soldier types and four factions.
    static void Roster(int64_t n) {
        std::vector<test::GeneralShape> shapes;
        for (int32_t id = 1; id <= n; ++id)
            shapes.push_back({1000 + id, id % 5 == 0 ? 1 : 0, static_cast<int8_t>(1 + id % 5),
                              static_cast<int8_t>(id % 4), 100 + (id * 37) % 1000});
        Mirror(shapes);
    }
    engine::Ref<List> OpenList(size_t cards) {
        auto list = OpenScreen<List>(List::SceneId);
        for (int i = 0; i < 400 && list && Made(*list) < cards; ++i) Frames(1);
        return list;
    }
    static size_t Made(const List& list) {
        size_t n = 0;
        for (const auto* cards : {&list.ownGeneralList, &list.notOwnGeneralList})
            for (const auto& [id, card] : *cards) n += card ? 1 : 0;
        return n;
    }
};

// The keys of every filter: the soldier types, the factions, then all.
const int32_t kSoldierKeys[] = {101, 102, 103, 104, 105};
const int32_t kClanKeys[] = {100, 101, 102, 103};

engine::Ref<List> Ready(Screen& s, benchmark::State& state) {
    Screen::Roster(state.range(0));
    auto list = s.OpenList(static_cast<size_t>(state.range(0)));
    if (!list || Screen::Made(*list) < static_cast<size_t>(state.range(0))) {
        state.SkipWithError("the roster did not load");
        return {};
    }
    return list;
}

// Argument: generals. Every filter of the roster in turn, and one frame.
void BM_ListFilters(benchmark::State& state) {
    Screen s;
    auto list = Ready(s, state);
    if (!list) return;
    for (auto _ : state) {
        for (int32_t key : kSoldierKeys) list->OnFunction(key);
        for (int32_t key : kClanKeys) list->OnClickSelectClan(key);
        list->OnFunction(List::kAllKey);
        s.Frames(1);
    }
}
BENCHMARK(BM_ListFilters)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Argument: generals. The same shows, hides and lay-outs on the same cards, bare.
void BM_BareFilters(benchmark::State& state) {
    Screen s;
    auto list = Ready(s, state);
    if (!list) return;
    auto table = list->RefData();
    const auto pass = [&](auto shows) {
        for (auto* cards : {&list->ownGeneralList, &list->notOwnGeneralList})
            for (auto& [id, card] : *cards)
                if (card) card->gameObject().SetActive(shows(*card->QXThriftData()));
        QXRefLayout::RepositionAll(*table, List::kOwnGrid, true, true);
        QXRefLayout::RepositionAll(*table, List::kNotOwnGrid, true, true);
    };
    for (auto _ : state) {
        for (int32_t key : kSoldierKeys)
            pass([t = key - 100](const msg::QX8_GeneralResponse& g) {
                return g.get_Soldiers_type() == t;
            });
        for (int32_t key : kClanKeys)
            pass([c = key - 100](const msg::QX8_GeneralResponse& g) { return g.get_Clan() == c; });
        pass([](const msg::QX8_GeneralResponse&) { return true; });
        QXRefLayout::RepositionAll(*table, List::kTable, true, true);
        s.Frames(1);
    }
}
BENCHMARK(BM_BareFilters)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Argument: generals. A level push for every general through the mirror, which tells every
// card and the list, and one frame.
void BM_ListPushes(benchmark::State& state) {
    Screen s;
    auto list = Ready(s, state);
    if (!list) return;
    const auto level = static_cast<int16_t>(GeneralAttribute::level);
    int32_t value = 11;
    for (auto _ : state) {
        for (int32_t id = 1; id <= state.range(0); ++id) Screen::Push(1000 + id, level, value);
        ++value;
        s.Frames(1);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListPushes)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Argument: generals. The same pushes handed straight to each general's own card and the list.
void BM_BarePushes(benchmark::State& state) {
    Screen s;
    auto list = Ready(s, state);
    if (!list) return;
    std::vector<engine::Ref<QXGeneralHalfImageItem>> cards(static_cast<size_t>(state.range(0)));
    for (const auto* all : {&list->ownGeneralList, &list->notOwnGeneralList})
        for (const auto& [id, card] : *all) cards[static_cast<size_t>(id - 1001)] = card;
    const auto level = static_cast<int32_t>(GeneralAttribute::level);
    int32_t value = 11;
    for (auto _ : state) {
        for (int32_t id = 1; id <= state.range(0); ++id) {
            const AttributeValue now{value}, before{value - 1};
            auto& card = cards[static_cast<size_t>(id - 1)];
            if (card)
                card->UpdateGeneralAttribute(now, before, 1000 + id, level,
                                             AttributeValueType::I32);
            list->UpdateGeneralAttribute(now, before, 1000 + id, level, AttributeValueType::I32);
        }
        ++value;
        s.Frames(1);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BarePushes)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Argument: generals. The roster opened over the mirror until every card stands; closed untimed.
void BM_ListFullLoad(benchmark::State& state) {
    Screen s;
    Screen::Roster(state.range(0));
    const auto all = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        auto list = s.OpenList(all);
        if (!list || Screen::Made(*list) < all) {
            state.SkipWithError("the roster did not load");
            return;
        }
        state.PauseTiming();
        s.Stack().ClearAll();
        s.Frames(2);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListFullLoad)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Argument: generals. The same cards made bare under the roster's grid, given their generals and
// laid out; removed untimed.
void BM_BareFullLoad(benchmark::State& state) {
    Screen s;
    Screen::Roster(0);
    auto list = s.OpenList(0);
    Screen::Roster(state.range(0));
    auto table = list ? list->RefData() : nullptr;
    if (!table) {
        state.SkipWithError("no roster");
        return;
    }
    const auto generals = GeneralMgr::Instance().AllGenerals();
    for (auto _ : state) {
        std::vector<engine::Ref<QXGeneralHalfImageItem>> made;
        for (const auto& g : generals) {
            Ext::InstantiatePoolUnit<QXGeneralHalfImageItem>(
                *table, List::kOwnGrid, List::kCard, QXLResType::TemplateUIComponent,
                Callback<void(engine::Ref<QXGeneralHalfImageItem>)>(
                    [&made, g](const engine::Ref<QXGeneralHalfImageItem>& card) {
                        if (!card) return;
                        card->SetMode(QXGeneralCard::GeneralListMode);
                        card->SetGeneral(g, true);
                        made.push_back(card);
                    }));
        }
        for (int i = 0; i < 400 && made.size() < generals.size(); ++i) s.Frames(1);
        QXRefLayout::RepositionAll(*table, List::kOwnGrid, true, true);
        s.Frames(1);
        state.PauseTiming();
        for (auto& card : made)
            if (card) {
                card->UnRegister();
                engine::DestroyImmediate(engine::Ref<engine::Object>(&card->gameObject()));
            }
        s.Frames(1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareFullLoad)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
