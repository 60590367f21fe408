// The bag screen 97101 as the client runs it (the built content, the real screen stack, the bag
// mirror fed through the response parser): a tab of 200, 2,000 and 20,000 entries built and
// sorted beside a bare sort of the same keys, and live pushes into a 2,000-entry bag at two
// counts, so the cost per push shows whether it stays flat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "FixtureScreen.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/bag/PlayerPackageViewer.h"
#include "framework/PoolMgr.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/bag/PlayerBagMgr.h"
#include "testing/EngineSteps.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/items/ItemViewer.h"

namespace {
namespace msg = com::tolvo::messages;
using namespace qx;
using namespace qx::features::shop;

class BagScreen : public shell::test::FeatureScreenFixture {
  public:
    using FeatureScreenFixture::Frames;
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {PlayerPackageViewer::SceneId, ItemData6::TemplateId, ItemViewer::ViewerSceneId,
                3001};
    }
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        PoolMgr::CreatePool(ItemData6::TemplateId, QXLResType::TemplateUIComponent, 60);
    }
    void TearDown() override {
        Stack().ClearAll();
        Frames();
        PlayerBagMgr::Instance().Clear(false);
        FeatureScreenFixture::TearDown();
    }
    // n stacks, one in three usable, over two goods types, their item ids shuffled.
    static BagEntry Stack1(int32_t i) {
        const int32_t itemId = 20000 + (i * 7919) % 100000;
        auto e =
            std::make_shared<msg::QX8_BagResponse>(i + 1, 90001, itemId, 1, 1 + i % 9, i + 1, 0, 0);
        auto d = std::make_shared<msg::QX8_ItemDetailResponse>(i + 1, itemId, "Item", 1, 1, itemId,
                                                               10, 1, "");
        d->set_GoodsType(static_cast<int8_t>(i % 2));
        d->set_IsCanSellNpc(true);
        d->set_IsCanUse(i % 3 == 0);
        e->set_ItemDetail(d);
        return e;
    }
    static void Fill(int64_t n) {
        msg::QX8_PlayerBagResponse answer;
        answer.set_Type(0);
        answer.set_Size(static_cast<int32_t>(n));
        auto list = std::make_shared<std::vector<BagEntry>>();
        for (int32_t i = 0; i < n; ++i) list->push_back(Stack1(i));
        answer.set_PlayerBag(list);
        Route(307, answer, 2);
    }
    engine::Ref<PlayerPackageViewer> OpenBag() {
        engine::Ref<PlayerPackageViewer> got;
        Stack().LoadAsync<PlayerPackageViewer>(
            PlayerPackageViewer::SceneId, [&got](engine::Ref<PlayerPackageViewer> v) { got = v; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(6);
        return got;
    }
    // One count push (310) as the server sends it, routed.
    static void Push(int32_t instance, int32_t nums) {
        msg::QX8_PlayerBagItemUpdateResponse r(instance, nums);
        r.set_Instance_id(instance);
        Route(310, r, 0);
    }
};
using Screen = bench::FixtureScreen<BagScreen>;

// Argument: entries. Tab 1 built again from the bag and sorted (the screen's own list).
void BM_BagTab(benchmark::State& state) {
    Screen s;
    Screen::Fill(state.range(0));
    auto bag = s.OpenBag();
    if (!bag || bag->items.size() != static_cast<size_t>(state.range(0))) {
        state.SkipWithError("the bag did not load");
        return;
    }
    for (auto _ : state) {
        bag->InitPackage();
        benchmark::DoNotOptimize(bag->items.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BagTab)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Argument: entries. The bare sort of the same keys (usable first, then item id).
void BM_BareSortOfTheKeys(benchmark::State& state) {
    std::vector<std::pair<bool, int32_t>> keys;
    for (int32_t i = 0; i < state.range(0); ++i) {
        auto e = BagScreen::Stack1(i);
        keys.emplace_back(!e->get_ItemDetail()->get_IsCanUse(), e->get_ItemId());
    }
    for (auto _ : state) {
        auto copy = keys;
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareSortOfTheKeys)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Argument: pushes. Count pushes into a 2,000-entry bag with the screen open and listening,
// spread over the bag, then one frame; per push the cost stays flat from 100 to 1,000.
void BM_LivePushes(benchmark::State& state) {
    Screen s;
    Screen::Fill(2000);
    auto bag = s.OpenBag();
    if (!bag) {
        state.SkipWithError("the bag did not open");
        return;
    }
    int32_t nums = 10;
    for (auto _ : state) {
        for (int32_t i = 0; i < state.range(0); ++i) Screen::Push(1 + (i * 37) % 2000, nums);
        ++nums;
        s.Frames(1);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LivePushes)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
