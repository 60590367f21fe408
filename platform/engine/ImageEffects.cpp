/*
 * Passes each enabled camera's image through the effects on its object, tracking only ids and
 * sizes instead of pixels. Every blit appends a record to a list shared through P(), along with
 * the live temporary images and the loop hook. RenderAll clears that list, then Render chains the
 * effects so that one's target becomes the next one's source. Install ties RenderAll to the end of
 * the frame.
 */
#include "engine/ImageEffects.h"

#include <algorithm>
#include <memory>

#include "base/StaticReset.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"

namespace engine {

namespace {

struct Pool {
    std::vector<std::unique_ptr<RenderTexture>> live;
    // Starts at 1 because target id 0 in a blit record means the output.
    int nextId = 1;
    std::vector<BlitRecord> blits;
    uint64_t hook = 0;
};

Pool& P() {
    static Pool pool;
    static qx::StaticResetRegistration reset([] {
        // The hook must go before the pool is replaced, since its id is stored only there;
        // afterwards hook is 0 and Install can add a new one.
        if (pool.hook != 0) Loop::RemoveHook(pool.hook);
        pool = Pool();
    });
    return pool;
}

}  // namespace

RenderTexture* RenderTexture::GetTemporary(int width, int height) {
    auto& p = P();
    auto t = std::make_unique<RenderTexture>();
    t->id = p.nextId++;
    t->width = std::max(width, 1);
    t->height = std::max(height, 1);
    p.live.push_back(std::move(t));
    return p.live.back().get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    auto& live = P().live;
    // A pointer that is not in the list, null included, matches nothing and the call has no
    // effect.
    std::erase_if(live, [texture](const auto& t) { return t.get() == texture; });
}

int RenderTexture::temporaryCount() { return static_cast<int>(P().live.size()); }

void Graphics::Blit(const RenderTexture& source, RenderTexture* target, const Material* material) {
    BlitRecord r;
    r.source = source.id;
    r.target = target ? target->id : 0;
    r.targetWidth = target ? target->width : Screen::width();
    r.targetHeight = target ? target->height : Screen::height();
    if (material && material->shader()) r.shader = material->shader()->name();
    P().blits.push_back(std::move(r));
}

const std::vector<BlitRecord>& Graphics::blits() { return P().blits; }
void Graphics::ClearBlits() { P().blits.clear(); }

void SetVector(Material& material, std::string_view property, Vector4 v) {
    material.SetColor(property, Color(v.x, v.y, v.z, v.w));
}

Vector4 GetVector(const Material& material, std::string_view property) {
    const Color c = material.GetColor(property);
    return {c.r, c.g, c.b, c.a};
}

void ImageEffects::Render(Camera& camera) {
    std::vector<IImageEffect*> effects;
    for (auto& b : camera.GetComponents<Behaviour>()) {
        if (!b || !b->isActiveAndEnabled()) continue;
        if (auto* e = dynamic_cast<IImageEffect*>(b.Get())) effects.push_back(e);
    }
    RenderTexture* source = RenderTexture::GetTemporary(Screen::width(), Screen::height());
    if (effects.empty()) {
        Graphics::Blit(*source, nullptr);
        RenderTexture::ReleaseTemporary(source);
        return;
    }
    for (size_t i = 0; i < effects.size(); ++i) {
        // With three effects the path is source to A, A to B, B to the output; at most two images
        // of this chain are live at a time.
        const bool last = i + 1 == effects.size();
        RenderTexture* target =
            last ? nullptr : RenderTexture::GetTemporary(source->width, source->height);
        effects[i]->OnRenderImage(*source, target);
        RenderTexture::ReleaseTemporary(source);
        source = target;
    }
}

void ImageEffects::RenderAll() {
    // Only the latest frame is kept, so a running client does not pile up records.
    Graphics::ClearBlits();
    auto cameras = Camera::allCameras();
    // Stable, so cameras of equal depth keep the order allCameras gave them.
    std::stable_sort(
        cameras.begin(), cameras.end(),
        [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });
    for (auto& c : cameras)
        if (c && c->isActiveAndEnabled()) Render(*c);
}

void ImageEffects::Install() {
    if (P().hook == 0) P().hook = Loop::AddHook(FramePoint::EndOfFrame, [] { RenderAll(); });
}

void ImageEffects::Uninstall() {
    if (P().hook != 0) Loop::RemoveHook(P().hook);
    P().hook = 0;
}

}  // namespace engine
