// The main-thread cost of the UI: one engine frame of a screen of widgets with running tweeners,
// a wrap list scrolled through a long list, and element-table look-ups by id and by alias. Each
// stands beside a bare loop making the same count of calls, so the framework's own share shows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "WidgetScreen.h"
#include "base/StaticReset.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Transform.h"
#include "framework/QXRefElement.h"
#include "ui/framework/QXRefData.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"
#include "widgets/WrapList.h"

namespace {

using engine::GameObject;
using engine::Ref;

constexpr float kDelta = 1.0f / 30;

using Screen = bench::WidgetScreen;

// Arguments: widgets, running tweeners. One iteration is one engine frame.
void BM_ScreenFrame(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) engine::Loop::Step(kDelta);
    state.SetItemsProcessed(state.iterations() * (state.range(0) + state.range(1)));
}
BENCHMARK(BM_ScreenFrame)
    ->Args({2000, 100})
    ->Args({2000, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

// What a frame's calls would cost with nothing but a virtual call each: one per widget and one
// per tweener, the tweener's doing an eased lerp.
struct Callee {
    virtual ~Callee() = default;
    virtual void Update(float dt) = 0;
};
struct BareWidget final : Callee {
    float age = 0;
    void Update(float dt) override { age += dt; }
};
struct BareTweener final : Callee {
    float factor = 0, value = 0;
    void Update(float dt) override {
        factor += dt;
        if (factor > 1) factor -= 1;
        const float eased = factor * factor * (3 - 2 * factor);
        value = 0.2f + 0.8f * eased;
    }
};

void BM_BareFrameLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Callee>> callees;
    for (int64_t i = 0; i < state.range(0); ++i) callees.push_back(std::make_unique<BareWidget>());
    for (int64_t i = 0; i < state.range(1); ++i) callees.push_back(std::make_unique<BareTweener>());
    for (auto _ : state) {
        for (auto& c : callees) c->Update(kDelta);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + state.range(1)));
}
BENCHMARK(BM_BareFrameLoop)->Args({2000, 100})->Unit(benchmark::kMicrosecond);

// A vertical wrap list of `children` 200x50 items in a 200x400 clipping panel over `entries`
// entries. Each iteration scrolls through all entries a step of one item at a time and back up,
// the way a fling through the list moves it; items are entries reached.
class LongList {
  public:
    LongList(int children, int entries) {
        qx::ResetAllStatics();
        list_ = GameObject::Create("List");
        auto panel = list_->AddComponent<widgets::Panel>();
        panel->clipping = widgets::Clipping::SoftClip;
        panel->clipSize = {200, 400};
        view = list_->AddComponent<widgets::ScrollView>();
        view->movement = widgets::ScrollMovement::Vertical;
        view->dragEffect = widgets::DragEffect::None;
        auto wrapGo = GameObject::Create("Wrap");
        wrapGo->transform().SetParent(&list_->transform(), false);
        for (int i = 0; i < children; ++i) {
            auto item = GameObject::Create("Item" + std::to_string(i));
            item->transform().SetParent(&wrapGo->transform(), false);
            auto w = item->AddComponent<widgets::Widget>();
            w->set_width(200);
            w->set_height(50);
            labels_.push_back(item->AddComponent<widgets::Label>());
        }
        auto wrap = wrapGo->AddComponent<widgets::WrapList>();
        wrap->itemSize = 50;
        wrap->minIndex = -(entries - 1);
        wrap->maxIndex = 0;
        wrap->onInitializeItem = [this](GameObject&, int wrapIndex, int realIndex) {
            ++reported;
            lastReal = realIndex;
            (void)wrapIndex;
        };
        engine::Loop::Step(kDelta);
        view->ResetPosition();
    }
    ~LongList() {
        engine::DestroyImmediate(list_);
        qx::ResetAllStatics();
    }
    Ref<widgets::ScrollView> view;
    int64_t reported = 0;
    int lastReal = 0;

