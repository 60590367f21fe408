/*
 * Switches the grey and shiny looks of widgets by handing out materials whose two shader
 * properties are set to 0 or 1. The sprite calls go through SwitchLook, which asks the shared list
 * of earlier copies first and makes a new copy only on a miss; the texture calls go through
 * TextureLookOf and leave that list alone. The list and the random generator share one state
 * object, which a static reset replaces with an empty one. The label calls change just the struct
 * they are given.
 */
#include "utility/QXWidgetUtils.h"

#include <chrono>
#include <optional>
#include <random>
#include <vector>

#include "base/StaticReset.h"

namespace qx::utility {

namespace {

struct RefMaterial {
    int sourceInstanceId;
    QXWidgetUtils::MaterialRef refMat;  // weak: the cache never keeps a material alive
    bool gray;
    bool shinny;
};

struct State {
    std::vector<RefMaterial> refMats;
    std::optional<std::mt19937> rand;
};

// A reset drops the cached entries and the generator together, so the next GetRand call that needs
// a number seeds a new generator.
State& Shared() {
    static State s;
    static StaticResetRegistration reset([] { s = State(); });
    return s;
}

enum class Look { Gray, Shinny };

const char* PropertyOf(Look look) {
    return look == Look::Gray ? QXWidgetUtils::ShaderPropertyGrayAmount
                              : QXWidgetUtils::ShaderPropertyEnableShinny;
}
const char* OtherOf(Look look) {
    return look == Look::Gray ? QXWidgetUtils::ShaderPropertyEnableShinny
                              : QXWidgetUtils::ShaderPropertyGrayAmount;
}

// Example: the atlas material has id 7 and both looks off, and grey is switched on. The miss on
// (7, grey) makes a copy, say id 9, and records (7, grey) for the copy and (9, not grey) for the
// atlas material. Switching grey off on the copy then finds the second entry and returns the atlas
// material. A copy made from any other material is not recorded.
QXWidgetUtils::MaterialRef SwitchLook(const QXWidgetUtils::MaterialRef& current,
                                      const QXWidgetUtils::MaterialRef& base, Look look, bool on) {
    if (!current) return current;
    const float target = on ? 1.0f : 0.0f;
    const bool fromBase = base && current.Get() == base.Get();
    const QXWidgetUtils::MaterialRef& source = fromBase ? base : current;
    if (source->GetFloat(PropertyOf(look)) == target) return current;
    // Only a value of exactly 1 counts as on, so the cache key treats every other value of the
    // second property as off.
    const bool other = source->GetFloat(OtherOf(look)) == 1.0f;
    const bool gray = look == Look::Gray ? on : other;
    const bool shinny = look == Look::Gray ? other : on;
    auto m = QXWidgetUtils::FindRefMat(source->GetInstanceID(), gray, shinny);
    if (!m) {
        m = engine::Material::Create(*source);
        m->SetFloat(PropertyOf(look), target);
        if (fromBase) {  // the copy leads back to the atlas material
            QXWidgetUtils::AddRefMat(base->GetInstanceID(), gray, shinny, m);
            QXWidgetUtils::AddRefMat(m->GetInstanceID(), look == Look::Gray ? !gray : gray,
                                     look == Look::Gray ? shinny : !shinny, base);
        }
    }
    return m;
}

// With copy set, the current material stays as it is and a changed duplicate is returned;
// otherwise the property is written into the current material. Without a current material one is
// created and reported as changed, even when the look is being switched off.
QXWidgetUtils::TextureLook TextureLookOf(const QXWidgetUtils::MaterialRef& current,
                                         const engine::Ref<engine::Shader>& shader, Look look,
                                         bool on, bool copy) {
    const float target = on ? 1.0f : 0.0f;
    if (!current) {
        auto m = engine::Material::Create(shader);
        m->SetFloat(PropertyOf(look), target);
        return {m, true};
    }
    if (current->GetFloat(PropertyOf(look)) == target) return {current, false};
    auto m = copy ? engine::Material::Create(*current) : current;
    m->SetFloat(PropertyOf(look), target);
    return {m, true};
}

}  // namespace

int QXWidgetUtils::GetRand(int min, int max) {
    if (min == max) return min;
    auto& rand = Shared().rand;
    if (!rand)
        rand.emplace(
            static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Both ends can come up: for 1 and 6, n is 6 and the remainder 0 to 5 is added to 1. When max
    // lies below min, as in 5 and 2, n is raised to 1 and the answer is min.
    const int n = std::max(1, max - min + 1);
    return min + static_cast<int>(((*rand)() & 0x7FFFFFFF) % static_cast<uint32_t>(n));
}

// Appends without searching for an entry with the same key; the backward search in FindRefMat
// makes the newer one win.
void QXWidgetUtils::AddRefMat(int sourceInstanceId, bool gray, bool shinny,
                              const MaterialRef& material) {
    Shared().refMats.push_back({sourceInstanceId, material, gray, shinny});
}

QXWidgetUtils::MaterialRef QXWidgetUtils::FindRefMat(int sourceInstanceId, bool gray, bool shinny) {
    auto& mats = Shared().refMats;
    std::optional<size_t> dead;
    for (size_t i = mats.size(); i-- > 0;) {
        const RefMaterial& e = mats[i];
        if (e.sourceInstanceId != sourceInstanceId || e.gray != gray || e.shinny != shinny)
            continue;
        if (e.refMat) return e.refMat;
        dead = i;
    }
    // Reached only when no live entry matched. The search runs backwards, so this is the oldest
    // dead match; the others stay for later look-ups.
    if (dead) mats.erase(mats.begin() + static_cast<long>(*dead));
    return {};
}

QXWidgetUtils::MaterialRef QXWidgetUtils::SpriteGrayLook(const MaterialRef& current,
                                                         const MaterialRef& atlasMaterial,
                                                         bool gray) {
    return SwitchLook(current, atlasMaterial, Look::Gray, gray);
}

QXWidgetUtils::MaterialRef QXWidgetUtils::SpriteShinnyLook(const MaterialRef& current,
                                                           const MaterialRef& atlasMaterial,
                                                           bool shinny) {
    return SwitchLook(current, atlasMaterial, Look::Shinny, shinny);
}

QXWidgetUtils::TextureLook QXWidgetUtils::TextureGrayLook(const MaterialRef& current,
                                                          const engine::Ref<engine::Shader>& shader,
                                                          bool gray) {
    return TextureLookOf(current, shader, Look::Gray, gray, true);
}

QXWidgetUtils::TextureLook QXWidgetUtils::TextureShinnyLook(
    const MaterialRef& current, const engine::Ref<engine::Shader>& shader, bool shinny) {
    return TextureLookOf(current, shader, Look::Shinny, shinny, false);
}

// The flag records that greying switched the gradient off. A second call finds the gradient
// already off and leaves the flag set, so the gradient can still be restored.
void QXWidgetUtils::SetLabelGray(LabelLook& label) {
    if (label.applyGradient) {
        label.gradientOffByGray = true;
        label.applyGradient = false;
    }
    label.color = engine::Color(0.5f, 0.5f, 0.5f, 1);
}

// Brings the gradient back only if SetLabelGray took it away. The colour becomes white whatever it
// was before greying.
void QXWidgetUtils::SetLabelNomal(LabelLook& label) {
    if (label.gradientOffByGray) {
        label.gradientOffByGray = false;
        label.applyGradient = true;
    }
    label.color = engine::Color::white();
}

}  // namespace qx::utility
