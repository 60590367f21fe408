// One picture of a screen of small sprites, as a tournament bracket shows: per entrant a
// portrait, its frame and plate, tinted (a grade's colour) or not, over a full-screen back, at
// 1280 x 720. Argument: the sprites drawn. A sprite should cost about its own pixels, whatever
// the size of the picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "render/CameraRender.h"
#include "render/Jpeg.h"
#include "webdisplay/ViewModel.h"

namespace {

constexpr int kW = 1280, kH = 720, kAtlas = 256;

webdisplay::ViewNode Sprite(float x, float y, float w, float h, bool tinted) {
    webdisplay::ViewNode n;
    n.box = true;
    n.kind = "Sprite";
    n.image = "atlas";
    n.found = true;
    n.sx = 0;
    n.sy = 0;
    n.sw = 64;
    n.sh = 64;
    n.rect = {x, y, x + w, y + h};
    if (tinted) n.r = 0.6f, n.g = 0.8f, n.b = 1.0f;
    return n;
}

webdisplay::ViewState Bracket(int sprites, bool tinted) {
    webdisplay::ViewState view;
    view.width = kW;
    view.height = kH;
    render::Image atlas{kAtlas, kAtlas, std::vector<uint8_t>(size_t{kAtlas} * kAtlas * 3)};
    for (size_t i = 0; i < atlas.rgb.size(); ++i) atlas.rgb[i] = static_cast<uint8_t>(i * 7);
    view.images["atlas"] = std::make_shared<const std::string>(render::EncodeJpeg(atlas));
    view.nodes.push_back(Sprite(-kW / 2.0f, -kH / 2.0f, kW, kH, false));
    // Rows of 16 slots of 70 x 70 across the stage, a fractional step apart.
    for (int i = 0; i < sprites; ++i) {
        const float x = -560.0f + static_cast<float>(i % 16) * 70.3f;
        const float y = 250.0f - static_cast<float>(i / 16 % 8) * 70.7f;
        view.nodes.push_back(Sprite(x, y, 60.5f, 60.5f, tinted && i % 2 == 0));
    }
    return view;
}

void BM_DrawBracket(benchmark::State& state, bool tinted) {
    const auto view = Bracket(static_cast<int>(state.range(0)), tinted);
    for (auto _ : state) {
        auto image = render::DrawView(view, -1, {0, 0, 0, 1}, {0, 0}, kW, kH);
        benchmark::DoNotOptimize(image.rgb.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(BM_DrawBracket, plain, false)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawBracket, tinted, true)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