  private:
    Ref<GameObject> list_;
    std::vector<Ref<widgets::Label>> labels_;
};

// Arguments: children of the wrap list, entries.
void BM_WrapListScroll(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(1));
    LongList list(static_cast<int>(state.range(0)), entries);
    for (auto _ : state) {
        for (int i = 0; i < entries; ++i) list.view->MoveRelative({0, 50, 0});
        for (int i = 0; i < entries; ++i) list.view->MoveRelative({0, -50, 0});
    }
    if (list.reported < state.iterations() * entries)
        state.SkipWithError("the wrap list did not report the entries it scrolled through");
    state.SetItemsProcessed(state.iterations() * 2 * entries);
    state.counters["reports"] =
        benchmark::Counter(static_cast<double>(list.reported), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WrapListScroll)->Args({12, 10000})->Unit(benchmark::kMicrosecond);

// The same count of item reports through a std::function, with the arithmetic of the real index.
void BM_BareScrollLoop(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(1));
    int64_t reported = 0;
    int lastReal = 0;
    std::function<void(int, int)> report = [&](int, int real) {
        ++reported;
        lastReal = real;
    };
    float position = 0;
    for (auto _ : state) {
        for (int i = 0; i < entries; ++i) {
            position += 50;
            report(i % 12, -static_cast<int>(position / 50));
        }
        for (int i = 0; i < entries; ++i) {
            position -= 50;
            report(i % 12, -static_cast<int>(position / 50));
        }
        benchmark::DoNotOptimize(lastReal);
    }
    state.SetItemsProcessed(state.iterations() * 2 * entries);
}
BENCHMARK(BM_BareScrollLoop)->Args({12, 10000})->Unit(benchmark::kMicrosecond);

// An element table of `count` int elements with aliases "e<id>", built before the timing.
class Table {
  public:
    explicit Table(int count) {
        qx::ResetAllStatics();
        go_ = GameObject::Create("View");
        table = go_->AddComponent<qx::QXRefData>();
        for (int id = 1; id <= count; ++id) {
            qx::QXRefElement e;
            e.id = id;
            e.elementType = qx::QXRefElementType::Int;
            e.alias = "e" + std::to_string(id);
            e.intVal = id;
            table->AuthoredList()->push_back(std::move(e));
            aliases.push_back("e" + std::to_string(id));
        }
        table->Exist(1);  // builds the tables
    }
    ~Table() {
        engine::DestroyImmediate(go_);
        qx::ResetAllStatics();
    }
    Ref<qx::QXRefData> table;
    std::vector<std::string> aliases;

  private:
    Ref<GameObject> go_;
};

// Argument: elements; every iteration looks each one up once.
void BM_RefDataById(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Table t(count);
    int64_t sum = 0;
    for (auto _ : state) {
        for (int id = 1; id <= count; ++id) sum += t.table->GetElement<int32_t>(id);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RefDataById)->Arg(64)->Arg(1024);

void BM_RefDataByAlias(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Table t(count);
    int64_t sum = 0;
    for (auto _ : state) {
        for (const auto& a : t.aliases) sum += t.table->GetElement<int32_t>(a);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RefDataByAlias)->Arg(64)->Arg(1024);

// Bare hash-map look-ups of the same keys.
void BM_BareMapById(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::unordered_map<int, int32_t> map;
    for (int id = 1; id <= count; ++id) map.emplace(id, id);
    int64_t sum = 0;
    for (auto _ : state) {
        for (int id = 1; id <= count; ++id) sum += map.find(id)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BareMapById)->Arg(64)->Arg(1024);

void BM_BareMapByAlias(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::unordered_map<std::string, int32_t> map;
    std::vector<std::string> aliases;
    for (int id = 1; id <= count; ++id) {
        aliases.push_back("e" + std::to_string(id));
        map.emplace(aliases.back(), id);
    }
    int64_t sum = 0;
    for (auto _ : state) {
        for (const auto& a : aliases) sum += map.find(a)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BareMapByAlias)->Arg(64)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
